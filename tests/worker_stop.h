// Stopping the worker in a test. StopWorkerThread's answer says whether the
// worker kept the game's own allowance (5.2 s), a promise to a player on a
// machine of his own; a sanitized build on a busy machine is no measure of
// it, so a test judges the stop by an allowance of its own, scaled.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "rules/worker_thread.h"
#include "test_limits.h"

namespace testutil {

// Asks the worker to stop and waits for it as the teardown does; a failure
// when it took longer than `seconds` (scaled). A worker that never heeds the
// stop is stopped with the test, at the test's limit.
inline ::testing::AssertionResult WorkerStops(int seconds = 30) {
  const auto asked = std::chrono::steady_clock::now();
  StopWorkerThread();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - asked;
  if (took <= Seconds(seconds)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the worker took " << took.count() << " s to stop; a test allows "
                                       << Seconds(seconds).count() << " s";
}

}  // namespace testutil
