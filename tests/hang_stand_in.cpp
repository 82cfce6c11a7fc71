// A test program that hangs where CORVANEL_HANG_AT says, for the tests of the
// limits the test programs keep outside their tests (tests/test_main.cpp):
// "environment" (a global environment's set-up), "suite" (a suite's set-up),
// "teardown" (a suite's tear-down) or "exit" (a destructor at exit).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Waits for nothing, as a join on a thread that never ends would.
void HangIf(const char* place) {
  const char* at = std::getenv("CORVANEL_HANG_AT");
  while (at && std::string(at) == place) std::this_thread::sleep_for(std::chrono::hours(1));
}

class cHangingEnvironment : public ::testing::Environment {
public:
  void SetUp() override { HangIf("environment"); }
};
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new cHangingEnvironment);

class HangStandIn : public ::testing::Test {
public:
  static void SetUpTestSuite() { HangIf("suite"); }
  static void TearDownTestSuite() { HangIf("teardown"); }
};

TEST_F(HangStandIn, RunsBetweenTheHangs) { EXPECT_NE(g_environment, nullptr); }

struct sHangAtExit {
  ~sHangAtExit() { HangIf("exit"); }
} g_hangAtExit;

}  // namespace
