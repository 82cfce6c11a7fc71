// Idle units shipped to a front across the sea: the ports on both sides,
// the walk to the embarkation port, the loading (or the order for sea
// transport points when they are short) and the landing on the far side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai_at_sea.h"
#include "ai_fixture.h"
#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/game_frame.h"
#include "world/game_saving.h"
#include "shell/log_capture.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "worker_stop.h"

using aitest::AIGame;

namespace {

// Home: City0 (0,1) and the port City1 (3,1); the sea in columns 4 to 6;
// beyond it the port City2 (7,1), City3 (9,1) and the enemy's City4 (11,1),
// joined by land 2-3-4, so the front runs between City3 and City4.
// Sea nodes: 1 the zone, 2 the port City1, 3 the port City2.
// With a second front, two rows lower the same again: the home port City5
// (3,3) joined to City0, and beyond the sea the port City6 (7,3), City7 (9,3)
// and the enemy's City8 (11,3); sea nodes 4 (City5) and 5 (City6).
class OverTheSea : public AIGame {
public:
  explicit OverTheSea(bool secondFront = false) : AIGame(12, secondFront ? 5 : 3) {
    City(0, 1, 1);
    City(3, 1, 1)->type = cCity::kPort;
    City(7, 1, 1)->type = cCity::kPort;
    City(9, 1, 1);
    City(11, 1, 2);
    std::vector<std::pair<int, int>> links{{0, 1}, {2, 3}, {3, 4}};
    if (secondFront) {
      City(3, 3, 1)->type = cCity::kPort;
      City(7, 3, 1)->type = cCity::kPort;
      City(9, 3, 1);
      City(11, 3, 2);
      links.insert(links.end(), {{0, 5}, {6, 7}, {7, 8}});
    }
    Link(links);
    for (int y = 0; y < game().map->GetHeight(); ++y) {
      for (int x = 4; x <= 6; ++x) {
        g().hex(x, y).terrain = TERRAIN_WATER;
        g().hex(x, y).seaNode = 1;
      }
    }
    cSeaGraph& sea = game().seaGraph;
    sea.nodes.resize(secondFront ? 5 : 3);
    auto node = [&](int id, int zone, int mx, int my) {
      sWezelGrafuMorz& n = sea.nodes[static_cast<size_t>(id - 1)];
      n.id = id;
      n.name = L"Node" + std::to_wstring(id);
      n.isSeaZone = zone;
      n.maxPortSize = n.portSize = zone ? 0 : 3;
      n.mainHexX = n.ownMarkerX = n.enemyMarkerX = mx;
      n.mainHexY = n.ownMarkerY = n.enemyMarkerY = my;
      if (!zone) sea.nodes[0].edges.push_back({id, -1, -1}), n.edges.push_back({1, -1, -1});
    };
    node(1, 1, 5, 1);
    node(2, 0, 3, 1);
    node(3, 0, 7, 1);
    if (secondFront) {
      node(4, 0, 3, 3);
      node(5, 0, 7, 3);
      Rail({0, 1, 5});
    } else {
      Rail({0, 1});
    }
    g().country(1).seaTransportPoints = 100;
  }

  // An idle unit of the country, supplied from the home port at (x, y).
  cJednostkaLadowa* Idle(int x, int y, int ap, int portY = 1) {
    cJednostkaLadowa* u = Land(1, x, y, 100, ap);
    u->aiOrder = 3;
    u->supplySourceX = 3;
    u->supplySourceY = portY;
    return u;
  }
  int StpCost(const cJednostkaLadowa* u) { return g().country(1).rules.Int(69, 2 + unittype::LandColumn(u->type)); }
};

}  // namespace

TEST(SeaTransport, AnIdleUnitSailsFromTheHomePortToTheFrontAndGoesAshore) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a;
  cJednostkaLadowa* unit = a.Idle(3, 1, 3);
  cJednostkaLadowa* spent = a.Idle(2, 1, 0);  // next to the port, no action points
  a.Analyse();
  a.ai().TransportUnitsToFronts();

  EXPECT_EQ(log.Count(L"tempus7 C1: polaczenie City1 -> City2 jest!"), 1);
  EXPECT_EQ(log.Count(unit->name + L" meets all conditions and will be loaded onto transport to go to front"), 1);
  ASSERT_NE(unit->transporter, nullptr);
  cFleet* fleet = unit->transporter->fleet;
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ(fleet->seaNode, 2);
  EXPECT_EQ(fleet->aiOrder, 3);
  EXPECT_EQ(fleet->aiDestinationNode, 3);
  const auto& own = a.ai().ownLandUnits;
  EXPECT_EQ(std::count(own.begin(), own.end(), unit), 0);
  // Its action points did not change on the way, so it waits in port; it
  // has none to board with.
  EXPECT_EQ(spent->aiOrder, 11);
  EXPECT_EQ(spent->transporter, nullptr);
  EXPECT_EQ(std::count(own.begin(), own.end(), spent), 1);

  fleet->moved = false;  // the next turn
  a.ai().PlayFleetActions();
  EXPECT_EQ(unit->transporter, nullptr);
  EXPECT_EQ(std::make_pair(unit->x, unit->y), std::make_pair(7, 1));
  EXPECT_EQ(a.g().hex(7, 1).unit, unit);
  EXPECT_TRUE(a.game().fleets.empty());
  EXPECT_TRUE(a.game().navalUnits.empty());
}

TEST(SeaTransport, ShortOfTransportPointsTheUnitWaitsAndThePointsAreOrderedFirst) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a;
  cJednostkaLadowa* unit = a.Idle(3, 1, 3);
  a.g().country(1).seaTransportPoints = a.StpCost(unit) - 1;
  auto& queue = a.g().country(1).aiSettings.PurchaseQueue;
  queue = {2, 1, 3, 1};
  a.Analyse();
  a.ai().TransportUnitsToFronts();

  EXPECT_EQ(queue, (std::list<int32_t>{1, 2, 3}));
  EXPECT_EQ(unit->aiOrder, 11);
  EXPECT_EQ(unit->transporter, nullptr);
  EXPECT_EQ(a.g().hex(3, 1).unit, unit);
  EXPECT_TRUE(a.game().fleets.empty());
  EXPECT_EQ(a.g().country(1).seaTransportPoints, a.StpCost(unit) - 1);
}

TEST(SeaTransport, ALonePocketOffersNoPorts) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a;
  cJednostkaLadowa* unit = a.Idle(3, 1, 3);
  // Every land neighbour of the front's own city taken.
  cMap& map = *a.game().map;
  for (int d = 0; d < 6; ++d) {
    if (!map.HasNeighbour(9, 1, d)) continue;
    const sHex* n = map.GetNeighbourHex(9, 1, d);
    if (n->IsLand() && !n->unit) a.Land(1, n->x, n->y, 100, 0);
  }
  a.Analyse();
  ASSERT_EQ(a.ai().fronts().size(), 1u);
  ASSERT_TRUE(a.ai().fronts().front().IsLonePocket(1));
  a.ai().TransportUnitsToFronts();

  const auto lines = log.Lines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.starts_with(L"tempus7"); }));
  EXPECT_EQ(unit->aiOrder, 3);
  EXPECT_EQ(unit->transporter, nullptr);
}

TEST(SeaTransport, TheTurnShipsUnitsOnlyWhenTheSettingSaysSo) {
  for (const bool setting : {false, true}) {
    SCOPED_TRACE(setting);
    testutil::LogCapture log;
    aitest::AIDelays delays(0);
    OverTheSea a;
    a.g().country(1).aiSettings.TransportsUnitsToFrontsBySea = setting;
    cJednostkaLadowa* unit = a.Idle(3, 1, 3);
    a.ai().PlayTurn();

    EXPECT_EQ(log.Count(L"[AI]: C1 - Planning sea transport of units to front..."), 1);
    EXPECT_EQ(log.Count(L"Transporting sea units to fronts"), setting ? 1 : 0);
    // With the setting on, the turn's planning may keep the unit as the
    // port's garrison; the fixtures above show the shipping itself.
    if (!setting) {
      EXPECT_EQ(unit->transporter, nullptr);
      EXPECT_TRUE(a.game().fleets.empty());
    }
  }
}

TEST(SeaTransport, WithTwoFrontsEveryCargoFleetSailsToThePortOfTheWeakerOne) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a(true);
  a.Land(2, 11, 3, 100, 0);  // the lower front is the weaker one
  cJednostkaLadowa* upper = a.Idle(3, 1, 3);
  cJednostkaLadowa* lower = a.Idle(3, 3, 3, 3);
  a.Analyse();
  a.ai().TransportUnitsToFronts();

  ASSERT_EQ(a.ai().fronts().size(), 2u);
  EXPECT_EQ(AIGame::Names(a.ai().fronts().front()).front(), L"City7") << "sorted weakest first";
  for (cJednostkaLadowa* u : {upper, lower}) {
    ASSERT_NE(u->transporter, nullptr) << text::WideToUtf8(u->name);
    EXPECT_EQ(u->transporter->fleet->aiDestinationNode, 5) << text::WideToUtf8(u->name);
  }
}

// A unit waiting in a front-side port sails to the first other front-side
// port: its own would be a voyage to nowhere.
TEST(SeaTransport, AUnitWaitingInAFrontSidePortSailsToAnotherOne) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a(true);
  a.Land(2, 11, 3, 100, 0);  // the lower front is the weaker one, so its port City6 comes first
  cJednostkaLadowa* unit = a.Land(1, 7, 3, 100, 3);
  unit->aiOrder = 11;  // waiting for transport in City6's port
  a.Idle(0, 1, 0);  // the shipping runs only while some unit is idle
  a.Analyse();
  a.ai().TransportUnitsToFronts();

  ASSERT_NE(unit->transporter, nullptr);
  EXPECT_EQ(unit->transporter->fleet->seaNode, 5);
  EXPECT_EQ(unit->transporter->fleet->aiDestinationNode, 3);
}

// A cargo fleet whose port has filled up since it sailed does not wait there
// for ever: it sails on to the nearest friendly port with room to land.
TEST(SeaTransport, ACargoFleetWhosePortIsFullSailsOnToAPortWithRoom) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  OverTheSea a(true);
  a.Land(2, 11, 3, 100, 0);  // the lower front is the weaker one: the fleet makes for City6
  cJednostkaLadowa* unit = a.Idle(3, 1, 3);
  a.Analyse();
  a.ai().TransportUnitsToFronts();
  ASSERT_NE(unit->transporter, nullptr);
  cFleet* fleet = unit->transporter->fleet;
  ASSERT_EQ(fleet->aiDestinationNode, 5);
  // City6 and every land hex beside it taken by the country's own units.
  cMap& map = *a.game().map;
  a.Land(1, 7, 3, 100, 0);
  for (int d = 0; d < 6; ++d) {
    if (!map.HasNeighbour(7, 3, d)) continue;
    const sHex* n = map.GetNeighbourHex(7, 3, d);
    if (n->IsLand() && !n->unit) a.Land(1, n->x, n->y, 100, 0);
  }

  fleet->moved = false;  // the next turn: it arrives and finds no room
  a.ai().PlayFleetActions();
  EXPECT_NE(unit->transporter, nullptr);
  EXPECT_EQ(fleet->seaNode, 5);
  EXPECT_EQ(fleet->aiDestinationNode, 3) << "City2, the nearest port with room";
  EXPECT_EQ(log.Count(L"Cargo fleet " + fleet->name + L" finds no free hex at its port; it sails for node 3"), 1);

  fleet->moved = false;  // and the turn after it lands there
  a.ai().PlayFleetActions();
  EXPECT_EQ(unit->transporter, nullptr);
  EXPECT_EQ(std::make_pair(unit->x, unit->y), std::make_pair(7, 1));
}

// --- The demo, every country played by the computer ------------------------------------

namespace {

class DemoAtSea : public demoload::GameLoaderTest {
public:
  // The computer's impulses up to the turn of `watcher`, the one country at
  // the human's seat (the demo's unaligned placeholder, which plays no turn
  // and keeps the game from ending): the main thread's frames are served
  // until the worker hands back; false after two minutes.
  static bool PlayUntilWatcher(cGame& game, cCountry* watcher, bool first) {
    if (first) {
      SwitchToComputerTurn();
    } else {
      EndPlayerTurn();
    }
    const auto start = std::chrono::steady_clock::now();
    double t = 0.0;
    auto back = [&] {
      return game.GetGameState() == kStateHumanTurn && game.controller.country == watcher && WorkerIdle();
    };
    while (!back() && std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
      t += 0.02;
      OnGameFrameMove(nullptr, t, 0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return back();
  }

  // The records of a saved table, split at ';'.
  static std::vector<std::vector<std::string>> Records(const std::string& bytes) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      std::istringstream f(line);
      for (std::string v; std::getline(f, v, ';');) fields.push_back(v);
      out.push_back(fields);
    }
    return out;
  }
};

}  // namespace

TEST_F(DemoAtSea, BritishFleetsPatrolTheirZonesAndAnIdleUnitSailsToTheFront) {
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* uk = game.countries[2];
  ASSERT_EQ(uk->name, L"United Kingdom");
  ASSERT_EQ(uk->aiSettings.SeaZonesToPatrol, (std::list<std::pair<int32_t, int32_t>>{{6, 5}, {7, 3}}));
  ASSERT_TRUE(uk->aiSettings.TransportsUnitsToFrontsBySea);
  // No invasion fleets: with its points bought the country would plan one.
  uk->aiSettings.MakesSeaInvasions = false;
  cCountry* watcher = game.countries.back();
  ASSERT_TRUE(watcher->IsDummy());
  for (cCountry* c : game.countries) c->humanControlled = c == watcher;
  // A British division in Gibraltar with nothing to do: the rock is held
  // for the ally, so no garrison order keeps the division there.
  uk->aiSettings.ExtraCitiesToGarrison.clear();
  game.map->GetHex(8, 49)->controller = 4;
  int id = -1;
  std::wstring name;
  for (const auto& u : game.landUnits) {
    if (u->country == uk->id && u->x == 8 && u->y == 49) id = u->id, name = u->name;
  }
  ASSERT_NE(id, -1);
  auto find = [&](int wanted) -> cJednostkaLadowa* {
    for (auto* list : {&game.landUnits, &game.landUnitsOnTransports}) {
      for (const auto& u : *list) {
        if (u->id == wanted) return u.get();
      }
    }
    return nullptr;
  };
  find(id)->aiOrder = 3;
  std::vector<float> saved(g_DelayValues, g_DelayValues + kDelayCount);
  for (float& d : g_DelayValues) d = 0;
  game.controller.country = DetermineCurrentCountry(game.countries);
  StartWorkerThread();
  // Impulses until the division is ashore again: it boards in the first and
  // the cargo fleet sails from the next on. The log starts afresh with each
  // impulse, so its lines are counted as they come.
  long boarded = 0;
  int impulses = 0;
  bool played = true;
  for (; played && impulses < 6; ++impulses) {
    played = PlayUntilWatcher(game, watcher, impulses == 0);
    boarded += log_.Count(name + L" meets all conditions and will be loaded onto transport to go to front");
    const cJednostkaLadowa* u = find(id);
    if (!u || (!u->transporter && (u->x != 8 || u->y != 49))) break;
  }
  const ::testing::AssertionResult stopped = testutil::WorkerStops();
  std::copy(saved.begin(), saved.end(), g_DelayValues);
  ASSERT_TRUE(played);
  ASSERT_TRUE(stopped);

  EXPECT_EQ(boarded, 1);
  const cJednostkaLadowa* unit = find(id);
  ASSERT_NE(unit, nullptr) << "lost at sea";
  EXPECT_EQ(unit->transporter, nullptr);
  ASSERT_TRUE(game.map->IsInside(unit->x, unit->y));
  EXPECT_EQ(game.map->GetHex(unit->x, unit->y)->unit, unit);
  // Put ashore at a front-side port of its own or of its French ally, or
  // beside it: with the demo's cities joined over land, the first of them
  // is on the home island.
  int px = -1, py = -1;
  ASSERT_TRUE(unit->FindAdjacentFriendlyPort(px, py));
  ASSERT_NE(game.map->GetHex(px, py)->city, nullptr);
  const int holder = game.map->GetHex(px, py)->city->GetControllerId();
  EXPECT_TRUE(holder == uk->id || holder == 4) << text::WideToUtf8(game.map->GetHex(px, py)->city->name);
  EXPECT_FALSE(unit->x == 8 && unit->y == 49) << "the division left Gibraltar";

  ASSERT_TRUE(GameSaving().SaveGame(L"AtSea", true));
  const auto fleets = Records(testutil::ReadBytes((log_.dir().path() / "data/save/AtSea/fleets.csv").string()));
  std::set<std::string> zones;
  int british = 0;
  for (const auto& f : fleets) {
    ASSERT_GE(f.size(), 8u);
    if (f[2] != "3") continue;
    ++british;
    EXPECT_EQ(f[6], "5") << f[1];
    zones.insert(f[7]);
  }
  EXPECT_GE(british, 5);
  EXPECT_EQ(zones, (std::set<std::string>{"6", "7"}));
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}
