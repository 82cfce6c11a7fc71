// The entry of every test program: headless SDL drivers unless the caller
// chose others, then GoogleTest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" const char* __asan_default_options() {
  // Allocation failure must reach the code as the standard says (bad_alloc or null).
  return "allocator_may_return_null=1:detect_leaks=1";
}

extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Every test program works in a folder of its own: the game writes its log
  // and settings into the working folder, and test programs run side by side.
  // A death test's child runs in its parent's folder.
  namespace fs = std::filesystem;
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0) deathTestChild = true;
  }
  fs::path scratch;
  if (!deathTestChild) {
    scratch = fs::temp_directory_path() / ("corvanel-tests-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (!scratch.empty()) {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(scratch, ec);
  }
  return result;
}
