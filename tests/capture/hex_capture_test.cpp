// A land unit's move captures the entered hex and the undefended enemy hexes
// around it; fleets leave a port that changes hands.
#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "shell/log_capture.h"
#include "units/navy_fixture.h"

namespace {

using capturetest::CaptureGame;
using Rows = std::vector<std::string>;

// Every hex starts controlled and owned by country 2, so each capture by country 1 shows as a 1 in
// the picture.
const Rows kEnemyLand(7, "2222222");

// The mover of country 1 stands on (3,3), an odd column: its neighbours in
// directions 0..5 are (3,2), (4,2), (4,3), (3,4), (2,3), (2,2).
TEST(HexCapture, TakesTheEnteredHexAndTheUndefendedNeighbours) {
  // Each case gives the starting map, extra setup run before the mover is placed, and the expected
  // controllers afterwards; owners must still equal the starting map.
  struct Case {
    const char* what;
    Rows before;
    void (*setUp)(CaptureGame&);
    Rows after;
  } cases[] = {
      {"all undefended", kEnemyLand, [](CaptureGame&) {},
       {"2222222", "2222222", "2211122", "2211122", "2221222", "2222222", "2222222"}},
      {"an enemy unit next to (3,2) keeps it; a unit at peace keeps nothing", kEnemyLand,
       [](CaptureGame& g) {
         // Country 2's unit at (3,1) borders (3,2), which is why (3,2) is kept.
         g.Land(2, UNIT_INFANTRY_DIVISION, 3, 1);
         // Country 3 is never put at war, so its unit at (4,1) does not keep (4,2).
         g.Land(3, UNIT_INFANTRY_DIVISION, 4, 1);
       },
       {"2222222", "2222222", "2212122", "2211122", "2221222", "2222222", "2222222"}},
      {"a city, a country at peace and a hex of no country are kept",
       {"2222222", "2222222", "2202322", "2223222", "2222222", "2222222", "2222222"},
       [](CaptureGame& g) { g.City(3, 2, cCity::kRegular, 2); },
       {"2222222", "2222222", "2202322", "2213122", "2221222", "2222222", "2222222"}},
  };
  // Each case builds a fresh game in which only 1 and 2 are at war. In the third case the entered
  // hex (3,3) belongs to country 3 and still becomes 1's, while the neighbours belonging to 0 and
  // 3 do not.
  for (const Case& c : cases) {
    CaptureGame g(3, c.before);
    g.War(1, 2);
    c.setUp(g);
    g.Land(1, UNIT_INFANTRY_DIVISION, 3, 3);
    g.game().map->CaptureHex(1, 3, 3);
    EXPECT_EQ(g.Picture(), c.after) << c.what;
    EXPECT_EQ(g.Owners(), c.before) << c.what << ": capture never changes an owner";
  }
}

TEST(HexCapture, RecordsEachChangeInNeighbourOrderAndUndoGivesThemBack) {
  testutil::LogCapture log;
  CaptureGame g(2, kEnemyLand);
  g.War(1, 2);
  cJednostkaLadowa* mover = g.Land(1, UNIT_INFANTRY_DIVISION, 3, 3, 4);
  sMoveUndoRecord& undo = g.game().controller.undo;
  undo.Record(mover, 4, 3, 3);
  g.game().map->CaptureHex(1, 3, 3);
  // The entered hex first, then directions 0, 3, 1, 2, 4, 5.
  const std::vector<std::pair<int, int>> order = {{3, 3}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {2, 3}, {2, 2}};
  // There are seven changes, one per hex taken, each remembering controller 2; undoing the move
  // must put back all seven.
  ASSERT_EQ(undo.changes.size(), order.size());
  size_t i = 0;
  for (const sHexChange& ch : undo.changes) {
    EXPECT_EQ(std::make_pair(ch.x, ch.y), order[i++]);
    EXPECT_EQ(ch.previousController, 2);
  }
  undo.UndoLastMove(mover);
  EXPECT_EQ(g.Picture(), kEnemyLand);
}

// Ports A (0,2) and B (1,3) lie on the North Sea (node 1); (6,2) is a port
// whose node has no edge, (7,2) a port the sea graph lacks.
class PortRetreat : public ::testing::Test {
protected:
  // Node index 6 carries id 7, so a fleet at sea node 7 lies in the locked port at (6,2).
  PortRetreat() {
    cSeaGraph& graph = navy_.game().seaGraph;
    graph.nodes.resize(7);
    sWezelGrafuMorz& locked = graph.nodes[6];
    locked.id = 7;
    locked.name = L"Locked Port";
    locked.maxPortSize = locked.portSize = 2;
    locked.mainHexX = 6;
    locked.mainHexY = 2;
    navy_.City(6, 2, cCity::kPort, 1);
    navy_.City(7, 2, cCity::kPortSupply, 1);
  }
  testutil::LogCapture log_;
  navytest::NavyGame navy_;
};

// Nodes 4 and 5 are ports A and B. Capturing (1,3) moves both fleets at node 5, of countries 1 and
// 4, to node 1, while the fleet at node 4 stays.
TEST_F(PortRetreat, FleetsInACapturedPortLeaveForTheSeaZoneAndOthersStay) {
  cFleet* first = navy_.Fleet(1, 5, {UNIT_CRUISER});
  cFleet* second = navy_.Fleet(4, 5, {UNIT_SUBMARINE});
  cFleet* nextDoor = navy_.Fleet(1, 4, {UNIT_CRUISER});
  navy_.game().map->CaptureHex(2, 1, 3);
  EXPECT_EQ(navy_.hex(1, 3).controller, 2);
  EXPECT_EQ(first->seaNode, 1);
  EXPECT_EQ(second->seaNode, 1);
  // Port A next door is a city: capture never takes it, so its fleet stays.
  EXPECT_EQ(navy_.hex(0, 2).controller, 1);
  EXPECT_EQ(nextDoor->seaNode, 4);
  EXPECT_EQ(log_.Count(first->name + L" left port which became enemy controlled and moved to North Sea"), 1);
}

// Capture still changes the controller when no retreat exists. Each of the two ports logs its own
// error, and the fleet keeps node 7.
TEST_F(PortRetreat, APortThatCannotBeLeftChangesHandsAndItsFleetStays) {
  cFleet* stuck = navy_.Fleet(1, 7, {UNIT_CRUISER});
  navy_.game().map->CaptureHex(2, 6, 2);
  navy_.game().map->CaptureHex(2, 7, 2);
  EXPECT_EQ(navy_.hex(6, 2).controller, 2);
  EXPECT_EQ(navy_.hex(7, 2).controller, 2);
  EXPECT_EQ(stuck->seaNode, 7);
  EXPECT_EQ(log_.Count(L"ERROR: " + stuck->name + L" cannot retreat to adjacent seazone from captured port!"), 1);
  EXPECT_EQ(log_.Count(L"critical_error!_port_City7_2_(7,2)_not_found_in_sea_graph!"), 1);
}

// Country 4 holds port A and the hexes beside it. Annexing 4 to 1 turns (0,2) over to 1 and sends
// 4's fleet from node 4 out to node 1.
TEST_F(PortRetreat, AnAnnexedPortSendsItsFleetsOut) {
  for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {0, 3}, {1, 3}}) {
    navy_.hex(x, y).controller = navy_.hex(x, y).owner = 4;
  }
  cFleet* f = navy_.Fleet(4, 4, {UNIT_CRUISER});
  navy_.game().map->AnnexCountryHexes(4, 1);
  EXPECT_EQ(navy_.hex(0, 2).controller, 1);
  EXPECT_EQ(f->seaNode, 1);
}

}  // namespace
