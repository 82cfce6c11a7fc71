// The seed of the main thread's generator at start-up.
#pragma once

#include <cstdint>

// Negative (the default) seeds it from the clock; a test fixes it so that
// the game it plays through the real start-up repeats.
void SetStartSeed(int64_t seed);
uint32_t StartSeed();
