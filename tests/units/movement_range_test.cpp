// The land unit's movement range, its marks, the one-hex moves, and the
// deployment hexes of the reserve pool.
#include <gtest/gtest.h>

#include <tuple>

#include "shell/log_capture.h"
#include "unit_fixture.h"

using unittest::UnitGame;

namespace {

using Entry = std::tuple<int, int, int, int>;  // column, row, direction, cost

std::vector<Entry> Entries(const cJednostka& u) {
  std::vector<Entry> out;
  for (const sReachableHex& e : u.movementRange) {
    EXPECT_EQ(e.unit, &u);
    out.emplace_back(e.x, e.y, e.direction, e.cost);
  }
  return out;
}

constexpr int32_t kMoveMarks = 4 | 8 | 16;

// Mountains (3) around a few cheaper hexes; a neutral hex at (3,4), a seen
// enemy at (6,4), a hidden enemy at (4,2), an own unit at (5,5); snow on
// (5,3), mud on (3,5).
class MovementFixture : public ::testing::Test {
protected:
  MovementFixture()
      : game_(3,
              {"mmmmmmmmm", "mmmmmmmmm", "mmmm.mmmm", "mmmd..mmm", "mmm....mm", "mmmmf.mmm", "mmmm.mmmm",
               "mmmmmmmmm", "mmmmmmmmm"},
              unittest::Rules({{15, "Move cost;1;2;2;3;2;3;1;99;1"},
                               {139, "100;snow movement"},
                               {141, "50;mud movement"}})) {
    game_.War(1, 2);
    game_.hex(3, 4).controller = 3;
    game_.hex(5, 3).weather = WEATHER_SNOW;
    game_.hex(3, 5).weather = WEATHER_MUD;
    unit_ = game_.Land(1, 0, 4, 4, 3);
    game_.Land(2, 0, 6, 4)->visibility = 6;
    game_.Land(2, 0, 4, 2)->visibility = 0;
    game_.Land(1, 0, 5, 5);
  }

  UnitGame game_;
  cJednostkaLadowa* unit_;
};

}  // namespace

TEST_F(MovementFixture, PlayerRangeListsLeastCostsInGridOrderAndMarksByPointsLeft) {
  game_.hex(0, 0).SetMark(4, 7);  // a mark of an earlier selection
  EXPECT_EQ(unit_->ComputeMovementRange(false), 8);
  const std::vector<Entry> expected = {
      {4, 2, 3, 2},  // the hidden enemy's hex stays open on the player's display
      {3, 3, 1, 3},  // reached first through (4,2); the equal path from (4,3) comes later
      {4, 3, 3, 1},  {5, 4, 4, 1}, {4, 5, 0, 2}, {5, 5, 5, 1}, {4, 6, 0, 3},
      {3, 5, 4, 3},  // mud makes it 4: only the one-hex move reaches it, for all points
  };
  EXPECT_EQ(Entries(*unit_), expected);

  // Bit 4 with more than an attack's point (1) left, 8 with exactly that,
  // 16 with none; own units' hexes are listed but not marked.
  const std::map<std::pair<int, int>, std::pair<int, int>> marks = {
      {{4, 2}, {8, 1}}, {{3, 3}, {16, 0}}, {{4, 3}, {4, 2}}, {{5, 4}, {4, 2}},
      {{4, 5}, {8, 1}}, {{4, 6}, {16, 0}}, {{3, 5}, {16, 0}}};
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const sHex& hex = game_.hex(x, y);
      auto it = marks.find({x, y});
      if (it == marks.end()) {
        EXPECT_EQ(hex.markBits & kMoveMarks, 0) << x << "," << y;
      } else {
        EXPECT_EQ(hex.markBits & kMoveMarks, it->second.first) << x << "," << y;
        EXPECT_EQ(hex.markValue, it->second.second) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(unit_->IsInMovementRange(4, 6));
  EXPECT_FALSE(unit_->IsInMovementRange(5, 3));  // snow: 1 + 2 + zone of control
  EXPECT_FALSE(unit_->IsInMovementRange(3, 4));  // neutral
}

TEST_F(MovementFixture, QuietRangeClosesTheHiddenEnemyAndMarksNothing) {
  EXPECT_EQ(unit_->ComputeMovementRange(true), 7);
  const std::vector<Entry> expected = {
      {3, 3, 2, 3},  // now only from (4,3), into the hidden enemy's zone of control
      {4, 3, 3, 1}, {5, 4, 4, 1}, {4, 5, 0, 2}, {5, 5, 5, 1}, {4, 6, 0, 3}, {3, 5, 4, 3},
  };
  EXPECT_EQ(Entries(*unit_), expected);
  for (const sHex& hex : game_.game().map->hexes) EXPECT_EQ(hex.markBits, 0);
}

TEST(MovementRange, OneHexMoves) {
  // (2,2) on a plain 5 x 5 map; the hex to the north is water.
  struct sCase {
    const char* name;
    int type, ap, startingAp, freeze;
    bool movedWithoutAp;
    std::vector<Entry> expected;
  };
  const std::vector<Entry> allFive = {{3, 2, 1, 0}, {3, 3, 2, 0}, {2, 3, 3, 0}, {1, 3, 4, 0}, {1, 2, 5, 0}};
  const sCase cases[] = {
      {"no starting points", 0, 0, 0, 0, false, allFive},
      {"already moved", 0, 0, 0, 0, true, {}},
      {"points spent", 0, 0, 3, 0, false, {}},
      {"frozen", 0, 0, 0, 3, false, {}},
      {"harbour", 60, 0, 0, 0, false, {}},
  };
  for (const sCase& c : cases) {
    UnitGame g(1, {".....", "..~..", ".....", ".....", "....."});
    cJednostkaLadowa* u = c.type == 60 ? g.Land<cMulberry>(1, 60, 2, 2) : g.Land(1, c.type, 2, 2);
    u->actionPoints = c.ap;
    u->startingActionPoints = c.startingAp;
    u->freezeCounter = c.freeze;
    u->movedWithoutActionPoints = c.movedWithoutAp;
    EXPECT_EQ(u->ComputeMovementRange(false), static_cast<int>(c.expected.size())) << c.name;
    EXPECT_EQ(Entries(*u), c.expected) << c.name;
    for (const Entry& e : c.expected) {
      const sHex& hex = g.hex(std::get<0>(e), std::get<1>(e));
      EXPECT_EQ(hex.markBits, 16) << c.name;
      EXPECT_EQ(hex.markValue, 0) << c.name;
    }
  }
}

TEST(MovementRange, FullPointsAlwaysMoveOneHexEvenIntoDearTerrain) {
  // Mountains cost 3, a unit with 2 points: only the one-hex moves, for both points.
  UnitGame g(1, {"mmm", "mmm", "mmm"});
  cJednostkaLadowa* u = g.Land(1, 0, 1, 1, 2);
  EXPECT_EQ(u->ComputeMovementRange(false), 6);
  for (const sReachableHex& e : u->movementRange) EXPECT_EQ(e.cost, 2);
  EXPECT_EQ(g.hex(1, 0).markBits, 16);
  u->actionPoints = 1;  // no longer at the start of its impulse
  EXPECT_EQ(u->ComputeMovementRange(false), 0);
}

TEST(MovementRange, StepCostsBelowOneCountAsOne) {
  for (const char* row : {"Move cost;0;0;0;0;0;0;0;0;0", "Move cost;-5;-5;-5;-5;-5;-5;-5;-5;-5"}) {
    UnitGame g(1, {".....", ".....", ".....", ".....", "....."}, unittest::Rules({{15, row}}));
    cJednostkaLadowa* u = g.Land(1, 0, 2, 2, 2);
    EXPECT_EQ(u->ComputeMovementRange(true), 18) << row;
    for (const sReachableHex& e : u->movementRange)
      EXPECT_EQ(e.cost, HexDistance(2, 2, e.x, e.y)) << row;
  }
}

TEST(Deployment, CitiesOfferTheirHexesByWarAndSupply) {
  // Maximum supply 10: at war a city needs 5.
  struct {
    const char* name;
    bool war;
    int supply, cityType;
    bool convoy, neighbourTaken;
    int count;
  } cases[] = {
      {"peace, low supply", false, 1, 1, false, false, 7},
      {"war, low supply", true, 4, 1, false, false, 0},
      {"war, half supply", true, 5, 1, false, false, 7},
      {"war, supply by convoy", true, 10, 1, true, false, 0},
      {"resources", false, 10, 4, false, false, 0},
      {"a neighbour taken", false, 10, 1, false, true, 6},
  };
  for (const auto& c : cases) {
    UnitGame g(2, {".....", ".....", ".....", ".....", "....."});
    for (sHex& h : g.game().map->hexes) h.controller = h.owner = 1;
    if (c.war) g.War(1, 2);
    cCity* city = g.City(2, 2, c.cityType, 1, {c.supply, 0});
    city->convoyBits[0] = c.convoy;
    if (c.neighbourTaken) g.Land(1, 0, 3, 2);
    cJednostkaLadowa* u = g.Reserve(1, 0);
    g.hex(0, 0).SetMark(kMarkSelected | 4, 1);
    EXPECT_EQ(u->MarkDeploymentHexes(false), c.count) << c.name;
    EXPECT_EQ(u->MarkDeploymentHexes(true), c.count) << c.name;
    int marked = 0;
    for (const sHex& h : g.game().map->hexes) {
      if (h.markBits & 64) {
        ++marked;
        EXPECT_EQ(h.markValue, -1);
      }
    }
    EXPECT_EQ(marked, c.count) << c.name;
    EXPECT_EQ(g.hex(0, 0).markBits, kMarkSelected) << c.name;  // everything else was cleared
  }
}

TEST(Deployment, DeployAtTakesSupplyFromTheCityAndBlocksTheFirstOneHexMove) {
  UnitGame g(2, {".....", ".....", ".....", ".....", "....."});
  for (sHex& h : g.game().map->hexes) h.controller = h.owner = 1;
  g.War(1, 2);
  g.City(2, 2, 1, 1, {6, 0});
  cJednostkaLadowa* u = g.Reserve(1, 0);
  u->turnsSinceParadrop = 4;
  ASSERT_TRUE(u->DeployAt(3, 2));
  EXPECT_TRUE(g.game().reservePool.empty());
  ASSERT_EQ(g.game().landUnits.size(), 1u);
  EXPECT_EQ(g.game().landUnits.front().get(), u);
  EXPECT_EQ(g.hex(3, 2).unit, u);
  EXPECT_FALSE(u->inReserve);
  EXPECT_EQ(u->supplySourceX, 2);
  EXPECT_EQ(u->supplySourceY, 2);
  EXPECT_EQ(u->supply, 6);
  EXPECT_EQ(u->turnsSinceParadrop, 0);
  EXPECT_TRUE(u->movedWithoutActionPoints);
  EXPECT_EQ(u->ComputeMovementRange(true), 0);

  testutil::LogCapture log;
  cJednostkaLadowa* lost = g.Reserve(1, 0);
  EXPECT_FALSE(lost->DeployAt(0, 4));  // no city near
  EXPECT_EQ(log.Count(L"Error while deploying unit: cant find appropriate city near (0,4)"), 1);
  EXPECT_EQ(g.game().reservePool.size(), 1u);
  EXPECT_EQ(g.hex(0, 4).unit, nullptr);
  EXPECT_FALSE(lost->DeployAt(3, 2));  // taken
}
