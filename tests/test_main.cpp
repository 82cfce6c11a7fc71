// The entry of every test program: headless SDL drivers unless the caller
// chose others, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options() {
  // Allocation failure must reach the code as the standard says (bad_alloc or null).
  return "allocator_may_return_null=1:detect_leaks=1";
}

extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
