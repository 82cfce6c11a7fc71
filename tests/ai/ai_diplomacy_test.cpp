// The computer's diplomacy on a small game: its alliance entry, the neutrals
// it presses, the war declarations on its build-up targets, and the ids and
// hexes from the scenario that it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ai_fixture.h"
#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "ui/game_frame.h"
#include "world/combat_result.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "rules/diplomacy.h"
#include "shell/log_capture.h"
#include "world/country.h"
#include "world/game_screens.h"
#include "world/relations.h"
#include "worker_stop.h"

using aitest::AIGame;

namespace diplotest {

// Counts the captured log lines that contain `part` anywhere; a line counts once however often the
// text recurs in it, and an empty log gives 0.
long Containing(const testutil::LogCapture& log, const std::wstring& part) {
  long n = 0;
  for (const std::wstring& line : log.Lines()) n += line.find(part) != std::wstring::npos;
  return n;
}

// The message boxes the computer shows, by title.
class BoxRecorder : public cGameScreens {
public:
  // Registers itself as the game's screens, so the message boxes the computer pushes land here;
  // the destructor resets the registration to nullptr rather than to any earlier screens object.
  BoxRecorder() { SetGameScreens(this); }
  ~BoxRecorder() override { SetGameScreens(nullptr); }
  // Title and body go into parallel vectors at the same index; the two int arguments are ignored
  // and 0 is returned.
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int, int) override {
    titles.push_back(title);
    bodies.push_back(body);
    return 0;
  }
  std::vector<std::wstring> titles, bodies;
};

}  // namespace diplotest

using diplotest::BoxRecorder;
using diplotest::Containing;

// Per the cases, policy 0 delays only when the entry is above 20, policy 1 hastens at 50, and
// policy 2 does neither at 50.
TEST(AIDiplomacy, AllianceEntryPolicyHastensOrDelaysOnlyWhereItShould) {
  struct Case {
    int policy, entry;
    bool delayed, hastened;
  } cases[] = {
      {0, 20, false, false},  // 20 is not above 20
      {0, 21, true, false},
      {1, 50, false, true},
      {2, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "policy " << c.policy << " entry " << c.entry);
    // A fresh game and recorder for each case, so flags and boxes never carry over; the recorder
    // is declared after the game and so is destroyed first.
    AIGame g;
    BoxRecorder boxes;
    cCountry& neutral = g.g().country(5);
    neutral.orientation = 3;  // leans to the Allies
    neutral.allianceEntry = c.entry;
    neutral.diplomaticPoints = 100;
    neutral.aiSettings.AllianceEntryPolicy = c.policy;
    // The AI is built for neutral country 5 itself, not through g.ai(), which plays country 1.
    cCountryAI ai(&neutral);
    ai.PlayDiplomacy();
    EXPECT_EQ(neutral.diplomacyFlags[kDoneDelayWarEntry], c.delayed);
    EXPECT_EQ(neutral.diplomacyFlags[kDoneHasteWarEntry], c.hastened);
    // One box when either flag is set and none otherwise, so each action shows exactly one box.
    ASSERT_EQ(boxes.titles.size(), c.delayed || c.hastened ? 1u : 0u);
    if (!boxes.titles.empty()) {
      EXPECT_EQ(boxes.titles[0], L"C5") << "the acting country's name is the title";
      EXPECT_FALSE(boxes.bodies[0].empty());
    }
  }
}

TEST(AIDiplomacy, PressureOnANeutralLeaningElsewhereWaitsUntilItsEntryReaches30) {
  struct Case {
    int orientation, entry;
    bool exerted;
  } cases[] = {
      {4, 29, false},  // pro-axis, while the Allies press
      {4, 30, true},
      {3, 0, true},  // leaning the same way: always worth it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " entry " << c.entry);
    AIGame g;
    BoxRecorder boxes;
    cCountry& own = g.g().country(1);
    own.orientation = 3;
    own.diplomaticPoints = 100;
    // Policy 2 at entry 50 set neither entry flag in the test above, so the one box expected here
    // comes from pressing.
    own.aiSettings.AllianceEntryPolicy = 2;
    own.aiSettings.CountriesToPress = {5};
    cCountry& neutral = g.g().country(5);
    neutral.orientation = c.orientation;
    neutral.allianceEntry = c.entry;
    std::wstring hint;
    // The check passes even at entry 29, so the threshold of 30 lies in PlayDiplomacy's own
    // choice, not in CanExertPressure.
    ASSERT_TRUE(CanExertPressure(1, 5, hint)) << "the check allows it in every case";
    g.ai().PlayDiplomacy();
    EXPECT_EQ(neutral.diplomacyFlags[kDoneExertPressureAllied], c.exerted);
    EXPECT_EQ(boxes.titles.size(), c.exerted ? 1u : 0u);
  }
}

// Ids 0 and 6 lie outside countries 1 to 5, 1 is the presser itself and -3 is negative: four
// warnings, after which the list goes on to 5.
TEST(AIDiplomacy, PressIdsOutsideTheGameOrItsOwnAreSkippedWithAWarning) {
  testutil::LogCapture log;
  AIGame g;
  BoxRecorder boxes;
  cCountry& own = g.g().country(1);
  own.orientation = 3;
  own.diplomaticPoints = 100;
  own.aiSettings.AllianceEntryPolicy = 2;
  own.aiSettings.CountriesToPress = {0, 6, 1, -3, 5};
  // Country 5 leans the same way as country 1, so, as in the previous test, it is pressed whatever
  // its entry value.
  g.g().country(5).orientation = 3;
  g.ai().PlayDiplomacy();
  EXPECT_EQ(Containing(log, L"WARNING: C1 cannot press country"), 4);
  EXPECT_TRUE(g.g().country(5).diplomacyFlags[kDoneExertPressureAllied]) << "the good id after them is pressed";
  EXPECT_EQ(boxes.titles.size(), 1u);
}

namespace diplotest {

// Country 1 with a build-up of `arrived` units at code 13 and `travelling`
// at code 12, and targets on hexes of the neutral country 5.
struct DeclarationGame : AIGame {
  // Country 5 holds all of row 2 from x=0 to 11. Units take hexes (0,0), (1,0) and onward, one
  // each: the first `arrived` get order 13, the rest 12.
  DeclarationGame(int arrived, int travelling) {
    cCountry& own = g().country(1);
    own.diplomaticPoints = 1000;
    own.orientation = 0;
    g().country(5).orientation = 4;
    for (int x = 0; x < 12; ++x) g().hex(x, 2).controller = 5;
    int x = 0;
    for (int i = 0; i < arrived + travelling; ++i) Land(1, x++, 0)->aiOrder = i < arrived ? 13 : 12;
    game().controller.showActions = false;
  }
  // Unit lists are built before declaring, the same order AIGame::Analyse uses.
  void Declare() {
    ai().BuildUnitLists();
    ai().DeclareWarsOnTargets();
  }
};

}  // namespace diplotest

using diplotest::DeclarationGame;

// 7 of 10 is 70%, which is not more than seven in ten: no war. 8 of 10 gives war, an empty
// build-up gives none, and 1 of 1 gives war.
TEST(AIDiplomacy, WarIsDeclaredOnceMoreThanSevenInTenOfTheBuildUpHaveArrived) {
  struct Case {
    int arrived, travelling;
    bool war;
  } cases[] = {{7, 3, false}, {8, 2, true}, {0, 0, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrived << " arrived, " << c.travelling << " travelling");
    testutil::LogCapture log;
    DeclarationGame g(c.arrived, c.travelling);
    // Hex (3,2) lies on country 5's row, so any declaration is against 5.
    g.g().country(1).aiSettings.CurrentTargets = {{3, 2, -1}};
    g.Declare();
    EXPECT_EQ(IsAtWar(1, 5), c.war);
    EXPECT_EQ(Containing(log, L"C1 declares war on C5"), c.war ? 1 : 0);
  }
}

// (40,2) and (3,-1) fall off the 12-by-3 map, and (9,1) has controller 0. Both (3,2) and (6,2) lie
// on country 5's row, yet only one declaration is logged.
TEST(AIDiplomacy, TargetsOfOneCountryGiveOneDeclarationAndBadHexesAreSkipped) {
  testutil::LogCapture log;
  DeclarationGame g(1, 0);
  g.g().hex(9, 1).controller = 0;
  g.g().country(1).aiSettings.CurrentTargets = {{40, 2, -1}, {3, -1, -1}, {9, 1, -1}, {3, 2, -1}, {6, 2, 50}};
  g.Declare();
  EXPECT_TRUE(IsAtWar(1, 5));
  EXPECT_EQ(Containing(log, L"declares war on"), 1);
  EXPECT_EQ(Containing(log, L"WARNING: C1 has a target hex (40, 2) off the map"), 1);
  EXPECT_EQ(Containing(log, L"WARNING: C1 has a target hex (3, -1) off the map"), 1);
  EXPECT_EQ(Containing(log, L"WARNING: C1 has a target hex (9, 1) that no country holds"), 1);
}

namespace diplotest {

class DemoDeclaration : public demoload::GameLoaderTest {};

}  // namespace diplotest

using diplotest::DemoDeclaration;

// Every country under the computer: Germany's build-up toward a Dutch hex has
// arrived, and the worker plays on until Germany declares war there.
TEST_F(DemoDeclaration, GermanyUnderTheComputerDeclaresWarOnItsTargetsCountry) {
  // The lock spans the whole test; the end checks that nothing still holds it before deleting it.
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  // The demo must list Germany first.
  cCountry* germany = game.countries[0];
  ASSERT_EQ(germany->name, L"Germany");
  const cCountry* dutch = nullptr;
  // Every country is handed to the computer, and the Netherlands is found on the way.
  for (cCountry* c : game.countries) {
    c->humanControlled = false;
    if (c->name == L"Netherlands") dutch = c;
  }
  ASSERT_NE(dutch, nullptr);
  std::list<sAiTarget>& targets = germany->aiSettings.CurrentTargets;
  // A target counts only if it is on the map and its hex is held by the Netherlands or Belgium; an
  // off-map or unheld hex gives false.
  auto onDutchOrBelgianHex = [&](const sAiTarget& t) {
    if (!game.map->IsInside(t.x, t.y)) return false;
    const cCountry* holder = game.GetCountry(game.map->GetHex(t.x, t.y)->controller);
    return holder && (holder->name == L"Netherlands" || holder->name == L"Belgium");
  };
  // With no such target, the first city the Netherlands holds is added. If it holds none, the
  // assertion below fails.
  if (std::none_of(targets.begin(), targets.end(), onDutchOrBelgianHex)) {
    for (const auto& city : game.cities) {
      if (city->GetControllerId() == dutch->id) {
        targets.push_back({city->x, city->y, -1});
        break;
      }
    }
  }
  ASSERT_TRUE(std::any_of(targets.begin(), targets.end(), onDutchOrBelgianHex));
  // The first matching target decides the enemy, and its name forms the expected log line.
  const sAiTarget target = *std::find_if(targets.begin(), targets.end(), onDutchOrBelgianHex);
  const std::wstring enemy = game.GetCountryName(game.map->GetHex(target.x, target.y)->controller);
  // The build-up stands where the planners sent it.
  for (const auto& u : game.landUnits) {
    // Order 13 marks units as arrived in DeclarationGame, so the whole German build-up counts as
    // arrived.
    if (u->country == germany->id) u->aiOrder = 13;
  }
  // Delays are zeroed for speed; the saved values are restored after the loop.
  std::vector<float> saved(g_DelayValues, g_DelayValues + kDelayCount);
  for (float& d : g_DelayValues) d = 0;

  const std::wstring declaration = L"Germany declares war on " + enemy;
  // The declaration must start a log line, not merely appear in it.
  auto declared = [&] {
    for (const std::wstring& line : log_.Lines()) {
      if (line.starts_with(declaration)) return true;
    }
    return false;
  };
  // An air fight, an interception or a bombing by an air unit: every
  // country is the computer's.
  auto airActions = [&] {
    long n = 0;
    for (const std::wstring& line : log_.Lines()) {
      n += line.find(L" airfight with ") != std::wstring::npos || line.find(L" tries to intercept ") != std::wstring::npos ||
           (line.find(L" is bombed by ") != std::wstring::npos && line.find(L"Bomber") != std::wstring::npos);
    }
    return n;
  };
  // A fixed seed makes the worker's random draws repeat from run to run; it is reset to -1 once
  // the worker stops.
  SetWorkerSeed(1939);
  StartWorkerThread();
  game.controller.country = germany;
  SwitchToComputerTurn();
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  int impulses = 1;
  bool seen = false;
  // The wait ends when the declaration and at least one air action are seen, after 240 s, or after
  // 6 impulses. Because && short-circuits, air actions are counted only once `seen` is true.
  while (!((seen = declared()) && airActions() > 0) && std::chrono::steady_clock::now() - start < testutil::Seconds(240)) {
    // With nobody human left the game is over after each impulse: that only
    // ends this wait, and the computer plays on.
    if (game.GetGameState() == kStateHumanTurn && WorkerIdle()) {
      // `impulses` starts at 1 for the first turn above, so at most 6 impulses are played.
      if (++impulses > 6) break;
      game.gameOver = false;
      SwitchToComputerTurn();
    }
    // Game time advances 0.02 s per frame, paced by a 5 ms real sleep.
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(testutil::WorkerStops());
  SetWorkerSeed(-1);
  std::copy(saved.begin(), saved.end(), g_DelayValues);
  // This assertion comes after the seed and delays are restored, so a failure cannot leave them
  // changed for later tests.
  ASSERT_TRUE(seen) << text::WideToUtf8(declaration);
  EXPECT_TRUE(IsAtWar(germany->id, game.map->GetHex(target.x, target.y)->controller));

  const std::vector<std::wstring> lines = log_.Lines();
  EXPECT_GT(airActions(), 0) << "computer aircraft fought or struck on the way, in " << impulses << " impulses";
  // Each strike and fight leaves its result with the reports of both sides.
  std::vector<sReport> reports, some;
  for (const cCountry* c : game.countries) {
    // Reports of types 2 and 8 are gathered for every country; at least one must exist.
    for (const int type : {2, 8}) {
      game.reportManager->GetReports(some, c->id, type);
      reports.insert(reports.end(), some.begin(), some.end());
    }
  }
  EXPECT_FALSE(reports.empty());
  for (const std::wstring& line : lines) {
    // No log line may carry the "not available yet" text.
    EXPECT_EQ(line.find(L"not available yet"), std::wstring::npos) << text::WideToUtf8(line);
  }
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}
