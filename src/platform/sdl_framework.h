// The application framework: one window, its render device, the message and
// frame loop, and the callbacks the game installs. Per message the keyboard
// callback runs first, then the mouse callback, then the window-message
// callback; the last one's "no further processing" flag only stops the
// framework's own handling. Mouse positions are in resolution pixels (in
// full screen the window scales a logical size), and wheel messages carry
// client coordinates like the other mouse messages.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/win32_codes.h"

class Device;

namespace fw {

struct Message {
  UINT msg = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using DeviceCreatedFn = HRESULT (*)(Device* device);
using DeviceResetFn = HRESULT (*)(Device* device);
using DeviceLostFn = void (*)();
using DeviceDestroyedFn = void (*)();
using MsgProcFn = LRESULT (*)(UINT msg, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
using KeyboardFn = void (*)(UINT key, bool keyDown, bool altDown);
using MouseFn = void (*)(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);
using FrameMoveFn = void (*)(Device* device, double time, float elapsed);
using FrameRenderFn = void (*)(Device* device, double time, float elapsed);
using PauseHookFn = void (*)(bool paused);
using CloseHookFn = void (*)();
using MessageDoneHookFn = void (*)();

void SetCallbackDeviceCreated(DeviceCreatedFn fn);
void SetCallbackDeviceReset(DeviceResetFn fn);
void SetCallbackDeviceLost(DeviceLostFn fn);
void SetCallbackDeviceDestroyed(DeviceDestroyedFn fn);
void SetCallbackMsgProc(MsgProcFn fn);
// The input and frame callbacks may be replaced from any thread (the worker
// makes a menu current under the game lock); the others are set once, on the
// main thread, before the loop runs.
void SetCallbackKeyboard(KeyboardFn fn);
// `includeMoves`: whether mouse moves reach the callback.
void SetCallbackMouse(MouseFn fn, bool includeMoves);
void SetCallbackFrameMove(FrameMoveFn fn);
void SetCallbackFrameRender(FrameRenderFn fn);
KeyboardFn GetCallbackKeyboard();
MouseFn GetCallbackMouse();
FrameMoveFn GetCallbackFrameMove();
FrameRenderFn GetCallbackFrameRender();

// The game's three hooks: pause changes, the per-frame sleep, window close.
void SetPauseHook(PauseHookFn fn);
// Milliseconds slept once per frame; 0 only yields.
void SetFrameSleep(unsigned ms);
unsigned GetFrameSleep();
// Asked once per frame for the sleep, so a changed setting takes effect at
// the next frame; it replaces the fixed value while set.
using FrameSleepFn = unsigned (*)();
void SetFrameSleepSource(FrameSleepFn fn);
void SetCloseHook(CloseHookFn fn);
// Runs after every message and every frame the loop handles (the game frees
// screens that closed themselves there).
void SetMessageDoneHook(MessageDoneHookFn fn);

void SetCursorSettings(bool showInFullScreen, bool clipToWindow);
// Called by the code that draws the game's own cursor picture, in the frame
// it draws it: the system cursor is hidden after such a frame and shown
// again after a frame that drew none, so there is always exactly one.
void NoteGameCursorDrawn();
bool IsSystemCursorShown();
HRESULT Init(bool parseCommandLine, bool handleDefaultHotkeys, bool showMessageBoxes);
HRESULT CreateWindow(const std::wstring& title);
// Creates the renderer; the device-created and device-reset callbacks run inside.
HRESULT CreateDevice(bool windowed, int width, int height);
// Runs until the window closes; returns the exit code.
int MainLoop();
int GetExitCode();

// Closes the window as its close button does (the close hook runs), then
// releases the device (lost, destroyed) and the window.
void Shutdown(int exitCode = 0);
// Moves nothing: renders and presents one frame at once, without the frame
// sleep. For screens drawn while the loop is blocked (loading).
void RenderFrameNow();
// How many frames have been presented; safe from any thread. A wait for the
// game's answer to an input counts frames, which a slower machine makes
// later but makes all the same.
uint64_t FramesPresented();

// An idle screen makes few frames: after `kIdleAfterSeconds` without a
// message or a noted change the loop draws `1 / kIdleFramePeriod` frames a
// second (enough for a caret or a countdown) and wakes at once for the next
// message. Whatever moves on screen by itself (a glide of the map, a unit's
// walk, the worker's turn) notes it every frame it moves; safe from any thread.
void NoteActivity();
inline constexpr double kIdleAfterSeconds = 1.0;
inline constexpr double kIdleFramePeriod = 0.1;
// The time from one present to the next: the display's period while
// something changes, the idle period once nothing has for a while.
double FramePeriod(double secondsSinceActivity, double displayPeriod);

// Asks the loop to close the window; safe from any thread and from a signal handler.
void RequestClose();
// A close was asked for and not yet carried out: blocking waits end on it.
bool IsCloseRequested();
// Forgets a close asked for after the window it was meant for had closed,
// so that it does not close the next window the process opens.
void DropCloseRequest();

// Time: the framework clock in seconds, stopped while time is paused.
double GetTime();
double GetAbsoluteTime();
float GetElapsedTime();
bool IsTimePaused();
bool IsRenderingPaused();
void Pause(bool pauseTime, bool pauseRendering);
bool IsActive();
bool IsWindowed();

Device* GetDevice();
SDL_Window* GetWindow();
int GetBackBufferWidth();
int GetBackBufferHeight();

struct DisplayMode {
  int width = 0;
  int height = 0;
};
// The full-screen modes of the first display in 32-bit colour, as the video
// driver lists them; empty when it lists none.
std::vector<DisplayMode> ListDisplayModes();
// What a size to open at is judged against: the modes a full-screen game may
// take, and the part of the desktop a window may cover (the desktop in use,
// less its panels), which may be far smaller than the largest mode.
struct DisplayFacts {
  std::vector<DisplayMode> modes;
  DisplayMode usable;  // 0 x 0 when the system does not tell
};
// The first display's facts as the video driver gives them now.
DisplayFacts QueryDisplay();

// Translates one SDL event into window messages; the framework's own state
// (button flags, modifier keys) is taken from the event stream itself.
class MessageTranslator {
public:
  void Translate(const SDL_Event& e, std::vector<Message>& out);

private:
  WPARAM ButtonFlags() const;
  uint32_t buttons_ = 0;  // MK_ button bits currently down
  bool ctrl_ = false, shift_ = false, alt_ = false;
  int x_ = 0, y_ = 0;
};

// Delivers one message in the framework's order: keyboard callback, mouse
// callback, window-message callback, then the framework's own handling.
void Dispatch(const Message& m);

}  // namespace fw
