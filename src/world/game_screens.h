// How the game reaches its screens without knowing them: the user interface
// installs these at start-up; until it does (and in the rules' own tests)
// each one does nothing, so the world builds and runs without a window.
#pragma once

class Device;

struct sGameScreenHooks {
  // The six in-game panels of a new game; a previous game's are released.
  void (*createPanels)() = nullptr;
  // The panels of the game being torn down are released.
  void (*releasePanels)() = nullptr;
  // Each existing panel draws itself: minimap, hex, unit, attack, diplomacy,
  // information bar.
  void (*renderPanels)(float elapsed) = nullptr;
  // The rectangle of a screen layout entry; false when the table has none.
  bool (*layoutRect)(int entry, int& x, int& y, int& width, int& height) = nullptr;
  // The input callbacks of the pause menu, and those of play.
  void (*installMenuCallbacks)() = nullptr;
  void (*installPlayCallbacks)() = nullptr;
  // Starting play, under the game lock: the current menu goes, with the
  // scenario settings wallpaper.
  void (*closeMenuForPlay)() = nullptr;
  // The pause wallpaper is loaded afresh for the game.
  void (*loadPauseWallpaper)() = nullptr;
  // The panels a computer turn hides, and their state given back to the
  // human (the unit panel refreshed before it shows again).
  void (*hidePanelsForComputerTurn)() = nullptr;
  void (*showPanelsForPlayerTurn)() = nullptr;
  // Every open dialog closes: the computer's turn begins.
  void (*closeAllDialogs)() = nullptr;
  // A message for the player without an owner window.
  void (*notice)(const wchar_t* text, const wchar_t* caption) = nullptr;
};

const sGameScreenHooks& GameScreenHooks();
// Replaces every hook; entries left null do nothing.
void SetGameScreenHooks(const sGameScreenHooks& hooks);
