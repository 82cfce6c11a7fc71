// The screens' way into the game loader and the worker thread.
#pragma once

#include <string>

// Loads the game of the folder whose path format is given ("%s" stands for a
// file name, "%%" for a '%' of the folder's name) in `mode` (0 new game,
// 2 saved game), reporting progress to the loading screen, which is current.
void StartLoadingGame(const std::wstring& pathFormat, int mode);
// What StartLoadingGame runs: the game loader, unless replaced (the screens'
// tests put a loader of their own here; null puts the real one back).
using GameLoadFn = void (*)(const std::wstring& pathFormat, int mode);
void SetGameLoad(GameLoadFn fn);
// Starts the worker thread of a loaded game; it idles until play starts.
void RequestStartWorkerThread();
// The map decorations of a saved game's scenario, in the map skin's variant.
void LoadSavedGameMapDecorations(const std::wstring& scenarioName);
// The game's minimap picture, for the minimap panel.
void LoadGameMinimap(const std::wstring& pictureFile);
