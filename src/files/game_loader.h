// Building a game from a scenario, saved-game or play-by-e-mail folder: one
// fixed sequence of four stages that reads every table into a new game. A
// fatal error in any of them tears the partly built game down once and ends
// the process.
#pragma once

#include <string>
#include <string_view>

class cGame;

// The load request.
struct sNewGameParams {
  // The game's folder followed by "\%s": every file of the folder is named
  // by putting its name in place of "%s" ("%%" stands for a '%' of the
  // folder's own name).
  std::wstring folderFormat;
  int loadMode = 0;  // 0 new scenario, 1 new scenario in view-point mode, 2 saved game
};

// Where a folder of the menus lies.
enum class eGameFolder { Scenario, Save, Pbem };

// The request for a folder name of the scenario, save or play-by-e-mail list;
// scenarios load in mode 0, saves and play-by-e-mail games in mode 2.
sNewGameParams MakeLoadRequest(eGameFolder where, std::wstring_view folderName);

// Builds the game and makes it the one game; returns 0. Never returns on a
// fatal loading error. Runs on the main thread while no worker thread exists.
int LoadGame(const sNewGameParams& request);

// The loading screen hears each step's progress (5 ... 100, never 30), drawn
// at once since the frame loop does not run while loading, and the end (it
// starts the worker thread and shows the scenario settings, under the game
// lock), through the game's screens.
