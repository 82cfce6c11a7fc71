// How long the tests may wait: one factor for a slower machine.
#pragma once

#include <chrono>
#include <cstdlib>

namespace testutil {

// CORVANEL_TEST_TIME_SCALE, a whole number (1 when unset): every limit of the
// tests, CTest's and the waits for the game's events, is that many times
// longer, for a machine much slower than the limits were measured for.
inline int TimeScale() {
  const char* text = std::getenv("CORVANEL_TEST_TIME_SCALE");
  const int scale = text ? std::atoi(text) : 1;
  return scale >= 1 ? scale : 1;
}

// A test's own wall limit: `seconds` on the machine the limits were measured
// for, times the scale. Every wait of a test that is bounded by the wall
// clock takes its bound from here.
inline std::chrono::seconds Seconds(int seconds) { return std::chrono::seconds(seconds) * TimeScale(); }

// The seconds one test may run before its process is stopped with its name:
// what CTest gives it (CORVANEL_TEST_SECONDS, scaled already), else 600
// scaled. The process is held to the same limit outside its tests (a
// suite's or an environment's set-up and tear-down, the exit).
inline unsigned TestLimitSeconds() {
  const char* text = std::getenv("CORVANEL_TEST_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? static_cast<unsigned>(seconds) : 600u * static_cast<unsigned>(TimeScale());
}

}  // namespace testutil
