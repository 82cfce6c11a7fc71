// Interceptor searches over land and sea, and the air strike on a hex up to
// the point where the bombardment rules take over.
#include <gtest/gtest.h>

#include "navy_fixture.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "world/combat_result.h"

using navytest::NavyGame;

TEST(HexInterceptor, TakesTheStrongestFighterInExactRangeAndKeepsTheEarlierOnTies) {
  NavyGame g(unittest::Rules({{47, "3;8;8;12;3"}}));  // fighters reach 3 hexes
  cJednostkaLotnicza* first = g.Air(1, UNIT_FIGHTER, 6, 2, 8);       // exactly 3 away
  cJednostkaLotnicza* tie = g.Air(4, UNIT_FIGHTER, 3, 0, 8);         // an ally's, equal power
  g.Air(1, UNIT_FIGHTER, 7, 2, 20);                                  // 4 away
  cJednostkaLotnicza* weak = g.Air(1, UNIT_FIGHTER, 6, 3, 5);        // not above half of 10
  weak->level = 5;
  g.Air(3, UNIT_FIGHTER, 3, 1, 20);                                  // a neutral's
  g.Air(1, UNIT_STRATEGIC_BOMBER, 7, 3, 20);                         // no fighter
  testutil::LogCapture log;
  EXPECT_EQ(g.hex(3, 2).FindInterceptor(2), first);
  EXPECT_EQ(log.Count(L"Interceptor above is best so far!"), 1);
  EXPECT_EQ(log.Count(L"Searching for interceptor finished"), 1);
  tie->level = 2;
  EXPECT_EQ(g.hex(3, 2).FindInterceptor(2), tie);
  EXPECT_EQ(g.hex(3, 2).FindInterceptor(3), nullptr);  // nobody is at war with the neutral
  EXPECT_EQ(log.Count(L"Searching for interceptor finished, no interceptor found"), 1);
}

TEST(SeaInterceptor, TriesCarriersFirstAndAFighterMustBeStronger) {
  NavyGame g;
  const int bonus = g.game().rules.SupplyBand(sRulesConstants::eSupplyTable::C, 10);
  cFleet* f = g.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER, UNIT_AIRCRAFT_CARRIER});
  cJednostkaMorska* carrier = f->ships[0];
  carrier->hitPoints = carrier->maxHitPoints = 7 + bonus;
  f->ships[1]->hitPoints = 2;  // below the minimum of 3: never intercepts
  cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 1, 6);  // 6 + bonus + 1: equal
  sWezelGrafuMorz& zone = g.game().seaGraph.nodes[0];
  EXPECT_EQ(zone.FindInterceptor(2), carrier);
  fighter->level = 2;
  EXPECT_EQ(zone.FindInterceptor(2), fighter);
  carrier->hitPoints = 20;
  EXPECT_EQ(zone.FindInterceptor(2), carrier);
  EXPECT_EQ(zone.FindInterceptor(1), nullptr);  // own ships never intercept their own side
}

TEST(HexAirStrike, SpendsAPointSpotsTheUnitAndReportsWhatWasHit) {
  NavyGame g;
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
  bomber->actionPoints = 3;
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  target->visibility = 0;
  sCombatResult r;
  g.hex(3, 2).SufferAirBombardment(&r, bomber);
  EXPECT_EQ(bomber->actionPoints, 2);
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.attackerCountry, 2);
  EXPECT_EQ(r.defenderCountry, 1);
  EXPECT_FALSE(r.attackerInHitPoints || r.defenderInHitPoints) << "a bomber and a division count strength points";
  EXPECT_EQ(target->visibility, 3);
  EXPECT_EQ(g.country(2).discoveredUnits, std::list<cUnit*>{target});
  // The unit's own bombardment lines stand between the heading and the port line.
  const std::wstring affected = std::wstring(TextBase().GetText("report_bombardment_affected_unit")) + L"\n";
  EXPECT_EQ(r.defenderDetails.rfind(affected + TextBase().GetText("report_bombardment_land_unit"), 0), 0u);
  EXPECT_TRUE(r.defenderDetails.ends_with(std::wstring(TextBase().GetText("report_bombardment_land_unit_parameters")) +
                                          L"\n\n" + TextBase().GetText("report_bombardment_no_port") + L"\n\n"));

  cJednostkaMorska* carrier = g.Fleet(2, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  r.Reset();
  g.hex(4, 1).SufferAirBombardment(&r, carrier);
  EXPECT_TRUE(carrier->airstrikeDone);
  EXPECT_EQ(r.type, 9);
  EXPECT_EQ(r.defenderCountry, 0);
  // Ships on both sides, though none was hit: both totals read in hit points.
  EXPECT_TRUE(r.attackerInHitPoints);
  EXPECT_TRUE(r.defenderInHitPoints);
  // The zone's own lines follow the heading: no enemy ship lies there.
  EXPECT_EQ(r.defenderDetails,
            std::wstring(TextBase().GetText("report_bombardment_sea_zone_affected")) + L"\n" +
                text::Format(TextBase().GetText("report_bombardment_sea_zone"), std::wstring(L"Middle Sea")) + L"\n" +
                TextBase().GetText("report_bombardment_sea_zone_no_naval_units_affected") + L"\n\n");
}
