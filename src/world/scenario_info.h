// What a scenario's, a saved game's or a play-by-e-mail folder's Info.ini
// tells the game, as plain records the game keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One play-by-e-mail player; countries name their player by `id`.
struct sPbemPlayer {
  int32_t id = 0;  // 1-based, the number in the key
  std::wstring name;
  std::wstring email;
};

// The members of the game that Info.ini carries. The initial values are the
// ones a missing file or key gives, and the game starts from the same.
struct sInfoIniData {
  int impulse = 0;
  int month = 0;
  int year = 0;
  std::wstring scenarioName = L"unknown";  // the folder under data\scenarios
  int turnCounter = 0;
  int turnsLeft = 0;
  bool isPbemGame = false;
  std::wstring pbemGameName = L"unknown";
  // Tells a new e-mail game from an old one of the same name; 0 unknown.
  int64_t pbemGameStamp = 0;
  std::vector<sPbemPlayer> pbemPlayers;
  bool pbemEventsByAI = false;
  // Ids of the events that wait for their e-mail player's answer.
  std::vector<int32_t> pbemWaitingEvents;
  float savedGameVersion = 1.0f;
  int displayedDay = 1;
  int displayedMonth = 0;
  int displayedYear = 0;
  int smallUnitsSize = 0;  // the size number in unit type texts, less one
  int largeUnitsSize = 1;
  // What only a save carries. A missing key leaves the value that a new
  // game starts from: harbours age at the first end of impulse, and the id
  // counters are taken from the ids in use (-1).
  int lastMulberryAgeingMonth = -666;
  int lastConvoyId = -1, lastFleetId = -1, lastNavalUnitId = -1, lastLandUnitId = -1, lastAirUnitId = -1;
  // The date the game shows, for the lists of saved games; written only.
  int shownDay = 0, shownMonth = 0, shownYear = 0;
};
