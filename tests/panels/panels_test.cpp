/*
 * Tests the game's on-screen panels: the bottom info bar, the four side panels it toggles, the
 * minimap panel, the hex panel, and the pause menu, preferences and developer dialogs reached from
 * them. The Panels fixture loads the 1024x768 layout, puts the game in state 7 with country 1
 * acting, and creates the panels and a convoy manager. TearDown frees the menu, the dialogs and
 * every panel global, and resets the clock and the settings, so each test starts from the same
 * globals. Tests press buttons through HandleGameCommand and keys through OnGameKeyboard. They
 * then read hidden flags, control labels, the settings store, the log and the dialog stack; states
 * 7 and 8 are treated as the human turn throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/sdl_framework.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/convoys_dialog.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/pause_menu.h"
#include "ui/settings_dialog.h"
#include "ui/statistics_dialog.h"
#include "ui/units_dialog.h"
#include "units/convoy_manager.h"
#include "units/land_unit.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "world/sea_graph.h"

namespace {

// Time returned by FakeClock; a test sets it before each Render so the busy picture's frame
// depends on it alone.
uint32_t g_now = 0;
// Installed with SetPanelClock; TearDown puts the default clock back by passing nullptr.
uint32_t FakeClock() { return g_now; }

// Fixture shared by every panel test and by the HexPanel fixture; the test map is three rows of
// four hexes where '~' marks sea.
class Panels : public guitest::GuiTest {
protected:
  // The game lock exists before any panel is built. A failed layout load is a fatal assertion, so
  // the test body does not run on panels without a layout.
  void SetUp() override {
    GuiTest::SetUp();
    CreateGameLock();
    // Each byte of the path is widened to one wchar_t to build the wide file name.
    const std::string file = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(file.begin(), file.end())));
    // State 7 is one of the two human-turn states, so bar commands act from the start.
    game_.game().gameState = 7;
    game_.game().controller.country = &game_.country(1);
    game_.game().CreatePanels();
    game_.game().convoyManager = new cConvoyManager();
  }
  // The order matters: the menu and the stacked dialogs go first and pending screens are freed
  // before the panels they may refer to are deleted.
  void TearDown() override {
    // exchange takes the menu and leaves null in one step, so nothing sees a freed menu through
    // the global.
    delete g_CurrentMenu.exchange(nullptr);
    CloseTopDialogs(-1);
    DeletePendingScreens();
    // Each panel global is nulled right after its delete so a later test or teardown never meets a
    // dangling pointer.
    delete g_InfoPanel, g_InfoPanel = nullptr;
    delete g_UnitPanel, g_UnitPanel = nullptr;
    delete g_AttackPanel, g_AttackPanel = nullptr;
    delete g_DiplomacyPanel, g_DiplomacyPanel = nullptr;
    delete g_HexPanel, g_HexPanel = nullptr;
    delete g_MinimapPanel, g_MinimapPanel = nullptr;
    // Some tests install the game screens themselves; reinstalling here gives the next test the
    // same starting point.
    InstallGameScreens();
    SetPanelClock(nullptr);
    // Resets mode values and skipEndTurnConfirmation, which several tests change, to their
    // defaults.
    g_Settings = sSettings{};
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // The array is refilled from the globals on each call, so it follows panels that a test has
  // recreated; the order is unit, hex, attack, diplomacy.
  cPanel* const* SidePanels() {
    sides_[0] = g_UnitPanel, sides_[1] = g_HexPanel, sides_[2] = g_AttackPanel, sides_[3] = g_DiplomacyPanel;
    return sides_;
  }
  static std::wstring Label(cDialog& d, int id) {
    auto* s = static_cast<CDXUTStatic*>(d.dialog.FindControlOfType(id, kControlStatic));
    return s ? s->GetLabel() : L"<none>";
  }
  static std::wstring Field(int id) {
    auto* e = static_cast<CDXUTEditBox*>(g_HexPanel->dialog.FindControlOfType(id, kControlEditBox));
    return e ? e->GetText() : L"<none>";
  }
  // A missing control counts as not shown.
  static bool Shown(cDialog& d, int id) {
    CDXUTControl* c = d.dialog.FindControl(id);
    return c && c->IsShown();
  }

  // Country 1 (Allies, human) acts; 2 is its ally, 3 neutral.
  worldtest::TestGame game_{{{1, 0, true}, {1, 0, false}, {0, 0, false}}, {"..~~", "...~", "...."}};
  // Filled by SidePanels; it starts out all null.
  cPanel* sides_[4] = {};
};

// Each toggle id in the table shows its panel on the first press and hides it on the second.
TEST_F(Panels, SidePanelsStartHiddenAndTheirTogglesShowAndHideThem) {
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SidePanels()[i]->hidden) << i;
  EXPECT_FALSE(g_InfoPanel->hidden);
  EXPECT_FALSE(g_MinimapPanel->hidden);

  struct Case {
    int toggle;
    cPanel* panel;
  };
  for (const Case& c : {Case{350, g_UnitPanel}, Case{400, g_HexPanel}, Case{450, g_AttackPanel},
                        Case{600, g_DiplomacyPanel}}) {
    // First press: the panel shows.
    HandleGameCommand(0, c.toggle, nullptr);
    EXPECT_FALSE(c.panel->hidden) << c.toggle;
    // A hint of the panel on screen goes with it.
    c.panel->controlUnderMouse = c.panel->dialog.FindControl(c.panel->id);
    // Second press: the panel hides and must drop the hover control set just before, so no hint
    // stays for a hidden panel.
    HandleGameCommand(0, c.toggle, nullptr);
    EXPECT_TRUE(c.panel->hidden) << c.toggle;
    EXPECT_EQ(c.panel->controlUnderMouse, nullptr) << c.toggle;
  }

  // Hidden, the hex panel finds nothing under the mouse and draws nothing.
  const sGuiLayoutEntry& field = g_GuiLayout[403];
  // A point two pixels inside layout entry 403, one of the hex panel's fields.
  EXPECT_EQ(g_HexPanel->dialog.HitTestControls(field.x + 2, field.y + 2), nullptr);
  // The recorder is cleared so only this Render's draws are counted.
  rec_.Clear();
  g_HexPanel->Render(0.0f);
  EXPECT_TRUE(rec_.Records().empty());
  // Showing the panel makes the same point hit a control and Render record draws.
  HandleGameCommand(0, 400, nullptr);
  EXPECT_NE(g_HexPanel->dialog.HitTestControls(field.x + 2, field.y + 2), nullptr);
  g_HexPanel->Render(0.0f);
  EXPECT_FALSE(rec_.Records().empty());
}

// What a panel draws is its own and what it does not draw stays the map's:
// the bar's bare background and its flag's tray are the bar's, its message
// line is a text over the map, and a side panel takes its frame's points
// only while it is shown.
TEST_F(Panels, APanelOwnsThePointsItDrawsAndNoOthers) {
  // The cursor is global and TearDown does not reset it, so its position is saved here and
  // restored at the end.
  g_Cursor.SetTooltipFromControl(nullptr, false);
  const int wasX = g_Cursor.mouseX, wasY = g_Cursor.mouseY;
  // The message line gets text, and the case at (400, 670) checks that the line still counts as
  // map.
  g_InfoPanel->SetMessage(L"Select a unit to move");
  const struct {
    const char* what;
    int x, y;
    bool offTheMap;
  } cases[] = {
      {"the bar's flag's tray", 14, 692, true},
      {"the bar's background between its figures and its buttons", 520, 700, true},
      {"the strip above the bar's buttons", 700, 694, true},
      {"the minimap's background", 832, 442, true},
      {"the bar's message line", 400, 670, false},
      {"the bare map", 400, 300, false},
      {"the hidden unit panel's frame", 8, 8, false},
  };
  // Each case moves the cursor and compares CursorOffTheMap with the table.
  for (const auto& k : cases) {
    g_Cursor.mouseX = k.x, g_Cursor.mouseY = k.y;
    EXPECT_EQ(CursorOffTheMap(), k.offTheMap) << k.what;
  }
  // Showing the unit panel turns (8, 8), which was map while the panel was hidden, into off-map.
  HandleGameCommand(0, 350, nullptr);
  ASSERT_FALSE(g_UnitPanel->hidden);
  g_Cursor.mouseX = 8, g_Cursor.mouseY = 8;
  EXPECT_TRUE(CursorOffTheMap()) << "the shown unit panel's frame";
  g_Cursor.mouseX = wasX, g_Cursor.mouseY = wasY;
}

TEST_F(Panels, AComputerTurnLocksTheBarAndEachSidePanelGetsItsOwnFlagBack) {
  HandleGameCommand(0, 400, nullptr);  // hex panel shown, the others hidden
  // The switch moves the game to state 9, hides every side panel and every toggle, shows the busy
  // picture and stops mouse input on the bar.
  SwitchToComputerTurn();
  EXPECT_EQ(game_.game().GetGameState(), 9);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SidePanels()[i]->hidden) << i;
  for (int id : {350, 400, 450, 600}) EXPECT_FALSE(Shown(*g_InfoPanel, id)) << id;
  EXPECT_TRUE(Shown(*g_InfoPanel, cInfoPanel::kBusyPicture));
  EXPECT_FALSE(g_InfoPanel->dialog.mouseInput);
  // The toggles and buttons are dead while the computer plays.
  HandleGameCommand(0, 450, nullptr);
  EXPECT_TRUE(g_AttackPanel->hidden);

  // Back in state 7 only the hex panel, shown before the switch, comes back; the bar takes the
  // mouse again but still not the keyboard.
  SwitchToPlayerTurn();
  EXPECT_EQ(game_.game().GetGameState(), 7);
  EXPECT_FALSE(g_HexPanel->hidden);
  EXPECT_TRUE(g_UnitPanel->hidden);
  EXPECT_TRUE(g_AttackPanel->hidden);
  EXPECT_TRUE(g_DiplomacyPanel->hidden);
  for (int id : {350, 400, 450, 600}) EXPECT_TRUE(Shown(*g_InfoPanel, id)) << id;
  EXPECT_FALSE(Shown(*g_InfoPanel, cInfoPanel::kBusyPicture));
  EXPECT_TRUE(g_InfoPanel->dialog.mouseInput);
  EXPECT_FALSE(g_InfoPanel->dialog.keyboardInput);
}

TEST_F(Panels, TheBusyPictureAlternatesItsFramesEvery200Milliseconds) {
  // With the fake clock the frame depends only on g_now.
  SetPanelClock(&FakeClock);
  // Lock shows the busy picture, as the computer-turn test checks.
  g_InfoPanel->Lock();
  auto* busy = static_cast<CDXUTImage*>(g_InfoPanel->dialog.FindControlOfType(cInfoPanel::kBusyPicture, kControlImage));
  ASSERT_NE(busy, nullptr);
  struct Case {
    uint32_t ms;
    int left;
  };
  // The frame flips every 200 ms: 0 and 199 give left 0, 200 and 399 give 200, 400 gives 0 again,
  // and 1000 is the sixth 200 ms period, which gives 200.
  for (const Case& c : {Case{0, 0}, Case{199, 0}, Case{200, 200}, Case{399, 200}, Case{400, 0}, Case{1000, 200}}) {
    g_now = c.ms;
    g_InfoPanel->Render(0.0f);
    EXPECT_EQ(busy->sourceRect.left, c.left) << c.ms;
    EXPECT_EQ(busy->sourceRect.right, c.left + 200) << c.ms;
    EXPECT_EQ(busy->sourceRect.top, 1390);
    EXPECT_EQ(busy->sourceRect.bottom, 1590);
  }
}

// Each press of 318, 319 or 320 moves its mode to (mode + 1) % count and writes it to the store;
// with count 4, presses give 1, 2, 3, 0.
TEST_F(Panels, MinimapModeButtonsCycleAndWriteTheSettingsStore) {
  struct Case {
    int id;
    // A pointer to member picks which sSettings field the case drives.
    int sSettings::*mode;
    const char* key;
    int count;
  };
  for (const Case& c : {Case{318, &sSettings::borderMode, "Border/Mode", 3},
                        Case{319, &sSettings::ownershipMode, "MapDisplay/OwnershipMode", 4},
                        Case{320, &sSettings::mapDisplayMode, "MapDisplay/Mode", 3}}) {
    // Each cycle starts at 0 so step % count is the expected value.
    g_Settings.*c.mode = 0;
    for (int step = 1; step <= c.count; ++step) {
      HandleGameCommand(0, c.id, nullptr);
      EXPECT_EQ(g_Settings.*c.mode, step % c.count) << c.key;
      EXPECT_EQ(SettingsStore().GetInt(c.key, -1), step % c.count) << c.key;
    }
    // A value out of the cycle stays, and is written all the same.
    g_Settings.*c.mode = 7;
    HandleGameCommand(0, c.id, nullptr);
    EXPECT_EQ(g_Settings.*c.mode, 7);
    EXPECT_EQ(SettingsStore().GetInt(c.key, -1), 7);
  }
}

TEST_F(Panels, BarCommandsAndTheirHotKeysActOnlyInTheHumanTurn) {
  // The non-human states come first and 7 and 8 last, so an action in a wrong state shows up
  // before the human ones.
  for (int state : {2, 3, 9, 10, 11, 7, 8}) {
    SCOPED_TRACE(state);
    const bool human = state == 7 || state == 8;
    game_.game().gameState = state;
    // The hex panel is hidden first, so the toggle can only show it.
    g_HexPanel->SetHidden(true);
    HandleGameCommand(0, 400, nullptr);
    EXPECT_EQ(g_HexPanel->hidden, !human);
    // P presses the purchase button: the dialog opens only in the human turn.
    OnGameKeyboard('P', true, false);
    EXPECT_EQ(FindStackedDialogById(740) != nullptr, human);
    // Closing and freeing pending screens leaves each state with an empty stack.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    // F1 opens the preferences only in the human turn, and a second press no second one.
    OnGameKeyboard(VK_F1, true, false);
    OnGameKeyboard(VK_F1, true, false);
    // Two F1 presses in the human turn still leave one dialog; in other states none opens.
    EXPECT_EQ(ModalDialogStack.size(), human ? 1u : 0u);
    EXPECT_EQ(dynamic_cast<cDialogUstawien*>(TopDialog.load()) != nullptr, human);
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
}

// Each bar hot key must act in states 7 and 8 and do nothing in the other states listed.
TEST_F(Panels, EveryBarHotKeyPressesItsButtonOnlyInTheHumanTurn) {
  // Without the confirmation, Q ends the turn at once instead of opening a dialog.
  g_Settings.skipEndTurnConfirmation = true;
  struct Key {
    UINT key;
    const wchar_t* warning;  // null: the key ends the turn or opens its dialog
    // A zero dialog and a null warning mean the key ends the turn, checked through finishedTurn.
    int dialog = 0;
  };
  const Key keys[] = {{'C', nullptr, cDialogKonwojow::kId}, {'I', nullptr, 667}, {'P', nullptr, 740},
                      {'T', nullptr, 790},      {'Q', nullptr}};
  for (int state : {3, 4, 9, 10, 12, 7, 8}) {
    const bool human = state == 7 || state == 8;
    for (const Key& k : keys) {
      SCOPED_TRACE(std::to_string(state) + " " + static_cast<char>(k.key));
      // Each key finds the human turn of country 1 as it was.
      game_.game().gameState = state;
      // The acting country and its finishedTurn are reset for each key, so Q in one pass cannot
      // change the next key's result.
      game_.game().controller.country = &game_.country(1);
      game_.country(1).finishedTurn = false;
      // The bar is unlocked each time, so the outcome depends on the game state alone.
      g_InfoPanel->Unlock();
      // A fresh capture for each key, so a count covers only this press.
      testutil::LogCapture log;
      // Press and release, as a real keystroke sends them.
      OnGameKeyboard(k.key, true, false);
      OnGameKeyboard(k.key, false, false);
      if (k.warning) {
        EXPECT_EQ(log.Count(std::wstring(L"WARNING: the ") + k.warning + L" is not available yet"), human ? 1 : 0);
      } else if (k.dialog) {
        EXPECT_EQ(FindStackedDialogById(k.dialog) != nullptr, human);
        CloseTopDialogs(-1);
        DeletePendingScreens();
      } else {
        EXPECT_EQ(game_.country(1).finishedTurn, human);
      }
    }
    game_.game().gameState = state;
    // Two F12 presses must leave one developer dialog in the human turn and none otherwise.
    OnGameKeyboard(VK_F12, true, false);
    OnGameKeyboard(VK_F12, true, false);
    EXPECT_EQ(ModalDialogStack.size(), human ? 1u : 0u) << state;
    EXPECT_EQ(dynamic_cast<cDialogCheatow*>(TopDialog.load()) != nullptr, human) << state;
    CloseTopDialogs(-1);
    DeletePendingScreens();
    // R opens the reports window; the second press is heard by the window
    // on top, which leaves it open.
    game_.game().gameState = state;
    g_InfoPanel->Unlock();
    OnGameKeyboard('R', true, false);
    EXPECT_EQ(dynamic_cast<cDialogStatystyk*>(TopDialog.load()) != nullptr, human) << state;
    CloseTopDialogs(-1);
    DeletePendingScreens();
    // U opens the units dialog of the acting country.
    game_.game().gameState = state;
    g_InfoPanel->Unlock();
    OnGameKeyboard('U', true, false);
    EXPECT_EQ(dynamic_cast<cDialogJednostek*>(TopDialog.load()) != nullptr, human) << state;
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
}

// Button 341 opens the convoys dialog for the acting country and closes it on a second press,
// logging no warning either way.
TEST_F(Panels, TheConvoysButtonTogglesTheActingCountrysConvoysWithoutAWarning) {
  testutil::LogCapture log;
  HandleGameCommand(0, 341, nullptr);
  auto* convoys = dynamic_cast<cDialogKonwojow*>(FindStackedDialogById(cDialogKonwojow::kId));
  ASSERT_TRUE(convoys);
  EXPECT_EQ(convoys->countryId, 1);
  // The dialog is closed by the second press and freed by DeletePendingScreens, so the stack must
  // be empty.
  HandleGameCommand(0, 341, nullptr);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(game_.game().GetGameState(), 7);
  // No captured line may contain WARNING anywhere.
  for (const std::wstring& line : log.Lines()) EXPECT_EQ(line.find(L"WARNING"), std::wstring::npos);
}

TEST_F(Panels, PauseAndEndTurnButtons) {
  {
    // With the confirmation asked for (its dialog is not built yet) the turn goes on.
    testutil::LogCapture log;
    // With the confirmation asked for, button 343 leaves the game in state 7; the capture is
    // scoped to keep its lines local to this block.
    HandleGameCommand(0, 343, nullptr);
    EXPECT_EQ(game_.game().GetGameState(), 7);
  }
  g_Settings.skipEndTurnConfirmation = true;
  // finishedTurn is cleared first so the check below proves button 343 set it.
  game_.country(1).finishedTurn = false;
  HandleGameCommand(0, 343, nullptr);
  EXPECT_TRUE(game_.country(1).finishedTurn);

  // The pause button opens the pause menu, which pauses the game.
  game_.game().gameState = 7;
  // Button 342 opens the pause menu and moves the game to state 2.
  HandleGameCommand(0, 342, nullptr);
  EXPECT_EQ(game_.game().GetGameState(), 2);
  EXPECT_NE(dynamic_cast<cPauseMenu*>(g_CurrentMenu.load()), nullptr);
}

TEST_F(Panels, ThePauseMenuClosesAnOpenDialogAndResumeGivesBackTheStateItInterrupted) {
  struct Case {
    const char* opener;
    int state;
  };
  // Both openers and both human states must end, after resume, in the state they interrupted.
  for (const Case& c : {Case{"Esc", 8}, Case{"Esc", 7}, Case{"pause button", 8}}) {
    SCOPED_TRACE(std::string(c.opener) + " in state " + std::to_string(c.state));
    game_.game().gameState = c.state;
    // A banner left on the stack; a visible one would take the key itself.
    auto* banner = new cDialog(999, 0, 0, 10, 10, -1, 0, 0, 0, 0);
    PushDialog(banner, 0);
    banner->dialog.SetVisible(false);
    testutil::LogCapture log;
    if (std::string(c.opener) == "Esc") {
      OnGameKeyboard(VK_ESCAPE, true, false);
    } else {
      HandleGameCommand(0, 342, nullptr);
    }
    // Pending screens are freed before the stack is checked.
    DeletePendingScreens();
    EXPECT_TRUE(ModalDialogStack.empty());
    cMenu* menu = g_CurrentMenu;
    ASSERT_NE(dynamic_cast<cPauseMenu*>(menu), nullptr);
    // Exactly one header line in the log: the menu opened once.
    EXPECT_EQ(log.Count(L"----- Pause Menu -----"), 1);
    EXPECT_EQ(game_.game().GetGameState(), 2);
    // While the menu is open, keys go to RouteKeyboardToMenu; resume must give them back to
    // OnGameKeyboard.
    EXPECT_EQ(fw::GetCallbackKeyboard(), &RouteKeyboardToMenu);
    // Buttons 272 to 276 must exist, 273 must be enabled and control 7001 must exist.
    for (int id = 272; id <= 276; ++id) EXPECT_NE(menu->dialog.FindControlOfType(id, kControlButton), nullptr) << id;
    EXPECT_TRUE(menu->dialog.FindControl(273)->IsEnabled());
    EXPECT_NE(menu->dialog.FindControl(7001), nullptr);

    // Button 272 resumes: the menu goes away, and the state and the keyboard callback return to
    // what they were.
    menu->OnGuiEvent(GuiEventButtonClicked, 272, nullptr);
    DeletePendingScreens();
    EXPECT_EQ(g_CurrentMenu.load(), nullptr);
    EXPECT_EQ(game_.game().GetGameState(), c.state);
    EXPECT_EQ(fw::GetCallbackKeyboard(), &OnGameKeyboard);
  }
}

TEST_F(Panels, ThePauseMenusPreferencesReturnToTheInterruptedStateOnOk) {
  game_.game().gameState = 8;
  OpenPauseMenu();
  // Button 274 opens the preferences and closes the menu; the game stays paused in state 2 while
  // they are open.
  g_CurrentMenu.load()->OnGuiEvent(GuiEventButtonClicked, 274, nullptr);
  DeletePendingScreens();
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  EXPECT_EQ(game_.game().GetGameState(), 2);
  cDialog* prefs = TopDialog;
  ASSERT_NE(dynamic_cast<cDialogUstawien*>(prefs), nullptr);
  // Button 171 closes the preferences and returns the game to state 8, the state the pause
  // interrupted.
  prefs->OnGuiEvent(GuiEventButtonClicked, 171, nullptr);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), nullptr);
  EXPECT_EQ(game_.game().GetGameState(), 8);
  EXPECT_EQ(fw::GetCallbackKeyboard(), &OnGameKeyboard);
}

// Each accepted edit of the production points adds one report for every country; rejected edits
// add none.
TEST_F(Panels, TheDeveloperDialogReportsEachChangeToEveryCountry) {
  cCountry& country = game_.country(1);
  country.productionPoints = 100.0;
  country.humanControlled = true;
  game_.country(2).humanControlled = false;
  // The dialog opens on the acting country; edit box 636 shows its points as "100".
  OpenDeveloperDialog();
  auto* dev = dynamic_cast<cDialogCheatow*>(TopDialog.load());
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->selectedCountry, &country);
  auto* pp = static_cast<CDXUTEditBox*>(dev->dialog.FindControlOfType(636, kControlEditBox));
  ASSERT_NE(pp, nullptr);
  EXPECT_STREQ(pp->GetText(), L"100");
  // Up to 30 reports for one country id, in the order the manager returns them.
  auto reportsOf = [&](int id) {
    std::vector<sReport> out;
    game_.game().reportManager->GetReports(out, id, 30);
    return out;
  };
  // Each keystroke acts: 1, 15, 150.
  for (const wchar_t* typed : {L"1", L"15", L"150"}) {
    pp->SetContents(typed);
    dev->OnGuiEvent(GuiEventEditBoxChanged, 636, pp);
  }
  EXPECT_EQ(country.productionPoints, 150.0);
  const std::vector<sReport> reports = reportsOf(2);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2].text, L"C1 PP changed from 15 to 150 (135 added)");
  EXPECT_EQ(reportsOf(1).size(), 3u);

  struct Case {
    const wchar_t* typed;
    double points;
    size_t reports;
    bool warned;
  };
  // Traced in order: "abc" sets 0 and adds the fourth report. The two overlong numbers leave 0,
  // add nothing and warn. "42" sets 42 and adds the fifth.
  for (const Case& c : {Case{L"abc", 0.0, 4, false}, Case{L"99999999999", 0.0, 4, true},
                        Case{L"-99999999999999999999999", 0.0, 4, true}, Case{L"42", 42.0, 5, false}}) {
    SCOPED_TRACE(text::WideToUtf8(c.typed));
    testutil::LogCapture log;
    pp->SetContents(c.typed);
    dev->OnGuiEvent(GuiEventEditBoxChanged, 636, pp);
    EXPECT_EQ(country.productionPoints, c.points);
    EXPECT_EQ(reportsOf(1).size(), c.reports);
    bool warned = false;
    // A warning counts only when a line starts with WARNING, since rfind from position 0 matches
    // only a prefix.
    for (const std::wstring& line : log.Lines()) warned |= line.rfind(L"WARNING", 0) == 0;
    EXPECT_EQ(warned, c.warned);
  }

  // From a human country to a computer one: neither radio shows checked.
  auto* list = static_cast<CDXUTListBox*>(dev->dialog.FindControlOfType(632, kControlListBox));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->GetRowCount(), 2);
  auto* ai = static_cast<CDXUTRadioButton*>(dev->dialog.FindControlOfType(634, kControlRadioButton));
  auto* human = static_cast<CDXUTRadioButton*>(dev->dialog.FindControlOfType(635, kControlRadioButton));
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(human, nullptr);
  // Country 1 is human, so the human radio starts checked.
  EXPECT_TRUE(human->GetChecked());
  // Row 1 selects country 2, a computer country, after which neither radio shows checked.
  list->SelectRow(1, false);
  dev->OnGuiEvent(GuiEventListBoxSelection, 632, list);
  EXPECT_EQ(dev->selectedCountry, &game_.country(2));
  EXPECT_FALSE(ai->GetChecked());
  EXPECT_FALSE(human->GetChecked());
  // Switching it to the player is reported too.
  human->ApplyCheckedInGroup(true, true, false, false);
  // The radio event sets country 2 to human and reports it to country 1 too.
  dev->OnGuiEvent(GuiEventRadioChanged, 635, human);
  EXPECT_TRUE(game_.country(2).humanControlled);
  EXPECT_EQ(reportsOf(1).back().text, L"C2 controller changed to Human");
}

TEST_F(Panels, AMinimapClickCentresTheViewOnTheHexUnderTheCursor) {
  cMap& map = *game_.game().map;
  // The minimap is at x 100, y 200 and is 40 wide, 30 high.
  map.minimapRect[0] = 100, map.minimapRect[1] = 200, map.minimapRect[2] = 40, map.minimapRect[3] = 30;
  // The expected target comes from centring on hex (2, 1); the view then moves to (0, 0) so the
  // click must change it.
  map.CenterAtHex(2, 1);
  const float wantX = map.targetX, wantY = map.targetY;
  map.CenterAtHex(0, 0);
  ASSERT_NE(map.targetX, wantX);
  // Column 2 of 4 and row 1 of 3 lie at (120, 210) on a 40 x 30 minimap.
  g_Cursor.TrackMouse(false, false, 121, 211);
  // Placing the minimap creates the image control the event below is sent to.
  g_MinimapPanel->PlaceMinimap({100, 200, 40, 30});
  ASSERT_NE(g_MinimapPanel->dialog.FindControl(cMinimapPanel::kMinimapImage), nullptr);
  // The click is routed through the game's GUI event router, not sent to the panel directly.
  RouteGuiEventToGame(0x0101, cMinimapPanel::kMinimapImage, nullptr);
  EXPECT_EQ(map.targetX, wantX);
  EXPECT_EQ(map.targetY, wantY);
}

// Only one minimap image may exist after a second placement, and it takes the second rectangle and
// is enabled.
TEST_F(Panels, ASecondMinimapReplacesTheFirst) {
  g_MinimapPanel->PlaceMinimap({10, 10, 50, 50});
  g_MinimapPanel->PlaceMinimap({20, 20, 60, 40});
  int images = 0;
  for (const auto& c : g_MinimapPanel->dialog.controls) images += c->GetID() == cMinimapPanel::kMinimapImage;
  EXPECT_EQ(images, 1);
  CDXUTControl* image = g_MinimapPanel->dialog.FindControl(cMinimapPanel::kMinimapImage);
  EXPECT_EQ(image->GetX(), 20);
  EXPECT_TRUE(image->IsEnabled());
}

TEST(MinimapDate, TurnNumbersAndTheSavedGamesOwnDay) {
  // Without a text base the keys stand for their texts.
  EXPECT_EQ(MinimapDateText(10, 40, 0, 0, 0, L"May 1940"), L"May 1940_(turn_10/50)");
  // Turn 1 with a full date gives day, month key and year; turn 2 gives the passed text instead.
  EXPECT_EQ(MinimapDateText(1, 5, 12, 3, 1941, L"March 1941"), L"12-march-1941_(turn_1/6)");
  EXPECT_EQ(MinimapDateText(2, 5, 12, 3, 1941, L"April 1941"), L"April 1941_(turn_2/7)");
  // A month with no name falls back to the calendar.
  EXPECT_EQ(MinimapDateText(1, 5, 12, 13, 1941, L"March 1941"), L"March 1941_(turn_1/6)");
}

// The bar shows the acting country's name and figures, except that during a computer turn it keeps
// showing humanViewCountry.
TEST_F(Panels, TheBarShowsOneCountrysNameAndPointsAndThePlayersOwnWhileTheComputerPlays) {
  cCountry& c = game_.country(1);
  c.productionPoints = 123.6;
  c.diplomaticPoints = 4;
  c.strategicMovementPoints = 2, c.smpMaximum = 5;
  c.seaTransportPoints = 6;
  c.amphibiousInvasionPoints = 1, c.aipMaximum = 3;
  c.nuclearBombs = 2;
  g_InfoPanel->Refresh();
  EXPECT_EQ(Label(*g_InfoPanel, 332), L"C1");
  // 123.6 points are shown rounded to 124.
  EXPECT_EQ(Label(*g_InfoPanel, 294), L"124");
  EXPECT_EQ(Label(*g_InfoPanel, 296), L"4");
  // Strategic movement and amphibious points are shown as current/maximum: 2/5 and 1/3.
  EXPECT_EQ(Label(*g_InfoPanel, 298), L"2/5");
  EXPECT_EQ(Label(*g_InfoPanel, 300), L"6");
  EXPECT_EQ(Label(*g_InfoPanel, 302), L"1/3");
  EXPECT_EQ(Label(*g_InfoPanel, 304), L"2");
  EXPECT_TRUE(Shown(*g_InfoPanel, 331));

  // A computer country plays: the bar stays on the player's own country.
  game_.game().controller.country = &game_.country(2);
  game_.country(2).productionPoints = 999;
  // Country 2 acts but humanViewCountry is country 1, so the bar keeps C1 and 124.
  game_.game().humanViewCountry = &game_.country(1);
  g_InfoPanel->Refresh();
  EXPECT_EQ(Label(*g_InfoPanel, 332), L"C1");
  EXPECT_EQ(Label(*g_InfoPanel, 294), L"124");
  // With no player to show, the computer's country is shown whole.
  game_.game().humanViewCountry = nullptr;
  // Without humanViewCountry the bar shows the acting country, C2 with 999.
  g_InfoPanel->Refresh();
  EXPECT_EQ(Label(*g_InfoPanel, 332), L"C2");
  EXPECT_EQ(Label(*g_InfoPanel, 294), L"999");

  g_InfoPanel->SetMessage(L"two\nlines\n");
  // Each newline, the trailing one included, becomes a space.
  EXPECT_EQ(Label(*g_InfoPanel, 293), L"two lines ");
}

// Dragging a toggle moves its panel's layout and controls with it, and a move past the screen edge
// is refused whole.
TEST_F(Panels, DraggingAToggleMovesItsPanelButNeverOffTheScreen) {
  const sGuiLayoutEntry before = g_GuiLayout[403];
  const int x403 = g_HexPanel->dialog.FindControl(403)->GetX();
  CDXUTControl* toggle = g_InfoPanel->dialog.FindControl(400);
  // Moving toggle 400 by (10, -20) shifts layout entry 403 and its control by the same amount;
  // control 401 stays at its layout x.
  ASSERT_TRUE(toggle->MoveBy(10, -20));
  EXPECT_EQ(g_GuiLayout[403].x, before.x + 10);
  EXPECT_EQ(g_GuiLayout[403].y, before.y - 20);
  EXPECT_EQ(g_HexPanel->dialog.FindControl(403)->GetX(), x403 + 10);
  EXPECT_EQ(g_HexPanel->dialog.FindControl(401)->GetX(), g_GuiLayout[401].x);

  // Past the bottom edge: refused, and neither the toggle nor the panel moves.
  const sGuiLayoutEntry toggleRow = g_GuiLayout[400];
  // Moving 200 down is refused; the toggle's row and the panel keep their places.
  EXPECT_FALSE(toggle->MoveBy(0, 200));
  EXPECT_EQ(g_GuiLayout[400].y, toggleRow.y);
  EXPECT_EQ(g_GuiLayout[403].y, before.y - 20);
  EXPECT_EQ(g_HexPanel->dialog.FindControl(403)->GetX(), x403 + 10);
}

TEST_F(Panels, ThePlayersSelectionAndMessagesReachThePanels) {
  // With the game screens installed, the controller's calls reach the panels.
  InstallGameScreens();
  cCity& city = game_.AddCity(1, 1, cCity::kRegular, 2.0f, 1, 1, 1);
  city.name = L"Beta";
  HandleGameCommand(0, 400, nullptr);
  cPlayerController& c = game_.game().controller;
  // Selecting the city's hex fills the hex panel with its name and the city label key.
  c.SelectHex(1, 1);
  EXPECT_EQ(Field(403), L"Beta");
  EXPECT_EQ(Label(*g_HexPanel, 402), L"hex_panel_name_city");
  // A selection off the map clears it.
  c.SelectHex(9, 9);
  EXPECT_EQ(Field(403), L"-");
  c.SelectHex(1, 1);
  c.ClearSelection();
  EXPECT_EQ(Field(403), L"-");

  c.ShowInfoText(L"Select a unit\nto move");
  EXPECT_EQ(Label(*g_InfoPanel, 293), L"Select a unit to move");
  // SetInfoMessage reports true while the bar exists and false once it is deleted.
  EXPECT_TRUE(GameScreens().SetInfoMessage(L"x"));
  delete g_InfoPanel, g_InfoPanel = nullptr;
  EXPECT_FALSE(GameScreens().SetInfoMessage(L"x"));

  // A change of the acting country refreshes the bar.
  game_.country(2).name = L"Second";
  // The first call runs with no bar at all; only the second, made after a new bar is built, can
  // show the new name.
  c.SetCurrentCountry(&game_.country(2));
  g_InfoPanel = new cInfoPanel();
  c.SetCurrentCountry(&game_.country(2));
  EXPECT_EQ(Label(*g_InfoPanel, 332), L"Second");

  EXPECT_EQ(GameScreens().TopDialogId(), -1);
  // With the confirmation on, button 343 stacks dialog 701.
  HandleGameCommand(0, 343, nullptr);  // the end-turn confirmation
  EXPECT_EQ(GameScreens().TopDialogId(), 701);
}

// The worker's turn hand-over changes the panels while the main thread draws
// frames; each change takes the game lock (a ThreadSanitizer build checks it).
TEST_F(Panels, TheWorkersHandOverAndTheFrameRenderShareThePanels) {
  // Same setup as above, then state 9 as in a computer turn.
  InstallGameScreens();
  cCity& city = game_.AddCity(1, 1, cCity::kRegular, 2.0f, 1, 1, 1);
  city.name = L"Beta";
  HandleGameCommand(0, 400, nullptr);  // the hex panel shown, the others hidden
  cPlayerController& c = game_.game().controller;
  c.SelectHex(1, 1);
  game_.game().gameState = 9;
  std::atomic<bool> done{false};
  // The worker repeats the hand-over and the hand-back 100 times while the main thread renders.
  std::thread worker([&] {
    for (int round = 0; round < 100; ++round) {
      // Into the computer's phase, as the hand-over does it.
      GameScreens().LockInfoPanel();
      RememberAndHidePanels();
      c.ShowInfoText(L"The computer\nplays");
      GameScreens().RefreshInfoPanel();
            GameScreens().UpdateDateLabel();
      GameScreens().UpdateAttackOdds();
      GameScreens().RefreshDiplomacyPanel();
      // And back to the player, as the worker's hand-back does it.
      AcquireGameLock(nullptr, 0);
      c.ClearSelection();
      GameScreens().UnlockInfoPanel();
      RestoreRememberedPanels();
      ReleaseGameLock(nullptr, 0);
    }
    done = true;
  });
  int frames = 0;
  // Frames run until the worker is done, and at least three frames run.
  while (!done || frames < 3) {
    RenderFrame(&device_, frames, 0.02f);
    ++frames;
  }
  worker.join();
  // After the last hand-back the hex panel is shown again, the selection is cleared and the info
  // text from the hand-over stays.
  EXPECT_FALSE(g_HexPanel->hidden);
  EXPECT_EQ(Field(403), L"-");
  for (cPanel* p : {static_cast<cPanel*>(g_UnitPanel), static_cast<cPanel*>(g_AttackPanel),
                    static_cast<cPanel*>(g_DiplomacyPanel)})
    EXPECT_TRUE(p->hidden);
  EXPECT_TRUE(g_InfoPanel->dialog.mouseInput);
  EXPECT_EQ(Label(*g_InfoPanel, 293), L"The computer plays");
}

// ---- Hex panel --------------------------------------------------------------

class HexPanel : public Panels {
protected:
  // cost_ is the price the mulberry tests compare production points against: exactly cost_ is
  // enough, cost_ - 1 is not.
  void SetUp() override {
    Panels::SetUp();
    cost_ = game_.country(1).rules.Float(135, 1);
  }
  // Shows the hex, then reads whether the mulberry button is enabled.
  bool MulberryEnabled(int x, int y) {
    g_HexPanel->ShowHex(&game_.hex(x, y));
    return g_HexPanel->dialog.FindControl(cHexPanel::kMulberryButton)->IsEnabled();
  }
  std::wstring MulberryHint() {
    // A null hint is returned as an empty string so it can be compared.
    const wchar_t* h = g_HexPanel->dialog.FindControl(cHexPanel::kMulberryButton)->Hint();
    return h ? h : L"";
  }
  // Marks the hex coastal and sets its controller.
  void Coast(int x, int y, int controller) {
    sHex& h = game_.hex(x, y);
    h.coastal = true;
    h.controller = static_cast<uint8_t>(controller);
  }
  float cost_ = 0;
};

// Each case fails one condition or none: sea hex, inland hex, hex with a unit, neutral hex, or too
// few points.
TEST_F(HexPanel, MulberryIsOfferedOnlyOnFreeFriendlyCoastWithTheCostInHand) {
  ASSERT_GT(cost_, 0.0f);
  cCountry& acting = game_.country(1);
  cMulberry standing;
  Coast(1, 0, 1);
  Coast(1, 1, 2);
  Coast(1, 2, 3);
  Coast(0, 2, 1);
  // A standing unit makes the coastal hex occupied.
  game_.hex(0, 2).unit = &standing;
  struct Case {
    int x, y;
    double pp;
    bool enabled;
    const wchar_t* hint;
  };
  const Case cases[] = {
      {2, 0, 1e6, false, L"hexpanel_mulberry_hint_not_land_hex"},
      {0, 0, 1e6, false, L"hexpanel_mulberry_hint_not_coastal_hex"},
      {0, 2, 1e6, false, L"hexpanel_mulberry_hint_occupied"},
      {1, 2, 1e6, false, L"hexpanel_mulberry_hint_not_friendly_hex"},  // neutral
      {1, 1, 1e6, true, L"hexpanel_mulberry_hint"},                    // ally at peace with us
      {1, 0, cost_, true, L"hexpanel_mulberry_hint"},                  // exactly the cost
      {1, 0, cost_ - 1.0, false, L"hexpanel_mulberry_hint_not_enough_pp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " pp " + std::to_string(c.pp));
    acting.productionPoints = c.pp;
    EXPECT_EQ(MulberryEnabled(c.x, c.y), c.enabled);
    EXPECT_EQ(MulberryHint(), c.hint);
  }
  // An ally at war with us is no friend.
  game_.game().relations.SetWar(2, 1, true);
  acting.productionPoints = 1e6;
  EXPECT_FALSE(MulberryEnabled(1, 1));
}

// The harbour belongs to the hex's controller, country 2, while country 1 pays: cost_ + 5 leaves 5
// points.
TEST_F(HexPanel, BuildingAHarbourPlacesItForTheHexHolderAndCostsTheActingCountry) {
  Coast(1, 1, 2);
  cCountry& acting = game_.country(1);
  acting.productionPoints = cost_ + 5.0;
  ASSERT_TRUE(MulberryEnabled(1, 1));
  // The same event code as the minimap click, sent straight to the hex panel.
  g_HexPanel->OnGuiEvent(0x0101, cHexPanel::kMulberryButton, nullptr);
  sHex& hex = game_.hex(1, 1);
  ASSERT_NE(hex.unit, nullptr);
  ASSERT_EQ(game_.game().landUnits.size(), 1u);
  const cJednostkaLadowa& harbour = *game_.game().landUnits.front();
  EXPECT_EQ(static_cast<const cJednostka*>(&harbour), hex.unit);
  EXPECT_EQ(harbour.type, cHexPanel::kMulberryType);
  EXPECT_EQ(harbour.country, 2);
  EXPECT_EQ(harbour.actionPoints, 0);
  // The new harbour starts with no action points and a supply source x of -1.
  EXPECT_EQ(harbour.supplySourceX, -1);
  EXPECT_NEAR(acting.productionPoints, 5.0, 1e-4);
  // The hex is taken now: a second press builds nothing.
  g_HexPanel->OnGuiEvent(0x0101, cHexPanel::kMulberryButton, nullptr);
  EXPECT_EQ(game_.game().landUnits.size(), 1u);
}

// Fills hexes with a city, a resource site and a sea zone, then checks each field of the hex panel
// and the empty-hex case.
TEST_F(HexPanel, DescribesCitiesResourcesSeaZonesAndNoHex) {
  cCity& damaged = game_.AddCity(0, 0, cCity::kRegular, 3.0f, 1, 1, 1);
  damaged.bombardmentLosses = 2;
  damaged.name = L"Alpha";
  damaged.victoryPoints = 4;
  damaged.supply = 6;
  // Supply for country 1 is 5 of a total 6, shown as "5 (6)".
  damaged.supplyByCountry = {5, 0, 0};
  cCity& mine = game_.AddCity(0, 1, cCity::kResources, 2.5f, 1, 1, 1);
  mine.name = L"Mine";
  game_.hex(0, 1).fort = 2;
  game_.hex(1, 0).seaNode = 1;
  game_.hex(1, 0).coastal = true;
  sWezelGrafuMorz node;
  node.id = 1;
  node.name = L"North Sea";
  game_.game().seaGraph.nodes.push_back(node);

  g_HexPanel->ShowHex(&game_.hex(0, 0));
  EXPECT_EQ(Label(*g_HexPanel, 402), L"hex_panel_name_city");
  EXPECT_EQ(Field(403), L"Alpha");
  EXPECT_EQ(Field(407), L"5 (6)");
  // With bombardment losses of 2 the size field reads 3.0/5.0, while the undamaged resource site
  // reads plain 2.5.
  EXPECT_EQ(Field(409), L"3.0/5.0");
  EXPECT_EQ(Field(411), L"4");
  EXPECT_EQ(Field(413), L"C1");
  EXPECT_EQ(Field(417), L"-");

  g_HexPanel->ShowHex(&game_.hex(0, 1));
  EXPECT_EQ(Label(*g_HexPanel, 402), L"hex_panel_name_resources");
  EXPECT_EQ(Field(407), L"-");
  EXPECT_EQ(Field(409), L"2.5");
  // The resource hex's fort level 2 shows in field 417.
  EXPECT_EQ(Field(417), L"2");

  g_HexPanel->ShowHex(&game_.hex(1, 0));
  EXPECT_EQ(Label(*g_HexPanel, 402), L"hex_panel_name_sea_zone");
  // Sea node 1 on the hex is looked up in the sea graph for its name.
  EXPECT_EQ(Field(403), L"North Sea");
  EXPECT_EQ(Field(409), L"-");
  EXPECT_EQ(Field(413), L"-");

  // No hex: every field reads "-" and the mulberry button is disabled.
  g_HexPanel->ShowHex(nullptr);
  EXPECT_EQ(Label(*g_HexPanel, 402), L"-");
  for (int id : {403, 405, 407, 409, 411, 413, 415, 417, 419}) EXPECT_EQ(Field(id), L"-") << id;
  EXPECT_FALSE(g_HexPanel->dialog.FindControl(cHexPanel::kMulberryButton)->IsEnabled());
}

}  // namespace
