/*
 * Runs the game's window and frame loop on SDL2 behind a Win32-style interface of callbacks and
 * messages. One State holds the callbacks, window, renderer, Device, pause counters and clock.
 * Each MainLoop pass turns a pending close request into WM_CLOSE, pumps SDL events through
 * MessageTranslator into Dispatch, sleeps when paused or inactive, advances the clock, calls the
 * frame-move and frame-render callbacks, presents, and waits for the next frame. Init,
 * CreateWindow and CreateDevice run in that order, each calling the earlier one if needed.
 * Shutdown undoes them, firing the lost and destroyed callbacks.
 */
#include "platform/sdl_framework.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/device.h"
#include "platform/gfx_texture.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "platform/vk_map.h"

namespace fw {
namespace {

// Reached only through S(). The callbacks, frame sleep and clock held in atomics can be set or
// read off the main thread.
struct State {
  DeviceCreatedFn deviceCreated = nullptr;
  DeviceResetFn deviceReset = nullptr;
  DeviceLostFn deviceLost = nullptr;
  DeviceDestroyedFn deviceDestroyed = nullptr;
  MsgProcFn msgProc = nullptr;
  std::atomic<KeyboardFn> keyboard{nullptr};
  std::atomic<MouseFn> mouse{nullptr};
  std::atomic<bool> mouseMoves{false};
  std::atomic<FrameMoveFn> frameMove{nullptr};
  std::atomic<FrameRenderFn> frameRender{nullptr};
  PauseHookFn pauseHook = nullptr;
  CloseHookFn closeHook = nullptr;
  MessageDoneHookFn messageDone = nullptr;
  std::atomic<unsigned> frameSleep{0};
  std::atomic<FrameSleepFn> frameSleepSource{nullptr};
  // Cleared before each render and set by NoteGameCursorDrawn; RenderAndPresent compares it with
  // `systemCursorShown`.
  bool gameCursorDrawn = false;  // in the frame being rendered
  // Tracks what SDL was last told, so SDL_ShowCursor is called only on a change.
  bool systemCursorShown = true;
  // Kept so ApplyCursorClip can apply it once the window exists.
  bool clipCursor = false;

  bool initialised = false;
  bool sdlVideo = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Device> device;
  bool deviceValid = false;  // between reset and lost
  bool windowed = true;
  int width = 0, height = 0;
  std::wstring title;

  bool closing = false;
  bool loopDone = false;
  int exitCode = 0;
  bool active = true;
  // Counters, so pauses nest: minimising adds one to each, and losing focus in full screen adds
  // one to time.
  int timePauseCount = 0;
  int renderPauseCount = 0;
  bool minimised = false;

  double refreshPeriod = 1.0 / 60;  // of the display, in seconds
  double lastPresent = 0;           // absolute time of the last present
  // Framework clock, stopped while paused; the main thread advances it and
  // the worker reads it when it builds a screen.
  std::atomic<double> time{0.0};
  double lastAbsolute = 0;  // absolute time at the last frame
  // The delta passed to the frame callbacks; 0 while time is paused.
  float elapsed = 0.0f;

  MessageTranslator translator;
};

State& S() {
  // A function-local static, built on the first call.
  static State s;
  return s;
}

// Set by RequestClose and turned into one WM_CLOSE by MainLoop on its next pass; Init leaves it
// alone, so an early request survives.
std::atomic<bool> g_closeRequested{false};
std::atomic<uint64_t> g_framesPresented{0};
// Feeds FramePeriod, which slows the frame rate once nothing has happened for a while.
std::atomic<double> g_lastActivity{0.0};  // absolute time of the last change or message

void NotifyPause(bool wasPaused) {
  bool now = IsTimePaused();
  // Callers take `wasPaused` before changing counters; the hook runs only when the paused state
  // actually flips.
  if (now != wasPaused && S().pauseHook) S().pauseHook(now);
}

// Lost comes before destroyed and both before the renderer goes. The flags are reset, so each
// callback runs at most once per device.
void ReleaseDevice() {
  State& s = S();
  if (s.deviceValid) {
    s.deviceValid = false;
    if (s.deviceLost) s.deviceLost();
  }
  if (s.device) {
    if (s.deviceDestroyed) s.deviceDestroyed();
    s.device.reset();
  }
  if (s.renderer) {
    SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
  }
}

void CloseWindow() {
  State& s = S();
  // The guard makes the close hook run once per Init. This only ends the loop; Shutdown destroys
  // the window.
  if (s.closing) return;
  s.closing = true;
  if (s.closeHook) s.closeHook();
  s.loopDone = true;
}

// A clock that steps back counts as no time. The framework clock moves only while time is not
// paused, but `lastAbsolute` moves on every call.
void AdvanceTime() {
  State& s = S();
  double now = sys::Seconds();
  double delta = now - s.lastAbsolute;
  s.lastAbsolute = now;
  if (delta < 0) delta = 0;
  if (IsTimePaused()) {
    s.elapsed = 0.0f;
  } else {
    s.time.store(s.time.load() + delta);
    s.elapsed = static_cast<float>(delta);
  }
}

// Presenting waits for the display where the driver can; where it cannot (a
// virtual display, the software renderer) the loop waits the rest of the
// frame's period instead, so no frame is made that would never be shown. An
// idle wait ends early at the next event, so input is answered at once.
void WaitForNextFrame() {
  State& s = S();
  const double now = sys::Seconds();
  // The display's period while there is activity, and a longer one once idle (see FramePeriod).
  const double period = FramePeriod(now - g_lastActivity.load(std::memory_order_relaxed), s.refreshPeriod);
  // Time still left of this frame: at 60 Hz with 10 ms already spent, about 6.7 ms.
  const double left = period - (now - s.lastPresent);
  if (left > 0.001) {
    const auto ms = static_cast<int>(left * 1000);
    // A period longer than the display's means idle, so it waits on events instead of sleeping.
    if (period > s.refreshPeriod) {
      SDL_WaitEventTimeout(nullptr, ms);
    } else {
      sys::SleepMs(static_cast<uint32_t>(ms));
    }
  }
  // Taken after the wait, so the next frame is measured from here.
  s.lastPresent = sys::Seconds();
}

void RenderAndPresent() {
  State& s = S();
  // Nothing is drawn without a valid device or while rendering is paused, and the frame count is
  // not advanced.
  if (!s.device || !s.deviceValid || s.renderPauseCount > 0) return;
  s.gameCursorDrawn = false;
  if (FrameRenderFn render = s.frameRender.load()) render(s.device.get(), s.time.load(), s.elapsed);
  s.device->Present();
  g_framesPresented.fetch_add(1, std::memory_order_relaxed);
  // Equal values mean a mismatch: the system cursor is hidden when the game drew its own and shown
  // again when it did not.
  if (s.gameCursorDrawn == s.systemCursorShown) {
    s.systemCursorShown = !s.gameCursorDrawn;
    SDL_ShowCursor(s.systemCursorShown ? SDL_ENABLE : SDL_DISABLE);
  }
}

void HandleDeviceReset() {
  // The renderer lost the contents of its textures, not the textures the
  // game holds: those keep their pixels and are uploaded again at their next
  // draw. Slots, wallpapers, the cursor and the skins stay loaded.
  Texture::ReuploadAll();
}

}  // namespace

void SetCallbackDeviceCreated(DeviceCreatedFn fn) { S().deviceCreated = fn; }
void SetCallbackDeviceReset(DeviceResetFn fn) { S().deviceReset = fn; }
void SetCallbackDeviceLost(DeviceLostFn fn) { S().deviceLost = fn; }
void SetCallbackDeviceDestroyed(DeviceDestroyedFn fn) { S().deviceDestroyed = fn; }
void SetCallbackMsgProc(MsgProcFn fn) { S().msgProc = fn; }
void SetCallbackKeyboard(KeyboardFn fn) { S().keyboard = fn; }
void SetCallbackMouse(MouseFn fn, bool includeMoves) {
  // Mouse moves reach the callback only when it was set with `includeMoves`; Dispatch checks the
  // flag.
  S().mouseMoves = includeMoves;
  S().mouse = fn;
}
void SetCallbackFrameMove(FrameMoveFn fn) { S().frameMove = fn; }
void SetCallbackFrameRender(FrameRenderFn fn) { S().frameRender = fn; }
KeyboardFn GetCallbackKeyboard() { return S().keyboard; }
MouseFn GetCallbackMouse() { return S().mouse; }
FrameMoveFn GetCallbackFrameMove() { return S().frameMove; }
FrameRenderFn GetCallbackFrameRender() { return S().frameRender; }
void SetPauseHook(PauseHookFn fn) { S().pauseHook = fn; }
void SetFrameSleep(unsigned ms) { S().frameSleep = ms; }
unsigned GetFrameSleep() {
  // A source, when set, overrides the fixed value on every call.
  if (FrameSleepFn source = S().frameSleepSource.load()) return source();
  return S().frameSleep;
}
void SetFrameSleepSource(FrameSleepFn fn) { S().frameSleepSource = fn; }
void SetCloseHook(CloseHookFn fn) { S().closeHook = fn; }
void SetMessageDoneHook(MessageDoneHookFn fn) { S().messageDone = fn; }

static void ApplyCursorClip() {
  State& s = S();
  // The pointer is grabbed only in full screen with clipping on; before the window exists, nothing
  // happens.
  if (s.window) SDL_SetWindowGrab(s.window, (s.clipCursor && !s.windowed) ? SDL_TRUE : SDL_FALSE);
}

void SetCursorSettings(bool /*showInFullScreen*/, bool clipToWindow) {
  // The system cursor is replaced by the game's own; clipping applies in full
  // screen. Kept for the device, since the game sets it before the window exists.
  S().clipCursor = clipToWindow;
  ApplyCursorClip();
}

void NoteGameCursorDrawn() { S().gameCursorDrawn = true; }
bool IsSystemCursorShown() { return S().systemCursorShown; }

HRESULT Init(bool /*parseCommandLine*/, bool /*handleDefaultHotkeys*/, bool /*showMessageBoxes*/) {
  State& s = S();
  // A second call does nothing. After Shutdown it runs again and re-arms the loop by clearing
  // `closing` and `loopDone`.
  if (s.initialised) return S_OK;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return E_FAIL;
  s.sdlVideo = true;
  s.initialised = true;
  s.closing = false;
  s.loopDone = false;
  s.exitCode = 0;
  s.lastAbsolute = sys::Seconds();
  // A close asked for before this (a signal during start-up) is kept for the loop.
  return S_OK;
}

HRESULT CreateWindow(const std::wstring& title) {
  State& s = S();
  if (!s.initialised && FAILED(Init(false, false, false))) return E_FAIL;
  s.title = title;
  // Made hidden at 640x480, and sized and shown by CreateDevice; a later call only changes the
  // title.
  if (!s.window) {
    s.window = SDL_CreateWindow(text::WideToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                640, 480, SDL_WINDOW_HIDDEN);
    if (!s.window) return E_FAIL;
  } else {
    SDL_SetWindowTitle(s.window, text::WideToUtf8(title).c_str());
  }
  return S_OK;
}

HRESULT CreateDevice(bool windowed, int width, int height) {
  State& s = S();
  if (!s.window && FAILED(CreateWindow(s.title))) return E_FAIL;
  // Size checks come after the window is made, so a failed call still leaves the window.
  if (width <= 0 || height <= 0) return E_FAIL;
  s.windowed = windowed;
  s.width = width;
  s.height = height;
  SDL_SetWindowSize(s.window, width, height);
  // Desktop full screen covers the display at its current mode; the logical size set below scales
  // the game to it.
  if (!windowed) SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowWindow(s.window);
  ApplyCursorClip();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Tries accelerated with vsync, then accelerated without it, then software.
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) return E_FAIL;
  // The place the system chose was for the window's first, smaller size:
  // centred anew (after the renderer, which may make the window again), a
  // window that fits the display is whole on it.
  SDL_Rect bounds;
  if (windowed && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &bounds) == 0) {
    // A 1280x720 window on a 1920x1080 display goes to (320, 180). A window larger than the
    // display is pinned to its top-left corner by the max(0, ...).
    SDL_SetWindowPosition(s.window, bounds.x + std::max(0, (bounds.w - width) / 2),
                          bounds.y + std::max(0, (bounds.h - height) / 2));
  }
  // The game draws in width by height, and SDL scales that to the real output, letterboxing when
  // aspect ratios differ.
  SDL_RenderSetLogicalSize(s.renderer, width, height);
  SDL_DisplayMode mode;
  // The 60 Hz default stays when the mode's rate is unknown.
  if (SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0)
    s.refreshPeriod = 1.0 / mode.refresh_rate;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  // Needed for SDL_TEXTINPUT events, which become WM_CHAR.
  SDL_StartTextInput();
  s.device = std::make_unique<Device>(s.window, s.renderer, width, height);
  // A failing callback returns before `deviceValid` is set, so RenderAndPresent draws nothing.
  if (s.deviceCreated && FAILED(s.deviceCreated(s.device.get()))) return E_FAIL;
  if (s.deviceReset && FAILED(s.deviceReset(s.device.get()))) return E_FAIL;
  s.deviceValid = true;
  return S_OK;
}

// Keyboard and mouse messages reach their own callbacks first; msgProc then sees every message,
// whatever its kind.
void Dispatch(const Message& m) {
  State& s = S();
  switch (m.msg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
      if (KeyboardFn keyboard = s.keyboard.load()) {
        bool down = m.msg == WM_KEYDOWN || m.msg == WM_SYSKEYDOWN;
        keyboard(static_cast<UINT>(m.wParam), down, (m.lParam & KF_ALTDOWN_BIT) != 0);
      }
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
    case WM_MOUSEWHEEL: case WM_MOUSEMOVE:
      if (MouseFn mouse = s.mouse.load(); mouse && (m.msg != WM_MOUSEMOVE || s.mouseMoves)) {
        WPARAM k = LowWord(m.wParam);
        // The high word read as signed: 0xFF88 becomes -120.
        int wheel = m.msg == WM_MOUSEWHEEL ? static_cast<int16_t>(HighWord(m.wParam)) : 0;
        mouse((k & MK_LBUTTON) != 0, (k & MK_RBUTTON) != 0, (k & MK_MBUTTON) != 0, (k & MK_XBUTTON1) != 0,
                (k & MK_XBUTTON2) != 0, wheel, LowWordSigned(m.lParam), HighWordSigned(m.lParam));
      }
      break;
    default:
      break;
  }
  bool noFurther = false;
  if (s.msgProc) s.msgProc(m.msg, m.wParam, m.lParam, &noFurther);
  // Closing is never swallowed: a close must always be able to end the game.
  if (m.msg == WM_CLOSE) CloseWindow();
}

namespace {

// Minimising pauses time and rendering once per minimise, and restore or maximise undoes that
// once. Losing focus pauses time only in full screen, and regaining it undoes that without letting
// the count go below zero. The pause hook hears only of net changes.
void HandleWindowEvent(const SDL_WindowEvent& w) {
  State& s = S();
  bool wasPaused = IsTimePaused();
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!s.minimised) {
        s.minimised = true;
        ++s.timePauseCount;
        ++s.renderPauseCount;
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (s.minimised) {
        s.minimised = false;
        --s.timePauseCount;
        --s.renderPauseCount;
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (s.active) {
        s.active = false;
        if (!s.windowed) ++s.timePauseCount;
        Dispatch({WM_ACTIVATEAPP, 0, 0});
      }
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // The last position seen stays where the pointer crossed the border;
      // the screens must know it is gone.
      Dispatch({WM_MOUSELEAVE, 0, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!s.active) {
        s.active = true;
        if (!s.windowed && s.timePauseCount > 0) --s.timePauseCount;
        Dispatch({WM_ACTIVATEAPP, 1, 0});
      }
      break;
    default:
      break;
  }
  NotifyPause(wasPaused);
}

// Handles every queued event unless the loop ends, counting each as activity. Device and target
// resets re-upload textures and are not translated. The message-done hook runs after each
// dispatched message.
void PumpEvents() {
  State& s = S();
  SDL_Event e;
  std::vector<Message> msgs;
  while (!s.loopDone && SDL_PollEvent(&e)) {
    NoteActivity();
    // Window events are handled here for pause and focus, then also translated, so a window close
    // still becomes WM_CLOSE.
    if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e.window);
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
      HandleDeviceReset();
      continue;
    }
    msgs.clear();
    s.translator.Translate(e, msgs);
    for (const Message& m : msgs) {
      Dispatch(m);
      if (s.messageDone) s.messageDone();
      if (s.loopDone) break;
    }
  }
}

}  // namespace

int MainLoop() {
  State& s = S();
  s.lastAbsolute = sys::Seconds();
  NoteActivity();
  while (!s.loopDone) {
    // Exchange clears the request, so one request yields one WM_CLOSE.
    if (g_closeRequested.exchange(false)) Dispatch({WM_CLOSE, 0, 0});
    if (s.loopDone) break;
    PumpEvents();
    if (s.loopDone) break;
    // While rendering is paused, the loop polls every 200 ms without advancing the clock or
    // rendering.
    if (s.renderPauseCount > 0) {
      sys::SleepMs(200);
      continue;
    }
    if (!s.active) sys::SleepMs(50);
    sys::SleepMs(GetFrameSleep());
    AdvanceTime();
    if (FrameMoveFn move = s.frameMove.load(); move && s.device) move(s.device.get(), s.time.load(), s.elapsed);
    if (s.messageDone) s.messageDone();
    if (s.loopDone) break;
    RenderAndPresent();
    if (s.messageDone) s.messageDone();
    WaitForNextFrame();
  }
  // Ends with the code set before the loop closed; Shutdown(0) was never called here to reset it.
  Shutdown(s.exitCode);
  return s.exitCode;
}

int GetExitCode() { return S().exitCode; }

// Closes first, so the close hook runs once, and drops a pending request. It then releases the
// device in lost, destroyed, renderer order, destroys the window and quits SDL's subsystems.
// Cleared flags let Init start over.
void Shutdown(int exitCode) {
  State& s = S();
  s.exitCode = exitCode;
  CloseWindow();
  g_closeRequested.store(false);  // the window is closed: nothing is left to close
  ReleaseDevice();
  if (s.window) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  if (s.sdlVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
    s.sdlVideo = false;
    // SDL's cursor state is gone, so the tracking flag returns to its starting value.
    s.systemCursorShown = true;
  }
  s.initialised = false;
}

// One frame outside the loop: no events are pumped and there is no wait.
void RenderFrameNow() {
  AdvanceTime();
  RenderAndPresent();
}

uint64_t FramesPresented() { return g_framesPresented.load(std::memory_order_relaxed); }

void RequestClose() { g_closeRequested.store(true); }

void NoteActivity() { g_lastActivity.store(sys::Seconds(), std::memory_order_relaxed); }

double FramePeriod(double secondsSinceActivity, double displayPeriod) {
  // Full display rate within kIdleAfterSeconds of the last activity; after that, a period at least
  // kIdleFramePeriod long.
  return secondsSinceActivity < kIdleAfterSeconds ? displayPeriod : std::max(displayPeriod, kIdleFramePeriod);
}
bool IsCloseRequested() { return g_closeRequested.load(); }

void DropCloseRequest() { g_closeRequested.store(false); }

double GetTime() { return S().time.load(); }
double GetAbsoluteTime() { return sys::Seconds(); }
float GetElapsedTime() { return S().elapsed; }
bool IsTimePaused() { return S().timePauseCount > 0; }
bool IsRenderingPaused() { return S().renderPauseCount > 0; }
// Each call adds or removes one pause per counter, and a false argument undoes one earlier pause
// of that kind, floored at zero. Example: two Pause(true, false) calls then one Pause(false,
// false) leave time paused.
void Pause(bool pauseTime, bool pauseRendering) {
  State& s = S();
  bool wasPaused = IsTimePaused();
  s.timePauseCount += pauseTime ? 1 : -1;
  if (s.timePauseCount < 0) s.timePauseCount = 0;
  s.renderPauseCount += pauseRendering ? 1 : -1;
  if (s.renderPauseCount < 0) s.renderPauseCount = 0;
  NotifyPause(wasPaused);
}
bool IsActive() { return S().active; }
bool IsWindowed() { return S().windowed; }
Device* GetDevice() { return S().device.get(); }
SDL_Window* GetWindow() { return S().window; }
int GetBackBufferWidth() { return S().width; }
int GetBackBufferHeight() { return S().height; }

// Reads display 0 only and keeps 4-byte-per-pixel modes. Sizes are not merged, so a size offered
// at two refresh rates appears twice.
std::vector<DisplayMode> ListDisplayModes() {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    if (SDL_BYTESPERPIXEL(mode.format) != 4) continue;
    modes.push_back({mode.w, mode.h});
  }
  return modes;
}

DisplayFacts QueryDisplay() {
  DisplayFacts facts;
  facts.modes = ListDisplayModes();
  SDL_Rect usable{};
  // The usable area stays at its default when the query fails or returns an empty rectangle.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) facts.usable = {usable.w, usable.h};
  return facts;
}

// ---------------------------------------------------------------------------

WPARAM MessageTranslator::ButtonFlags() const {
  // The held buttons plus Shift and Ctrl as of the last key event; Alt has no bit here.
  WPARAM k = buttons_;
  if (shift_) k |= MK_SHIFT;
  if (ctrl_) k |= MK_CONTROL;
  return k;
}

namespace {

// Buttons outside these five give 0, which Translate ignores.
uint32_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    case SDL_BUTTON_X1: return MK_XBUTTON1;
    case SDL_BUTTON_X2: return MK_XBUTTON2;
    default: return 0;
  }
}

}  // namespace

// Turns one SDL event into zero or more messages. Modifier state, held buttons and the last
// pointer position carry over between events, so every mouse message carries them.
void MessageTranslator::Translate(const SDL_Event& e, std::vector<Message>& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.push_back({WM_CLOSE, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({WM_CLOSE, 0, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      const SDL_Keysym& ks = e.key.keysym;
      uint16_t mod = ks.mod;
      ctrl_ = (mod & KMOD_CTRL) != 0;
      shift_ = (mod & KMOD_SHIFT) != 0;
      alt_ = (mod & KMOD_ALT) != 0;
      // The modifier's own key: its state after this event.
      if (ks.scancode == SDL_SCANCODE_LCTRL || ks.scancode == SDL_SCANCODE_RCTRL) ctrl_ = down;
      if (ks.scancode == SDL_SCANCODE_LSHIFT || ks.scancode == SDL_SCANCODE_RSHIFT) shift_ = down;
      if (ks.scancode == SDL_SCANCODE_LALT || ks.scancode == SDL_SCANCODE_RALT) alt_ = down;
      UINT vk = VkFromSdl(ks.sym, ks.scancode);
      // Keys with no mapping produce no message at all.
      if (vk == 0) break;
      LPARAM lp = 1;  // repeat count
      // A repeat count of 1 in the low word and the scancode's low byte at bit 16: scancode 4
      // gives 0x00040001.
      lp |= static_cast<LPARAM>(ks.scancode & 0xFF) << 16;
      if (alt_) lp |= KF_ALTDOWN_BIT;
      // Key-ups carry both the repeat and up bits; held-down repeats carry the repeat bit.
      if (!down) lp |= KF_REPEAT_BIT | KF_UP_BIT;
      else if (e.key.repeat) lp |= KF_REPEAT_BIT;
      // Any key while Alt is held, F10, or the Alt key itself gives the SYSKEY messages.
      bool sys = alt_ || vk == VK_F10 || vk == VK_MENU;
      UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      out.push_back({msg, vk, lp});
      // Characters that text input does not deliver: the control keys and Ctrl+letter.
      if (down && !alt_) {
        int ch = 0;
        if (vk == VK_BACK) ch = 8;
        else if (vk == VK_TAB) ch = 9;
        else if (vk == VK_RETURN) ch = 13;
        else if (vk == VK_ESCAPE) ch = 27;
        else if (ctrl_ && vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk) - 64;
        // Ctrl plus a letter gives its control code: 'A' (65) gives 1 and 'Z' gives 26.
        if (ch) out.push_back({WM_CHAR, static_cast<WPARAM>(ch), lp});
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // One message a character: wchar_t holds a whole code point here, and
      // the halves of a surrogate pair would reach a box as two characters.
      for (wchar_t c : text::Utf8ToWide(e.text.text)) {
        if (static_cast<uint32_t>(c) < 0x20) continue;  // control characters come from the key downs
        out.push_back({WM_CHAR, static_cast<WPARAM>(c), 1});
      }
      break;
    }
    case SDL_MOUSEMOTION:
      x_ = e.motion.x;
      y_ = e.motion.y;
      out.push_back({WM_MOUSEMOVE, ButtonFlags(), MakeLParam(x_, y_)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Clicks that SDL makes from touches are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      uint32_t bit = ButtonBit(e.button.button);
      if (!bit) break;
      x_ = e.button.x;
      y_ = e.button.y;
      if (down) buttons_ |= bit; else buttons_ &= ~bit;
      // Even click counts from 2 up are double clicks: the 2nd and 4th clicks are double, the 3rd
      // a plain down.
      bool dbl = down && e.button.clicks >= 2 && (e.button.clicks % 2) == 0;
      UINT base;
      WPARAM extra = 0;
      switch (bit) {
        case MK_LBUTTON: base = WM_LBUTTONDOWN; break;
        case MK_RBUTTON: base = WM_RBUTTONDOWN; break;
        case MK_MBUTTON: base = WM_MBUTTONDOWN; break;
        default:
          base = WM_XBUTTONDOWN;
          // Which X button it was goes in the high word of wParam.
          extra = static_cast<WPARAM>(bit == MK_XBUTTON1 ? XBUTTON1 : XBUTTON2) << 16;
          break;
      }
      // Relies on UP and DBLCLK following DOWN at +1 and +2 for each button.
      UINT msg = down ? (dbl ? base + 2 : base) : base + 1;
      out.push_back({msg, ButtonFlags() | extra, MakeLParam(x_, y_)});
      break;
    }
    case SDL_MOUSEWHEEL: {
      int steps = e.wheel.y;
      // Flipped reports are negated, so a step's sign means the same whichever direction setting
      // the device has.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) break;
      int delta = steps * WHEEL_DELTA;
      // The delta goes in a 16-bit high word, so a large step count saturates here instead of
      // wrapping.
      if (delta > 32767) delta = 32767;
      if (delta < -32768) delta = -32768;
      WPARAM wp = ButtonFlags() | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
      // The position is the last one seen from motion or button events.
      out.push_back({WM_MOUSEWHEEL, wp, MakeLParam(x_, y_)});
      break;
    }
    default:
      break;
  }
}

}  // namespace fw
