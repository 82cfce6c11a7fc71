/*
 * Provides the saver used for every save. SetGameSaving swaps in an installed saver through an
 * atomic pointer, and GameSaving() hands out that saver or a built-in default. The default's saves
 * only log a warning and return false.
 */
#include "world/game_saving.h"

#include <atomic>

#include "shell/console_log.h"

namespace {

cGameSaving g_defaultSaving;
std::atomic<cGameSaving*> g_saving{nullptr};

}  // namespace

cGameSaving& GameSaving() {
  cGameSaving* s = g_saving.load();
  // With nothing installed, the file-level default object is returned, so callers never get null.
  return s ? *s : g_defaultSaving;
}

void SetGameSaving(cGameSaving* saving) { g_saving.store(saving); }

cGameSaving* InstalledGameSaving() { return g_saving.load(); }

bool cGameSaving::SaveGame(const std::wstring& name, bool /*quiet*/) {
  // The default ignores quiet, writes no file and always reports failure.
  LogF(L"WARNING: no game is loaded; save \"%s\" skipped", name);
  return false;
}

bool cGameSaving::SavePbemGame(const std::wstring& name) {
  LogF(L"WARNING: no game is loaded; play-by-e-mail game \"%s\" not saved", name);
  return false;
}
