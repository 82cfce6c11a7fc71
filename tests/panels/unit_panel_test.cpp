// The unit panel shows the selected unit as far as the player can make it
// out, and carries its orders: rename, disband, loading onto a ship, the
// commanders dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "../units/navy_fixture.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/simple_controls.h"
#include "platform/gfx_texture.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/commanders_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"

namespace {

// Rows the cases read: 4 strength points a level-1 infantry division, its
// replacement price 2.0 PP a point, 2 STP and 3 AIP to ship it, cargo ships
// of 7 hit points and landing ships of 9.
sRulesConstants UnitPanelRules() {
  // Checks what cUnitPanel shows for the selected unit and the orders it carries. Selecting a hex
  // through the controller fills the panel's edit boxes, hints and icon states from the unit, its
  // visibility and its owner, and Click sends control events to the panel's OnGuiEvent. Rename,
  // the disband question and the commanders dialog are pushed on ModalDialogStack with the panel
  // as owner. While one is pending, pendingChild holds its kind, and a second rename or an air
  // mission is held back. When its answer comes back, the panel acts and refreshes. The unit
  // picture lives in a texture slot shared with another dialog, and folder_.Count tells how often
  // a file was loaded or a message written.
  return unittest::Rules({{9, "SP level 1;4;4;5;5;6;6;3"},
                          {69, "STP cost;2;2;2;2;3;3;1"},
                          {70, "AIP cost;3;3;2;2;3;3;1"},
                          {73, "3;4;5;6;7;9"},
                          {78, "Replacement PP per SP;2.0;1;1.5;1.5;2;2;1"}});
}

class UnitPanelTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateGameLock();
    const std::string layout = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(layout.begin(), layout.end())));
    const std::string texts = std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db";
    TextBase().SetLanguageCode(L"ENG");
    ASSERT_TRUE(TextBase().Load(texts, true)) << "build the game_folder target";
    Picture("default.png");
    InstallGameScreens();
    world_ = std::make_unique<navytest::NavyGame>(UnitPanelRules());
    world_->game().gameState = 7;
    g_UnitPanel = new cUnitPanel();
    // own_ is country 1's infantry division at (3,2) with 4 action points, the unit most cases
    // select.
    own_ = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    delete g_UnitPanel;
    g_UnitPanel = nullptr;
    world_.reset();
    // The picture slot is global, so the texture the panel loaded is released here or it would
    // outlive the test.
    g_TextureSlots[cUnitPanel::kPictureSlot].Release();
    TextBase().Clear();
    DeleteGameLock();
    GuiTest::TearDown();
  }

  // A picture in the game's unit picture folder.
  void Picture(const std::string& file) {
    // Pictures are written under folder_, where the panel's loads find them, as the load counts
    // below show.
    const std::string path = folder_ / ("data/gfx/Units images/" + file);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const uint32_t px[4] = {0xFF204060u, 0xFF204060u, 0xFF204060u, 0xFF204060u};
    // Writes a 2 x 2 image of four equal pixels.
    ASSERT_TRUE(gfx::WritePng(path, 2, 2, px, 8));
  }
  // Selection goes through the controller, which passes the selected unit to the panel.
  void Select(const cUnit* u) { world_->game().controller.SelectHex(u->x, u->y); }
  cUnitPanel& Panel() { return *g_UnitPanel; }
  std::wstring Field(int id) {
    auto* e = static_cast<CDXUTEditBox*>(Panel().dialog.FindControlOfType(id, kControlEditBox));
    return e ? e->GetText() : L"<none>";
  }
  std::wstring HintOf(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    // A missing control or hint gives an empty string, so comparisons fail cleanly instead of
    // dereferencing null.
    return c && c->Hint() ? c->Hint() : L"";
  }
  bool Enabled(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    return c && c->IsEnabled();
  }
  bool Shown(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    return c && c->IsShown();
  }
  static std::wstring T(const char* key) { return TextBase().GetText(key); }
  // Sends the panel the same event a click on control id delivers.
  void Click(int id) { Panel().OnGuiEvent(0x0101, id, Panel().dialog.FindControl(id)); }

  std::unique_ptr<navytest::NavyGame> world_;
  cJednostkaLadowa* own_ = nullptr;
};

// Edit boxes whose hints the visibility cases check.
constexpr int kFieldIds[] = {354, 358, 360, 363, 366, 369, 371, 374, 377, 379};
// Order icons, each of which stays disabled for a unit the viewer does not own or cannot see.
constexpr int kIconIds[] = {355, 361, 364, 367, 372, 375, 380, 381, 382, 383, 384, 385, 386, 387, 388, 390};

TEST_F(UnitPanelTest, WhatShowsFollowsTheViewersVisibilityAndOwnership) {
  cJednostkaLadowa* enemy = world_->Land(2, UNIT_INFANTRY_DIVISION, 6, 2, 4);
  struct Case {
    cJednostkaLadowa* unit;
    int visibility;
    bool nameShown, allShown, ownIcons;
  };
  // Visibility 0 and 2 hide the unit; 3 and 4 show only its name, country and picture; 5 shows
  // type, level and action points; the own unit at 6 also enables its order icons.
  const Case cases[] = {
      {nullptr, 0, false, false, false}, {enemy, 0, false, false, false}, {enemy, 2, false, false, false},
      {enemy, 3, true, false, false},    {enemy, 4, true, false, false},  {enemy, 5, true, true, false},
      {own_, 6, true, true, true},
  };
  for (const Case& c : cases) {
    // The no-unit case is traced as -1.
    SCOPED_TRACE(c.unit ? c.visibility : -1);
    if (c.unit) {
      c.unit->visibility = c.visibility;
      Select(c.unit);
    } else {
      world_->game().controller.ClearSelection();
    }
    EXPECT_EQ(Panel().selectedUnit, c.unit);
    EXPECT_EQ(Field(354), c.nameShown ? c.unit->name : L"-");
    EXPECT_EQ(Field(358), c.nameShown ? world_->country(c.unit->country).name : L"-");
    EXPECT_EQ(Shown(352), c.nameShown);
    EXPECT_EQ(Shown(357), c.nameShown);
    EXPECT_EQ(Field(360), c.allShown ? GetUnitTypeText(UNIT_INFANTRY_DIVISION) : L"-");
    EXPECT_EQ(Field(363), c.allShown ? L"1" : L"-");
    EXPECT_EQ(Field(369), c.allShown ? L"4" : L"-");
    if (!c.nameShown) {
      for (int id : kFieldIds) EXPECT_EQ(HintOf(id), T("unitpanel_no_unit_selected")) << id;
      for (int id : kIconIds) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(HintOf(id), T("unitpanel_no_unit_selected")) << id;
      }
    } else if (c.allShown && !c.ownIcons) {
      for (int id : kIconIds) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(HintOf(id), T("unitpanel_not_owned_unit")) << id;
      }
    } else if (!c.allShown) {
      // Name seen but not the rest: the rename icon explains the unit is not owned, and every icon
      // is disabled.
      EXPECT_EQ(HintOf(355), T("unitpanel_rename_hint_not_owned"));
      for (int id : kIconIds) EXPECT_FALSE(Enabled(id)) << id;
    }
    if (c.ownIcons) {
      // Rename, commanders and disband are enabled for an own unit with action points.
      for (int id : {355, 372, 380}) EXPECT_TRUE(Enabled(id)) << id;
      EXPECT_EQ(HintOf(355), T("unitpanel_rename_hint_allowed"));
      // No move has been recorded yet, so the undo icon says none is possible.
      EXPECT_EQ(HintOf(381), T("unitpanel_undo_move_icon_hint_no_undo_possible"));
    }
  }
}

TEST_F(UnitPanelTest, SupplyNamesItsSourceOrWhyThereIsNone) {
  const std::wstring cityName = world_->hex(0, 2).city->name;
  struct Case {
    const char* what;
    int supply, turnsWithout, sourceX, sourceY;
    std::wstring text, hint;
    bool icon;
  };
  // Supply 0 shows the longer out-of-supply text with 3; turns without supply show their count; a
  // source of (-1,-1) gives the peace-time text; (6,2) has no city, so the panel shows its error
  // text and hint. Only a city source enables the icon.
  const Case cases[] = {
      {"level 0", 0, 0, 0, 2, text::Format(T("unitpanel_supply_out_of_supply_more"), 3),
       text::Format(T("unitpanel_supply_out_of_supply_more_hint"), 3), false},
      {"turns without supply", 4, 2, 0, 2, text::Format(T("unitpanel_supply_out_of_supply"), 2),
       text::Format(T("unitpanel_supply_out_of_supply_hint"), 2), false},
      {"no source", 7, 0, -1, -1, text::Format(T("unitpanel_supply_peace_time"), 7),
       text::Format(T("unitpanel_supply_peace_time_hint"), 7), false},
      {"a source without a city", 8, 0, 6, 2, L"-! BUG !-", L"No city at given coordinates (6, 2)", false},
      {"a city source", 8, 0, 0, 2, text::Format(T("unitpanel_supply_value_from_city"), 8, cityName),
       text::Format(T("unitpanel_supply_value_from_city_hint"), 8, cityName), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own_->supply = c.supply;
    own_->turnsWithoutSupply = c.turnsWithout;
    own_->supplySourceX = c.sourceX;
    own_->supplySourceY = c.sourceY;
    Select(own_);
    EXPECT_EQ(Field(366), c.text);
    EXPECT_EQ(HintOf(366), c.hint);
    EXPECT_EQ(Enabled(367), c.icon);
    EXPECT_EQ(HintOf(367), c.icon ? T("unitpanel_supply_icon_hint") : c.hint);
    // supplyTargetX holds the source's column only while the icon is enabled, and -1 otherwise;
    // the last case leaves 0.
    EXPECT_EQ(Panel().supplyTargetX, c.icon ? 0 : -1);
  }
  // The icon takes the view and the selection to the source city.
  Click(367);
  EXPECT_EQ(world_->game().controller.selectedHex, &world_->hex(0, 2));
}

TEST_F(UnitPanelTest, AFrozenLandUnitShowsItsFreezeInsteadOfItsActionPoints) {
  // A counter of 0 shows the 4 action points, 3 shows the freeze with its turns, and 10000 shows
  // the text for an unknown length.
  const std::pair<int, std::wstring> cases[] = {
      {0, L"4"}, {3, text::Format(T("unitpanel_ap_frozen"), 3)}, {10000, T("unitpanel_ap_frozen_unknown")}};
  for (const auto& [counter, text] : cases) {
    own_->freezeCounter = counter;
    Select(own_);
    EXPECT_EQ(Field(369), text) << counter;
  }
}

TEST_F(UnitPanelTest, TheSameUnitSelectedAgainKeepsItsPictureWithoutLoadingItAgain) {
  const std::string file = "U" + std::to_string(own_->id) + ".png";
  Picture(file);
  // The message a successful load of this picture writes; its count tells how many times the file
  // was read.
  const std::wstring loaded = text::Format(L"Units images\\%s\" (1) [OK]", text::Utf8ToWide(file));
  Select(own_);
  EXPECT_EQ(folder_.Count(loaded), 1);
  Select(own_);
  Panel().Refresh();
  // Neither the repeated selection nor Refresh read the file again.
  EXPECT_EQ(folder_.Count(loaded), 1);
  auto* picture = static_cast<CDXUTImage*>(Panel().dialog.FindControlOfType(352, kControlImage));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->IsShown());
  cTextureSlot& slot = g_TextureSlots[cUnitPanel::kPictureSlot];
  // The panel's image draws the slot's texture, not a copy of its own.
  EXPECT_EQ(picture->texture, slot.texture());

  // Another picture in the shared slot (the fleets dialog's): the panel
  // draws none of the freed texture, and its next Refresh loads its own.
  slot.Load(L"data\\gfx\\Units images\\default.png", 1, 1);
  Panel().SetHidden(false);
  Panel().Render(0.0f);
  // After another load into the slot, Render leaves the image without a texture rather than
  // drawing the replaced one.
  EXPECT_EQ(picture->texture, nullptr);
  Panel().Refresh();
  Panel().Render(0.0f);
  EXPECT_EQ(folder_.Count(loaded), 2);
  EXPECT_EQ(picture->texture, slot.texture());

  // Another unit and back: loaded again.
  cJednostkaLadowa* other = world_->Land(1, UNIT_INFANTRY_DIVISION, 6, 2, 4);
  Select(other);
  Select(own_);
  // Selecting another unit and then returning loads the file a third time.
  EXPECT_EQ(folder_.Count(loaded), 3);

  // A unit selected while unseen gets its own picture once it is seen.
  cJednostkaLadowa* spotted = world_->Land(2, UNIT_INFANTRY_DIVISION, 6, 3, 4);
  const std::string spottedFile = "U" + std::to_string(spotted->id) + ".png";
  Picture(spottedFile);
  // At visibility 2 the panel shows no picture; once the unit is seen at 5, Refresh loads its own
  // file into the slot.
  spotted->visibility = 2;
  Select(spotted);
  spotted->visibility = 5;
  Panel().Refresh();
  EXPECT_NE(slot.fileName().find(text::Utf8ToWide(spottedFile)), std::wstring::npos) << slot.fileName();
}

TEST_F(UnitPanelTest, DisbandingAsksFirstThenRefundsHalfTheStrengthAtTheReplacementPrice) {
  cCountry& c1 = world_->country(1);
  c1.productionPoints = 10.0;
  Select(own_);
  // The disband icon opens a question only; nothing is removed before Yes.
  Click(380);
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  EXPECT_EQ(Panel().pendingChild, cUnitPanel::kDisbandChild);
  // The question's Yes reaches the panel as its owner.
  cDialog* question = ModalDialogStack.back();
  // 705 is the question's Yes button.
  question->OnGuiEvent(0x0101, 705, question->dialog.FindControl(705));
  DeletePendingScreens();
  // 4 SP x 0.5 x 2.0 = 4 PP.
  EXPECT_DOUBLE_EQ(c1.productionPoints, 14.0);
  // The unit leaves the game and its hex, the selection is cleared and the panel falls back to
  // "-".
  EXPECT_TRUE(world_->game().landUnits.empty());
  EXPECT_EQ(world_->hex(3, 2).unit, nullptr);
  EXPECT_EQ(world_->game().controller.selectedHex, nullptr);
  EXPECT_EQ(Panel().selectedUnit, nullptr);
  EXPECT_EQ(Panel().pendingChild, cUnitPanel::kNoChild);
  EXPECT_EQ(Field(354), L"-");
}

TEST_F(UnitPanelTest, ASecondRenameClickOpensNothingAndTheAnswerRenamesTheUnit) {
  Select(own_);
  Click(355);
  // The second click while the input is open pushes nothing.
  Click(355);
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  cDialog* input = ModalDialogStack.back();
  auto* edit = static_cast<CDXUTEditBox*>(input->dialog.FindControlOfType(698, kControlEditBox));
  ASSERT_NE(edit, nullptr);
  // The input starts with the unit's current name.
  EXPECT_EQ(std::wstring(edit->GetText()), own_->name);
  edit->SetContents(L"Guards");
  // 699 is the input's OK button; the new name reaches the unit and the panel field.
  input->OnGuiEvent(0x0101, 699, input->dialog.FindControl(699));
  DeletePendingScreens();
  EXPECT_EQ(own_->name, L"Guards");
  EXPECT_EQ(Field(354), L"Guards");
  EXPECT_TRUE(ModalDialogStack.empty());
  // Closed by the computer's turn instead of its buttons, the input no
  // longer blocks the button.
  Click(355);
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  CloseTopDialogs(-1);
  DeletePendingScreens();
  Click(355);
  // A fresh input opens, so the pending rename was cleared when the dialog closed.
  EXPECT_EQ(ModalDialogStack.size(), 1u);
}

// Loading a unit onto a ship in the port it stands in: the new ship joins the
// acting country's moved fleet there, or else a new fleet of its own; a unit
// away from any port pays nothing.
TEST_F(UnitPanelTest, LoadingOntoAShipJoinsTheMovedFleetInThePortOrMakesANewOne) {
  cGame& game = world_->game();
  cCountry& c1 = world_->country(1);
  struct Case {
    const char* what;
    bool amphibious, movedFleet, inPort;
  };
  const Case cases[] = {{"cargo, beside a moved fleet", false, true, true},
                        {"landing ship, beside a moved fleet", true, true, true},
                        {"cargo", false, false, true},
                        {"landing ship", true, false, true},
                        {"no port", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // (3,0) has no port on or next to it.
    const int x = c.inPort ? 0 : 3, y = c.inPort ? 2 : 0;
    cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, x, y, 4);
    // Every fleet is marked unmoved first, so only the fleet made for this case counts as a moved
    // fleet in the port.
    for (auto& f : game.fleets) f->moved = false;
    // A moved fleet of one cruiser at sea node 4, the node a new fleet in this port also gets.
    cFleet* moved = c.movedFleet ? world_->Fleet(1, 4, {UNIT_CRUISER}, true) : nullptr;
    c1.seaTransportPoints = 10;
    c1.amphibiousInvasionPoints = 10;
    // Counts, the next ship id and message totals are taken before the load, since earlier cases
    // have added ships, fleets and messages.
    const size_t fleets = game.fleets.size(), ships = game.navalUnits.size();
    const int nextShip = game.lastNavalUnitId + 1;
    const int joined = folder_.Count(L"Loading unit: transport will be added to existing fleet");
    const int created = folder_.Count(L"Loading unit: new fleet will be created");

    EXPECT_EQ(LoadUnitOntoShip(*unit, c.amphibious), c.inPort);

    if (!c.inPort) {
      EXPECT_EQ(c1.seaTransportPoints, 10);
      EXPECT_EQ(game.navalUnits.size(), ships);
      EXPECT_EQ(world_->hex(x, y).unit, unit);
      // The refused unit is still on its hex; it is taken off by hand, as a load does for the
      // others.
      world_->hex(x, y).unit = nullptr;
      continue;
    }
    // A cargo ship costs 2 STP (10 - 2 = 8) and a landing ship 3 AIP (10 - 3 = 7); each leaves the
    // other pool at 10.
    EXPECT_EQ(c1.seaTransportPoints, c.amphibious ? 10 : 8);
    EXPECT_EQ(c1.amphibiousInvasionPoints, c.amphibious ? 7 : 10);
    ASSERT_EQ(game.navalUnits.size(), ships + 1);
    cJednostkaMorska* ship = game.navalUnits.back().get();
    const int type = c.amphibious ? UNIT_AMPHIBIOUS_SHIP : UNIT_CARGO_SHIP;
    EXPECT_EQ(ship->id, nextShip);
    EXPECT_EQ(ship->type, type);
    EXPECT_EQ(ship->country, 1);
    // Hit points come from the ship row: 7 for cargo, 9 for a landing ship.
    EXPECT_EQ(ship->hitPoints, c.amphibious ? 9 : 7);
    EXPECT_EQ(ship->name, text::Format(T(c.amphibious ? "landing_task_force_#%i" : "transport_#%i"), nextShip));
    EXPECT_EQ(ship->carriedUnit, unit);
    ASSERT_NE(ship->fleet, nullptr);
    EXPECT_EQ(ship->fleetId, ship->fleet->id);
    if (c.movedFleet) {
      EXPECT_EQ(ship->fleet, moved);
      EXPECT_EQ(game.fleets.size(), fleets);
      // Two ships: the cruiser, then the new ship at the back.
      EXPECT_EQ(moved->ships.size(), 2u);
      EXPECT_EQ(moved->ships.back(), ship);
      EXPECT_EQ(folder_.Count(L"Loading unit: transport will be added to existing fleet"), joined + 1);
    } else {
      EXPECT_EQ(game.fleets.size(), fleets + 1);
      EXPECT_EQ(ship->fleet->name, text::Format(T("fleet_#%i"), ship->fleet->id));
      // A new fleet starts as moved, at the port's sea node 4, holding only the new ship.
      EXPECT_TRUE(ship->fleet->moved);
      EXPECT_EQ(ship->fleet->seaNode, 4);
      EXPECT_EQ(ship->fleet->ships.size(), 1u);
      EXPECT_EQ(folder_.Count(L"Loading unit: new fleet will be created"), created + 1);
    }
    // The unit has left the map for the ship.
    EXPECT_EQ(world_->hex(x, y).unit, nullptr);
    // x of -1 marks the unit as off the map; its carrier is the new ship.
    EXPECT_EQ(unit->x, -1);
    EXPECT_EQ(unit->transporter, ship);
    const auto& aboard = c.amphibious ? game.landUnitsOnAmphibious : game.landUnitsOnTransports;
    EXPECT_EQ(aboard.back().get(), unit);
    // The unit moved from landUnits to the list for its ship type.
    for (const auto& u : game.landUnits) EXPECT_NE(u.get(), unit);
  }
}

TEST_F(UnitPanelTest, APortWithoutASeaNodeRefusesTheLoadAndTakesNoPoints) {
  world_->game().seaGraph.nodes[3].mainHexX = 5;  // port A's node no longer starts at (0,2)
  cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 0, 2, 4);
  world_->country(1).seaTransportPoints = 10;
  // The load is refused before any point is taken, and the unit stays on (0,2).
  EXPECT_FALSE(LoadUnitOntoShip(*unit, false));
  EXPECT_EQ(world_->country(1).seaTransportPoints, 10);
  EXPECT_EQ(folder_.Count(L"ERROR! While loading unit to transporter or amphibious, there is no port at coordinates 0 2"), 1);
  EXPECT_EQ(world_->hex(0, 2).unit, unit);
}

TEST_F(UnitPanelTest, TheUndoButtonSaysWhyAMoveCannotBeUndoneAndUndoesTheLastOne) {
  cJednostkaLadowa* other = world_->Land(1, UNIT_INFANTRY_DIVISION, 6, 2, 4);
  sMoveUndoRecord& undo = world_->game().controller.undo;
  struct Case {
    cJednostka* recorded;
    bool spotted;
    const char* hint;
  };
  // No record, a record for another unit, the own unit's record with an enemy spotted, and the own
  // record alone; only the last enables the button.
  const Case cases[] = {{nullptr, false, "unitpanel_undo_move_icon_hint_no_undo_possible"},
                        {other, false, "unitpanel_undo_move_icon_hint_wrong_unit_selected"},
                        {own_, true, "unitpanel_undo_move_icon_hint_enemy_unit_discovered"},
                        {own_, false, "unitpanel_undo_move_icon_hint"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    // Records the unit with 4 action points and the start hex (1,2), which the final click
    // restores.
    undo.Record(c.recorded, 4, 1, 2);
    // The no-undo case also clears the recorded unit.
    if (!c.recorded) undo.unit = nullptr;
    own_->enemySpotted = c.spotted;
    Select(own_);
    EXPECT_EQ(HintOf(381), T(c.hint));
    EXPECT_EQ(Enabled(381), c.recorded == own_ && !c.spotted);
  }
  // The unit goes back to where its move began.
  own_->actionPoints = 1;
  Click(381);
  EXPECT_EQ(own_->x, 1);
  EXPECT_EQ(own_->y, 2);
  EXPECT_EQ(own_->actionPoints, 4);
  EXPECT_EQ(world_->hex(1, 2).unit, own_);
  // The unit is back on (1,2), and (3,2) is empty.
  EXPECT_EQ(world_->hex(3, 2).unit, nullptr);
}

TEST_F(UnitPanelTest, AnAirMissionButtonSetsItsOrderAndMarksWhileNoChildDialogIsOpen) {
  cJednostkaLotnicza* plane = world_->Air(1, UNIT_FIGHTER, 6, 2);
  plane->actionPoints = plane->startingActionPoints = 2;
  Select(plane);
  ASSERT_TRUE(Enabled(388)) << HintOf(388);
  // A rename waiting for its answer holds the mission back.
  Click(355);
  // With the rename input pending, the mission button sets no order and marks no hex.
  Click(388);
  EXPECT_EQ(world_->game().controller.orderMode, ORDER_NONE);
  EXPECT_EQ(world_->MarkedCount(kMarkRecon | kMarkSeaZone), 0);
  CloseTopDialogs(-1);
  DeletePendingScreens();
  Click(388);
  EXPECT_EQ(world_->game().controller.orderMode, ORDER_RECON);
  // With no child open, the same click sets the recon order and marks hexes.
  EXPECT_GT(world_->MarkedCount(kMarkRecon | kMarkSeaZone), 0);
  // The selection keeps its mark.
  EXPECT_TRUE(world_->hex(6, 2).markBits & kMarkSelected);
}

// The worker refreshes the panel when it hands the turn back while the main
// thread draws it; both hold the game lock for it.
TEST_F(UnitPanelTest, TheWorkersRefreshAtTheHandBackRunsBesideTheFrameRender) {
  Select(own_);
  Panel().SetHidden(false);
  std::atomic<bool> stop{false};
  // The worker hides and restores the panels 30 times, while the main loop renders under
  // cGameLockGuard until the worker is done.
  std::thread worker([&] {
    for (int i = 0; i < 30; ++i) {
      RememberAndHidePanels();
      RestoreRememberedPanels();
    }
    stop = true;
  });
  while (!stop) {
    cGameLockGuard lock;
    Panel().Render(0.0f);
  }
  worker.join();
  // After the race the panel is visible again and still shows the selected unit's name.
  EXPECT_EQ(Field(354), own_->name);
  EXPECT_FALSE(Panel().hidden);
}

class CommandersDialogTest : public UnitPanelTest {
protected:
  // Selects own_ and clicks icon 372; the dialog is read from the top of ModalDialogStack, or null
  // if nothing opened.
  cDialogDowodcow* Open() {
    Select(own_);
    Click(372);
    EXPECT_EQ(Panel().pendingChild, cUnitPanel::kCommanderChild);
    return ModalDialogStack.empty() ? nullptr : static_cast<cDialogDowodcow*>(ModalDialogStack.back());
  }
  static CDXUTListBox* ListOf(cDialogDowodcow* d, int id) {
    return static_cast<CDXUTListBox*>(d->dialog.FindControlOfType(id, kControlListBox));
  }
  static std::vector<std::wstring> Names(cDialogDowodcow* d, int id) {
    std::vector<std::wstring> names;
    CDXUTListBox* list = ListOf(d, id);
    // Reads column 0 of each row, the commander's name; empty if the list is missing.
    for (int r = 0; list && r < list->GetRowCount(); ++r) names.push_back(list->RowAt(r)->texts[0]);
    return names;
  }
  static bool On(cDialogDowodcow* d, int id) {
    CDXUTControl* c = d->dialog.FindControl(id);
    return c && c->IsEnabled();
  }
  static void Press(cDialogDowodcow* d, int id) { d->OnGuiEvent(0x0101, id, d->dialog.FindControl(id)); }
  // Adds commander id with a skill, for country 1 and type 0 unless given, and sets its name
  // afterwards.
  void Commander(int id, const wchar_t* name, int skill, int country = 1, int type = 0) {
    world_->Commander(id, country, type, skill, 1)->name = name;
  }
};

TEST_F(CommandersDialogTest, EqualSkillsKeepTheGamesOrderAndTheBestIsSelected) {
  Commander(1, L"Able", 2);
  Commander(2, L"Baker", 5);
  Commander(3, L"Charlie", 2);
  Commander(4, L"Dog", 5);
  Commander(5, L"Easy", 9, 2);          // another country's
  Commander(6, L"Fox", 9, 1, 1);        // an air commander
  cDialogDowodcow* d = Open();
  ASSERT_NE(d, nullptr);
  // List 867 offers country 1's type-0 commanders by skill, highest first: Baker and Dog at 5,
  // then Able and Charlie at 2, each tie in the game's order. Easy, of country 2, and Fox, of type
  // 1, are left out.
  EXPECT_EQ(Names(d, 867), (std::vector<std::wstring>{L"Baker", L"Dog", L"Able", L"Charlie"}));
  EXPECT_EQ(ListOf(d, 867)->SelectedRow(), 0);
  // With the top row selected, assign (870) is on; recall (865) is off, as the unit has no
  // commander.
  EXPECT_TRUE(On(d, 870));
  EXPECT_FALSE(On(d, 865));
  // Assigning takes the selected row, Baker, who is commanders[1].
  Press(d, 870);
  EXPECT_EQ(own_->commander, world_->game().commanders[1].get());
  EXPECT_EQ(world_->game().commanders[1]->state, cCommander::kAssigned);
  EXPECT_EQ(world_->game().commanders[1]->unit, own_);
}

TEST_F(CommandersDialogTest, AUnitWithACommanderMayOnlyRecallHimAndHeThenHeadsToHeadquarters) {
  Commander(1, L"Able", 4);
  Commander(2, L"Baker", 3);
  // Able starts out assigned to own_.
  unittest::UnitGame::Assign(world_->game().commanders[0].get(), own_);
  cDialogDowodcow* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(On(d, 870));
  // Even with a row picked in 867, assign stays off while the unit has a commander.
  Press(d, 867);
  EXPECT_FALSE(On(d, 870));
  EXPECT_TRUE(On(d, 865));
  EXPECT_EQ(Names(d, 869), std::vector<std::wstring>{L"Able"});
  // List 869 shows the unit's commander, with his status in column 3.
  EXPECT_EQ(ListOf(d, 869)->RowAt(0)->texts[3], T("commander_status_assigned"));

  // A range value is set so the recall's reset to -1 can be seen.
  own_->commanderInRange = 7;
  Press(d, 865);
  cCommander* able = world_->game().commanders[0].get();
  EXPECT_EQ(own_->commander, nullptr);
  EXPECT_EQ(own_->commanderInRange, -1);
  EXPECT_EQ(able->state, cCommander::kGoingToHeadquarters);
  EXPECT_EQ(able->unit, nullptr);
  // Able leaves the unit for headquarters and stays in 869 with his new status; 867 now holds only
  // Baker, assign turns on and recall off.
  EXPECT_EQ(Names(d, 867), std::vector<std::wstring>{L"Baker"});
  ASSERT_EQ(Names(d, 869), std::vector<std::wstring>{L"Able"});
  EXPECT_EQ(ListOf(d, 869)->RowAt(0)->texts[3], T("commander_status_heading_to_hq"));
  EXPECT_TRUE(On(d, 870));
  EXPECT_FALSE(On(d, 865));
}

TEST_F(CommandersDialogTest, EscapeClosesTheDialogAndTellsThePanel) {
  Commander(1, L"Able", 4);
  cDialogDowodcow* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->owner, &Panel());
  // Changed after opening, so the field showing it proves the close made the panel refresh.
  own_->name = L"Renamed meanwhile";
  // Escape goes straight to the dialog's OnKeyboard, not through the router.
  d->OnKeyboard(VK_ESCAPE, true, false);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(Panel().pendingChild, cUnitPanel::kNoChild);
  // The panel refreshed on the dialog's close.
  EXPECT_EQ(Field(354), L"Renamed meanwhile");
}

TEST_F(CommandersDialogTest, NoUnitLogsTheErrorAndOpensNothing) {
  // A null unit is refused: nothing is created and the error is logged once.
  EXPECT_EQ(cDialogDowodcow::Create(nullptr), nullptr);
  EXPECT_EQ(folder_.Count(L"ERROR: Critical error: cannot create commander assignment dialog - unit is NULL. Exiting."),
            1);
}

}  // namespace
