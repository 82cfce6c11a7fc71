// The saved resolution as a player meets it: a Settings.ini brought from
// another machine starts the game all the same, and the preferences' list,
// opened from the main menu, offers only the sizes the game opens at on a
// desktop whose panel leaves less room than the monitor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "screen_driver.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/music_manager.h"
#include "shell/screen_fit.h"
#include "ui/app_shell.h"
#include "ui/menu.h"
#include "ui/settings_dialog.h"

namespace resolution_on_screen {

// A 1920 x 1080 monitor with a panel: a window has 1920 x 1040 of it.
fw::DisplayFacts DesktopWithAPanel() { return {{{1920, 1080}, {1280, 1024}, {1024, 768}}, {1920, 1040}}; }

// The display the machine tells, for the start and for the preferences,
// until the end of the scope.
class FakedDisplay {
public:
  FakedDisplay() : query_(g_DisplayQuery) { g_DisplayQuery = &DesktopWithAPanel; }
  ~FakedDisplay() { g_DisplayQuery = query_; }

private:
  DisplayQueryFn query_;
};

std::vector<std::wstring> LinesWith(const std::vector<std::wstring>& lines, const std::wstring& part) {
  std::vector<std::wstring> out;
  for (const std::wstring& l : lines)
    if (l.find(part) != std::wstring::npos) out.push_back(l);
  return out;
}

// A size with no layout file, and a number with a blank in it, which would
// read as 1: each starts the game at a layout that fits, with one line.
TEST(SavedResolutionAtStart, ASizeWithoutALayoutOrNotAWholeNumberReachesTheMainMenuWithOneWarning) {
  struct Case {
    const char* width;
    const char* height;
    bool fullScreen;
    const wchar_t* warning;  // the saved size as the WARNING names it
    sScreenSize opened;
    sScreenSize kept;  // in the settings store afterwards
  };
  const Case cases[] = {
      {"800", "600", false, L"800 x 600", {1024, 768}, {800, 600}},
      {"1280", "1024", false, L"1280 x 1024", {1024, 768}, {1280, 1024}},
      {"1366", "768", false, L"1366 x 768", {1024, 768}, {1366, 768}},
      // Full screen the largest layout within a mode of the monitor.
      {"1366", "768", true, L"1366 x 768", {1920, 1080}, {1366, 768}},
      // No screen size at all: the default, written back as for a missing key.
      {"1 024", "768", false, L"\"1 024\" x \"768\"", {1024, 768}, {1024, 768}},
  };
  const sSettings before = g_Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height + (c.fullScreen ? ", full screen" : ", in a window"));
    testutil::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
    screendriver::AddSettings(log, std::string("[Main]\r\nResolutionX = ") + c.width + "\r\nResolutionY = " +
                                       c.height + "\r\nFullscreen = " + (c.fullScreen ? "true" : "false") + "\r\n");
    FakedDisplay display;
    bool menu = false;
    screendriver::Player player;
    const int code = player.Run([&](screendriver::Player& p) {
      menu = p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10);
    });
    screendriver::KeepWhatAStartLeaves();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(menu);
    const std::vector<std::wstring> lines = log.Lines();
    // The movies the tests leave out fail to load; the layout never does.
    const std::vector<std::wstring> layouts = LinesWith(lines, L"Loading GUI coordinates");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0], L"Loading GUI coordinates nad fonts from \"data\\GUI_" + std::to_wstring(c.opened.width) +
                              L"x" + std::to_wstring(c.opened.height) + L".csv\"... OK");
    const std::vector<std::wstring> warnings = LinesWith(lines, L"WARNING");
    EXPECT_EQ(LinesWith(warnings, L"resolution").size(), 1u);
    EXPECT_EQ(LinesWith(warnings, c.warning).size(), 1u);
    EXPECT_EQ(fw::GetBackBufferWidth(), c.opened.width);
    EXPECT_EQ(fw::GetBackBufferHeight(), c.opened.height);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), c.kept.width);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), c.kept.height);
    if (::testing::Test::HasFailure()) screendriver::PrintLogTail(log, 20);
  }
  g_Settings = before;
}

// The items of the preferences' resolution list, read under the game lock.
std::vector<std::wstring> OfferedSizes() {
  std::vector<std::wstring> out;
  cGameLockGuard lock;
  auto* d = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  auto* combo = d ? static_cast<CDXUTComboBox*>(d->dialog.FindControlOfType(85, kControlComboBox)) : nullptr;
  for (int i = 0; combo && i < combo->GetItemCount(); ++i) out.push_back(combo->GetItem(i)->text);
  return out;
}

std::wstring ShownSize() {
  cGameLockGuard lock;
  auto* d = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  auto* combo = d ? static_cast<CDXUTComboBox*>(d->dialog.FindControlOfType(85, kControlComboBox)) : nullptr;
  return combo && combo->SelectedItem() ? combo->SelectedItem()->text : L"<none>";
}

bool WindowSwitchIs(bool on) {
  auto* d = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  auto* box = d ? static_cast<CDXUTCheckBox*>(d->dialog.FindControlOfType(86, kControlCheckBox)) : nullptr;
  return box && box->GetChecked() == on;
}

// Through the intro to the main menu, and its preferences button (layout
// row 72) until the dialog is built. A step that does not come names itself.
bool OpenPreferencesFromTheMainMenu(screendriver::Player& p) {
  if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) {
    ADD_FAILURE() << "no main menu";
    return false;
  }
  if (!screendriver::GiveUntilLogged(L"Detecting resolutions...", 1, [] {
        const sGuiLayoutEntry& b = g_GuiLayout[72];
        screendriver::PushClick(b.x + b.width / 2, b.y + b.height / 2);
      })) {
    ADD_FAILURE() << "the preferences button built no dialog";
    return false;
  }
  return true;
}

// In a window the monitor's own size never fits beside the panel, so the
// list leaves it out; full screen it is a mode, and the list offers it. The
// window switch changes what the next start opens at, and the list with it:
// a size saved for full screen shows in a window as the size the start
// makes of it, and comes back with full screen.
TEST(ResolutionListOnScreen, OffersOnlyTheSizesTheGameOpensAtAndFollowsTheWindowSwitch) {
  const std::vector<std::wstring> window = {L"1024x768"}, fullScreen = {L"1024x768", L"1920x1080"};
  struct Case {
    bool fullScreen;
    const char* saved;  // width and height lines of Settings.ini
    std::vector<std::wstring> offered;
    std::wstring shown;
    std::vector<std::wstring> afterSwitch;
    std::wstring shownAfterSwitch;
  };
  const Case cases[] = {
      {false, "ResolutionX = 1024\r\nResolutionY = 768", window, L"1024x768", fullScreen, L"1024x768"},
      {true, "ResolutionX = 1920\r\nResolutionY = 1080", fullScreen, L"1920x1080", window, L"1024x768"},
  };
  const sSettings before = g_Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullScreen ? "full screen" : "in a window");
    testutil::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
    screendriver::AddSettings(log, std::string("[Main]\r\n") + c.saved + "\r\nFullscreen = " +
                                       (c.fullScreen ? "true" : "false") + "\r\n");
    FakedDisplay display;
    bool opened = false, switched = false, switchedBack = false;
    std::vector<std::wstring> offered, afterSwitch, afterSwitchBack;
    std::wstring shown, shownAfterSwitch, shownAfterSwitchBack;
    screendriver::Player player;
    const int code = player.Run([&](screendriver::Player& p) {
      opened = OpenPreferencesFromTheMainMenu(p);
      if (!opened || !screendriver::WaitUnderGameLock([] { return WindowSwitchIs(true) || WindowSwitchIs(false); }))
        return;
      offered = OfferedSizes();
      shown = ShownSize();
      switched = screendriver::ClickTopDialogControl(86, [&] { return WindowSwitchIs(c.fullScreen); });
      afterSwitch = OfferedSizes();
      shownAfterSwitch = ShownSize();
      switchedBack = screendriver::ClickTopDialogControl(86, [&] { return WindowSwitchIs(!c.fullScreen); });
      afterSwitchBack = OfferedSizes();
      shownAfterSwitchBack = ShownSize();
      screendriver::CloseEveryDialog();
    });
    screendriver::KeepWhatAStartLeaves();

    EXPECT_EQ(code, 0);
    if (!opened) screendriver::PrintLogTail(log, 20);
    ASSERT_TRUE(opened);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(switched);
    EXPECT_EQ(afterSwitch, c.afterSwitch);
    EXPECT_EQ(shownAfterSwitch, c.shownAfterSwitch);
    EXPECT_TRUE(switchedBack);
    EXPECT_EQ(afterSwitchBack, c.offered);
    EXPECT_EQ(shownAfterSwitchBack, c.shown);
    // The switch wrote no resolution: the saved one stays for full screen.
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), c.fullScreen ? 1920 : 1024);
  }
  g_Settings = before;
}

// The resolution list of the preferences dialog on top, under the game lock.
CDXUTComboBox* ResolutionList() {
  auto* d = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  return d ? static_cast<CDXUTComboBox*>(d->dialog.FindControlOfType(85, kControlComboBox)) : nullptr;
}

// The list opened by a click and the item it shows clicked in it.
bool PickTheShownSize() {
  if (!screendriver::ClickTopDialogControl(85, [] { return ResolutionList() && ResolutionList()->opened; }))
    return false;
  int x = -1, y = -1;
  if (!screendriver::WaitUnderGameLock([&] {
        CDXUTComboBox* list = ResolutionList();
        const sComboBoxItem* item = list ? list->SelectedItem() : nullptr;
        if (!item || !item->itemVisible) return false;
        x = list->dialog->x + (item->activeRect.left + item->activeRect.right) / 2;
        y = list->dialog->y + (item->activeRect.top + item->activeRect.bottom) / 2;
        return true;
      }))
    return false;
  screendriver::PushClick(x, y);
  return screendriver::WaitUnderGameLock([] { return ResolutionList() && !ResolutionList()->opened; });
}

// What OK leaves is what the list showed, whether the player picked it or
// only saw it: a saved size the game does not open at (another machine's,
// or one for full screen) is replaced by the one it opens at, and the next
// start opens there without a word.
TEST(ResolutionListOnScreen, OkKeepsTheSizeTheListShowsAndTheNextStartWarnsNoMore) {
  struct Case {
    const char* width;
    const char* height;
    bool fullScreen;
    bool picked;  // the shown size chosen in the opened list before OK
    sScreenSize kept;
  };
  const Case cases[] = {
      {"1280", "1024", false, false, {1024, 768}},
      {"1280", "1024", false, true, {1024, 768}},
      {"1366", "768", true, false, {1920, 1080}},
  };
  const sSettings before = g_Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height + (c.fullScreen ? ", full screen" : ", in a window") +
                 (c.picked ? ", picked" : ", only shown"));
    testutil::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
    screendriver::AddSettings(log, std::string("[Main]\r\nResolutionX = ") + c.width + "\r\nResolutionY = " +
                                       c.height + "\r\nFullscreen = " + (c.fullScreen ? "true" : "false") + "\r\n");
    FakedDisplay display;
    bool opened = false, picked = false, closed = false;
    screendriver::Player first;
    const int firstCode = first.Run([&](screendriver::Player& p) {
      opened = OpenPreferencesFromTheMainMenu(p);
      if (!opened || !screendriver::WaitUnderGameLock([] { return ResolutionList() != nullptr; })) return;
      picked = !c.picked || PickTheShownSize();
      // The OK button.
      closed = screendriver::ClickTopDialogControl(171, [] { return ResolutionList() == nullptr; });
      screendriver::CloseEveryDialog();
    });
    screendriver::KeepWhatAStartLeaves();
    EXPECT_EQ(firstCode, 0);
    if (!opened) screendriver::PrintLogTail(log, 20);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(picked);
    EXPECT_TRUE(closed);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), c.kept.width);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), c.kept.height);
    // The log goes on in one process: what the second start adds counts.
    const std::vector<std::wstring> warned = LinesWith(LinesWith(log.Lines(), L"WARNING"), L"resolution");
    EXPECT_EQ(warned.size(), 1u);

    screendriver::Player second;
    bool menu = false;
    const int secondCode = second.Run([&](screendriver::Player& p) {
      menu = p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10);
    });
    screendriver::KeepWhatAStartLeaves();
    EXPECT_EQ(secondCode, 0);
    EXPECT_TRUE(menu);
    EXPECT_EQ(LinesWith(LinesWith(log.Lines(), L"WARNING"), L"resolution"), warned);
    EXPECT_EQ(fw::GetBackBufferWidth(), c.kept.width);
    EXPECT_EQ(fw::GetBackBufferHeight(), c.kept.height);
    if (::testing::Test::HasFailure()) screendriver::PrintLogTail(log, 20);
  }
  g_Settings = before;
}

}  // namespace resolution_on_screen
