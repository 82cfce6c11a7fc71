// Deciding an event's condition against a running game: "and" and "or" with
// the comparisons first, the operands resolved left to right, every query of
// the operand vocabulary on one small game, and the arguments that name
// nothing in the game giving 0 with one log line instead of a read outside
// a table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "events/event_records.h"
#include "events/event_vocabulary.h"
#include "platform/text.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "units/navy_fixture.h"
#include "world/game_screens.h"

namespace {

constexpr int kCondOperandLine = 7;

// An operand with no method resolves to its constant and needs no game.
sEventOperand CondConst(double v) {
  sEventOperand o;
  o.line = kCondOperandLine;
  o.constValue = v;
  return o;
}

// Parameters fill param from index 0 upward, and unfilled slots keep their defaults. The
// missing-parameter case relies on this.
sEventOperand CondQuery(const std::wstring& method, std::vector<double> params) {
  sEventOperand o;
  o.line = kCondOperandLine;
  o.method = method;
  for (size_t i = 0; i < params.size(); ++i) o.param[i] = params[i];
  return o;
}

sEventExpression CondCompare(sEventOperand l, const wchar_t* op, sEventOperand r) {
  sEventExpression e;
  e.left = std::move(l);
  e.right = std::move(r);
  e.operatorLine = 8;
  e.operatorText = op;
  return e;
}

// These compare constants only, so they can be evaluated without any fixture game.
sEventExpression CondTrue() { return CondCompare(CondConst(1), L"equals", CondConst(1)); }
sEventExpression CondFalse() { return CondCompare(CondConst(1), L"equals", CondConst(2)); }

sEventCondition CondTree(int combine, std::vector<sEventExpression> expressions,
                         std::vector<sEventCondition> subConditions = {}) {
  sEventCondition c;
  c.combine = combine;
  c.expressions = std::move(expressions);
  c.subConditions = std::move(subConditions);
  return c;
}

// kAnd needs every part to hold and kOr needs one. Both are true when empty, as the table shows.
constexpr int kAnd = sEventCondition::kAll;
constexpr int kOr = sEventCondition::kAny;

// The developer's box, recorded: what was pushed, whether the pusher held
// the game lock, and whether the wait came without it.
class CondBoxRecorder : public cGameScreens {
public:
  // The recorder installs itself as the game's screens for its lifetime and uninstalls in its
  // destructor, so only one should exist at a time.
  CondBoxRecorder() { SetGameScreens(this); }
  ~CondBoxRecorder() override { SetGameScreens(nullptr); }
  // The lock flags start true and are only ever ANDed, so one push made without the lock leaves
  // pushedUnderLock false. The returned serial is the push count, so the last wait of n boxes
  // should be for serial n.
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int secondRectRow, int style) override {
    pushedUnderLock = pushedUnderLock && GameLockHeldByCaller();
    last = title + L"|" + body + L"|" + std::to_wstring(secondRectRow) + L"|" + std::to_wstring(style);
    return ++pushes;
  }
  bool WaitUntilDialogClosed(uint64_t serial, const char*, int) override {
    waitedWithoutLock = waitedWithoutLock && !GameLockHeldByCaller();
    lastWaited = serial;
    return true;
  }
  // pushes is atomic because it is incremented on the worker thread and read on the test thread.
  std::atomic<uint64_t> pushes{0};
  uint64_t lastWaited = 0;
  bool pushedUnderLock = true, waitedWithoutLock = true;
  std::wstring last;
};

// The cases below expect an and made only of these comparisons to hold. So each one is true once
// its box is shown, and each evaluation pushes one box.
sEventExpression CondBoxShown() {
  return CondCompare(CondQuery(L"Country.WyswietlZajebisteOkienko", {1}), L"equals", CondConst(666));
}

TEST(EventConditions, AndOrTable) {
  struct Case {
    const char* what;
    sEventCondition tree;
    bool value;
  };
  const Case cases[] = {
      {"an empty and", CondTree(kAnd, {}), true},
      {"an empty or", CondTree(kOr, {}), true},
      {"and over true comparisons", CondTree(kAnd, {CondTrue(), CondTrue()}), true},
      {"and with one false comparison", CondTree(kAnd, {CondTrue(), CondFalse()}), false},
      {"or with one true comparison", CondTree(kOr, {CondFalse(), CondTrue()}), true},
      {"or over false comparisons", CondTree(kOr, {CondFalse(), CondFalse()}), false},
      {"or with a false comparison and a true nested and",
       CondTree(kOr, {CondFalse()}, {CondTree(kAnd, {CondTrue()})}), true},
      {"or with a false comparison and an empty nested or", CondTree(kOr, {CondFalse()}, {CondTree(kOr, {})}), true},
      {"and whose nested or fails", CondTree(kAnd, {CondTrue()}, {CondTree(kOr, {CondFalse()})}), false},
      {"and three levels deep",
       CondTree(kAnd, {}, {CondTree(kOr, {CondFalse()}, {CondTree(kAnd, {CondTrue(), CondTrue()})})}), true},
  };
  // Evaluate needs no game here, because only constants are compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.tree.Evaluate(), c.value);
  }
}

// Counting the developer's boxes shows what was resolved: the comparisons of
// a condition are decided before its nested conditions, and a settled
// condition resolves nothing more.
TEST(EventConditions, ComparisonsComeBeforeNestedConditionsAndSettleThem) {
  // The recorder asks whether the caller holds the game lock, so the lock must exist before any
  // case runs.
  CreateGameLock();
  struct Case {
    const char* what;
    sEventCondition tree;
    bool value;
    uint64_t boxes;
  };
  const Case cases[] = {
      {"or settled by its comparison", CondTree(kOr, {CondTrue()}, {CondTree(kAnd, {CondBoxShown()})}), true, 0},
      {"and settled by its comparison", CondTree(kAnd, {CondFalse()}, {CondTree(kAnd, {CondBoxShown()})}), false, 0},
      {"or that needs its nested condition", CondTree(kOr, {CondFalse()}, {CondTree(kAnd, {CondBoxShown()})}), true,
       1},
      {"and stops at the first false comparison", CondTree(kAnd, {CondFalse(), CondBoxShown()}), false, 0},
      {"or stops at the first true nested condition",
       CondTree(kOr, {}, {CondTree(kAnd, {CondBoxShown()}), CondTree(kAnd, {CondBoxShown()})}), true, 1},
      {"every comparison of a holding and", CondTree(kAnd, {CondBoxShown(), CondBoxShown()}), true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game and recorder for each case start the push count at 0.
    navytest::NavyGame game;
    CondBoxRecorder box;
    bool value = false;
    // On a thread of its own, as the events check runs it, so the box is
    // waited for.
    std::thread worker([&] { value = c.tree.Evaluate(); });
    worker.join();
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(box.pushes.load(), c.boxes);
    if (c.boxes == 0) continue;
    // The recorded push is title, body, row and style joined by '|'.
    EXPECT_EQ(box.last, L"Zajebiste okienko|daraiarar|680|21");
    EXPECT_TRUE(box.pushedUnderLock);
    EXPECT_TRUE(box.waitedWithoutLock);
    EXPECT_EQ(box.lastWaited, c.boxes);
  }
  DeleteGameLock();
}

// The small game of the operand table: the sea of the naval tests with
// values set on country 2 (an Axis leader at war with 1 and 4) that no
// default could give by chance.
class OperandTableGame : public navytest::NavyGame {
public:
  // Rules 138 to 141 are what the four global weather queries return: 81, 62.5, 43 and 24 in the
  // table.
  OperandTableGame()
      : NavyGame(unittest::Rules({{138, "81"}, {139, "62.5"}, {140, "43"}, {141, "24"}})) {
    cCountry& c = country(2);
    c.alliance = 5;
    c.orientation = 4;
    c.zoneOfInfluence = 2;
    // An inactive country, so Country.IsActive gives 0 for country 2 and 1 for country 1.
    c.isActive = false;
    c.productionPoints = 123.5;
    c.diplomaticPoints = 17;
    c.politicalStrength = 60;
    c.allianceEntry = 45;
    c.socialUnrest = 12.5f;
    c.warEconomy = 80.0f;
    // Both fields are set to different values. Country.GetStrategicMovementPoints gives 9, the
    // smpMaximum value, not 3.
    c.strategicMovementPoints = 3;
    c.smpMaximum = 9;
    c.seaTransportPoints = 11;
    c.amphibiousInvasionPoints = 4;
    c.winterBattle = 70.0f;
    c.winterMove = 60.0f;
    c.mudBattle = 50.0f;
    c.mudMove = 40.0f;
    c.unitUpkeepCostModifier = 1.25f;
    c.difficulty = 3;
    // Arrays are read differently by the queries. Tech fields are 0-based (field 1 reads
    // techLevel[1]). Purchase preferences, carrier targets and force structure take 1-based
    // positions: position 14 reads NewUnitPurchasePreferences[13], which is 8, while unset
    // positions give 10.
    c.techLevel[1] = 3;
    c.techProgress[4] = 55;
    c.techInvestment[5] = 2;
    sCountryAISettings& ai = c.aiSettings;
    ai.MaxNumberOfFrontsForSeaInvasion = 4;
    ai.MaxSafeMoveCost = 7;
    ai.MaxCoveringUnitDistance = 2;
    ai.MaxUnitCountOnFront = 12;
    ai.MinRatioToPatchFront = 1.5f;
    ai.DesiredLandForcesStructure[4] = 33;
    ai.NewUnitPurchasePreferences[13] = 8;
    ai.CarrierTargetsPriorities[0] = 95;
    ai.SeaZonesToPatrol = {{2, 1}};
    country(1).humanControlled = true;

    // Port A (0,2) of country 1, bombed, 5 VP; port C (7,3) taken by 2, 3 VP.
    cCity& a = *hex(0, 2).city;
    a.victoryPoints = 5;
    a.bombardmentLosses = 2;
    a.supply = 6;
    hex(7, 3).city->victoryPoints = 3;
    hex(7, 3).controller = 2;
    hex(3, 0).controller = 0;  // a land hex held by nobody
    // Sea zone arguments are 1-based. Port.GetSize of 4 reads nodes[3] (2), and HadConvoyInSeaZone
    // for zone 2 reads nodes[1].
    game().seaGraph.nodes[3].portSize = 2;  // port A below its maximum of 3
    game().seaGraph.nodes[1].convoyCountries.insert(1);

    Land(2, UNIT_INFANTRY_CORPS, 3, 2);
    Fleet(2, 2, {UNIT_BATTLESHIP, UNIT_BATTLESHIP, UNIT_SUBMARINE});
    Commander(5, 1, 0, 4, 2);
    // Flag 39999 is the last valid index. 40000 is rejected with the "max is 40000" line.
    game().flags[39999] = 7;
    game().turnCounter = 12;
  }
};

constexpr const wchar_t* kSeaHexAlliance =
    L"ERROR Hex.ControlledByAliance called with arg pointing hex (%d, %d) which is sea hex";

TEST(EventOperands, EveryQueryOnTheFixtureGame) {
  struct Case {
    // One row per call. The line field, when set, must be the only line logged.
    std::wstring method;
    std::vector<double> params;
    double value;
    std::wstring line;  // the one line logged; empty for none
  };
  const std::vector<Case> cases = {
      {L"Country.GetProductionPoints", {2}, 123.5, L""},
      {L"Country.GetDiplomaticPoints", {2}, 17, L""},
      {L"Country.GetVP", {1}, 5, L""},
      {L"Country.GetVP", {2}, 3, L""},
      {L"Country.GetPoliticalStrength", {2}, 60, L""},
      {L"Country.GetAllianceEntry", {2}, 45, L""},
      {L"Country.GetSocialUnrest", {2}, 12.5, L""},
      {L"Country.HasWarWithCountry", {1, 2}, 1, L""},
      {L"Country.HasWarWithCountry", {1, 3}, 0, L""},
      {L"Country.HadConvoyInSeaZone", {1, 2}, 1, L""},
      {L"Country.HadConvoyInSeaZone", {2, 2}, 0, L""},
      {L"Country.IsActive", {1}, 1, L""},
      {L"Country.IsActive", {2}, 0, L""},
      {L"Country.GetZoneOfInfluence", {2}, 2, L""},
      {L"Country.GetOrientation", {2}, 4, L""},
      {L"Flag.GetValue", {39999}, 7, L""},
      {L"Flag.GetValue", {0.9}, 0, L""},
      {L"Flag.GetValue", {40000}, 0, L"ERR: Flag.GetValue arg out of range: 40000, max is 40000"},
      {L"Commander.GetLevel", {5}, 4, L""},
      {L"System.GetRandomNumber", {7, 7}, 7, L""},
      {L"Hex.ControlledByAliance", {0, 2, 1}, 1, L""},
      {L"Hex.ControlledByAliance", {0, 2, 4}, 1, L""},
      {L"Hex.ControlledByAliance", {0, 2, 2}, 0, L""},
      {L"Hex.ControlledByAliance", {7, 3, 5}, 1, L""},
      {L"Hex.ControlledByAliance", {1, 0, 1}, 0, text::Format(kSeaHexAlliance, 1, 0)},
      {L"Hex.ControlledByAliance", {3, 0, 1}, 0, text::Format(kSeaHexAlliance, 3, 0)},
      {L"Hex.Occupied", {3, 2}, 1, L""},
      {L"Hex.Occupied", {6, 2}, 0, L""},
      {L"Hex.OccupiedAndControlledByAlliance", {3, 2, 1}, 1, L""},
      {L"Hex.OccupiedAndControlledByAlliance", {3, 2, 2}, 0, L""},
      {L"Hex.OccupiedAndControlledByAlliance", {6, 2, 1}, 0, L""},
      {L"Hex.OccupiedAndControlledByAlliance", {0, 0, 1}, 0,
       L"ERROR Hex.OccupiedAndControlledByAlliance called with arg pointing hex (0, 0) which is sea hex"},
      {L"Country.IsAIControlled", {1}, 0, L""},
      {L"Country.IsAIControlled", {2}, 1, L""},
      {L"Country.GetWarEconomy", {2}, 80, L""},
      {L"Country.GetAlliance", {2}, 5, L""},
      {L"Country.GetStrategicMovementPoints", {2}, 9, L""},
      {L"Country.IsAtWar", {2}, 1, L""},
      {L"Country.IsAtWar", {3}, 0, L""},
      {L"Country.GetShipsAmountInSeaZone", {2, 2, 41}, 2, L""},
      {L"Country.GetShipsAmountInSeaZone", {2, 2, 43}, 1, L""},
      {L"Country.GetShipsAmountInSeaZone", {1, 2, 41}, 0, L""},
      {L"Country.GetShipsAmountInSeaZone", {2, 3, 41}, 0, L""},
      {L"Hex.ControlledByCountry", {7, 3, 2}, 1, L""},
      {L"Hex.ControlledByCountry", {7, 3, 1}, 0, L""},
      {L"Country.GetUnitPurchasePreferences", {2, 14}, 8, L""},
      {L"Country.GetUnitPurchasePreferences", {2, 1}, 10, L""},
      {L"Country.GetTechLevel", {2, 1}, 3, L""},
      {L"Country.GetSTP", {2}, 11, L""},
      {L"Country.GetAIP", {2}, 4, L""},
      {L"Country.GetAICarrierTargetsPriorities", {2, 1}, 95, L""},
      {L"Country.GetAICarrierTargetsPriorities", {2, 9}, 10, L""},
      {L"Get.WinterBattle", {}, 81, L""},
      {L"Get.WinterMove", {}, 62.5, L""},
      {L"Country.GetWinterBattle", {2}, 70, L""},
      {L"Country.GetWinterMove", {2}, 60, L""},
      {L"Get.MudBattle", {}, 43, L""},
      {L"Get.MudMove", {}, 24, L""},
      {L"Country.GetMudBattle", {2}, 50, L""},
      {L"Country.GetMudMove", {2}, 40, L""},
      {L"Country.GetMaxNumberOfFrontsForSeaInvasion", {2}, 4, L""},
      {L"Country.GetTechResearchProgress", {2, 4}, 55, L""},
      {L"Country.GetTechInvestment", {2, 5}, 2, L""},
      {L"AI.IsSeaZonePatrolled", {2, 2}, 1, L""},
      {L"AI.IsSeaZonePatrolled", {2, 1}, 0, L""},
      {L"Game.GetCurrentTurn", {}, 12, L""},
      {L"Country.GetUpkeepCost", {2}, 1.25, L""},
      {L"Country.GetMaxSafeMoveCost", {2}, 7, L""},
      {L"Country.GetMaxCoveringUnitDistance", {2}, 2, L""},
      {L"Country.GetMaxUnitCountOnFront", {2}, 12, L""},
      {L"Country.GetMinRatioToPatchFront", {2}, 1.5, L""},
      {L"Country.GetDesiredLandForcesStructure", {2, 5}, 33, L""},
      {L"Country.GetDesiredLandForcesStructure", {2, 1}, 10, L""},
      {L"Country.GetUnitCount", {1, 1}, 1, L""},
      {L"City.WasBombed", {0, 2}, 1, L""},
      {L"City.WasBombed", {7, 3}, 0, L""},
      {L"City.WasBombed", {3, 2}, 0, L""},
      {L"City.GetOwnSupply", {0, 2}, 6, L""},
      {L"City.GetOwnSupply", {3, 2}, -1, L""},
      {L"Port.GetSize", {4}, 2, L""},
      {L"Port.GetSize", {5}, 1, L""},
      {L"Country.GetDifficultyLevel", {2}, 3, L""},
      {L"Hex.OccupiedByUnitOwnedByCountry", {3, 2, 2}, 1, L""},
      {L"Hex.OccupiedByUnitOwnedByCountry", {3, 2, 1}, 0, L""},
      {L"Hex.OccupiedByUnitOwnedByCountry", {6, 2, 1}, 0, L""},
  };
  // One game serves every row, so no row may change the game.
  OperandTableGame game;
  std::set<std::wstring> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.method) + " " + ::testing::PrintToString(c.params));
    const sEventOperand o = CondQuery(c.method, c.params);
    ASSERT_TRUE(o.IsValid());
    testutil::LogCapture log;
    EXPECT_EQ(o.Resolve(), c.value);
    if (c.line.empty()) {
      // front() is only reached when the expectation already failed, so it always has a line to
      // print.
      EXPECT_TRUE(log.Lines().empty()) << text::WideToUtf8(log.Lines().front());
    } else {
      EXPECT_EQ(log.Lines(), std::vector<std::wstring>{c.line});
    }
    covered.insert(c.method);
  }
  // The developer's box, which needs the screens, comes with its own test.
  covered.insert(L"Country.WyswietlZajebisteOkienko");
  // Every name in OperandMethods must be covered here, so a new query added without a table row
  // fails this test.
  for (const sEventMethod& m : OperandMethods()) {
    EXPECT_TRUE(covered.count(std::wstring(m.name))) << text::WideToUtf8(m.name) << " is not in the table";
  }
}

// Country.GetUnitCount counts one type across every country's units in play. The first parameter
// does not narrow it.
TEST(EventOperands, UnitCountTakesEveryCountrysUnitsInPlayButNotTheReserves) {
  navytest::NavyGame game;
  game.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  game.Land(2, UNIT_INFANTRY_DIVISION, 6, 2);
  game.Land(3, UNIT_ARMOURED_CORPS, 7, 2);
  game.Reserve(1, UNIT_INFANTRY_DIVISION);
  game.Reserve(2, UNIT_ARMOURED_CORPS);
  // Carried by a cargo ship and by an amphibious ship: off the hexes, in play.
  for (auto* list : {&game.game().landUnitsOnTransports, &game.game().landUnitsOnAmphibious}) {
    auto u = std::make_unique<cJednostkaLadowa>();
    u->country = 4;
    u->SetType(UNIT_INFANTRY_DIVISION);
    list->push_back(std::move(u));
  }
  game.Land(1, UNIT_MULBERRY, 0, 3);
  game.Air(1, UNIT_FIGHTER, 1, 2);
  game.Air(2, UNIT_FIGHTER, 6, 3);
  game.Air(2, UNIT_STRATEGIC_BOMBER, 0, 2);
  game.Fleet(1, 1, {UNIT_CRUISER, UNIT_CARGO_SHIP});
  game.Fleet(2, 3, {UNIT_CRUISER});
  // A ship in the pool is not in play, so cruisers count 2, the two in fleets.
  game.PoolShip(2, UNIT_CRUISER);

  struct Case {
    int type;
    double count;
  };
  const Case cases[] = {{UNIT_INFANTRY_DIVISION, 4}, {UNIT_ARMOURED_CORPS, 1}, {UNIT_AIRBORNE_DIVISION, 0},
                        {UNIT_MULBERRY, 1},          {UNIT_FIGHTER, 2},         {UNIT_STRATEGIC_BOMBER, 1},
                        {UNIT_CRUISER, 2},           {UNIT_CARGO_SHIP, 1},      {7, 0},
                        {23, 0},                     {46, 0},                   {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The country does not narrow the count.
    for (double country : {1.0, 3.0}) EXPECT_EQ(CondQuery(L"Country.GetUnitCount", {country, double(c.type)}).Resolve(), c.count);
  }
}

TEST(EventOperands, BadArgumentsGiveZeroWithOneLineNamingTheXmlLine) {
  struct Case {
    std::wstring method;
    std::vector<double> params;
    std::wstring what;  // the line's reason
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {L"Country.GetProductionPoints", {0}, L"country 0 does not exist"},
      {L"Country.GetProductionPoints", {5}, L"country 5 does not exist"},
      {L"Country.GetProductionPoints", {3e9}, L"param0 (3e+09) is outside the int range"},
      {L"Country.GetVP", {-1}, L"country -1 does not exist"},
      {L"Country.HasWarWithCountry", {1, 9}, L"country 9 does not exist"},
      {L"Country.HasWarWithCountry", {0, 1}, L"country 0 does not exist"},
      {L"Country.IsAtWar", {-inf}, L"param0 (-inf) is outside the int range"},
      {L"Country.GetTechLevel", {2, 7}, L"tech field 7 is outside 0..6"},
      {L"Country.GetTechResearchProgress", {2, -1}, L"tech field -1 is outside 0..6"},
      {L"Country.GetTechInvestment", {2, 1e300}, L"param1 (1e+300) is outside the int range"},
      {L"Country.GetUnitPurchasePreferences", {2, 15}, L"position 15 is outside 1..14"},
      {L"Country.GetUnitPurchasePreferences", {2, 0}, L"position 0 is outside 1..14"},
      {L"Country.GetAICarrierTargetsPriorities", {2, 10}, L"position 10 is outside 1..9"},
      {L"Country.GetDesiredLandForcesStructure", {2, 6}, L"position 6 is outside 1..5"},
      {L"Flag.GetValue", {-1}, L"flag index -1 is negative"},
      {L"Flag.GetValue", {-3e9}, L"param0 (-3e+09) is outside the int range"},
      {L"Country.HadConvoyInSeaZone", {1, 7}, L"sea node 7 does not exist"},
      {L"Country.GetShipsAmountInSeaZone", {2, 0, 41}, L"sea node 0 does not exist"},
      {L"AI.IsSeaZonePatrolled", {2, 99}, L"sea node 99 does not exist"},
      {L"Port.GetSize", {-2}, L"sea node -2 does not exist"},
      {L"Commander.GetLevel", {77}, L"commander 77 does not exist"},
      {L"Commander.GetLevel", {-1}, L"commander -1 does not exist"},
      {L"Hex.Occupied", {8, 0}, L"hex (8, 0) is off the map"},
      {L"Hex.ControlledByAliance", {0, -1, 1}, L"hex (0, -1) is off the map"},
      {L"Hex.ControlledByCountry", {0, 2, 6}, L"country 6 does not exist"},
      {L"Hex.OccupiedByUnitOwnedByCountry", {3, 2, 0}, L"country 0 does not exist"},
      {L"City.GetOwnSupply", {-1, 0}, L"hex (-1, 0) is off the map"},
      {L"City.WasBombed", {0, 4}, L"hex (0, 4) is off the map"},
      {L"System.GetRandomNumber", {-2e9, 2e9}, L"the range -2000000000..2000000000 is too wide"},
      {L"System.GetRandomNumber", {1, 3e10}, L"param1 (3e+10) is outside the int range"},
  };
  OperandTableGame game;
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.method) + " " + ::testing::PrintToString(c.params));
    testutil::LogCapture log;
    EXPECT_EQ(CondQuery(c.method, c.params).Resolve(), 0.0);
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{L"ERROR: operand " + c.method + L" at line 7: " + c.what +
                                                     L"; its value is 0"});
  }
}

TEST(EventConditions, AnInvalidComparisonMetDuringPlayIsFalseAndTheGameGoesOn) {
  testutil::LogCapture log;
  // The operand lacks its second parameter, and "Equals" is not an accepted operator text because
  // the names are case-sensitive. Both faults are logged before the critical line, and Evaluate
  // returns false.
  sEventExpression e = CondCompare(CondQuery(L"Country.HasWarWithCountry", {1}), L"Equals", CondConst(1));
  EXPECT_FALSE(e.Evaluate());
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{
                             L"ERROR: param 1 for operand at line 7 must be defined!",
                             L"ERROR: attribute 'value' of <operator> at line 8 has incorrect value (Equals)",
                             L"CRITICAL: Expression was incorrect. Terminating program. See errors above.",
                         }));
  // The run-time check leaves the record as it was.
  EXPECT_FALSE(e.left.matched);

  // Resolved without its check, an unknown name is logged and gives 0.
  testutil::LogCapture log2;
  // This name is not in the operand vocabulary. Resolving it directly, without validation, logs
  // one line and gives 0.
  EXPECT_EQ(CondQuery(L"Country.SetAICarrierTargetsPriorities", {1}).Resolve(), 0.0);
  EXPECT_EQ(log2.Lines(), std::vector<std::wstring>{
                              L"CRICITAL: Could not resolve operand at line 7! Method=Country.SetAICarrierTargetsPriorities "
                              L"unknown?"});
}

TEST(EventConditions, ComparisonsAreExactOnDoublesAndLogTheirStart) {
  struct Case {
    double l;
    const wchar_t* op;
    double r;
    bool value;
  };
  // Comparisons use exact double arithmetic. 0.1 + 0.2 is not equal to 0.3 as doubles, -0.0 equals
  // 0.0, and 2.999999 is not treated as 3.
  const Case cases[] = {
      {0.1 + 0.2, L"equals", 0.3, false},   {0.1 + 0.2, L"notEquals", 0.3, true}, {2, L"greater", 2, false},
      {2, L"greaterOrEqual", 2, true},      {2, L"lessOrEqual", 2, true},         {1.5, L"less", 2, true},
      {-0.0, L"equals", 0.0, true},         {3, L"less", 2.999999, false},
  };
  testutil::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(CondCompare(CondConst(c.l), c.op, CondConst(c.r)).Evaluate(), c.value) << c.l << " " << c.r;
  }
  // Each comparison logs exactly one line, its start, and nothing else.
  EXPECT_EQ(log.Count(L"Expression OK, starting resolving it..."), static_cast<long>(std::size(cases)));
  EXPECT_EQ(log.Lines().size(), std::size(cases));
}

// The left operand draws first: with the same seed the comparison follows the
// order of the two draws, and each evaluation draws anew.
TEST(EventConditions, LeftIsResolvedBeforeRightWithNewDrawsEachTime) {
  navytest::NavyGame game;
  const sEventExpression e = CondCompare(CondQuery(L"System.GetRandomNumber", {1, 1000}), L"less",
                                         CondQuery(L"System.GetRandomNumber", {1, 1000}));
  int differing = 0;
  // For each seed the four expected draws are taken in advance. After reseeding, the first
  // Evaluate must consume draws 1 (left) and 2 (right), and the second must consume draws 3 and 4.
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    SeedRandom(seed);
    int draws[4];
    for (int& d : draws) d = RandomInt(1, 1000);
    differing += draws[0] != draws[1] ? 1 : 0;
    SeedRandom(seed);
    EXPECT_EQ(e.Evaluate(), draws[0] < draws[1]) << seed;
    EXPECT_EQ(e.Evaluate(), draws[2] < draws[3]) << seed;
  }
  // With equal draws "less" is false either way. Requiring more than 40 of 50 seeds to differ
  // keeps the order check meaningful.
  EXPECT_GT(differing, 40);
}

TEST(EventConditions, ARandomNumberUpToThirtyHoldsAboutThirtyPercentOfTheTime) {
  navytest::NavyGame game;
  const sEventExpression e =
      CondCompare(CondQuery(L"System.GetRandomNumber", {1, 100}), L"lessOrEqual", CondConst(30));
  SeedRandom(2026);
  int held = 0;
  // 30 of the values 1 to 100 are at most 30, so 1000 evaluations should give about 300. The
  // bounds allow 40 either way.
  for (int i = 0; i < 1000; ++i) held += e.Evaluate() ? 1 : 0;
  EXPECT_GE(held, 260);
  EXPECT_LE(held, 340);
}

}  // namespace
