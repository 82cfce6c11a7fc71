// The units dialog on a small map with one supplying city: the auto-centre
// box by mode, the filters, readiness of reserve units, the first row after
// every refill, the rows and captions, the dialog's keys given through the
// game's keyboard routing, its two main-button orders, the deployment it
// starts, and the bar's button that opens and closes it.
#include "ui/units_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../units/unit_fixture.h"
#include "gui/button_controls.h"
#include "gui/frame_controls.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "platform/text.h"
#include "real_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// The fixture gives country 1 an 8 by 6 map that it owns and controls, a city at (2,2), two land
// units on the map (First of type 0 at (5,1), Second of type 4 at (6,4)), a country 2 unit that
// country 1's list must leave out, and two type 0 reserve units, of which only Ready can deploy at
// once.
class UnitsDialogTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    // The dialog keeps its state in these globals, which outlive each dialog, so every test starts
    // from the same values: -1 sets every filter bit so all type boxes start checked, auto-centre
    // is on, mode 0, nothing chosen.
    unitsLandTypeFilter = unitsAirTypeFilter = unitsNavalTypeFilter = -1;
    unitsAutoCenter = 1;
    unitsDialogMode = 0;
    unitsSelectedUnit = nullptr;
    // Kept so that TearDown restores the deploy delay that some tests change.
    savedDelay_ = g_DelayValues[DELAY_HUMAN_DEPLOY_AFTER];

    cGame& g = game_.game();
    g.SetGameState(kStateHumanTurn);
    // ClickHex turns a hex into window pixels for this scale and this view, so the two must change
    // together.
    g_MapScale = 1.0f;
    g.map->viewX = 512;
    g.map->viewY = 384;
    // With every hex country 1's, the hexes around its city are free to deploy on; the reserve
    // test takes them away by giving the neighbours to country 2.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) game_.hex(x, y).controller = game_.hex(x, y).owner = 1;
    game_.City(2, 2, 0, 1);
    g.controller.SetCurrentCountry(&game_.country(1));
    infantry_ = game_.Land(1, 0, 5, 1, 3);
    infantry_->SetName(L"First");
    armour_ = game_.Land(1, 4, 6, 4, 3);
    armour_->SetName(L"Second");
    game_.Land(2, 0, 7, 5, 3)->SetName(L"Foreign");
    // Pushed in this order, Late is the first row in deploy mode and Ready the second; their ids
    // let FillUnitList ask for one of them by number.
    late_ = game_.Reserve(1, 0);
    late_->SetName(L"Late");
    late_->id = 20;
    late_->availableInTurns = 1;
    ready_ = game_.Reserve(1, 0);
    ready_->SetName(L"Ready");
    ready_->id = 21;
  }
  void TearDown() override {
    // CloseTopDialogs(-1) closes all dialogs and DeletePendingScreens deletes the queued ones, so
    // no dialog of one test reaches the next.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    g_DelayValues[DELAY_HUMAN_DEPLOY_AFTER] = savedDelay_;
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  // Returns null when Create fails or the top dialog is of another type; callers check it with
  // ASSERT_TRUE.
  cDialogJednostek* Open(int country = 1) {
    PushDialog(cDialogJednostek::Create(country), 0);
    return dynamic_cast<cDialogJednostek*>(TopDialog.load());
  }
  static CDXUTControl* Control(cDialog& d, int id) { return d.dialog.FindControl(id); }
  static CDXUTListBox* ListOf(cDialog& d) {
    return static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(501, kControlListBox));
  }
  static CDXUTCheckBox* Box(cDialog& d, int id) {
    return static_cast<CDXUTCheckBox*>(d.dialog.FindControlOfType(id, kControlCheckBox));
  }
  static CDXUTTabFrame* Tabs(cDialog& d, int id) {
    return static_cast<CDXUTTabFrame*>(d.dialog.FindControlOfType(id, kControlTabFrame));
  }
  static std::vector<std::wstring> Names(cDialog& d) {
    std::vector<std::wstring> out;
    CDXUTListBox* list = ListOf(d);
    for (int i = 0; i < list->GetRowCount(); ++i) out.push_back(list->RowAt(i)->texts.at(0));
    return out;
  }
  static std::wstring Text(const char* key) { return TextBase().GetText(key); }
  static std::wstring ButtonHint(cDialog& d) { return Control(d, 502)->hint; }
  // A key pressed and released as the window sends it.
  static void Key(UINT key) {
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
  }
  // Tab frame 504 is the mode strip: its active tab equals unitsDialogMode, 0 on the map and 1 to
  // deploy.
  static void SwitchMode(cDialog& d, int mode) { Tabs(d, 504)->SelectTab(mode, true); }
  // Splits on ';' keeping empty fields: "a;;b" gives "a", "", "b", and a text without ';' gives
  // itself.
  static std::vector<std::wstring> Fields(const std::wstring& s) {
    std::vector<std::wstring> out(1);
    for (wchar_t ch : s) {
      if (ch == L';') {
        out.emplace_back();
      } else {
        out.back() += ch;
      }
    }
    return out;
  }
  // A left press on the middle of a hex, with the view above.
  static void ClickHex(int x, int y) {
    // A hex centre in window pixels: 83 per column plus 80, 98 per row plus 85, and 49 more in
    // even columns. Hex (2,3) is pressed at (246, 428) and hex (1,0) at (163, 85).
    OnGameMouse(true, false, false, false, false, 0, 83 * x + 80, 98 * y + 85 + ((x & 1) ? 0 : 49));
  }
  cJednostkaLotnicza* Air(int country, int x, int y) {
    auto u = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* raw = u.get();
    raw->country = country;
    raw->SetType(UNIT_FIGHTER);
    raw->x = x;
    raw->y = y;
    raw->visibility = 6;
    game_.hex(x, y).unit = raw;
    game_.game().airUnits.push_back(std::move(u));
    return raw;
  }

  unittest::UnitGame game_{3, {"........", "........", "........", "........", "........", "........"}};
  cJednostkaLadowa *infantry_ = nullptr, *armour_ = nullptr, *late_ = nullptr, *ready_ = nullptr;
  float savedDelay_ = 0.0f;
};

}  // namespace

// Opened in mode 1, the box stays hidden after the switch to 0, where it is enabled; opened in
// mode 0, it stays shown after the switch to 1 but is disabled. The button's label follows the
// mode switched to.
TEST_F(UnitsDialogTest, TheAutoCentreBoxShowsOnlyWhenOpenedOnTheMapAndIsUsableOnlyThere) {
  struct Case {
    int openIn, switchTo;
    bool shownAtOpen, shownAfter, enabledAfter;
  };
  for (const Case& k : {Case{1, 0, false, false, true}, Case{0, 1, true, true, false}}) {
    unitsDialogMode = k.openIn;
    cDialogJednostek* d = Open();
    ASSERT_TRUE(d);
    CDXUTControl* box = Control(*d, 503);
    EXPECT_EQ(box->IsShown(), k.shownAtOpen) << k.openIn;
    EXPECT_EQ(Tabs(*d, 504)->GetActiveTab(), k.openIn);
    SwitchMode(*d, k.switchTo);
    EXPECT_EQ(unitsDialogMode, k.switchTo);
    EXPECT_EQ(box->IsShown(), k.shownAfter) << k.openIn;
    EXPECT_EQ(box->IsEnabled(), k.enabledAfter) << k.openIn;
    EXPECT_EQ(static_cast<CDXUTButton*>(Control(*d, 502))->GetLabel(),
              Text(k.switchTo == 1 ? "units_mgr_deploy" : "units_mgr_select"));
    // Closed so that the next case's Open starts on an empty stack.
    CloseTopDialogs(-1);
  }
}

TEST_F(UnitsDialogTest, ClearingEveryTypeBitEmptiesTheListAndDisablesTheButton) {
  cDialogJednostek* d = Open();
  ASSERT_EQ(Names(*d), (std::vector<std::wstring>{L"First", L"Second"}));
  // '0' clears every land bit, and 0x7f covers the seven land boxes. With no rows the button is
  // disabled, its hint says no unit is chosen and the global choice is cleared.
  Key('0');
  EXPECT_EQ(unitsLandTypeFilter & 0x7f, 0);
  EXPECT_EQ(ListOf(*d)->GetRowCount(), 0);
  EXPECT_FALSE(Control(*d, 502)->IsEnabled());
  EXPECT_EQ(ButtonHint(*d), Text("units_mgr_select_hint_no_unit_selected"));
  EXPECT_EQ(unitsSelectedUnit, nullptr);
  // The filters outlive the dialog.
  CloseTopDialogs(-1);
  // Reopened, box 484 is still unchecked and the list still empty because the filter global kept
  // its value; '9' sets every bit again.
  d = Open();
  EXPECT_FALSE(Box(*d, 484)->GetChecked());
  EXPECT_EQ(ListOf(*d)->GetRowCount(), 0);
  Key('9');
  EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"First", L"Second"}));
  EXPECT_TRUE(Control(*d, 502)->IsEnabled());
  EXPECT_EQ(ButtonHint(*d), Text("units_mgr_select_hint"));
}

// The button is enabled only when the chosen reserve unit is ready and has a destination hex, and
// each failed check has its own hint.
TEST_F(UnitsDialogTest, AReserveUnitDeploysOnlyWhenReadyAndWithSomewhereToGo) {
  unitsDialogMode = 1;
  cDialogJednostek* d = Open();
  CDXUTListBox* list = ListOf(*d);
  ASSERT_EQ(list->GetRowCount(), 2);
  // The first row, selected: one turn to wait, said in the singular.
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(list->RowAt(0)->texts, (std::vector<std::wstring>{L"Late", GetUnitTypeText(0), L"1",
                                                              L"In 1 turn"}));
  EXPECT_EQ(unitsSelectedUnit, late_);
  EXPECT_FALSE(Control(*d, 502)->IsEnabled());
  EXPECT_EQ(ButtonHint(*d), Text("units_mgr_deploy_hint_not_ready_to_deploy"));
  Key(VK_DOWN);
  EXPECT_EQ(list->RowAt(1)->texts.at(3), Text("units_mgr_units_list_avail_now"));
  EXPECT_EQ(unitsSelectedUnit, ready_);
  EXPECT_TRUE(Control(*d, 502)->IsEnabled());
  EXPECT_EQ(ButtonHint(*d), Text("units_mgr_deploy_hint"));

  // Without a free hex by its own cities there is nowhere to deploy.
  game_.Land(1, 0, 2, 2);
  // A unit now stands on the city hex and country 2 controls every neighbour, so no hex of country
  // 1's is left next to the city.
  for (int dir = 0; dir < 6; ++dir) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(2, 2, dir, nx, ny);
    game_.hex(nx, ny).controller = 2;
  }
  // Asked for id 21, the refill keeps Ready chosen and recomputes the button: the unit is ready,
  // but the button is disabled with the no-destination hint.
  d->FillUnitList(21);
  EXPECT_EQ(unitsSelectedUnit, ready_);
  EXPECT_FALSE(Control(*d, 502)->IsEnabled());
  EXPECT_EQ(ButtonHint(*d), Text("units_mgr_deploy_hint_no_destination_hexes"));
}

// Each refill (opening, a filter, the mode, a type tab) moves the choice to row 0 whatever was
// chosen before; an empty list clears it.
TEST_F(UnitsDialogTest, EveryRefillSelectsTheFirstRow) {
  cDialogJednostek* d = Open();
  CDXUTListBox* list = ListOf(*d);
  auto firstIsSelected = [&](const char* what) {
    ASSERT_GT(list->GetRowCount(), 0) << what;
    EXPECT_EQ(list->SelectedRow(), 0) << what;
    EXPECT_NE(unitsSelectedUnit, nullptr) << what;
  };
  firstIsSelected("opened");
  EXPECT_EQ(unitsSelectedUnit, infantry_);
  Key(VK_DOWN);
  ASSERT_EQ(unitsSelectedUnit, armour_);
  // Two toggles leave the filter as it was, yet the refill still moves the choice from Second back
  // to First.
  Key('5');  // armoured divisions off, then on again
  Key('5');
  firstIsSelected("filter");
  EXPECT_EQ(unitsSelectedUnit, infantry_);
  Key(VK_DOWN);
  Key('D');
  firstIsSelected("to deploy");
  EXPECT_EQ(unitsSelectedUnit, late_);
  Key(VK_DOWN);
  Key(VK_RIGHT);  // the air tab: nobody there
  EXPECT_EQ(list->GetRowCount(), 0);
  EXPECT_EQ(unitsSelectedUnit, nullptr);
  // Back on the land tab after the empty air tab, the choice is Late again even though Down had
  // moved it to Ready.
  Key(VK_LEFT);
  firstIsSelected("type tab");
  EXPECT_EQ(unitsSelectedUnit, late_);
}

TEST_F(UnitsDialogTest, ColumnsRowsAndCaptionsFollowTheTabAndTheMode) {
  testutil::LogCapture log;
  cCommander* general = game_.Commander(1, 1, 0, 3, 0);
  unittest::UnitGame::Assign(general, armour_);
  auto ship = std::make_unique<cJednostkaMorska>();
  ship->SetName(L"Waiting ship");
  ship->SetType(UNIT_SUBMARINE);
  ship->country = 1;
  ship->id = 7;
  ship->availableInTurns = 2;
  game_.game().navalReservePool.push_back(std::move(ship));

  cDialogJednostek* d = Open();
  CDXUTListBox* list = ListOf(*d);
  // On the map the land list has fourteen columns; their names and header hints come, field by
  // field, from two ';'-separated texts.
  ASSERT_EQ(list->GetColumnCount(), 14);
  const auto names = Fields(Text("units_mgr_list_land_onmap_columns"));
  const auto hints = Fields(Text("units_mgr_list_land_onmap_columns_hint"));
  ASSERT_EQ(names.size(), 14u);
  ASSERT_EQ(hints.size(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(list->columns[i].name, names[i]) << i;
    EXPECT_EQ(list->columns[i].headerHint, hints[i]) << i;
  }
  // One infantry division in play (the foreign one does not count) and two in reserve.
  EXPECT_EQ(Box(*d, 484)->GetLabel(), GetUnitTypeText(0) + L" (1+[2])");
  // A caption gives the type's count on the map and, in brackets, its count in reserve: type 4 has
  // no reserve unit, so it reads "(1+[0])".
  EXPECT_EQ(Box(*d, 488)->GetLabel(), GetUnitTypeText(4) + L" (1+[0])");
  EXPECT_EQ(Box(*d, 491)->GetLabel(), Text("unit_type_fighters")) << "the air tab's captions wait for the air tab";

  const std::vector<std::wstring>& row = list->RowAt(1)->texts;
  ASSERT_EQ(row.size(), 14u);
  // Column 1 is the effective share of the maximum, followed by both numbers: effective 2 of 4
  // would read "50% (2.0/4.0)".
  const float eff = armour_->GetEffectiveStrengthPoints(), max = armour_->GetMaxStrengthPoints();
  EXPECT_EQ(row[0], L"Second");
  EXPECT_EQ(row[1], text::Format(L"%.0f%% (%.1f/%.1f)", eff * 100.0f / max, eff, max));
  EXPECT_EQ(row[2], L"3");
  EXPECT_EQ(row[4], GetUnitTypeText(4));
  EXPECT_EQ(row[8], L"+") << "has a commander";
  EXPECT_EQ(list->RowAt(0)->texts[8], L" ");
  // These expectations use the unit's own answers, so they hold whichever way it answers.
  EXPECT_EQ(row[6], armour_->CanUpgrade(nullptr) ? L"+" : L" ");
  EXPECT_EQ(row[13], armour_->CanAmphibiousTransport(nullptr) ? L"+" : L" ");

  // The naval reserve: three columns without header hints, its rows logged.
  Key('D');
  // With 'D' before them, two Rights reach deploy mode and the naval tab, the last of the three
  // type tabs.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(list->GetColumnCount(), 3);
  EXPECT_EQ(list->columns[0].headerHint, L"");
  ASSERT_EQ(list->GetRowCount(), 1);
  // The dialog logs each row with its fields joined by ';', and two turns take the plural text.
  const std::wstring shipRow = L"Waiting ship;" + GetUnitTypeText(UNIT_SUBMARINE) + L";" +
                               text::Format(Text("units_mgr_units_list_avail_in_%i_turns").c_str(), 2);
  EXPECT_EQ(log.Count(shipRow), 1);
  EXPECT_EQ(Box(*d, 497)->GetLabel(), GetUnitTypeText(UNIT_SUBMARINE) + L" (0+[1])");
}

TEST_F(UnitsDialogTest, TheDialogsKeysActOnTheKeyboardMessages) {
  Air(1, 1, 4)->SetName(L"Wing");
  cDialogJednostek* d = Open();
  CDXUTListBox* list = ListOf(*d);

  // Numbers toggle the active tab's boxes; the numeric pad does the same.
  Key('1');
  // '1' toggles the first land box and drops First; numeric pad 1 toggles it back.
  EXPECT_EQ(Names(*d), std::vector<std::wstring>{L"Second"});
  Key(VK_NUMPAD0 + 1);
  EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"First", L"Second"}));
  Key('8');  // the land tab has seven boxes: nothing
  // '8' changed nothing, so every bit is still set.
  EXPECT_EQ(unitsLandTypeFilter, -1);
  Key(VK_NUMPAD0);
  EXPECT_EQ(list->GetRowCount(), 0);
  Key(VK_NUMPAD9);
  EXPECT_EQ(list->GetRowCount(), 2);

  // Arrows: rows within the list, tabs within the strip.
  Key(VK_UP);
  // Arrows stop at the ends: Up on row 0 stays there, and a second Down on the last of two rows
  // stays on row 1.
  EXPECT_EQ(list->SelectedRow(), 0);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(list->SelectedRow(), 1);
  Key(VK_LEFT);
  // Left on the first tab stays there. Right shows the air tab with its one fighter, and two more
  // Rights stop on the naval tab, index 2.
  EXPECT_EQ(d->ActiveTypeTab(), 0);
  Key(VK_RIGHT);
  EXPECT_EQ(Names(*d), std::vector<std::wstring>{L"Wing"});
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(d->ActiveTypeTab(), 2);
  Key('3');  // the naval tab's third box is the cruisers'
  // The third box is bit 4, so 0x3f & ~4 leaves 0x3b.
  EXPECT_EQ(unitsNavalTypeFilter & 0x3f, 0x3f & ~4);
  Key(VK_LEFT);
  Key(VK_LEFT);

  // A toggles auto-centre, only where it can be used.
  Key('A');
  // In mode 0 'A' turns auto-centre from 1 to 0. In mode 1 the disabled box ignores it. Back in
  // mode 0 'A' turns it on, and the controller's selection moves to the chosen row's unit.
  EXPECT_EQ(unitsAutoCenter, 0);
  Key('D');
  EXPECT_EQ(unitsDialogMode, 1);
  Key('A');
  EXPECT_EQ(unitsAutoCenter, 0) << "disabled to deploy";
  Key('M');
  EXPECT_EQ(unitsDialogMode, 0);
  Key('A');
  EXPECT_EQ(unitsAutoCenter, 1);
  EXPECT_EQ(game_.game().controller.selectedUnit, infantry_) << "switched on, it shows the chosen unit";

  // Enter in mode 1 is the deploy button, only while it is enabled.
  Key('D');
  // Late is not ready, so Enter gives no order and the dialog stays shown; after Down, Enter on
  // Ready starts the land deploy order and hides the dialog.
  ASSERT_EQ(unitsSelectedUnit, late_);
  Key(VK_RETURN);
  EXPECT_EQ(game_.game().controller.orderMode, ORDER_NONE);
  EXPECT_TRUE(d->dialog.GetVisible());
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(game_.game().controller.orderMode, ORDER_DEPLOY_LAND);
  EXPECT_FALSE(d->dialog.GetVisible());
  d->dialog.SetVisible(true);
  // Escape is the close button.
  Key(VK_ESCAPE);
  // Pending screens are deleted before the stack is searched for the dialog's id.
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(cDialogJednostek::kId), nullptr);
}

TEST_F(UnitsDialogTest, AnArrowStepsOneRowWhenTheListHasTheFocus) {
  game_.Land(1, 0, 3, 5, 3)->SetName(L"Third");
  cDialogJednostek* d = Open();
  CDXUTListBox* list = ListOf(*d);
  CDXUTDialog::FocusControl(list);
  // The window sends the key to the keyboard callback and then as a message.
  OnGameKeyboard(VK_DOWN, true, false);
  // With three units a double step would be visible: the key reaches both the keyboard callback
  // and the focused list, yet the choice moves one row, from First to Second.
  d->dialog.HandleWindowMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list->SelectedRow(), 1);
  EXPECT_EQ(unitsSelectedUnit, armour_);
}

TEST_F(UnitsDialogTest, SelectOnTheMapClosesTheDialogWithTheUnitReadyToMove) {
  cDialogJednostek* d = Open();
  Key(VK_DOWN);
  ASSERT_EQ(unitsSelectedUnit, armour_);
  EXPECT_EQ(game_.game().controller.selectedUnit, armour_) << "auto-centre selects the row's unit";
  // Reset to -1 so that the values compared below can only come from the click.
  game_.game().map->targetX = game_.game().map->targetY = -1.0f;
  d->OnGuiEvent(GuiEventButtonClicked, 502, Control(*d, 502));
  DeletePendingScreens();
  cPlayerController& c = game_.game().controller;
  cMap& map = *game_.game().map;
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(c.selectedUnit, armour_);
  EXPECT_EQ(c.orderMode, ORDER_MOVE);
  EXPECT_FALSE(armour_->movementRange.empty());
  // CenterAtHex(6,4) recomputes the targets for Second's hex; equal values show that the click had
  // already centred the map there.
  const std::pair<float, float> target{map.targetX, map.targetY};
  map.CenterAtHex(6, 4);
  EXPECT_EQ(target, std::make_pair(map.targetX, map.targetY)) << "centred on the unit";
}

TEST_F(UnitsDialogTest, ADeploymentMarksTheMapAndTheDialogComesBackRefilledAfterTheDelay) {
  testutil::LogCapture log;
  g_DelayValues[DELAY_HUMAN_DEPLOY_AFTER] = 500;
  unitsDialogMode = 1;
  cDialogJednostek* d = Open();
  Key(VK_DOWN);
  ASSERT_EQ(unitsSelectedUnit, ready_);
  d->OnGuiEvent(GuiEventButtonClicked, 502, Control(*d, 502));
  cPlayerController& c = game_.game().controller;
  EXPECT_EQ(c.orderMode, ORDER_DEPLOY_LAND);
  EXPECT_FALSE(d->dialog.GetVisible());
  // (2,3) lies next to the city at (2,2).
  ASSERT_NE(game_.hex(2, 3).markBits & kMarkOrderTargets, 0);
  EXPECT_EQ(GameScreens().UnitToDeploy(), ready_);

  // The click on a marked hex, as the map gets it while the dialog hides.
  ClickHex(2, 3);
  // Ready now stands on (2,3) and the order is over. While the dialog is still hidden, Late is the
  // only row and the choice.
  ASSERT_EQ(game_.hex(2, 3).unit, ready_) << "deployed";
  EXPECT_EQ(c.orderMode, ORDER_NONE);
  EXPECT_EQ(Names(*d), std::vector<std::wstring>{L"Late"}) << "refilled";
  EXPECT_EQ(unitsSelectedUnit, late_);
  EXPECT_FALSE(d->dialog.GetVisible());
  // With the delay at 500, one tick of 0.3 keeps the dialog hidden and the second one shows it.
  d->Tick(0.3f);
  EXPECT_FALSE(d->dialog.GetVisible());
  d->Tick(0.3f);
  EXPECT_TRUE(d->dialog.GetVisible());
}

TEST_F(UnitsDialogTest, AChosenUnitThatLeftTheListsIsNeverUsed) {
  unitsDialogMode = 1;
  cDialogJednostek* d = Open();
  Key(VK_DOWN);
  ASSERT_EQ(unitsSelectedUnit, ready_);
  d->OnGuiEvent(GuiEventButtonClicked, 502, Control(*d, 502));
  ASSERT_FALSE(d->dialog.GetVisible());
  // The unit goes while the dialog hides: an event's doing, or the computer's.
  auto& pool = game_.game().reservePool;
  // The pool holds Late and then Ready, so index 1 is Ready. Once it is gone, the remembered unit
  // and the global choice read null, and a click on a marked hex places nothing.
  pool.erase(pool.begin() + 1);
  ready_ = nullptr;
  EXPECT_EQ(GameScreens().UnitToDeploy(), nullptr);
  EXPECT_EQ(unitsSelectedUnit, nullptr);
  ClickHex(2, 3);
  EXPECT_EQ(game_.hex(2, 3).unit, nullptr);
  EXPECT_EQ(Names(*d), std::vector<std::wstring>{L"Late"});
}

TEST_F(UnitsDialogTest, AClickOffTheMarksDeploysNothingAndBringsTheDialogBack) {
  g_DelayValues[DELAY_HUMAN_DEPLOY_AFTER] = -1.0f;  // "wait for a click": nothing to click on a hidden dialog
  unitsDialogMode = 1;
  cDialogJednostek* d = Open();
  Key(VK_DOWN);
  d->OnGuiEvent(GuiEventButtonClicked, 502, Control(*d, 502));
  ASSERT_EQ(game_.hex(7, 0).markBits & kMarkOrderTargets, 0);
  // The click on unmarked (7,0) leaves both reserve units in the pool and ends the order; the next
  // tick shows the dialog again with Late chosen.
  ClickHex(7, 0);
  EXPECT_EQ(game_.game().reservePool.size(), 2u);
  EXPECT_EQ(game_.game().controller.orderMode, ORDER_NONE);
  d->Tick(0.01f);
  EXPECT_TRUE(d->dialog.GetVisible());
  EXPECT_EQ(unitsSelectedUnit, late_) << "refilled";
}

TEST_F(UnitsDialogTest, AShipDeploysAtThePortWhoseMarkerWasClickedAndIsShownThere) {
  sWezelGrafuMorz port;
  port.id = 1;
  port.name = L"Harbour";
  port.portSize = port.maxPortSize = 99;
  port.mainHexX = 0;
  port.mainHexY = 0;
  port.ownMarkerX = 1;
  port.ownMarkerY = 0;
  game_.game().seaGraph.nodes.push_back(port);
  // The port's main hex is (0,0) and its marker is (1,0). The marker hex names node 1, so the
  // naval deploy marks and uses the marker hex.
  game_.hex(1, 0).markerSeaNode = 1;
  auto owned = std::make_unique<cJednostkaMorska>();
  cJednostkaMorska* ship = owned.get();
  ship->SetName(L"Cruiser");
  ship->SetType(UNIT_CRUISER);
  ship->country = 1;
  ship->id = 7;
  ship->hitPoints = 3;
  ship->maxHitPoints = 5;
  ship->inReserve = true;
  game_.game().navalReservePool.push_back(std::move(owned));

  unitsDialogMode = 1;
  cDialogJednostek* d = Open();
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  ASSERT_EQ(unitsSelectedUnit, ship);
  Key(VK_RETURN);
  cPlayerController& c = game_.game().controller;
  EXPECT_EQ(c.orderMode, ORDER_DEPLOY_NAVAL);
  ASSERT_NE(game_.hex(1, 0).markBits & kMarkOrderTargets, 0);
  // The click on the marker puts the cruiser into a fleet at node 1 and empties the naval reserve
  // list.
  ClickHex(1, 0);
  ASSERT_TRUE(ship->fleet);
  EXPECT_EQ(ship->fleet->seaNode, 1);
  EXPECT_EQ(ListOf(*d)->GetRowCount(), 0) << "the pool is empty now";

  d->Tick(10.0f);
  Key('M');
  ASSERT_EQ(ListOf(*d)->GetRowCount(), 1);
  // On the map, 3 of 5 hit points read 60%, followed by the type, the fleet's name and the port's
  // name.
  EXPECT_EQ(ListOf(*d)->RowAt(0)->texts, (std::vector<std::wstring>{L"Cruiser", L"60% (3/5)", GetUnitTypeText(UNIT_CRUISER),
                                                                    ship->fleet->name, L"Harbour", L" "}));
  // Shown at the port's marker hex; a ship takes no order from here.
  cMap& map = *game_.game().map;
  // Enter selects on the map: the dialog closes, a ship gets no order, and the map centres on the
  // marker hex (1,0), not on the port's main hex.
  map.targetX = map.targetY = -1.0f;
  Key(VK_RETURN);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(c.orderMode, ORDER_NONE);
  const std::pair<float, float> target{map.targetX, map.targetY};
  map.CenterAtHex(1, 0);
  EXPECT_EQ(target, std::make_pair(map.targetX, map.targetY));
}

TEST_F(UnitsDialogTest, TheBarsButtonOpensTheDialogForTheActingCountryAndClosesItWithThoseAbove) {
  game_.game().controller.SetCurrentCountry(&game_.country(2));
  // The command opens the dialog for the controller's current country, 2 here, whose only unit is
  // Foreign. Given again with a text dialog on top, it closes both.
  HandleGameCommand(0, 337, nullptr);
  auto* d = dynamic_cast<cDialogJednostek*>(TopDialog.load());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->country, &game_.country(2));
  EXPECT_EQ(Names(*d), std::vector<std::wstring>{L"Foreign"});
  PushDialog(new cDialogTekstowy(L"body", L"title", 684, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(ModalDialogStack.size(), 2u);
  HandleGameCommand(0, 337, nullptr);
  EXPECT_TRUE(ModalDialogStack.empty());

  testutil::LogCapture log;
  // Country 9 is not in the game, so Create gives null and logs one error.
  EXPECT_EQ(cDialogJednostek::Create(9), nullptr);
  EXPECT_EQ(log.Count(L"ERROR: the units dialog cannot open for country 9, which is not in the game"), 1);
}
