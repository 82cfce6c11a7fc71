// What the player reads in a strike's result: each side's "Losses in all"
// counts the strength points its lines name, ships count in hit points under
// their own words, and a nuclear strike counts what it destroyed. The strikes
// are given as the player gives them, by clicks on the map and the fleets
// dialog's button, on the small sea of the navy tests; the result waits for
// its Close by Enter. The information bar shows the bomb spent.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../units/navy_fixture.h"
#include "gui/gui_fixture.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "real_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kFleetsAirStrike = 574;

// Air tables: the mission loses `a`, the interceptor `b`, whatever the dice.
std::map<int, std::string> StrikeTables(const std::string& a, const std::string& b,
                                        std::map<int, std::string> more = {}) {
  for (int die = 1; die <= 6; ++die) {
    more[34 + die] = "Air die;" + a + ";" + a + ";" + a + ";" + a + ";" + a + ";" + a + ";" + a + ";" + a + ";" + a;
    more[40 + die] = "Air die;" + b + ";" + b + ";" + b + ";" + b + ";" + b + ";" + b + ";" + b + ";" + b + ";" + b;
    more[61 + die] = "Bombardment die;0;0;0;0;0";  // the bombed unit never answers
  }
  // Every bombing factor at 100 %, and 0.15 strength points taken by any die.
  more[57] = "100;100;100;100;100;100;100;100;100";
  more[58] = "100;100;100;100;100";
  more[59] = "100;100;100";
  more[61] = "Bombardment defender;0.15;0.15;0.15;0.15;0.15;0.15";
  // A strike on ships finds each of them, hits it once and never sinks it outright.
  more[178] = "Naval strike;200;200;0;100";
  more[183] = "0";
  more[184] = "0";
  more[175] = "1";  // the bomb's radius
  return more;
}

class StrikeReportTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The dice start alike whichever test ran before in this process.
    SeedRandom(1);
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    savedResult_ = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
    savedRecon_ = g_DelayValues[DELAY_HUMAN_RECON_AFTER];
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = -1.0f;  // the result waits for the player
    g_DelayValues[DELAY_HUMAN_RECON_AFTER] = 0.0f;
    cGame& g = sea_.game();
    sea_.country(1).humanControlled = true;
    g.SetGameState(kStateHumanTurn);
    g.controller.SetCurrentCountry(&sea_.country(1));
    g_MapScale = 1.0f;
    g.map->viewX = 512;
    g.map->viewY = 384;
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    delete g_InfoPanel;
    g_InfoPanel = nullptr;
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = savedResult_;
    g_DelayValues[DELAY_HUMAN_RECON_AFTER] = savedRecon_;
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  static void ClickHex(int x, int y) {
    const int sx = 83 * x + 80, sy = 98 * y + 85 + ((x & 1) ? 0 : 49);
    OnGameMouse(true, false, false, false, false, 0, sx, sy);
    OnGameMouse(false, false, false, false, false, 0, sx, sy);
    DeletePendingScreens();
  }
  // The unit selected by its click, and its order armed as the unit panel's icon arms it.
  template <typename Mark>
  void Arm(cJednostkaLotnicza* unit, int mode, Mark mark) {
    ClickHex(unit->x, unit->y);
    ASSERT_EQ(sea_.game().controller.selectedUnit, unit);
    ASSERT_GT(mark(), 0);
    sea_.game().controller.orderMode = mode;
  }
  // The two memos of the result on top, attacker first; then closed by Enter.
  std::pair<std::wstring, std::wstring> ReadAndClose() {
    cDialog* box = TopDialog.load();
    if (!box || box->id != 900) return {L"(no result shown)", L"(no result shown)"};
    auto memo = [&](int id) {
      auto* m = static_cast<CDXUTMemo*>(box->dialog.FindControlOfType(id, kControlMemo));
      return std::wstring(m ? m->GetText() : L"(no memo)");
    };
    std::pair<std::wstring, std::wstring> out{memo(907), memo(914)};
    OnGameKeyboard(VK_RETURN, true, false);
    OnGameKeyboard(VK_RETURN, false, false);
    DeletePendingScreens();
    return out;
  }
  static std::wstring Key(const char* key) { return TextBase().GetText(key); }
  static bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
  static std::string U(const std::wstring& w) { return text::WideToUtf8(w); }

  // The fleet's carrier picked in the fleets dialog, its air strike pressed,
  // and the first hex with `mark` clicked.
  void CarrierStrike(int node, int32_t mark) {
    PushDialog(cDialogFlot::Create(node), 0);
    auto* d = dynamic_cast<cDialogFlot*>(TopDialog.load());
    ASSERT_NE(d, nullptr);
    d->OnGuiEvent(GuiEventButtonClicked, kFleetsAirStrike, d->dialog.FindControl(kFleetsAirStrike));
    ASSERT_EQ(sea_.game().controller.orderMode, ORDER_AIR_BOMBARDMENT);
    for (const sHex& h : sea_.game().map->hexes) {
      if (h.markBits & mark) {
        ClickHex(h.x, h.y);
        return;
      }
    }
    FAIL() << "no hex marked for the strike";
  }

  navytest::NavyGame sea_{unittest::Rules(StrikeTables("0", "1"))};
  float savedResult_ = 0.0f, savedRecon_ = 0.0f;
};

}  // namespace

// An interceptor that loses 1.00 and a unit that loses 0.15 to the bombs:
// 1.15 strength points in all, not the percent the bombs took.
TEST_F(StrikeReportTest, ABombingThroughAnInterceptionAddsTheStrengthPointsItsLinesName) {
  sea_.hex(3, 2).controller = 2;
  cJednostkaLadowa* target = sea_.Land(2, UNIT_INFANTRY_DIVISION, 3, 2);
  target->visibility = 6;
  cJednostkaLotnicza* guard = sea_.Air(2, UNIT_FIGHTER, 3, 0, 10);
  cJednostkaLotnicza* bomber = sea_.Air(1, UNIT_TACTICAL_BOMBER, 1, 2, sea_.game().rules.Int(14, 2));
  bomber->level = 1;
  bomber->actionPoints = bomber->startingActionPoints = 2;
  ASSERT_NO_FATAL_FAILURE(Arm(bomber, ORDER_AIR_BOMBARDMENT, [&] { return bomber->MarkBombardmentTargets(true); }));
  ClickHex(3, 2);
  const auto [att, def] = ReadAndClose();
  EXPECT_EQ(guard->strength, 9) << "the interception was fought";
  EXPECT_TRUE(Has(def, text::Format(Key("report_looses_interception"), 1.0))) << U(def);
  EXPECT_TRUE(Has(def, text::Format(Key("report_looses_bombardment"), 0.15))) << U(def);
  EXPECT_TRUE(Has(def, L"Losses in all: 1.15 strength points\n")) << U(def);
  EXPECT_TRUE(Has(att, L"Losses in all: 0.00 strength points\n")) << U(att);
  EXPECT_EQ(TopDialog.load(), nullptr) << "Enter closed the result";
}

// A fighter lost 1 strength point over the zone and two ships a hit point
// each: the two are told apart, and each ship's line names hit points.
TEST_F(StrikeReportTest, ACarrierStrikeAtSeaCountsTheShipsInHitPointsApartFromTheInterceptor) {
  sea_.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER});
  cFleet* enemy = sea_.Fleet(2, 2, {UNIT_CRUISER, UNIT_CRUISER});
  for (cJednostkaMorska* s : enemy->ships) s->hitPoints = 3;
  cJednostkaLotnicza* guard = sea_.Air(2, UNIT_FIGHTER, 3, 2, 10);
  sea_.hex(3, 2).controller = 2;
  sea_.game().seaGraph.CalculateNavalVisibilityAll(1, 0);
  ASSERT_NO_FATAL_FAILURE(CarrierStrike(2, kMarkFleetSeaTarget));
  const auto [att, def] = ReadAndClose();
  EXPECT_EQ(guard->strength, 9) << "the interception was fought";
  for (cJednostkaMorska* s : enemy->ships) EXPECT_EQ(s->hitPoints, 2);
  EXPECT_TRUE(Has(def, L"Losses in all: 1.00 strength points and 2 hit points\n")) << U(def);
  EXPECT_TRUE(Has(def, L"Hit points lost: 1")) << U(def);
  EXPECT_FALSE(Has(def, L"Strength lost")) << U(def);
  EXPECT_TRUE(Has(att, L"Lost 0 hit points in the interception\n")) << U(att);
  // The carrier's side lost nothing: its total is still in hit points.
  EXPECT_TRUE(Has(att, L"Losses in all: 0 hit points\n")) << U(att);
  // Only the clause that names the fighter counts the fighter's loss, in its
  // own strength points.
  const std::wstring clause = L"; the interceptor, A1 (C2), lost 1.00 strength points\n";
  EXPECT_TRUE(Has(att, clause)) << U(att);
  std::wstring own = att;
  if (const size_t at = own.find(clause); at != std::wstring::npos) own.erase(at, clause.size());
  EXPECT_FALSE(Has(own, L"strength points")) << U(att);
}

// A carrier over an enemy port city pays its losses in hit points; one of
// them is a hit point, singular.
TEST_F(StrikeReportTest, ACarrierOverAPortCityLosesHitPointsAndIsToldSo) {
  sea_.hex(1, 3).controller = 2;  // port B
  cJednostkaMorska* carrier = sea_.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  carrier->hitPoints = carrier->maxHitPoints = 5;
  sea_.hex(1, 3).city->productionPoints = 4.0f;
  sea_.hex(1, 3).seaNode = 1;  // the North Sea's coast
  sea_.game().map->BuildCoastalHexLists();
  ASSERT_NO_FATAL_FAILURE(CarrierStrike(1, kMarkFleetLandTarget));
  const auto [att, def] = ReadAndClose();
  EXPECT_EQ(carrier->hitPoints, 4);  // table B takes 1 over the city
  EXPECT_TRUE(Has(att, L"Lost 1 hit point over the city\n")) << U(att);
  EXPECT_TRUE(Has(att, L"Losses in all: 1 hit point\n")) << U(att);
  EXPECT_TRUE(Has(att, L": 4 hit points left, 1 lost")) << U(att);
  EXPECT_FALSE(Has(att, L"strength points")) << U(att);
}

// The bomb destroys two units of 10 strength points each; the bar then
// shows no bomb left, as the unit panel's hint says.
TEST_F(StrikeReportTest, ANuclearStrikeCountsWhatItDestroyedAndTheBarShowsTheBombSpent) {
  g_InfoPanel = new cInfoPanel();
  sea_.country(1).nuclearBombs = 1;
  sea_.hex(6, 2).controller = sea_.hex(7, 2).controller = 2;
  cJednostkaLadowa* a = sea_.Land(2, UNIT_INFANTRY_DIVISION, 6, 2);
  cJednostkaLadowa* b = sea_.Land(2, UNIT_INFANTRY_DIVISION, 7, 2);
  const float destroyed = a->GetStrengthPoints() + b->GetStrengthPoints();
  ASSERT_GT(destroyed, 0.0f);
  cJednostkaLotnicza* bomber = sea_.Air(1, UNIT_STRATEGIC_BOMBER, 3, 2, 10);
  bomber->actionPoints = bomber->startingActionPoints = 2;
  g_InfoPanel->Refresh();
  auto bombs = [] {
    auto* s = static_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControlOfType(304, kControlStatic));
    return s ? s->GetLabel() : std::wstring(L"(none)");
  };
  ASSERT_EQ(bombs(), L"1");
  ASSERT_NO_FATAL_FAILURE(Arm(bomber, ORDER_NUCLEAR_BOMBARDMENT, [&] { return bomber->MarkNuclearTargets(true); }));
  ClickHex(6, 2);
  const auto [att, def] = ReadAndClose();
  EXPECT_TRUE(sea_.game().landUnits.empty());
  EXPECT_TRUE(Has(def, text::Format(L"Losses in all: %.2f strength points\n", static_cast<double>(destroyed))))
      << U(def);
  EXPECT_EQ(sea_.country(1).nuclearBombs, 0);
  EXPECT_EQ(bombs(), L"0");
}
