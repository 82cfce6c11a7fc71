// How long the tests may wait: one factor for a slower machine.
#pragma once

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

// The seconds one test may run before its process is stopped with its name:
// what CTest gives it (CORVANEL_TEST_SECONDS, scaled already), else 600
// scaled.
inline unsigned TestLimitSeconds() {
  const char* text = std::getenv("CORVANEL_TEST_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? static_cast<unsigned>(seconds) : 600u * static_cast<unsigned>(TimeScale());
}

}  // namespace testutil
