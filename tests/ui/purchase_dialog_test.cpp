// The purchase dialog on a small game whose acting country has known prices:
// the price table and its lists, the level buttons held to the research
// levels, the buy button against the production points, and what a purchase
// creates and takes.
#include "ui/purchase_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "platform/text.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_fixture.h"

namespace {

// The fixture's consts.csv with price factors that tell a product from a sum:
// strategic movement, sea transport and invasion points cost 2, 3 and 0.5
// for each point held, on top of 5, 10 and 5.
sRulesConstants PurchaseRules() {
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  text = std::regex_replace(text, std::regex("\n5;10;5\r?\n1;1;1\r?\n"), "\n5;10;5\r\n2;3;0.5\r\n",
                            std::regex_constants::format_first_only);
  sRulesConstants rules{};
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

class PurchaseDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    cGame& g = game_.game();
    g.SetGameState(kStateHumanTurn);
    cCountry& c = buyer();
    c.rules = PurchaseRules();
    ASSERT_FLOAT_EQ(c.rules.Float(87, 3), 0.5f) << "the fixture's price factors moved";
    c.techLevel[0] = 5;  // artillery
    c.techLevel[1] = 2;  // tanks
    c.techLevel[3] = 1;  // aircraft
    c.productionPoints = 1000.0;
    c.smpMaximum = 4;
    c.aipMaximum = 2;
    c.seaTransportPoints = 25;
    c.stpUsedByConvoys = 10;
    g.controller.country = &c;
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  cCountry& buyer() { return game_.country(1); }

  cDialogZakupow* Open() {
    PushDialog(new cDialogZakupow(), 0);
    return dynamic_cast<cDialogZakupow*>(TopDialog.load());
  }
  template <class T>
  static T* Get(cDialog& d, int id, int type) {
    return static_cast<T*>(d.dialog.FindControlOfType(id, type));
  }
  static CDXUTListBox* Items(cDialog& d) { return Get<CDXUTListBox>(d, 745, kControlListBox); }
  static void PickTab(cDialogZakupow& d, int tab) {
    Get<CDXUTTabFrame>(d, 743, kControlTabFrame)->SelectTab(tab, false);
    d.OnGuiEvent(GuiEventTabChanged, 743, nullptr);
  }
  static void PickRow(cDialogZakupow& d, int row) {
    Items(d)->SelectRow(row, false);
    d.OnGuiEvent(GuiEventListBoxSelection, 745, nullptr);
  }
  // A click of a level button, as the player makes it.
  static void PickLevel(cDialogZakupow& d, int level) {
    auto* radio = Get<CDXUTRadioButton>(d, 745 + level, kControlRadioButton);
    d.dialog.UncheckRadioGroup(radio->group, false);
    radio->ApplyCheckedInGroup(true, false, true, false);
    d.OnGuiEvent(GuiEventRadioChanged, 745 + level, radio);
  }
  static bool BuyEnabled(cDialog& d) { return d.dialog.FindControl(756)->IsEnabled(); }
  static void ClickBuy(cDialogZakupow& d) { d.OnGuiEvent(GuiEventButtonClicked, 756, d.dialog.FindControl(756)); }
  static std::wstring Field(cDialog& d, int id) { return Get<CDXUTEditBox>(d, id, kControlEditBox)->GetText(); }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"....", "...."}};
};

TEST_F(PurchaseDialog, PricesComeFromTheCountrysRulesAndItsPoints) {
  // A loaded cargo ship ties up the carried unit's sea transport points
  // (2 for a mechanized division): 25 + 10 + 2 held in all.
  cGame& g = game_.game();
  auto cargo = std::make_unique<cJednostkaMorska>();
  cargo->country = 1;
  cargo->SetType(UNIT_CARGO_SHIP);
  auto carried = std::make_unique<cJednostkaLadowa>();
  carried->country = 1;
  carried->SetType(UNIT_MECHANIZED_DIVISION);
  cargo->carriedUnit = carried.get();
  g.landUnitsOnTransports.push_back(std::move(carried));
  g.navalUnits.push_back(std::move(cargo));
  EXPECT_EQ(buyer().GetTotalSTP(), 37);

  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  struct sCase {
    int item, level;
    float price;
  };
  const sCase cases[] = {
      {0, 1, 4 * 2 * 1.0f},             // infantry division: 4 SP x 2 PP
      {0, 3, 6 * 2 * 1.4f},             // level 3: 6 SP, two 20 % surcharges
      {4, 3, 8 * 4 * 1.4f},             // armoured division
      {8, 1, 10 * 1.5f},                // tactical bomber: 10 SP x 1.5 PP
      {8, 2, 10 * 1.5f * 1.25f},        // one 25 % air surcharge
      {11, 1, 30.0f},                   // battleship
      {14, 1, 4 * 2.0f + 5},            // strategic movement: 4 held
      {15, 1, (37 / 10) * 3.0f + 10},   // sea transport: 37 held, by tens
      {16, 1, 2 * 0.5f + 5},            // invasion: 2 held
  };
  for (const sCase& c : cases) EXPECT_FLOAT_EQ(d->Price(c.item, c.level), c.price) << c.item << " at " << c.level;

  // The land list: name, production time and the prices the research allows.
  ASSERT_EQ(Items(*d)->GetRowCount(), 7);
  const std::vector<std::wstring> armoured{GetUnitTypeText(4), L"4", L"24.00", L"33.60", L"-", L"-", L"-"};
  EXPECT_EQ(Items(*d)->RowAt(4)->texts, armoured);
  EXPECT_EQ(Items(*d)->RowAt(0)->texts[6], L"28.80") << "artillery 5 opens every level of infantry";
  PickTab(*d, 3);
  ASSERT_EQ(Items(*d)->GetRowCount(), 3);
  EXPECT_EQ(Items(*d)->RowAt(1)->texts, (std::vector<std::wstring>{TextBase().GetText("sea_trans_pts"), L"19.00"}));
  PickTab(*d, 2);
  EXPECT_EQ(Items(*d)->RowAt(1)->texts, (std::vector<std::wstring>{GetUnitTypeText(41), L"5", L"30.00"}));
}

TEST_F(PurchaseDialog, LevelButtonsFollowTheResearchAndHideForShipsAndPoints) {
  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  auto radio = [&](int level) { return Get<CDXUTRadioButton>(*d, 745 + level, kControlRadioButton); };
  PickRow(*d, 0);  // infantry: artillery 5
  PickLevel(*d, 4);
  EXPECT_EQ(d->selectedLevel, 4);
  EXPECT_FLOAT_EQ(d->selectionPrice, 7 * 2 * 1.6f);

  PickRow(*d, 4);  // armoured division: tanks 2
  EXPECT_EQ(d->selectedLevel, 2) << "level 4 falls to the highest the tanks allow";
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(radio(level)->IsEnabled(), level <= 2) << level;
    EXPECT_EQ(radio(level)->GetChecked(), level == 2) << level;
    EXPECT_TRUE(radio(level)->IsShown());
  }
  EXPECT_FLOAT_EQ(d->selectionPrice, 33.6f);
  ASSERT_NE(d->landPrototype, nullptr);
  EXPECT_EQ(d->landPrototype->level, 2);
  EXPECT_EQ(d->landPrototype->type, 4);
  PickRow(*d, 0);
  EXPECT_EQ(d->selectedLevel, 2) << "the level stays where it fell";

  // Ships and points are bought without a level; the land tab shows the buttons again.
  for (int tab : {2, 3, 0}) {
    PickTab(*d, tab);
    for (int level = 1; level <= 5; ++level) EXPECT_EQ(radio(level)->IsShown(), tab == 0) << tab << " " << level;
  }
}

TEST_F(PurchaseDialog, BuyIsEnabledExactlyWhenThePointsCoverThePrice) {
  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  PickRow(*d, 1);  // infantry corps, level 1: 4 SP x 2 PP
  const double price = d->selectionPrice;
  ASSERT_DOUBLE_EQ(price, 8.0);

  buyer().productionPoints = price;
  d->UpdateSelection();
  EXPECT_TRUE(BuyEnabled(*d));
  EXPECT_EQ(Field(*d, 752), L"8.00 PP");
  EXPECT_EQ(Field(*d, 754), L"8.00 PP");

  buyer().productionPoints = price - 0.01;
  d->UpdateSelection();
  EXPECT_FALSE(BuyEnabled(*d));
  // A click that reaches the dialog anyway buys nothing.
  const size_t pool = game_.game().reservePool.size();
  ClickBuy(*d);
  EXPECT_EQ(game_.game().reservePool.size(), pool);
  EXPECT_DOUBLE_EQ(buyer().productionPoints, price - 0.01);
}

TEST_F(PurchaseDialog, EachBuyMakesAUnitWithTheNextIdAndTakesItsPrice) {
  cGame& g = game_.game();
  g.lastLandUnitId = 40;
  g.lastAirUnitId = 7;
  g.lastNavalUnitId = 3;
  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  PickRow(*d, 0);
  PickLevel(*d, 3);
  ClickBuy(*d);
  ClickBuy(*d);
  ASSERT_EQ(g.reservePool.size(), 2u);
  EXPECT_EQ(g.reservePool[0]->id, 41) << "previews take no id";
  EXPECT_EQ(g.reservePool[1]->id, 42);
  EXPECT_DOUBLE_EQ(buyer().productionPoints, 1000.0 - 2 * static_cast<double>(6 * 2 * 1.4f));
  const cJednostka& u = *g.reservePool[1];
  EXPECT_EQ(u.country, 1);
  EXPECT_EQ(u.type, UNIT_INFANTRY_DIVISION);
  EXPECT_EQ(u.level, 3);
  EXPECT_EQ(u.strength, 100);
  EXPECT_TRUE(u.inReserve);
  EXPECT_FALSE(u.IsOnMap());
  EXPECT_EQ(u.supply, 10) << "the country's full supply";
  EXPECT_EQ(u.availableInTurns, 2);
  // A number 10 to 99 as an ordinal, then the country's name of the type.
  const int number = std::stoi(u.GetName());
  EXPECT_TRUE(number >= 10 && number <= 99) << number;
  EXPECT_EQ(u.GetName(), g_Game->GetCountry(u.country)->NumberedUnitName(number, u.type));

  PickTab(*d, 1);
  PickRow(*d, 0);  // fighter: 10 SP, one level allowed
  ClickBuy(*d);
  ASSERT_EQ(g.reservePool.size(), 3u);
  EXPECT_EQ(g.reservePool[2]->id, 8);
  EXPECT_EQ(g.reservePool[2]->category, UNIT_CATEGORY_AIR);
  EXPECT_EQ(g.reservePool[2]->strength, 10);

  PickTab(*d, 2);
  PickRow(*d, 2);  // cruiser
  ClickBuy(*d);
  ASSERT_EQ(g.navalReservePool.size(), 1u);
  const cJednostkaMorska& ship = *g.navalReservePool[0];
  EXPECT_EQ(ship.id, 4);
  EXPECT_EQ(ship.type, UNIT_CRUISER);
  EXPECT_EQ(ship.hitPoints, 5);
  EXPECT_EQ(ship.maxHitPoints, 5);
  EXPECT_TRUE(ship.canBeRepaired);
  EXPECT_EQ(ship.availableInTurns, 4);
}

TEST_F(PurchaseDialog, PointPurchasesRaiseTheirPoints) {
  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  PickTab(*d, 3);
  PickRow(*d, 0);
  ClickBuy(*d);
  EXPECT_EQ(buyer().smpMaximum, 5);
  EXPECT_EQ(buyer().strategicMovementPoints, 1);
  PickRow(*d, 1);
  ClickBuy(*d);
  EXPECT_EQ(buyer().seaTransportPoints, 35);
  PickRow(*d, 2);
  ClickBuy(*d);
  EXPECT_EQ(buyer().aipMaximum, 3);
  EXPECT_EQ(buyer().amphibiousInvasionPoints, 1);
  // Prices were fixed when the dialog opened.
  EXPECT_DOUBLE_EQ(buyer().productionPoints, 1000.0 - 13.0 - 19.0 - 6.0);
}

TEST_F(PurchaseDialog, KeysPickTabsRowsAndLevelsAndBuy) {
  cDialogZakupow* d = Open();
  ASSERT_NE(d, nullptr);
  auto press = [&](UINT key) { d->OnKeyboard(key, true, false); };
  auto* tabs = Get<CDXUTTabFrame>(*d, 743, kControlTabFrame);
  press(VK_LEFT);
  EXPECT_EQ(tabs->GetActiveTab(), 0) << "stops at the first tab";
  press(VK_DOWN);
  press(VK_DOWN);
  EXPECT_EQ(d->selectedItem, 2);
  press('3');
  EXPECT_EQ(d->selectedLevel, 3);
  press(VK_RIGHT);  // air: aircraft 1
  EXPECT_EQ(tabs->GetActiveTab(), 1);
  EXPECT_EQ(d->selectedItem, 7);
  EXPECT_EQ(d->selectedLevel, 1);
  press(VK_NUMPAD0 + 2);
  EXPECT_EQ(d->selectedLevel, 1) << "a disabled level is not taken";
  press(VK_RETURN);
  EXPECT_EQ(game_.game().reservePool.size(), 1u);
  press(VK_ESCAPE);
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(cDialogZakupow::kId), nullptr);
}

}  // namespace
