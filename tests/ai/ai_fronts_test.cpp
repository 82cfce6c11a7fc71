// The computer's unit lists and fronts: which side each unit is on, the
// strengths gathered at each city, the chains of facing cities, how a front
// rates, and the rail moves that rush units to a critical front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai_fixture.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "units/naval_unit.h"
#include "world/country.h"

using aitest::AIGame;

TEST(AIUnitLists, EachUnitGoesToItsSideAndOwnLandUnitsAreSortedStablyStrongestFirst) {
  testutil::LogCapture log;
  AIGame a;
  cJednostkaLadowa* half1 = a.Land(1, 0, 0, 50);
  cJednostkaLadowa* full = a.Land(1, 1, 0, 100);
  cJednostkaLadowa* half2 = a.Land(1, 2, 0, 50);
  cJednostkaLadowa* allied = a.Land(3, 3, 0);
  cJednostkaLadowa* enemy = a.Land(2, 4, 0);
  cJednostkaLadowa* allysEnemy = a.Land(4, 5, 0);  // at war with the ally only
  cJednostkaLadowa* neutral = a.Land(5, 6, 0);
  cJednostkaLadowa* carried = a.Land(1, 7, 0, 100);
  auto ship = std::make_unique<cJednostkaMorska>();
  ship->country = 1;
  carried->transporter = ship.get();
  a.game().navalUnits.push_back(std::move(ship));
  cJednostkaLotnicza* ownAir = a.Air(1, 20, 0, 1, 5);
  cJednostkaLotnicza* enemyAir = a.Air(2, 21, 1, 1, 5);
  cJednostkaLotnicza* otherAir = a.Air(4, 20, 2, 1, 5);

  cCountryAI& ai = a.ai();
  ai.BuildUnitLists();
  using Land = std::list<cJednostkaLadowa*>;
  using Air = std::list<cJednostkaLotnicza*>;
  EXPECT_EQ(ai.ownLandUnits, (Land{full, half1, half2})) << "the carried unit is in no list";
  EXPECT_EQ(ai.alliedLandUnits, Land{allied});
  EXPECT_EQ(ai.enemyLandUnits, Land{enemy});
  EXPECT_EQ(ai.otherLandUnits, (Land{allysEnemy, neutral}));
  EXPECT_EQ(ai.ownAirUnits, Air{ownAir});
  EXPECT_EQ(ai.enemyAirUnits, Air{enemyAir});
  EXPECT_EQ(ai.otherAirUnits, Air{otherAir});
  EXPECT_TRUE(ai.alliedAirUnits.empty());
  EXPECT_EQ(ai.ownNavalUnits.size(), 1u);
  EXPECT_EQ(log.Count(L"[AI C1] Wyznaczam listy jednostek"), 1);

  // Rebuilt, never added to.
  ai.BuildUnitLists();
  EXPECT_EQ(ai.ownLandUnits.size(), 3u);
}

namespace {

// City0 (1,1) and City1 (3,1) own, City2 (5,1) and City3 (7,1) the enemy's,
// City4 (9,1) the ally's and City5 (11,1) held by the ally's own enemy:
// 0-1-2-3 and 4-5 joined by land.
class ContactLine : public AIGame {
public:
  ContactLine() {
    City(1, 1, 1);
    City(3, 1, 1);
    City(5, 1, 2);
    City(7, 1, 2);
    City(9, 1, 3);
    City(11, 1, 4);
    Link({{0, 1}, {1, 2}, {2, 3}, {4, 5}});
  }
};

}  // namespace

TEST(AIFronts, AFrontHoldsTheFacingCitiesAndTheStrengthsAroundThem) {
  testutil::LogCapture log;
  ContactLine a;
  a.Land(1, 3, 1, 100);
  a.Land(3, 1, 1, 50);  // the ally's, at a city on no front
  a.Land(2, 5, 1, 100);
  a.Land(4, 11, 1, 100);  // the ally's enemy is nobody's enemy here
  a.Air(1, 20, 3, 1, 5);
  a.Air(1, 22, 3, 1, 9);  // strategic bombers never count
  a.Air(2, 22, 5, 1, 9);
  a.Air(3, 21, 3, 1, 4);
  a.Analyse();

  ASSERT_EQ(a.ai().fronts().size(), 1u) << "the ally's own enemy starts no front";
  const sAIFront& f = a.ai().fronts().front();
  EXPECT_EQ(f.name, L"Front miasta City1");
  EXPECT_EQ(AIGame::Names(f), (std::vector<std::wstring>{L"City1", L"City2"}));
  const float full = a.g().game().landUnits.front()->GetEffectiveStrengthPoints();
  ASSERT_GT(full, 0.0f);
  EXPECT_FLOAT_EQ(a.node(1).ownLandStrength, full);
  EXPECT_FLOAT_EQ(a.node(0).friendlyLandStrength, full / 2);
  EXPECT_FLOAT_EQ(a.node(2).enemyLandStrength, full);
  EXPECT_EQ(a.node(5).enemyLandStrength, 0.0f);
  EXPECT_EQ(std::vector<int>({a.node(1).ownAirCount, a.node(1).ownAirStrength, a.node(1).friendlyAirCount,
                              a.node(1).friendlyAirStrength, a.node(1).ownUnitCount, a.node(2).enemyAirCount}),
            std::vector<int>({1, 5, 2, 9, 2, 0}));
  EXPECT_FLOAT_EQ(f.ratio, 1.0f);
  EXPECT_EQ(f.state, 0);
  std::vector<int> states;
  for (int i = 0; i < 6; ++i) states.push_back(a.city(i).frontState);
  EXPECT_EQ(states, (std::vector<int>{3, 0, 0, 3, 3, 3}));
  EXPECT_TRUE(a.ai().IsCityOnFront(&a.city(2)));
  EXPECT_FALSE(a.ai().IsCityOnFront(&a.city(0)));
  int strength = 0;
  EXPECT_TRUE(a.ai().GetFrontCityStrength(&a.city(1), strength));
  EXPECT_EQ(strength, static_cast<int>(2 * full));
  EXPECT_FALSE(a.ai().GetFrontCityStrength(&a.city(3), strength));
  EXPECT_EQ(strength, -1);
  EXPECT_EQ(log.Count(L"Kraj ID = 1 (C1) zaktualizowal liste frontow do liczby 1"), 1);
}

TEST(AIFronts, TheRatioOfAFrontGivesItsState) {
  struct sCase {
    float friendly, enemy, ratio;
    int state;
  };
  const sCase cases[] = {
      {0, 0, 1, 0},         {5, 0, 99999, 0},     {33, 100, 0.33f, 1}, {80, 100, 0.8f, 0},
      {32, 100, 0.32f, 2},  {50, 100, 0.5f, 1},
  };
  ContactLine a;
  a.Analyse();
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.friendly << " / " << c.enemy);
    a.node(1).friendlyLandStrength = c.friendly;
    a.node(2).enemyLandStrength = c.enemy;
    a.ai().UpdateFrontStates();
    const sAIFront& f = a.ai().fronts().front();
    EXPECT_FLOAT_EQ(f.ratio, c.ratio);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(a.city(2).frontState, c.state);
    EXPECT_EQ(a.ai().IsCityOnFrontInState(&a.city(1), c.state), true);
    EXPECT_EQ(a.ai().HasWeakFront(), c.state != 0);
  }
}

TEST(AIFronts, AnAlliedCityStartsOneFrontPerEnemyItsWalkDidNotReachAndKeepsTheLaterState) {
  // City0 (5,1) the ally's, joined to City1 (3,1) of the computer's enemy,
  // City2 (7,1) of the ally's enemy and City3 (5,0) of the computer's enemy.
  AIGame a;
  a.City(5, 1, 3);
  a.City(3, 1, 2);
  a.City(7, 1, 4);
  a.City(5, 0, 2);
  a.Link({{0, 1}, {0, 2}, {0, 3}});
  a.Land(2, 7, 1);  // the computer's enemy, in the region of City2
  a.Analyse();

  ASSERT_EQ(a.ai().fronts().size(), 2u);
  const sAIFront& first = a.ai().fronts().front();
  const sAIFront& second = a.ai().fronts().back();
  // The ally is not at war with City1's country: its walk takes only its
  // own enemy's city.
  EXPECT_EQ(AIGame::Names(first), (std::vector<std::wstring>{L"City0", L"City2"}));
  EXPECT_EQ(AIGame::Names(second), std::vector<std::wstring>{L"City0"});
  EXPECT_EQ(first.state, 2);
  EXPECT_EQ(second.state, 0);
  EXPECT_EQ(a.city(0).frontState, 0) << "the later front's state";
  EXPECT_EQ(a.city(2).frontState, 2);
  EXPECT_TRUE(a.ai().IsCityOnFrontInState(&a.city(0), 2));
}

namespace {

// City0 (1,1) behind the line, City1 (5,1) and City2 (5,2) on it facing
// City3 (7,1) of the enemy: 0-1, 1-3, 3-2. The computer may move by rail
// between its three cities; hidden units under fog of war.
class CriticalFront : public AIGame {
public:
  explicit CriticalFront(const sRulesConstants& rules = unittest::Rules()) : AIGame(12, 4, rules) {
    City(1, 1, 1);
    City(5, 1, 1);
    City(5, 2, 1);
    City(7, 1, 2);
    Link({{0, 1}, {1, 3}, {3, 2}});
    Rail({0, 1, 2});
    g_Settings.fogOfWar = 1;
    g().country(1).strategicMovementPoints = 100;
    g().hex(5, 1).controller = g().hex(5, 2).controller = 1;
  }
  ~CriticalFront() { g_Settings.fogOfWar = fog_; }
  cJednostkaLadowa* Hidden(int x, int y, int percent) {
    cJednostkaLadowa* u = Land(1, x, y, percent);
    u->visibility = 0;
    u->supplySourceX = 1;  // supplied from City0
    u->supplySourceY = 1;
    return u;
  }

private:
  int fog_ = g_Settings.fogOfWar;
};

}  // namespace

TEST(AISavePoorlyDefendedFronts, TheWeakestCityOfACriticalFrontGetsTheStrongestFreeUnitUntilTheFrontHolds) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  CriticalFront a;
  cJednostkaLadowa* garrison = a.Hidden(1, 1, 100);
  garrison->aiOrder = 2;  // a temporary garrison stays
  cJednostkaLadowa* strong = a.Hidden(0, 1, 100);
  cJednostkaLadowa* weak = a.Hidden(1, 0, 40);
  cJednostkaLadowa* onFront = a.Hidden(5, 1, 50);  // in a critical region itself
  a.Land(2, 7, 1, 100);
  a.Land(2, 8, 1, 100);
  a.ai().BuildUnitLists();
  const int cost = a.g().country(1).rules.Int(68, 2);

  a.ai().SavePoorlyDefendedFronts();

  // 50 against 200 is critical; City2 (nothing) is weaker than City1 (50),
  // and the enemy's City3 is no rail destination. 150 against 200 holds.
  EXPECT_EQ(std::make_pair(strong->x, strong->y), std::make_pair(5, 2));
  EXPECT_EQ(a.g().hex(5, 2).unit, strong);
  EXPECT_EQ(a.g().hex(0, 1).unit, nullptr);
  EXPECT_EQ(strong->actionPoints, 0);
  EXPECT_EQ(a.g().country(1).strategicMovementPoints, 100 - cost);
  for (cJednostkaLadowa* u : {garrison, weak, onFront}) EXPECT_EQ(u->actionPoints, 3) << u->name;
  EXPECT_EQ(log.Count(L"[AI] C1: " + strong->name + L" - strategic move to City2 (100 SMP left)"), 1);
  EXPECT_EQ(log.Count(L"Cannot find other units. Ending saving poorly defended front procedure."), 1);
  EXPECT_EQ(log.Count(L"[AI] C1: Saving poorly defended fronts"), 2);
  EXPECT_EQ(a.ai().fronts().front().state, 1);
}

TEST(AISavePoorlyDefendedFronts, AMoveThatCostsNothingMovesEachUnitOnce) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  CriticalFront a(unittest::Rules({{68, "SMP cost;0;0;0;0;0;0;0"}}));
  // Every hex but the enemy's counts for City0, so a unit sent to the front
  // is never in a critical region and the front stays critical.
  cWorldLandGroups& regions = a.game().controller.worldGroups;
  for (cCity*& region : regions.nearestCity)
    if (region != &a.city(3)) region = &a.city(0);
  cJednostkaLadowa* first = a.Hidden(0, 1, 100);
  cJednostkaLadowa* second = a.Hidden(1, 0, 100);
  for (cJednostkaLadowa* u : {first, second}) u->startingActionPoints = u->actionPoints = 0;
  a.Land(2, 7, 1, 100);
  a.ai().BuildUnitLists();

  a.ai().SavePoorlyDefendedFronts();

  EXPECT_EQ(log.Count(L"[AI] PrzeniesStrategicznieJednostke"), 2);
  EXPECT_EQ(log.Count(L"Cannot find other units. Ending saving poorly defended front procedure."), 1);
  EXPECT_EQ(a.ai().fronts().front().state, 2);
}

TEST(AIFronts, AFrontCityWithoutALandPathFromTheUnitIsChosenOnlyWhenNoOtherQualifies) {
  // City0 (1,1) where the unit stands, joined by land through City5 (6,2)
  // to City2 (9,2), which faces City4 (11,2); City1 (3,0), much nearer,
  // faces City3 (5,0) but has no land path from City0. The unit may go by
  // rail to City0 and City1, and to City2 or not.
  for (const bool railToCity2 : {true, false}) {
    SCOPED_TRACE(railToCity2);
    AIGame a(12, 3);
    a.City(1, 1, 1);
    a.City(3, 0, 1);
    a.City(9, 2, 1);
    a.City(5, 0, 2);
    a.City(11, 2, 2);
    a.City(6, 2, 1);
    a.Link({{0, 5}, {5, 2}, {1, 3}, {2, 4}});
    a.Rail(railToCity2 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1});
    cJednostkaLadowa* u = a.Land(1, 1, 1);
    u->supplySourceX = 1;
    u->supplySourceY = 1;
    a.Analyse();
    ASSERT_EQ(a.ai().fronts().size(), 2u);
    EXPECT_EQ(a.ai().FindFrontCityForUnit(u), railToCity2 ? &a.city(2) : &a.city(1));
  }
}
