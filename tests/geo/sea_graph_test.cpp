// The sea nodes table (reading, its errors, writing) and the route searches.
#include <gtest/gtest.h>

#include <list>
#include <random>

#include "geo_scenario.h"
#include "shell/log_capture.h"
#include "world/sea_graph.h"

using namespace geotest;

namespace {

std::wstring WriteFile(const testutil::LogCapture& log, const std::string& name, const std::string& bytes) {
  testutil::WriteBytes(log.dir() / name, bytes);
  return Wide(log.dir().str() + "/%s");
}

bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(SeaNodes, LoadErrorsEndLoadingWithExitCode1AfterTheirLines) {
  struct sCase {
    const char* what;
    const char* nodes;  // null: no file
    std::vector<std::wstring> lines;
  };
  const sCase cases[] = {
      {"id out of sequence", "#h\r\n1;A;0;0;0;0;0;0;0;0;\r\n2;B;0;0;0;0;0;0;0;0;\r\n4;C;0;0;0;0;0;0;0;0;",
       {L"ERROR. Sea node 3 has ID=4 (should be equal!)"}},
      {"port cities without a node", "1;A;0;0;0;0;0;0;0;0;",
       {L"ERROR. There is no sea node for port city Lone (2, 1)",
        L"ERROR. There is no sea node for port city Far (4, 1)"}},
      {"missing file", nullptr, {L"Blad otwarcia pliku! (nie istnieje?)"}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    GeoGame g({"~~~~~", "~~.~.", "~~~~~"}, {0});
    g.AddCity(L"Lone", 2, 1, cCity::kPort);
    g.AddCity(L"Far", 4, 1, cCity::kPortSupply);
    const std::wstring format = c.nodes ? WriteFile(log, "sea_nodes.csv", c.nodes) : Wide(log.dir().str() + "/%s");
    testutil::CatchFatalExit fatal;
    int code = 0;
    try {
      g.game().seaGraph.LoadSeaNodes(format);
    } catch (const testutil::FatalExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    const auto lines = log.Lines();
    for (const std::wstring& want : c.lines) {
      EXPECT_TRUE(HasLine(lines, want)) << text::WideToUtf8(want);
    }
  }
}

TEST(SeaNodes, RecordsBecomeNodesAndMarkTheirHexes) {
  testutil::LogCapture log;
  GeoGame g({"~~~~~", "~~.~~", "~~~~~"}, {0});
  g.AddCity(L"Town", 2, 1, cCity::kPort);
  const std::wstring format = WriteFile(log, "sea_nodes.csv",
                                        "#ID;Name\r\n"
                                        "1;Open Sea;0;0;0;0;0;1;0;2;\r\n"
                                        "2;-;5;7;2;1;1;1;3;1;\r\n"
                                        "3;-;3;0;4;0;4;1;4;2;\r\n"
                                        "4;Short;1;1;1;1;1;1;1\r\n"
                                        "4;Far;0;0;50;0;0;50;4;2;");
  cSeaGraph& sea = g.game().seaGraph;
  sea.LoadSeaNodes(format);
  ASSERT_EQ(sea.GetNodeCount(), 4);
  const sWezelGrafuMorz& zone = sea.nodes[0];
  const sWezelGrafuMorz& port = sea.nodes[1];
  EXPECT_EQ(zone.isSeaZone, 1);
  EXPECT_EQ(port.name, L"Town");  // "-" takes the name of the city on the main hex
  EXPECT_EQ(port.maxPortSize, 5);
  EXPECT_EQ(port.portSize, 5);  // never above the maximum
  EXPECT_EQ(port.isSeaZone, 0);
  EXPECT_EQ(sea.nodes[2].name, L"-");  // no city there
  EXPECT_EQ(sea.nodes[2].isSeaZone, 1);  // current size 0
  EXPECT_EQ(sea.nodes[3].name, L"Far");  // the nine-field record was skipped

  // Every node marks its main and marker hexes; a port also claims its marker hexes.
  EXPECT_EQ(g.hex(2, 1).markerSeaNode, 2);
  EXPECT_EQ(g.hex(1, 1).markerSeaNode, 2);
  EXPECT_EQ(g.hex(1, 1).seaNode, 2);
  EXPECT_EQ(g.hex(0, 1).markerSeaNode, 1);
  EXPECT_EQ(g.hex(0, 1).seaNode, 0);
  const auto lines = log.Lines();
  EXPECT_TRUE(HasLine(lines, L"WARNING. Main hex for sea node Far (ID=4) is placed outside the map!"));
  EXPECT_TRUE(HasLine(lines, L"WARNING. Player unit in sea node Far (ID=4) is placed outside the map!"));
  EXPECT_FALSE(HasLine(lines, L"WARNING. Enemy unit in sea node Far (ID=4) is placed outside the map!"));
}

// A port's sizes run from 1 to 9 and a sea zone's are 0; a damaged file's
// size outside that is brought into range with one line naming the node and
// the value, so that no convoy value is made from it.
TEST(SeaNodes, PortSizesOutsideTheGamesRangeAreBroughtIntoItWithOneWarning) {
  struct sCase {
    const char* largest;
    const char* current;
    int wantLargest, wantCurrent, wantSeaZone;
    std::vector<std::wstring> lines;
  };
  const auto line = [](const wchar_t* which, const wchar_t* value, const wchar_t* used) {
    return std::wstring(L"WARNING: sea_nodes.csv gives sea node 1 (Harbour) the ") + which + L" port size " + value +
           L", which no port has; " + used + L" is used";
  };
  const sCase cases[] = {
      {"5", "3", 5, 3, 0, {}},
      {"0", "0", 0, 0, 1, {}},
      {"9", "9", 9, 9, 0, {}},
      {"5", "7", 5, 5, 0, {}},  // above the largest but a size ports have: cut silently
      {"3", "0", 3, 0, 1, {}},  // a current size of 0 marks a sea zone
      {"5", "-3", 5, 1, 0, {line(L"current", L"-3", L"1")}},
      {"0", "-3", 0, 0, 1, {line(L"current", L"-3", L"0")}},
      {"2147483647", "2147483647", 9, 9, 0,
       {line(L"largest", L"2147483647", L"9"), line(L"current", L"2147483647", L"9")}},
      {"4", "2147483647", 4, 4, 0, {line(L"current", L"2147483647", L"4")}},
      {"10", "10", 9, 9, 0, {line(L"largest", L"10", L"9"), line(L"current", L"10", L"9")}},
      {"-3", "2", 0, 0, 1, {line(L"largest", L"-3", L"0")}},
      {"-2147483648", "-2147483648", 0, 0, 1,
       {line(L"largest", L"-2147483648", L"0"), line(L"current", L"-2147483648", L"0")}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::string(c.largest) + " / " + c.current);
    testutil::LogCapture log;
    GeoGame g({"~~~", "~~~"}, {0});
    const std::string record = std::string("1;Harbour;") + c.largest + ";" + c.current + ";0;0;1;0;2;0;";
    cSeaGraph& sea = g.game().seaGraph;
    sea.LoadSeaNodes(WriteFile(log, "sea_nodes.csv", record));
    ASSERT_EQ(sea.GetNodeCount(), 1);
    EXPECT_EQ(sea.nodes[0].maxPortSize, c.wantLargest);
    EXPECT_EQ(sea.nodes[0].portSize, c.wantCurrent);
    EXPECT_EQ(sea.nodes[0].isSeaZone, c.wantSeaZone);
    std::vector<std::wstring> warnings;
    for (const std::wstring& l : log.Lines())
      if (l.find(L"port size") != std::wstring::npos) warnings.push_back(l);
    EXPECT_EQ(warnings, c.lines);
    // What loads is what a save writes and reads back.
    ASSERT_TRUE(sea.SaveSeaNodes(Wide(log.dir().str())));
    const std::string saved = testutil::ReadBytes(log.dir().str() + "/sea_nodes.csv");
    EXPECT_NE(saved.find("1;Harbour;" + std::to_string(c.wantLargest) + ";" + std::to_string(c.wantCurrent) + ";"),
              std::string::npos);
  }
}

TEST(SeaNodes, WrittenTableReadsBackIdentical) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cSeaGraph& sea = g->game().seaGraph;
  const std::string folder = log.dir().str();
  ASSERT_TRUE(sea.SaveSeaNodes(Wide(folder)));
  const std::string first = testutil::ReadBytes(folder + "/sea_nodes.csv");
  EXPECT_EQ(first.rfind(
                "#ID;Name (seas only);Size max (0-sea / 1 to 9-port);Size current;Hex X (city hex X for ports);"
                "Hex Y (city hex Y for ports);Player unit hex X;Player unit hex Y;Enemy unit hex X;Enemy unit hex Y\r\n"
                "1;West Sea;0;0;0;1;0;2;0;3;\r\n",
                0),
            0u);
  const std::string last = "\r\n5;Bport;4;4;8;2;7;2;7;3;";  // no final line end
  EXPECT_EQ(first.substr(first.size() - last.size()), last);

  cSeaGraph again;
  again.LoadSeaNodes(Wide(folder + "/%s"));
  ASSERT_EQ(again.GetNodeCount(), sea.GetNodeCount());
  for (int i = 0; i < sea.GetNodeCount(); ++i) {
    const sWezelGrafuMorz &a = sea.nodes[i], &b = again.nodes[i];
    EXPECT_EQ(std::tie(a.id, a.name, a.maxPortSize, a.portSize, a.isSeaZone, a.mainHexX, a.mainHexY, a.ownMarkerX,
                       a.ownMarkerY, a.enemyMarkerX, a.enemyMarkerY),
              std::tie(b.id, b.name, b.maxPortSize, b.portSize, b.isSeaZone, b.mainHexX, b.mainHexY, b.ownMarkerX,
                       b.ownMarkerY, b.enemyMarkerX, b.enemyMarkerY));
  }
  ASSERT_TRUE(again.SaveSeaNodes(Wide(folder)));
  EXPECT_EQ(testutil::ReadBytes(folder + "/sea_nodes.csv"), first);
}

TEST(SeaEdges, BadLinesEndLoading) {
  const char* cases[] = {"1;9;-1;-1\r\n", "0;1;-1;-1\r\n", "1;2;-1\r\n", "1;2;40;40\r\n"};
  for (const char* line : cases) {
    SCOPED_TRACE(line);
    testutil::LogCapture log;
    auto g = LoadTwoIslands();
    testutil::WriteBytes(log.dir() / "sea_edges.csv", line);
    testutil::CatchFatalExit fatal;
    EXPECT_THROW(g->game().seaGraph.LoadSeaEdgesFrom(Wide(log.dir() / "sea_edges.csv")), testutil::FatalExitCalled);
  }
}

TEST(SeaRoutes, PassageHeldByAnotherSideClosesTheEdgeInBothSearches) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cSeaGraph& sea = g->game().seaGraph;
  std::list<int> route;
  // The strait between the two seas is guarded by a hex of country 1.
  EXPECT_TRUE(sea.HasUsableEdge(1, 2, 1));
  EXPECT_TRUE(sea.FindSeaRoute(1, 2, 1, false, route));
  EXPECT_EQ(route, (std::list<int>{1, 2}));
  for (int other : {2, 3}) {  // the enemy, and a neutral who is nobody's ally
    SCOPED_TRACE(other);
    EXPECT_FALSE(sea.HasUsableEdge(1, 2, other));
    EXPECT_FALSE(sea.FindSeaRoute(1, 2, other, false, route));
    EXPECT_TRUE(route.empty());
  }
  EXPECT_TRUE(sea.HasUsableEdge(1, 3, 2));  // no passage hex: open to everyone
}

TEST(SeaRoutes, PortsAreAdmittedByTheirHolder) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cSeaGraph& sea = g->game().seaGraph;
  std::list<int> route;
  // Bport (node 5) is held by the neutral country 3.
  EXPECT_TRUE(sea.FindSeaRoute(2, 5, 1, false, route));
  EXPECT_EQ(route, (std::list<int>{2, 5}));
  EXPECT_FALSE(sea.FindSeaRoute(2, 5, 1, true, route));
  // Alpha (node 3) is held by country 1, at war with 2.
  EXPECT_FALSE(sea.FindSeaRoute(1, 3, 2, false, route));
  EXPECT_TRUE(sea.FindSeaRoute(2, 4, 1, true, route));
  EXPECT_EQ(sea.nodes[1].GetDistanceToFriendlyPort(1), 1);
  EXPECT_EQ(sea.nodes[1].GetDistanceToFriendlyPort(3), 1);
  EXPECT_EQ(sea.nodes[2].GetDistanceToFriendlyPort(2), 0);  // any port
}

namespace {

// A graph of sea zones only: edges given as (from, to) pairs in file order.
cSeaGraph Zones(int count, const std::vector<std::pair<int, int>>& edges) {
  cSeaGraph g;
  for (int id = 1; id <= count; ++id) {
    g.nodes.emplace_back();
    g.nodes.back().id = id;
    g.nodes.back().isSeaZone = 1;
  }
  for (auto [from, to] : edges) g.nodes[from - 1].edges.push_back({to, -1, -1});
  return g;
}

// The search as first written: one queue that is never shortened, a node
// entering it once for every admission.
void ReferenceSearch(cSeaGraph& g, int from) {
  for (auto& n : g.nodes) n.searchDistance = n.searchPredecessor = -1;
  g.nodes[from - 1].searchDistance = g.nodes[from - 1].searchPredecessor = 0;
  std::vector<int> queue{from};
  for (size_t i = 0; i < queue.size(); ++i) {
    sWezelGrafuMorz& cur = g.nodes[queue[i] - 1];
    for (const sSeaEdge& e : cur.edges) {
      sWezelGrafuMorz& t = g.nodes[e.target - 1];
      if (t.searchDistance != -1 && cur.searchDistance >= t.searchDistance) continue;
      queue.push_back(t.id);
      t.searchPredecessor = cur.id;
      t.searchDistance = cur.searchDistance + 1;
    }
  }
}

}  // namespace

TEST(SeaRoutes, EqualRoutesFollowTheLastAdmitter) {
  std::list<int> route;
  cSeaGraph diamond = Zones(4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}});
  ASSERT_TRUE(diamond.FindSeaRoute(1, 4, 1, false, route));
  EXPECT_EQ(route, (std::list<int>{1, 3, 4}));
  // Node 3 is admitted twice in one level, after and before 4: its later
  // entry is the last to reach 5.
  cSeaGraph twice = Zones(5, {{1, 2}, {1, 3}, {1, 4}, {1, 3}, {3, 5}, {4, 5}});
  ASSERT_TRUE(twice.FindSeaRoute(1, 5, 1, false, route));
  EXPECT_EQ(route, (std::list<int>{1, 3, 5}));
}

TEST(SeaRoutes, SameDistancesAndPredecessorsAsTheUnshortenedQueue) {
  std::mt19937 rng(15);
  for (int round = 0; round < 150; ++round) {
    const int n = 3 + static_cast<int>(rng() % 6);
    std::vector<std::pair<int, int>> edges;
    const int m = static_cast<int>(rng() % (3 * n));
    for (int i = 0; i < m; ++i) edges.emplace_back(1 + rng() % n, 1 + rng() % n);
    cSeaGraph ours = Zones(n, edges), reference = Zones(n, edges);
    for (int from = 1; from <= n; ++from) {
      ReferenceSearch(reference, from);
      std::list<int> route;
      ours.FindSeaRoute(from, 1 + (from % n), 1, false, route);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(ours.nodes[i].searchDistance, reference.nodes[i].searchDistance) << "round " << round;
        ASSERT_EQ(ours.nodes[i].searchPredecessor, reference.nodes[i].searchPredecessor) << "round " << round;
      }
    }
  }
}
