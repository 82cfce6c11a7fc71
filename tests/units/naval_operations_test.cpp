// Ships in action with fixed dice: the surprise attack, a strike on a ship
// and its return fire, a carrier's strike intercepted, the bombardment of a
// port or sea zone, the shore bombardment of a coastal unit and the ships'
// reconnaissance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "navy_fixture.h"
#include "world/combat_result.h"
#include "world/report_manager.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"

using navytest::NavyGame;

namespace {

// Each lookup builds a fresh TextBase, and the tests compare messages, log lines and report text
// against these lookups rather than literal strings, so they hold whatever wording the text base
// gives a key.
std::wstring NavOpsKey(const char* key) { return TextBase().GetText(key); }

// Keeps the report manager's order, which the tests rely on when they index the result, for
// example the bomber's report at [0] before the defending country's at [1].
std::vector<sReport> NavOpsReports(cGame& game, int type) {
  std::vector<sReport> out;
  for (const sReport& r : game.reportManager->Reports())
    if (r.type == type) out.push_back(r);
  return out;
}

// The draws a seed gives for the ranges in order, as the rules will draw them.
std::vector<int> NavOpsDraws(uint32_t seed, std::vector<std::pair<int, int>> ranges) {
  // This reseeds the one shared generator, so a test that wants the code under test to see these
  // same draws must call SeedRandom with the seed again afterwards, as every caller here does.
  SeedRandom(seed);
  std::vector<int> out;
  // The ranges must follow the order and bounds in which the rules draw; if they differ, the
  // predicted values no longer match the draws the code under test makes.
  for (auto [a, b] : ranges) out.push_back(RandomInt(a, b));
  return out;
}

// The first seed whose draws for `ranges` satisfy `ok`.
template <typename F>
uint32_t NavOpsSeed(const std::vector<std::pair<int, int>>& ranges, F ok) {
  // A plain search from seed 1 upward, reseeding on each try, so the same ranges and predicate
  // always give the same seed.
  for (uint32_t s = 1; s < 100000; ++s)
    if (ok(NavOpsDraws(s, ranges))) return s;
  // A nonfatal failure lets the test go on with seed 1, so its later expectations still run and
  // report what actually happened.
  ADD_FAILURE() << "no seed gives the draws wanted";
  return 1;
}

bool NavOpsLogHasPrefix(const testutil::LogCapture& log, const std::wstring& prefix) {
  // rfind with start position 0 can only match at the very beginning, so this is a prefix test on
  // each captured line.
  for (const std::wstring& line : log.Lines())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// Surprise chances of 1000 per mille for carriers and raiding submarines.
std::map<int, std::string> NavOpsSurpriseRows(std::map<int, std::string> more = {}) {
  // Assigned after the caller's rows are copied in, so row 72 always ends up with these values
  // even if `more` held its own row 72; every other row passes through unchanged.
  more[72] = "100;150;200;250;300;50;1000;1000";
  return more;
}

}  // namespace

TEST(SurpriseAttack, OnlyCarriersAndRaidingSubmarinesTryIt) {
  struct Case {
    const char* what;
    int type;
    int formation;
    bool tries;
  } cases[] = {
      {"battleship", UNIT_BATTLESHIP, 0, false},
      {"cruiser in a raider fleet", UNIT_CRUISER, 1, false},
      {"submarine in a regular fleet", UNIT_SUBMARINE, 0, false},
      {"submarine among raiders", UNIT_SUBMARINE, 1, true},
      {"carrier", UNIT_AIRCRAFT_CARRIER, 0, true},
  };
  // Each case builds a new game and a new log capture, so no log lines or reports carry over from
  // one ship type to the next.
  for (const Case& c : cases) {
    NavyGame g(unittest::Rules(NavOpsSurpriseRows()));
    cFleet* f = g.Fleet(2, 2, {c.type});
    f->formation = c.formation;
    testutil::LogCapture log;
    // Starts as a value the call must replace, which proves the message is written even when the
    // attack is not launched.
    std::wstring message = L"old";
    EXPECT_FALSE(f->ships[0]->LaunchSurpriseAttack(message)) << c.what;  // no enemy in the zone
    EXPECT_EQ(message, NavOpsKey("wait...")) << c.what;
    EXPECT_EQ(log.Count(NavOpsKey("no_enemy_ships_present_in_sea_zone")), c.tries ? 1 : 0) << c.what;
    // Types that never try must log nothing at all, not merely leave out the no-enemy line.
    EXPECT_EQ(log.Lines().empty(), !c.tries) << c.what;
  }
}

TEST(SurpriseAttack, AFailedHitRollStillReportsTheTargetDamagedAndASinkingIsReported) {
  // Naval technology 3: attack chance 60 %, hit chance 80 %. Draws: the check
  // (1-1000), the target (1-1), the hit roll (0-100) and the attack roll (1-100).
  const std::vector<std::pair<int, int>> ranges{{1, 1000}, {1, 1}, {0, 100}, {1, 100}};
  struct Case {
    const char* what;
    bool hit;
    int targetHp;
    const char* key;
  } cases[] = {
      {"hit roll 0", false, 2, "%s_(%s)_detected_%s_(%s)_and_launched_surprise_attack._target_was_damaged."},
      {"hit on the last point", true, 1, "%s_(%s)_detected_%s_(%s)_and_launched_surprise_attack._target_was_destroyed!"},
  };
  for (const Case& c : cases) {
    NavyGame g(unittest::Rules(NavOpsSurpriseRows()));
    g.country(2).techLevel[4] = 3;  // submarines
    cFleet* raiders = g.Fleet(2, 2, {UNIT_SUBMARINE});
    raiders->formation = 1;
    cJednostkaMorska* sub = raiders->ships[0];
    cFleet* enemy = g.Fleet(1, 2, {UNIT_CRUISER});
    cJednostkaMorska* target = enemy->ships[0];
    target->hitPoints = c.targetHp;
    // Only the attack roll (d[3], at most 60) and the hit roll (d[2] below 80 exactly when a hit
    // is wanted) are constrained; d[0] is left free because row 72 gives raiding submarines 1000
    // per mille.
    const uint32_t seed = NavOpsSeed(ranges, [&](const std::vector<int>& d) {
      return d[3] <= 60 && (d[2] < 80) == c.hit;
    });
    testutil::LogCapture log;
    SeedRandom(seed);
    std::wstring message;
    EXPECT_TRUE(sub->LaunchSurpriseAttack(message)) << c.what;
    // "C2" and "C1" are how the fixture's countries 2 and 1 appear in message text.
    const std::wstring expected = text::Format(NavOpsKey(c.key), sub->name, std::wstring(L"C2"), target->name,
                                               std::wstring(L"C1"));
    EXPECT_EQ(message, expected) << c.what;
    // A hit takes exactly one hit point, so the one-point target of the second case drops to 0,
    // while the message calls it destroyed.
    EXPECT_EQ(target->hitPoints, c.targetHp - (c.hit ? 1 : 0)) << c.what;
    EXPECT_EQ(log.Count(text::Format(NavOpsKey("target_chosen:_%s"), target->name)), 1) << c.what;
    EXPECT_EQ(log.Count(expected), 0) << c.what;  // the outcome goes to the reports, not the log
    // The outcome report goes to country 1, the owner of the ship that was attacked.
    const auto news = NavOpsReports(g.game(), 20);
    ASSERT_EQ(news.size(), 1u) << c.what;
    EXPECT_EQ(news[0].country, 1);
    EXPECT_EQ(news[0].text, expected);
    // A type 33 report appears only in the case where the hit took the target's last point.
    const auto sunk = NavOpsReports(g.game(), 33);
    EXPECT_EQ(sunk.size(), c.hit ? 1u : 0u) << c.what;
    EXPECT_EQ(g.game().navalUnits.size(), 2u) << c.what;  // the sea battles remove a sunk ship
  }
}

TEST(ShipStrike, ASecondHitAndASinkingComeAtTheirRowsAndNotAbove) {
  // Draws: the second hit (1-100), the sinking (1-100), the return fire (0-100).
  const uint32_t seed = NavOpsSeed({{1, 100}, {1, 100}}, [](const std::vector<int>& d) { return d[0] > 1 && d[1] > 1; });
  // The same seed gives the same two draws that TakeBombardment will make for the second hit and
  // the sinking, so each row can be set exactly at a draw or one below it.
  const std::vector<int> d = NavOpsDraws(seed, {{1, 100}, {1, 100}});
  struct Case {
    const char* what;
    int row183, row184;
    int hpLeft;
  } cases[] = {
      {"second hit at its row", d[0], 0, 3},
      {"no second hit just above", d[0] - 1, 0, 4},
      {"sunk at its row", d[0], d[1], 0},
      {"not sunk just above", d[0], d[1] - 1, 3},
  };
  for (const Case& c : cases) {
    // A second hit happens when its draw is at most row 183: with row 183 equal to d[0] the
    // cruiser loses 2 of its 5 points and keeps 3; with d[0] - 1 it loses only 1 and keeps 4. Row
    // 184 works the same way for the sinking.
    NavyGame g(unittest::Rules(
        {{183, std::to_string(c.row183) + ";second hit"}, {184, std::to_string(c.row184) + ";sinks"}}));
    cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
    cJednostkaMorska* ship = g.Fleet(1, 2, {UNIT_CRUISER})->ships[0];
    sCombatResult r;
    SeedRandom(seed);
    ship->TakeBombardment(&r, bomber, nullptr);
    EXPECT_EQ(ship->hitPoints, c.hpLeft) << c.what;
    // Hit points, apart from any strength points in the result.
    EXPECT_FLOAT_EQ(r.defenderHitPoints, static_cast<float>(5 - c.hpLeft)) << c.what;
    EXPECT_FLOAT_EQ(r.defenderLosses, 0.0f) << c.what;
    EXPECT_EQ(r.attackerCountry, 2);
    EXPECT_EQ(r.defenderCountry, 1);
    // The defender's details must end with the ship's name, its fleet and country label, and then
    // the line giving the hit points lost.
    EXPECT_TRUE(r.defenderDetails.ends_with(
        L" " + ship->name + L"\n   (" + ship->fleet->name + L", C1)\n" +
        FormatTextOf("report_bombardment_naval_unit_hit_points_lost", 5 - c.hpLeft)))
        << c.what;
  }
}

TEST(ShipStrike, AOneHitPointShipLosesItWithoutFurtherRolls) {
  NavyGame g(unittest::Rules({{183, "100;second hit"}, {184, "100;sinks"}}));
  g.country(2).techLevel[5] = 0;  // no answer from the ship: the one further draw is the return fire
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
  cJednostkaMorska* ship = g.Fleet(1, 2, {UNIT_CRUISER})->ships[0];
  ship->hitPoints = 1;
  // Predicts the return-fire draw and the draw after it; if the next RandomInt call below returns
  // d[1], then TakeBombardment consumed exactly one draw, so no second-hit or sinking roll was
  // made.
  const std::vector<int> d = NavOpsDraws(9, {{0, 100}, {0, 1000000}});
  SeedRandom(9);
  sCombatResult r;
  ship->TakeBombardment(&r, bomber, nullptr);
  EXPECT_EQ(ship->hitPoints, 0);
  EXPECT_FLOAT_EQ(r.defenderHitPoints, 1.0f);
  EXPECT_EQ(RandomInt(0, 1000000), d[1]);
  EXPECT_EQ(g.game().navalUnits.size(), 1u);  // its caller removes it
}

TEST(ShipStrike, ReturnFireNeedsAnUndamagedCarrierOrAnAttackerWithNavalTechnology) {
  struct Case {
    const char* what;
    int attackerHp;
    int attackerTech;
    int targetType;
    bool answered;
  } cases[] = {
      {"undamaged carrier", 5, 1, UNIT_AIRCRAFT_CARRIER, true},
      {"damaged carrier", 4, 1, UNIT_AIRCRAFT_CARRIER, false},
      // The ratio counts 0; a target that is no carrier has nothing else to answer with.
      {"attacker without naval technology", 5, 0, UNIT_BATTLESHIP, false},
  };
  for (const Case& c : cases) {
    // Rows of 0 never pass a 1-100 draw, so the target always loses exactly one point, 5 to 4, and
    // only the answer varies between cases.
    NavyGame g(unittest::Rules({{183, "0;second hit"}, {184, "0;sinks"}}));
    // The defending side's country 1 keeps the same technology in every case; only the attacker's
    // hit points and technology and the target's type change.
    g.country(1).techLevel[5] = 50;
    g.country(2).techLevel[5] = c.attackerTech;
    cJednostkaMorska* carrier = g.Fleet(2, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
    carrier->hitPoints = c.attackerHp;
    cJednostkaMorska* target = g.Fleet(1, 2, {c.targetType})->ships[0];
    sCombatResult r;
    // A fixed seed keeps each case's dice the same from run to run.
    SeedRandom(4);
    target->TakeBombardment(&r, carrier, nullptr);
    EXPECT_EQ(target->hitPoints, 4) << c.what;
    EXPECT_EQ(carrier->hitPoints, c.attackerHp - (c.answered ? 1 : 0)) << c.what;
    // The attacker's details are written only when the target answers, so their emptiness tells
    // whether return fire happened.
    EXPECT_EQ(r.attackerDetails.empty(), !c.answered) << c.what;
    // The hit point the answer took counts in the carrier's hit points lost.
    EXPECT_FLOAT_EQ(r.attackerHitPoints, c.answered ? 1.0f : 0.0f) << c.what;
    EXPECT_FLOAT_EQ(r.attackerLosses, 0.0f) << c.what;
    EXPECT_FALSE(r.attackerKilled) << c.what;
  }
}

TEST(ShipStrike, AnAnsweredAirAttackerLosesAStrengthPointAndIsLeftForItsCaller) {
  NavyGame g(unittest::Rules({{183, "0;second hit"}, {184, "0;sinks"}}));
  g.country(1).techLevel[5] = 50;
  // The last argument gives the bomber strength 1, so the one strength point the answer takes is
  // all it has.
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 1);
  cJednostkaMorska* target = g.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  sCombatResult r;
  target->TakeBombardment(&r, bomber, nullptr);
  // Strength 1 answered with certainty: the bomber goes down and is flagged for its caller.
  EXPECT_EQ(bomber->strength, 0);
  EXPECT_FLOAT_EQ(r.attackerLosses, 1.0f);
  EXPECT_TRUE(r.attackerKilled);
  EXPECT_TRUE(r.attackerDetails.ends_with(L"\n" + NavOpsKey("report_unit_killed")));
  // The bomber is still in the game's air unit list: it is flagged as killed but not removed here.
  EXPECT_EQ(g.game().airUnits.size(), 1u);
}

TEST(CarrierInterception, TheCarrierKeepsItsMinimumAndLogsNoAirProgressLines) {
  struct Case {
    const char* what;
    const char* row155;
    int hpLeft;
    bool killed;
  } cases[] = {
      {"minimum half", "50", 4, false},
      {"minimum 0", "0", 0, true},
  };
  for (const Case& c : cases) {
    // Every die, 1 to 6, gets the same rows, so the outcome does not depend on which die is
    // rolled: 9 for the mission's loss row and 0 for the interceptor's.
    std::map<int, std::string> rows{{155, c.row155}};
    for (int die = 1; die <= 6; ++die) {
      rows[34 + die] = "Air die;9;9;9;9;9;9;9;9;9";  // the mission's loss
      rows[40 + die] = "Air die;0;0;0;0;0;0;0;0;0";  // the interceptor's
    }
    NavyGame g(unittest::Rules(rows));
    cJednostkaMorska* carrier = g.Fleet(2, 2, {UNIT_AIRCRAFT_CARRIER})->ships[0];
    carrier->maxHitPoints = 8;
    // Hit points 6 of a maximum of 8: with the minimum at 50 the carrier stops at half of 8, that
    // is 4, losing 2; with 0 it falls all the way to 0 and is flagged as killed.
    carrier->hitPoints = 6;
    cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 2, 7);
    testutil::LogCapture log;
    sCombatResult r;
    EXPECT_TRUE(carrier->ResolveInterception(fighter, &r)) << c.what;
    EXPECT_EQ(carrier->hitPoints, c.hpLeft) << c.what;
    EXPECT_FLOAT_EQ(r.attackerHitPoints, static_cast<float>(6 - c.hpLeft)) << c.what;
    EXPECT_EQ(r.attackerKilled, c.killed) << c.what;
    EXPECT_TRUE(r.interceptionSucceeded) << c.what;
    EXPECT_EQ(log.Count(fighter->name + L" tries to intercept " + carrier->name), 1) << c.what;
    // The interception may log who tries to intercept whom, but no line may start with this
    // prefix.
    EXPECT_FALSE(NavOpsLogHasPrefix(log, L"Intercepcja")) << c.what;
    // A carrier that is knocked out stays in the naval unit list; the test expects no removal
    // here.
    EXPECT_EQ(g.game().navalUnits.size(), 1u) << c.what;
  }
}

TEST(PortBombardment, APortNeverDropsBelowSizeOneAndAnEmptyPortStillReportsItsLosses) {
  struct Case {
    const char* what;
    int node;
    int hx, hy;
    int sizeAfter;
    bool damaged;
  } cases[] = {
      {"port of size 1", 5, 1, 3, 1, false},
      {"port of size 3", 4, 0, 2, 2, true},
  };
  // Node 5 is the size 1 port at (1,3) and node 4 the size 3 port at (0,2), as the case names give
  // them; with a certain roll, size 3 loses one step to 2, while size 1 stays at 1 and counts as
  // not affected.
  for (const Case& c : cases) {
    NavyGame g;
    g.country(2).techLevel[3] = 40;  // aircraft: the port roll is certain
    cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
    sWezelGrafuMorz& port = *g.game().seaGraph.GetNode(c.node);
    sCombatResult r;
    port.SufferBombardment(&r, bomber, &g.hex(c.hx, c.hy));
    EXPECT_EQ(port.portSize, c.sizeAfter) << c.what;
    EXPECT_EQ(r.portAffected, c.damaged) << c.what;
    EXPECT_FALSE(r.navalUnitsHit) << c.what;
    // No ships lie in either port, so the losses line is formatted with 0.0.
    EXPECT_EQ(r.defenderLossesText,
              text::Format(NavOpsKey("report_looses_sea_zone_port_bombardment"), 0.0) + L"\n")
        << c.what;
    const auto reports = NavOpsReports(g.game(), 16);
    ASSERT_EQ(reports.size(), 1u) << c.what;
    EXPECT_EQ(reports[0].country, 2);
    // A prefix test: the report must start with the bomber's name and country, the port's name, a
    // blank line and the port text with the maximum size twice, the size after and the maximum
    // again.
    EXPECT_EQ(reports[0].text.rfind(bomber->name + L" (C2) attacked " + port.name + L"\n\n" +
                                        text::Format(NavOpsKey("report_bombardment_port"), port.name,
                                                     std::wstring(L"C1"), port.maxPortSize, port.maxPortSize,
                                                     c.sizeAfter, port.maxPortSize),
                                    0),
              0u)
        << c.what;
    EXPECT_NE(reports[0].text.find(NavOpsKey("report_bombardment_port_no_naval_units_affected")), std::wstring::npos);
  }
}

TEST(SeaZoneBombardment, EachShipAfterAHitIsHarderToFindAndHitShipsAreTakenLastFirst) {
  // Row 178: 100 for every visible ship, nothing per hit point. The second
  // ship's chance falls to 75 after a hit on the first.
  std::map<int, std::string> rows{{178, "100;100;0;100"}, {183, "0;second hit"}, {184, "0;sinks"}};
  const std::vector<std::pair<int, int>> ranges{{1, 100}, {1, 100}};
  struct Case {
    const char* what;
    bool secondHit;
  } cases[] = {{"second roll 75 or above", false}, {"second roll below 75", true}};
  for (const Case& c : cases) {
    NavyGame g(unittest::Rules(rows));
    cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
    cFleet* fleet = g.Fleet(1, 1, {UNIT_CRUISER, UNIT_BATTLESHIP});
    cJednostkaMorska* first = fleet->ships[0];
    cJednostkaMorska* second = fleet->ships[1];
    const uint32_t seed = NavOpsSeed(ranges, [&](const std::vector<int>& d) {
      // The first draw below 100 makes sure the first ship is hit; for a miss, the second draw
      // lies in [75, 100), which would have hit at the full chance of 100 and so shows that the
      // chance really fell to 75.
      return d[0] < 100 && (c.secondHit ? d[1] < 75 : d[1] >= 75 && d[1] < 100);
    });
    SeedRandom(seed);
    sCombatResult r;
    g.game().seaGraph.GetNode(1)->SufferBombardment(&r, bomber, &g.hex(1, 0));
    EXPECT_TRUE(r.navalUnitsHit) << c.what;
    EXPECT_EQ(first->hitPoints, 4) << c.what;
    EXPECT_EQ(second->hitPoints, c.secondHit ? 4 : 5) << c.what;
    EXPECT_EQ(r.defenderLossesText,
              text::Format(NavOpsKey("report_looses_sea_zone_port_bombardment"), c.secondHit ? 2.0 : 1.0) + L"\n")
        << c.what;
    // The trailing newline keeps a name from matching where it is only the start of a longer name.
    const size_t atFirst = r.defenderDetails.find(L" " + first->name + L"\n");
    const size_t atSecond = r.defenderDetails.find(L" " + second->name + L"\n");
    ASSERT_NE(atFirst, std::wstring::npos) << c.what;
    if (c.secondHit) {
      EXPECT_LT(atSecond, atFirst) << c.what;  // the last hit comes first
    }
    // The bomber's report, then one for the country of the ships hit.
    const auto reports = NavOpsReports(g.game(), 16);
    ASSERT_EQ(reports.size(), 2u) << c.what;
    EXPECT_EQ(reports[0].country, 2);
    EXPECT_EQ(reports[1].country, 1);
  }
}

TEST(SeaZoneBombardment, TheLastShipSunkTakesItsFleetAndCargoWithIt) {
  NavyGame g(unittest::Rules({{178, "100;100;0;100"}}));
  cJednostkaLotnicza* bomber = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2);
  cFleet* fleet = g.Fleet(1, 1, {UNIT_CARGO_SHIP});
  cJednostkaMorska* ship = fleet->ships[0];
  ship->hitPoints = 1;
  // The names are copied first because the ship, its fleet and its cargo are all taken out of the
  // game's lists by the bombardment.
  const std::wstring shipName = ship->name, fleetName = fleet->name;
  // The cargo is built by hand: off the map at (-1,-1), linked both ways with the ship, and held
  // in landUnitsOnTransports so that its removal can be checked.
  auto cargo = std::make_unique<cJednostkaLadowa>();
  cargo->country = 1;
  cargo->SetType(UNIT_INFANTRY_DIVISION);
  cargo->x = cargo->y = -1;
  cargo->transporter = ship;
  ship->carriedUnit = cargo.get();
  g.game().landUnitsOnTransports.push_back(std::move(cargo));
  // Pointing the node at the ship lets the test check that sinking it clears the node's reference.
  g.game().seaGraph.GetNode(1)->shownEnemyShip = ship;
  sCombatResult r;
  // With row 178 at 100 and the ship down to its last hit point, the one hit sinks it.
  SeedRandom(2);
  g.game().seaGraph.GetNode(1)->SufferBombardment(&r, bomber, &g.hex(1, 0));
  EXPECT_TRUE(r.defenderKilled);
  EXPECT_TRUE(g.game().fleets.empty());
  EXPECT_TRUE(g.game().navalUnits.empty());
  EXPECT_TRUE(g.game().landUnitsOnTransports.empty());
  EXPECT_EQ(g.game().seaGraph.GetNode(1)->shownEnemyShip, nullptr);
  EXPECT_NE(r.defenderDetails.find(L"\n" + shipName + L" destroyed!\n"), std::wstring::npos);
  const auto sunk = NavOpsReports(g.game(), 33);
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0].country, 1);
  // The sinking report holds the ship's name, then its fleet, the attacker's label and the sea
  // zone's name, and then the cause.
  EXPECT_EQ(sunk[0].text, shipName + L"\n" + fleetName + L";C2;North Sea\nSea bombardment");
}

TEST(ShoreBombardment, LowersEffectivenessOnlyAndSpendsTheShips) {
  // Battleships fire 4 and cruisers 2 on every die; exponent 1, so two ships
  // fire at half each: 2 + 1 = 3 hits. Row 73 gives battleships 4 and
  // cruisers 5 nominal hit points, which they have.
  NavyGame g(unittest::Rules({{117, "Shore bombardment;4;4;4;4;4;4;2;2;2;2;2;2;1"}}));
  cFleet* fleet = g.Fleet(2, 1, {UNIT_BATTLESHIP, UNIT_CRUISER, UNIT_SUBMARINE});
  fleet->ships[0]->hitPoints = fleet->ships[0]->maxHitPoints = 4;
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 1, 2);
  // Recomputed before the baseline is read, so the drop checked below comes from the bombardment
  // alone.
  target->RecalculateEffectiveness();
  const int strength = target->strength;
  const float points = target->GetStrengthPoints();
  const int effectiveness = target->effectiveness;
  ASSERT_GT(points, 0.0f);
  // The hits are capped at the target's strength points, and each hit is worth 20 percent of those
  // points, scaled by effectiveness; for example, 10 points at effectiveness 100 give 3 * 20 / 100
  // / 10 * 1 = 0.06.
  const float expected = std::min(3.0f, points) * 20.0f / 100.0f / points * static_cast<float>(effectiveness) / 100.0f;

  sCombatResult r;
  // With the all-ships flag, every ship in the fleet, the submarine included, is spent.
  EXPECT_TRUE(fleet->ShoreBombard(&g.hex(1, 2), &r, true));
  EXPECT_EQ(r.type, 7);
  EXPECT_EQ(r.attackerCountry, 2);
  EXPECT_EQ(r.defenderCountry, 1);
  EXPECT_TRUE(r.attackerInHitPoints) << "the fleet's losses count in hit points";
  EXPECT_FALSE(r.defenderInHitPoints);
  EXPECT_EQ(target->strength, strength);
  EXPECT_NEAR(target->shoreBombardmentEffect, expected, 1e-5);
  EXPECT_LT(target->effectiveness, effectiveness);
  for (cJednostkaMorska* s : fleet->ships) EXPECT_TRUE(s->shoreBombardmentDone);
  // Battleships are listed under their heading and cruisers under theirs, with a blank indented
  // line between the two groups.
  EXPECT_NE(r.attackerDetails.find(NavOpsKey("report_battleships") + fleet->ships[0]->name + L"\n  \n" +
                                   NavOpsKey("report_cruisers") + fleet->ships[1]->name),
            std::wstring::npos);
  const auto& all = g.game().reportManager->Reports();
  // Exactly two reports: type 14 for the firing country and type 15 for the target's.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].type, 14);
  EXPECT_EQ(all[0].country, 2);
  EXPECT_EQ(all[1].type, 15);
  EXPECT_EQ(all[1].country, 1);
  EXPECT_EQ(all[0].text.rfind(text::Format(NavOpsKey("report_shore_bombardment_hex"), 1, 2), 0), 0u);

  // A bombarded unit is no target again; another is, but the spent ships no longer fire.
  sCombatResult again;
  // The first target already carries a bombardment effect, so it is refused.
  EXPECT_FALSE(fleet->ShoreBombard(&g.hex(1, 2), &again, true));
  cJednostkaLadowa* other = g.Land(1, UNIT_INFANTRY_DIVISION, 0, 3);
  // The call still succeeds for a fresh target, yet the effect stays 0 because every ship already
  // fired.
  EXPECT_TRUE(fleet->ShoreBombard(&g.hex(0, 3), &again, true));
  EXPECT_FLOAT_EQ(other->shoreBombardmentEffect, 0.0f);
  EXPECT_EQ(again.attackerDetails.find(fleet->ships[0]->name), std::wstring::npos);
}

TEST(ShoreBombardment, WithoutTheAllShipsFlagOnlyTheMarkedShipsFire) {
  NavyGame g(unittest::Rules({{117, "Shore bombardment;4;4;4;4;4;4;2;2;2;2;2;2;1"}}));
  cFleet* fleet = g.Fleet(2, 1, {UNIT_BATTLESHIP, UNIT_CRUISER});
  fleet->ships[1]->marked = true;
  cJednostkaLadowa* target = g.Land(1, UNIT_INFANTRY_DIVISION, 1, 2);
  sCombatResult r;
  // With the flag false, only the cruiser, the one marked ship, fires and is spent.
  target->SufferShoreBombardment(fleet, &r, false);
  EXPECT_FALSE(fleet->ships[0]->shoreBombardmentDone);
  EXPECT_TRUE(fleet->ships[1]->shoreBombardmentDone);
  EXPECT_EQ(r.attackerDetails.find(NavOpsKey("report_battleships")), std::wstring::npos);
  const float points = target->GetStrengthPoints();
  // One cruiser alone fires unattenuated: 2 hits.
  EXPECT_NEAR(target->shoreBombardmentEffect, std::min(2.0f, points) * 0.2f / points, 1e-5);
}

TEST(ShipRecon, AShipLooksIntoAPortAndACarrierFindsHiddenUnitsInItsReach) {
  // Row 165 at 100 makes the spotting roll certain, so the outcome does not depend on the
  // generator's state.
  NavyGame g(unittest::Rules({{165, "100;base spotting chance"}}));
  cJednostkaMorska* scout = g.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER})->ships[0];
  cFleet* enemy = g.Fleet(2, 4, {UNIT_CRUISER});
  enemy->ships[0]->visibility = 0;
  g.game().seaGraph.viewingCountry = 1;
  scout->ReconSeaNode(4);
  EXPECT_TRUE(scout->reconDone);
  EXPECT_EQ(enemy->ships[0]->visibility, 6);
  // The node counts enemy ships by type, indexed as an offset from UNIT_AIRCRAFT_CARRIER.
  EXPECT_EQ(g.game().seaGraph.GetNode(4)->enemyShips[UNIT_CRUISER - UNIT_AIRCRAFT_CARRIER], 1);
  // portRestriction is a static atomic on cSeaGraph, so the value set here stays shared beyond
  // this game.
  EXPECT_TRUE(cSeaGraph::portRestriction.load());

  g.country(1).techLevel[3] = 1;  // aircraft: one hex around the target
  cJednostkaLadowa* hidden = g.Land(2, UNIT_INFANTRY_DIVISION, 6, 2);
  hidden->visibility = 0;
  cJednostkaLadowa* glimpsed = g.Land(2, UNIT_INFANTRY_DIVISION, 7, 2);
  glimpsed->visibility = 2;
  cJednostkaLadowa* far = g.Land(2, UNIT_INFANTRY_DIVISION, 3, 2);
  far->visibility = 0;
  // Cleared so that the check after ReconHex shows that this second call set it again.
  scout->reconDone = false;
  scout->ReconHex(7, 2);
  EXPECT_TRUE(scout->reconDone);
  EXPECT_EQ(hidden->visibility, 3);
  EXPECT_EQ(glimpsed->visibility, 2);
  // The unit at (3,2) lies outside the one-hex reach around (7,2), so it stays hidden; the one
  // already at visibility 2 is not lowered to 3.
  EXPECT_EQ(far->visibility, 0);
  // The found unit appears exactly once in country 1's discovered list, not once per look.
  EXPECT_EQ(std::count(g.country(1).discoveredUnits.begin(), g.country(1).discoveredUnits.end(), hidden), 1);
}
