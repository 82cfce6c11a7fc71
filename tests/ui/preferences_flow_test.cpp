// The preferences reached as a player reaches them: from the main menu by a
// click (drawn into <build>/screenshots/preferences.png), and through the
// real entry, where a change kept by OK is read again at the next start and
// F1 in the started demo game opens the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "gui/combo_box.h"
#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "screen_driver.h"
#include "shell/audio_test_util.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "ui/intro_screens.h"
#include "ui/menu.h"
#include "ui/offscreen_game_folder.h"
#include "ui/app_shell.h"
#include "ui/preferences_menu.h"
#include "ui/settings_dialog.h"

namespace {

fw::DisplayFacts FlowTestDisplay() { return {{{1024, 768}, {1920, 1080}, {1280, 720}}, {}}; }

constexpr int kFpsList = 88, kFpsCaption = 87;

// The frame-rate list of the preferences on top; read under the game lock.
CDXUTComboBox* FpsList() {
  auto* d = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  return d ? static_cast<CDXUTComboBox*>(d->dialog.FindControlOfType(kFpsList, kControlComboBox)) : nullptr;
}

// What the preferences hold after one way of closing the frame-rate list:
// the limit the game keeps, the one the box shows, and whether the dialog
// is still there.
struct sFpsSeen {
  int kept = -1, shown = -1;
  bool dialogStays = false;
  bool operator==(const sFpsSeen&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const sFpsSeen& s) {
    return out << "{kept " << s.kept << ", shown " << s.shown << (s.dialogStays ? ", dialog stays}" : ", dialog gone}");
  }
};
sFpsSeen FpsNow() {
  cGameLockGuard lock;
  CDXUTComboBox* list = FpsList();
  return {SettingsStore().GetInt("Main/FPSLimit", -1), list ? list->SelectedItemData() : -1,
          list != nullptr && !list->opened};
}

// The list opened by its click and its highlight moved by the key.
bool OpenFpsListAndPress(SDL_Keycode key, SDL_Scancode code) {
  if (!screendriver::ClickTopDialogControl(kFpsList, [] { return FpsList() && FpsList()->opened; })) return false;
  int before = -1;
  {
    cGameLockGuard lock;
    before = FpsList()->focusedItem;
  }
  screendriver::PushKey(key, code);
  return screendriver::WaitUnderGameLock([&] { return FpsList() && FpsList()->focusedItem != before; }, 50);
}

TEST(PreferencesFlow, TheMainMenusButtonOpensThePreferencesScreen) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  const sSettings saved = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  const DisplayQueryFn oldDisplay = g_DisplayQuery;
  g_DisplayQuery = &FlowTestDisplay;

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  CreateMainMenu();
  // The preferences button (layout row 72), pressed and released by the mouse.
  const sGuiLayoutEntry& button = g_GuiLayout[72];
  const LPARAM at = MakeLParam(button.x + button.width / 2, button.y + button.height / 2);
  cMenu* menu = g_CurrentMenu;
  menu->dialog.HandleWindowMessage(WM_MOUSEMOVE, 0, at);
  menu->dialog.HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  menu->dialog.HandleWindowMessage(WM_LBUTTONUP, 0, at);
  DeletePendingScreens();
  ASSERT_NE(dynamic_cast<cSettingsMenu*>(g_CurrentMenu.load()), nullptr);
  auto* dialog = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  ASSERT_NE(dialog, nullptr);

  Device* dev = off.GetDevice();
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF000000u);
    g_CurrentMenu.load()->OnFrameRender(1.0f);
    dialog->Render(1.0f);
    dev->EndScene();
  }
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/preferences.png"));
  // The dialog's frame is drawn over the wallpaper: its middle is not the wallpaper's.
  const sGuiLayoutEntry& frame = g_GuiLayout[82];
  EXPECT_NE(off.Pixel(frame.x + 4, frame.y + frame.height - 4), off.Pixel(4, 4));

  CloseTopDialogs(-1);
  delete g_CurrentMenu.exchange(nullptr);
  DeletePendingScreens();
  g_DisplayQuery = oldDisplay;
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
  g_Settings = saved;
}

// The frame-rate list by its keys on the way: only a pick is kept, and Esc
// closes the list, not the dialog.
TEST(PreferencesFlow, AListKeepsOnlyAPickAChangeKeptByOkIsThereAtTheNextStartAndF1OpensTheDialogInTheGame) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const DisplayQueryFn oldDisplay = g_DisplayQuery;
  g_DisplayQuery = &FlowTestDisplay;

  std::atomic<bool> opened{false}, closed{false}, inGame{false};
  std::atomic<int> reached{0}, fpsSteps{0};
  std::vector<sFpsSeen> fps;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    opened = screendriver::GiveUntilLogged(L"Detecting resolutions...", 1, [] { screendriver::PushClick(512, 345); });
    if (!opened) return;
    // The frame-rate list by its keys, from the 25 a second the folder has.
    const auto settled = [] { return FpsList() && !FpsList()->opened; };
    if (!OpenFpsListAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    screendriver::WaitUnderGameLock(settled, 50);
    fps.push_back(FpsNow());
    if (!OpenFpsListAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    screendriver::ClickTopDialogControl(kFpsCaption, settled);
    fps.push_back(FpsNow());
    if (!OpenFpsListAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    screendriver::WaitUnderGameLock([] { return FpsList() && !FpsList()->opened && FpsList()->selected == 2; }, 50);
    fps.push_back(FpsNow());
    // Up on the closed box picks the limit before.
    screendriver::PushKey(SDLK_UP, SDL_SCANCODE_UP);
    screendriver::WaitUnderGameLock([] { return FpsList() && FpsList()->selected == 1; }, 50);
    fps.push_back(FpsNow());
    fpsSteps = 1;
    // The window switch (row 86) on the first tab, then OK (row 171).
    screendriver::PushClick(170, 183);
    closed = screendriver::GiveUntilLogged(L"----- Main Menu -----", 2, [] { screendriver::PushClick(512, 665); });
    if (!closed) return;
    reached = p.StartDemoGame();
    if (reached == 5) {
      inGame = screendriver::GiveUntilLogged(L"Detecting resolutions...", 2, [] { screendriver::PushKey(SDLK_F1, SDL_SCANCODE_F1); });
      // Over the map too, Esc in the open list closes the list alone.
      if (inGame && screendriver::WaitUnderGameLock([] { return FpsList() != nullptr; }, 50) &&
          OpenFpsListAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) {
        screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        screendriver::WaitUnderGameLock([] { return !FpsList() || !FpsList()->opened; }, 50);
        fps.push_back(FpsNow());
      }
    }
  });
  g_DisplayQuery = oldDisplay;

  EXPECT_EQ(code, 0);
  ASSERT_TRUE(opened);
  EXPECT_EQ(fpsSteps.load(), 1) << "the frame-rate list opened and took Down each time";
  const sFpsSeen untouched{25, 25, true}, picked{30, 30, true};
  EXPECT_EQ(std::vector<sFpsSeen>(fps.begin(), fps.begin() + static_cast<long>(std::min<size_t>(fps.size(), 4))),
            (std::vector<sFpsSeen>{untouched, untouched, picked, untouched}))
      << "Esc, a click beside the list, Enter on the next limit, Up on the closed box";
  ASSERT_TRUE(closed);
  EXPECT_EQ(reached.load(), 5);
  EXPECT_TRUE(inGame);
  EXPECT_EQ(fps.size(), 5u) << "the list opened over the map";
  if (fps.size() == 5) {
    EXPECT_EQ(fps[4], untouched) << "Esc in the open list over the map";
  }
  // The next start reads the switch back from Settings.ini.
  EXPECT_NE(testutil::ReadBytes("Settings.ini").find("Fullscreen = true"), std::string::npos);
  const sSettings saved = g_Settings;
  g_Settings = sSettings{};
  LoadSettings();
  EXPECT_FALSE(g_Settings.windowed);
  g_Settings = saved;
}

}  // namespace
