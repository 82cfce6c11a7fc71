// The reports of the game's events for the players. They come with the
// reports themselves; until then a game's report list stays empty.
#pragma once

#include <string>

class cReportManager {
public:
  // Reads reports.dat of a saved game's folder; nothing is read yet.
  void Load(const std::wstring& /*folderFormat*/) {}
};
