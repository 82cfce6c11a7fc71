// The program's entry, its frame render, the device callbacks, the game
// teardown, and the process-wide shell state they share: the current menu,
// the in-game panels and the game. Also the framework operations the rest of
// the game calls by name.
#pragma once

#include <SDL.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/sdl_framework.h"
#include "platform/win32_codes.h"
#include "shell/product.h"

class Device;
class cMenu;
class cGame;
class cInfoPanel;
class cUnitPanel;
class cAttackPanel;
class cDiplomacyPanel;
class cHexPanel;
class cMinimapPanel;


// "Title v1.14", with " [build NNN]" for a build that is not a round hundred.
std::wstring FormatProductTitle(std::wstring_view title, float version, int build);
// The window title and the menus' version line.
std::wstring ProductTitle();

// The menu that is shown; null when none. Written under the game lock.
extern std::atomic<cMenu*> g_CurrentMenu;
extern cInfoPanel* g_InfoPanel;
extern cUnitPanel* g_UnitPanel;
extern cAttackPanel* g_AttackPanel;
extern cDiplomacyPanel* g_DiplomacyPanel;
extern cHexPanel* g_HexPanel;
extern cMinimapPanel* g_MinimapPanel;
// The one game; null while none exists.
extern cGame* g_Game;

// Start-up, the main loop and shutdown; returns the exit code. The command
// line is not read.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
// Where the start-up learns what the display offers: the framework's query.
// A test gives it a display that no headless driver can show.
using DisplayQueryFn = fw::DisplayFacts (*)();
extern DisplayQueryFn g_DisplayQuery;

// Each frame, under the game lock: the game (unless it is not shown), the
// current menu, the visible dialogs bottom to top.
void RenderFrame(Device* device, double time, float elapsed);

HRESULT OnDeviceCreated(Device* device);
HRESULT OnDeviceReset(Device* device);
void OnDeviceLost();
void OnDeviceDestroyed();

// Menus and dialogs that close or replace themselves inside their own
// handlers must outlive the handler: while a handler runs on this thread
// (a ScreenHandlerScope is open) they are put on a list that the frame loop
// empties after the message in hand; otherwise they are deleted at once.
class ScreenHandlerScope {
public:
  ScreenHandlerScope();
  ~ScreenHandlerScope();
  ScreenHandlerScope(const ScreenHandlerScope&) = delete;
  ScreenHandlerScope& operator=(const ScreenHandlerScope&) = delete;
};
class cDialog;
void DeleteScreen(cMenu* menu);
void DeleteScreen(cDialog* dialog);
// Main thread, after each message and each frame.
void DeletePendingScreens();

// Deletes the game (its logged teardown) and empties the texture slots.
void TearDownGame();
// The framework's pause hook.
void MuteMusicWhilePaused(bool paused);

// --- Framework operations ---------------------------------------------------

// Closes the window (the game is torn down first) and releases the device.
void ShutdownFramework();
// Renders and presents one frame at once, for screens drawn while the loop
// is blocked; it does not sleep the frame interval.
void RenderFrameworkFrame();
// The framework clock in seconds (stopped while time is paused).
double GetFrameworkTime();
bool IsFrameworkTimePaused();

class FrameTimer {
public:
  // The steady clock in seconds, whether time is paused or not.
  double GetAbsoluteSeconds() const;
  double GetTime() const;
  float GetElapsedTime() const;
};
FrameTimer* GetFrameTimer();

Device* GetFrameworkDevice();
SDL_Window* GetFrameworkWindow();

void SetFrameMoveCallback(fw::FrameMoveFn fn);
void SetFrameRenderCallback(fw::FrameRenderFn fn);
void SetKeyboardCallback(fw::KeyboardFn fn);
void SetMouseCallback(fw::MouseFn fn, bool includeMouseMoves);
