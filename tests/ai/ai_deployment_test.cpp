// Where the computer places the units waiting in its reserve pools: the
// cities it may use, the front city or rich city it picks, the first own
// port for ships, and what the human is shown of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ai_demo_turns.h"
#include "ai_economy_fixture.h"
#include "ai_fixture.h"
#include "files/demo_load_fixture.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "ui/game_frame.h"
#include "files/game_saver.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "units/fleet.h"

using aitest::AIGame;

namespace {

std::vector<std::wstring> NamesOf(const std::list<cCity*>& cities) {
  std::vector<std::wstring> out;
  for (const cCity* c : cities) out.push_back(c->name);
  return out;
}

// An own city with full supply, named as AIGame names it.
cCity* SuppliedCity(AIGame& a, int x, int y, int controller, int supply = 10) {
  cCity* c = a.City(x, y, controller);
  c->supplyByCountry.assign(5, supply);
  return c;
}

}  // namespace

TEST(AIDeployment, TheCandidateCitiesAreOwnWithRoomAndAtWarSupplied) {
  for (const bool atWar : {true, false}) {
    SCOPED_TRACE(atWar ? "at war" : "at peace");
    AIGame a(14, 5);
    if (!atWar) {
      a.game().relations.SetWar(1, 2, false);
      a.game().relations.SetWar(2, 1, false);
    }
    SuppliedCity(a, 1, 1, 1);                     // City0: free
    SuppliedCity(a, 3, 1, 1, 4);                  // City1: below half of 10
    SuppliedCity(a, 5, 1, 1)->type = cCity::kResources;  // City2
    SuppliedCity(a, 7, 1, 2);                     // City3: the enemy's
    SuppliedCity(a, 9, 1, 1);                     // City4: taken, a free own neighbour
    a.Land(1, 9, 1);
    a.g().hex(10, 1).controller = 1;
    SuppliedCity(a, 12, 3, 1);                    // City5: taken, nothing free of its own
    a.Land(1, 12, 3);
    a.g().hex(13, 3).controller = 1;
    a.g().hex(13, 3).terrain = TERRAIN_WATER;
    a.g().hex(11, 3).controller = 1;
    a.Land(1, 11, 3);
    std::list<cCity*> out{&a.city(3)};
    a.ai().CollectDeploymentCities(out);
    EXPECT_EQ(NamesOf(out), atWar ? (std::vector<std::wstring>{L"City0", L"City4"})
                                  : (std::vector<std::wstring>{L"City0", L"City1", L"City4"}));
  }
}

TEST(AIDeployment, LandUnitsGoToTheWeakestFrontCityAirUnitsToTheRichestBehindIt) {
  // City0 (1,1) and City1 (5,1) face the enemy's City2 (3,1); City3 (9,1)
  // lies behind, on no front.
  AIGame a;
  SuppliedCity(a, 1, 1, 1);
  SuppliedCity(a, 5, 1, 1);
  SuppliedCity(a, 3, 1, 2);
  SuppliedCity(a, 9, 1, 1);
  a.Link({{0, 2}, {1, 2}});
  a.Analyse();
  ASSERT_TRUE(a.ai().IsCityOnFront(&a.city(0)));
  ASSERT_TRUE(a.ai().IsCityOnFront(&a.city(1)));
  ASSERT_FALSE(a.ai().IsCityOnFront(&a.city(3)));
  const std::list<cCity*> all{&a.city(0), &a.city(1), &a.city(3)};
  struct sCase {
    float first, second;  // friendly land strength of City0 and City1
    int expect;
  };
  // The sum is taken as a whole number: 5.9 and 5.2 are equal.
  for (const sCase& c : {sCase{5, 5, 0}, sCase{6, 5, 1}, sCase{5.9f, 5.2f, 0}, sCase{4, 5, 0}}) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
    a.node(0).friendlyLandStrength = c.first;
    a.node(1).friendlyLandStrength = c.second;
    a.node(0).ownLandStrength = a.node(1).ownLandStrength = 0;
    EXPECT_EQ(a.ai().ChooseLandDeploymentCity(all), &a.city(c.expect));
  }
  // Air units keep away from the fronts, however rich the front cities.
  a.city(0).productionPoints = 9;
  a.city(3).productionPoints = 1;
  EXPECT_EQ(a.ai().ChooseAirDeploymentCity(all), &a.city(3));
  // Only front cities: the richest of them.
  EXPECT_EQ(a.ai().ChooseAirDeploymentCity({&a.city(1), &a.city(0)}), &a.city(0));
}

TEST(AIDeployment, OffTheFrontsTheRichestCityWinsByItsWholeNumber) {
  struct sCase {
    float first, second;
    int expect;
  };
  for (const sCase& c : {sCase{5.5f, 5.7f, 1}, sCase{5.7f, 5.5f, 1}, sCase{5, 5, 0}, sCase{6.2f, 5.9f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
    AIGame a;
    SuppliedCity(a, 1, 1, 1)->productionPoints = c.first;
    SuppliedCity(a, 5, 1, 1)->productionPoints = c.second;
    const std::list<cCity*> both{&a.city(0), &a.city(1)};
    EXPECT_EQ(a.ai().ChooseLandDeploymentCity(both), &a.city(c.expect));
    EXPECT_EQ(a.ai().ChooseAirDeploymentCity(both), &a.city(c.expect));
  }
}

TEST(AIDeployment, ReadyUnitsArePlacedAndShownOnlyWhenTheHumanSeesThem) {
  struct sCase {
    int fogOfWar;
    bool showActions, shown;
  };
  for (const sCase& c : {sCase{0, true, true}, sCase{0, false, false}, sCase{3, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.fogOfWar << " " << c.showActions);
    const int savedFog = g_Settings.fogOfWar;
    g_Settings.fogOfWar = c.fogOfWar;
    aitest::EconomyDelays delays(0);
    g_DelayValues[DELAY_AI_DEPLOY_BEFORE] = 11;
    g_DelayValues[DELAY_AI_DEPLOY_AFTER] = 22;
    AIGame a;
    a.game().controller.showActions = c.showActions;
    a.game().humanViewCountry = &a.g().country(2);
    SuppliedCity(a, 1, 1, 1);
    cJednostkaLadowa* land = a.g().Reserve(1, 0);
    cJednostkaLadowa* later = a.g().Reserve(1, 0);
    later->availableInTurns = 2;  // a scenario's reserve, not due yet
    a.g().Reserve(2, 0);          // the enemy's
    auto air = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* plane = air.get();
    plane->country = 1;
    plane->SetType(20);
    plane->inReserve = true;
    a.game().reservePool.push_back(std::move(air));
    a.g().hex(2, 1).controller = 1;

    a.ai().DeployLandUnits();
    a.ai().DeployAirUnits();
    EXPECT_EQ(std::make_pair(land->x, land->y), std::make_pair(1, 1));
    EXPECT_FALSE(land->inReserve);
    EXPECT_EQ(a.g().hex(1, 1).unit, land);
    EXPECT_TRUE(later->inReserve);
    EXPECT_EQ(std::make_pair(plane->x, plane->y), std::make_pair(2, 1));
    EXPECT_EQ(a.game().reservePool.size(), 2u);
    EXPECT_EQ(land->visibility, c.fogOfWar == 0 ? 6 : 0);
    EXPECT_EQ(aitest::EconomyDelays::Sleeps(),
              c.shown ? std::vector<unsigned>({11, 22, 11, 22}) : std::vector<unsigned>{});
    g_Settings.fogOfWar = savedFog;
  }
}

namespace {

// Two own ports and the enemy's, with their sea graph, and `count` ships of
// country 1 waiting in its naval pool.
std::vector<cJednostkaMorska*> PortsAndPooledShips(AIGame& a, int count) {
  SuppliedCity(a, 1, 1, 2);  // City0: the enemy's port
  SuppliedCity(a, 5, 1, 1);  // City1: own port
  SuppliedCity(a, 9, 1, 1);  // City2: another own port
  auto node = [&](int id, int seaZone, int x, int y) {
    sWezelGrafuMorz n;
    n.id = id;
    n.isSeaZone = seaZone;
    n.mainHexX = x;
    n.mainHexY = y;
    a.game().seaGraph.nodes.push_back(n);
  };
  node(1, 1, 3, 0);  // a sea zone on an own hex
  a.g().hex(3, 0).controller = 1;
  node(2, 0, 1, 1);
  node(3, 0, 7, 0);  // a port node on an own hex without a city: skipped
  a.g().hex(7, 0).controller = 1;
  node(4, 0, 5, 1);
  node(5, 0, 9, 1);
  std::vector<cJednostkaMorska*> ships;
  for (int i = 0; i < count; ++i) {
    auto s = std::make_unique<cJednostkaMorska>();
    s->country = 1;
    s->id = 100 + i;
    s->SetType(42);
    s->SetName(L"S" + std::to_wstring(i));
    s->inReserve = true;
    ships.push_back(s.get());
    a.game().navalReservePool.push_back(std::move(s));
  }
  return ships;
}

}  // namespace

TEST(AIDeployment, AllShipsGoToTheFirstOwnPortOfTheSeaGraph) {
  testutil::LogCapture log;
  AIGame a(12, 3);
  const std::vector<cJednostkaMorska*> ships = PortsAndPooledShips(a, 3);
  a.ai().DeployShips();
  EXPECT_TRUE(a.game().navalReservePool.empty());
  for (cJednostkaMorska* s : ships) {
    ASSERT_NE(s->fleet, nullptr);
    EXPECT_EQ(s->fleet->seaNode, 4);
    EXPECT_FALSE(s->inReserve);
    EXPECT_EQ(log.Count(L"C1 is deploying " + s->name + L" in City1"), 1);
  }
  EXPECT_EQ(a.game().fleets.size(), 1u);
  EXPECT_EQ(log.Count(L"Deployment succesful."), 3);
}

// The computer deploys on the worker while the main thread draws the map:
// the ships and the sea markers they change are read there under the game
// lock, so the worker changes them under it too (ThreadSanitizer sees it).
TEST(AIDeployment, ShipsDeployedOnTheWorkerChangeTheSeaMarkersUnderTheGameLock) {
  testutil::LogCapture log;
  AIGame a(12, 3);
  PortsAndPooledShips(a, 40);  // a window for the race at each
  CreateGameLock();
  std::atomic<bool> reading{false}, done{false};
  std::thread worker([&] {
    while (!reading.load()) std::this_thread::yield();  // both at once
    a.ai().DeployShips();
    done = true;
  });
  int looks = 0;
  reading = true;
  while (!done.load()) {
    cGameLockGuard lock;
    const cSeaGraph& graph = a.game().seaGraph;
    looks += graph.viewingCountry >= 0 && graph.nodes[3].shownOwnShip != nullptr;
  }
  worker.join();
  DeleteGameLock();
  EXPECT_TRUE(a.game().navalReservePool.empty());
  EXPECT_EQ(a.game().seaGraph.viewingCountry, 1);
  EXPECT_NE(a.game().seaGraph.nodes[3].shownOwnShip, nullptr) << looks;
}

namespace {

class DemoEconomy : public demoload::GameLoaderTest {};

// The block of one country in an ai_data.csv text: its lines after
// "Country;<id>" up to the next country.
std::vector<std::string> CountryBlock(const std::string& file, int id) {
  std::vector<std::string> out;
  bool in = false;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find_first_of("\r\n", start);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(start, end - start);
    start = end + 1;
    if (line.rfind("Country;", 0) == 0) {
      in = line == "Country;" + std::to_string(id);
      continue;
    }
    if (in && !line.empty()) out.push_back(line);
  }
  return out;
}

}  // namespace

TEST_F(DemoEconomy, TheFirstComputerImpulseSpendsAndDeploysAndTheSaveKeepsTheQueue) {
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  ASSERT_EQ(germany->name, L"Germany");
  for (cCountry* c : game.countries) c->humanControlled = c == germany;
  aitest::EconomyDelays delays;
  std::map<int, double> ppBefore;
  std::set<int> landBefore;
  for (const cCountry* c : game.countries) ppBefore[c->id] = c->productionPoints;
  for (const auto& u : game.landUnits) landBefore.insert(u->id);

  ASSERT_TRUE(aitest::PlayComputerTurnsUntilBack(game, germany));

  const std::vector<std::wstring> lines = log_.Lines();
  bool spent = false, deployed = false;
  for (const cCountry* c : game.countries) {
    if (c == germany || !c->IsAtWar()) continue;
    spent |= c->productionPoints < ppBefore[c->id] - 0.001;
    deployed |= std::any_of(lines.begin(), lines.end(),
                            [&](const std::wstring& l) { return l.starts_with(c->name + L" is deploying "); });
    for (const auto& u : game.landUnits) deployed |= u->country == c->id && !landBefore.contains(u->id);
  }
  EXPECT_TRUE(spent);
  EXPECT_TRUE(deployed);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);

  // The queue and the pending units go into the save as they stand.
  cGameSaver saver;
  ASSERT_TRUE(saver.SaveGame(L"Economy", true));
  const std::string saved = testutil::ReadBytes((log_.dir().path() / "data/save/Economy/ai_data.csv").string());
  int queues = 0;
  for (const cCountry* c : game.countries) {
    SCOPED_TRACE(text::WideToUtf8(c->name));
    const std::vector<std::string> block = CountryBlock(saved, c->id);
    const sCountryAISettings& s = c->aiSettings;
    std::string queue = "PurchaseQueue";
    for (int code : s.PurchaseQueue) queue += ";" + std::to_string(code);
    const bool hasQueue = std::find(block.begin(), block.end(), queue) != block.end();
    EXPECT_EQ(hasQueue, !s.PurchaseQueue.empty()) << queue;
    queues += hasQueue;
    const std::string pending = "NewUnitPurchaseData;" + std::to_string(s.NewUnitPurchaseData[0].code) + ";";
    EXPECT_TRUE(std::any_of(block.begin(), block.end(), [&](const std::string& l) { return l.rfind(pending, 0) == 0; }));
  }
  EXPECT_GT(queues, 0);
  DeleteGameLock();
}
