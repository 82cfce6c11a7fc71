/*
 * Checks the console log file byte for byte: UTF-16LE lines ending in CR LF, a byte-order mark
 * only after Restart, nothing written after Close, and large batches kept whole and in order. It
 * also checks that lines from two threads never mix, and the line TracedSleep adds to the global
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/log_capture.h"
#include "test_util.h"

namespace {

// Turns expected text into the UTF-16LE bytes the log writes, so tests can compare raw file
// contents.
std::string Utf16(const std::wstring& s) { return text::WideToUtf16LE(s); }

TEST(ConsoleLog, Utf16LeLinesWithCrLfAndTheBomOnlyAfterRestart) {
  testutil::TempDir dir;
  std::string path = dir / "ConsoleOut.txt";
  cConsoleLog log(path);
  log.WriteLine(L"Running Corvanel v1.14");
  log.WriteLine(L"");
  log.WriteLine(L"\U0001F600");
  // Before any Restart, the file starts directly with the first line and has no mark; the
  // character above the basic plane takes two 16-bit units before its CR LF.
  EXPECT_EQ(testutil::ReadBytes(path),
            Utf16(L"Running Corvanel v1.14\r\n\r\n") + std::string("\x3D\xD8\x00\xDE\r\0\n\0", 8));
  // Restart drops the earlier lines and starts the file with the mark, as the next expectation
  // shows.
  log.Restart();
  log.WriteLine(L"a");
  EXPECT_EQ(testutil::ReadBytes(path), std::string("\xFF\xFE", 2) + Utf16(L"a\r\n"));
  log.Close();
  // After Close, a line is dropped and the file stays as it was.
  log.WriteLine(L"dropped");
  EXPECT_EQ(testutil::ReadBytes(path), std::string("\xFF\xFE", 2) + Utf16(L"a\r\n"));
}

// A batch larger than the piece it is written in comes out whole and in order.
TEST(ConsoleLog, ManyLinesInOneCallReadAsSeparateLines) {
  testutil::TempDir dir;
  std::string path = dir / "ConsoleOut.txt";
  cConsoleLog log(path);
  std::vector<std::wstring> lines;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    lines.push_back(L"<effect> found at row " + std::to_wstring(i));
    expected += Utf16(lines.back() + L"\r\n");
  }
  log.WriteLine(L"before");
  log.WriteLines(lines);
  // An empty batch adds nothing to the file.
  log.WriteLines({});
  EXPECT_EQ(testutil::ReadBytes(path), Utf16(L"before\r\n") + expected);
}

TEST(ConsoleLog, TwoThreadsWriteWholeLines) {
  testutil::TempDir dir;
  std::string path = dir / "ConsoleOut.txt";
  cConsoleLog log(path);
  auto writer = [&log](wchar_t tag) {
    for (int i = 0; i < 1000; ++i) log.WriteLine(text::Format(L"%c line %04d of the worker's long text", tag, i));
  };
  std::thread a(writer, L'A'), b(writer, L'B');
  a.join();
  b.join();
  std::string bytes = testutil::ReadBytes(path);
  // Decodes the whole file with no mark to skip, since this log was never restarted.
  std::wstring all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
  int counts[2] = {0, 0};
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L"\r\n", start);
    ASSERT_NE(end, std::wstring::npos);
    std::wstring line = all.substr(start, end - start);
    // Every line is 37 characters: the tag (1), " line " (6), four digits (4) and " of the
    // worker's long text" (26); any other length means the two threads mixed inside a line.
    ASSERT_EQ(line.size(), 37u) << text::WideToUtf8(line);
    ASSERT_TRUE(line[0] == L'A' || line[0] == L'B');
    // The tag minus 'A' picks the counter: A goes to 0 and B to 1.
    ++counts[line[0] - L'A'];
    start = end + 2;
  }
  EXPECT_EQ(counts[0], 1000);
  EXPECT_EQ(counts[1], 1000);
}

TEST(ConsoleLog, TracedSleepLogsItsCaller) {
  // The global log is in the working folder; run in a scratch folder.
  testutil::LogCapture log;
  // The expected line shows the caller name, the number and then the sleep in ms.
  TracedSleep(0, "theads", 42);
  std::string bytes = testutil::ReadBytes("ConsoleOut.txt");
  EXPECT_EQ(bytes, std::string("\xFF\xFE", 2) + Utf16(L"S: theads : 42 : 0 ms\r\n"));
}

}  // namespace
