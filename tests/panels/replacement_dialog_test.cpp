// The replacement dialog: how much a unit may take by its supply, the ground
// it stands on and the country's points, what a purchase changes and costs,
// its keys, and the unit panel that opens it and hears its answer.
#include "ui/replacement_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../units/navy_fixture.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/scroll_controls.h"
#include "platform/win32_codes.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/panels.h"

namespace {

// One percent of an infantry division (4 SP at level 1, 6 at level 3) costs
// 4 x 25 / 100 = 1 PP, with 20 % more for each level above the first; a
// fighter has 8 SP at 2 PP each. Supply 9-10 allows 25 % or 3 SP at once,
// supply 5-6 15 % or 2 SP, supply 0 nothing.
sRulesConstants RplRules(const char* landPrice = "Replacement PP per SP;25;1;1.5;1.5;2;2;1") {
  // Checks how cDialogUzupelnien sizes, shows and applies a replacement purchase against a small
  // rule set. Create reads the unit's type, level, strength and supply, the owner of its hex and
  // the country's production points, then fixes a cost per step and a maximum that also becomes
  // the top of slider 849. The fixture loads the 1024x768 layout and the English text base before
  // each world is built. Key sends presses through the game's keyboard router, so the top dialog
  // handles them as in play. The unit panel opens the dialog as its child through icon 375 and
  // clears its pending child when the answer arrives.
  return unittest::Rules({{9, "SP level 1;4;4;5;5;6;6;3"},
                          {11, "SP level 3;6;6;7;7;8;8;4"},
                          {14, "8;10;10"},
                          {50, "Band limits;10;8;6;4;2;0;0;0;0;0"},
                          {55, "E land;25;20;15;10;5;0;0;0;0;0"},
                          {56, "F air;3;2;2;1;1;0;0;0;0;0"},
                          {78, landPrice},
                          {80, "Air replacement PP per SP;2;3;4"},
                          {82, "20;level surcharge"},
                          {83, "25;air level-up value"}});
}

class ReplacementDialogTest : public guitest::GuiTest {
protected:
  // The layout and the text base are loaded before the screens are installed and the world is
  // built; a missing text database stops the test here with a hint.
  void SetUp() override {
    GuiTest::SetUp();
    CreateGameLock();
    const std::string layout = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(layout.begin(), layout.end())));
    TextBase().SetLanguageCode(L"ENG");
    ASSERT_TRUE(TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true))
        << "build the game_folder target";
    InstallGameScreens();
    Build(RplRules());
  }
  void TearDown() override {
    // Every dialog is closed and pending screens are deleted first; the panel, the world, the
    // texts and the game lock are then freed in turn.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    delete g_UnitPanel;
    g_UnitPanel = nullptr;
    world_.reset();
    TextBase().Clear();
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // Germany (1) with its ally (4), its enemy (2) and a neutral (3); each owns
  // one land hex: (3,2) and (1,2), (6,2), (7,2).
  void Build(const sRulesConstants& rules) {
    world_.reset();  // the game it installed goes first
    world_ = std::make_unique<navytest::NavyGame>(rules);
    world_->game().gameState = 7;
    // Country 1 holds (3,2) and (1,2), country 2 holds (6,2), country 4 holds (7,2) and country 3
    // holds (0,3); the cases choose own, enemy, ally or neutral ground by these hexes.
    for (auto [x, y, owner] : {std::tuple{3, 2, 1}, {1, 2, 1}, {6, 2, 2}, {7, 2, 4}, {0, 3, 3}})
      world_->hex(x, y).owner = static_cast<uint8_t>(owner);
    // The controller acts for country 1, so its units are the player's own in the dialog and the
    // panel.
    world_->game().controller.country = &world_->country(1);
  }
  cCountry& Germany() { return world_->country(1); }

  cDialogUzupelnien* Push(cJednostka* unit) {
    // Create returns null when it refuses its input, so only a created dialog is pushed, and the
    // caller checks the result.
    cDialogUzupelnien* d = cDialogUzupelnien::Create(unit);
    if (d) PushDialog(d, 0);
    return d;
  }
  static std::wstring Field(cDialog& d, int id) {
    auto* e = static_cast<CDXUTEditBox*>(d.dialog.FindControlOfType(id, kControlEditBox));
    return e ? e->GetText() : L"<none>";
  }
  static CDXUTSlider* Slider(cDialog& d) {
    return static_cast<CDXUTSlider*>(d.dialog.FindControlOfType(849, kControlSlider));
  }
  // As the game's keyboard router hands a key to the top dialog.
  static void Key(UINT key) {
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    // Deleting pending screens after the release removes any dialog the key closed, before the
    // checks read ModalDialogStack.
    DeletePendingScreens();
  }

  std::unique_ptr<navytest::NavyGame> world_;
};

TEST_F(ReplacementDialogTest, TheMostOnOfferFollowsSupplyGroundStrengthAndPoints) {
  struct sCase {
    const char* what;
    bool air;
    int level, strength, supply, x, y;
    double points;
    float cost;
    int most;
  };
  // Own ground, supply 10, 30 PP at 1 PP a percent and 40 % missing give min(25, 30, 40) = 25.
  // Enemy and neutral ground lower this to 20; ally ground keeps 25. 12.9 PP buys 12, rounded
  // down. At level 3, 6 x 0.25 x 1.4 = 2.1 PP a percent, and 30 / 2.1 = 14.3 gives 14. Air at 2 of
  // 8 SP: 3 SP allowed, 6 missing, 50 affordable, so 3. Air at level 2 costs 2.5, which 2.4 PP
  // cannot pay.
  const sCase cases[] = {
      {"land, full supply, 30 steps paid for", false, 1, 60, 10, 3, 2, 30.0, 1.0f, 25},
      {"on the enemy's ground", false, 1, 60, 10, 6, 2, 30.0, 1.0f, 20},
      {"on a neutral's ground", false, 1, 60, 10, 0, 3, 30.0, 1.0f, 20},
      {"on an ally's ground", false, 1, 60, 10, 7, 2, 30.0, 1.0f, 25},
      {"no points", false, 1, 60, 10, 3, 2, 0.0, 1.0f, 0},
      {"points for 12.9 steps", false, 1, 60, 10, 3, 2, 12.9, 1.0f, 12},
      {"what is missing to full strength", false, 1, 90, 10, 3, 2, 30.0, 1.0f, 10},
      {"lower supply", false, 1, 60, 5, 3, 2, 30.0, 1.0f, 15},
      {"no supply", false, 1, 60, 0, 3, 2, 30.0, 1.0f, 0},
      {"level 3: 6 SP and two surcharges", false, 3, 60, 10, 3, 2, 30.0, 6 * 0.25f * 1.4f, 14},
      {"air at 7 of 8 SP", true, 1, 7, 10, 3, 2, 100.0, 2.0f, 1},
      {"air at 2 of 8 SP", true, 1, 2, 10, 3, 2, 100.0, 2.0f, 3},
      {"air on the enemy's ground: a fifth of 8", true, 1, 2, 10, 6, 2, 100.0, 2.0f, 1},
      {"air level 2", true, 2, 2, 10, 3, 2, 2.4, 2.5f, 0},
      {"air, 5 PP", true, 1, 2, 5, 3, 2, 5.0, 2.0f, 2},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case puts a fresh unit on its hex, so the hex is emptied before and after the case.
    world_->hex(c.x, c.y).unit = nullptr;
    // The air unit takes its strength and supply when it is made; the land unit's strength, a
    // percent, is set below.
    cJednostka* unit = c.air ? static_cast<cJednostka*>(world_->Air(1, UNIT_FIGHTER, c.x, c.y, c.strength, c.supply))
                             : world_->Land(1, UNIT_INFANTRY_DIVISION, c.x, c.y, 4);
    unit->level = c.level;
    unit->supply = c.supply;
    if (!c.air) unit->strength = c.strength;
    Germany().productionPoints = c.points;
    // The dialog is created without being pushed, so the unique_ptr owns it and frees it at the
    // end of each case.
    std::unique_ptr<cDialogUzupelnien> d(cDialogUzupelnien::Create(unit));
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->cost, c.cost);
    EXPECT_EQ(d->maximum, c.most);
    EXPECT_EQ(Slider(*d)->maximum, c.most);
    EXPECT_EQ(d->Amount(), 0) << "the slider starts at 0";
    world_->hex(c.x, c.y).unit = nullptr;
  }
}

TEST_F(ReplacementDialogTest, MThenEnterBuysTheMostAndPaysForIt) {
  cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  unit->strength = 60;
  unit->movementRange.push_back({unit, 3, 1, 0, 1});
  Germany().productionPoints = 30.0;
  cDialogUzupelnien* d = Push(unit);
  ASSERT_NE(d, nullptr);
  // 60 % of 4 SP is 2.40 SP; nothing is bought yet and 30 PP are on hand.
  EXPECT_EQ(Field(*d, 844), L"2.40 (60%)");
  EXPECT_EQ(Field(*d, 846), L"0.00 PP");
  EXPECT_EQ(Field(*d, 848), L"30.00 PP");

  // M moves the slider to the maximum of 25 steps at 1 PP each, so 85 % of 4 SP shows as 3.40.
  Key('M');
  EXPECT_EQ(d->Amount(), 25);
  EXPECT_EQ(Field(*d, 844), L"3.40 (85%)");
  EXPECT_EQ(Field(*d, 846), L"25.00 PP");
  EXPECT_EQ(unit->strength, 60) << "nothing is bought before OK";

  // Enter is OK: strength rises by 25, all action points and the movement range are spent, and 30
  // - 25 = 5 PP remain.
  Key(VK_RETURN);
  EXPECT_EQ(unit->strength, 85);
  EXPECT_EQ(unit->actionPoints, 0);
  EXPECT_TRUE(unit->movementRange.empty());
  EXPECT_DOUBLE_EQ(Germany().productionPoints, 5.0);
  EXPECT_TRUE(ModalDialogStack.empty());
}

TEST_F(ReplacementDialogTest, NothingToBuyOrCancelledChangesNothingButCloses) {
  cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  unit->strength = 60;
  for (UINT key : {UINT{VK_RETURN}, UINT{VK_ESCAPE}}) {
    // No points: the most is 0 and OK only closes; with points, Escape after M.
    Germany().productionPoints = key == VK_RETURN ? 0.0 : 30.0;
    cDialogUzupelnien* d = Push(unit);
    ASSERT_NE(d, nullptr);
    if (key == VK_ESCAPE) Key('M');
    Key(key);
    EXPECT_TRUE(ModalDialogStack.empty()) << key;
    EXPECT_EQ(unit->strength, 60) << key;
    // The action points stay at the 4 the unit was made with, so neither path costs the unit its
    // turn.
    EXPECT_EQ(unit->actionPoints, 4) << key;
    EXPECT_DOUBLE_EQ(Germany().productionPoints, key == VK_RETURN ? 0.0 : 30.0) << key;
  }
}

TEST_F(ReplacementDialogTest, BadDataIsRefusedOrBoundedWithOneWarning) {
  testutil::LogCapture log;
  // No unit: the error is logged and nothing opens.
  EXPECT_EQ(cDialogUzupelnien::Create(nullptr), nullptr);
  EXPECT_EQ(log.Count(L"ERROR: Critical error: cannot create replacements dialog - unit is NULL. Exiting."), 1);

  // A supply level the table does not reach: no replacements.
  cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  unit->strength = 60;
  // Supply 51 lies above the top limit of the band row, so Create finds no band for it.
  unit->supply = 51;
  Germany().productionPoints = 30.0;
  std::unique_ptr<cDialogUzupelnien> d(cDialogUzupelnien::Create(unit));
  EXPECT_EQ(d->maximum, 0);
  EXPECT_EQ(log.Count(L"WARNING: supply level 51 is outside the replacement table: no replacements"), 1);

  // Free replacements: only the supply bounds them, without points.
  d.reset();
  // A land price of 0 makes replacements free; the world is rebuilt with that row in place.
  Build(RplRules("Replacement PP per SP;0;1;1.5;1.5;2;2;1"));
  unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  unit->strength = 60;
  Germany().productionPoints = 0.0;
  // Two dialogs for the same unit; the maximum of 25 comes from supply alone, since 0 PP do not
  // bound a zero price.
  for (int i = 0; i < 2; ++i) {
    d.reset(cDialogUzupelnien::Create(unit));
    EXPECT_FLOAT_EQ(d->cost, 0.0f);
    EXPECT_EQ(d->maximum, 25);
  }
  // The free-price warning is counted once over both creations.
  EXPECT_EQ(log.Count(L"WARNING: replacements of unit type 0 at level 1 cost nothing"), 1);
}

// The panel's icon opens the dialog as the panel's child; the answer comes
// back through the panel's own dialog part, as a click would.
TEST_F(ReplacementDialogTest, TheUnitPanelOpensItAndHearsOkAndCancel) {
  g_UnitPanel = new cUnitPanel();
  cJednostkaLadowa* unit = world_->Land(1, UNIT_INFANTRY_DIVISION, 3, 2, 4);
  unit->strength = 60;
  Germany().productionPoints = 30.0;
  world_->game().controller.SelectHex(3, 2);
  cUnitPanel& panel = *g_UnitPanel;
  // With the unit selected and its 4 action points left, the replacement icon starts enabled.
  ASSERT_TRUE(panel.dialog.FindControl(375)->IsEnabled());
  auto open = [&] {
    // The panel receives the same event a click on icon 375 delivers.
    panel.OnGuiEvent(0x0101, 375, panel.dialog.FindControl(375));
    // The dialog is read from TopDialog; the cast yields null if anything else is on top.
    return dynamic_cast<cDialogUzupelnien*>(TopDialog.load());
  };

  cDialogUzupelnien* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->owner, &panel);
  EXPECT_EQ(panel.pendingChild, cUnitPanel::kReplacementChild);
  // While the child is pending, a second click returns the open dialog and pushes nothing.
  EXPECT_EQ(open(), d) << "a second click opens no second dialog";
  EXPECT_EQ(ModalDialogStack.size(), 1u);
  Key(VK_ESCAPE);
  EXPECT_EQ(panel.pendingChild, cUnitPanel::kNoChild) << "852 reached the panel";
  EXPECT_TRUE(ModalDialogStack.empty());

  d = open();
  ASSERT_NE(d, nullptr);
  // A strategic move order is set before buying, to see a completed purchase reset it to
  // ORDER_NONE.
  world_->game().controller.orderMode = ORDER_STRATEGIC_MOVE;
  Key('M');
  Key(VK_RETURN);
  EXPECT_EQ(panel.pendingChild, cUnitPanel::kNoChild) << "851 reached the panel";
  EXPECT_EQ(world_->game().controller.orderMode, ORDER_NONE);
  EXPECT_EQ(unit->strength, 85);
  auto* strength = static_cast<CDXUTEditBox*>(panel.dialog.FindControlOfType(374, kControlEditBox));
  // Field 374 shows the new strength as soon as OK is handled, without a separate refresh call.
  EXPECT_NE(std::wstring(strength->GetText()).find(L"(85%)"), std::wstring::npos) << "the panel shows it at once";
  EXPECT_FALSE(panel.dialog.FindControl(375)->IsEnabled()) << "no more action points";
}

}  // namespace
