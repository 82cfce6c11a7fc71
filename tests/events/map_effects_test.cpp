// The effects on the map: forts and cities within their ranges, port sizes,
// snow and mud areas on land only, stripes refused whole, convoys only
// between ports, the view saved for the next human, and hexes off the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_records.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "units/convoy_manager.h"
#include "world/game_fixture.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

sEventEffect MapFx(const wchar_t* method, std::vector<double> params) {
  sEventEffect e;
  e.line = 7;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  return e;
}

// A 5 x 4 map with a sea column at x = 4 and a lake at (2, 2): ports P (3, 0)
// and Q (3, 3) on their own sea nodes 2 and 3, a plain city R (1, 1). Node 1
// is open sea. Country 2 is the only human.
class MapFxGame : public ::testing::Test {
protected:
  MapFxGame() {
    TextBase().Clear();
    game().convoyManager = new cConvoyManager();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 4; ++y) {
        // Columns 0 to 3 go to country 1 as controller, owner and original owner, and the sea
        // column x = 4 goes to 0. Every hex starts with weatherChanges true.
        game_.hex(x, y).controller = game_.hex(x, y).owner = game_.hex(x, y).originalOwner = x < 4 ? 1 : 0;
        game_.hex(x, y).weatherChanges = true;
      }
    port_ = &game_.AddCity(3, 0, cCity::kPort, 5, 1, 1, 1);
    other_ = &game_.AddCity(3, 3, cCity::kPortSupply, 5, 1, 1, 1);
    plain_ = &game_.AddCity(1, 1, cCity::kRegular, 5, 1, 1, 1);
    // A node with maxPort 0 becomes open sea. Node 1 is open sea at (4, 1). Nodes 2 and 3 are the
    // ports at P and Q, with maxPort 6 and 4.
    AddNode(1, 0, 4, 1);
    AddNode(2, 6, 3, 0);
    AddNode(3, 4, 3, 3);
  }
  // maxPort alone decides between a sea zone and a port, and portSize starts equal to maxPortSize.
  void AddNode(int id, int maxPort, int x, int y) {
    sWezelGrafuMorz n;
    n.id = id;
    n.isSeaZone = maxPort == 0 ? 1 : 0;
    n.maxPortSize = n.portSize = maxPort;
    n.mainHexX = x;
    n.mainHexY = y;
    game().seaGraph.nodes.push_back(n);
  }
  cGame& game() { return game_.game(); }
  sHex& hex(int x, int y) { return game_.hex(x, y); }

  worldtest::TestGame game_{{{1}, {2, 0, true}}, {"....~", "....~", "..~.~", "....~"}};
  cCity* port_ = nullptr;
  cCity* other_ = nullptr;
  cCity* plain_ = nullptr;
};

TEST_F(MapFxGame, FortsCitiesAndPortsStayWithinTheirRanges) {
  struct Case {
    sEventEffect effect;
    int before;  // the field's value first
    int after;
    int logged;  // lines logged
  };
  // ChangeFortLevel clamps without a line: 8+4 gives 9, 3-20 gives 0, and 2+1.9 truncates to 3.
  // SetFortLevel logs one line when it clamps, as 12 to 9 and -1 to 0 do, and 4.7 truncates to 4
  // without a line.
  const Case forts[] = {
      {MapFx(L"Hex.ChangeFortLevel", {1, 1, 4}), 8, 9, 0},
      {MapFx(L"Hex.ChangeFortLevel", {1, 1, -20}), 3, 0, 0},
      {MapFx(L"Hex.ChangeFortLevel", {1, 1, 1.9}), 2, 3, 0},
      {MapFx(L"Hex.SetFortLevel", {1, 1, 12}), 0, 9, 1},
      {MapFx(L"Hex.SetFortLevel", {1, 1, -1}), 5, 0, 1},
      {MapFx(L"Hex.SetFortLevel", {1, 1, 4.7}), 0, 4, 0},
  };
  for (const Case& c : forts) {
    testutil::LogCapture log;
    // Each case writes the starting fort itself, so the cases do not depend on each other.
    hex(1, 1).fort = static_cast<uint8_t>(c.before);
    c.effect.Execute();
    EXPECT_EQ(hex(1, 1).fort, c.after) << text::WideToUtf8(c.effect.method) << " " << c.effect.param[2];
    EXPECT_EQ(log.Lines().size(), static_cast<size_t>(c.logged));
  }
  // A fort in the sea is refused, with its line.
  {
    testutil::LogCapture log;
    // (2, 2) is the lake. Both effects leave the fort at 0, and each logs one line.
    MapFx(L"Hex.SetFortLevel", {2, 2, 3}).Execute();
    MapFx(L"Hex.ChangeFortLevel", {2, 2, 2}).Execute();
    EXPECT_EQ(hex(2, 2).fort, 0);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR: Hex.SetFortLevel at line"));
  }
  // 4-2.5 gives 1.5, which truncates to 1. SetOwnSupply clamps -3 to 0 and truncates 6.9 to 6.
  // There is no city at (2, 1), so R keeps 4.
  const Case supplies[] = {
      {MapFx(L"City.SetOwnSupply", {1, 1, -3}), 4, 0, 0},
      {MapFx(L"City.SetOwnSupply", {1, 1, 6.9}), 4, 6, 0},
      {MapFx(L"City.ChangeOwnSupply", {1, 1, -2.5}), 4, 1, 0},
      {MapFx(L"City.ChangeOwnSupply", {1, 1, -9}), 4, 0, 0},
      {MapFx(L"City.ChangeOwnSupply", {2, 1, 5}), 4, 4, 0},  // no city there
  };
  for (const Case& c : supplies) {
    plain_->supply = c.before;
    c.effect.Execute();
    EXPECT_EQ(plain_->supply, c.after) << text::WideToUtf8(c.effect.method) << " " << c.effect.param[2];
  }
  // Production points keep their fractions: 2.5 plus 0.25 gives 2.75.
  MapFx(L"City.SetProductionPoints", {1, 1, 2.5}).Execute();
  MapFx(L"City.ChangeProductionPoints", {1, 1, 0.25}).Execute();
  EXPECT_FLOAT_EQ(plain_->productionPoints, 2.75f);

  // nodes[1] is node id 2, the port at P, because it was pushed second.
  sWezelGrafuMorz& node = game().seaGraph.nodes[1];
  // Sizes stay within 1 to 9 and fractions truncate: 0 gives 1, 25 gives 9, 4.8 gives 4, 9+3 stays
  // 9, and 6-2 gives 4.
  const Case ports[] = {
      {MapFx(L"Port.SetSize", {2, 0}), 5, 1, 0},
      {MapFx(L"Port.SetSize", {2, 25}), 5, 9, 0},
      {MapFx(L"Port.SetSize", {2, 4.8}), 5, 4, 0},
      {MapFx(L"Port.ChangeSize", {2, 3}), 9, 9, 0},
      {MapFx(L"Port.ChangeSize", {2, -2}), 6, 4, 0},
  };
  for (const Case& c : ports) {
    node.maxPortSize = node.portSize = c.before;
    c.effect.Execute();
    EXPECT_EQ(node.maxPortSize, c.after) << text::WideToUtf8(c.effect.method) << " " << c.effect.param[1];
    // Lowering the size cuts the working size with it, while raising the size leaves the working
    // size where it was.
    EXPECT_EQ(node.portSize, std::min(c.before, c.after)) << "a port works at no more than its size";
  }
  // Open sea has no port to size; a zone that does not exist is logged.
  testutil::LogCapture log;
  // The two calls log one line between them, so sizing the open-sea node changes nothing and logs
  // nothing.
  MapFx(L"Port.SetSize", {1, 5}).Execute();
  EXPECT_EQ(game().seaGraph.nodes[0].maxPortSize, 0);
  MapFx(L"Port.SetSize", {9, 5}).Execute();
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(MapFxGame, CityTypesStayThoseTheMapAndTheSeaGraphCanCarry) {
  struct Case {
    int x, y, type;
    int expected;  // the city's type afterwards
  } cases[] = {
      {1, 1, 4, 4},                   // plain to resources
      {1, 1, 5, 1}, {1, 1, -1, 1},    // no such type
      {1, 1, 3, 1},                   // no sea node has its port at R
      {3, 0, 2, 2},                   // port to port with supply
      {3, 0, 1, 3},                   // a port stays a port
  };
  // Worked cases: R can become type 4 but not 5 or -1. R cannot become type 3. P can become type
  // 2, but P asked to become 1 stays 3.
  for (const Case& c : cases) {
    testutil::LogCapture log;
    // Both cities are reset before each case, because earlier cases change their types.
    plain_->type = cCity::kRegular;
    port_->type = cCity::kPort;
    MapFx(L"City.SetType", {double(c.x), double(c.y), double(c.type)}).Execute();
    EXPECT_EQ(hex(c.x, c.y).city->type, c.expected) << c.x << "," << c.y << " to " << c.type;
    // One line is logged whenever the city did not end up with the type asked for.
    EXPECT_EQ(log.Lines().size(), c.expected == c.type ? 0u : 1u);
  }
}

TEST_F(MapFxGame, WeatherAreasCoverTheirBoundsOnLandAndTheFixedSnowOutlastsTheRoll) {
  // With every chance set to zero, a roll can only clear the weather. That is what shows which
  // hexes keep fixed snow.
  for (sHex& h : game().map->hexes) {
    std::fill(std::begin(h.snowChance), std::end(h.snowChance), 0);
    std::fill(std::begin(h.mudChance), std::end(h.mudChance), 0);
  }
  // The bounds x 1..4 and y 1..2 are inclusive, and only land takes snow, so the sea column and
  // the lake stay good. Snowed hexes get weatherChanges false, which is why the next roll leaves
  // them alone.
  MapFx(L"New.StartWinterArea", {1, 1, 4, 2, 0}).Execute();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 4; ++y) {
      const bool inside = x >= 1 && y >= 1 && y <= 2 && hex(x, y).IsLand();
      EXPECT_EQ(hex(x, y).weather, inside ? WEATHER_SNOW : WEATHER_GOOD) << x << "," << y;
      EXPECT_EQ(hex(x, y).weatherChanges, !inside) << x << "," << y;
    }
  // Every roll would clear the land; the fixed snow stays.
  game().map->RollWeather(0);
  EXPECT_EQ(hex(1, 1).weather, WEATHER_SNOW);
  EXPECT_EQ(hex(0, 0).weather, WEATHER_GOOD);

  // Bounds reaching past the map edge are accepted here. The snow is cleared and weatherChanges is
  // restored.
  MapFx(L"New.EndWinterArea", {0, 0, 9, 9}).Execute();
  EXPECT_EQ(hex(1, 1).weather, WEATHER_GOOD);
  EXPECT_TRUE(hex(1, 1).weatherChanges);
  // Mud leaves weatherChanges true, unlike snow, so it stays only until the next roll.
  MapFx(L"New.StartMudArea", {3, 3, 3, 3, 1}).Execute();
  EXPECT_EQ(hex(3, 3).weather, WEATHER_MUD);
  EXPECT_TRUE(hex(3, 3).weatherChanges);
  MapFx(L"New.EndMudArea", {0, 0, 3, 3}).Execute();
  EXPECT_EQ(hex(3, 3).weather, WEATHER_MUD) << "the mud stays for the roll to clear";
  EXPECT_EQ(hex(0, 0).weather, WEATHER_MUD);
  EXPECT_EQ(hex(2, 2).weather, WEATHER_GOOD) << "water has no weather";
  game().map->RollWeather(0);
  EXPECT_EQ(hex(3, 3).weather, WEATHER_GOOD);
  // Reversed bounds make an empty area.
  MapFx(L"New.StartWinterArea", {3, 3, 0, 0, 1}).Execute();
  EXPECT_EQ(hex(1, 1).weather, WEATHER_GOOD);
}

TEST_F(MapFxGame, HexesOffTheMapChangeNothingAndAreLogged) {
  hex(0, 0).fort = 2;
  plain_->supply = 3;
  const sEventEffect effects[] = {
      MapFx(L"Hex.SetFortLevel", {5, 0, 7}),       MapFx(L"Hex.ChangeFortLevel", {-1, 0, 1}),
      MapFx(L"City.SetOwnSupply", {0, 4, 9}),      MapFx(L"City.SetType", {0, -3, 4}),
      MapFx(L"New.StartWinterArea", {7, 7, 9, 9, 0}), MapFx(L"New.StartMudArea", {-5, -5, -1, -1, 0}),
      MapFx(L"Hex.SetFortLevel", {1e12, 0, 7}),
  };
  // Each effect must leave (0, 0) untouched. Hex effects log one line each, while the New. area
  // effects log nothing. An x of 1e12, far outside any int, is refused like any other off-map hex.
  for (const sEventEffect& e : effects) {
    testutil::LogCapture log;
    e.Execute();
    EXPECT_EQ(hex(0, 0).fort, 2) << text::WideToUtf8(e.method);
    EXPECT_EQ(hex(0, 0).weather, WEATHER_GOOD) << text::WideToUtf8(e.method);
    EXPECT_TRUE(hex(0, 0).weatherChanges);
    const bool area = e.method.starts_with(L"New.");
    EXPECT_EQ(log.Lines().size(), area ? 0u : 1u) << text::WideToUtf8(e.method);
  }
  testutil::LogCapture log;
  MapFx(L"Hex.SetFortLevel", {5, 0, 7}).Execute();
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{
                             L"ERROR: Hex.SetFortLevel at line 7 names hex (5, 0), which is off the map; the effect "
                             L"is skipped"}));
}

TEST_F(MapFxGame, StripesOfNoHexesOrRunningPastTheLastRowAreRefusedWhole) {
  // The parameters trace as x, first row, row count and country. The first stripe covers no rows,
  // and the second, rows 2 to 4, runs past the last row, 3. Both are refused without changing row
  // 0 or any other row.
  for (const std::vector<double>& p : {std::vector<double>{1, 0, 0, 2}, std::vector<double>{1, 2, 3, 2}}) {
    for (const wchar_t* m :
         {L"HexStripe.ChangeControllerAndOwner", L"HexStripe.ChangeControllerOwnerAndOriginalOwner"}) {
      testutil::LogCapture log;
      MapFx(m, p).Execute();
      for (int y = 0; y < 4; ++y) EXPECT_EQ(hex(1, y).controller, 1) << y;
      // Both methods are expected to log this same line.
      const std::wstring line = L"error:_hexstripe.changecontrollerandowner(1_" + std::to_wstring(int(p[1])) + L"_" +
                                std::to_wstring(int(p[2])) + L"_2)_incorrect_parameter(s)!_ignoring_this...";
      EXPECT_EQ(log.Lines(), std::vector<std::wstring>{line});
    }
  }
  // Rows 1 to 3 go to country 2, which ends exactly at the last row, and row 0 keeps country 1.
  MapFx(L"HexStripe.ChangeControllerOwnerAndOriginalOwner", {1, 1, 3, 2}).Execute();
  EXPECT_EQ(hex(1, 0).controller, 1);
  for (int y = 1; y < 4; ++y) EXPECT_EQ(hex(1, y).originalOwner, 2) << y;
}

TEST_F(MapFxGame, ConvoysRunOnlyBetweenTwoPorts) {
  // The list of country 1 is fetched once, and every later check reads through that pointer.
  std::vector<sConvoy>* list = game().convoyManager->CountryList(1);
  struct Case {
    std::vector<double> params;
    size_t convoys;
  } cases[] = {
      {{1, 0, 10, 3, 0, 1, 1}, 0},  // to a plain city
      {{1, 0, 10, 3, 0, 3, 0}, 0},  // to itself
      {{1, 2, 10, 3, 0, 3, 3}, 0},  // no such cargo
      {{3, 0, 10, 3, 0, 3, 3}, 0},  // no such country
      {{1, 0, 10, 3, 0, 9, 3}, 0},  // off the map
      {{1, 1, 10.7, 3, 0, 3, 3}, 1},
  };
  for (const Case& c : cases) {
    testutil::LogCapture log;
    MapFx(L"Country.AddConvoy", c.params).Execute();
    ASSERT_EQ(list->size(), c.convoys) << c.params[1] << " to " << c.params[5] << "," << c.params[6];
    EXPECT_EQ(log.Lines().size(), c.convoys ? 0u : 1u);
  }
  EXPECT_EQ(list->front().departure, port_);
  EXPECT_EQ(list->front().destination, other_);
  EXPECT_EQ(list->front().value, 10);
  EXPECT_EQ(list->front().type, sConvoy::kProductionPoints);
  // The removal names cargo 0, so the convoy carrying cargo 1 stays. Only the second removal
  // empties the list.
  MapFx(L"Country.RemoveConvoy", {1, 0, 3, 0, 3, 3}).Execute();
  EXPECT_EQ(list->size(), 1u) << "another cargo stays";
  MapFx(L"Country.RemoveConvoy", {1, 1, 3, 0, 3, 3}).Execute();
  EXPECT_TRUE(list->empty());
}

TEST_F(MapFxGame, CentringSavesTheHexAsTheNextHumansView) {
  g_MapTargetScale = 0.75f;
  // Hex (3, 2) is stored as 3 times 83 and 2 times 98, with the zoom taken from g_MapTargetScale.
  MapFx(L"View.CenterAt", {3, 2}).Execute();
  float x = 0, y = 0, zoom = 0;
  game_.country(2).GetSavedMapView(x, y, zoom);
  EXPECT_EQ(x, 3.0f * 83);
  EXPECT_EQ(y, 2.0f * 98);
  EXPECT_EQ(zoom, 0.75f);
  float cx = 0, cy = 0, cz = 0;
  game_.country(1).GetSavedMapView(cx, cy, cz);
  // Country 1, a computer country, does not get the centred view.
  EXPECT_NE(cx, 3.0f * 83) << "a computer country keeps its view";
  // Off the map only the warning; the saved view stays.
  testutil::LogCapture log;
  MapFx(L"View.CenterAt", {1, 9}).Execute();
  game_.country(2).GetSavedMapView(x, y, zoom);
  EXPECT_EQ(x, 3.0f * 83);
  EXPECT_EQ(log.Lines(), std::vector<std::wstring>{
                             L"warning:_attempt_to_center_map_on_hex_(1,9)_which_is_out_of_range!"});
  // Without a human only the centring.
  game_.country(2).humanControlled = false;
  MapFx(L"View.CenterAt", {0, 0}).Execute();
  game_.country(2).GetSavedMapView(x, y, zoom);
  EXPECT_EQ(x, 3.0f * 83);
  // Restores the global scale this test changed, because it outlives the test.
  g_MapTargetScale = 1.0f;
}

}  // namespace
