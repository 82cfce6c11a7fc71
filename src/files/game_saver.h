// Writes the running game into a save folder from which loading rebuilds it.
// Every file goes into a hidden folder beside the save first; only when all
// of them are on the disk does that folder take the save's place, so a save
// that fails at any step leaves the previous one as it was.
#pragma once

#include <string>
#include <string_view>

#include "files/info_ini.h"
#include "world/game_saving.h"

class cGame;

class cGameSaver : public cGameSaving {
public:
  // "data\save\" and the name keep to 64 characters, as stored saves do;
  // a name is measured in the characters of a wide string, here and in
  // the name box alike.
  static constexpr size_t kMaxSavePath = 64;
  static constexpr size_t kMaxSaveName = kMaxSavePath - 10;

  // An ordinary save into "data\save\<name>" (the name trimmed and cut so
  // that the path keeps to 64 characters). Unless quiet, the player is told
  // that it worked; a failure is always told. Both lines name the save as
  // its folder is called. False when not every file was written, the
  // previous save then unchanged.
  bool SaveGame(const std::wstring& name, bool quiet) override;
  // A play-by-e-mail save into "data\pbem\<name>". A failure is logged;
  // the caller tells the player, since only it knows what happens next.
  bool SavePbemGame(const std::wstring& name) override;
  // True when the folder that SaveGame would write for this name exists.
  static bool SaveFolderExists(const std::wstring& name);
  // Writes the save's 24 files, in their fixed order, into the folder (no
  // trailing backslash); false at the first file that fails.
  static bool WriteAllFiles(const std::wstring& folder);

  // The folder name a save name becomes: trimmed, cut to its first 54
  // characters (the 64 of "data\save\<name>"), and one folder name only.
  // Empty when the name cannot be a folder name.
  static std::wstring SaveFolderName(std::wstring_view name);
};

// The steps at which a save can fail, for the failure hook.
enum class eSaveStep { kFile, kFlushFile, kFlushFolder, kSwap };
// Asked after each step of a save with the step and the file (or folder)
// name; true makes that step fail. For tests; null (the default) fails
// nothing.
using SaveFailureHook = bool (*)(eSaveStep step, std::wstring_view name);
void SetSaveFailureHook(SaveFailureHook hook);
// The clock that stamps Info.ini; null restores the local time. For tests.
void SetSaveClock(InfoIniClockFn clock);

// Makes the game's saver the one the rules save through, unless a test has
// installed its own; the game's teardown calls ForgetGameSaver.
void InstallGameSaver(cGameSaver* saver);
void ForgetGameSaver(cGameSaver* saver);
