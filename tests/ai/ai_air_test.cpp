// The computer's air war on small maps: the order of the air fights and what
// each result tells, fighters and bombers shot down, tactical strikes and
// their targets, strategic bombing and who is shown it, paratroop drops.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "rules/move_path.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "units/land_unit.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game_screens.h"
#include "world/map.h"

using aitest::AIGame;

namespace airtest {

// Every air-to-air roll: the defender loses `a`, the attacker `b` (an
// interceptor is the defender of its interception).
sRulesConstants AirRules(int a, int b, std::map<int, std::string> extra = {}) {
  // Six die rows for each table, keys 35-40 for table A and 41-46 for table B, each with nine
  // equal entries, so a fight's loss depends on neither the die nor the column read.
  for (int die = 1; die <= 6; ++die) {
    std::string rowA = "Air A die " + std::to_string(die), rowB = "Air B die " + std::to_string(die);
    for (int i = 0; i < 9; ++i) {
      rowA += ";" + std::to_string(a);
      rowB += ";" + std::to_string(b);
    }
    // emplace leaves alone any key the caller already passed in extra, so a test can override any
    // of these rows, row 15 included.
    extra.emplace(34 + die, rowA);
    extra.emplace(40 + die, rowB);
  }
  extra.emplace(15, "Move cost;1;2;2;3;2;3;1;99;1");
  return unittest::Rules(extra);
}

// The combat results and message boxes the computer shows.
class ShownRecorder : public cGameScreens {
public:
  // Registers itself as the game screens for its lifetime; every test declares it after the game,
  // so it is destroyed and unregistered first.
  ShownRecorder() { SetGameScreens(this); }
  ~ShownRecorder() override { SetGameScreens(nullptr); }
  uint64_t ShowCombatResult(const sCombatResult& result, float) override {
    results.push_back(result);
    return 0;
  }
  // Keeps only the title; the paratroop tests compare it against the name of the city dropped on.
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring&, int, int) override {
    boxes.push_back(title);
    return 0;
  }
  std::vector<sCombatResult> results;
  std::vector<std::wstring> boxes;
};

// A 12 x 4 plain; every AI pause 0, results shown (without a wait).
class AirGame : public AIGame {
public:
  // AirRules(9, 0) by default: every air-to-air roll costs the defender 9 and the attacker
  // nothing, which is why the enemy fighters of strength 3 and 4 below do not survive.
  explicit AirGame(const sRulesConstants& rules = AirRules(9, 0)) : AIGame(12, 4, rules), delays_(0.0f) {
    // Saves the three delays in this list's order; the destructor walks the same list with an
    // index, so both lists must stay in step.
    for (int i : {DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT}) saved_.push_back(g_DelayValues[i]);
    g_DelayValues[DELAY_AI_COMBAT_BEFORE] = g_DelayValues[DELAY_AI_COMBAT_AFTER] = 0;
    g_DelayValues[DELAY_AI_COMBAT_RESULT] = 1;
    // Moves nobody watches are walked on this thread; without the hook they would be handed to the
    // main thread in state 10 and waited for.
    SetComputerMoveWalk(&WalkComputerMoveHere);
    game().controller.showActions = false;
    // A fixed seed keeps every roll, and so every fight and strike, the same on each run.
    SeedRandom(7);
  }
  ~AirGame() {
    // Null puts back the handover to the main thread, so the hook does not carry into later tests.
    SetComputerMoveWalk(nullptr);
    int k = 0;
    for (int i : {DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT}) g_DelayValues[i] = saved_[k++];
  }
  // Gives the plane full action points (current equals starting), supply 20 and the hex's unit
  // slot, which the shot-down tests expect to be emptied.
  cJednostkaLotnicza* Plane(int country, int type, int x, int y, int strength, int ap = 3) {
    cJednostkaLotnicza* u = Air(country, type, x, y, strength);
    u->actionPoints = u->startingActionPoints = ap;
    u->supply = 20;
    g().hex(x, y).unit = u;
    return u;
  }
  // Looks the unit up by address in both owning lists; a removed unit's pointer is only compared,
  // never dereferenced.
  bool Alive(const cUnit* u) {
    for (const auto& a : game().airUnits) {
      if (a.get() == u) return true;
    }
    for (const auto& l : game().landUnits) {
      if (l.get() == u) return true;
    }
    return false;
  }

private:
  aitest::AIDelays delays_;
  std::vector<float> saved_;
};

// Counts the lines containing part; the bool comparison adds 0 or 1 per line.
long Containing(const std::vector<std::wstring>& lines, const std::wstring& part) {
  long n = 0;
  for (const std::wstring& line : lines) n += line.find(part) != std::wstring::npos;
  return n;
}

// Index of the first matching line, or -1, so callers can check the order of log entries.
long FirstContaining(const std::vector<std::wstring>& lines, const std::wstring& part) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(part) != std::wstring::npos) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace airtest

using airtest::AirGame;
using airtest::ShownRecorder;

// One own fighter of strength 10 with 3 action points against three enemies of strength 3 in
// columns 2-4; the log must name the enemy fighter first, then the strategic bomber, then the
// tactical one.
TEST(AIAirFights, FightersGoAfterFightersThenStrategicThenTacticalBombersAndMeetNoInterceptorAmongFighters) {
  testutil::LogCapture log;
  AirGame g;
  ShownRecorder shown;
  cJednostkaLotnicza* fighter = g.Plane(1, UNIT_FIGHTER, 1, 1, 10);
  cJednostkaLotnicza* tactical = g.Plane(2, UNIT_TACTICAL_BOMBER, 2, 1, 3);
  cJednostkaLotnicza* strategic = g.Plane(2, UNIT_STRATEGIC_BOMBER, 3, 1, 3);
  cJednostkaLotnicza* enemyFighter = g.Plane(2, UNIT_FIGHTER, 4, 1, 3);
  const std::wstring names[] = {enemyFighter->name, strategic->name, tactical->name};
  g.ai().BuildUnitLists();
  g.ai().MakeAirFights();

  const auto lines = log.Lines();
  long previous = -1;
  for (const std::wstring& name : names) {
    const long at = airtest::FirstContaining(lines, L"airfight with " + name);
    ASSERT_GE(at, 0) << text::WideToUtf8(name);
    EXPECT_GT(at, previous) << text::WideToUtf8(name);
    previous = at;
  }
  EXPECT_EQ(airtest::Containing(lines, L"Searching for interceptor while attacking hex (4, 1"), 0)
      << "no interceptor is looked for against fighters";
  EXPECT_EQ(airtest::Containing(lines, L"Searching for interceptor while attacking hex (3, 1"), 1);
  EXPECT_EQ(shown.results.size(), 3u) << "each fight shows its result";
  EXPECT_TRUE(g.Alive(fighter));
  // Three fights empty its 3 action points.
  EXPECT_EQ(fighter->actionPoints, 0);
}

// Two own fighters with one action point each meet enemies of strength 3 and 4; the second shown
// result must carry only its own 9 lost, not 18, and a single line of loss text.
TEST(AIAirFights, EachResultTellsOfItsOwnFightOnly) {
  AirGame g;
  ShownRecorder shown;
  g.Plane(1, UNIT_FIGHTER, 1, 1, 10, 1);
  g.Plane(1, UNIT_FIGHTER, 1, 2, 10, 1);
  cJednostkaLotnicza* first = g.Plane(2, UNIT_FIGHTER, 3, 1, 3);
  cJednostkaLotnicza* second = g.Plane(2, UNIT_FIGHTER, 3, 2, 4);
  g.ai().BuildUnitLists();
  EXPECT_TRUE(g.ai().FightEnemyAirOfType(g.ai().ownAirUnits, UNIT_FIGHTER));
  ASSERT_EQ(shown.results.size(), 2u);
  const sCombatResult& r = shown.results[1];
  EXPECT_EQ(r.defenderLosses, 9.0f) << "the first fight's losses are not in it";
  EXPECT_EQ(r.defenderCountry, 2);
  EXPECT_EQ(std::count(r.defenderLossesText.begin(), r.defenderLossesText.end(), L'\n'), 1);
  EXPECT_FALSE(g.Alive(first));
  EXPECT_FALSE(g.Alive(second));
}

// The own fighter of strength 3 is lost at its first interception, so the second bomber never
// meets it and no fight line carries its name.
TEST(AIAirFights, AFighterShotDownLeavesTheGameAtOnceAndNeverActsAgain) {
  // Every interception costs the attacker 9: the fighter of strength 3 falls.
  testutil::LogCapture log;
  AirGame g;
  ShownRecorder shown;
  cJednostkaLotnicza* fighter = g.Plane(1, UNIT_FIGHTER, 1, 1, 3);
  const std::wstring name = fighter->name;
  g.Plane(2, UNIT_STRATEGIC_BOMBER, 3, 1, 3);
  g.Plane(2, UNIT_TACTICAL_BOMBER, 3, 2, 3);
  g.Plane(2, UNIT_FIGHTER, 6, 1, 9, 0);  // the interceptor, too far for a fight of its own
  g.ai().BuildUnitLists();
  g.ai().MakeAirFights();
  EXPECT_FALSE(g.Alive(fighter));
  EXPECT_EQ(g.g().hex(1, 1).unit, nullptr);
  // ownAirUnits loses the dead fighter too, not only the game's list and its hex.
  EXPECT_TRUE(g.ai().ownAirUnits.empty());
  const auto lines = log.Lines();
  EXPECT_EQ(airtest::Containing(lines, L"tries to intercept " + name), 1) << "it met the first bomber only";
  EXPECT_EQ(airtest::Containing(lines, name + L" (strength"), 0) << "it never fought";
}

// Both planes are at visibility 0, so the fight is shown only because country 2 is human; the
// target hex's bit 0x2 must still be clear afterwards.
TEST(AIAirFights, AFightShownOnlyBecauseTheTargetsOwnerIsHumanLeavesNoMarkBehind) {
  AirGame g;
  ShownRecorder shown;
  g.g().country(2).humanControlled = true;
  g.Plane(1, UNIT_FIGHTER, 1, 1, 10, 1)->visibility = 0;
  g.Plane(2, UNIT_FIGHTER, 3, 1, 3)->visibility = 0;
  g.ai().BuildUnitLists();
  g.ai().MakeAirFights();
  EXPECT_EQ(g.g().hex(3, 1).markBits & 0x2, 0);
  EXPECT_EQ(shown.results.size(), 1u);
}

// From (1,1) against a target at (3,1): strength 4 with 3 points strikes three times, strength 3
// never, strength 10 with one point once; the pass's closing log line appears once in every case.
TEST(AITacticalStrikes, ABomberStrikesOncePerActionPointWhileItsStrengthLasts) {
  struct Case {
    int strength, ap, strikes;
  } cases[] = {{4, 3, 3}, {3, 3, 0}, {10, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength << " ap " << c.ap);
    testutil::LogCapture log;
    AirGame g;
    ShownRecorder shown;
    cJednostkaLotnicza* bomber = g.Plane(1, UNIT_TACTICAL_BOMBER, 1, 1, c.strength, c.ap);
    cJednostkaLadowa* target = g.Land(2, 3, 1);
    target->visibility = 6;
    g.ai().BuildUnitLists();
    g.ai().MakeTacticalAirStrikes();
    EXPECT_EQ(log.Count(target->name + L" is bombed by " + bomber->name), c.strikes);
    EXPECT_EQ(shown.results.size(), static_cast<size_t>(c.strikes));
    EXPECT_EQ(log.Count(L"bu bu bu koniec"), 1);
  }
}

// Boundaries: 49% of strength is no target and 50% is, at column 3; at full strength column 4 is
// struck and column 5 is not. The bomber's action point is spent only when it strikes.
TEST(AITacticalStrikes, AUnitBelowHalfItsStrengthOrOutOfRangeIsNoTarget) {
  struct Case {
    int percent, x;
    bool struck;
  } cases[] = {{49, 3, false}, {50, 3, true}, {100, 5, false}, {100, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% at column " << c.x);
    testutil::LogCapture log;
    AirGame g;
    ShownRecorder shown;
    cJednostkaLotnicza* bomber = g.Plane(1, UNIT_TACTICAL_BOMBER, 1, 1, 10, 1);
    ASSERT_EQ(bomber->GetOperationalRange(), 4);
    cJednostkaLadowa* target = g.Land(2, c.x, 1, c.percent);
    g.ai().BuildUnitLists();
    g.ai().MakeTacticalAirStrikes();
    EXPECT_EQ(log.Count(target->name + L" is bombed by " + bomber->name), c.struck ? 1 : 0);
    EXPECT_EQ(bomber->actionPoints, c.struck ? 0 : 1);
  }
}

// The first bomber, strength 4 with 3 points, falls to the fighter at (5,1); the second, strength
// 10 with one point, still strikes and keeps 10 - 9 = 1.
TEST(AITacticalStrikes, ABomberShotDownByAnInterceptorLeavesTheGameAndTheOthersGoOn) {
  testutil::LogCapture log;
  AirGame g;
  ShownRecorder shown;
  cJednostkaLotnicza* lost = g.Plane(1, UNIT_TACTICAL_BOMBER, 1, 1, 4, 3);
  cJednostkaLotnicza* next = g.Plane(1, UNIT_TACTICAL_BOMBER, 1, 2, 10, 1);
  g.Land(2, 3, 1);
  g.Plane(2, UNIT_FIGHTER, 5, 1, 9, 0);
  g.ai().BuildUnitLists();
  g.ai().MakeTacticalAirStrikes();
  EXPECT_FALSE(g.Alive(lost));
  ASSERT_TRUE(g.Alive(next)) << "10 less 9";
  EXPECT_EQ(next->strength, 1);
  EXPECT_EQ(next->actionPoints, 0) << "the walk went on to it after the rebuild";
  // Comparing whole lists checks both that the lost bomber left ownAirUnits and that nothing else
  // did.
  EXPECT_EQ(g.ai().ownAirUnits, (std::list<cJednostkaLotnicza*>{next}));
  EXPECT_EQ(log.Count(L"bu bu bu petla 18"), 1);
}

// Only the 9-point city at column 6 may change; a result is recorded only when the bombed city's
// owner is human.
TEST(AIStrategicBombing, TheRichestCityInReachIsBombedAndOnlyAHumanIsShownIt) {
  struct Case {
    const char* what;
    bool enemyFighter, human;
    float threshold;
    bool bombed;
  } cases[] = {
      {"no enemy fighter: any threshold", false, false, 99.0f, true},
      {"enemy fighter, ratio 0 below the threshold", true, false, 1.5f, false},
      {"a human's city", false, true, 1.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // std::to_string prints the float with six decimals, so row 153 reads like "1.500000;air
    // superiority".
    AirGame g(airtest::AirRules(9, 1, {{153, std::to_string(c.threshold) + ";air superiority"}}));
    ShownRecorder shown;
    cCity* poor = g.City(4, 1, 2);
    poor->productionPoints = 5;
    cCity* rich = g.City(6, 1, 2);
    rich->productionPoints = 9;
    cCity* far = g.City(11, 1, 2);
    far->productionPoints = 50;  // beyond the bomber's range of 8
    g.g().country(2).humanControlled = c.human;
    cJednostkaLotnicza* bomber = g.Plane(1, UNIT_STRATEGIC_BOMBER, 1, 1, 10, 1);
    // The enemy fighter has no action points; its presence alone makes the case's ratio 0, below
    // the 1.5 threshold.
    if (c.enemyFighter) g.Plane(2, UNIT_FIGHTER, 7, 2, 3, 0);
    g.ai().BuildUnitLists();
    g.ai().MakeStrategicBombardments();
    EXPECT_EQ(bomber->strength, c.bombed ? 9 : 10) << "the city's guns cost the bomber 1";
    EXPECT_EQ(poor->productionPoints, 5.0f);
    EXPECT_EQ(far->productionPoints, 50.0f);
    EXPECT_EQ(shown.results.size(), c.bombed && c.human ? 1u : 0u);
  }
}

// AirRules(9, 9): each bombing costs the bomber 9. Strength 5 falls, 20 drops to 11, and 4, below
// half of 10, never flies and keeps 4.
TEST(AIStrategicBombing, ABomberTheCitysGunsBringDownLeavesTheGameAndTheNextOneStillFlies) {
  AirGame g(airtest::AirRules(9, 9));
  ShownRecorder shown;
  cCity* city = g.City(4, 1, 2);
  city->productionPoints = 9;
  cJednostkaLotnicza* lost = g.Plane(1, UNIT_STRATEGIC_BOMBER, 1, 1, 5, 1);
  cJednostkaLotnicza* next = g.Plane(1, UNIT_STRATEGIC_BOMBER, 1, 2, 20, 1);
  cJednostkaLotnicza* weak = g.Plane(1, UNIT_STRATEGIC_BOMBER, 2, 2, 4, 1);  // below half of 10
  g.ai().BuildUnitLists();
  g.ai().MakeStrategicBombardments();
  EXPECT_FALSE(g.Alive(lost));
  EXPECT_EQ(g.g().hex(1, 1).unit, nullptr);
  ASSERT_TRUE(g.Alive(next));
  EXPECT_EQ(next->strength, 11);
  EXPECT_EQ(weak->strength, 4);
  // The lost bomber leaves ownAirUnits; the weak one stays though it did not fly, and the order is
  // kept.
  EXPECT_EQ(g.ai().ownAirUnits, (std::list<cJednostkaLotnicza*>{next, weak}));
}

// Ready: full action points and at least row 134's turns (2) since its last drop.
TEST(AIParatroops, AReadyParatrooperDropsOnTheFirstFreeCityAndOtherwiseHeadsForTheFront) {
  // Case 2 fails on 1 of 2 action points, case 3 on 1 turn since its drop; only case 1 is ready.
  struct Case {
    int ap, maxAp, turnsSinceDrop;
    bool drops;
  } cases[] = {{1, 1, 2, true}, {1, 2, 5, false}, {1, 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ap << " of " << c.maxAp << " action points, " << c.turnsSinceDrop
                                    << " turns since the last drop");
    AirGame g;
    ShownRecorder shown;
    g.City(0, 1, 1);
    // The 5-point city is occupied by the enemy unit placed below, so the drop goes to the 1-point
    // city instead.
    cCity* held = g.City(3, 1, 2);
    held->victoryPoints = 5;
    cCity* empty = g.City(2, 3, 2);
    empty->victoryPoints = 1;
    g.City(9, 1, 2);  // beyond the drop range of 3
    g.Link({{0, 1}, {0, 2}, {1, 3}});
    g.Land(2, 3, 1);  // on the richest city
    g.g().country(2).humanControlled = true;
    cJednostkaLadowa* para = g.Land(1, 0, 2, 100, 1);
    para->SetType(UNIT_AIRBORNE_DIVISION);
    para->startingActionPoints = c.maxAp;
    para->actionPoints = c.ap;
    para->turnsSinceParadrop = c.turnsSinceDrop;
    g.Analyse();
    g.ai().MakeParatroopActions();
    if (c.drops) {
      EXPECT_EQ(std::make_pair(para->x, para->y), std::make_pair(2, 3));
      EXPECT_EQ(para->turnsSinceParadrop, 0);
      ASSERT_EQ(shown.boxes.size(), 1u);
      EXPECT_EQ(shown.boxes[0], L"Paratroop drop - " + empty->name);
    } else {
      EXPECT_NE(std::make_pair(para->x, para->y), std::make_pair(2, 3));
      EXPECT_TRUE(shown.boxes.empty());
    }
  }
}

// Cities equal in victory and production points: the one sent the least
// strength comes first, whatever the city list's order.
TEST(AIParatroops, AmongEqualCitiesTheOneSentTheLeastStrengthIsTheDrop) {
  // reinforced is created before bare; bare must still win with sentStrength 1 against 6.
  AirGame g;
  ShownRecorder shown;
  g.City(0, 1, 1);
  cCity* reinforced = g.City(2, 3, 2);
  cCity* bare = g.City(3, 1, 2);
  reinforced->sentStrength = 6;
  bare->sentStrength = 1;
  g.Link({{0, 1}, {0, 2}});
  g.g().country(2).humanControlled = true;
  cJednostkaLadowa* para = g.Land(1, 0, 2, 100, 1);
  para->SetType(UNIT_AIRBORNE_DIVISION);
  para->startingActionPoints = para->actionPoints = 1;
  para->turnsSinceParadrop = 2;
  g.Analyse();
  g.ai().MakeParatroopActions();
  EXPECT_EQ(std::make_pair(para->x, para->y), std::make_pair(bare->x, bare->y));
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0], L"Paratroop drop - " + bare->name);
}

// Two ready paratroopers at (1,1) and (1,2) with an enemy fighter at (5,1); both drops fail, each
// shows a box, and ownLandUnits ends empty, so the walk must survive removing the unit it just
// used.
TEST(AIParatroops, AFailedDropTakesItsUnitAndTheWalkGoesOn) {
  // Heavy losses against enemy fighters: every drop fails.
  std::string losses = "Paratroops losses";
  // Seven entries of 100, so any entry read gives the same loss.
  for (int i = 0; i < 7; ++i) losses += ";100";
  AirGame g(airtest::AirRules(9, 0, {{116, losses}}));
  ShownRecorder shown;
  g.City(3, 1, 2);
  g.City(3, 2, 2);
  g.Plane(2, UNIT_FIGHTER, 5, 1, 9, 0);
  g.g().country(2).humanControlled = true;
  std::vector<cJednostkaLadowa*> paras;
  for (int row : {1, 2}) {
    cJednostkaLadowa* p = g.Land(1, 1, row, 100, 1);
    p->SetType(UNIT_AIRBORNE_DIVISION);
    p->startingActionPoints = p->actionPoints = 1;
    p->turnsSinceParadrop = 5;
    paras.push_back(p);
  }
  g.ai().BuildUnitLists();
  g.ai().MakeParatroopActions();
  EXPECT_FALSE(g.Alive(paras[0]));
  EXPECT_FALSE(g.Alive(paras[1])) << "the second one dropped after the first was lost";
  EXPECT_EQ(shown.boxes.size(), 2u);
  EXPECT_TRUE(g.ai().ownLandUnits.empty());
}
