// Air operations with fixed dice: a land unit under a bombing, interception,
// the air fight, reconnaissance, the nuclear strike, the strategic bombing of
// a city and the air superiority ratio that it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "navy_fixture.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "world/combat_result.h"
#include "world/report_manager.h"

using navytest::NavyGame;

namespace {

// Expectations read texts by key, so they follow the loaded texts rather than fixed words.
std::wstring AirOpsKey(const char* key) { return TextBase().GetText(key); }

long AirOpsOccurrences(const std::wstring& text, const std::wstring& part) {
  long n = 0;
  // Counts matches without overlap: each search resumes past the end of the last match, so "aaaa"
  // holds "aa" twice.
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

bool AirOpsLogHas(const testutil::LogCapture& log, const std::wstring& line) {
  const auto lines = log.Lines();
  // Only a whole log line matches; part of a line does not.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every row of both air loss tables: "first" for the die rows of table A
// (rows 35-40) or B (rows 41-46), with the nine column values given.
std::map<int, std::string> AirOpsTable(int firstRow, const std::string& values,
                                       std::map<int, std::string> more = {}) {
  // Nesting chains the tables: AirOpsTable(35, a, AirOpsTable(41, b)) fills rows 35 to 46, and a
  // row set twice keeps the outer call's values.
  for (int die = 1; die <= 6; ++die) more[firstRow + die - 1] = "Air die;" + values;
  return more;
}

// Every factor of a bombing at 100 % (the supply table gives 100 at level 10).
std::map<int, std::string> AirOpsFullFactors(std::map<int, std::string> more = {}) {
  // Nine, five and three fields of 100 in rows 57, 58 and 59.
  more[57] = "100;100;100;100;100;100;100;100;100";
  more[58] = "100;100;100;100;100";
  more[59] = "100;100;100";
  return more;
}

std::map<int, std::string> AirOpsAttackerLoss(int loss, std::map<int, std::string> more) {
  // Rows 62 to 67 take the loss as their first value after the label: loss 4 gives "Bombardment
  // die;4;0;0;0;0". Row 61 is left to the caller.
  for (int die = 1; die <= 6; ++die) more[61 + die] = "Bombardment die;" + std::to_string(loss) + ";0;0;0;0";
  return more;
}

std::vector<sReport> AirOpsReports(cGame& game, int type) {
  std::vector<sReport> out;
  // Keeps the report manager's order, so index 0 is the first report written.
  for (const sReport& r : game.reportManager->Reports())
    if (r.type == type) out.push_back(r);
  return out;
}

}  // namespace

TEST(LandBombardment, AWeakLowDefenderGivesColumnOneAndADestroyedBomberIsNamedOnceAndRemoved) {
  // The attacker loses 4 on every die, more than the bomber's strength of 3. The strike kills it:
  // it is flagged, named once as killed, and removed from the air unit list and from its hex,
  // while the target keeps its hex.
  NavyGame g(unittest::Rules(AirOpsAttackerLoss(4, {})));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 3);
  bomber->actionPoints = 2;
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  target->strength = 30;
  testutil::LogCapture log;
  SeedRandom(11);
  sCombatResult r;
  g.hex(3, 2).SufferAirBombardment(&r, bomber);

  EXPECT_TRUE(AirOpsLogHas(log, L"Wyznaczenie kolumny. Poziom obroncy(1)-Kara(3) = KOLUMNA 1"));
  EXPECT_TRUE(r.attackerKilled);
  EXPECT_FLOAT_EQ(r.attackerLosses, 4.0f);
  EXPECT_EQ(AirOpsOccurrences(r.attackerDetails, AirOpsKey("report_unit_killed")), 1);
  EXPECT_NE(r.attackerDetails.find(AirOpsKey("report_bombardment_land_unit_attacker_parameters") + L"\n" +
                                   AirOpsKey("report_unit_killed") + L"\n\n"),
            std::wstring::npos);
  EXPECT_TRUE(g.game().airUnits.empty());  // the strike took the downed bomber out
  EXPECT_TRUE(g.hex(6, 2).unit == nullptr);
  EXPECT_EQ(g.hex(3, 2).unit, target);
}

TEST(LandBombardment, AKilledDefenderIsNamedWithItsCountryInBothReports) {
  // Row 61 gives the defender 9 in every field and the attacker loses nothing, so a target of
  // strength 1 dies.
  NavyGame g(unittest::Rules(AirOpsAttackerLoss(0, AirOpsFullFactors({{61, "Bombardment defender;9;9;9;9;9;9"}}))));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  target->strength = 1;
  // The name is copied before the strike because the unit leaves the game's lists.
  const std::wstring name = target->name;
  testutil::LogCapture log;
  SeedRandom(3);
  sCombatResult r;
  target->TakeBombardment(&r, bomber, &g.hex(3, 2));

  EXPECT_TRUE(AirOpsLogHas(log, L"Modifiers: Strength(100.0) Level(100) Supply(100) Terrain(100) Weather(100) "
                                L"City(100) Fort(100) Enforcement(100)"));
  EXPECT_TRUE(AirOpsLogHas(log, L"Defender killed"));
  EXPECT_TRUE(r.defenderKilled);
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.defenderCountry, 1);
  EXPECT_TRUE(g.hex(3, 2).unit == nullptr);
  EXPECT_TRUE(g.game().landUnits.empty());
  // Two type 8 reports, the attacker's country first. Both name the unit with its country and hex,
  // and only the defender's says it was killed.
  const auto reports = AirOpsReports(g.game(), 8);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].country, 2);
  EXPECT_EQ(reports[1].country, 1);
  for (const sReport& rep : reports) EXPECT_NE(rep.text.find(name + L" (C1) on hex (3, 2)"), std::wstring::npos);
  EXPECT_NE(reports[1].text.find(AirOpsKey("report_unit_killed")), std::wstring::npos);
}

TEST(LandBombardment, AFortBeyondTheTableIsLoggedCountsAsZeroAndTheStrikeGoesOn) {
  NavyGame g(unittest::Rules(AirOpsAttackerLoss(0, {})));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  g.hex(3, 2).fort = 60;  // 100 - 2 x 60 is far below 0
  testutil::LogCapture log;
  sCombatResult r;
  // The fort outside the table is logged with its hex and value. The strike still runs to its end
  // at effectiveness 1.0 and writes both reports.
  target->TakeBombardment(&r, bomber, &g.hex(3, 2));
  EXPECT_TRUE(AirOpsLogHas(
      log, text::Format(TextBase().GetText("error:_fort_in_hex_(%i,%i)_is_%i_which_exceeds_max._allowed_value!"), 3,
                        2, 60)));
  EXPECT_TRUE(AirOpsLogHas(log, L"Attack effectiveness = 1.0"));
  EXPECT_TRUE(AirOpsLogHas(log, L"Bombowanie skonczone"));
  EXPECT_EQ(AirOpsReports(g.game(), 8).size(), 2u);
}

TEST(Interception, ClampsTheColumnAndATieLetsTheMissionGoOn) {
  struct Case {
    const char* what;
    std::string tableA, tableB;
    float attackerLoss, interceptorLoss;
    bool stopped;
    const wchar_t* logLine;
  } cases[] = {
      // Level 5 + strength 10 against level 1 + strength 7 is column +7: +4 reads the last field.
      {"column +7 reads +4", "1;2;3;4;5;6;7;8;9", "0;0;0;0;0;0;0;0;0", 9.0f, 0.0f, true,
       L"Intercepcja udana, interceptor stracił mniej niż ataker"},
      {"equal losses", "1;1;1;1;1;1;1;1;1", "1;1;1;1;1;1;1;1;1", 1.0f, 1.0f, false,
       L"Intercepcja nieudana, interceptor stracił więcej niż ataker"},
  };
  // Each case gets a new game. The nine fields cover columns -4 to +4, and column c reads field
  // c+5. In case 1 the column is held at +4 and reads 9, so the bomber drops from 10 to 1 while
  // the interceptor loses 0 and stops it. In case 2 both lose 1 and the mission goes on.
  for (const Case& c : cases) {
    NavyGame g(unittest::Rules(AirOpsTable(35, c.tableA, AirOpsTable(41, c.tableB))));
    cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 10);
    bomber->level = 5;
    cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 2, 7);
    testutil::LogCapture log;
    sCombatResult r;
    EXPECT_EQ(bomber->ResolveInterception(fighter, &r), c.stopped) << c.what;
    EXPECT_EQ(r.type, 6) << c.what;
    EXPECT_TRUE(r.intercepted) << c.what;
    EXPECT_EQ(r.interceptionSucceeded, c.stopped) << c.what;
    EXPECT_FLOAT_EQ(r.attackerLosses, c.attackerLoss) << c.what;
    EXPECT_FLOAT_EQ(r.defenderLosses, c.interceptorLoss) << c.what;
    EXPECT_EQ(bomber->strength, 10 - static_cast<int>(c.attackerLoss)) << c.what;
    EXPECT_TRUE(AirOpsLogHas(log, c.logLine)) << c.what;
    EXPECT_EQ(r.attackerCountry, 2) << c.what;
    EXPECT_EQ(r.defenderCountry, 1) << c.what;
  }
}

TEST(Interception, ACarrierKeepsItsMinimumHitPointsAndLosesOnlyWhatItLost) {
  // Table B takes 5 from the carrier, which would leave 6 - 5 = 1. Its hit points stop at 4
  // instead, and the result records the 2 lost as hit points with no losses. The carrier is
  // neither killed nor removed.
  NavyGame g(unittest::Rules(AirOpsTable(35, "0;0;0;0;0;0;0;0;0", AirOpsTable(41, "5;5;5;5;5;5;5;5;5", {{155, "50"}}))));
  cJednostkaMorska* carrier = g.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  carrier->maxHitPoints = 8;
  carrier->hitPoints = 6;  // 6 - 5 is below the minimum of 4
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 10);
  sCombatResult r;
  EXPECT_FALSE(bomber->ResolveInterception(carrier, &r));
  EXPECT_EQ(carrier->hitPoints, 4);
  EXPECT_FLOAT_EQ(r.defenderHitPoints, 2.0f);
  EXPECT_FLOAT_EQ(r.defenderLosses, 0.0f);
  EXPECT_FALSE(r.defenderKilled);
  EXPECT_EQ(g.game().navalUnits.size(), 1u);
}

TEST(Interception, ABomberShotDownIsFlaggedButLeftToItsCaller) {
  // Table A takes 9 from a bomber of strength 5, so it is flagged killed. Both air units stay in
  // the list, and the attacker's details start with the interception text and then the killed
  // line.
  NavyGame g(unittest::Rules(AirOpsTable(35, "9;9;9;9;9;9;9;9;9", AirOpsTable(41, "0;0;0;0;0;0;0;0;0"))));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 5);
  cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 2, 7);
  sCombatResult r;
  EXPECT_TRUE(bomber->ResolveInterception(fighter, &r));
  EXPECT_TRUE(r.attackerKilled);
  EXPECT_EQ(g.game().airUnits.size(), 2u);
  EXPECT_EQ(r.attackerDetails.find(AirOpsKey("report_details_interception_att") + L"\n" +
                                   AirOpsKey("report_unit_killed") + L"\n"),
            0u);
}

TEST(Interception, EachSideGetsAnAirCombatReportWhateverTheOutcome) {
  struct Case {
    const char* what;
    std::string tableA, tableB;
    const char* bomberOutcome;
    const char* fighterOutcome;
  } cases[] = {
      {"the mission is stopped", "5;5;5;5;5;5;5;5;5", "0;0;0;0;0;0;0;0;0", "report_details_interception_succeeded_att",
       "report_details_interception_succeeded"},
      // The interceptor dies: its report is written all the same.
      {"the interceptor is shot down", "0;0;0;0;0;0;0;0;0", "9;9;9;9;9;9;9;9;9",
       "report_details_interception_failed_att", "report_details_interception_failed"},
  };
  // In both outcomes each country gets one type 2 report. The header names that side's own unit
  // first, Raider before Guard for country 2, and rfind(header, 0) == 0 checks that the text
  // starts with it.
  for (const Case& c : cases) {
    NavyGame g(unittest::Rules(AirOpsTable(35, c.tableA, AirOpsTable(41, c.tableB))));
    cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 10);
    bomber->SetName(L"Raider");
    cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 2, 7);
    fighter->SetName(L"Guard");
    sCombatResult r;
    bomber->ResolveInterception(fighter, &r);
    const std::vector<sReport> reports = AirOpsReports(g.game(), 2);
    ASSERT_EQ(reports.size(), 2u) << c.what;
    for (const sReport& report : reports) {
      const bool bomberSide = report.country == 2;
      EXPECT_TRUE(bomberSide || report.country == 1) << c.what;
      const std::wstring header =
          bomberSide ? FormatTextOf("report_interception_of_own_unit", L"Raider", L"C2", L"Guard", L"C1")
                     : FormatTextOf("report_interception_by_own_unit", L"Guard", L"C1", L"Raider", L"C2");
      EXPECT_EQ(report.text.rfind(header, 0), 0u) << c.what;
      EXPECT_NE(report.text.find(AirOpsKey(bomberSide ? c.bomberOutcome : c.fighterOutcome)), std::wstring::npos)
          << c.what;
    }
    EXPECT_NE(reports[0].country, reports[1].country) << c.what;
  }
}

TEST(Airfight, SupplyZeroOnBothSidesCancelsAndTheDownedAttackerStaysForItsCaller) {
  // Table B by column: the attacker's loss shows the column (column + 5).
  NavyGame g(unittest::Rules(AirOpsTable(41, "1;2;3;4;5;6;7;8;9", AirOpsTable(35, "0;0;0;0;0;0;0;0;0"))));
  // Supply 0 logs as -4 on both sides, and the attacker's level 2 logs as 1. Column +0 reads the
  // fifth field, 5, which equals the attacker's whole strength.
  cJednostkaLotnicza* attacker = g.Air(2, UNIT_FIGHTER, 6, 2, 5, 0);
  attacker->level = 2;  // fights as level 1
  attacker->actionPoints = 3;
  cJednostkaLotnicza* defender = g.Air(1, UNIT_FIGHTER, 3, 2, 5, 0);
  testutil::LogCapture log;
  // Seeding twice with 5 lets the test draw the same die that the fight will draw and put it in
  // the expected log line.
  SeedRandom(5);
  const int die = RandomInt(1, 6);
  SeedRandom(5);
  sCombatResult r;
  defender->Airfight(&r, attacker);
  EXPECT_TRUE(AirOpsLogHas(log, L"A" + std::to_wstring(attacker->id) +
                                    L" (strength:5, level:1, supply:-4) airfight with A" +
                                    std::to_wstring(defender->id) + L" (strength:5, level:1, supply: -4)"));
  EXPECT_TRUE(AirOpsLogHas(log, text::Format(L"Column = +0, D6=%i, att losses=5, def losses=0", die)));
  EXPECT_EQ(r.type, 1);
  // The fight costs the attacker one action point. The killed attacker stays in the list; country
  // 2 gets a type 2 report and country 1 a type 3 report.
  EXPECT_EQ(attacker->actionPoints, 2);
  EXPECT_TRUE(r.attackerKilled);
  EXPECT_EQ(g.game().airUnits.size(), 2u);
  ASSERT_EQ(AirOpsReports(g.game(), 2).size(), 1u);
  ASSERT_EQ(AirOpsReports(g.game(), 3).size(), 1u);
  EXPECT_EQ(AirOpsReports(g.game(), 2)[0].country, 2);
  EXPECT_EQ(AirOpsReports(g.game(), 3)[0].country, 1);
}

TEST(Airfight, ACarrierStrikeFightsAsNavalTechnologyLessOneWithSupplyThirty) {
  NavyGame g(unittest::Rules(AirOpsTable(41, "0;0;0;0;0;0;0;0;0", AirOpsTable(35, "9;9;9;9;9;9;9;9;9"))));
  // With techLevel[5] at 3 the carrier logs level 2. Its supply is whatever SupplyBand gives for
  // 30 in table C, so the expectation follows the rules.
  g.country(2).techLevel[5] = 3;
  cJednostkaMorska* carrier = g.Fleet(2, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  carrier->hitPoints = carrier->maxHitPoints = 5;
  cJednostkaLotnicza* defender = g.Air(1, UNIT_FIGHTER, 3, 2, 5);
  const std::wstring defenderName = defender->name;
  testutil::LogCapture log;
  sCombatResult r;
  // The carrier attacks: table B costs it nothing and table A costs the fighter 9 of its 5, so the
  // fighter leaves the list while the carrier keeps all 5 hit points.
  defender->TakeBombardment(&r, carrier, &g.hex(3, 2));
  const int s30 = g.game().rules.SupplyBand(sRulesConstants::eSupplyTable::C, 30);
  EXPECT_TRUE(AirOpsLogHas(log, carrier->name + text::Format(L" (strength:5, level:2, supply:%i) airfight with ", s30) +
                                    defenderName + L" (strength:5, level:1, supply: 0)"));
  EXPECT_EQ(r.type, 1);
  EXPECT_TRUE(r.defenderKilled);  // 9 lost of 5: the fighter goes down
  EXPECT_TRUE(g.game().airUnits.empty());
  EXPECT_EQ(carrier->hitPoints, 5);
  EXPECT_TRUE(r.defenderDetails.ends_with(AirOpsKey("report_unit_killed") + L"\n\n"));
}

TEST(AirRecon, AnInterceptedFlightSpendsItsPointAndFlagButRevealsNothing) {
  // The guard's table A loss of 5 stops the scout. It spends one action point and sets its recon
  // flag, but the hidden unit stays at visibility 0, country 2 discovers nothing, and the result
  // type is 6.
  NavyGame g(unittest::Rules(AirOpsTable(35, "5;5;5;5;5;5;5;5;5", AirOpsTable(41, "0;0;0;0;0;0;0;0;0"))));
  cJednostkaLotnicza* scout = g.Air(2, UNIT_FIGHTER, 6, 2, 10);
  scout->actionPoints = 3;
  cJednostkaLadowa* hidden = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 2);
  hidden->visibility = 0;
  cJednostkaLotnicza* guard = g.Air(1, UNIT_FIGHTER, 6, 3, 10);
  sCombatResult r;
  EXPECT_FALSE(scout->ReconHex(3, 2, &r));
  EXPECT_EQ(scout->actionPoints, 2);
  EXPECT_TRUE(scout->reconDone);
  EXPECT_EQ(hidden->visibility, 0);
  EXPECT_TRUE(g.country(2).discoveredUnits.empty());
  EXPECT_EQ(r.type, 6);

  // Without the guard the flight sees one hex around the target (aircraft technology 1).
  guard->Kill();
  // (0,3) is three columns from the target, outside the one hex the flight sees.
  cJednostkaLadowa* far = g.Land(1, UNIT_INFANTRY_DIVISION, 0, 3);
  far->visibility = 0;
  sCombatResult again;
  EXPECT_TRUE(scout->ReconHex(3, 2, &again));
  // Unopposed, the flight gives result type 5, raises the hidden unit's visibility to 3 and adds
  // that unit alone to country 2's discovered units.
  EXPECT_EQ(again.type, 5);
  EXPECT_EQ(hidden->visibility, 3);
  EXPECT_EQ(far->visibility, 0);
  EXPECT_EQ(g.country(2).discoveredUnits, std::list<cUnit*>{hidden});
}

TEST(NuclearStrike, OverWaterOnlyTheBombIsSpentAndOnlyTheDirectHeadingWritten) {
  NavyGame g(unittest::Rules({{175, "0"}}));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_STRATEGIC_BOMBER, 6, 2);
  g.country(2).nuclearBombs = 2;
  sCombatResult r;
  // The bomber spends one of its two bombs. The losses text holds only the direct unrest line,
  // formatted with 20.0, and no country's unrest changes.
  bomber->NuclearStrike(&g.hex(4, 1), &r);
  EXPECT_EQ(g.country(2).nuclearBombs, 1);
  EXPECT_EQ(r.type, 4);
  EXPECT_EQ(r.defenderLossesText,
            text::Format(TextBase().GetText("report_nuclear_social_unrest_results_direct"), 20.0) + L"\n\n");
  EXPECT_FALSE(r.defenderKilled);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(g.country(id).socialUnrest, 0.0f);
}

TEST(NuclearStrike, UnitsCitiesAndAPortAreHitOnceAndUnrestIsClampedForTheHitAndTheirAllies) {
  NavyGame g(unittest::Rules({{175, "1"}}));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_STRATEGIC_BOMBER, 0, 3);  // inside the radius itself
  g.country(2).nuclearBombs = 1;
  cJednostkaLadowa* unit = g.Land(1, UNIT_INFANTRY_DIVISION, 1, 2);
  const std::wstring unitName = unit->name;
  g.Fleet(1, 4, {UNIT_CRUISER, UNIT_CRUISER, UNIT_CRUISER});
  for (const auto& c : g.game().cities) c->productionPoints = 10.0f;
  g.country(1).socialUnrest = 95.0f;
  sCombatResult r;
  // The bomber stands within the blast yet survives. The unit and both cities near (1,2) are
  // listed once each, the two cities drop from 10 to 5 production, and the port at node 4 shrinks
  // to size 1. The city at (7,3) keeps its 10.
  bomber->NuclearStrike(&g.hex(1, 2), &r);

  const std::wstring& text = r.defenderLossesText;
  EXPECT_EQ(AirOpsOccurrences(text, AirOpsKey("report_nuclear_affected_units")), 1);
  EXPECT_EQ(AirOpsOccurrences(text, L" " + unitName + L" (C1)\n"), 1);
  EXPECT_EQ(AirOpsOccurrences(text, AirOpsKey("report_nuclear_affected_cities")), 1);
  EXPECT_EQ(AirOpsOccurrences(text, AirOpsKey("report_nuclear_on_city_pp_decreased")), 2);
  EXPECT_FLOAT_EQ(g.hex(0, 2).city->productionPoints, 5.0f);
  EXPECT_FLOAT_EQ(g.hex(1, 3).city->productionPoints, 5.0f);
  EXPECT_FLOAT_EQ(g.hex(7, 3).city->productionPoints, 10.0f);
  EXPECT_EQ(AirOpsOccurrences(text, AirOpsKey("report_nuclear_on_port_size_decreased")), 2);
  EXPECT_EQ(g.game().seaGraph.GetNode(4)->portSize, 1);
  EXPECT_TRUE(r.defenderKilled);
  EXPECT_TRUE(g.game().landUnits.empty());
  EXPECT_EQ(g.game().airUnits.size(), 1u);  // the bomber lives
  // Country 1's unrest stops at 100. Its ally, country 4, gets 5 and is listed; the attacking
  // country 2 gets none, and its last bomb is spent.
  EXPECT_EQ(g.country(1).socialUnrest, 100.0f);
  EXPECT_EQ(g.country(4).socialUnrest, 5.0f);
  EXPECT_EQ(g.country(2).socialUnrest, 0.0f);
  EXPECT_NE(text.find(text::Format(TextBase().GetText("report_nuclear_social_unrest_results_allies"), 5.0) +
                      L"\n C4\n"),
            std::wstring::npos);
  EXPECT_EQ(g.country(2).nuclearBombs, 0);
}

TEST(StrategicBombardment, WithoutEnemyFightersTheModifierIsMinusFourAndTheLossStopsAtTheProduction) {
  // Row 126 gives base 100 at every level and row 125 takes half: far more
  // than the city's 1.5 points. Table B by column shows the column (+5).
  NavyGame g(unittest::Rules(AirOpsTable(41, "1;2;3;4;5;6;7;8;9",
                                         {{125, "Strategic bombing;50;50;50;50;50;50"},
                                          {126, "Strategic bombing level;100;100;100;100;100"}})));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_STRATEGIC_BOMBER, 6, 2, 10);
  bomber->level = 3;
  g.Air(1, UNIT_FIGHTER, 6, 3, 10);  // the city's own fighters alone leave the ratio at -1
  cCity* city = g.City(3, 2, cCity::kRegular, 1);
  city->productionPoints = 1.5f;
  // The defender's own fighter counts for no enemy, so the ratio stays at -1.
  EXPECT_EQ(g.country(1).GetAirSuperiorityRatio(3, 2), -1.0f);
  sCombatResult r;
  city->SufferStrategicBombardment(&r, bomber, &g.hex(3, 2));
  // Column -4 + 3 - 0 = -1 reads the fifth field: 4 lost.
  EXPECT_FLOAT_EQ(r.attackerLosses, 4.0f);
  // The level 3 bomber goes from 10 to 6. The city loses 1 of its 1.5 points, and one type 13
  // report with this exact text and one type 12 report are written.
  EXPECT_EQ(bomber->strength, 6);
  EXPECT_FLOAT_EQ(city->productionPoints, 0.5f);
  EXPECT_EQ(city->bombardmentLosses, 1);
  EXPECT_TRUE(r.cityAffected);
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.defenderCountry, 1);
  ASSERT_EQ(AirOpsReports(g.game(), 13).size(), 1u);
  EXPECT_EQ(AirOpsReports(g.game(), 13)[0].text,
            L"Strategic bombardment\n\nCity City3_2 (3, 2) was attacked by " + bomber->name + L" (C2) and lost 1 PP");
  EXPECT_EQ(AirOpsReports(g.game(), 12).size(), 1u);
}

TEST(AirSuperiority, SumsTheFightersInRangeOfBothSides) {
  NavyGame g;  // fighters reach 4 hexes
  // Country 1's side sums its own fighter of 6 and its ally's 3 to 9, and the bomber is not
  // counted. Against country 2's fighter of 3 this gives 9 / 3 = 3 for country 1 and 3 / 9 for
  // country 2. The neutral's 9 is in neither sum.
  g.Air(1, UNIT_FIGHTER, 6, 2, 6);
  g.Air(4, UNIT_FIGHTER, 7, 2, 3);           // an ally's
  g.Air(1, UNIT_TACTICAL_BOMBER, 6, 3, 9);   // no fighter
  EXPECT_EQ(g.country(1).GetAirSuperiorityRatio(3, 2), -1.0f);  // no enemy: -1 even with friends there
  g.Air(2, UNIT_FIGHTER, 3, 3, 3);
  g.Air(3, UNIT_FIGHTER, 3, 2, 9);           // a neutral's counts for nobody
  EXPECT_FLOAT_EQ(g.country(1).GetAirSuperiorityRatio(3, 2), 3.0f);
  EXPECT_FLOAT_EQ(g.country(2).GetAirSuperiorityRatio(3, 2), 1.0f / 3.0f);
}
