/*
 * Tests of a hex's side queries, the unit-count table, the clamped player-defined places and a
 * country's loading of its own rules file. The Sides fixture holds a four-country game on a
 * two-row map. Its Held rewrites one hex's controller and owner per case, so the cases reuse a
 * single hex in turn.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game_fixture.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/map.h"

namespace {

using worldtest::TestGame;

// 1 Allies, 2 Allied leader, 3 Axis, 4 neutral.
struct Sides {
  // Countries by value: 1 is in bloc 1, 2 (value 4) leads that bloc, 3 is in bloc 2, and 4 is in
  // none. The '~' in the second row makes hex (2, 1) water.
  TestGame tg{{{1}, {4}, {2}, {0}}, {"...", "..~"}};
  sHex& Held(int x, int y, int controller, int owner) {
    sHex& h = tg.hex(x, y);
    h.controller = static_cast<uint8_t>(controller);
    h.owner = static_cast<uint8_t>(owner);
    return h;
  }
};

TEST(HexSides, ControlledByCountryOrAlly) {
  Sides s;
  struct Case {
    int controller, asked;
    bool expected;
  } cases[] = {
      {1, 1, true}, {2, 1, true}, {3, 1, false}, {0, 1, false}, {4, 4, true}, {1, 4, false},
  };
  // The hex is owned by 1 in every case, so the controller decides. An allied controller counts;
  // another bloc's controller or no controller does not. A neutral counts only its own hexes.
  for (const Case& c : cases)
    EXPECT_EQ(s.Held(0, 0, c.controller, 1).IsControlledByCountryOrAlly(c.asked), c.expected)
        << c.controller << " asked " << c.asked;
}

TEST(HexSides, HeldByAllianceNeedsControllerAndOwnerOnTheSide) {
  Sides s;
  struct Case {
    int controller, owner, asked;
    bool expected;
  } cases[] = {
      {4, 4, 4, true},   // both the country itself, even a neutral one
      {1, 2, 1, true},   // the country and its leader
      {2, 2, 1, true},
      {1, 3, 1, false},  // owned by the enemy
      {0, 1, 1, false},  // no controller
      {1, 0, 1, false},  // no owner
  };
  // Both fields must be the asked country or its ally; a zero in either one fails.
  for (const Case& c : cases)
    EXPECT_EQ(s.Held(0, 0, c.controller, c.owner).IsHeldByAlliance(c.asked), c.expected)
        << c.controller << "/" << c.owner << " asked " << c.asked;
}

TEST(HexSides, LandOfFriendOrEnemyAndAirTargets) {
  Sides s;
  s.tg.game().relations.SetWar(1, 3, true);
  s.tg.game().relations.SetWar(3, 1, true);
  cCountry& allies = s.tg.country(1);
  // Friend or enemy means an ally or a country at war; a neutral's land and water are neither.
  EXPECT_TRUE(s.Held(0, 0, 2, 2).IsLandOfFriendOrEnemy(&allies));   // ally
  EXPECT_TRUE(s.Held(0, 0, 3, 3).IsLandOfFriendOrEnemy(&allies));   // at war
  EXPECT_FALSE(s.Held(0, 0, 4, 4).IsLandOfFriendOrEnemy(&allies));  // neutral
  EXPECT_FALSE(s.Held(2, 1, 1, 1).IsLandOfFriendOrEnemy(&allies));  // water

  // Hexes of nobody or of an enemy at war are air targets; a neutral's hexes are not.
  EXPECT_TRUE(s.Held(0, 0, 0, 0).IsAirOperationTarget(&allies));  // nobody's
  EXPECT_TRUE(s.Held(0, 0, 3, 3).IsAirOperationTarget(&allies));
  EXPECT_FALSE(s.Held(0, 0, 4, 4).IsAirOperationTarget(&allies));
  EXPECT_FALSE(s.Held(2, 1, 0, 0).IsAirOperationTarget(&allies));  // water
  sHex& mountain = s.Held(1, 0, 3, 3);
  mountain.terrain = TERRAIN_MOUNTAIN;
  EXPECT_FALSE(mountain.IsAirOperationTarget(&allies));
  // A unit standing on the hex blocks the target while its visibility is 3, and no longer does at
  // 0.
  cJednostkaLadowa seen;
  seen.visibility = 3;
  sHex& occupied = s.Held(0, 1, 3, 3);
  occupied.unit = &seen;
  EXPECT_FALSE(occupied.IsAirOperationTarget(&allies));
  seen.visibility = 0;
  EXPECT_TRUE(occupied.IsAirOperationTarget(&allies));
  // seen is a local; the hex lets go of it here so the game holds no pointer to it once the test
  // returns.
  occupied.unit = nullptr;
}

TEST(UnitCounts, EveryTypeHasATableEntryAndATypeEntry) {
  TestGame tg{{{1}, {2}}, {"..."}};
  cGame& game = tg.game();
  auto fighter = [](int country) {
    auto u = std::make_unique<cJednostkaLotnicza>();
    u->type = UNIT_FIGHTER;
    u->country = country;
    return u;
  };
  // Country 1 has two fighters on the map and one in the reserve pool; country 2's fighter must
  // not be counted.
  game.airUnits.push_back(fighter(1));
  game.airUnits.push_back(fighter(1));
  game.airUnits.push_back(fighter(2));
  game.reservePool.push_back(fighter(1));
  // The mulberry is 1's own unit, yet every entry besides the fighter's stays 0, so it adds to no
  // count.
  auto mulberry = std::make_unique<cJednostkaLadowa>();
  mulberry->type = UNIT_MULBERRY;
  mulberry->country = 1;
  game.landUnits.push_back(std::move(mulberry));

  sUnitCounts n;
  n.counts[0][0] = 99;  // counting starts from nothing
  tg.country(1).CountUnitsByType(n);
  // Column 0 takes the two fighters in airUnits and column 1 the one in reservePool. The fighter
  // shows once in each half of the 32 entries: at 9 among 0..15 and at 23 among 16..31.
  for (int e = 0; e < 32; ++e) {
    const bool fighters = e == 9 || e == 23;
    EXPECT_EQ(n.counts[e][0], fighters ? 2 : 0) << e;
    EXPECT_EQ(n.counts[e][1], fighters ? 1 : 0) << e;
  }
  // The table half keeps its own order, 22 before 21 and 42 before 41, so code 20 is table entry
  // 9. The type half is plain ascending and puts code 20 at 16 + 7 = 23.
  const int codes[] = {0, 1, 2, 3, 4, 5, 6, 22, 21, 20, 42, 41, 40, 43, 44, 45};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(sUnitCounts::TableEntry(codes[i]), i) << codes[i];
  const int byType[] = {0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 40, 41, 42, 43, 44, 45};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(sUnitCounts::TypeEntry(byType[i]), 16 + i) << byType[i];
  // Codes between or beyond the listed ones give -1 in both halves.
  for (int code : {-1, 7, 19, 23, 39, 46, 60}) {
    EXPECT_EQ(sUnitCounts::TableEntry(code), -1) << code;
    EXPECT_EQ(sUnitCounts::TypeEntry(code), -1) << code;
  }
}

TEST(PlayerPlaces, IndexesAreClampedToTheTenSlots) {
  cMap map;
  // Index 12 is clamped to the last slot, 9, and the slot used is returned.
  EXPECT_EQ(map.SetPlayerDefinedPlace(12, 4, 5), 9);
  EXPECT_EQ(map.GetPlayerDefinedPlace(9), (HexCoord{4, 5}));
  EXPECT_EQ(map.SetPlayerDefinedPlace(-3, 1, 2), 0);
  // -1 reads slot 0, where -3 was clamped to.
  EXPECT_EQ(map.GetPlayerDefinedPlace(-1), (HexCoord{1, 2}));
  EXPECT_EQ(map.SetPlayerDefinedPlace(4, 7, 7), 4);
  // Slot 5 was never set and still reads (-1, -1); index 40 reads slot 9.
  EXPECT_EQ(map.GetPlayerDefinedPlace(5), (HexCoord{-1, -1}));  // still empty
  EXPECT_EQ(map.GetPlayerDefinedPlace(40), (HexCoord{4, 5}));
}

TEST(CountryRules, ACountryWithoutItsOwnFileKeepsTheGamesRecord) {
  testutil::LogCapture log;
  const sRulesConstants game = worldtest::FixtureRules();
  cCountry missing;
  // With no file, the country keeps the game's record unchanged, byte for byte.
  EXPECT_FALSE(missing.LoadRules(L"Missing", game));
  EXPECT_EQ(std::memcmp(&missing.rules, &game, sizeof game), 0);
  // Odd values are the rules' to guard where they are used: a country's own
  // file that holds them is still its own.
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  const std::string row1 = "4;4;4;4;4;4;4;4;4;4;4;4", weights = "10;20;30;20;10";
  ASSERT_NE(text.find(row1), std::string::npos);
  ASSERT_NE(text.find(weights), std::string::npos);
  // The impulse row becomes all 7 and the weights all 0, and the result is written as a scenario
  // named Odd under the capture's directory.
  text.replace(text.find(row1), row1.size(), "7;7;7;7;7;7;7;7;7;7;7;7");
  text.replace(text.find(weights), weights.size(), "0;0;0;0;0");
  testutil::WriteBytes(log.dir() / "data/scenarios/Odd/consts.csv", text);
  cCountry odd;
  EXPECT_TRUE(odd.LoadRules(L"Odd", game));
  // Int(1, 1) reads a value from the rewritten row, so 7 shows that the country's own file took
  // effect.
  EXPECT_EQ(odd.rules.Int(1, 1), 7);
  cCountry own;
  testutil::WriteBytes(log.dir() / "data/scenarios/Own/consts.csv",
                       testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv"));
  // Starting from an empty record still gives the file's value 4, so the file's rows decide, not
  // the record passed in.
  EXPECT_TRUE(own.LoadRules(L"Own", sRulesConstants{}));
  EXPECT_EQ(own.rules.Int(1, 1), 4);
}

}  // namespace
