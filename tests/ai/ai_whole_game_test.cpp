// The demo plays itself: every country under the computer but one neutral
// human country, whose turns are ended at once, impulse after impulse, with the map's
// bookkeeping and the log checked after each. The run to the scenario's end
// is long and runs only when CORVANEL_AI_TO_THE_END is set (its own CTest
// label does that).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ai_whole_game_fixture.h"
#include "world/game_date.h"
#include "worker_stop.h"

namespace {

using aiwhole::AllComputerGame;

using aiwhole::kUnderThreadSanitizer;

// Plays `impulses` impulses (or to the game's end with -1) and checks each;
// in the first `clean` impulses even a unit left without an order is a
// fault; `afterImpulse` is told how many were played after each. Prints the
// figures of the run.
void PlayAndCheck(AllComputerGame& t, int impulses, int clean = 0,
                  const std::function<void(int)>& afterImpulse = nullptr) {
  cGame& game = *g_Game;
  long withoutOrder = 0;
  int played = 0;
  const auto start = std::chrono::steady_clock::now();
  while ((impulses < 0 || played < impulses) && !game.gameOver.load()) {
    SCOPED_TRACE(testing::Message() << "impulse " << played + 1 << " (" << game.date.impulse << "/"
                                    << game.date.month << "/" << game.date.year << ")");
    const sGameDate before = game.date;
    ASSERT_TRUE(t.PlayImpulse()) << "the seat's turn came back";
    ++played;
    t.CheckImpulse(before, withoutOrder, played <= clean);
    if (afterImpulse) afterImpulse(played);
    if (::testing::Test::HasFailure()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("impulses played: %d in %.1f s, %ld frames, %ld land units killed, %ld units left without an order, "
              "game over: %s, turns left: %d\n",
              played, seconds, t.frames_, t.killed_, withoutOrder, game.gameOver.load() ? "yes" : "no",
              game.turnsLeft);
  EXPECT_TRUE(testutil::WorkerStops());
}

}  // namespace

TEST_F(AllComputerGame, TheDemoPlaysTwoMonthsOfImpulsesWithTheMapAndTheLogSound) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const int month = sGameDate::ImpulsesInMonth(g_Game->rules, g_Game->date.month);
  // With every country's cities joined and the computer choosing only units
  // whose way over its side's cities is open, no order of the first month
  // is dropped for want of a path (the demo used to drop 10 to 14 a round).
  const int firstMonth = std::max(month, 1);
  const int impulses = kUnderThreadSanitizer ? 2 : 2 * firstMonth + 1;
  // Every major power pays its upkeep out of what its cities yield: none
  // ends the first month in debt, whatever it bought.
  auto noMajorInDebt = [&](int played) {
    if (played != std::min(firstMonth, impulses)) return;
    for (const cCountry* c : g_Game->countries) {
      if (c->power != 1 || !c->isActive) continue;
      std::printf("%s has %.2f PP after %d impulses\n", text::WideToUtf8(c->name).c_str(), c->productionPoints,
                  played);
      EXPECT_GE(c->productionPoints, 0.0) << text::WideToUtf8(c->name);
    }
  };
  PlayAndCheck(*this, impulses, firstMonth, noMajorInDebt);
  // Units died in battle while the main thread drew them, ThreadSanitizer watching too.
  EXPECT_GT(killed_, 0);
}

// A stop asked for while the computer plays is heeded in mid-impulse, not
// after the impulse is played out, leaving no unit between hexes and no
// lock held.
TEST_F(AllComputerGame, AStopInMidImpulseReturnsInTimeWithTheGameIntact) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CloseDialogs();
  EndPlayerTurn();
  const auto end = std::chrono::steady_clock::now() + testutil::Seconds(120);
  bool inTurns = false;
  for (int frame = 1; !inTurns && std::chrono::steady_clock::now() < end; ++frame) {
    Frame();
    // The third country's turn: units have moved and fought by now.
    if (frame % 25 == 0) inTurns = log_.Count(L"[AI]: Ending turn") >= 2;
  }
  ASSERT_TRUE(inTurns);
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(log_.Count(L"Worker stopped during the computer phase"), 1) << "the impulse was not played out";
  CloseDialogs();
  for (const std::string& f : OccupancyFaults(*g_Game)) ADD_FAILURE() << f;
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

TEST_F(AllComputerGame, TheDemoPlaysToTheScenariosEnd) {
  if (!std::getenv("CORVANEL_AI_TO_THE_END")) GTEST_SKIP() << "runs under the ai_to_the_end label";
  ASSERT_NO_FATAL_FAILURE(Start());
  PlayAndCheck(*this, -1);
  EXPECT_TRUE(g_Game->gameOver.load() || g_Game->turnsLeft <= 0);
}
