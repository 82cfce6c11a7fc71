// Fleets: the nodes they reach, their moves with the log lines, splits and
// transfers of marked ships, sea-zone assignments and leaving an enemy port.
#include <gtest/gtest.h>

#include <functional>

#include "navy_fixture.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "screens_scope.h"

using navytest::NavyGame;

// Each case builds a fresh game, applies its optional setup, puts a country 1 fleet of the listed
// ships at the node, then checks the count returned by ComputeReachableNodes and the list it
// fills.
TEST(FleetReach, FollowsPortsSizesHopLimitAndPassageControl) {
  struct Case {
    const char* what;
    int node;
    std::initializer_list<int> ships;
    std::function<void(NavyGame&)> setup;
    // Compared with == against a std::list, so the order must match the fleet's own order of
    // discovery, not just the set of nodes.
    std::list<int32_t> expected;
  } cases[] = {
      {"from sea every port within the limit", 1, {UNIT_BATTLESHIP}, nullptr, {4, 5, 2, 3, 6}},
      {"from a port only ports one sea zone away", 4, {UNIT_BATTLESHIP}, nullptr, {1, 5, 2, 3}},
      {"a cruiser needs a port of size 2", 1, {UNIT_BATTLESHIP, UNIT_CRUISER}, nullptr, {4, 2, 3, 6}},
      {"an empty fleet enters any friendly port", 3, {}, nullptr, {2, 6, 1, 4, 5}},
      {"hop limit 1", 1, {UNIT_BATTLESHIP},
       [](NavyGame& g) { g.game().rules = unittest::Rules({{71, "1;fleet hops"}}); }, {4, 5, 2}},
      {"passage held by a neutral", 1, {UNIT_BATTLESHIP}, [](NavyGame& g) { g.hex(3, 1).controller = 3; }, {4, 5}},
      {"passage held by an ally", 1, {UNIT_BATTLESHIP}, [](NavyGame& g) { g.hex(3, 1).controller = 4; },
       {4, 5, 2, 3, 6}},
      {"an enemy port is closed", 3, {UNIT_BATTLESHIP}, [](NavyGame& g) { g.hex(7, 3).controller = 2; }, {2, 1, 4, 5}},
      {"an ally's port is open", 3, {UNIT_BATTLESHIP}, [](NavyGame& g) { g.hex(7, 3).controller = 4; },
       {2, 6, 1, 4, 5}},
  };
  for (const Case& c : cases) {
    // A new game for every case, so a controller or rule changed by one setup cannot leak into the
    // next case.
    NavyGame g;
    if (c.setup) c.setup(g);
    cFleet* f = g.Fleet(1, c.node, c.ships);
    EXPECT_EQ(f->ComputeReachableNodes(), static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(f->reachableNodes, c.expected) << c.what;
  }
}

// From port node 4 a battleship reaches nodes 1, 5, 2 and 3 (see the reach table), hence exactly
// four marked hexes and no way to node 6.
TEST(FleetReach, MarksTheReachableNodesOnTheirHexes) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 4, {UNIT_BATTLESHIP});
  EXPECT_TRUE(f->CanReachNode(5));
  EXPECT_FALSE(f->CanReachNode(6));
  f->MarkReachableNodes();
  EXPECT_EQ(g.MarkedCount(kMarkReachableNode), 4);
  EXPECT_TRUE(g.hex(1, 0).markBits & kMarkReachableNode);  // zone 1's main hex
  EXPECT_TRUE(g.hex(1, 3).markBits & kMarkReachableNode);  // port B's own marker
}

TEST(FleetMove, GoesAsFarAsItCanAndLogsEveryOutcome) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 4, {UNIT_BATTLESHIP});
  cFleet* g2 = g.Fleet(1, 1, {UNIT_CRUISER});
  cFleet* idle = g.Fleet(1, 2, {UNIT_CRUISER});
  testutil::LogCapture log;

  f->MoveToward(6);  // port C is beyond a port fleet's reach: it stops in the East Sea
  EXPECT_EQ(log.Count(L"Fleet " + f->name + L" going: node 4 -> 3, final destination = 6."), 1);
  EXPECT_EQ(f->seaNode, 3);
  EXPECT_TRUE(f->moved);
  // A second order in the same turn is refused with a warning, and the fleet stays at node 3.
  f->MoveToward(6);
  EXPECT_EQ(log.Count(L"WARNING: Fleet " + f->name + L" wanted to go: node 3 -> 6, but it already moved this turn."), 1);
  EXPECT_EQ(f->seaNode, 3);

  g2->MoveToward(2);
  EXPECT_EQ(log.Count(L"Fleet " + g2->name + L" going: node 1 -> 2, movement finished."), 1);
  EXPECT_EQ(g2->seaNode, 2);

  // Sending a fleet to the node it already holds sets moved but writes no log line, which the
  // unchanged line count shows.
  const size_t lines = log.Lines().size();
  idle->MoveToward(2);
  EXPECT_TRUE(idle->moved);
  EXPECT_EQ(log.Lines().size(), lines);

  // With the passage hex held by a neutral, node 3 is cut off from node 1; the failed order leaves
  // moved false, so it does not use up the turn.
  g.hex(3, 1).controller = 3;
  cFleet* shut = g.Fleet(1, 1, {UNIT_CRUISER});
  shut->MoveToward(3);
  EXPECT_EQ(log.Count(L"WARNING: fleet " + shut->name + L" (at node 1) wants to go to node 3 but there's no path"), 1);
  EXPECT_EQ(shut->seaNode, 1);
  EXPECT_FALSE(shut->moved);
}

TEST(FleetMove, AFleetInAPortThatTurnedEnemyPutsToSea) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 6, {UNIT_CRUISER}, true);
  testutil::LogCapture log;
  EXPECT_TRUE(f->LeaveEnemyPort());
  EXPECT_EQ(f->seaNode, 3);
  EXPECT_TRUE(f->moved);  // untouched
  EXPECT_EQ(log.Count(f->name + L" left port which became enemy controlled and moved to East Sea"), 1);
}

TEST(FleetShips, SplitAndTransferMoveOnlyTheMarkedShips) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 1, {UNIT_CRUISER, UNIT_BATTLESHIP, UNIT_SUBMARINE});
  cJednostkaMorska* a = f->ships[0];
  cJednostkaMorska* b = f->ships[1];
  cJednostkaMorska* c = f->ships[2];
  f->formation = 1;
  f->aiOrder = 3;

  // With nothing marked, CreateSplit still makes an empty fleet and takes the next id, which is
  // why the real split below gets id + 2.
  cFleet* none = cFleet::CreateSplit(*f);
  EXPECT_TRUE(none->ships.empty());
  EXPECT_EQ(none->id, f->id + 1);

  // The chained assignment marks the first and third ships, leaving the battleship in the original
  // fleet.
  a->marked = c->marked = true;
  cFleet* split = cFleet::CreateSplit(*f);
  EXPECT_EQ(split->id, f->id + 2);
  EXPECT_EQ(split->name, text::Format(TextBase().GetText("fleet_#%i"), split->id));
  EXPECT_EQ(split->seaNode, 1);
  EXPECT_EQ(split->formation, 1);
  EXPECT_EQ(split->aiOrder, 3);
  // The split keeps the marked ships in their original order and repoints each ship's fleet.
  EXPECT_EQ(split->ships, (std::vector<cJednostkaMorska*>{a, c}));
  EXPECT_EQ(a->fleet, split);
  EXPECT_EQ(f->ships.size(), 3u);  // the caller takes them out
  f->RemoveMarkedShips();
  EXPECT_EQ(f->ships, std::vector<cJednostkaMorska*>{b});

  // Without clearing, a would still be marked and would move back along with c.
  split->ClearShipMarks();
  c->marked = true;
  // The transferred ship is appended after the target's existing ships.
  split->TransferMarkedShipsTo(*f);
  EXPECT_EQ(f->ships, (std::vector<cJednostkaMorska*>{b, c}));
  EXPECT_EQ(split->ships, std::vector<cJednostkaMorska*>{a});
  EXPECT_EQ(c->fleet, f);
}

TEST(FleetShips, SeaZoneAssignmentsAgreeOrNameTheFirstDissenter) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 1, {UNIT_CRUISER, UNIT_BATTLESHIP, UNIT_SUBMARINE});
  int out = 0;
  testutil::LogCapture log;
  // A lone ship still at the default -1 counts as agreeing, but the -1 is reported as an error.
  cFleet* lone = g.Fleet(1, 1, {UNIT_CRUISER});
  EXPECT_TRUE(lone->HaveSameSeaZoneAssignment(out));
  EXPECT_EQ(out, -1);
  EXPECT_EQ(log.Count(L"ERROR: Unexpected assignment of ship to seazone (-1)"), 1);

  f->ships[0]->seaZoneAssignment = 2;
  f->ships[1]->seaZoneAssignment = 2;
  f->ships[2]->seaZoneAssignment = 3;
  // Two ships say zone 2 and the third says 3, so the call fails and out names the dissenting
  // zone, 3.
  EXPECT_FALSE(f->HaveSameSeaZoneAssignment(out));
  EXPECT_EQ(out, 3);
  f->MarkShipsAssignedTo(2);
  EXPECT_TRUE(f->ships[0]->marked && f->ships[1]->marked && !f->ships[2]->marked);

  EXPECT_EQ(f->GetTotalHitPoints(), 15);
  // By this point every ship's assignment reads -1 again, after the marking and the hit-point
  // total.
  for (const cJednostkaMorska* s : f->ships) EXPECT_EQ(s->seaZoneAssignment, -1);
}

namespace {
// Records the fleet passed to FleetDestroyed, so the test can check the notification without a
// real screen.
class FleetScreens : public cGameScreens {
public:
  void FleetDestroyed(cFleet* f) override { told = f; }
  cFleet* told = nullptr;
};
}  // namespace

TEST(FleetShips, DestroyingAFleetTellsTheScreenAndFreesItsShips) {
  NavyGame g;
  cFleet* f = g.Fleet(1, 1, {UNIT_CRUISER});
  cJednostkaMorska* s = f->ships[0];
  FleetScreens screens;
  {
    // The scope installs the test screens only for this block; Destroy runs inside it so its
    // notice reaches them.
    cScreensScope scope(&screens);
    cFleet::Destroy(f);
  }
  // Only the pointer value is compared; the destroyed fleet is not dereferenced.
  EXPECT_EQ(screens.told, f);
  EXPECT_TRUE(g.game().fleets.empty());
  EXPECT_EQ(s->fleet, nullptr);
}

TEST(FleetTargets, AreasReachInlandFromTheCoastAndOverNeighbouringZones) {
  NavyGame g;  // carrier reach 2 (row 157), shore bombardment reach 1 (row 158)
  g.hex(3, 2).seaNode = 2;  // the Middle Sea's coast
  // The coastal lists are rebuilt so the hex just given to the Middle Sea counts as its coast.
  g.game().map->BuildCoastalHexLists();
  cFleet* f = g.Fleet(1, 2, {UNIT_AIRCRAFT_CARRIER, UNIT_BATTLESHIP});
  cJednostkaLadowa* enemy = g.Land(2, UNIT_INFANTRY_DIVISION, 3, 1);
  enemy->visibility = 3;
  g.Land(3, UNIT_INFANTRY_DIVISION, 3, 2);  // a neutral's: never a target

  // Only the enemy division at (3,1) is counted; the neutral's unit at (3,2) is skipped.
  EXPECT_EQ(f->MarkShoreBombardmentTargets(true), 1);
  EXPECT_TRUE(g.hex(3, 1).markBits & kMarkFleetLandTarget);
  enemy->shoreBombardmentEffect = 0.5f;  // already bombarded
  EXPECT_EQ(f->MarkShoreBombardmentTargets(false), 0);
  // The guns reach land units only: an enemy air unit on its field is no target.
  enemy->shoreBombardmentEffect = 0.0f;
  // Placing the fighter takes over the hex's unit reference, so the division is no longer found
  // there until it is put back.
  g.Air(2, UNIT_FIGHTER, 3, 1);
  EXPECT_EQ(f->MarkShoreBombardmentTargets(true), 0);
  EXPECT_FALSE(g.hex(3, 1).markBits & kMarkFleetLandTarget);
  g.hex(3, 1).unit = enemy;
  enemy->shoreBombardmentEffect = 0.5f;

  g.game().seaGraph.nodes[2].enemyShips[1] = 1;  // an enemy battleship seen in the East Sea
  // Two targets: the division's hex (3,1) and the East Sea hex (6,0), where the enemy battleship
  // was seen; hex (4,0) stays unmarked.
  EXPECT_EQ(f->MarkAirStrikeTargets(true), 2);
  EXPECT_TRUE(g.hex(3, 1).markBits & kMarkFleetLandTarget);
  EXPECT_TRUE(g.hex(6, 0).markBits & kMarkFleetSeaTarget);
  EXPECT_FALSE(g.hex(4, 0).markBits & kMarkFleetSeaTarget);

  int landWithin2 = 0;
  for (const sHex& h : g.game().map->hexes) landWithin2 += h.IsLand() && HexDistance(3, 2, h.x, h.y) <= 2;
  // The count is every land hex within 2 of (3,2), plus one for each of the two neighbouring
  // zones.
  EXPECT_EQ(f->MarkAirReconArea(true), landWithin2 + 2);  // and the two neighbouring zones
  int water = 0;
  for (const sHex& h : g.game().map->hexes) water += !h.IsLand();
  // After recon, every water hex on the map carries the sea-target mark.
  EXPECT_EQ(g.MarkedCount(kMarkFleetSeaTarget), water);
}
