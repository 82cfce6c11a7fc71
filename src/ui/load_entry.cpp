#include "ui/load_entry.h"

#include "files/game_loader.h"
#include "platform/files.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/loading_menu.h"
#include "ui/scenario_menu.h"
#include "world/game.h"
#include "world/map.h"

namespace {

void LoadWithTheGameLoader(const std::wstring& pathFormat, int mode) {
  sNewGameParams request;
  request.folderFormat = pathFormat;
  request.loadMode = mode;
  LoadGame(request);
}

GameLoadFn g_gameLoad = &LoadWithTheGameLoader;

}  // namespace

void SetGameLoad(GameLoadFn fn) { g_gameLoad = fn ? fn : &LoadWithTheGameLoader; }

void StartLoadingGame(const std::wstring& pathFormat, int mode) { g_gameLoad(pathFormat, mode); }

void RequestStartWorkerThread() { StartWorkerThread(); }

void LoadSavedGameMapDecorations(const std::wstring& scenarioName) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  // The name comes from the save's Info.ini: it must stay one folder.
  if (!map || !files::IsSafeComponent(scenarioName)) return;
  // A saved game's decorations stay with its scenario: the map skin's own
  // file first, the plain one when the skin has none.
  const std::wstring folder = L"data\\scenarios\\" + scenarioName;
  if (!map->LoadDecorations(folder, &g_Settings.mapSkin)) map->LoadDecorations(folder, nullptr);
}

void LoadGameMinimap(const std::wstring& pictureFile) {
  if (cMap* map = g_Game ? g_Game->map : nullptr) map->LoadMinimap(pictureFile);
}
