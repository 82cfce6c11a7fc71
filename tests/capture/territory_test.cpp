// Land changing hands in bulk: absorption of cut-off pockets, annexation,
// the return at peace, scripted hand-overs and stripes.
#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "shell/log_capture.h"

namespace {

using capturetest::CaptureGame;
using Rows = std::vector<std::string>;

// A pocket of 2 between 1 (city at (0,0)) and 3 (city at (7,2)), both at war
// with 2.
const Rows kPocket = {"11111333", "11222333", "11222333", "11222333", "11111333"};
// This is one round with no help for 2: the outer ring goes to 1 or 3, and only the centre (3,2)
// stays 2.
const Rows kRingTaken = {"11111333", "11111333", "11123333", "11113333", "11111333"};

// The range is the second field of rule 135; the other fields stay fixed.
sRulesConstants MulberryRange(int range) { return unittest::Rules({{135, "50;" + std::to_string(range) + ";10;6"}}); }

TEST(Absorption, APocketLosesItsOuterRingToTheFirstEnemyNeighbourUnlessKept) {
  // Each case runs with its own Mulberry range and setup, and gives the controllers expected after
  // one absorption.
  struct Case {
    const char* what;
    int mulberryRange;
    void (*setUp)(CaptureGame&);
    Rows after;
  } cases[] = {
      // (4,1) has 1 in direction 0 before 3 in direction 1; (4,3) has 3 in
      // direction 1 before 1 in direction 3. The centre waits a round.
      {"no city of its side", 3, [](CaptureGame&) {}, kRingTaken},
      {"its own city", 3, [](CaptureGame& g) { g.City(3, 2, cCity::kRegular, 2); }, kPocket},
      {"an ally's city",
       3,
       [](CaptureGame& g) {
         // With this setup the whole pocket is kept, and the city hex shows its country, 4.
         g.SetBloc(2, 2);
         g.SetBloc(4, 5);
         g.City(3, 2, cCity::kRegular, 4);
       },
       {"11111333", "11222333", "11242333", "11222333", "11111333"}},
      {"an enemy's city does not help", 3,
       [](CaptureGame& g) {
         // A city of country 1 at the centre lets the centre go too, so the pocket is gone in a
         // single round.
         g.City(3, 2, cCity::kRegular, 1);
       },
       {"11111333", "11111333", "11113333", "11113333", "11111333"}},
      {"a unit on (2,1)", 3, [](CaptureGame& g) { g.Land(2, UNIT_INFANTRY_DIVISION, 2, 1); },
       {"11111333", "11211333", "11123333", "11113333", "11111333"}},
      // From (3,2), (2,3) and (4,3) are 2 hexes away, the rest of the ring 1.
      {"its Mulberry, range 3", 3, [](CaptureGame& g) { g.Land<cMulberry>(2, UNIT_MULBERRY, 3, 2); }, kPocket},
      {"its Mulberry, range 2", 2, [](CaptureGame& g) { g.Land<cMulberry>(2, UNIT_MULBERRY, 3, 2); },
       {"11111333", "11222333", "11222333", "11123333", "11111333"}},
      {"its Mulberry, range 1", 1, [](CaptureGame& g) { g.Land<cMulberry>(2, UNIT_MULBERRY, 3, 2); }, kRingTaken},
      {"an enemy's Mulberry", 9, [](CaptureGame& g) { g.Land<cMulberry>(1, UNIT_MULBERRY, 3, 2); }, kRingTaken},
  };
  // There are four countries, with 1 and 3 at war with 2 and each holding a supply city outside
  // the pocket; the absorption's log line is written once per call.
  for (const Case& c : cases) {
    testutil::LogCapture log;
    // With range r, only ring hexes closer than r to the Mulberry are kept. Range 2 keeps the
    // distance-1 hexes and loses (2,3) and (4,3), range 1 keeps none, and an enemy's Mulberry
    // keeps none at any range.
    CaptureGame g(4, kPocket, MulberryRange(c.mulberryRange));
    g.War(1, 2);
    g.War(3, 2);
    g.City(0, 0, cCity::kRegularSupply, 1);
    g.City(7, 2, cCity::kRegularSupply, 3);
    c.setUp(g);
    g.game().map->AbsorbHexesWithoutSupply();
    EXPECT_EQ(g.Picture(), c.after) << c.what;
    // (2,2) is a ring hex that is taken in most cases, yet its owner stays 2.
    EXPECT_EQ(g.Owners()[2][2], '2') << c.what << ": absorption changes no owner";
    EXPECT_EQ(log.Count(L"Wchlaniam hexy bez zaopatrzenia"), 1);
  }
}

// The second call takes the centre (3,2) that the first call left, ending with no hex of 2.
TEST(Absorption, TheNextImpulseTakesTheNextRing) {
  CaptureGame g(3, kPocket);
  g.War(1, 2);
  g.War(3, 2);
  g.City(0, 0, cCity::kRegularSupply, 1);
  g.City(7, 2, cCity::kRegularSupply, 3);
  g.game().map->AbsorbHexesWithoutSupply();
  g.game().map->AbsorbHexesWithoutSupply();
  EXPECT_EQ(g.Picture(), (Rows{"11111333", "11111333", "11113333", "11113333", "11111333"}));
}

// (3,1) reaches 2's supply city at (0,1) only across water, so it goes to its neighbouring enemy
// 1, while (0,1) itself stays.
TEST(Absorption, LandReachedOnlyOverWaterIsCutOff) {
  CaptureGame g(2, {"1111", "2~~2"});
  g.War(1, 2);
  g.City(1, 0, cCity::kRegularSupply, 1);
  g.City(0, 1, cCity::kRegularSupply, 2);
  g.game().map->AbsorbHexesWithoutSupply();
  EXPECT_EQ(g.Picture(), (Rows{"1111", "2~~1"}));
}

// 2 surrenders to 1. Country 5 is 2's ally, 6 neutral at peace with all.
TEST(Annexation, TheLoserLandGoesToTheVictorItsConquestsBackAndForeignUnitsToThePool) {
  testutil::LogCapture log;
  CaptureGame g(6, {"222411", "222113"});
  g.SetBloc(1, 1);
  g.SetBloc(2, 2);
  g.SetBloc(5, 5);
  g.War(1, 2);
  g.hex(1, 0).owner = 3;  // 2 occupies 3's land
  g.hex(3, 0).owner = 2;  // 4 occupies 2's
  g.hex(3, 1).owner = 2;  // 1 occupies 2's
  g.hex(5, 1).owner = 2;  // 3 occupies 2's
  cJednostkaLadowa* ally = g.Land(5, UNIT_INFANTRY_DIVISION, 0, 0);
  cJednostkaLadowa* enemy = g.Land(1, UNIT_INFANTRY_DIVISION, 2, 0);
  cJednostkaLadowa* third = g.Land(6, UNIT_INFANTRY_DIVISION, 0, 1);
  cJednostkaLadowa* besideTheCase = g.Land(6, UNIT_INFANTRY_DIVISION, 3, 0);
  third->SetName(L"Guards");
  // Land 2 held goes to 1 as controller and owner, except hexes owned by another country: (1,0)
  // returns to 3. Land 2 owned but others held passes in ownership to the holder: (3,0) to 4,
  // (5,1) to 3 and (3,1) to 1.
  g.game().map->AnnexCountryHexes(2, 1);
  EXPECT_EQ(g.Picture(), (Rows{"131411", "111113"}));
  EXPECT_EQ(g.Owners(), (Rows{"131411", "111113"}));
  // Country 5's unit on 2's land goes to the pool and its hex is emptied; country 1's unit stays.
  EXPECT_TRUE(g.InPool(ally));
  EXPECT_EQ(g.hex(0, 0).unit, nullptr);
  EXPECT_EQ(g.hex(2, 0).unit, enemy);
  // Only land the loser held is searched.
  EXPECT_EQ(g.hex(3, 0).unit, besideTheCase);
  // A third country's unit is refused with the lines and goes to the pool;
  // the game goes on.
  EXPECT_TRUE(g.InPool(third));
  EXPECT_EQ(log.Count(L"critical_error!_while_annexing,_unit_Guards_was_found"), 1);
  EXPECT_EQ(log.Count(L"it_belongs_to_C6,_but_this_country_isn't_ally_or_enemy_of_annexed_nation"), 1);
  EXPECT_EQ(log.Count(L"And if its not enemy or ally - it cannot occupy this hex! Report this as a bug! Exiting."), 1);
}

TEST(Annexation, RefusesCountriesThatAreNotTwoOfTheGame) {
  testutil::LogCapture log;
  CaptureGame g(2, {"12"});
  // Pairs that are the same country, country 0, or a country beyond the game's two each leave both
  // pictures unchanged.
  for (auto [loser, victor] : {std::pair{1, 1}, {0, 1}, {1, 0}, {3, 1}}) g.game().map->AnnexCountryHexes(loser, victor);
  EXPECT_EQ(g.Picture(), (Rows{"12"}));
  EXPECT_EQ(g.Owners(), (Rows{"12"}));
}

TEST(ReturnAtPeace, EveryHexOfTheCountryOrHeldByItGoesBackToItsOwner) {
  // Controller / owner pairs, one hex each.
  const Rows controllers = {"12312232"}, owners = {"21133122"};
  CaptureGame g(3, controllers);
  for (int x = 0; x < 8; ++x) g.hex(x, 0).owner = static_cast<uint8_t>(owners[0][x] - '0');
  cJednostkaLadowa* occupier = g.Land(1, UNIT_INFANTRY_DIVISION, 0, 0);
  // Only hexes where 1 is controller or owner change. x0 (1 holding 2's land) goes to 2, x1, x2
  // and x5 (1's land held by others) go back to 1, and x3 goes to 3; x4, x6 and x7 stay.
  g.game().map->ReturnHexesToOwners(1);
  EXPECT_EQ(g.Picture(), (Rows{"21132132"}));
  for (const sHex& h : g.game().map->hexes) {
    EXPECT_TRUE(h.controller != 1 || h.owner == 1) << h.x;
    EXPECT_TRUE(h.owner != 1 || h.controller == 1) << h.x;
  }
  EXPECT_EQ(g.Owners(), owners);
  // The occupier is not moved, even though its hex is now 2's.
  EXPECT_EQ(g.hex(0, 0).unit, occupier);
}

TEST(HandOver, AllLandOfOneCountryPassesWholeAndForeignUnitsGoToThePool) {
  testutil::LogCapture log;
  CaptureGame g(5, {"2223", "2111"});
  g.SetBloc(1, 1);
  g.SetBloc(4, 4);
  g.hex(2, 0).owner = 3;
  g.hex(3, 0).owner = 2;
  cJednostkaLadowa* own = g.Land(1, UNIT_INFANTRY_DIVISION, 0, 0);
  cJednostkaLadowa* ally = g.Land(4, UNIT_INFANTRY_DIVISION, 1, 0);
  cJednostkaLadowa* foreign = g.Land(5, UNIT_INFANTRY_DIVISION, 2, 0);
  cJednostkaLadowa* elsewhere = g.Land(5, UNIT_INFANTRY_DIVISION, 3, 0);
  // Every hex 2 controls passes to 1 as controller, owner and original owner, even (2,0), which 3
  // owned. (3,0), which 2 only owns, keeps controller 3, owner 2 and original owner 3.
  g.game().map->HandOverHexes(2, 1);
  EXPECT_EQ(g.Picture(), (Rows{"1113", "1111"}));
  EXPECT_EQ(g.Owners(), (Rows{"1112", "1111"}));
  EXPECT_EQ(g.Picture(&sHex::originalOwner), (Rows{"1113", "1111"}));
  EXPECT_EQ(g.hex(0, 0).unit, own);
  EXPECT_EQ(g.hex(1, 0).unit, ally);
  // Only country 5's unit on a handed-over hex goes to the pool; its unit at (3,0) stays.
  EXPECT_TRUE(g.InPool(foreign));
  EXPECT_EQ(g.hex(3, 0).unit, elsewhere);
  // No country on either side: nothing changes, water stays nobody's.
  g.game().map->HandOverHexes(0, 1);
  g.game().map->HandOverHexes(1, 0);
  EXPECT_EQ(g.Picture(), (Rows{"1113", "1111"}));
}

TEST(Stripes, AValidStripeRepaintsItsLandAndSendsForeignUnitsToThePool) {
  CaptureGame g(3, {"111", "111", "1~1", "111"});
  g.SetBloc(2, 2);
  g.SetBloc(3, 2);
  cJednostkaLadowa* foreign = g.Land(1, UNIT_INFANTRY_DIVISION, 1, 1);
  cJednostkaLadowa* ally = g.Land(3, UNIT_INFANTRY_DIVISION, 1, 3);
  // The stripe runs down column 1 from row 1 over three hexes, and the water hex (1,2) stays
  // water. Country 1's unit at (1,1) goes to the pool, and country 3's unit at (1,3) stays.
  g.game().map->ChangeStripeControllerAndOwner(1, 1, 3, 2);
  EXPECT_EQ(g.Picture(), (Rows{"111", "121", "1~1", "121"}));
  EXPECT_EQ(g.Owners(), (Rows{"111", "121", "1~1", "121"}));
  EXPECT_EQ(g.Picture(&sHex::originalOwner), (Rows{"111", "111", "1~1", "111"}));
  EXPECT_TRUE(g.InPool(foreign));
  EXPECT_EQ(g.hex(1, 3).unit, ally);
  // The second form also sets original owners; here column 0, all four rows, goes to 3.
  g.game().map->ChangeStripeControllerOwnerAndOriginalOwner(0, 0, 4, 3);
  EXPECT_EQ(g.Picture(), (Rows{"311", "321", "3~1", "321"}));
  EXPECT_EQ(g.Picture(&sHex::originalOwner), (Rows{"311", "311", "3~1", "311"}));
}

TEST(Stripes, InvalidParametersAreLoggedAndChangeNothing) {
  struct Case {
    // Each case breaks one rule on the 3 by 4 map: a count of 0 or below, a stripe running past
    // the last row, x or y outside the map, or a country of 0 or above 3.
    int x, y, count, country;
  } cases[] = {{1, 0, 0, 2}, {1, 2, 3, 2}, {-1, 0, 1, 2}, {3, 0, 1, 2}, {0, -1, 1, 2}, {0, 4, 1, 2},
               {0, 0, -2, 2}, {0, 0, 1, 0}, {0, 0, 1, 4}};
  for (bool originalToo : {false, true}) {
    for (const Case& c : cases) {
      testutil::LogCapture log;
      CaptureGame g(3, {"111", "111", "111", "111"});
      cMap& map = *g.game().map;
      if (originalToo) map.ChangeStripeControllerOwnerAndOriginalOwner(c.x, c.y, c.count, c.country);
      else map.ChangeStripeControllerAndOwner(c.x, c.y, c.count, c.country);
      EXPECT_EQ(g.Picture(), (Rows{"111", "111", "111", "111"})) << c.x << "," << c.y << " n " << c.count;
      EXPECT_EQ(g.Owners(), (Rows{"111", "111", "111", "111"}));
      // Both forms log this same line, built from the four parameters, exactly once.
      const std::wstring line = L"error:_hexstripe.changecontrollerandowner(" + std::to_wstring(c.x) + L"_" +
                                std::to_wstring(c.y) + L"_" + std::to_wstring(c.count) + L"_" +
                                std::to_wstring(c.country) + L")_incorrect_parameter(s)!_ignoring_this...";
      EXPECT_EQ(log.Count(line), 1) << c.x << "," << c.y << " n " << c.count;
    }
  }
}

TEST(OwnershipChange, AnyChangeOfControllerOrOwnerIsReportedOnce) {
  CaptureGame g(2, {"11"});
  cMap& map = *g.game().map;
  // The first take clears whatever flag building the map left. After that, each take reports one
  // pending change and clears it, whether a controller or an owner changed.
  map.TakeOwnershipChange();
  EXPECT_FALSE(map.TakeOwnershipChange());
  g.hex(0, 0).SetController(2);
  EXPECT_TRUE(map.TakeOwnershipChange());
  EXPECT_FALSE(map.TakeOwnershipChange());
  g.hex(1, 0).SetOwner(2);
  EXPECT_TRUE(map.TakeOwnershipChange());
}

}  // namespace
