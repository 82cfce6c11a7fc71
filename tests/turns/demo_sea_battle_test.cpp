// The loaded demo under the computer, with the worker's dice fixed: the
// British, French and German fleets that share the North Sea at the start
// meet and fight at the end of the first impulse, with their reports.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/text_base.h"
#include "turn_fixture.h"
#include "ui/game_frame.h"
#include "world/report_manager.h"
#include "worker_stop.h"

namespace {

class DemoSeaBattle : public demoload::GameLoaderTest {};

}  // namespace

TEST_F(DemoSeaBattle, TheNorthSeaMeetingIsFoughtAtTheEndOfTheFirstImpulse) {
  turntest::LiveGameLock lock;
  struct sTexts {
    sTexts() { TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true); }
    ~sTexts() { TextBase().Clear(); }
  } texts;
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  // Every country plays by the computer; the dummy, which never acts, is
  // the human that keeps the game from being over and takes the game back
  // when the next impulse reaches it.
  cCountry* watcher = nullptr;
  for (cCountry* c : game.countries) {
    c->humanControlled = c->politicalStrength == -1;
    c->finishedTurn = false;
    if (c->humanControlled) watcher = c;
  }
  ASSERT_NE(watcher, nullptr);
  watcher->finishedTurn = true;
  game.countryAIs.clear();
  for (cCountry* c : game.countries) game.countryAIs.push_back(new turntest::ScriptedAI(c));
  const int turn = game.turnCounter;

  SetWorkerSeed(1);
  game.controller.country = game.countries[0];
  StartWorkerThread();
  SwitchToComputerTurn();
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  while ((game.GetGameState() != kStateHumanTurn || game.turnCounter == turn) &&
         std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(testutil::WorkerStops());
  SetWorkerSeed(-1);
  ASSERT_EQ(game.turnCounter, turn + 1);

  EXPECT_EQ(log_.Count(TextBase().GetText("sea_battles_generator_thread_started")), 1);
  EXPECT_GE(log_.Count(L"Check succeeded, starting battle"), 1);
  EXPECT_GE(log_.Count(L"AUTOBATTLE start"), 1);
  EXPECT_EQ(log_.Count(L"AUTOBATTLE start"), log_.Count(L"AUTOBATTLE end"));
  EXPECT_EQ(log_.Count(L"---- Game state = 4"), 1);
  // The meeting is told to every country, and each side gets the battle's report.
  const std::wstring allied = FormatTextOf("allied_fleets_have_met_enemy_formations_in_%s", L"North Sea");
  const std::wstring axis = FormatTextOf("axis_fleets_have_met_enemy_formations_in_%s", L"North Sea");
  const std::wstring fought = FormatTextOf("seabattle_at", L"North Sea");
  int alliedEnds = 0;
  for (cCountry* c : game.countries) {
    std::vector<sReport> reports;
    game.reportManager->GetReports(reports, c->id, 20);
    int told = 0, ends = 0;
    for (const sReport& r : reports) {
      if (r.text == allied || r.text == axis) ++told;
      if (r.text.rfind(fought, 0) == 0) ++ends;
    }
    EXPECT_GE(told, 1) << c->id;
    if (c->name == L"Germany") {
      EXPECT_GE(ends, 1);
    } else if (c->name == L"United Kingdom" || c->name == L"France") {
      alliedEnds += ends;
    } else {
      EXPECT_EQ(ends, 0) << c->id;
    }
  }
  EXPECT_GE(alliedEnds, 1);
}
