// The full-screen menus. Exactly one is current (the shell's current-menu
// pointer); building a menu deletes the one before it.
#pragma once

#include "gui/dxut_dialog.h"
#include "platform/win32_codes.h"

class Device;

class cMenu {
public:
  // Deletes the current menu, then installs the menu callbacks. It does not
  // make itself current: whoever creates a menu stores it afterwards.
  cMenu();
  // Virtual, so that a menu deleted through the current-menu pointer frees
  // what its own class owns.
  virtual ~cMenu();
  cMenu(const cMenu&) = delete;
  cMenu& operator=(const cMenu&) = delete;

  virtual void OnGuiEvent(UINT event, int controlId, CDXUTControl* control);
  virtual void OnKeyboard(UINT key, bool keyDown, bool altDown);
  virtual void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);
  virtual void OnFrameMove(Device* device, double time, float elapsed);
  virtual void OnFrameRender(float elapsed);

  CDXUTDialog dialog;

  // Texture slots of the menu wallpapers.
  static constexpr int kMainWallpaperSlot = 6;
  static constexpr int kPreferencesWallpaperSlot = 7;
  static constexpr int kScenarioWallpaperSlot = 8;
  static constexpr int kScenarioSettingsWallpaperSlot = 9;
  static constexpr int kLoadingWallpaperSlot = 10;

protected:
  // Releases the slot and loads the picture into it (the menus that show one
  // load it when they are built).
  static void LoadWallpaper(int slot, const wchar_t* file);
  // The wallpaper of `slot` stretched so that layout row 1 (left, top, right,
  // bottom) fills the screen exactly, never cropped.
  static void DrawWallpaper(int slot);
  // The program's title and version at the foot of the screen.
  void AddVersionLine(int id);
};

