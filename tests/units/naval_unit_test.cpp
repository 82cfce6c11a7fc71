// Naval units: hit points and the values the sea rules take from a ship,
// deployment into fleets, and destruction without dangling pointers.
#include <gtest/gtest.h>

#include "navy_fixture.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"

using navytest::NavyGame;

TEST(NavalUnitValues, HitPointsAndCombatValuesFollowTheTables) {
  NavyGame g;  // row 74: 1..6, row 75: 1;1;2;2;3;3, row 155: 25, row 156: 3
  cJednostkaMorska* s = g.PoolShip(1, UNIT_BATTLESHIP, 3, 8);
  // Adding points drops the fraction and clamps to 0..max: 3 - 0.5 gives 2, 3 + 10 stops at the
  // maximum 8, 3 - 10 stops at 0, and 7 + 0.9 stays 7.
  struct Hp {
    int start;
    float delta;
    int expected;
  } hp[] = {{3, -0.5f, 2}, {3, 10.0f, 8}, {3, -10.0f, 0}, {7, 0.9f, 7}};
  for (const Hp& c : hp) {
    s->hitPoints = c.start;
    s->AddHitPoints(c.delta);
    EXPECT_EQ(s->hitPoints, c.expected) << c.start << " + " << c.delta;
  }
  // Restoring only raises a ship that is below the minimum: from 0 it goes to 2, while 5, already
  // above the minimum, is left alone.
  s->hitPoints = 0;
  s->RestoreMinimumHitPoints();
  EXPECT_EQ(s->hitPoints, 2);  // floor(8 x 25 / 100)
  s->hitPoints = 5;
  s->RestoreMinimumHitPoints();
  EXPECT_EQ(s->hitPoints, 5);

  // Battleship at naval technology 1: half the integer mean (2 + 1) / 2.
  EXPECT_FLOAT_EQ(s->GetCombatValue(), 0.5f);
  // A submarine's combat value follows submarine technology rather than naval technology, scaled
  // by 0.7 in this test.
  cJednostkaMorska* sub = g.PoolShip(1, UNIT_SUBMARINE);
  g.country(1).techLevel[5] = 5;  // naval technology does not count for a submarine
  g.country(1).techLevel[4] = 3;
  EXPECT_FLOAT_EQ(sub->GetCombatValue(), 3.0f * 0.7f);
  // Raising naval technology to 5 lifts the battleship from 0.5 to 0.9, so the value is worked out
  // from the current technology level on each call.
  EXPECT_FLOAT_EQ(s->GetCombatValue(), 1.0f * 0.9f);
}

TEST(NavalUnitValues, AttackChancesLosePointsAtSeaAndBeyondRange) {
  // Row 186: 10 impulses at sea; 189: 0.5; 193: 0.2; 188: 0.5; 192: 0.1; 190: 1 hop.
  NavyGame g;
  cFleet* f = g.Fleet(1, 3, {UNIT_CRUISER});  // East Sea: one hop from port C
  cJednostkaMorska* s = f->ships.front();
  // Naval technology is 2 for the cruiser's country; with port C one hop away and a range of one
  // hop, nothing is beyond range.
  g.country(1).techLevel[5] = 2;
  // Ten impulses is exactly the limit set in row 186, so the full chances still apply.
  g.game().turnCounter = 10;
  EXPECT_EQ(s->GetHopsBeyondRange(), 0);
  EXPECT_EQ(s->GetAttackChance(), 50);
  EXPECT_EQ(s->GetSurpriseAttackChance(), 200);  // row 72 field 3

  g.game().turnCounter = 11;  // 11 impulses since port: too long
  EXPECT_EQ(s->GetAttackChance(), 0);
  // Overstaying at sea sets the attack chance to 0 and takes 500 off the surprise chance, which
  // leaves it negative.
  EXPECT_EQ(s->GetSurpriseAttackChance(), 200 - 500);

  g.hex(7, 3).controller = 2;  // port C lost: the nearest friendly port is A, 3 hops away
  // The counter is reset to 0 so that only range counts: 3 hops to port A minus the 1-hop range
  // leaves 2 beyond, costing the attack chance 40 and the surprise chance 200.
  g.game().turnCounter = 0;
  EXPECT_EQ(s->GetHopsBeyondRange(), 2);
  EXPECT_EQ(s->GetAttackChance(), 50 - 40);
  EXPECT_EQ(s->GetSurpriseAttackChance(), 200 - 200);

  // A pool ship belongs to no fleet and counts as zero hops beyond range.
  cJednostkaMorska* loose = g.PoolShip(1, UNIT_CRUISER);
  EXPECT_EQ(loose->GetHopsBeyondRange(), 0);
}

// A carrier at exactly the minimum of 3 hit points may not fire; it needs one point more.
TEST(NavalUnitValues, CarriersFireOnlyAboveTheMinimumHitPoints) {
  NavyGame g;  // row 156: 3
  cJednostkaMorska* carrier = g.PoolShip(1, UNIT_AIRCRAFT_CARRIER, 3, 6);
  cJednostkaMorska* cargo = g.PoolShip(1, UNIT_CARGO_SHIP);
  // movedInBattle is set first to show that preparing for battle clears it.
  carrier->movedInBattle = true;
  carrier->PrepareForSeaBattle();
  // A cargo ship may not fire even at its full 5 of 5 hit points.
  cargo->PrepareForSeaBattle();
  EXPECT_FALSE(carrier->mayFire);
  EXPECT_FALSE(carrier->movedInBattle);
  EXPECT_FALSE(cargo->mayFire);
  carrier->hitPoints = 4;
  carrier->PrepareForSeaBattle();
  EXPECT_TRUE(carrier->mayFire);
}

TEST(NavalUnitDeploy, CountsPortsBySizeAndController) {
  NavyGame g;  // row 162: 1;1;2;3;3;3
  g.hex(7, 3).controller = 4;  // port C held by the ally only
  EXPECT_EQ(g.PoolShip(1, UNIT_BATTLESHIP)->MarkDeploymentHexes(true), 2);  // A and B
  // Passing true also marks each counted port hex with kMarkShipDeploy, one mark per port.
  EXPECT_EQ(g.MarkedCount(kMarkShipDeploy), 2);
  EXPECT_EQ(g.PoolShip(1, UNIT_SUBMARINE)->MarkDeploymentHexes(false), 1);  // B is too small
}

TEST(NavalUnitDeploy, JoinsTheLastUnmovedOwnFleetOrMakesOne) {
  NavyGame g;
  cFleet* first = g.Fleet(1, 1, {UNIT_CRUISER});
  cFleet* last = g.Fleet(1, 1, {UNIT_CRUISER});
  cFleet* moved = g.Fleet(1, 1, {UNIT_CRUISER}, true);
  // Neither an enemy fleet at the same node nor an own fleet at another node may be chosen.
  g.Fleet(2, 1, {UNIT_CRUISER});
  g.Fleet(1, 2, {UNIT_CRUISER});

  cJednostkaMorska* a = g.PoolShip(1, UNIT_BATTLESHIP);
  // Deploying picks the last unmoved own fleet in the list, so it takes last rather than first,
  // and moves the ship from the reserve pool to the end of the naval unit list.
  a->DeployAtSeaNode(1);
  EXPECT_EQ(a->fleet, last);
  EXPECT_EQ(last->ships.back(), a);
  EXPECT_FALSE(a->inReserve);
  EXPECT_TRUE(g.game().navalReservePool.empty());
  EXPECT_EQ(g.game().navalUnits.back().get(), a);

  cJednostkaMorska* b = g.PoolShip(1, UNIT_BATTLESHIP);
  b->AssignToSeaNode(1);  // a scripted event takes any own fleet, moved or not
  // moved is the last own fleet at node 1, and AssignToSeaNode takes it even though it has moved.
  EXPECT_EQ(b->fleet, moved);

  // Once every own fleet at node 1 has moved, deploying must create a fleet whose id is the next
  // value of the fleet counter and whose name puts that id into the fleet_#%i text.
  first->moved = last->moved = true;
  const int before = g.game().lastFleetId;
  cJednostkaMorska* c = g.PoolShip(1, UNIT_CRUISER);
  c->DeployAtSeaNode(1);
  ASSERT_NE(c->fleet, nullptr);
  EXPECT_EQ(c->fleet->id, before + 1);
  EXPECT_EQ(c->fleet->name, text::Format(TextBase().GetText("fleet_#%i"), before + 1));
  EXPECT_FALSE(c->fleet->moved);
  EXPECT_EQ(c->fleet, g.game().fleets.back().get());

  cJednostkaMorska* d = g.PoolShip(1, UNIT_CRUISER);
  d->AssignToSeaNode(3);  // no fleet there: a new one that counts as moved
  // Unlike a fleet made by DeployAtSeaNode, one made by AssignToSeaNode starts as moved.
  EXPECT_TRUE(d->fleet->moved);
}

TEST(NavalUnitDeploy, NodeIdsOutsideTheGraphLeaveTheShipInThePool) {
  NavyGame g;
  cJednostkaMorska* s = g.PoolShip(1, UNIT_CRUISER);
  testutil::LogCapture log;
  // The graph's ids run from 1 to 6, so 0, -1 and 7 all lie outside it.
  for (int bad : {0, -1, 7}) {
    s->AssignToSeaNode(bad);
    s->DeployAtSeaNode(bad);
    // Each bad id must yield exactly one warning with this text across both calls.
    EXPECT_EQ(log.Count(L"WARNING: Could not find sea node with ID = " + std::to_wstring(bad) +
                        L" while assigning ship " + s->name + L" (ID = " + std::to_wstring(s->id) + L")"),
              1);
  }
  // After all six failed calls the ship is still in reserve and has no fleet, and no fleet was
  // made.
  EXPECT_TRUE(s->inReserve);
  EXPECT_EQ(s->fleet, nullptr);
  EXPECT_EQ(g.game().navalReservePool.size(), 1u);
  EXPECT_TRUE(g.game().fleets.empty());
}

TEST(NavalUnitDestroy, TheLastShipTakesItsFleetAndNothingPointsAtEither) {
  NavyGame g;
  cFleet* pair = g.Fleet(1, 1, {UNIT_CRUISER, UNIT_BATTLESHIP});
  cFleet* lone = g.Fleet(1, 2, {UNIT_CRUISER});
  cJednostkaMorska* first = pair->ships[0];
  cJednostkaMorska* second = pair->ships[1];
  cJednostkaMorska* only = lone->ships[0];
  cCommander* admiral = g.Commander(4, 1, UNIT_CATEGORY_NAVAL, 9, 0);
  unittest::UnitGame::Assign(admiral, first);
  // A stale commanderInRange on the ship that survives shows that destroying a ship recomputes it
  // for the whole node.
  second->commanderInRange = 4;
  // Both map markers point at ships that will be destroyed, one as the own marker and one as the
  // enemy marker.
  g.game().seaGraph.nodes[0].shownOwnShip = first;
  g.game().seaGraph.nodes[1].shownEnemyShip = only;
  g.game().seaGraph.viewingCountry = 1;

  // Destroying one of two ships removes it from the fleet, sends its commander toward headquarters
  // and picks a new own marker ship.
  first->Destroy(true);
  EXPECT_EQ(pair->ships, std::vector<cJednostkaMorska*>{second});
  EXPECT_EQ(admiral->state, cCommander::kGoingToHeadquarters);
  EXPECT_EQ(admiral->unit, nullptr);
  EXPECT_EQ(second->commanderInRange, -1);  // the node shared its commanders again
  EXPECT_EQ(g.game().seaGraph.nodes[0].shownOwnShip, second);  // chosen again among the ships left

  // Destroying a fleet's last ship also removes the fleet and clears the enemy marker that showed
  // that ship.
  only->Destroy(false);
  EXPECT_EQ(g.game().seaGraph.nodes[1].shownEnemyShip, nullptr);
  ASSERT_EQ(g.game().fleets.size(), 1u);
  EXPECT_EQ(g.game().fleets.front().get(), pair);
  ASSERT_EQ(g.game().navalUnits.size(), 1u);
  EXPECT_EQ(g.game().navalUnits.front().get(), second);
}

// Each pass builds its own loaded cargo ship in the same game; the checks for empty lists rely on
// the previous pass having removed its fleet and ship.
TEST(NavalUnitDestroy, ATransportsCargoIsKilledOrLeftAboardWithoutACarrier) {
  NavyGame g;
  for (bool kill : {true, false}) {
    cFleet* f = g.Fleet(1, 1, {UNIT_CARGO_SHIP});
    cJednostkaMorska* ship = f->ships[0];
    auto unit = std::make_unique<cJednostkaLadowa>();
    cJednostkaLadowa* cargo = unit.get();
    cargo->country = 1;
    cargo->transporter = ship;
    ship->carriedUnit = cargo;
    g.game().landUnitsOnTransports.push_back(std::move(unit));

    // With kill the carried unit leaves landUnitsOnTransports; without it the unit stays listed
    // but no longer points at a transporter.
    ship->Destroy(kill);
    EXPECT_TRUE(g.game().fleets.empty());
    EXPECT_TRUE(g.game().navalUnits.empty());
    if (kill) {
      EXPECT_TRUE(g.game().landUnitsOnTransports.empty());
    } else {
      ASSERT_EQ(g.game().landUnitsOnTransports.size(), 1u);
      EXPECT_EQ(cargo->transporter, nullptr);
    }
  }
}

TEST(NavalUnitDestroy, KillingTheCargoAloneClearsTheShipsHold) {
  NavyGame g;
  cJednostkaMorska* ship = g.Fleet(1, 1, {UNIT_AMPHIBIOUS_SHIP})->ships[0];
  auto unit = std::make_unique<cJednostkaLadowa>();
  cJednostkaLadowa* cargo = unit.get();
  cargo->country = 1;
  cargo->transporter = ship;
  ship->carriedUnit = cargo;
  g.game().landUnitsOnAmphibious.push_back(std::move(unit));
  // Killing the carried unit by itself empties the ship's hold and leaves the ship alive.
  cargo->Kill();
  EXPECT_EQ(ship->carriedUnit, nullptr);
  // KillFirstNavalUnitOfCountry returns true when it destroys a ship and false once the country
  // has none left.
  EXPECT_TRUE(g.game().KillFirstNavalUnitOfCountry(1));
  EXPECT_TRUE(g.game().navalUnits.empty());
  EXPECT_FALSE(g.game().KillFirstNavalUnitOfCountry(1));
}

TEST(NavalUnitDestroy, ShipsKilledInThePoolReleaseTheirCommanders) {
  NavyGame g;
  cJednostkaMorska* s = g.PoolShip(1, UNIT_CRUISER);
  // A pool ship of a second country must survive the reserve kill for country 1.
  g.PoolShip(2, UNIT_CRUISER);
  cCommander* c = g.Commander(5, 1, UNIT_CATEGORY_NAVAL, 5, 0);
  unittest::UnitGame::Assign(c, s);
  // Country 2 has discovered the ship, so its list must drop the ship when the ship dies.
  g.country(2).discoveredUnits.push_back(s);
  g.game().KillAllNavalUnitsInReserve(1);
  EXPECT_EQ(c->unit, nullptr);
  EXPECT_EQ(c->state, cCommander::kGoingToHeadquarters);
  EXPECT_TRUE(g.country(2).discoveredUnits.empty());
  ASSERT_EQ(g.game().navalReservePool.size(), 1u);
  EXPECT_EQ(g.game().navalReservePool.front()->country, 2);
}

TEST(NavalUnitDestroy, TheControllersAssaultPlanForgetsTheShip) {
  NavyGame g;
  cFleet* fleet = g.Fleet(2, 1, {UNIT_CRUISER, UNIT_BATTLESHIP});
  cJednostkaMorska* target = fleet->ships[0];
  cJednostkaMorska* other = fleet->ships[1];
  cPlayerController& c = g.game().controller;
  // There are six empty attacker slots, and the plan is made against other, the fleet's second
  // ship.
  cUnit* attackers[6] = {};
  c.CreateAssaultPlan(other, 0, 0, attackers);
  ASSERT_NE(c.assaultPlan, nullptr);
  target->Destroy(true);
  EXPECT_NE(c.assaultPlan, nullptr);  // another ship's plan stays
  other->Destroy(true);
  EXPECT_EQ(c.assaultPlan, nullptr);
}
