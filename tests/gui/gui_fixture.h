// A scratch game folder with a GUI texture and the GUI fonts, the shared
// resources on a recording device, and a dialog whose GUI events are
// written down in order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/dxut_dialog.h"
#include "gui/gui_resources.h"
#include "gui/simple_controls.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_texture.h"
#include "shell/audio_test_util.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"

namespace guitest {

// One list shared across all test files; each entry is the event and the control id in decimal,
// and the fixture's SetUp empties it.
inline std::vector<std::string> g_events;

// The dialog callback; the control pointer is ignored, only event and id are written down.
inline void RecordEvent(UINT event, int id, CDXUTControl*) {
  g_events.push_back(std::to_string(event) + " " + std::to_string(id));
}

// Builds the same text RecordEvent writes, so tests compare whole lists, e.g. Ev(5, 60) is "5 60".
inline std::string Ev(UINT event, int id) { return std::to_string(event) + " " + std::to_string(id); }

// The fonts the tests lay text out with; the atlas picture is `gui` when
// given, a small blank one otherwise.
inline void PrepareGameFolder(const audiotest::GameFolder& folder, const std::string& gui = "") {
  // Every font is reset, then slots 1 and 3 get DejaVu Sans at height 14, weight 400, white and a
  // second colour; other slots keep their defaults.
  for (sGuiFont& f : g_GuiFonts) f = sGuiFont{};
  for (int k : {1, 3}) {
    g_GuiFonts[k].face = L"DejaVu Sans";
    g_GuiFonts[k].height = 14;
    g_GuiFonts[k].weight = 400;
    g_GuiFonts[k].colour1 = 0xFFFFFFFFu;
    g_GuiFonts[k].colour2 = 0xFFFFDC78u;
  }
  const std::string path = folder / "data/gfx/GUI.png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // With no picture given, a blank 4 x 4 PNG is written; the resources tests expect that width of
  // 4.
  if (!gui.empty()) {
    std::filesystem::copy_file(gui, path);
  } else {
    const uint32_t px[16] = {};
    gfx::WritePng(path, 4, 4, px, 16);
  }
}

class GuiTest : public ::testing::Test {
protected:
  // Fonts and folder come first, and the recorder is attached before the manager makes its objects
  // on device_; only then is the dialog built.
  void SetUp() override {
    PrepareGameFolder(folder_);
    device_.SetRecorder(&rec_);
    ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(&device_), S_OK);
    // A -1 in all four values marks a layout slot as unset.
    for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
    // The resolution matches the 1024 x 768 recording device.
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_events.clear();
    dialog_ = std::make_unique<CDXUTDialog>();
    dialog_->SetCallback(&RecordEvent);
  }
  // Dialogs go before the manager; focus, layout drag, cursor tooltip and loaded sounds are global
  // and are reset so the next test starts from nothing.
  void TearDown() override {
    dialog_.reset();
    other_.reset();
    CDXUTDialog::ReleaseFocus();
    ResetLayoutDrag();
    g_Cursor.SetTooltipFromControl(nullptr, true);
    for (auto& s : SoundEffectSet().sounds) s.reset();
    DestroyGuiResourceManager();
  }

  bool Send(CDXUTDialog& d, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return d.HandleWindowMessage(msg, wParam, lParam);
  }
  bool Mouse(CDXUTDialog& d, UINT msg, int x, int y) {
    // A move carries no button flags; every other message, the release included, reports the left
    // button held.
    return d.HandleWindowMessage(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MakeLParam(x, y));
  }
  // A click is move, press and release at one point; the result is true when the press or the
  // release was handled, and the move's result is ignored.
  bool Click(CDXUTDialog& d, int x, int y) {
    Mouse(d, WM_MOUSEMOVE, x, y);
    const bool down = Mouse(d, WM_LBUTTONDOWN, x, y);
    const bool up = Mouse(d, WM_LBUTTONUP, x, y);
    return down || up;
  }
  // EXPECT rather than ASSERT because the helper returns a value; on failure it returns nullptr.
  CDXUTButton* Button(CDXUTDialog& d, int id, int x, int y, UINT hotkey = 0, bool isDefault = false) {
    CDXUTButton* b = nullptr;
    EXPECT_EQ(d.AddButtonAt(id, L"OK", x, y, 80, 30, hotkey, isDefault, &b), S_OK);
    return b;
  }

  audiotest::GameFolder folder_;
  DrawRecorder rec_;
  Device device_{nullptr, nullptr, 1024, 768};
  std::unique_ptr<CDXUTDialog> dialog_;
  std::unique_ptr<CDXUTDialog> other_;
};

}  // namespace guitest
