// What the rules save a running game through: the autosave at a turn's end
// and the play-by-e-mail hand-over. A loaded game installs its saver; without
// one a save is logged and fails, so nothing pretends to have been saved.
#pragma once

#include <string>

class cGameSaving {
public:
  virtual ~cGameSaving() = default;
  // A normal save (quiet: no confirmation) and the play-by-e-mail folder.
  // False when not every file was written.
  virtual bool SaveGame(const std::wstring& name, bool quiet);
  virtual bool SavePbemGame(const std::wstring& name);
};

// The saver in force; never null.
cGameSaving& GameSaving();
// Installs `saving` (null: the logging defaults again). The caller keeps it alive.
void SetGameSaving(cGameSaving* saving);
// The saver installed, or null while the defaults are in force.
cGameSaving* InstalledGameSaving();
