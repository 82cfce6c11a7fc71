// auto_events.csv: the computer's choice per scripted event, written into
// every save and read back at its load.
#include <gtest/gtest.h>

#include "events/event_manager.h"
#include "files/fatal_catch.h"
#include "platform/text.h"
#include "shell/text_base.h"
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

TEST(AutoEventsFile, CommentsAndEmptyLinesAreSkippedAndALineOfOneOrThreeFieldsEndsLoading) {
  testutil::LogCapture log;
  TextBase().Clear();  // the keys stand for their texts
  cAutoEventsRepository repo;
  EXPECT_EQ(LoadAutoEvents(log, "# chosen;options;here\n#\n5;6;\r\n\r\n9;10", repo), -1);
  EXPECT_EQ(repo.entries, (std::vector<std::pair<int, int>>{{5, 6}, {9, 10}}));
  EXPECT_EQ(log.Count(L"empty_line..."), 1);
  // The end of a file after its last line end reads as one more empty line.
  EXPECT_EQ(LoadAutoEvents(log, "1;2\n", repo), -1);
  EXPECT_EQ(log.Count(L"empty_line..."), 2);

  for (const char* bad : {"1;2\n3;4;5\n", "1;2\n8\n"}) EXPECT_EQ(LoadAutoEvents(log, bad, repo), 1) << bad;
  EXPECT_EQ(log.Count(L"error:_cannot_handle_word_from_column_3_for_auto_events_repository."), 1);
  EXPECT_EQ(log.Count(L"error:_cannot_handle_word_from_column_2_for_auto_events_repository."), 1);
  EXPECT_EQ(log.Count(L"auto_events.csv line 2: 8"), 1);
  // A write that fails is the saver's to report; the game goes on.
  EXPECT_FALSE(repo.Save(text::Utf8ToWide(log.dir().str()) + L"/missing"));
  EXPECT_EQ(log.Count(L"error_opening_file_for_writing"), 1);
}

}  // namespace
