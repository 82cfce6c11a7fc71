// The map clicks of the fleets dialog's orders: shore bombardment by the
// picked ship's fleet and the move of the selected fleets, each only on a
// hex the order marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller_fixture.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/sea_graph.h"

namespace {

// It replaces three screen hooks. The single-ship pick returns pick, the fleet selection returns
// fleets, and each text dialog is recorded as "title|body" so a test can compare the shown text.
class ShipOrderScreens : public ctltest::RecordingScreens {
public:
  cJednostkaMorska* SingleShipPick() override { return pick; }
  std::vector<cFleet*> SelectedFleets() override { return fleets; }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int) override {
    texts.push_back(title + L"|" + body);
  }
  cJednostkaMorska* pick = nullptr;
  std::vector<cFleet*> fleets;
  std::vector<std::wstring> texts;
};

class ShipOrdersTest : public ctltest::ControllerTest {
protected:
  ShipOrdersTest() {
    // Installed so that clicks on the map reach these overrides instead of the fixture's default
    // screens.
    SetGameScreens(&ships_);
    // The lake is two sea zones: 1 on the left column, 2 on the right.
    cSeaGraph& g = game_.game().seaGraph;
    // Each zone's main hex and both marker hexes sit on (id - 1, 0), and both rows of its column
    // are its water.
    g.nodes.resize(2);
    for (int id : {1, 2}) {
      sWezelGrafuMorz& n = g.nodes[id - 1];
      n.id = id;
      n.isSeaZone = 1;
      n.name = L"Zone " + std::to_wstring(id);
      n.mainHexX = n.ownMarkerX = n.enemyMarkerX = id - 1;
      n.mainHexY = n.ownMarkerY = n.enemyMarkerY = 0;
      game_.hex(id - 1, 0).markerSeaNode = static_cast<uint16_t>(id);
      for (int y : {0, 1}) game_.hex(id - 1, y).seaNode = static_cast<uint16_t>(id);
    }
    // Edges both ways let a fleet move from either zone into the other.
    g.nodes[0].edges.push_back({2, -1, -1});
    g.nodes[1].edges.push_back({1, -1, -1});
  }

  // It makes a fleet of one full-health ship. The game's navalUnits owns the ship, and the fleet
  // and the caller only keep raw pointers to it.
  cFleet* ShipFleet(int country, int node, int type) {
    cFleet* f = cFleet::CreateNew(country, node, 0, false);
    auto s = std::make_unique<cJednostkaMorska>();
    s->country = country;
    s->SetType(type);
    s->hitPoints = s->maxHitPoints = 5;
    s->fleet = f;
    // s.get() is taken before the move; moving the unique_ptr leaves the ship where it is, so this
    // pointer stays valid.
    f->ships.push_back(s.get());
    game_.game().navalUnits.push_back(std::move(s));
    return f;
  }

  ShipOrderScreens ships_;
};

TEST_F(ShipOrdersTest, ShoreBombardmentWithNoEnemyThereShowsItsFailureTextAndAnUnmarkedHexNothing) {
  cFleet* f = ShipFleet(1, 1, UNIT_BATTLESHIP);
  ships_.pick = f->ships[0];
  struct Case {
    const char* what;
    bool marked;
    size_t texts;
  } cases[] = {{"unmarked", false, 0}, {"marked", true, 1}};
  for (const Case& cs : cases) {
    ships_.texts.clear();
    c().orderMode = ORDER_SHORE_BOMBARDMENT;
    // The mark is set only in the second case. A click on an unmarked hex must do nothing yet
    // still leave the order mode.
    if (cs.marked) game_.hex(2, 1).SetMark(kMarkFleetLandTarget, -1);
    Click(2, 1);
    ASSERT_EQ(ships_.texts.size(), cs.texts) << cs.what;
    if (cs.texts) {
      EXPECT_EQ(ships_.texts[0], std::wstring(TextBase().GetText("shore_bombardment_result_title")) + L"|" +
                                     TextBase().GetText("shore_bombardment_result_message_no_unit_or_missed"));
    }
    EXPECT_EQ(c().orderMode, ORDER_NONE) << cs.what;
    // A bombardment that finds no enemy shows its text but does not use up the ship's bombardment.
    EXPECT_FALSE(f->ships[0]->shoreBombardmentDone) << cs.what;
  }
}

TEST_F(ShipOrdersTest, AFleetMoveTakesEverySelectedFleetAndOnlyThem) {
  cFleet* a = ShipFleet(1, 1, UNIT_CRUISER);
  cFleet* b = ShipFleet(1, 1, UNIT_SUBMARINE);
  cFleet* left = ShipFleet(1, 1, UNIT_CRUISER);
  ships_.topDialogId = 550;
  // No fleet selected: the click moves nothing.
  c().orderMode = ORDER_FLEET_MOVE;
  game_.hex(1, 0).SetMark(kMarkReachableNode, -1);
  Click(1, 0);
  EXPECT_EQ(a->seaNode, 1);

  ships_.fleets = {a, b};
  c().orderMode = ORDER_FLEET_MOVE;
  game_.hex(1, 0).SetMark(kMarkReachableNode, -1);
  Click(1, 0);
  EXPECT_EQ(a->seaNode, 2);
  EXPECT_EQ(b->seaNode, 2);
  EXPECT_TRUE(a->moved);
  // left stays in zone 1 even though it shares the zone, because only the fleets returned by the
  // selection move.
  EXPECT_EQ(left->seaNode, 1);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  // The reachable mark is cleared after the move, as is the order mode.
  EXPECT_EQ(game_.hex(1, 0).markBits & kMarkReachableNode, 0);
}

}  // namespace
