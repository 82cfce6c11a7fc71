// The city graph: the diagram file, hop counts and the land path search.
#include <gtest/gtest.h>

#include <list>

#include "geo_scenario.h"
#include "shell/log_capture.h"
#include "world/city_graph.h"

using namespace geotest;

namespace {

// Cities A (0,0), B (2,0), C (4,0) and D (6,0) on one strip, held by 1.
struct Strip {
  // Two rows of seven hexes, all held by country 1, with country 1 in alliance 4 and country 2 in
  // alliance 5; the four cities sit at x 0, 2, 4 and 6 on row 0.
  Strip() : g({"1111111", "1111111"}, {4, 5}) {
    const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
    for (int i = 0; i < 4; ++i) g.AddCity(names[i], 2 * i, 0, cCity::kRegular);
    g.War(1, 2);
    // Nodes are built once, from the four cities that exist here, so a city added to the game
    // after this point gets no node, which LoadErrorsEndLoading relies on.
    g.game().cityGraph.BuildNodes(g.game().cities);
  }
  // Writes the text into the capture directory, loads it by full path, then recomputes every
  // city's hop counts so that GetHopsTo reflects the edges just loaded.
  void Diagram(const testutil::LogCapture& log, const std::string& text) {
    testutil::WriteBytes(log.dir() / "cities_diagram.csv", text);
    g.game().cityGraph.LoadCitiesDiagramFrom(Wide(log.dir() / "cities_diagram.csv"));
    for (const auto& c : g.game().cities) c->ComputeHopCounts();
  }
  cCity& city(int i) { return *g.game().cities[i]; }
  GeoGame g;
};

}  // namespace

TEST(CityGraph, EdgesRunOneWayAndAnOpenLastLineIsDroppedWithAWarning) {
  testutil::LogCapture log;
  Strip s;
  // A comment line, an A to B edge, a blank line and a last B to C line with no line end; the test
  // expects only A to B to survive.
  s.Diagram(log, "# x1;y1;x2;y2;type\r\n0;0;2;0;0\r\n\r\n2;0;4;0;0");
  const cCityGraph& graph = s.g.game().cityGraph;
  ASSERT_EQ(graph.GetNodeCount(), 4);
  ASSERT_EQ(graph.GetNode(0).edges.size(), 1u);
  EXPECT_EQ(graph.GetNode(0).edges.front().target->city, &s.city(1));
  EXPECT_TRUE(graph.GetNode(1).edges.empty());  // nothing back, and the last line is gone
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: the last line of cities_diagram.csv"));
  // Hops follow edge direction: A reaches B in one hop, but B has no edge back, so B to A gives
  // -1.
  EXPECT_EQ(s.city(0).GetHopsTo(s.city(1)), 1);
  EXPECT_EQ(s.city(1).GetHopsTo(s.city(0)), -1);
}

TEST(CityGraph, LoadErrorsEndLoading) {
  struct sCase {
    const char* text;
    const wchar_t* line;
  };
  // Each case pairs a bad diagram with the exact log line expected before the fatal exit: no city
  // at the start (1, 0), an end at the Mine, which has no node, and a line with only four fields.
  const sCase cases[] = {
      {"0;0;2;0;0\r\n1;0;2;0;0\r\n", L"critical_error_at_line_2._no_city_at_given_coordinates"},
      {"0;0;3;1;0\r\n", L"critical_error._cannot_find_node_index_for_city_Mine_(line_1)"},
      {"0;0;2;0\r\n", L"ERROR: line 1 of cities_diagram.csv needs five fields: 0;0;2;0"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.text);
    testutil::LogCapture log;
    Strip s;
    s.g.AddCity(L"Mine", 3, 1, cCity::kResources);  // after the nodes were built: it has none
    // Turns the fatal exit into a FatalExitCalled exception so that the loop can go on to the next
    // case.
    testutil::CatchFatalExit fatal;
    EXPECT_THROW(s.Diagram(log, c.text), testutil::FatalExitCalled);
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
  }
}

TEST(CityGraph, PathsGoOverLandThroughFriendlyCitiesOnly) {
  testutil::LogCapture log;
  Strip s;
  // A - B - C by land both ways, C to D only by sea.
  s.Diagram(log, "0;0;2;0;0\r\n2;0;0;0;0\r\n2;0;4;0;0\r\n4;0;2;0;0\r\n4;0;6;0;1\r\n");
  cCityGraph& graph = s.g.game().cityGraph;
  std::list<cCity*> path;
  // On success, path holds the cities after the start, up to and including the goal, for the given
  // country.
  EXPECT_TRUE(graph.FindCityPath(&s.city(0), &s.city(1), 1, path));
  EXPECT_EQ(path, (std::list<cCity*>{&s.city(1)}));
  EXPECT_TRUE(graph.FindCityPath(&s.city(0), &s.city(2), 1, path));
  EXPECT_EQ(path, (std::list<cCity*>{&s.city(1), &s.city(2)}));
  EXPECT_FALSE(graph.FindCityPath(&s.city(2), &s.city(3), 1, path));  // never by sea
  EXPECT_EQ(s.city(2).GetHopsTo(s.city(3)), -1);

  s.g.hex(2, 0).controller = 2;  // B falls to the enemy
  EXPECT_FALSE(graph.FindCityPath(&s.city(0), &s.city(2), 1, path));
  // A failed search leaves path empty rather than keeping the previous result.
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(graph.FindCityPath(&s.city(1), &s.city(0), 1, path));  // the start is the enemy's
  EXPECT_FALSE(graph.FindCityPath(&s.city(1), &s.city(0), 2, path));  // A is not 2's

  // Four scratch fields are set, then reset: the front flag and both strengths go back to 0, while
  // visited keeps its value.
  graph.GetNode(0)->frontFlag = 1;
  graph.GetNode(0)->enemyLandStrength = 2.5f;
  graph.GetNode(0)->ownAirStrength = 3;
  graph.GetNode(0)->visited = 1;
  graph.ResetNodeScratch();
  EXPECT_EQ(graph.GetNode(0)->frontFlag, 0);
  EXPECT_EQ(graph.GetNode(0)->enemyLandStrength, 0.0f);
  EXPECT_EQ(graph.GetNode(0)->ownAirStrength, 0);
  EXPECT_EQ(graph.GetNode(0)->visited, 1);
}

TEST(CityGraph, ScenarioNamesMustBeOneFolder) {
  // Each name either leaves a single folder or is empty; both the city diagram loader and the sea
  // edge loader must log an error and exit fatally.
  for (const wchar_t* name : {L"..", L"a/b", L"a\\b", L""}) {
    testutil::LogCapture log;
    Strip s;
    testutil::CatchFatalExit fatal;
    EXPECT_THROW(s.g.game().cityGraph.LoadCitiesDiagram(name), testutil::FatalExitCalled);
    EXPECT_THROW(s.g.game().seaGraph.LoadSeaEdges(name), testutil::FatalExitCalled);
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR: scenario name"));
  }
}
