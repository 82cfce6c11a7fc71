/*
 * Exercises cMap and sHex on small maps built by worldtest::BuildMap: the minimap picture's
 * lifetime, the marked-hex list and its clearing rules, sea-zone marks and borders, owner and
 * controller borders, the weather roll, view scrolling and zoom, minimap fitting and the front
 * lattice. Tests that mark or re-own hexes first install the map in a ScopedGame, since hexes
 * reach their map through the game. A hex of a second map still acts on that map. The MapView
 * tests share one 8 x 5 map whose process-wide screen, scale and zoom globals SetUp resets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx_texture.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/skin_tables.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "units/land_unit.h"
#include "world/map.h"
#include "world/map_draw.h"
#include "world/sea_graph.h"
#include "world_fixture.h"

namespace {

// The minimap's picture and ownership layer go with the map that loaded
// them; a map that loaded none leaves another's alone.
TEST(MapLifetime, TheMapThatLoadedTheMinimapReleasesItsPictures) {
  testutil::TempDir dir;
  // The working directory moves into the temporary folder, so the relative name given to
  // LoadMinimap finds the PNG written there.
  testutil::ScopedCwd cwd(dir.path());
  const uint32_t px[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  ASSERT_TRUE(gfx::WritePng(dir / "minimap.png", 2, 2, px, 8));
  auto map = std::make_unique<cMap>();
  worldtest::BuildMap(*map, {"..", ".."});
  map->LoadMinimap(L"minimap.png");
  ASSERT_NE(MinimapPicture(), nullptr);
  ASSERT_NE(MinimapOwnershipLayer(), nullptr);
  {
    // A map built and destroyed without loading a minimap must leave the first map's pictures in
    // place.
    cMap scratch;
    worldtest::BuildMap(scratch, {"."});
  }
  EXPECT_NE(MinimapPicture(), nullptr);
  // Destroying the map that loaded them releases both the picture and the ownership layer.
  map.reset();
  EXPECT_EQ(MinimapPicture(), nullptr);
  EXPECT_EQ(MinimapOwnershipLayer(), nullptr);
}

TEST(HexMarks, ListedOnceAndClearedByBit) {
  cMap map;
  worldtest::BuildMap(map, {"...", "..."});
  worldtest::ScopedGame game(map);
  sHex* a = map.GetHex(0, 0);
  sHex* b = map.GetHex(1, 1);
  // Two bits set on one hex list it once, and markValue keeps the last value passed, 7.
  a->SetMark(0x4, 3);
  a->SetMark(0x20, 7);
  EXPECT_EQ(map.GetMarkedHexes(), (std::vector<sHex*>{a}));
  EXPECT_EQ(a->markValue, 7);
  b->SetMark(kMarkSelected, -1);
  // -2 in two's complement has every bit set but the lowest. So kMarkSelected on b survives, while
  // a loses both bits and leaves the list.
  map.ClearMarks(-2, false);  // everything but the selection
  EXPECT_EQ(a->markBits, 0);
  EXPECT_EQ(map.GetMarkedHexes(), (std::vector<sHex*>{b}));
  EXPECT_EQ(b->markBits, kMarkSelected);

  // a was unlisted above, so marking it again appends it after b.
  a->SetMark(0x4 | 0x40, 2);
  // Clearing only 0x4 keeps 0x40 and the listing but resets markValue to -1.
  map.ClearMarks(0x4, false);
  EXPECT_EQ(a->markBits, 0x40);
  EXPECT_EQ(a->markValue, -1);
  EXPECT_EQ(map.GetMarkedHexes(), (std::vector<sHex*>{b, a}));

  // Clearing without unlisting keeps the entry; the map's clearing drops it.
  a->ClearMark(0x40, false);
  EXPECT_EQ(map.GetMarkedHexes().size(), 2u);
  // A mask of 0 changes no bit. Only the entry of a, whose bits are already zero, is dropped, and
  // b keeps its place.
  map.ClearMarks(0, false);
  EXPECT_EQ(map.GetMarkedHexes(), (std::vector<sHex*>{b}));
  // With true the hex also removes itself from the list, which is then empty.
  b->ClearMark(kMarkSelected, true);
  EXPECT_TRUE(map.GetMarkedHexes().empty());
}

TEST(HexMarks, GlobalMarkNeitherListsNorHidesOtherMarks) {
  cMap map;
  worldtest::BuildMap(map, {"...", "..."});
  worldtest::ScopedGame game(map);
  for (sHex& h : map.hexes) h.markBits |= kMarkGlobal;  // set directly, unlisted
  sHex* a = map.GetHex(2, 1);
  a->SetMark(0x80, -1);  // a rebase target on a globally marked hex
  EXPECT_EQ(map.GetMarkedHexes(), (std::vector<sHex*>{a}));
  // With the second argument true the clear reaches every hex, not only the listed one, so each
  // markBits ends at zero, kMarkGlobal included.
  map.ClearMarks(-1, true);
  EXPECT_TRUE(map.GetMarkedHexes().empty());
  for (const sHex& h : map.hexes) EXPECT_EQ(h.markBits, 0) << h.x << "," << h.y;
}

TEST(HexMarks, HexOfASecondMapActsOnItsOwnMap) {
  cMap gameMap;
  worldtest::BuildMap(gameMap, {"...", "..."});
  worldtest::ScopedGame game(gameMap);
  sHex* other = nullptr;
  {
    cMap second;
    worldtest::BuildMap(second, {"...", "..."});
    // Every hex starts owned and controlled by 1, so re-owning (1, 1) to 2 gives its north
    // neighbour a border on side 3.
    for (sHex& h : second.hexes) h.owner = h.controller = 1;
    other = second.GetHex(1, 1);
    // second is not the game's map, yet the mark is listed on second.
    other->SetMark(0x4, 2);
    EXPECT_EQ(second.GetMarkedHexes(), (std::vector<sHex*>{other}));
    other->SetOwner(2);
    EXPECT_EQ(second.GetHex(1, 0)->borders & 0x4, 0x4);  // its own north neighbour
    other->ClearMark(0x4, true);
    EXPECT_TRUE(second.GetMarkedHexes().empty());
  }
  // Nothing of the gone map is listed on the game's map.
  EXPECT_TRUE(gameMap.GetMarkedHexes().empty());
  for (const sHex& h : gameMap.hexes) EXPECT_EQ(h.borders, 0);
  // MapHolding gets only the address. Once second is destroyed, no map claims it.
  EXPECT_EQ(cMap::MapHolding(other), nullptr);
}

TEST(MapGeometry, EmptyMapHasNoRecordToHandOut) {
  cMap empty;
  // With no hexes, any coordinate, negative ones included, yields null.
  EXPECT_EQ(empty.GetHex(0, 0), nullptr);
  EXPECT_EQ(empty.GetHex(-1, 5), nullptr);
}

TEST(HexMarks, HexOfNoMapKeepsItsOwnBitsOnly) {
  // lone belongs to no map, so marking and re-owning change only its own fields and no border is
  // computed.
  sHex lone;
  lone.markBits = 0;
  lone.SetMark(0x20, 5);
  EXPECT_EQ(lone.markBits, 0x20);
  lone.SetOwner(3);
  EXPECT_EQ(lone.owner, 3);
  EXPECT_EQ(lone.borders, 0);
}

// Water of three nodes: 1 and 2 sea zones, 3 a port; 2 reaches 1 by an edge.
struct SeaMap {
  cMap map;
  // Columns 0 to 2 are water and column 3 land. node[y][x] gives each water hex its graph node.
  SeaMap() {
    worldtest::BuildMap(map, {"~~~.", "~~~.", "~~~."});
    const int node[3][3] = {{1, 1, 2}, {1, 2, 2}, {3, 2, 2}};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) map.GetHex(x, y)->seaNode = static_cast<uint16_t>(node[y][x]);
  }
  // Nodes are pushed in id order, so nodes[1] is node 2. Its one edge targets node 1, making zone
  // 2 one that reaches zone 1.
  void Nodes(cGame& game) {
    for (int id = 1; id <= 3; ++id) {
      sWezelGrafuMorz n;
      n.id = id;
      n.isSeaZone = id != 3;
      game.seaGraph.nodes.push_back(n);
    }
    sSeaEdge edge;
    edge.target = 1;
    game.seaGraph.nodes[1].edges.push_back(edge);
  }
};

TEST(SeaZones, MarkingAZoneAndTheZonesThatReachIt) {
  SeaMap sea;
  worldtest::ScopedGame game(sea.map);
  sea.Nodes(game.game());
  // With true, the hexes of every zone with an edge to node 1 also get kMarkReachableSeaZones;
  // here that is node 2.
  sea.map.MarkSeaZoneHexes(1, kMarkSeaZone, true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const sHex& h = *sea.map.GetHex(x, y);
      EXPECT_EQ((h.markBits & kMarkSeaZone) != 0, h.seaNode == 1 && !h.IsLand()) << x << "," << y;
      EXPECT_EQ((h.markBits & kMarkReachableSeaZones) != 0, h.seaNode == 2) << x << "," << y;
    }
  // Row by row.
  EXPECT_EQ(sea.map.GetMarkedHexes().front(), sea.map.GetHex(0, 0));
  // Row 0 holds (0, 0) and (1, 0) of node 1, then (2, 0) of node 2. So both kinds of mark share
  // one list in row order.
  EXPECT_EQ(sea.map.GetMarkedHexes()[2], sea.map.GetHex(2, 0));
}

TEST(SeaZones, BordersRunBetweenPureSeaZonesOnly) {
  SeaMap sea;
  worldtest::ScopedGame game(sea.map);
  sea.Nodes(game.game());
  // Sides 1 to 3 are kBorderSeaZoneSide1 times 1, 2 and 4.
  sea.map.GetHex(0, 2)->borders = kBorderSeaZoneSide1 * 7;  // the port's water keeps what it had
  sea.map.ComputeSeaZoneBorders();
  // (1, 0), odd column: side 2 is (2, 0) of zone 2, side 3 is (1, 1) of zone 2.
  EXPECT_EQ(sea.map.GetHex(1, 0)->borders, kBorderSeaZoneSide1 * 2 + kBorderSeaZoneSide1 * 4);
  // (0, 1), even column: sides 1 and 2, (1, 1) and (1, 2), zone 2; side 3 (0, 2) the port.
  EXPECT_EQ(sea.map.GetHex(0, 1)->borders, kBorderSeaZoneSide1 * 3);
  EXPECT_EQ(sea.map.GetHex(0, 2)->borders, kBorderSeaZoneSide1 * 7);
  EXPECT_EQ(sea.map.GetHex(2, 1)->borders, 0);  // zone 2 all round
}

// The first argument is the country asking; the next two are the hex's x and y.
TEST(SeaZones, EnemyUnitOnOrBesideAHex) {
  cMap map;
  worldtest::BuildMap(map, {"....", "....", "...."});
  worldtest::ScopedGame game(map);
  game.game().relations.Reset(3);
  // The war is set one way only: 1 on 2.
  game.game().relations.SetWar(1, 2, true);
  cJednostkaLadowa enemy, friendly;
  enemy.country = 2;
  friendly.country = 3;
  map.GetHex(2, 1)->unit = &enemy;
  map.GetHex(0, 0)->unit = &friendly;
  EXPECT_TRUE(map.IsEnemyUnitInOrNextTo(1, 2, 1));
  EXPECT_TRUE(map.IsEnemyUnitInOrNextTo(1, 1, 1));   // beside it
  EXPECT_FALSE(map.IsEnemyUnitInOrNextTo(1, 0, 1));  // two hexes away; the friend does not count
  EXPECT_FALSE(map.IsEnemyUnitInOrNextTo(2, 1, 1));  // the war is 1's, not 2's
  // The units are locals destroyed before the map, so the hexes drop their pointers first.
  map.GetHex(2, 1)->unit = nullptr;
  map.GetHex(0, 0)->unit = nullptr;
}

TEST(HexBorders, SetOwnerRecomputesThisHexAndTheUpperNeighbours) {
  // Column 1 (odd): (1,1)'s neighbours are N (1,0), NE (2,0), SE (2,1),
  // S (1,2), SW (0,1), NW (0,0).
  cMap map;
  worldtest::BuildMap(map, {"...", "...", "..~"});
  worldtest::ScopedGame game(map);
  for (sHex& h : map.hexes) h.owner = h.controller = 1;
  map.GetHex(1, 2)->owner = 2;       // south neighbour belongs to another country
  map.GetHex(1, 2)->borders = 0x4;   // sides 1..3 of the neighbour: left as they are
  map.GetHex(2, 2)->terrain = TERRAIN_WATER;
  sHex* h = map.GetHex(1, 1);
  // 0x1, 0x2 and 0x4 mark owner borders on sides 1 to 3, and 0x38 the controller borders on the
  // same sides.
  h->SetOwner(3);
  EXPECT_EQ(h->borders, 0x1 | 0x2 | 0x4);  // other owners on sides 1, 2, 3
  EXPECT_EQ(map.GetHex(1, 2)->borders, 0x4);
  EXPECT_EQ(map.GetHex(1, 0)->borders & 0x4, 0x4);  // north: its side 3 faces us
  EXPECT_EQ(map.GetHex(0, 1)->borders & 0x1, 0x1);  // south-west: side 1 (even column)
  EXPECT_EQ(map.GetHex(0, 0)->borders & 0x2, 0x2);  // north-west: side 2 (even column)
  h->SetController(2);
  EXPECT_EQ(h->borders & 0x38, 0x38);  // every land neighbour has controller 1
  h->SetOwner(1);
  // Back at owner 1, only the south neighbour (1, 2), owned by 2, differs. So just 0x4 remains,
  // and the north neighbour's side 3 is cleared.
  EXPECT_EQ(h->borders & 0x7, 0x4);
  EXPECT_EQ(map.GetHex(1, 0)->borders & 0x4, 0);
  // A land hex beside water or the map edge keeps no border toward it.
  sHex* edge = map.GetHex(2, 1);
  edge->borders = 0x7;
  // (2, 1) is in an even column. Its side 1 is (3, 1) and side 2 is (3, 2), both past the width of
  // 3; side 3 is (2, 2).
  edge->UpdateBorders();
  // South (2, 2) is water: cleared; sides 1 and 2 lie off the map: kept.
  EXPECT_EQ(edge->borders & 0x7, 0x3);
}

// Hexes are rolled column by column. A draw of 1 to 100 is tested against the snow chance, and
// only on a miss a second draw against the mud chance, giving 1, 2 or 0 as the hand draws below
// do. Water hexes and hexes without weatherChanges draw nothing and keep their weather.
TEST(Weather, RollFollowsTheChancesAndTheDrawOrder) {
  cMap map;
  worldtest::BuildMap(map, {"..~.", "...."});
  const int month = 3;
  auto set = [&](int x, int y, int snow, int mud, bool changes, int weather) {
    sHex* h = map.GetHex(x, y);
    h->snowChance[month] = static_cast<uint8_t>(snow);
    h->mudChance[month] = static_cast<uint8_t>(mud);
    h->weatherChanges = changes;
    h->weather = weather;
  };
  set(0, 0, 100, 0, true, 2);  // always snow
  set(0, 1, 0, 100, true, 1);  // never snow, always mud
  set(1, 0, 0, 0, true, 1);    // always good
  set(1, 1, 50, 50, true, 0);
  set(2, 0, 100, 0, true, 0);  // water: never rolled
  set(2, 1, 100, 100, false, 2);  // fixed
  set(3, 0, 50, 50, true, 0);
  set(3, 1, 0, 0, true, 1);

  for (uint32_t seed = 0; seed < 40; ++seed) {
    SeedRandom(seed);
    // The same draws by hand, in column order, one or two per rolled hex.
    std::vector<int> want;
    // The pairs are the chances of (0, 0), (0, 1), (1, 0), (1, 1), (3, 0) and (3, 1). Certain snow
    // takes one draw and every other hex two, eleven draws in all.
    for (auto [snow, mud] : std::vector<std::pair<int, int>>{{100, 0}, {0, 100}, {0, 0}, {50, 50}, {50, 50}, {0, 0}}) {
      const int r1 = RandomInt(1, 100);
      want.push_back(r1 <= snow ? 1 : (RandomInt(1, 100) <= mud ? 2 : 0));
    }
    // The raw number after the hand draws shows whether RollWeather consumed exactly as many.
    const int next = RandomRaw();
    SeedRandom(seed);
    map.RollWeather(month);
    EXPECT_EQ(RandomRaw(), next) << "the roll used a different number of draws";
    EXPECT_EQ(map.GetHex(0, 0)->weather, 1);
    EXPECT_EQ(map.GetHex(0, 1)->weather, 2);
    EXPECT_EQ(map.GetHex(1, 0)->weather, 0);
    // Only the 50/50 hexes depend on the seed. The rest of want only advances the generator.
    EXPECT_EQ(map.GetHex(1, 1)->weather, want[3]);
    EXPECT_EQ(map.GetHex(3, 0)->weather, want[4]);
    EXPECT_EQ(map.GetHex(3, 1)->weather, 0);
    EXPECT_EQ(map.GetHex(2, 0)->weather, 0);
    EXPECT_EQ(map.GetHex(2, 1)->weather, 2);
  }
}

class MapView : public ::testing::Test {
protected:
  // The scale and zoom values are process-wide, so every view test starts from them reset.
  void SetUp() override {
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_MapScale = g_MapTargetScale = 1.0f;
    g_MapZoomFraction = 0;
    worldtest::BuildMap(map, {"........", "........", "........", "........", "........"});
    map.fitScale = 1;
    map.JumpTo(400, 300);
  }
  cMap map;
};

TEST_F(MapView, ScrollSpeedsHaveTheirMinimums) {
  // A small request is raised to a speed of 0.1 on x, in either direction.
  map.ScrollBy(0.05f, 0.05f, 1);
  EXPECT_FLOAT_EQ(map.speedX, 0.1f);
  EXPECT_FLOAT_EQ(map.speedY, 0.005f);
  map.JumpTo(400, 300);
  map.ScrollBy(-0.05f, -0.05f, 1);
  EXPECT_FLOAT_EQ(map.speedX, -0.1f);
  EXPECT_FLOAT_EQ(map.speedY, -0.1f);
  map.JumpTo(400, 300);
  // A zero request stays zero.
  map.ScrollBy(0, 0, 1);
  EXPECT_EQ(map.speedX, 0);
  map.ScrollBy(100000, -100000, 1);  // the target stays inside the limits
  EXPECT_EQ(map.targetX, map.scrollMaxX);
  EXPECT_EQ(map.targetY, map.scrollMinY);
}

TEST_F(MapView, ZoomStepsAndLimits) {
  struct Case { float from; int delta; float want; };
  // The cases show a step of 0.05 from 0.75 up and 0.01 below, with positive deltas lowering the
  // fraction. The result is held between 0 and 1, so 0.98 + 0.05 becomes 1.0.
  const Case cases[] = {{0.75f, 1, 0.70f}, {0.74f, 1, 0.73f}, {0.0f, 1, 0.0f}, {0.98f, -1, 1.0f}, {0.5f, -1, 0.51f}};
  for (const Case& c : cases) {
    g_MapZoomFraction = c.from;
    map.ChangeZoom(c.delta, 0, 0);
    EXPECT_NEAR(g_MapZoomFraction, c.want, 1e-6) << c.from << " " << c.delta;
  }
  g_MapZoomFraction = 0.0f;
  map.ChangeZoom(-100, 0, 0);  // fully out: the map's width fills the screen
  // Eight columns of 83 px span 664 px, so the scale is 1024 / 664, about 1.54.
  EXPECT_FLOAT_EQ(g_MapTargetScale, 1024.0f / (8 * 83.0f));
}

TEST_F(MapView, CentringGlidesUntilItArrivesWhateverTheFrameRate) {
  // Hex (6, 4) lies at (6 * 83, 4 * 98) = (498, 392).
  map.CenterAtHex(6, 4);
  // At 1/240 s a frame, 200 frames must be enough to arrive exactly rather than stall short of the
  // target.
  for (int frame = 0; frame < 200 && (map.viewX != map.targetX || map.viewY != map.targetY); ++frame)
    map.AnimateView(1.0f / 240);  // well above 50 frames a second
  EXPECT_FLOAT_EQ(map.viewX, 6 * 83.0f);
  EXPECT_FLOAT_EQ(map.viewY, 4 * 98.0f);
  // (498 - 166) / 83 = 4, the view's x less two columns.
  EXPECT_EQ(map.viewColumn, static_cast<int>((6 * 83.0f - 166) / 83));
}

TEST_F(MapView, EdgeScrollingMovesOncePerRequest) {
  map.ScrollBy(100, 0, 0.5f);
  map.AnimateView(0.01f);  // moves 0.01 * 50 * 0.5 of the way, then stops there
  // 400 + 0.25 * 100 = 425. The target moves to 425 too, so the next frame has nowhere to go.
  EXPECT_FLOAT_EQ(map.viewX, 425.0f);
  EXPECT_FLOAT_EQ(map.targetX, 425.0f);
  map.AnimateView(0.01f);
  EXPECT_FLOAT_EQ(map.viewX, 425.0f);
}

TEST_F(MapView, ZoomedOutSmallMapIsPinnedToTheMiddle) {
  // At scale 0.1 the map is smaller than the screen, so each axis's scroll range collapses to one
  // point.
  g_MapTargetScale = 0.1f;
  map.AnimateView(1.0f);
  EXPECT_FLOAT_EQ(g_MapScale, 0.1f);
  EXPECT_EQ(map.scrollMinX, map.scrollMaxX);
  EXPECT_EQ(map.scrollMinY, map.scrollMaxY);
  // Any jump lands on that point.
  map.JumpTo(0, 0);
  EXPECT_EQ(map.viewX, map.scrollMinX);
}

TEST_F(MapView, ZoomingChoosesTheCityAndCounterLooksForTheNewSize) {
  // The skin's tables are the process's: put them back afterwards.
  int cityWas[kCityLevels], landWas[kUnitLevels];
  for (int i = 0; i < kCityLevels; ++i) cityWas[i] = g_CitySpriteSets[i].zoomThreshold;
  for (int i = 0; i < kUnitLevels; ++i) landWas[i] = g_LandSpriteSets[i].zoomThreshold;
  sCitySpriteSet* const cityPicked = g_SelectedCitySet;
  sUnitSpriteSet* const landPicked = g_SelectedLandSet;

  // The starting picks, sets 3 and 1, let the checks show that growing from 0.2 to 1.0 and then
  // shrinking to 0.4 each re-pick a set.
  const int thresholds[] = {1000, 90, 50, 25};
  for (int i = 0; i < kCityLevels; ++i) g_CitySpriteSets[i].zoomThreshold = thresholds[i];
  for (int i = 0; i < kUnitLevels; ++i) g_LandSpriteSets[i].zoomThreshold = i == 0 ? 1000 : 0;
  g_SelectedCitySet = &g_CitySpriteSets[3];
  g_SelectedLandSet = &g_LandSpriteSets[1];
  g_MapScale = 0.2f;
  g_MapTargetScale = 1.0f;
  // Frames run until the scale reaches its target, 100 at most.
  for (int frame = 0; frame < 100 && g_MapScale != g_MapTargetScale; ++frame) map.AnimateView(0.01f);
  EXPECT_EQ(g_SelectedCitySet, &g_CitySpriteSets[0]);
  EXPECT_EQ(g_SelectedLandSet, &g_LandSpriteSets[0]);
  g_MapTargetScale = 0.4f;
  for (int frame = 0; frame < 100 && g_MapScale != g_MapTargetScale; ++frame) map.AnimateView(0.01f);
  EXPECT_EQ(g_SelectedCitySet, &g_CitySpriteSets[2]);

  // The checks above use EXPECT, not ASSERT, so these restoring lines are always reached.
  for (int i = 0; i < kCityLevels; ++i) g_CitySpriteSets[i].zoomThreshold = cityWas[i];
  for (int i = 0; i < kUnitLevels; ++i) g_LandSpriteSets[i].zoomThreshold = landWas[i];
  g_SelectedCitySet = cityPicked;
  g_SelectedLandSet = landPicked;
}

TEST_F(MapView, ShortDragReleaseCountsAsAClickOnlyInPlay) {
  worldtest::ScopedGame game(map);
  // In state 7 a released drag of (5, -9) is short enough to count as a click. The view still
  // shifts by -dx, to 395.
  game.game().gameState = 7;
  sMapDrag drag;
  drag.dx = 5;
  drag.dy = -9;
  drag.released = true;
  EXPECT_TRUE(map.AnimateView(0.01f, &drag));
  EXPECT_FLOAT_EQ(map.viewX, 395.0f);
  EXPECT_FLOAT_EQ(map.targetX, 395.0f);
  drag.dx = 10;
  // A dx of 10 is too long to count as a click.
  EXPECT_FALSE(map.AnimateView(0.01f, &drag));
  drag.dx = 0;
  game.game().gameState = 9;
  // In state 9 even a zero drag is no click.
  EXPECT_FALSE(map.AnimateView(0.01f, &drag));
}

TEST_F(MapView, ScrollingStateEndsWhenTheViewArrives) {
  worldtest::ScopedGame game(map);
  // With true the game switches to state 12, and AnimateView returns it to 7 once the view reaches
  // 500.
  map.ScrollToPoint(500, 350, true);
  EXPECT_EQ(game.game().GetGameState(), 12);
  for (int i = 0; i < 100 && game.game().GetGameState() == 12; ++i) map.AnimateView(0.005f);
  EXPECT_EQ(game.game().GetGameState(), 7);
  EXPECT_FLOAT_EQ(map.viewX, 500.0f);
}

TEST(Minimap, FittingPlacesThePictureInThePanel) {
  cMap wide;
  worldtest::BuildMap(wide, {"........", "........", "........", "........"});  // 8 x 4
  // The 8 x 4 map keeps its 2:1 shape: it fills the width of 200 and uses 100 of the 150 height.
  wide.FitMinimap(200, 150, 10, 20, 100, 100);
  EXPECT_EQ(wide.minimapWidth, 200);
  EXPECT_EQ(wide.minimapHeight, 100);
  EXPECT_FLOAT_EQ(wide.minimapScale, 0.5f);
  EXPECT_EQ(wide.minimapRect[0], 10);
  EXPECT_EQ(wide.minimapRect[1], 45);
  EXPECT_EQ(wide.minimapRect[2], 100);
  EXPECT_EQ(wide.minimapRect[3], 50);
  EXPECT_EQ(wide.minimapOriginX, 20);
  EXPECT_EQ(wide.minimapOriginY, 90);

  cMap tall;
  worldtest::BuildMap(tall, {"..", "..", "..", ".."});  // 2 x 4
  // A 2 x 4 map is bound by the height of 120 instead, giving 60 x 120.
  tall.FitMinimap(200, 120, 0, 0, 100, 60);
  EXPECT_EQ(tall.minimapWidth, 60);
  EXPECT_EQ(tall.minimapHeight, 120);
  EXPECT_FLOAT_EQ(tall.minimapScale, 0.5f);
  EXPECT_EQ(tall.minimapRect[0], 35);
  EXPECT_EQ(tall.minimapRect[2], 30);
  EXPECT_EQ(tall.minimapRect[3], 60);
}

TEST(FrontLattice, BuiltOnceAndStepsMatchTheNeighbourTable) {
  cMap map;
  worldtest::BuildMap(map, {"........", "........", "........", "........", ".......~", "........", "........"});
  for (sHex& h : map.hexes) h.controller = 1;
  // (3, 2) lies on the lattice but has controller 0, so it is not a node. The list runs column by
  // column.
  map.GetHex(3, 2)->controller = 0;
  map.AllocateGridBytes();
  const std::vector<HexCoord>& nodes = map.GetFrontNodes(3);
  // Lattice columns 0, 3, 6: rows 0, 3, 6 in the even ones, 2, 5 in column 3.
  EXPECT_EQ(nodes, (std::vector<HexCoord>{{0, 0}, {0, 3}, {0, 6}, {3, 5}, {6, 0}, {6, 3}, {6, 6}}));
  map.SetGridByte(1, 1, 9);
  map.GetFrontNodes(3);  // same spacing: not rebuilt, the scratch byte stays
  EXPECT_EQ(map.GetGridByte(1, 1), 9);
  // A new spacing rebuilds the lattice and zeroes the grid bytes, the scratch byte included.
  map.GetFrontNodes(4);
  EXPECT_EQ(map.GetGridByte(1, 1), 0);
  // With spacing 4 a step moves four columns across and two rows. Direction 1 goes from (4, 4) to
  // (8, 2), and direction 4 from (5, 4) to (1, 6).
  EXPECT_EQ(map.GetFrontNodeNeighbour(4, 4, 1), (HexCoord{8, 2}));
  EXPECT_EQ(map.GetFrontNodeNeighbour(5, 4, 4), (HexCoord{1, 6}));
}

TEST(FrontLattice, SpacingOneEqualsTheNeighbourTable) {
  cMap map;
  worldtest::BuildMap(map, {"..", ".."});
  map.frontSpacing = 1;
  // Column -1 and row 2 lie off the 2 x 2 map, so the match holds past its edges too.
  for (int x = -1; x < 3; ++x)
    for (int d = 0; d < 6; ++d) EXPECT_EQ(map.GetFrontNodeNeighbour(x, 2, d), cMap::GetNeighbourCoords(x, 2, d));
}

TEST(FrontLatticeDeathTest, WrongCallsEndTheProcess) {
  cMap map;
  worldtest::BuildMap(map, {"..", ".."});
  map.AllocateGridBytes();
  // Each wrong call ends the process with code 1. The calls are spacing 2 to GetFrontNodes, a
  // neighbour asked before any lattice is built, and direction 6, past directions 0 to 5.
  EXPECT_EXIT(map.GetFrontNodes(2), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(map.GetFrontNodeNeighbour(0, 0, 0), ::testing::ExitedWithCode(1), "");
  map.frontSpacing = 3;
  EXPECT_EXIT(map.GetFrontNodeNeighbour(0, 0, 6), ::testing::ExitedWithCode(1), "");
}

}  // namespace
