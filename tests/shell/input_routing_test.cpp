/*
 * Tests how keyboard, mouse, window messages and GUI events are routed between the top modal
 * dialog, the current menu, the side panels and the game, and how game keys change settings,
 * stored places, zoom, scrolling and unit selection. FakeGame and the recording dialogs, menu,
 * panels and controls append each call they get to the shared g_calls list, so each test compares
 * that list with the exact calls it expects, in order. The fixture installs the fake game and a
 * fresh cGame before each test and afterwards resets every global the routers read, so no test
 * sees another's dialogs, menu, panels or settings.
 */
#include "ui/input_routing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "platform/sdl_framework.h"
#include "shell/game_lock.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_commands.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "world/game.h"

namespace {

// Every recorder appends here in call order; SetUp clears it and tests clear it between steps, so
// each comparison covers one step only.
std::vector<std::string> g_calls;
void Rec(const std::string& s) { g_calls.push_back(s); }

// The game, its map and the cursor as the routers see them.
class FakeGame : public cGameCommands {
public:
  void TrackMouse(bool, bool, int x, int y) override { Rec("track " + Pt(x, y)); }
  void OnGuiEvent(UINT event, int id, CDXUTControl*) override { Rec("game event " + std::to_string(event) + " " + std::to_string(id)); }
  // Records the action, then runs onAction at most once: std::exchange empties it before the call,
  // so a handler that pushes a dialog fires for the first map action only.
  void ExecutePlayerAction(bool, bool, bool, bool, bool, int, int x, int y) override {
    Rec("map action " + Pt(x, y));
    if (onAction) std::exchange(onAction, nullptr)();
  }
  void ChangeZoom(float delta, int x, int y) override { Rec("zoom " + std::to_string(static_cast<int>(delta)) + " " + Pt(x, y)); }
  // Always succeeds with viewX and viewY, which MapKeysZoomScrollAndKeepPlaces sets so that
  // storing a place yields a known hex.
  bool GetViewPosition(float& x, float& y) override {
    x = viewX;
    y = viewY;
    return true;
  }
  // Both methods index places by n directly, so they expect a place number from 0 to 9.
  void SetPlayerDefinedPlace(int n, int c, int r) override { places[n] = {c, r}; }
  std::pair<int, int> GetPlayerDefinedPlace(int n) override { return places[n]; }
  void CenterAtHex(int c, int r) override { Rec("center " + Pt(c, r)); }
  // Always country 1, the country the Tab tests give their own units.
  int ActingCountry() override { return 1; }
  std::vector<sTabUnit> LandUnits() override { return units; }
  std::optional<sTabUnit> SelectedHexUnit() override { return selected; }
  void SelectHex(int c, int r) override { Rec("select " + Pt(c, r)); }
  void MarkMovementRange(const void*) override { Rec("range"); }

  static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  float viewX = 0, viewY = 0;
  // Every place starts as {-1, -1}; with this value a digit key centres nothing, as the first '3'
  // press in MapKeysZoomScrollAndKeepPlaces shows.
  std::pair<int, int> places[10] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                    {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  std::vector<sTabUnit> units;
  std::optional<sTabUnit> selected;
  // What the next map action does besides (opens a dialog).
  std::function<void()> onAction;
};

// A control over the whole screen that records the messages offered to it:
// all of them while it has the focus, the mouse's as the control under it.
class MsgControl : public CDXUTControl {
public:
  // The control gets ID 1, which the first test finds with FindControl(1) to focus it, and a 4000
  // by 4000 rectangle so every test point lands on it.
  MsgControl(std::string name, bool takes) : CDXUTControl(1, 0, 0, 0, 4000, 4000), name_(std::move(name)), takes_(takes) {}
  bool AcceptsFocus() override { return true; }
  bool HandleWindowMessage(UINT, WPARAM, LPARAM) override { return Offered(); }
  // A focused control already hears each message through HandleWindowMessage, so the mouse path
  // declines silently then and every message is recorded once.
  bool HandleMouseMessage(UINT, int, int, WPARAM, LPARAM) override { return hasFocus ? false : Offered(); }

private:
  // Records the offer, then answers with takes_, which decides whether the router stops here or
  // goes on to the next receiver.
  bool Offered() {
    Rec(name_ + " message");
    return takes_;
  }
  std::string name_;
  bool takes_;
};

// Gives any dialog, menu or panel with a public dialog member one recording control named after
// it.
template <typename Base>
void AddReceiver(Base* owner, const std::string& name, bool takes) {
  owner->dialog.AddControl(std::make_unique<MsgControl>(name, takes));
}

class RoutedDialog : public cDialog {
public:
  // Each RoutedDialog hands its GUI events to RouteGuiEventToTopDialog, so an event raised in a
  // lower dialog reaches whichever dialog is on top, as GuiEventsReachTopDialogSidePanelsAndGame
  // checks.
  explicit RoutedDialog(std::string name) : cDialog(5), name_(std::move(name)) { dialog.SetCallback(&RouteGuiEventToTopDialog); }
  void OnKeyboard(UINT, bool, bool) override { Rec(name_ + " key"); }
  void OnMouse(bool, bool, bool, bool, bool, int, int, int) override { Rec(name_ + " mouse"); }
  void OnGuiEvent(UINT, int id, CDXUTControl*) override { Rec(name_ + " event " + std::to_string(id)); }

private:
  std::string name_;
};

class RecMenu : public cMenu {
public:
  void OnMouse(bool, bool, bool, bool, bool, int, int, int) override { Rec("menu mouse"); }
};

// Wraps a real panel type so its GUI events are recorded under a name while everything else about
// the panel stays as it is.
template <typename Panel>
class RecPanel : public Panel {
public:
  explicit RecPanel(std::string name) : name_(std::move(name)) {}
  void OnGuiEvent(UINT, int id, CDXUTControl*) override { Rec(name_ + " event " + std::to_string(id)); }

private:
  std::string name_;
};

class InputRoutingTest : public ::testing::Test {
protected:
  // The game lock is created first and deleted last in TearDown; gameState 7 is the state in which
  // these tests expect the panels to hear messages, and tests needing another state set it
  // themselves.
  void SetUp() override {
    CreateGameLock();
    g_calls.clear();
    SetGameCommands(&game_);
    g_Game = new cGame();
    g_Game->gameState = 7;
  }
  // Undoes what the tests build: framework callbacks first, then the menu, the dialogs, each panel
  // pointer deleted and set to null, the game, the held keys and the settings, so no receiver
  // survives into the next test.
  void TearDown() override {
    fw::SetCallbackKeyboard(nullptr);
    fw::SetCallbackMouse(nullptr, false);
    fw::SetCallbackMsgProc(nullptr);
    delete g_CurrentMenu.exchange(nullptr);
    CloseTopDialogs(-1);
    for (cPanel** p : {reinterpret_cast<cPanel**>(&g_InfoPanel), reinterpret_cast<cPanel**>(&g_UnitPanel),
                       reinterpret_cast<cPanel**>(&g_AttackPanel), reinterpret_cast<cPanel**>(&g_DiplomacyPanel),
                       reinterpret_cast<cPanel**>(&g_HexPanel), reinterpret_cast<cPanel**>(&g_MinimapPanel)}) {
      delete *p;
      *p = nullptr;
    }
    TearDownGame();
    SetGameCommands(nullptr);
    g_CtrlHeld = 0;
    g_ArrowKeys = 0;
    g_Settings = sSettings{};
    DeleteGameLock();
  }
  // Creates all six panels; only the first four are unhidden to be offered messages, while the
  // minimap and info panels stay as constructed.
  void MakeAllPanels() {
    g_DiplomacyPanel = new RecPanel<cDiplomacyPanel>("diplomacy");
    g_HexPanel = new RecPanel<cHexPanel>("hex");
    g_UnitPanel = new RecPanel<cUnitPanel>("unit");
    g_AttackPanel = new RecPanel<cAttackPanel>("attack");
    g_MinimapPanel = new cMinimapPanel();
    g_InfoPanel = new cInfoPanel();
    // The side panels start hidden; shown, they hear the messages.
    for (cPanel* p : {static_cast<cPanel*>(g_DiplomacyPanel), static_cast<cPanel*>(g_HexPanel),
                      static_cast<cPanel*>(g_UnitPanel), static_cast<cPanel*>(g_AttackPanel)}) {
      p->SetHidden(false);
    }
  }
  // Press and Release call the game keyboard handler directly, testing the key logic without
  // framework dispatch.
  static void Press(UINT key) { OnGameKeyboard(key, true, false); }
  static void Release(UINT key) { OnGameKeyboard(key, false, false); }
  // Sends a mouse move at (1, 1) through the window-message router, expects a result of 0 in every
  // case and returns whether some receiver took it.
  bool RouteMessage() {
    bool taken = false;
    EXPECT_EQ(RouteWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(1, 1), &taken), 0);
    return taken;
  }

  testutil::LogCapture log_;
  FakeGame game_;
};

using Calls = std::vector<std::string>;

TEST_F(InputRoutingTest, FrameworkOrderIsKeyboardThenMouseThenWindowMessage) {
  auto* top = new RoutedDialog("dialog");
  AddReceiver(top, "dialog", true);
  CDXUTDialog::FocusControl(top->dialog.FindControl(1));
  PushDialog(top);
  fw::SetCallbackKeyboard(&OnGameKeyboard);
  fw::SetCallbackMouse(&OnGameMouse, true);
  fw::SetCallbackMsgProc(&RouteWindowMessage);

  // A key down reaches the dialog's OnKeyboard first and then, as a window message, its focused
  // control.
  fw::Dispatch({WM_KEYDOWN, 'X', 0});
  EXPECT_EQ(g_calls, (Calls{"dialog key", "dialog message"}));
  g_calls.clear();
  // A click updates the cursor through TrackMouse first, then reaches the dialog's OnMouse, then
  // the focused control.
  fw::Dispatch({WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(30, 40)});
  EXPECT_EQ(g_calls, (Calls{"track 30,40", "dialog mouse", "dialog message"}));
  g_calls.clear();
  // A character message has only the window-message path: no keyboard or mouse callback records
  // anything.
  fw::Dispatch({WM_CHAR, 'x', 0});
  EXPECT_EQ(g_calls, (Calls{"dialog message"}));

  // Without a visible dialog the mouse goes to the map.
  top->dialog.SetVisible(false);
  g_calls.clear();
  fw::Dispatch({WM_MOUSEMOVE, 0, MakeLParam(5, 6)});
  // With the dialog hidden, the same cursor update is followed by a map action at the same point.
  EXPECT_EQ(g_calls, (Calls{"track 5,6", "map action 5,6"}));
}

TEST_F(InputRoutingTest, WindowMessageGoesToTopDialogThenMenuThenPanelsInOrder) {
  MakeAllPanels();
  AddReceiver(g_DiplomacyPanel, "diplomacy", false);
  AddReceiver(g_HexPanel, "hex", false);
  AddReceiver(g_UnitPanel, "unit", true);
  AddReceiver(g_AttackPanel, "attack", true);
  // Diplomacy and hex decline and unit takes the message, so attack is never asked and the call
  // returns true.
  EXPECT_TRUE(RouteMessage());
  EXPECT_EQ(g_calls, (Calls{"diplomacy message", "hex message", "unit message"}));

  // Loaded but not started: no panel hears anything.
  g_calls.clear();
  g_Game->gameState = 1;
  EXPECT_FALSE(RouteMessage());
  EXPECT_TRUE(g_calls.empty());

  // A menu answers for itself, taking or not, and the panels are not asked.
  g_Game->gameState = 7;
  auto* menu = new RecMenu();
  g_CurrentMenu = menu;
  AddReceiver(menu, "menu", false);
  menu->dialog.SetVisible(true);
  g_calls.clear();
  // The menu declines and the call returns false, yet no panel is offered the message after it.
  EXPECT_FALSE(RouteMessage());
  EXPECT_EQ(g_calls, (Calls{"menu message"}));

  // A visible top dialog that does not take it passes it on; a hidden one is skipped.
  auto* top = new RoutedDialog("dialog");
  AddReceiver(top, "dialog", false);
  PushDialog(top);
  g_calls.clear();
  RouteMessage();
  // A visible top dialog that declines hands the message to the menu next, not to the panels.
  EXPECT_EQ(g_calls, (Calls{"dialog message", "menu message"}));
  top->dialog.SetVisible(false);
  g_calls.clear();
  RouteMessage();
  EXPECT_EQ(g_calls, (Calls{"menu message"}));
}

// The press on the map that opened a dialog, and its release, were the
// map's: the dialog hears the pointer move, and only the next click.
TEST_F(InputRoutingTest, TheClickThatOpensADialogIsNotAClickInIt) {
  auto* opened = new RoutedDialog("dialog");
  AddReceiver(opened, "dialog", true);
  // The first map action pushes the dialog, so the dialog appears from inside the very press that
  // opened it.
  game_.onAction = [opened] { PushDialog(opened); };
  fw::SetCallbackMouse(&OnGameMouse, true);
  fw::SetCallbackMsgProc(&RouteWindowMessage);
  fw::Dispatch({WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(30, 40)});
  fw::Dispatch({WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(31, 40)});
  fw::Dispatch({WM_LBUTTONUP, 0, MakeLParam(31, 40)});
  // Trace: the press is a map action; the move with the button held reaches the dialog only as a
  // window message, without OnMouse; the release only updates the cursor.
  EXPECT_EQ(g_calls, (Calls{"track 30,40", "map action 30,40", "track 31,40", "dialog message", "track 31,40"}));
  g_calls.clear();
  fw::Dispatch({WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(31, 40)});
  fw::Dispatch({WM_LBUTTONUP, 0, MakeLParam(31, 40)});
  // From the next click on, press and release each reach both OnMouse and the control.
  EXPECT_EQ(g_calls, (Calls{"track 31,40", "dialog mouse", "dialog message", "track 31,40", "dialog mouse",
                            "dialog message"}));
}

// Over a dialog's frame the pointer is the dialog's even where no control of
// it takes it: the panel beneath hears it only beside the frame.
TEST_F(InputRoutingTest, APanelBeneathADialogHearsThePointerOnlyBesideIt) {
  MakeAllPanels();
  AddReceiver(g_DiplomacyPanel, "diplomacy", true);
  auto* top = new RoutedDialog("dialog");
  // The frame the game's dialogs are built with, under the dialog's own id.
  ASSERT_EQ(top->dialog.AddFrameAt(top->id, 100, 100, 200, 200, 0), S_OK);
  PushDialog(top);
  bool taken = false;
  // At (150, 150), inside the frame, the move counts as taken although nothing records it, so the
  // diplomacy panel's control is not offered it.
  RouteWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(150, 150), &taken);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(g_calls.empty());
  // At (10, 10), beside the frame, the panel's control is offered the move.
  RouteWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(10, 10), &taken);
  EXPECT_EQ(g_calls, (Calls{"diplomacy message"}));
}

TEST_F(InputRoutingTest, GuiEventsReachTopDialogSidePanelsAndGame) {
  auto* lower = new RoutedDialog("lower");
  auto* top = new RoutedDialog("top");
  PushDialog(lower);
  PushDialog(top);
  auto* button = lower->dialog.AddControl(std::make_unique<CDXUTControl>(42, kControlButton));
  // Raised in the lower dialog, the event is heard only by the top one, with the button's ID 42.
  lower->dialog.RaiseEvent(0x0101, true, button);
  EXPECT_EQ(g_calls, (Calls{"top event 42"}));

  g_calls.clear();
  g_HexPanel = new RecPanel<cHexPanel>("hex");
  g_DiplomacyPanel = new RecPanel<cDiplomacyPanel>("diplomacy");
  g_UnitPanel = new RecPanel<cUnitPanel>("unit");
  auto* panelButton = g_DiplomacyPanel->dialog.AddControl(std::make_unique<CDXUTControl>(605, kControlButton));
  g_DiplomacyPanel->dialog.RaiseEvent(0x0101, true, panelButton);
  // A side panel's button event reaches all three side panels, unit, then hex, then diplomacy,
  // whichever of them raised it.
  EXPECT_EQ(g_calls, (Calls{"unit event 605", "hex event 605", "diplomacy event 605"}));

  g_calls.clear();
  g_MinimapPanel = new cMinimapPanel();
  auto* zoom = g_MinimapPanel->dialog.AddControl(std::make_unique<CDXUTControl>(316, kControlButton));
  g_MinimapPanel->dialog.RaiseEvent(0x0101, true, zoom);
  // A minimap button goes to the game instead; event 0x0101 is recorded in decimal as 257.
  EXPECT_EQ(g_calls, (Calls{"game event 257 316"}));
}

TEST_F(InputRoutingTest, VisibleTopDialogSwallowsEveryKeyUntilHidden) {
  auto* top = new RoutedDialog("dialog");
  PushDialog(top);
  Press(VK_CONTROL);  // reaches the dialog, not the game
  EXPECT_EQ(g_CtrlHeld, 0);
  top->dialog.SetVisible(false);
  // Hidden, the dialog lets the press through, so the game now counts Control as held.
  Press(VK_CONTROL);
  top->dialog.SetVisible(true);
  g_calls.clear();
  // Visible again, five presses and the Control release make six dialog key calls; the checks
  // below show that none of them reached the game's settings, menu, arrows or held Control count.
  for (UINT key : {VK_ESCAPE, VK_F2, VK_LEFT, VK_ADD, UINT('5')}) Press(key);
  Release(VK_CONTROL);
  EXPECT_EQ(g_calls, (Calls{"dialog key", "dialog key", "dialog key", "dialog key", "dialog key", "dialog key"}));
  EXPECT_EQ(g_CtrlHeld, 1);  // the release went to the dialog
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  EXPECT_TRUE(g_Settings.showGrid);
  EXPECT_EQ(g_ArrowKeys, 0u);

  top->dialog.SetVisible(false);
  // Hidden again, F2 reaches the game and toggles the grid off from its default.
  Press(VK_F2);
  EXPECT_FALSE(g_Settings.showGrid);
}

// A key whose screen the screens side has not installed says so in the
// human turn and pushes nothing in any state: an empty screen would take
// every key and click with no way back.
TEST_F(InputRoutingTest, EscF1AndF12WithoutTheirScreensSaySoAndPushNothing) {
  // Each key with the warning line expected when its opener is removed.
  const std::pair<UINT, const wchar_t*> keys[] = {{VK_ESCAPE, L"WARNING: the pause menu is not available yet"},
                                                  {VK_F1, L"WARNING: the preferences dialog is not available yet"},
                                                  {VK_F12, L"WARNING: the developer dialog is not available yet"}};
  for (const auto& [key, line] : keys) {
    // SetKeyScreenOpener returns the opener it replaces, which the end of the loop puts back for
    // later tests.
    const KeyScreenOpener installed = SetKeyScreenOpener(key, nullptr);
    // States 0 to 11 are tried with a fresh log capture each, so each press is counted alone; only
    // states 7 and 8 expect the warning, once.
    for (int state = 0; state <= 11; ++state) {
      testutil::LogCapture log;
      g_Game->gameState = state;
      Press(key);
      Release(key);
      EXPECT_EQ(g_CurrentMenu.load(), nullptr) << key << " in state " << state;
      EXPECT_TRUE(ModalDialogStack.empty()) << key << " in state " << state;
      EXPECT_EQ(g_Game->GetGameState(), state);
      EXPECT_EQ(log.Count(line), state == 7 || state == 8 ? 1 : 0) << key << " in state " << state;
    }
    SetKeyScreenOpener(key, installed);
  }
}

// Counts opener calls across the states of one key; it is reset for each key.
int g_routingOpenerCalls = 0;
// Stands in for a screen that a key opens.
void CountRoutingOpenerCall() { ++g_routingOpenerCalls; }

TEST_F(InputRoutingTest, AnInstalledKeyScreenOpensOnlyInTheHumanTurn) {
  for (UINT key : {VK_ESCAPE, VK_F1, VK_F12}) {
    const KeyScreenOpener installed = SetKeyScreenOpener(key, &CountRoutingOpenerCall);
    g_routingOpenerCalls = 0;
    for (int state = 0; state <= 11; ++state) {
      testutil::LogCapture log;
      g_Game->gameState = state;
      Press(key);
      Release(key);
      for (const std::wstring& l : log.Lines()) EXPECT_EQ(l.find(L"not available yet"), std::wstring::npos) << key;
    }
    // Of the twelve states the opener runs in two, matching the two states where the previous test
    // expects the warning.
    EXPECT_EQ(g_routingOpenerCalls, 2) << key;
    SetKeyScreenOpener(key, installed);
  }
}

TEST_F(InputRoutingTest, DisplayKeysToggleAndCycleTheirSettings) {
  sSettings& s = g_Settings;
  // The toggles write to this store, so reading it shows each change is saved, not only held in
  // memory.
  cIniFile& ini = SettingsStore();
  struct Case {
    UINT key;
    bool* value;
    const char* iniKey;
  };
  const Case toggles[] = {
      {VK_SPACE, &s.showUnit, "UnitsDisplay/ShowUnit"},   {VK_F2, &s.showGrid, "MapDisplay/ShowGrid"},
      {VK_F3, &s.showWeather, "MapDisplay/ShowWeather"},  {VK_F4, &s.showCityName, "MapDisplay/ShowCityName"},
      {VK_F5, &s.showUnitName, "UnitsDisplay/ShowName"},
  };
  for (const Case& c : toggles) {
    const bool before = *c.value;
    // Held down: every auto-repeat toggles again.
    for (int repeat = 1; repeat <= 3; ++repeat) {
      Press(c.key);
      // Worked: with before false, repeats 1, 2 and 3 want true, false, true.
      const bool want = repeat % 2 ? !before : before;
      EXPECT_EQ(*c.value, want) << c.iniKey << " " << repeat;
      // The default !want makes a missing key read as wrong, so the check passes only if the press
      // wrote the key.
      EXPECT_EQ(ini.GetBool(c.iniKey, !want), want) << c.iniKey;
    }
    Release(c.key);
  }

  // Action points left: changed in memory only.
  ini.SetBool("MapDisplay/ShowAPLeft", true);
  s.showAPLeft = true;
  // F8 flips the flag in memory while the ini key preset to true stays true.
  Press(VK_F8);
  EXPECT_FALSE(s.showAPLeft);
  EXPECT_TRUE(ini.GetBool("MapDisplay/ShowAPLeft", false));

  struct Cycle {
    UINT key;
    int* value;
    const char* iniKey;
    int from, to;
  };
  // From these cases, border mode goes 0 to 1 and 2 back to 0, ownership mode 2 to 3 and 3 back to
  // 0; a value outside these (3 for border, 4 and -1 for ownership) is kept and written again.
  const Cycle cycles[] = {
      {VK_F6, &s.borderMode, "Border/Mode", 0, 1},
      {VK_F6, &s.borderMode, "Border/Mode", 2, 0},
      {VK_F6, &s.borderMode, "Border/Mode", 3, 3},  // outside the cycle: kept, written again
      {VK_F7, &s.ownershipMode, "MapDisplay/OwnershipMode", 2, 3},
      {VK_F7, &s.ownershipMode, "MapDisplay/OwnershipMode", 3, 0},
      {VK_F7, &s.ownershipMode, "MapDisplay/OwnershipMode", 4, 4},
      {VK_F7, &s.ownershipMode, "MapDisplay/OwnershipMode", -1, -1},
  };
  for (const Cycle& c : cycles) {
    *c.value = c.from;
    // The ini is preset to 99, the same default the read uses, so the check passes only if the
    // press wrote the new value.
    ini.SetInt(c.iniKey, 99);
    Press(c.key);
    EXPECT_EQ(*c.value, c.to) << c.iniKey << " from " << c.from;
    EXPECT_EQ(ini.GetInt(c.iniKey, 99), c.to) << c.iniKey << " from " << c.from;
  }
}

TEST_F(InputRoutingTest, MapKeysZoomScrollAndKeepPlaces) {
  struct Case {
    std::function<void()> keys;
    Calls want;
  };
  // The view position 912.9, 393 is expected to store place 3 as hex {10, 4}, which the centre
  // cases and the final check of places[3] confirm.
  game_.viewX = 83 * 10 + 82.9f;
  game_.viewY = 98 * 4 + 1;
  const Case cases[] = {
      {[] { Press(VK_ADD); }, {"zoom 1 0,0"}},
      {[] { Press(VK_SUBTRACT); }, {"zoom -1 0,0"}},
      // The hot-keys list's "+" and "-" of the main block zoom as well.
      {[] { Press(VK_OEM_PLUS), Press(VK_OEM_MINUS); }, {"zoom 1 0,0", "zoom -1 0,0"}},
      {[] { Press('3'); }, {}},                                // no place stored yet
      {[] { Press(VK_CONTROL), Press('3'), Release(VK_CONTROL); }, {}},
      {[] { Press('3'); }, {"center 10,4"}},
      {[] { Press('3'); }, {"center 10,4"}},                   // held down: again
      {[] { Press(VK_NUMPAD0 + 3); }, {}},                     // the keypad digits are not places
      {[] { Press('4'); }, {}},
  };
  // The cases run in order on shared state, so the Control+3 store must come before the '3'
  // presses that centre; only the call list is cleared per case.
  for (size_t i = 0; i < std::size(cases); ++i) {
    g_calls.clear();
    cases[i].keys();
    EXPECT_EQ(g_calls, cases[i].want) << "case " << i;
  }
  EXPECT_EQ(game_.places[3], (std::pair<int, int>{10, 4}));

  // Left and two downs give 9, so the repeated down adds nothing; releasing left gives 8, and
  // releasing the unheld up leaves 8.
  Press(VK_LEFT);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(g_ArrowKeys, 9u);
  Release(VK_LEFT);
  Release(VK_UP);
  EXPECT_EQ(g_ArrowKeys, 8u);
}

TEST_F(InputRoutingTest, LetterKeysPressTheInformationBarButtonsAsProgramEvents) {
  g_InfoPanel = new cInfoPanel();
  CDXUTDialog& bar = g_InfoPanel->dialog;
  // Eight letters are pressed but seven events are expected, so one of them raises none; each
  // arrives at the game as event 257 with a button ID.
  for (UINT key : {'P', 'U', 'T', 'R', 'C', 'Q', 'I', 'X'}) Press(key);
  EXPECT_EQ(g_calls, (Calls{"game event 257 336", "game event 257 337", "game event 257 339", "game event 257 340",
                            "game event 257 341", "game event 257 343", "game event 257 344"}));
  // After the presses the bar's non-user events are off again.
  EXPECT_FALSE(bar.NonUserEventsEnabled());
}

TEST(NextUnit, WalksOnFromTheStartWrappingAndNeverChoosesTheStart) {
  // U builds a unit of a country with the given action points; its other fields stay zero.
  auto U = [](int country, int ap) { return sTabUnit{nullptr, country, 0, ap, 0, 0}; };
  const std::vector<sTabUnit> units = {U(1, 5), U(2, 5), U(1, 0), U(1, 3), U(2, 1)};
  struct Case {
    size_t start;
    int country;
    std::optional<size_t> want;
  };
  // Trace: from 0 for country 1, index 1 is country 2 and index 2 has no points, giving 3; from 3
  // the walk passes country 2's index 4 and wraps to 0; from 4 for country 2 it wraps past index 0
  // to 1.
  const Case cases[] = {
      {0, 1, 3},             // skips the other country and the spent unit
      {3, 1, 0},             // wraps
      {0, 2, 1},
      {1, 2, 4},
      {4, 2, 1},
      {0, 3, std::nullopt},  // nobody of that country
  };
  for (const Case& c : cases) EXPECT_EQ(FindNextUnitWithActionPoints(units, c.start, c.country), c.want) << c.start;
  // The only unit with points left is the start itself.
  EXPECT_EQ(FindNextUnitWithActionPoints({U(1, 5), U(1, 0)}, 0, 1), std::nullopt);
  // An empty list yields no unit whatever the start.
  EXPECT_EQ(FindNextUnitWithActionPoints({}, 0, 1), std::nullopt);
}

TEST_F(InputRoutingTest, TabSelectsTheNextOwnUnitWithPointsLeft) {
  int a, b, c, stranger;
  // Unit a is at (1, 1) with 4 points, b at (2, 2) with none, c at (3, 3) with 2.
  game_.units = {{&a, 1, 0, 4, 1, 1}, {&b, 1, 0, 0, 2, 2}, {&c, 1, 0, 2, 3, 3}};
  Press(VK_TAB);  // nothing selected: the walk starts after the first unit
  // Starting after index 0, b is spent, so c is centred, selected and its range marked, in that
  // order.
  EXPECT_EQ(g_calls, (Calls{"center 3,3", "select 3,3", "range"}));

  g_calls.clear();
  game_.selected = game_.units[2];
  Press(VK_TAB);
  // From c at index 2, the walk wraps to a at (1, 1).
  EXPECT_EQ(g_calls, (Calls{"center 1,1", "select 1,1", "range"}));

  // A selected own land unit missing from the list stops the key with a log line.
  g_calls.clear();
  game_.selected = sTabUnit{&stranger, 1, 0, 5, 9, 9};
  Press(VK_TAB);
  EXPECT_TRUE(g_calls.empty());
  // The fixture's log capture counts the expected line once, and nothing is centred or selected.
  EXPECT_EQ(log_.Count(L"Jednostka z heksa zaznaczonego nie jest na liscie jednostek ladowych, TAB problem"), 1);

  // Someone else's unit on the selected hex: the walk starts at the first unit.
  game_.selected->countryId = 2;
  Press(VK_TAB);
  // With country 2 on the selected hex, the walk starts at index 0 and again reaches c.
  EXPECT_EQ(g_calls, (Calls{"center 3,3", "select 3,3", "range"}));
}

TEST_F(InputRoutingTest, MenuMouseUpdatesTheCursorFirst) {
  g_CurrentMenu = new RecMenu();
  // The cursor at (7, 8) is updated before the menu gets the mouse event.
  RouteMouseToMenu(true, false, false, false, false, 0, 7, 8);
  EXPECT_EQ(g_calls, (Calls{"track 7,8", "menu mouse"}));
}

}  // namespace
