// The end of an impulse changes the map on the worker thread while the main
// thread draws it: each change waits for the frame's game lock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "capture_fixture.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"

namespace {

using capturetest::CaptureGame;
using Rows = std::vector<std::string>;

TEST(ChangesOnTheWorker, WaitForTheFrameHoldingTheGameLock) {
  testutil::LogCapture log;
  CreateGameLock();
  const Rows pocket = {"1111", "1221", "1111"};
  CaptureGame g(2, pocket);
  g.War(1, 2);
  g.City(0, 0, cCity::kRegularSupply, 1);
  cMap& map = *g.game().map;

  AcquireGameLock(nullptr, 0);  // a frame being drawn
  std::thread worker([&] { map.AbsorbHexesWithoutSupply(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(g.Picture(), pocket);
  ReleaseGameLock(nullptr, 0);
  worker.join();
  EXPECT_EQ(g.Picture(), (Rows{"1111", "1111", "1111"}));
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}

}  // namespace
