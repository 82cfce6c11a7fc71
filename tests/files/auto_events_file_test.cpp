// auto_events.csv: the computer's choice per scripted event, written into
// every save and read back at its load.
#include <gtest/gtest.h>

#include "events/event_manager.h"
#include "files/fatal_catch.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "test_util.h"

namespace {

// Runs the load of `bytes`; the exit code of a fatal exit, or -1.
int LoadAutoEvents(const testutil::LogCapture& log, const std::string& bytes, cAutoEventsRepository& repo) {
  testutil::WriteBytes(log.dir() / "auto_events.csv", bytes);
  testutil::CatchFatalExit catcher;
  try {
    repo.Load(text::Utf8ToWide(log.dir().str()) + L"/%s");
  } catch (const testutil::FatalExitCalled& e) {
    return e.code;
  }
  return -1;
}

TEST(AutoEventsFile, PairsAreWrittenOneALineAndReadBackInOrder) {
  testutil::LogCapture log;
  cAutoEventsRepository repo;
  repo.entries = {{12, 3}, {4, -1}, {12, 7}};
  ASSERT_TRUE(repo.Save(text::Utf8ToWide(log.dir().str())));
  const std::string bytes = testutil::ReadBytes(log.dir() / "auto_events.csv");
  EXPECT_EQ(bytes, "12;3\r\n4;-1\r\n12;7\r\n");
  cAutoEventsRepository back;
  back.entries = {{1, 1}};
  EXPECT_EQ(LoadAutoEvents(log, bytes, back), -1);
  EXPECT_EQ(back.entries, repo.entries);

  cAutoEventsRepository empty;
  ASSERT_TRUE(empty.Save(text::Utf8ToWide(log.dir().str())));
  EXPECT_EQ(testutil::ReadBytes(log.dir() / "auto_events.csv"), "");
  EXPECT_EQ(LoadAutoEvents(log, "", back), -1);
  EXPECT_TRUE(back.entries.empty());
}

TEST(AutoEventsFile, CommentsAndShortLinesAreSkippedAndAThirdColumnEndsLoading) {
  testutil::LogCapture log;
  cAutoEventsRepository repo;
  EXPECT_EQ(LoadAutoEvents(log, "# chosen;options;here\n5;6;\r\n8\n\n9;10", repo), -1);
  EXPECT_EQ(repo.entries, (std::vector<std::pair<int, int>>{{5, 6}, {9, 10}}));
  EXPECT_EQ(log.Count(L"WARNING: auto_events.csv line 3 holds no option; it is skipped"), 1);

  EXPECT_EQ(LoadAutoEvents(log, "1;2\n3;4;5\n", repo), 1);
  EXPECT_FALSE(repo.Save(text::Utf8ToWide(log.dir().str()) + L"/missing"));
}

}  // namespace
