// Info.ini of scenario, saved-game and play-by-e-mail folders: what the game
// takes from it when a game is built, and the file a save writes from the
// scenario's own Info.ini with the "Save" section added.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "world/scenario_info.h"

class cGame;

// Players read back from a play-by-e-mail folder.
inline constexpr int kMaxPbemPlayers = 8;
// Player names and e-mail addresses are kept to 99 characters.
inline constexpr size_t kMaxPbemTextLength = 99;

// Reads the Info.ini of the folder whose path format (a "%s" standing for the
// file name) is given. Never fails: a missing file or key gives the defaults.
sInfoIniData ReadInfoIni(std::wstring_view folderFormat);

// Sets the game's members from what Info.ini gave; the one way in.
void ApplyInfoIni(const sInfoIniData& info, cGame& game);
// The game's members that a save writes into Info.ini.
sInfoIniData InfoIniOfGame(const cGame& game);

// The moment of saving: local time by default, replaceable for tests.
using InfoIniClockFn = std::tm (*)();
std::tm LocalClock();
// "yy.mm.dd hh:mm".
std::wstring FormatSaveDate(const std::tm& when);

// Writes "<folder>\Info.ini" (folder without a trailing backslash) from the
// scenario's Info.ini with the Save keys set. False, with an ERROR line, when
// the file could not be written.
bool WriteInfoIni(std::wstring_view folder, const sInfoIniData& game, InfoIniClockFn clock = &LocalClock);
