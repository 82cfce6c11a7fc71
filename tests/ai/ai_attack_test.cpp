// The computer's attacks on small maps: which attackers a plan takes from
// which side, the support it counts, the order and the thresholds of the
// passes, the fleet that bombards, the obvious moves into empty cities, and
// an attack carried out to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "rules/move_path.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/map.h"

using aitest::AIGame;

namespace {

const char kAtkMoveCosts[] = "Move cost;1;2;2;3;2;3;1;99;1";

// emplace keeps a row 15 the caller passed; other rows go through as given.
sRulesConstants AtkRules(std::map<int, std::string> extra = {}) {
  extra.emplace(15, kAtkMoveCosts);
  return unittest::Rules(extra);
}

// A plain 12 x 5 with the target hex (5,2) in the middle: its sides 0-5
// lead to (5,1), (6,1), (6,2), (5,3), (4,2), (4,1). Moves nobody watches are
// walked at once; every AI pause is 0.
class AttackGame : public AIGame {
public:
  // Unlike the air fixture, all three combat delays become 0 and no seed is set: tests that depend
  // on rolls call SeedRandom themselves.
  explicit AttackGame(const sRulesConstants& rules = AtkRules()) : AIGame(12, 5, rules), delays_(0.0f) {
    for (int i : {DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT}) {
      saved_.push_back(g_DelayValues[i]);
      g_DelayValues[i] = 0;
    }
    // Moves nobody watches are walked on the calling thread instead of being handed to the main
    // thread and waited for.
    SetComputerMoveWalk(&WalkComputerMoveHere);
    game().controller.showActions = false;
  }
  ~AttackGame() {
    // Restores the default walk and the three delays, indexed in the constructor's list order.
    SetComputerMoveWalk(nullptr);
    int k = 0;
    for (int i : {DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT}) g_DelayValues[i] = saved_[k++];
  }
  // Reach, approach lists and plans as a pass builds them.
  std::list<sAIAttackPlan>& Plans(bool multi) {
    // Runs the steps of a pass in order, since each reads the lists the one before built. The
    // returned reference is the live attackPlans list, which the next call clears and refills.
    ai().BuildUnitLists();
    ai().CollectReachablePositions(multi);
    // Cleared before rebuilding so approaches from an earlier call do not pile up.
    ai().ClearEnemyApproachLists();
    ai().BuildApproachLists();
    ai().attackPlans.clear();
    if (multi)
      ai().BuildMultiDirectionPlans();
    else
      ai().BuildOneDirectionPlans();
    return ai().attackPlans;
  }
  // Matches by address only, so a removed unit is never dereferenced.
  bool OnMap(const cUnit* u) {
    for (const auto& l : game().landUnits) {
      if (l.get() == u) return true;
    }
    for (const auto& a : game().airUnits) {
      if (a.get() == u) return true;
    }
    return false;
  }

private:
  aitest::AIDelays delays_;
  std::vector<float> saved_;
};

// Returns the first side 0-5 whose approach slot holds the unit, -1 when none does.
int AtkSideOf(const sAIAttackPlan& p, const cUnit* u) {
  for (int s = 0; s < 6; ++s) {
    if (p.approaches[s].unit == u) return s;
  }
  return -1;
}

}  // namespace

// The target's aiHexes are set by hand: a approaches from (4,2), side 4, and b from (6,2), side 2.
// Equal strength 100 picks the cheaper (cost 1 over 3), equal costs the first listed; 100 against
// 80 picks a, unless the river on side 4 halves a to 50.
TEST(AIAttackPlans, TheHeaviestApproachWinsThenTheCheaperThenTheEarlierWithTheTargetsRiverFactor) {
  struct Case {
    const char* name;
    int costA, costB, strengthB;
    bool riverFacingA;
    bool expectA;
  };
  const Case cases[] = {
      {"equal weights: the cheaper", 3, 1, 100, false, false},
      {"equal weights and costs: the earlier", 2, 2, 100, false, true},
      {"no river: the stronger", 1, 1, 80, false, true},
      {"river facing the stronger: the target's factor halves it", 1, 1, 80, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackGame g;
    // The attacker's own factor would leave the stronger one first.
    g.g().country(1).rules = AtkRules({{31, "0.5;2.0;1.0;1.5;2.0;2.0;2.0;2.0;0;0;0;1.0;25"}});
    // Country 2 differs only in the twelfth field of row 31, 0.5 against 1.0; the case name calls
    // it the target's factor.
    g.g().country(2).rules = AtkRules({{31, "0.5;2.0;1.0;1.5;2.0;2.0;2.0;2.0;0;0;0;0.5;25"}});
    cJednostkaLadowa* target = g.Land(2, 5, 2);
    cJednostkaLadowa* a = g.Land(1, 0, 0, 100, 5);
    cJednostkaLadowa* b = g.Land(1, 11, 4, c.strengthB, 5);
    // Bit 4 sets a river on side 4, the side a attacks from.
    if (c.riverFacingA) g.g().hex(5, 2).rivers = 1 << 4;
    g.ai().BuildUnitLists();
    target->aiHexes = {{a, 4, 2, 0, c.costA}, {b, 6, 2, 0, c.costB}};
    g.ai().BuildOneDirectionPlans();
    ASSERT_EQ(g.ai().attackPlans.size(), 1u);
    const sAIAttackPlan& p = g.ai().attackPlans.front();
    EXPECT_EQ(p.approaches[4].unit != nullptr, c.expectA);
    EXPECT_EQ(p.approaches[2].unit != nullptr, !c.expectA);
    // The plan's cost is the chosen approach's cost alone.
    EXPECT_EQ(p.cost, c.expectA ? c.costA : c.costB);
    EXPECT_EQ(p.countryId, 1);
  }
}

TEST(AIAttackPlans, WhoMayAttackFromWhere) {
  {
    SCOPED_TRACE("every side held by other countries: no plan");
    AttackGame g;
    g.Land(2, 5, 2);
    // Country 3 fills all six neighbours, so no side is free to attack from.
    for (auto [x, y] : {std::pair{5, 1}, {6, 1}, {6, 2}, {5, 3}, {4, 2}, {4, 1}}) g.Land(3, x, y);
    g.Land(1, 2, 2, 100, 5);
    EXPECT_TRUE(g.Plans(false).empty());
    EXPECT_TRUE(g.Plans(true).empty());
  }
  {
    // The attacker stands on its own city next to the target: the test expects it only in a
    // multi-direction plan, on side 4 at cost 0 with direction 4.
    SCOPED_TRACE("an attacker on a city: the adjacent plan only");
    AttackGame g;
    g.Land(2, 5, 2);
    g.City(4, 2, 1);
    cJednostkaLadowa* own = g.Land(1, 4, 2, 100, 3);
    EXPECT_TRUE(g.Plans(false).empty());
    const auto& plans = g.Plans(true);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(AtkSideOf(plans.front(), own), 4);
    EXPECT_EQ(plans.front().approaches[4].cost, 0);
    EXPECT_EQ(plans.front().approaches[4].direction, 4);
  }
  {
    SCOPED_TRACE("a target attacked from several sides: one-direction plans only");
    AttackGame g;
    cJednostkaLadowa* target = g.Land(2, 5, 2);
    target->wasAttacked = true;
    g.Land(1, 2, 2, 100, 5);
    EXPECT_TRUE(g.Plans(true).empty());
    EXPECT_EQ(g.Plans(false).size(), 1u);
  }
  {
    SCOPED_TRACE("several attackers come from different sides, the strongest first");
    AttackGame g;
    g.Land(2, 5, 2, 100);
    // Columns 2 and 8 lie on either side of the target's column 5.
    cJednostkaLadowa* strong = g.Land(1, 2, 2, 100, 5);
    cJednostkaLadowa* weak = g.Land(1, 8, 2, 60, 5);
    const auto& plans = g.Plans(true);
    ASSERT_EQ(plans.size(), 1u);
    const int s1 = AtkSideOf(plans.front(), strong), s2 = AtkSideOf(plans.front(), weak);
    EXPECT_GE(s1, 0);
    EXPECT_GE(s2, 0);
    EXPECT_NE(s1, s2);
    // The plan's cost is the sum of the two chosen approaches' costs.
    EXPECT_EQ(plans.front().cost, plans.front().approaches[s1].cost + plans.front().approaches[s2].cost);
  }
}

// The unit of strength 0 holds two approach entries and never enters the plan; strong at (6,2)
// takes side 2 although it costs 2 against 1. With only the weightless entry left, no plan is
// built at all.
TEST(AIAttackPlans, TheMultiDirectionChoiceEndsWhenOnlyWeightlessApproachesRemain) {
  AttackGame g;
  cJednostkaLadowa* target = g.Land(2, 5, 2);
  cJednostkaLadowa* strong = g.Land(1, 0, 0, 100, 5);
  cJednostkaLadowa* empty = g.Land(1, 11, 4, 0, 5);
  g.ai().BuildUnitLists();
  target->aiHexes = {{empty, 4, 2, 0, 1}, {strong, 6, 2, 0, 2}, {empty, 5, 1, 0, 1}};
  g.ai().BuildMultiDirectionPlans();
  ASSERT_EQ(g.ai().attackPlans.size(), 1u);
  const sAIAttackPlan& p = g.ai().attackPlans.front();
  EXPECT_EQ(AtkSideOf(p, strong), 2);
  EXPECT_EQ(AtkSideOf(p, empty), -1);

  target->aiHexes = {{empty, 4, 2, 0, 1}};
  g.ai().attackPlans.clear();
  g.ai().BuildMultiDirectionPlans();
  EXPECT_TRUE(g.ai().attackPlans.empty());
}

// Of six air units only strong and weak can support; the expected order puts strong, created
// later, before weak.
TEST(AIAttackPlans, AirSupportInterceptorsAndGoodStrikes) {
  AttackGame g;  // strike range 4: row 150's level-0 factor 1.0 x row 47's 4
  cJednostkaLadowa* target = g.Land(2, 5, 2);
  auto bomber = [&](int x, int strength, int level, int ap) {
    cJednostkaLotnicza* b = g.Air(1, 21, x, 2, strength);
    b->level = level;
    b->actionPoints = ap;
    return b;
  };
  cJednostkaLotnicza* weak = bomber(4, 4, 1, 1);
  cJednostkaLotnicza* strong = bomber(3, 10, 1, 2);
  bomber(5, 2, 1, 3);    // too weak to fly
  bomber(6, 9, 1, 0);    // no action points
  bomber(10, 9, 1, 3);   // out of reach
  g.Air(1, 20, 5, 2, 9);  // a fighter is no bomber
  g.ai().BuildUnitLists();
  sAIAttackPlan plan;
  plan.Reset();
  plan.target = target;
  plan.CollectAirSupport(g.ai());
  EXPECT_EQ(std::vector<cJednostkaLotnicza*>(plan.airSupport.begin(), plan.airSupport.end()),
            (std::vector<cJednostkaLotnicza*>{strong, weak}));
  plan.CollectInterceptors(g.ai());
  EXPECT_TRUE(plan.interceptors.empty());
  EXPECT_EQ(plan.CountGoodAirStrikes(), 3) << "without interceptors every bomber's points";

  // Half of row 14's 10 is 5: a fighter must be stronger than that.
  cJednostkaLotnicza* fighter = g.Air(2, 20, 7, 2, 6);
  g.Air(2, 20, 6, 2, 5);
  g.ai().BuildUnitLists();
  plan.CollectInterceptors(g.ai());
  EXPECT_EQ(std::vector<cJednostkaLotnicza*>(plan.interceptors.begin(), plan.interceptors.end()),
            (std::vector<cJednostkaLotnicza*>{fighter}));
  // (10 + 1) / (6 + 1) reaches row 148's 1.5; (4 + 1) / 7 does not.
  EXPECT_EQ(plan.CountGoodAirStrikes(), 2);

  // An air unit as target: the test expects neither bomber support nor interceptors.
  cJednostkaLotnicza* airTarget = g.Air(2, 20, 8, 3, 9);
  plan.target = airTarget;
  plan.CollectAirSupport(g.ai());
  plan.CollectInterceptors(g.ai());
  EXPECT_TRUE(plan.airSupport.empty());
  EXPECT_TRUE(plan.interceptors.empty());
}

// Sorted ascending, so the best plan ends last: column 3 first, column 6 last; within column 5
// open targets come before cities, and among cities cost 4 before cost 1, the cheaper plan sorting
// later.
TEST(AIAttackPlans, TheBestPlanSortsLastHighestColumnThenCityThenCheapest) {
  AttackGame g;
  g.City(1, 1, 2);
  g.City(3, 1, 2);
  cJednostkaLadowa* open1 = g.Land(2, 1, 3);
  cJednostkaLadowa* open2 = g.Land(2, 3, 3);
  cJednostkaLadowa* city1 = g.Land(2, 1, 1);
  cJednostkaLadowa* city2 = g.Land(2, 3, 1);
  auto plan = [](cJednostka* t, int column, int cost) {
    sAIAttackPlan p;
    p.Reset();
    p.target = t;
    p.oddsColumn = column;
    p.cost = cost;
    return p;
  };
  std::list<sAIAttackPlan> plans = {plan(open1, 6, 9), plan(city1, 5, 4), plan(open2, 5, 2), plan(city2, 5, 1),
                                    plan(open1, 3, 0), plan(open2, 5, 2)};
  // std::list::sort is stable, so the two equal open2 plans keep their relative order.
  plans.sort(ComparePlans);
  std::vector<std::pair<cJednostka*, int>> order;
  for (const auto& p : plans) order.emplace_back(p.target, p.cost);
  const std::vector<std::pair<cJednostka*, int>> expected = {{open1, 0}, {open2, 2}, {open2, 2},
                                                             {city1, 4}, {city2, 1}, {open1, 9}};
  EXPECT_EQ(order, expected);
}

TEST(AIAttackPlans, AnAttackIsExposedOnlyWithoutCoverAndWithALongWay) {
  struct Case {
    const char* name;
    int cheapest;     // the cheapest approach's cost
    int coverCountry;  // 0: no cover
    int coverX;        // on row 2; the target is (5,2)
    bool exposed;
  };
  // Cover sits on row 2, so its distance to (5,2) is the column gap: 8 gives 3, 9 gives 4, 3 gives
  // 2, 4 gives 1. Only an own or allied unit within 3 covers; the neutral one does not, and cost 4
  // is never exposed.
  const Case cases[] = {
      {"cheapest move 5, nobody within 3", 5, 0, 0, true},
      {"cheapest move 5, an own unit 3 away", 5, 1, 8, false},
      {"cheapest move 5, an own unit 4 away", 5, 1, 9, true},
      {"cheapest move 5, an ally 2 away", 5, 3, 3, false},
      {"cheapest move 5, a neutral 1 away", 5, 5, 4, true},
      {"cheapest move 4, nobody near", 4, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttackGame g(AtkRules());
    cJednostkaLadowa* target = g.Land(2, 5, 2);
    cJednostkaLadowa* far1 = g.Land(1, 11, 0);
    cJednostkaLadowa* far2 = g.Land(1, 11, 4);
    if (c.coverCountry) g.Land(c.coverCountry, c.coverX, 2);
    sAIAttackPlan p;
    p.Reset();
    p.countryId = 1;
    p.target = target;
    // Approach 3 costs 2 more, so approach 0 sets the cheapest cost; far1 and far2 stand in the
    // corners, away from the target.
    p.approaches[0] = {far1, 5, 1, 0, c.cheapest};
    p.approaches[3] = {far2, 5, 3, 0, c.cheapest + 2};
    EXPECT_EQ(p.IsExposed(), c.exposed);
  }
}

TEST(AIAttackPlans, ThresholdsOfThePasses) {
  struct Case {
    int column, goodStrikes;
    bool multi, one;
  };
  // Defaults: several sides at 5, or at 3 with 4 good strikes; one side at 4.
  const Case cases[] = {{2, 9, false, false}, {3, 3, false, false}, {4, 3, false, true},
                        {4, 4, true, true},   {5, 0, true, true},   {7, 0, true, true}};
  // Default settings: column 2 fails both passes even with 9 good strikes, and column 4 needs 4
  // good strikes for several sides but none for one.
  const sCountryAISettings settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", good strikes " << c.goodStrikes);
    sAIAttackPlan p;
    p.oddsColumn = c.column;
    p.goodAirStrikes = c.goodStrikes;
    EXPECT_EQ(QualifiesForMultiDirectionAttack(p, settings), c.multi);
    EXPECT_EQ(QualifiesForOneDirectionAttack(p, settings), c.one);
  }
}

// Fleets five and three share country 1 and node 7; elsewhere sits on node 8 and foreign belongs
// to country 2, so their three ships each never count.
TEST(AIShoreBombardment, TheFleetWithTheMostUnusedGunshipsLowestIdOnATie) {
  AttackGame g;
  auto fleet = [&](int id, int country, int node) {
    auto f = std::make_unique<cFleet>();
    f->id = id;
    f->country = country;
    f->seaNode = node;
    g.game().fleets.push_back(std::move(f));
    return g.game().fleets.back().get();
  };
  auto ship = [&](cFleet* f, int type, bool done) {
    auto s = std::make_unique<cJednostkaMorska>();
    s->type = type;
    s->country = f->country;
    s->fleet = f;
    s->fleetId = f->id;
    s->shoreBombardmentDone = done;
    f->ships.push_back(s.get());
    g.game().navalUnits.push_back(std::move(s));
    return g.game().navalUnits.back().get();
  };
  cFleet* five = fleet(5, 1, 7);
  cFleet* three = fleet(3, 1, 7);
  cFleet* elsewhere = fleet(1, 1, 8);
  cFleet* foreign = fleet(2, 2, 7);
  cJednostkaMorska* bb5 = ship(five, 41, false);
  cJednostkaMorska* cr5 = ship(five, 42, false);
  cJednostkaMorska* used5 = ship(five, 42, true);
  ship(three, 41, false);
  cJednostkaMorska* sub3 = ship(three, 43, false);
  for (int i = 0; i < 3; ++i) ship(elsewhere, 41, false);
  for (int i = 0; i < 3; ++i) ship(foreign, 41, false);
  // Pre-marked so the test can see the search clear marks on ships it does not pick.
  sub3->marked = true;

  // Five has two unused ships of types 41 and 42; three's type 43 ship does not count, leaving it
  // one.
  EXPECT_EQ(g.game().FindShoreBombardmentFleet(1, 7), five) << "two unused gunships beat one";
  EXPECT_TRUE(bb5->marked && cr5->marked);
  EXPECT_FALSE(used5->marked);
  EXPECT_FALSE(sub3->marked) << "every other ship's mark is cleared";

  // A second counted ship ties three with five; the lower id, 3, wins and five's marks are
  // cleared.
  ship(three, 42, false);
  EXPECT_EQ(g.game().FindShoreBombardmentFleet(1, 7), three) << "two each: the lower id";
  EXPECT_FALSE(bb5->marked);
  // No fleet of country 1 lies on node 9.
  EXPECT_EQ(g.game().FindShoreBombardmentFleet(1, 9), nullptr);
}

// City types 0 and 3 are entered, type 4 is not; near at (4,2) is closer to (7,2) than far at
// (2,2), so only near moves.
TEST(AIObviousMoves, TheCheapestUnitWalksIntoAnEmptyEnemyCityButNotOntoResources) {
  for (int type : {0, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "city type " << type);
    AttackGame g;
    g.g().City(7, 2, type, 2);
    cJednostkaLadowa* near = g.Land(1, 4, 2, 100, 5);
    cJednostkaLadowa* far = g.Land(1, 2, 2, 100, 5);
    g.ai().BuildUnitLists();
    g.ai().CollectReachablePositions(false);
    const bool moved = g.ai().FindObviousMoves(g.ai().reachablePositions);
    EXPECT_EQ(moved, type < 4);
    if (type < 4) {
      EXPECT_EQ(std::pair(near->x, near->y), std::pair(7, 2));
      EXPECT_EQ(near->aiOrder, 7);
      EXPECT_EQ(std::pair(near->aiTargetX, near->aiTargetY), std::pair(7, 2));
      EXPECT_EQ(std::pair(near->aiUltimateTargetX, near->aiUltimateTargetY), std::pair(-1, -1));
    } else {
      EXPECT_EQ(std::pair(near->x, near->y), std::pair(4, 2));
    }
    EXPECT_EQ(std::pair(far->x, far->y), std::pair(2, 2));
  }
}

// a is sent both away to (2,2) and onto (5,1), where b attacks from; the plan is refused before a
// moves and no battle is logged.
TEST(AIAttackExecution, ASelfContradictingPlanIsRefusedBeforeAnythingMoves) {
  AttackGame g;
  cJednostkaLadowa* target = g.Land(2, 5, 2);
  cJednostkaLadowa* a = g.Land(1, 4, 2, 100, 3);  // next to the target, asked to step away
  cJednostkaLadowa* b = g.Land(1, 5, 1, 100, 3);  // attacks from where it stands
  g.ai().BuildUnitLists();
  sAIAttackPlan p;
  p.Reset();
  p.countryId = 1;
  p.target = target;
  p.oddsColumn = 5;
  p.departures[4] = {a, 2, 2, 0, 2};
  p.approaches[4] = {a, 5, 1, 0, 1};  // ... onto b's hex
  p.approaches[0] = {b, 5, 1, 0, 0};
  testutil::LogCapture log;
  EXPECT_FALSE(g.ai().ExecuteAttack(p));
  EXPECT_EQ(std::pair(a->x, a->y), std::pair(4, 2));
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 0);
}

// adjacent's approach is its own hex at cost 0, so its departure is dropped; mover walks to (6,2).
// After the battle the plan pointer is cleared and the target hex keeps no bit 0x2.
TEST(AIAttackExecution, AnAttackMovesInAndFightsWithTheAttackersWhereThePlanPutsThem) {
  AttackGame g;
  SeedRandom(7);
  cJednostkaLadowa* target = g.Land(2, 5, 2, 40);
  cJednostkaLadowa* adjacent = g.Land(1, 4, 2, 100, 3);
  cJednostkaLadowa* mover = g.Land(1, 8, 2, 100, 5);
  g.ai().BuildUnitLists();
  sAIAttackPlan p;
  p.Reset();
  p.countryId = 1;
  p.target = target;
  p.oddsColumn = 5;
  p.departures[4] = {adjacent, 2, 2, 0, 2};  // dropped: it attacks from where it stands
  p.approaches[4] = {adjacent, 4, 2, 4, 0};
  p.approaches[2] = {mover, 6, 2, 0, 2};
  testutil::LogCapture log;
  EXPECT_TRUE(g.ai().ExecuteAttack(p));
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 1);
  EXPECT_EQ(std::pair(adjacent->x, adjacent->y), std::pair(4, 2));
  EXPECT_EQ(std::pair(mover->x, mover->y), std::pair(6, 2));
  EXPECT_EQ(g.game().controller.assaultPlan, nullptr);
  EXPECT_EQ(g.g().hex(5, 2).markBits & 0x2, 0);
}

// A target of strength 0 dies to the bomber's strike, so the attack succeeds with mover still at
// (9,2) and no battle; the hex shown as marked must lose bit 0x2 and leave the marked list.
TEST(AIAttackExecution, ATargetKilledFromTheAirEndsTheAttackWithoutMovesOrBattle) {
  AttackGame g;
  SeedRandom(3);
  g.game().controller.showActions = true;  // the target is seen: its hex is marked
  cJednostkaLadowa* target = g.Land(2, 5, 2, 0);
  cJednostkaLadowa* mover = g.Land(1, 9, 2, 100, 6);
  mover->visibility = 0;  // walked at once
  cJednostkaLotnicza* bomber = g.Air(1, 21, 3, 2, 9);
  bomber->actionPoints = 2;
  g.ai().BuildUnitLists();
  sAIAttackPlan p;
  p.Reset();
  p.countryId = 1;
  p.target = target;
  p.oddsColumn = 3;
  p.approaches[2] = {mover, 6, 2, 0, 3};
  p.CollectAirSupport(g.ai());
  p.CountGoodAirStrikes();
  ASSERT_EQ(p.airSupport.size(), 1u);
  testutil::LogCapture log;
  EXPECT_TRUE(g.ai().ExecuteAttack(p));
  EXPECT_FALSE(g.OnMap(target));
  EXPECT_EQ(log.Count(L"Obronca nie przezyl bombardowania... koniec ataku"), 1);
  EXPECT_EQ(std::pair(mover->x, mover->y), std::pair(9, 2));
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 0);
  EXPECT_EQ(g.g().hex(5, 2).markBits & 0x2, 0);
  const auto& marked = g.game().map->GetMarkedHexes();
  EXPECT_EQ(std::count(marked.begin(), marked.end(), &g.g().hex(5, 2)), 0);
}

TEST(AIAttackExecution, ABomberShotDownLeavesTheGameAndStrikesNoMore) {
  // Every bombing costs the bomber 9 points.
  std::map<int, std::string> rows;
  // Rows 62-67, one per die, each with five entries of 9.
  for (int die = 1; die <= 6; ++die) rows[61 + die] = "Bombardment die " + std::to_string(die) + ";9;9;9;9;9";
  AttackGame g(AtkRules(rows));
  SeedRandom(5);
  cJednostkaLadowa* target = g.Land(2, 5, 2, 100);
  // Strength 12: the first strike leaves 3 and the second brings it down, so only two of its three
  // strikes fly.
  cJednostkaLotnicza* doomed = g.Air(1, 21, 3, 2, 12);
  doomed->level = 2;
  doomed->actionPoints = 3;
  g.ai().BuildUnitLists();
  sAIAttackPlan p;
  p.Reset();
  p.countryId = 1;
  p.target = target;
  p.oddsColumn = 2;
  p.CollectAirSupport(g.ai());
  p.CountGoodAirStrikes();
  ASSERT_EQ(p.goodAirStrikes, 3);
  testutil::LogCapture log;
  EXPECT_TRUE(g.ai().ExecuteAttack(p));
  EXPECT_FALSE(g.OnMap(doomed)) << "shot down after its second strike";
  EXPECT_TRUE(g.OnMap(target));
  EXPECT_EQ(log.Count(L"Bombowanie skonczone"), 2);
}

// Row 34 and the A and B rows 19-30, one per die, are all zeros, so battles cost no action points
// and no strength.
TEST(AIAttackPasses, AttacksThatCostNoActionPointsEndAtTheCapWithOneWarning) {
  // Battles that cost nothing and hurt nobody: the same attack qualifies
  // again after every one.
  std::map<int, std::string> rows = {{34, "0;0;0;0;0;0"}};
  for (int die = 1; die <= 6; ++die) {
    rows[18 + die] = "A;0;0;0;0;0;0;0";
    rows[24 + die] = "B;0;0;0;0;0;0;0";
  }
  AttackGame g(AtkRules(rows));
  SeedRandom(11);
  g.g().country(1).aiSettings.MultipleSideAttackPreferences[0] = 1;
  g.Land(2, 5, 2);
  g.Land(1, 4, 2, 100, 3);
  g.ai().BuildUnitLists();
  testutil::LogCapture log;
  g.ai().MakeMultiDirectionAttacks();
  EXPECT_EQ(log.Count(L"[AI] ATAKI WIELOKIERUNKOWE"), 1);
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 4) << "four restarts for the one own land unit";
  long warnings = 0;
  // starts_with is C++20; only lines that begin with the warning count.
  for (const std::wstring& line : log.Lines()) warnings += line.starts_with(L"WARNING: C1's multi-direction attacks stop");
  EXPECT_EQ(warnings, 1);
}

TEST(AIAttackPasses, ACountryAtWarWithNobodySkipsBothPasses) {
  AttackGame g;
  // Peace both ways leaves country 1 at war with nobody; the test expects neither pass to log its
  // header.
  g.g().game().relations.SetWar(1, 2, false);
  g.g().game().relations.SetWar(2, 1, false);
  g.Land(2, 5, 2);
  g.Land(1, 4, 2, 100, 3);
  g.ai().BuildUnitLists();
  testutil::LogCapture log;
  g.ai().MakeMultiDirectionAttacks();
  g.ai().MakeOneDirectionAttacks();
  EXPECT_EQ(log.Count(L"[AI] ATAKI WIELOKIERUNKOWE"), 0);
  EXPECT_EQ(log.Count(L"[AI] ATAKI JEDNOKIERUNKOWE"), 0);
}

// The strength-10 target at (5,2) qualifies for one attacker, the strength-100 one at (9,2) does
// not; own starts at (3,2) with 4 points and must end next to the weak target after a single
// battle.
TEST(AIAttackPasses, TheOneDirectionPassTakesTheBestQualifyingPlanAndStopsWhenNoneIsLeft) {
  AttackGame g;
  SeedRandom(2);
  cJednostkaLadowa* weakTarget = g.Land(2, 5, 2, 10);
  g.Land(2, 9, 2, 100);  // too strong for one attacker at column 4
  cJednostkaLadowa* own = g.Land(1, 3, 2, 100, 4);
  g.Land(1, 4, 0, 100, 0);  // cover near the weak target, unable to attack
  g.ai().BuildUnitLists();
  testutil::LogCapture log;
  g.ai().MakeOneDirectionAttacks();
  EXPECT_EQ(log.Count(L"[AI] ATAKI JEDNOKIERUNKOWE"), 1);
  EXPECT_GE(log.Count(L"================= LISTA ATAKÓW JEDN. SORT !!!!============="), 1);
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 1);
  EXPECT_EQ(HexDistance(own->x, own->y, 5, 2), 1) << "it attacked the weak target from next to it";
  (void)weakTarget;
}
