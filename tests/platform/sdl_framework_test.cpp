/*
 * Tests for fw: how MessageTranslator turns SDL events into Win32-style messages, and how Dispatch
 * passes each message to the keyboard, mouse and message callbacks. Other tests run the windowed
 * main loop, checking the device lifecycle, close requests, frame sleep, the system cursor, the
 * idle frame period, window placement and the display query. Callbacks and pending close requests
 * are held by fw for the whole process. Each test therefore records into its own globals and sets
 * the callbacks it changed back to null when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/sdl_framework.h"

namespace {

// Starts from a zeroed event, so any field not set here is zero.
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Button(bool down, uint8_t button, uint8_t clicks, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// One translator handles the whole list in order, so state it keeps can carry from one event to
// the next. Every call starts a fresh translator.
std::vector<fw::Message> Translate(std::initializer_list<SDL_Event> events) {
  fw::MessageTranslator t;
  std::vector<fw::Message> out;
  for (const SDL_Event& e : events) t.Translate(e, out);
  return out;
}

TEST(MessageTranslation, KeyRepeatArrivesAsKeyDowns) {
  // The middle event has repeat set, and it must still arrive as WM_KEYDOWN, with KF_REPEAT_BIT
  // set in lParam.
  auto m = Translate({Key(true, SDLK_F2, SDL_SCANCODE_F2), Key(true, SDLK_F2, SDL_SCANCODE_F2, 0, true),
                      Key(false, SDLK_F2, SDL_SCANCODE_F2)});
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].msg, WM_KEYDOWN);
  EXPECT_EQ(m[1].msg, WM_KEYDOWN);
  EXPECT_NE(m[1].lParam & KF_REPEAT_BIT, 0);
  EXPECT_EQ(m[2].msg, WM_KEYUP);
  EXPECT_EQ(m[0].wParam, VK_F2);
}

TEST(MessageTranslation, KeyCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode sc;
    UINT vk;
  };
  // Letters map to their uppercase ASCII code and digits to ASCII. Keypad digits map to VK_NUMPAD0
  // + n. Left and right Ctrl both give VK_CONTROL.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},          {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_7, SDL_SCANCODE_7, '7'},          {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, VK_OEM_PLUS}, {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL}, {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
  };
  for (const Case& c : cases) {
    auto m = Translate({Key(true, c.sym, c.sc)});
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].wParam, c.vk) << c.sym;
  }
}

TEST(MessageTranslation, ControlCharactersAreSynthesised) {
  // Ctrl+C gives character 3, and Backspace, Return and Escape give 8, 13 and 27. The plain 'c'
  // key down adds no WM_CHAR.
  auto m = Translate({Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
                      Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN), Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE),
                      Key(true, SDLK_c, SDL_SCANCODE_C)});
  std::vector<WPARAM> chars;
  for (const auto& x : m) {
    if (x.msg == WM_CHAR) chars.push_back(x.wParam);
  }
  // Plain 'c' comes from text input, not from the key down.
  EXPECT_EQ(chars, (std::vector<WPARAM>{3, 8, 13, 27}));
}

// wchar_t holds a whole code point here: a character beyond the basic plane
// is one message, never two halves of a surrogate pair.
TEST(MessageTranslation, TextInputGivesOneCharPerCodePoint) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The text holds 'a', a two-byte UTF-8 sequence, a four-byte one and a tab. The expected list
  // below has three code points and no tab.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xC5\x82\xF0\x9F\x98\x80\t");
  auto m = Translate({e});
  std::vector<WPARAM> chars;
  for (const auto& x : m) {
    EXPECT_EQ(x.msg, WM_CHAR);
    chars.push_back(x.wParam);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0x142, 0x1F600})) << "control characters come from the key downs";
}

TEST(MessageTranslation, DoubleClickGivesDownUpDblclkUp) {
  // The second press carries clicks = 2, and it turns into WM_LBUTTONDBLCLK in place of a second
  // WM_LBUTTONDOWN.
  auto m = Translate({Button(true, SDL_BUTTON_LEFT, 1, 10, 20), Button(false, SDL_BUTTON_LEFT, 1, 10, 20),
                      Button(true, SDL_BUTTON_LEFT, 2, 10, 20), Button(false, SDL_BUTTON_LEFT, 2, 10, 20)});
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(m[1].msg, WM_LBUTTONUP);
  EXPECT_EQ(m[2].msg, WM_LBUTTONDBLCLK);
  EXPECT_EQ(m[3].msg, WM_LBUTTONUP);
  EXPECT_EQ(m[0].wParam & MK_LBUTTON, MK_LBUTTON);
  // On button-up the button is no longer held, so MK_LBUTTON is clear.
  EXPECT_EQ(m[1].wParam & MK_LBUTTON, 0u);
  // The position is packed into lParam as signed low and high words.
  EXPECT_EQ(LowWordSigned(m[2].lParam), 10);
  EXPECT_EQ(HighWordSigned(m[2].lParam), 20);
}

TEST(MessageTranslation, WheelInMultiplesOf120) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // Each wheel notch is 120, so y = −2 gives −240 in wParam's high word.
  e.wheel.y = -2;
  auto m = Translate({e});
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].msg, WM_MOUSEWHEEL);
  EXPECT_EQ(static_cast<int16_t>(HighWord(m[0].wParam)), -240);
}

// The framework's order: keyboard callback, mouse callback, window-message callback.
std::vector<std::string> g_calls;
void OnKey(UINT key, bool down, bool) { g_calls.push_back("key " + std::to_string(key) + (down ? " down" : " up")); }
void OnMouse(bool l, bool, bool, bool, bool, int wheel, int x, int y) {
  g_calls.push_back("mouse " + std::to_string(l) + " " + std::to_string(wheel) + " " + std::to_string(x) + "," +
                    std::to_string(y));
}
// Setting noFurther does not stop the mouse callback that runs before it.
LRESULT OnMsg(UINT msg, WPARAM, LPARAM, bool* noFurther) {
  g_calls.push_back("msg " + std::to_string(msg));
  *noFurther = true;
  return 0;
}

TEST(Dispatch, KeyboardThenMouseThenWindowMessage) {
  g_calls.clear();
  fw::SetCallbackKeyboard(&OnKey);
  // Registered with false, mouse moves do not reach the mouse callback: the expected list below
  // shows only the message callback for WM_MOUSEMOVE.
  fw::SetCallbackMouse(&OnMouse, false);
  fw::SetCallbackMsgProc(&OnMsg);
  fw::Dispatch({WM_KEYDOWN, VK_TAB, 0});
  fw::Dispatch({WM_MOUSEMOVE, 0, MakeLParam(1, 2)});
  fw::Dispatch({WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 4)});
  fw::Dispatch({WM_CHAR, 'x', 0});
  fw::SetCallbackKeyboard(nullptr);
  fw::SetCallbackMouse(nullptr, false);
  fw::SetCallbackMsgProc(nullptr);
  // In Win32 numbers, 256 is WM_KEYDOWN, 512 WM_MOUSEMOVE, 513 WM_LBUTTONDOWN and 258 WM_CHAR. The
  // key and mouse callbacks each run before the message callback, and WM_CHAR reaches only the
  // message callback.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"key 9 down", "msg 256", "msg 512", "mouse 1 0 3,4", "msg 513",
                                               "msg 258"}));
}

int g_frames = 0;
int g_closes = 0;
std::vector<std::string> g_device;
HRESULT Created(Device*) { g_device.push_back("created"); return S_OK; }
HRESULT Reset(Device* d) {
  g_device.push_back("reset " + std::to_string(d->Width()) + "x" + std::to_string(d->Height()));
  return S_OK;
}
void Lost() { g_device.push_back("lost"); }
void Destroyed() { g_device.push_back("destroyed"); }
// Asks for a close on the third frame, which ends MainLoop.
void Render(Device* d, double, float) {
  d->BeginScene();
  d->Clear(0xFF000000);
  d->EndScene();
  if (++g_frames == 3) fw::RequestClose();
}
void Close() { ++g_closes; }

TEST(Framework, HeadlessLoopRunsFramesAndEndsOnAnInjectedClose) {
  fw::SetCallbackDeviceCreated(&Created);
  fw::SetCallbackDeviceReset(&Reset);
  fw::SetCallbackDeviceLost(&Lost);
  fw::SetCallbackDeviceDestroyed(&Destroyed);
  fw::SetCallbackFrameRender(&Render);
  fw::SetCloseHook(&Close);
  fw::SetFrameSleep(0);
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
  ASSERT_EQ(fw::CreateDevice(true, 320, 200), S_OK);
  EXPECT_EQ(fw::MainLoop(), 0);
  // At least three frames are expected, since the close is asked for during the third.
  EXPECT_GE(g_frames, 3);
  EXPECT_EQ(g_closes, 1);
  // Creation, reset to the requested size, loss and destruction each happen once and in that
  // order. After MainLoop returns there is no device.
  EXPECT_EQ(g_device, (std::vector<std::string>{"created", "reset 320x200", "lost", "destroyed"}));
  EXPECT_EQ(fw::GetDevice(), nullptr);
  fw::SetCallbackFrameRender(nullptr);
  fw::SetCloseHook(nullptr);
}

}  // namespace

namespace {

int g_lateFrames = 0;
void CountFrame(Device*, double, float) { ++g_lateFrames; }

TEST(Framework, ACloseAskedForDuringStartUpEndsTheLoopAtOnce) {
  // A close asked for before Init still counts, and the loop ends before its first frame.
  fw::RequestClose();  // as a signal during start-up does
  fw::SetCallbackFrameRender(&CountFrame);
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
  ASSERT_EQ(fw::CreateDevice(true, 320, 200), S_OK);
  EXPECT_EQ(fw::MainLoop(), 0);
  EXPECT_EQ(g_lateFrames, 0);
  fw::SetCallbackFrameRender(nullptr);
}

// A thread that closes windows may ask once more as its window closes; that
// ask, dropped, does not close the next window the process opens.
int g_nextWindowFrames = 0;
void CloseAtTheThirdFrame(Device*, double, float) {
  if (++g_nextWindowFrames == 3) fw::RequestClose();
}

TEST(Framework, ACloseAskedForAfterItsWindowAndDroppedLeavesTheNextWindowOpen) {
  // Dropping the pending request clears it, so the loop runs until the render callback asks on
  // frame 3.
  fw::RequestClose();
  fw::DropCloseRequest();
  fw::SetCallbackFrameRender(&CloseAtTheThirdFrame);
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
  ASSERT_EQ(fw::CreateDevice(true, 320, 200), S_OK);
  EXPECT_EQ(fw::MainLoop(), 0);
  EXPECT_EQ(g_nextWindowFrames, 3);
  fw::SetCallbackFrameRender(nullptr);
}

}  // namespace

namespace {

// Frame by frame: the sleep the loop asks for, and whether the frame drew
// the game's cursor (frames 2 and 3 do).
int g_frame = 0;
unsigned g_limitMs = 0;
std::vector<unsigned> g_sleeps;
std::vector<bool> g_systemCursor;
unsigned SleepSetting() { return g_limitMs; }
void CursorFrame(Device*, double, float) {
  ++g_frame;
  g_systemCursor.push_back(fw::IsSystemCursorShown());
  g_sleeps.push_back(fw::GetFrameSleep());
  // Frames 2 and 3 report that the game's cursor was drawn.
  if (g_frame == 2 || g_frame == 3) fw::NoteGameCursorDrawn();
  // Changes the setting after each frame. The loop must read it again for the next frame.
  g_limitMs = 3;  // the player changes the limit
  if (g_frame == 5) fw::RequestClose();
}

TEST(Framework, FrameSleepFollowsTheSettingAndTheSystemCursorHidesWhileTheGamesIsDrawn) {
  fw::SetFrameSleep(7);
  // The source overrides the 7 set above: frame 1 sees 0, and every later frame sees the 3 written
  // by frame 1.
  fw::SetFrameSleepSource(&SleepSetting);
  fw::SetCallbackFrameRender(&CursorFrame);
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
  ASSERT_EQ(fw::CreateDevice(true, 320, 200), S_OK);
  EXPECT_EQ(fw::MainLoop(), 0);
  EXPECT_EQ(g_sleeps, (std::vector<unsigned>{0, 3, 3, 3, 3}));
  // Seen at the start of each frame: hidden after frames 2 and 3 drew the game's cursor.
  EXPECT_EQ(g_systemCursor, (std::vector<bool>{true, true, false, false, true}));
  fw::SetFrameSleepSource(nullptr);
  fw::SetCallbackFrameRender(nullptr);
}

}  // namespace

namespace {

// An idle screen slows to the idle rate only after a quiet while, and never
// runs faster than the display.
TEST(Framework, AnIdleScreenMakesFewFramesAndAChangeBringsTheDisplayRateBack) {
  struct Case {
    double quiet, display, period;
  };
  const Case cases[] = {
      {0.0, 1.0 / 60, 1.0 / 60},
      {fw::kIdleAfterSeconds - 0.01, 1.0 / 60, 1.0 / 60},
      {fw::kIdleAfterSeconds, 1.0 / 60, fw::kIdleFramePeriod},
      {60.0, 1.0 / 60, fw::kIdleFramePeriod},
      {60.0, 0.5, 0.5},  // a display slower than the idle rate
  };
  for (const Case& c : cases) {
    // Below kIdleAfterSeconds of quiet the display period is kept. From that point on the idle
    // period is used, but never shorter than the display period, so a 0.5 s display stays at 0.5.
    EXPECT_DOUBLE_EQ(fw::FramePeriod(c.quiet, c.display), c.period) << c.quiet << " s quiet";
  }
}

}  // namespace

namespace {

// The window is made small and sized with the device: where it stands must
// suit the size it ends at, or a window as large as the display sticks out.
TEST(Framework, AWindowAsLargeAsTheDisplayStandsWholeOnIt) {
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
  // The device is sized to the whole of display 0.
  ASSERT_EQ(fw::CreateDevice(true, display.w, display.h), S_OK);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(fw::GetWindow(), &x, &y);
  SDL_GetWindowSize(fw::GetWindow(), &w, &h);
  // A window of the display's size must sit at its origin to fit exactly.
  EXPECT_EQ(x, display.x);
  EXPECT_EQ(y, display.y);
  EXPECT_EQ(w, display.w);
  EXPECT_EQ(h, display.h);
  // Shuts fw down before the next test calls Init again.
  fw::Shutdown();
}

}  // namespace

namespace {

// The start-up judges a window by the desktop's usable area: the query
// tells it beside the modes.
TEST(Framework, TheDisplayQueryTellsTheDesktopsUsableAreaBesideTheModes) {
  ASSERT_EQ(fw::Init(false, false, false), S_OK);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const fw::DisplayFacts facts = fw::QueryDisplay();
  // The reported usable area must match SDL's usable bounds for display 0.
  EXPECT_EQ(facts.usable.width, usable.w);
  EXPECT_EQ(facts.usable.height, usable.h);
  EXPECT_GT(facts.usable.width, 0);
  // The query lists the same number of modes as ListDisplayModes.
  EXPECT_EQ(facts.modes.size(), fw::ListDisplayModes().size());
  fw::Shutdown();
}

}  // namespace
