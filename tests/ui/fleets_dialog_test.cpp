// The fleets dialog on the small sea of the navy tests: the fleet and ship
// selections and the buttons they allow, the repair rules, splitting,
// joining and disbanding ships, renaming through the text input, and a
// carrier's air strike started from the dialog that brings it back.
#include "ui/fleets_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../units/navy_fixture.h"
#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "world/game_screens.h"
#include "world/map.h"

namespace {

// Each test builds its fleets on the small sea, opens the dialog for one sea node and drives it
// through direct GUI events rather than mouse clicks.
class FleetsDialogTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    // The delay table is global, so both values are saved here and put back in TearDown; at zero,
    // a strike's results do not hold the dialog back.
    savedRecon_ = g_DelayValues[DELAY_HUMAN_RECON_AFTER];
    savedResult_ = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
    g_DelayValues[DELAY_HUMAN_RECON_AFTER] = 0.0f;
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = 0.0f;
    cGame& g = sea_.game();
    g.SetGameState(kStateHumanTurn);
    g.controller.SetCurrentCountry(&sea_.country(1));
    // Scale and view are fixed so the tests' screen positions, 83 per column plus 80 and 98 per
    // row plus 85, land on the hexes meant.
    g_MapScale = 1.0f;
    g.map->viewX = 512;
    g.map->viewY = 384;
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    g_DelayValues[DELAY_HUMAN_RECON_AFTER] = savedRecon_;
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = savedResult_;
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  // Returns null if the pushed dialog is not a cDialogFlot on top, which the callers' ASSERT_TRUE
  // catches.
  cDialogFlot* Open(int node) {
    PushDialog(cDialogFlot::Create(node), 0);
    return dynamic_cast<cDialogFlot*>(TopDialog.load());
  }
  static CDXUTListBox* ListOf(cDialog& d, int id) {
    return static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(id, kControlListBox));
  }
  // Exactly these rows selected, as a Ctrl-click selection leaves them, then the list's event.
  static void SelectRows(cDialogFlot& d, int listId, std::vector<int> rows) {
    // Every row is cleared first, so exactly the given rows stay selected; an empty vector leaves
    // none selected before the list's event is sent.
    CDXUTListBox* list = ListOf(d, listId);
    for (int i = 0; i < list->GetRowCount(); ++i) list->RowAt(i)->rowSelected = false;
    for (int r : rows) list->RowAt(r)->rowSelected = true;
    d.OnGuiEvent(GuiEventListBoxSelection, listId, list);
  }
  // Press sends the click event even to a disabled button, so the dialog's own handler must refuse
  // it, as the repair test checks.
  static void Press(cDialog& d, int id) { d.OnGuiEvent(GuiEventButtonClicked, id, d.dialog.FindControl(id)); }
  static bool Enabled(cDialog& d, int id) { return d.dialog.FindControl(id)->IsEnabled(); }
  static std::wstring Hint(cDialog& d, int id) { return d.dialog.FindControl(id)->hint; }
  static std::wstring Text(const char* key) { return TextBase().GetText(key); }
  // Frames of the given length, each ticking the top dialog as the game's
  // frame does: a dialog under another one waits.
  static void RunFrames(float seconds) {
    // Steps of 0.25 s while t < seconds: 0.5 gives two ticks, 1.0 four, 1.25 five and 2.5 ten;
    // only the top dialog is ticked.
    for (float t = 0.0f; t < seconds; t += 0.25f) {
      if (cDialog* top = TopDialog.load()) top->Tick(0.25f);
      DeletePendingScreens();
    }
  }
  // Ten ticks, 2.5 s in all, to let a hidden dialog's timer bring it back.
  static void RunTimer(cDialog&) { RunFrames(2.5f); }
  static cDialog* Top() { return TopDialog.load(); }

  navytest::NavyGame sea_;
  float savedRecon_ = 0.0f, savedResult_ = 0.0f;
};

}  // namespace

TEST_F(FleetsDialogTest, TheFirstFleetAndItsFirstShipAreSelectedWheneverNothingIs) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP, UNIT_CRUISER});
  cFleet* b = sea_.Fleet(1, 4, {UNIT_SUBMARINE});
  sea_.Fleet(2, 4, {UNIT_CRUISER});  // a foreign fleet is not listed
  sea_.Fleet(1, 1, {UNIT_CRUISER});  // nor one elsewhere
  cDialogFlot* d = Open(4);
  ASSERT_TRUE(d);
  // Two rows: the foreign fleet and the one at node 1 are left out of list 555.
  ASSERT_EQ(ListOf(*d, 555)->GetRowCount(), 2);
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{a});
  EXPECT_EQ(d->selectedShips, std::vector<cJednostkaMorska*>{a->ships[0]});
  EXPECT_TRUE(a->ships[0]->marked);
  EXPECT_FALSE(a->ships[1]->marked);
  EXPECT_EQ(ListOf(*d, 564)->GetRowCount(), 2);

  SelectRows(*d, 555, {1});
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{b});
  EXPECT_EQ(d->selectedShips, std::vector<cJednostkaMorska*>{b->ships[0]});
  SelectRows(*d, 555, {});
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{a}) << "an empty selection falls back on the first row";
  EXPECT_TRUE(ListOf(*d, 555)->RowAt(0)->rowSelected);

  // The row's columns: a maximum of 0 hit points counts as 1 in the percent.
  for (cJednostkaMorska* s : b->ships) s->maxHitPoints = 0;
  // After the fleet list is refilled, b's single ship with 5 hit points and a maximum of 0 shows
  // 5/1, i.e. 500%, but keeps 0 in the brackets.
  d->RefillFleets(-1);
  const std::vector<std::wstring>& row = ListOf(*d, 555)->RowAt(1)->texts;
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[1], L"1");
  EXPECT_EQ(row[2], L"500% (5/0)");
  EXPECT_EQ(row[4], Text("regular"));
  EXPECT_EQ(row[5], Text("active"));
}

TEST_F(FleetsDialogTest, TwoFleetsEmptyTheShipListAndMoveOnlyToACommonUnmovedDestination) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP});
  cFleet* b = sea_.Fleet(1, 4, {UNIT_CRUISER});
  cDialogFlot* d = Open(4);
  SelectRows(*d, 555, {0, 1});
  ASSERT_EQ(d->selectedFleets, (std::vector<cFleet*>{a, b}));
  // With two fleets selected no ship list is shown, so every ship button below is disabled with
  // the same hint.
  EXPECT_EQ(ListOf(*d, 564)->GetRowCount(), 0);
  EXPECT_TRUE(d->selectedShips.empty());
  for (int id : {566, 567, 568, 569, 570, 571, 572, 573, 574, 575}) {
    EXPECT_FALSE(Enabled(*d, id)) << id;
    EXPECT_EQ(Hint(*d, id), Text("fleets_no_unit_selected")) << id;
  }
  EXPECT_FALSE(Enabled(*d, 556));
  EXPECT_EQ(Hint(*d, 556), Text("fleets_rename_fleet_hint_multiple_selection"));
  EXPECT_TRUE(Enabled(*d, 557)) << "both reach the North Sea";

  struct Case {
    bool bMoved;
    int hopLimit;
    bool enabled;
    const char* hint;
  };
  // Each case rebuilds the rules with the hop limit in row 71 and refills the dialog, so the move
  // button is judged again on b's moved flag and the limit.
  const Case cases[] = {{false, 2, true, "fleets_move_fleet_hint"},
                        {true, 2, false, "fleets_move_fleet_hint_already_moved"},
                        {false, 0, false, "fleets_move_fleet_hint_no_destination_available"}};
  for (const Case& k : cases) {
    b->moved = k.bMoved;
    sea_.game().rules = unittest::Rules({{71, std::to_string(k.hopLimit) + ";fleet hops"}});
    d->RefillFleets(-1);
    EXPECT_EQ(Enabled(*d, 557), k.enabled) << k.hint;
    EXPECT_EQ(Hint(*d, 557), Text(k.hint));
  }
}

TEST_F(FleetsDialogTest, FormationAndStanceFollowTheSelectedFleets) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP});
  cFleet* b = sea_.Fleet(1, 4, {UNIT_SUBMARINE});
  b->formation = 1;
  b->active = false;
  cDialogFlot* d = Open(4);
  // 560 and 561 are radio buttons of one formation group, while 558 is the stance checkbox.
  auto* active = static_cast<CDXUTCheckBox*>(d->dialog.FindControlOfType(558, kControlCheckBox));
  auto* regular = static_cast<CDXUTCheckBox*>(d->dialog.FindControlOfType(560, kControlRadioButton));
  auto* raiders = static_cast<CDXUTCheckBox*>(d->dialog.FindControlOfType(561, kControlRadioButton));
  EXPECT_TRUE(regular->GetChecked());
  EXPECT_TRUE(active->GetChecked() && active->IsEnabled());
  SelectRows(*d, 555, {1});
  // b is raiders and passive, so the checkbox is both unchecked and disabled, with the passive
  // hint.
  EXPECT_TRUE(raiders->GetChecked());
  EXPECT_FALSE(active->GetChecked() || active->IsEnabled());
  EXPECT_EQ(active->hint, Text("fleets_passive_hint"));
  // Mixed: no formation checked; the raiders do not spoil the active box.
  SelectRows(*d, 555, {0, 1});
  EXPECT_FALSE(regular->GetChecked() || raiders->GetChecked());
  EXPECT_TRUE(active->GetChecked() && active->IsEnabled());
  // Raiders for both makes both passive; the stance of regulars follows the box.
  Press(*d, 561);
  EXPECT_EQ(a->formation, 1);
  EXPECT_FALSE(a->active);
  Press(*d, 560);
  EXPECT_EQ(a->formation, 0);
  EXPECT_EQ(b->formation, 0);
  // The box is checked first, so the press that follows reads it as checked and sets both fleets
  // active.
  active->ApplyChecked(true, false, false);
  Press(*d, 558);
  EXPECT_TRUE(a->active && b->active);
  EXPECT_EQ(d->selectedFleets, (std::vector<cFleet*>{a, b})) << "the refills keep the selection";
}

TEST_F(FleetsDialogTest, ARepairIsAllowedOnlyInABigEnoughPortWithinThePointsOncePerImpulse) {
  // A battleship: repair cost 8 (row 76), port size 1 needed (row 162).
  cFleet* f = sea_.Fleet(1, 4, {UNIT_BATTLESHIP});
  cJednostkaMorska* ship = f->ships[0];
  cCountry& owner = sea_.country(1);
  sWezelGrafuMorz& portA = sea_.game().seaGraph.nodes[3];
  struct Case {
    const char* what;
    double pp;
    int node, hp, portSize;
    bool repairable;
    const char* hint;
  };
  // Only the first case enables the repair button; each other case breaks one rule while the rest
  // hold, so its own hint shows.
  const Case cases[] = {
      {"cost equal to the points", 8.0, 4, 4, 3, true, "fleets_repair_group_hint"},
      {"cost above the points", 7.9, 4, 4, 3, true, "fleets_repair_group_hint_not_enough_pp"},
      {"open sea", 100.0, 1, 4, 3, true, "fleets_repair_group_hint_move_to_port"},
      {"full hit points", 100.0, 4, 5, 3, true, "fleets_repair_group_hint_full_hp"},
      {"already repaired", 100.0, 4, 4, 3, false, "fleets_repair_group_hint_already_repaired"},
      {"port too small", 100.0, 4, 4, 0, true, "fleets_repair_group_hint_port_to_small"},
  };
  for (const Case& k : cases) {
    owner.productionPoints = k.pp;
    f->seaNode = k.node;
    ship->hitPoints = k.hp;
    ship->canBeRepaired = k.repairable;
    portA.portSize = k.portSize;
    // A fresh dialog is opened per case because the button's state is computed when the dialog
    // opens; every dialog is closed again after.
    cDialogFlot* d = Open(k.node);
    ASSERT_TRUE(d) << k.what;
    EXPECT_EQ(Enabled(*d, 570), std::string(k.hint) == "fleets_repair_group_hint") << k.what;
    EXPECT_EQ(Hint(*d, 570), Text(k.hint)) << k.what;
    CloseTopDialogs(-1);
  }
  // The repair itself: one hit point for the cost, once.
  owner.productionPoints = 8.0;
  f->seaNode = 4;
  ship->hitPoints = 4;
  ship->canBeRepaired = true;
  portA.portSize = 3;
  cDialogFlot* d = Open(4);
  // 8 points pay for one hit point, 4 to 5, leaving 0; canBeRepaired goes false, so the button
  // turns off.
  Press(*d, 570);
  EXPECT_EQ(ship->hitPoints, 5);
  EXPECT_FALSE(ship->canBeRepaired);
  EXPECT_DOUBLE_EQ(owner.productionPoints, 0.0);
  EXPECT_FALSE(Enabled(*d, 570));
  Press(*d, 570);  // disabled: nothing more
  EXPECT_DOUBLE_EQ(owner.productionPoints, 0.0);
}

TEST_F(FleetsDialogTest, SplitShipsFormANewSelectedFleetAndJoiningWithEveryShipDestroysTheSource) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP, UNIT_CRUISER, UNIT_SUBMARINE});
  cJednostkaMorska* battleship = a->ships[0];
  cJednostkaMorska* cruiser = a->ships[1];
  cDialogFlot* d = Open(4);
  SelectRows(*d, 564, {0, 1});
  // The split fleet is appended at the back of the game's fleets with the chosen ships in their
  // order; the source keeps only the submarine.
  Press(*d, 566);
  ASSERT_EQ(sea_.game().fleets.size(), 2u);
  cFleet* split = sea_.game().fleets.back().get();
  EXPECT_EQ(split->ships, (std::vector<cJednostkaMorska*>{battleship, cruiser}));
  EXPECT_EQ(battleship->fleet, split);
  EXPECT_EQ(a->ships.size(), 1u);
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{split});
  EXPECT_EQ(ListOf(*d, 555)->GetRowCount(), 2);
  EXPECT_EQ(ListOf(*d, 564)->GetRowCount(), 2);

  // Both ships of the new fleet join the old one through the pick list.
  SelectRows(*d, 564, {0, 1});
  ASSERT_TRUE(Enabled(*d, 567));
  Press(*d, 567);
  // The join button opens a pick list naming the other fleets; a is the only one, and button 727
  // confirms it.
  auto* pick = dynamic_cast<cDialogPobraniaListy*>(Top());
  ASSERT_TRUE(pick);
  ASSERT_EQ(pick->List()->GetRowCount(), 1);
  EXPECT_EQ(pick->List()->RowAt(0)->texts.at(0), a->name);
  pick->OnGuiEvent(GuiEventButtonClicked, 727, pick->dialog.FindControl(727));
  DeletePendingScreens();
  ASSERT_EQ(Top(), d);
  // Moving every ship out leaves the split fleet empty, and it is removed, so one fleet with all
  // three ships remains.
  ASSERT_EQ(sea_.game().fleets.size(), 1u) << "the emptied fleet is gone";
  EXPECT_EQ(a->ships.size(), 3u);
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{a});
  EXPECT_EQ(cruiser->fleet, a);

  // A pick cancelled moves nothing.
  Press(*d, 567);
  // Only a is left, so the join button is disabled with the no-destination hint.
  EXPECT_FALSE(Enabled(*d, 567)) << "no other fleet to join";
  EXPECT_EQ(Hint(*d, 567), Text("fleets_move_group_hint_no_possible_destination_fleets"));
}

TEST_F(FleetsDialogTest, DisbandingTheLastShipsClosesTheDialogAtItsNextReactivation) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP, UNIT_CRUISER});
  cFleet* b = sea_.Fleet(1, 4, {UNIT_SUBMARINE});
  cDialogFlot* d = Open(4);
  // One ship of two: the fleet stays selected.
  Press(*d, 571);
  // Disbanding asks first; 705 confirms and 706 refuses, as the steps below show.
  auto* ask = dynamic_cast<cDialogPotwierdzenia*>(Top());
  ASSERT_TRUE(ask);
  ask->OnGuiEvent(GuiEventButtonClicked, 705, ask->dialog.FindControl(705));
  DeletePendingScreens();
  ASSERT_EQ(Top(), d);
  EXPECT_EQ(a->ships.size(), 1u);
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{a});
  // Its last ship: the next fleet becomes the selection.
  Press(*d, 571);
  ask = dynamic_cast<cDialogPotwierdzenia*>(Top());
  ask->OnGuiEvent(GuiEventButtonClicked, 705, ask->dialog.FindControl(705));
  DeletePendingScreens();
  EXPECT_EQ(sea_.game().fleets.size(), 1u);
  // Once a has no ships left it is removed, and selection falls to b, the next fleet.
  EXPECT_EQ(d->selectedFleets, std::vector<cFleet*>{b});
  // "No" keeps the ship.
  Press(*d, 571);
  ask = dynamic_cast<cDialogPotwierdzenia*>(Top());
  ask->OnGuiEvent(GuiEventButtonClicked, 706, ask->dialog.FindControl(706));
  DeletePendingScreens();
  EXPECT_EQ(b->ships.size(), 1u);
  // The last fleet's last ship: the question's close finds nothing left.
  Press(*d, 571);
  ask = dynamic_cast<cDialogPotwierdzenia*>(Top());
  ask->OnGuiEvent(GuiEventButtonClicked, 705, ask->dialog.FindControl(705));
  DeletePendingScreens();
  EXPECT_TRUE(sea_.game().fleets.empty());
  // With no fleets left, the dialog removes itself when the question has closed and it is
  // reactivated.
  EXPECT_EQ(FindStackedDialogById(cDialogFlot::kId), nullptr);
}

TEST_F(FleetsDialogTest, AShipOrFleetDestroyedElsewhereLeavesTheDialogsSelection) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_AIRCRAFT_CARRIER});
  cDialogFlot* d = Open(4);
  ASSERT_EQ(GameScreens().SingleShipPick(), a->ships[0]);
  // Destroying the ship elsewhere clears both the dialog's selections and the game screens' picks
  // without any dialog event.
  a->ships[0]->Destroy(true);  // with it its fleet
  EXPECT_TRUE(d->selectedShips.empty());
  EXPECT_TRUE(d->selectedFleets.empty());
  EXPECT_EQ(GameScreens().SingleShipPick(), nullptr);
  EXPECT_TRUE(GameScreens().SelectedFleets().empty());
  // On reactivation the dialog finds nothing to show and closes itself.
  d->OnReactivated();
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(cDialogFlot::kId), nullptr);
}

TEST_F(FleetsDialogTest, RenamesTakeTheConfirmedTextAndACancelKeepsTheName) {
  cFleet* a = sea_.Fleet(1, 4, {UNIT_BATTLESHIP});
  const std::wstring shipName = a->ships[0]->name;
  const std::wstring fleetName = a->name;
  cDialogFlot* d = Open(4);
  struct Case {
    int button, answer;
    const wchar_t* typed;
    std::wstring fleet, ship;
  };
  // ';' and '|' cannot be typed, nor any character of no code page 1250:
  // the names go into the fleets and units tables.
  const Case cases[] = {{556, 700, L"Typed", fleetName, shipName},
                        {568, 700, L"Typed", fleetName, shipName},
                        {556, 699, L"Home Fleet", L"Home Fleet", shipName},
                        {568, 699, L"Grey Lady", L"Home Fleet", L"Grey Lady"}};
  // The cases run in order on the same fleet: 700 cancels and keeps both names, 699 confirms, so
  // the fourth case still sees the fleet name the third one set.
  for (const Case& k : cases) {
    Press(*d, k.button);
    auto* input = dynamic_cast<cDialogPobraniaTekstu*>(Top());
    ASSERT_TRUE(input);
    auto* edit = static_cast<CDXUTEditBox*>(input->dialog.FindControlOfType(698, kControlEditBox));
    EXPECT_EQ(edit->excludedCharacters, L";|");
    // Nor can a letter the tables' code page has not: it would come back as '?'.
    edit->HandleWindowMessage(WM_CHAR, L'\u0413', 0);
    EXPECT_EQ(edit->lastRefused, L'\u0413') << k.button;
    edit->SetContents(k.typed);
    input->OnGuiEvent(GuiEventButtonClicked, k.answer, input->dialog.FindControl(k.answer));
    DeletePendingScreens();
    ASSERT_EQ(Top(), d);
    EXPECT_EQ(a->name, k.fleet) << k.button << " " << k.answer;
    EXPECT_EQ(a->ships[0]->name, k.ship) << k.button << " " << k.answer;
  }
  EXPECT_EQ(ListOf(*d, 555)->RowAt(0)->texts.at(0), L"Home Fleet");
}

TEST_F(FleetsDialogTest, ACarrierStrikeStartedFromTheDialogBringsItBack) {
  // Hex (3, 2) is joined to sea node 2 and the coastal lists are rebuilt, so the enemy unit at (3,
  // 1) can be reached from node 2.
  sea_.hex(3, 2).seaNode = 2;  // the Middle Sea's coast
  sea_.game().map->BuildCoastalHexLists();
  cFleet* f = sea_.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER});
  cJednostkaMorska* carrier = f->ships[0];
  sea_.Land(2, UNIT_INFANTRY_DIVISION, 3, 1)->visibility = 3;
  cDialogFlot* d = Open(2);
  ASSERT_TRUE(Enabled(*d, 574)) << text::WideToUtf8(Hint(*d, 574));
  Press(*d, 574);
  cPlayerController& c = sea_.game().controller;
  // While the player picks a target the dialog is hidden, the order mode is air bombardment and
  // the target hex is marked.
  EXPECT_FALSE(d->dialog.GetVisible());
  EXPECT_EQ(c.orderMode, ORDER_AIR_BOMBARDMENT);
  EXPECT_TRUE(sea_.hex(3, 1).markBits & kMarkFleetLandTarget);
  EXPECT_EQ(d->pendingAction, cDialogFlot::kWaitForAirStrike);

  // A press on hex (3, 1), at 83 * 3 + 80 and 98 * 1 + 85, carries the strike out, clears the
  // order mode and the dialog's pending action.
  OnGameMouse(true, false, false, false, false, 0, 83 * 3 + 80, 98 * 1 + 85);
  EXPECT_TRUE(carrier->airstrikeDone);
  EXPECT_EQ(c.orderMode, ORDER_NONE);
  ASSERT_EQ(Top(), d);
  EXPECT_EQ(d->pendingAction, cDialogFlot::kWaitForNothing);
  // The dialog stays hidden until its timer runs; afterwards the strike button is off because the
  // carrier has used its planes.
  RunTimer(*d);
  EXPECT_TRUE(d->dialog.GetVisible());
  EXPECT_FALSE(Enabled(*d, 574));
  EXPECT_EQ(Hint(*d, 574), Text("fleets_attack_hex_hint_already_attacked_using_planes"));
}

TEST_F(FleetsDialogTest, AClickOffTheMarksStillBringsTheDialogBack) {
  sea_.hex(3, 2).seaNode = 2;
  sea_.game().map->BuildCoastalHexLists();
  cFleet* f = sea_.Fleet(1, 2, {UNIT_BATTLESHIP});
  sea_.Land(2, UNIT_INFANTRY_DIVISION, 3, 1)->visibility = 3;
  sea_.Land(1, UNIT_INFANTRY_DIVISION, 6, 2, 3);  // an own unit far off the marks
  cDialogFlot* d = Open(2);
  ASSERT_TRUE(Enabled(*d, 575)) << text::WideToUtf8(Hint(*d, 575));
  Press(*d, 575);
  ASSERT_FALSE(d->dialog.GetVisible());
  // The click lands on the player's own unit away from the marked target, so no bombardment
  // happens, yet the dialog still comes back after its timer.
  OnGameMouse(true, false, false, false, false, 0, 83 * 6 + 80, 98 * 2 + 85 + 49);
  EXPECT_FALSE(f->ships[0]->shoreBombardmentDone);
  ASSERT_EQ(Top(), d);
  RunTimer(*d);
  EXPECT_TRUE(d->dialog.GetVisible());
}

// A carrier strike and a shore bombardment that hit, and a bombardment that
// finds its target gone, each bring the dialog back once their box has
// closed, by its timer or by Enter, at a short, a long and a waiting delay;
// the dialog waits under the box, and comes back after its own delay.
TEST_F(FleetsDialogTest, AStrikeOrBombardmentBringsTheDialogBackOnlyAfterItsBoxCloses) {
  sea_.hex(3, 2).seaNode = 2;
  sea_.game().map->BuildCoastalHexLists();
  // The recon delay is set high here, and each case sets the combat-result delay it tests, in
  // milliseconds; -1 is the waiting delay that only Enter ends.
  g_DelayValues[DELAY_HUMAN_RECON_AFTER] = 1000.0f;
  cFleet* f = sea_.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER, UNIT_BATTLESHIP});
  struct sCase {
    const char* what;
    int button;
    int ship;
    bool targetGone;
    float delayMs;
    bool byEnter;
  };
  const sCase cases[] = {
      {"carrier strike", 574, 0, false, 1000.0f, false},    {"carrier strike", 574, 0, false, 20000.0f, true},
      {"carrier strike", 574, 0, false, -1.0f, true},       {"shore bombardment", 575, 1, false, 1000.0f, false},
      {"shore bombardment", 575, 1, false, 20000.0f, true}, {"shore bombardment", 575, 1, false, -1.0f, true},
      {"missed bombardment", 575, 1, true, 1000.0f, true}};
  for (const sCase& c : cases) {
    const std::string what = std::string(c.what) + " at " + std::to_string(static_cast<int>(c.delayMs));
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = c.delayMs;
    // Per-case reset: the ships may attack again, and the target is put back if an earlier case
    // removed it.
    for (cJednostkaMorska* s : f->ships) s->shoreBombardmentDone = s->airstrikeDone = false;
    if (!sea_.hex(3, 1).unit) sea_.Land(2, UNIT_INFANTRY_DIVISION, 3, 1);
    sea_.hex(3, 1).unit->visibility = 3;
    sea_.hex(3, 1).unit->shoreBombardmentEffect = 0.0f;
    cDialogFlot* d = Open(2);
    ASSERT_NE(d, nullptr);
    SelectRows(*d, 564, {c.ship});
    ASSERT_TRUE(Enabled(*d, c.button)) << what << ": " << text::WideToUtf8(Hint(*d, c.button));
    Press(*d, c.button);
    ASSERT_FALSE(d->dialog.GetVisible()) << what;
    // The target goes only after the dialog has hidden, so the bombardment is ordered but finds
    // nothing, and a box still shows.
    if (c.targetGone) sea_.hex(3, 1).unit = nullptr;
    const int x = 83 * 3 + 80, y = 98 * 1 + 85;
    // The click goes both to the game's mouse handler and through window-message routing, down and
    // then up.
    OnGameMouse(true, false, false, false, false, 0, x, y);
    RouteWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), nullptr);
    OnGameMouse(false, false, false, false, false, 0, x, y);
    RouteWindowMessage(WM_LBUTTONUP, 0, MakeLParam(x, y), nullptr);
    DeletePendingScreens();
    cDialog* box = Top();
    ASSERT_NE(box, d) << what << ": its box is shown";
    ASSERT_TRUE(box->dialog.GetVisible()) << what;
    EXPECT_EQ(sea_.game().controller.orderMode, ORDER_NONE) << what;
    // Frames pass under the box: the dialog stays hidden beneath it.
    RunFrames(0.5f);
    EXPECT_FALSE(d->dialog.GetVisible()) << what;
    if (c.byEnter) {
      OnGameKeyboard(VK_RETURN, true, false);
      OnGameKeyboard(VK_RETURN, false, false);
      DeletePendingScreens();
    } else {
      // At 1000 ms the box closes by itself: 0.5 s plus 1.0 s of ticks have passed by then.
      RunFrames(1.0f);
    }
    ASSERT_EQ(Top(), d) << what;
    EXPECT_FALSE(d->dialog.GetVisible()) << what << ": shown again only after its own delay";
    // Five ticks of 0.25 s bring the dialog back once it is on top again.
    RunFrames(1.25f);
    EXPECT_TRUE(d->dialog.GetVisible()) << what;
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
}

// The sea zone painted when its water was clicked, and the zones its ships
// could sail to, go when the dialog is closed, by Esc or by its button, not
// at the next click.
TEST_F(FleetsDialogTest, ClosingTheDialogTakesTheSeaZonesPaintOff) {
  sea_.Fleet(1, 2, {UNIT_BATTLESHIP});
  // Each key repaints the zones with SelectHex and opens the dialog only if no fleets dialog is
  // stacked, then checks that the key removes both the dialog and the paint.
  for (UINT key : {VK_ESCAPE, VK_RETURN}) {
    sea_.game().controller.SelectHex(4, 0);
    ASSERT_GT(sea_.MarkedCount(kMarkSeaZone), 0) << key;
    ASSERT_GT(sea_.MarkedCount(kMarkReachableSeaZones), 0) << key;
    if (!FindStackedDialogById(cDialogFlot::kId)) Open(2);
    ASSERT_NE(FindStackedDialogById(cDialogFlot::kId), nullptr);
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    DeletePendingScreens();
    EXPECT_EQ(FindStackedDialogById(cDialogFlot::kId), nullptr) << key;
    EXPECT_EQ(sea_.MarkedCount(kMarkSeaZone), 0) << key;
    EXPECT_EQ(sea_.MarkedCount(kMarkReachableSeaZones), 0) << key;
  }
}

TEST_F(FleetsDialogTest, EnterAndEscapeCloseTheDialog) {
  sea_.Fleet(1, 4, {UNIT_BATTLESHIP});
  // Both keys close the dialog; each pass opens a new one first.
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    Open(4);
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    DeletePendingScreens();
    EXPECT_EQ(FindStackedDialogById(cDialogFlot::kId), nullptr) << key;
  }
}

TEST_F(FleetsDialogTest, UnloadIsOfferedOnlyForALoadedTransportWithAHexToPutItsUnitOn) {
  struct Case {
    const char* what;
    int shipType, node;
    bool enabled;
    const char* hint;
  };
  // Only a loaded cargo ship in the port at node 4 with free land enables unload; each other case
  // breaks one rule and shows its hint.
  const Case cases[] = {
      {"cargo ship in a port with free land", UNIT_CARGO_SHIP, 4, true, "fleets_unload_hint"},
      {"cargo ship at sea", UNIT_CARGO_SHIP, 1, false, "fleets_unload_hint_move_to_port"},
      {"amphibious ship off a coast of no enemy", UNIT_AMPHIBIOUS_SHIP, 2, false,
       "fleets_unload_hint_no_hex_available"},
      {"battleship", UNIT_BATTLESHIP, 6, false, "fleets_unload_hint_not_a_transport_unit"},
  };
  for (const Case& k : cases) {
    if (k.shipType == UNIT_BATTLESHIP) {
      sea_.Fleet(1, k.node, {UNIT_BATTLESHIP});
    } else {
      // The land unit is loaded onto a transport of the case's type, and the returned ship is
      // moved to the case's node before the dialog opens.
      cJednostkaLadowa* u = sea_.Land(1, UNIT_INFANTRY_DIVISION, 1, 2, 3);
      u->LoadOntoTransport(k.shipType, 4, 0)->seaNode = k.node;
    }
    cDialogFlot* d = Open(k.node);
    ASSERT_TRUE(d) << k.what;
    // Exactly one ship must be selected, so the unload button is judged for that ship alone.
    ASSERT_EQ(d->selectedShips.size(), 1u) << k.what;
    EXPECT_EQ(Enabled(*d, 572), k.enabled) << k.what;
    EXPECT_EQ(Hint(*d, 572), Text(k.hint)) << k.what;
    CloseTopDialogs(-1);
  }
}
