// The entry of every test program: headless SDL drivers unless the caller
// chose others, each test started from the same globals and stopped at its
// limit, then GoogleTest.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "rules/worker_thread.h"
#include "shell/settings.h"
#include "shell/start_seed.h"
#include "shell/warnings_given.h"
#include "test_limits.h"

extern "C" const char* __asan_default_options() {
  // Allocation failure must reach the code as the standard says (bad_alloc or null).
  return "allocator_may_return_null=1:detect_leaks=1";
}

extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

// Present in a sanitized program only: run before a sanitizer's report ends it.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// What a signal handler may read: where the process is (the test running
// now, or a stretch outside the tests), and the process it runs in (a death
// test's forked child dies on purpose, and says nothing).
char g_running[512] = "";
volatile sig_atomic_t g_inTest = 0;
pid_t g_mainPid = 0;
volatile sig_atomic_t g_told = 0;
unsigned g_limitSeconds = 0;

void Say(const char* text) {
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Names where a process ended, once; the tests after a test that ended it
// never ran, so a suite's one red line would otherwise hide them.
void TellWhereItEnded(const char* how) {
  if (g_running[0] == '\0' || ::getpid() != g_mainPid || g_told) return;
  g_told = 1;
  if (g_inTest) {
    Say("\n[  ENDED   ] ");
    Say(g_running);
    Say(" ended the test process (");
    Say(how);
    Say("); the tests after it in this process did not run.\n");
  } else {
    Say("\n[  ENDED   ] The test process ended in ");
    Say(g_running);
    Say(" (");
    Say(how);
    Say(").\n");
  }
}

void OnSanitizerDeath() { TellWhereItEnded("a sanitizer's report"); }
// Only inside a test: outside, the exit is the program's own.
void OnExit() {
  if (g_inTest) TellWhereItEnded("exit called inside the test");
}

void OnFatalSignal(int signal) {
  TellWhereItEnded(strsignal(signal));
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnLimit(int) {
  if (::getpid() != g_mainPid) return;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%u", g_limitSeconds);
  Say("\n[ TIMEOUT  ] ");
  Say(g_running);
  Say(" ran past its limit of ");
  Say(limit);
  Say(" s");
  TellWhereItEnded("stopped at its limit");
  ::_exit(124);
}

// A handler only where no sanitizer installed its own: its report says more.
void CatchFatalSignals() {
  for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction now{};
    if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) ::signal(s, &OnFatalSignal);
  }
  ::signal(SIGALRM, &OnLimit);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(&OnSanitizerDeath);
  std::atexit(&OnExit);
}

// From here on the process is at `place` and is held to `limit` there,
// counted afresh: a hang anywhere is stopped with where it hung.
void Enter(const char* place, bool inTest, unsigned limit) {
  ::alarm(0);
  g_inTest = 0;
  std::snprintf(g_running, sizeof g_running, "%s", place);
  g_inTest = inTest;
  g_limitSeconds = limit;
  ::alarm(limit);
}

// Tests sharing a process start from the globals the program started with:
// the settings, the map's zoom, the delays, the seeds and the warnings said
// once.
// Each test is stopped at its limit (an alarm, which a death test's child
// does not inherit), naming itself; so is every stretch between them (a
// suite's or an environment's set-up or tear-down, the exit), at the same
// limit, naming where it is.
class cEachTestAlone : public ::testing::EmptyTestEventListener {
public:
  explicit cEachTestAlone(unsigned limitSeconds) : limit_(limitSeconds) {
    std::copy(std::begin(g_DelayValues), std::end(g_DelayValues), std::begin(delays_));
  }

  void OnEnvironmentsSetUpStart(const ::testing::UnitTest&) override {
    Enter("the set-up of the global test environments", false, limit_);
  }
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
    Enter(("the set-up of test suite " + std::string(suite.name())).c_str(), false, limit_);
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    g_Settings = settings_;
    g_MapScale = mapScale_;
    g_MapTargetScale = mapTargetScale_;
    std::copy(std::begin(delays_), std::end(delays_), std::begin(g_DelayValues));
    SetStartSeed(-1);
    SetWorkerSeed(-1);
    ForgetWarningsGiven();
    Enter((std::string(test.test_suite_name()) + "." + test.name()).c_str(), true, limit_);
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    Enter(("the tear-down after " + std::string(test.test_suite_name()) + "." + test.name()).c_str(), false,
          limit_);
  }

  void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override {
    Enter("the tear-down of the global test environments", false, limit_);
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    Enter("the exit of the test program (its destructors, joins and exit handlers)", false, limit_);
  }

private:
  unsigned limit_;
  sSettings settings_ = g_Settings;
  float mapScale_ = g_MapScale;
  float mapTargetScale_ = g_MapTargetScale;
  float delays_[kDelayCount]{};
};

}  // namespace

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
  if (!deathTestChild) {
    g_mainPid = ::getpid();
    CatchFatalSignals();
    const unsigned limit = testutil::TestLimitSeconds();
    ::testing::UnitTest::GetInstance()->listeners().Append(new cEachTestAlone(limit));
    Enter("the start of the test program", false, limit);
  }
  const int result = RUN_ALL_TESTS();
  if (!scratch.empty()) {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(scratch, ec);
  }
  return result;
}
