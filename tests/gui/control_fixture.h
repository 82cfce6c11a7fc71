// The GUI fixture with the outside world of the controls under the test's
// hand: a clock it sets, modifier keys it holds and a clipboard in memory.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "gui/gui_input.h"
#include "platform/gfx_font.h"
#include "gui_fixture.h"

namespace guitest {

// Globals read by the installed input hooks, so a test sets the clock, the held modifier keys and
// the clipboard by assigning them.
inline double g_now = 0.0;
inline std::set<uint32_t> g_keysDown;
inline std::wstring g_clipboard;

class ControlTest : public GuiTest {
protected:
  // The globals are reset before the hooks are installed so that keys or clipboard text from one
  // test never reach the next.
  void SetUp() override {
    GuiTest::SetUp();
    g_now = 0.0;
    g_keysDown.clear();
    g_clipboard.clear();
    sGuiInputHooks& h = GuiInput();
    h.now = [] { return g_now; };
    h.keyDown = [](uint32_t vk) { return g_keysDown.count(vk) > 0; };
    h.getClipboard = [] { return g_clipboard; };
    h.setClipboard = [](const std::wstring& t) {
      g_clipboard = t;
      return true;
    };
  }
  void TearDown() override {
    GuiTest::TearDown();
    // Runs after the base teardown and puts back the input hooks this fixture replaced.
    ResetGuiInput();
  }

  // Returns whether the key down was used. The key up is always sent as well, because hot keys
  // fire on the release.
  bool Key(UINT vk, LPARAM lParam = 0) {
    const bool down = Send(*dialog_, WM_KEYDOWN, vk, lParam);
    Send(*dialog_, WM_KEYUP, vk, lParam);
    return down;
  }
  bool Char(wchar_t c) { return Send(*dialog_, WM_CHAR, static_cast<WPARAM>(c)); }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) Char(c);
  }
  bool Wheel(int x, int y, int notches) {
    // One notch is WHEEL_DELTA, truncated to a signed 16-bit value and shifted into the high word.
    // Example: -1 gives -120, which is 0xFF88 << 16.
    const WPARAM wp = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA))) << 16;
    return Send(*dialog_, WM_MOUSEWHEEL, wp, MakeLParam(x, y));
  }
  int FontHeight() { return dialog_->FontOfSlot(1) ? dialog_->FontOfSlot(1)->Height() : 0; }
  void Draw() {
    ASSERT_EQ(device_.BeginScene(), S_OK);
    dialog_->Draw(0.1f);
    device_.EndScene();
  }
};

}  // namespace guitest
