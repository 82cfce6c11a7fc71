/*
 * Checks the table helpers of loading and saving: number, bool, colour and name reading, 64-bit
 * whole-text reading, C-locale formatting with exact float round trips, path building,
 * cTableWriter output, opening tables, and reading keyed text lines. Each test that writes or
 * opens a file captures the log with LogCapture and compares its lines exactly, so the order of
 * the opening line, the path and the result line is part of what is checked. CatchFatalExit turns
 * the fatal exit of loading into a FatalExitCalled exception, so a missing table is checked inside
 * the test process. The death test alone runs the real exit, in a child process.
 */
#include "shell/table_io.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "files/fatal_catch.h"
#include "shell/log_capture.h"
#include "shell/csv_reader.h"
#include "test_util.h"

namespace {

using testutil::CatchFatalExit;
using testutil::FatalExitCalled;
using testutil::LogCapture;

// Each text goes to ParseInt twice, as a wide and as a UTF-8 string, and both must agree;
// ParseFloat takes the wide one. Leading blanks and one sign are taken, digits are read up to the
// first character that cannot go on, and text with no digit gives 0. ParseInt stops at the '.', so
// "3.75" gives 3, while ParseFloat reads the fraction and exponent but stops before a bare "e", so
// "2e" gives 2.
TEST(TableValues, NumbersFollowTheLeadingDigitsRule) {
  struct Case {
    std::wstring text;
    int asInt;
    float asFloat;
  };
  // Values out of range are clamped, not wrapped: eleven nines give INT_MAX, and "1e999" gives
  // FLT_MAX as a float while its int reading stops at the 'e' with 1. "inf" and "nan" start with
  // no digit, so both readings give 0.
  const Case cases[] = {
      {L"42", 42, 42.0f},
      {L"  -17abc", -17, -17.0f},
      {L"+8", 8, 8.0f},
      {L"", 0, 0.0f},
      {L"abc", 0, 0.0f},
      {L"-", 0, 0.0f},
      {L"3.75", 3, 3.75f},
      {L"1,5", 1, 1.0f},  // the C locale: a comma ends the number
      {L".5", 0, 0.5f},
      {L"2e3", 2, 2000.0f},
      {L"2e", 2, 2.0f},
      {L"inf", 0, 0.0f},
      {L"nan", 0, 0.0f},
      {L"99999999999", INT_MAX, 99999999999.0f},
      {L"-99999999999", INT_MIN, -99999999999.0f},
      {L"1e999", 1, FLT_MAX},
      {L"1e-999", 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.text));
    EXPECT_EQ(tables::ParseInt(c.text), c.asInt);
    EXPECT_EQ(tables::ParseInt(text::WideToUtf8(c.text)), c.asInt);
    EXPECT_FLOAT_EQ(tables::ParseFloat(c.text), c.asFloat);
  }
  // A negative number counts as true, and "0x1" counts as false, so ParseBool does not take a hex
  // prefix.
  EXPECT_TRUE(tables::ParseBool(L"-1"));
  EXPECT_FALSE(tables::ParseBool(L"0x1"));
  // ParseColour reads hex digits after an optional 0x and stops at the first other character, so
  // "0xff8000zz" gives 0xFF8000. More digits than 32 bits hold clamp to 0xFFFFFFFF, and text with
  // no hex digit gives 0.
  EXPECT_EQ(tables::ParseColour(L"FF8000"), 0xFF8000u);
  EXPECT_EQ(tables::ParseColour(L"0xff8000zz"), 0xFF8000u);
  EXPECT_EQ(tables::ParseColour(L"1FFFFFFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(tables::ParseColour(L"xyz"), 0u);
  // A name is cut to 99 characters: 150 in, 99 out.
  EXPECT_EQ(tables::ParseName(std::wstring(150, L'n')).size(), 99u);
}

// The whole-text reading shares the 64-bit rule of the leading-digits one:
// the same values, and anything beyond 64 bits refused rather than wrapped;
// only blanks may follow the number.
TEST(TableValues, WholeTextIntegersAgreeWithTheLeadingDigitsRule) {
  struct Case {
    std::wstring text;
    bool whole;       // ParseWholeInt64 takes it
    bool leading;     // ParseInt64 takes it
    int64_t value;    // what both give when they take it
  };
  // "12abc" and "1 2" split the two rules: the leading-digits reading takes 12 and 1, the
  // whole-text one refuses them because something other than a blank follows. One past INT64_MAX
  // or below INT64_MIN is refused by both, unlike ParseInt, which clamps.
  const Case cases[] = {
      {L" 42 ", true, true, 42},
      {L"+8", true, true, 8},
      {L"-9223372036854775808", true, true, INT64_MIN},
      {L"9223372036854775807", true, true, INT64_MAX},
      {L"9223372036854775808", false, false, 0},
      {L"-9223372036854775809", false, false, 0},
      {L"12abc", false, true, 12},
      {L"1 2", false, true, 1},
      {L"+-5", false, false, 0},
      {L"", false, false, 0},
      {L"\xFF15", false, false, 0},  // a full-width digit is no digit
  };
  // Both outputs start at -1, so a refused text can be seen to leave the value alone; ParseInt64's
  // value is compared only where it takes the text.
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.text));
    int64_t whole = -1;
    EXPECT_EQ(tables::ParseWholeInt64(c.text, whole), c.whole);
    EXPECT_EQ(whole, c.whole ? c.value : -1);  // a refused text leaves the value alone
    int64_t leading = -1;
    EXPECT_EQ(tables::ParseInt64(c.text, &leading), c.leading);
    if (c.leading) {
      EXPECT_EQ(leading, c.value);
    }
  }
}

// Six decimals as with %f, and more where six would lose the value: -0.0000004 at six would print
// as "-0.000000". FormatColour writes upper-case hex without leading zeros.
TEST(TableValues, WrittenInTheCLocale) {
  EXPECT_EQ(tables::FormatInt(-12), "-12");
  EXPECT_EQ(tables::FormatFloat(1.5), "1.500000");
  EXPECT_EQ(tables::FormatFloat(-0.0000004), "-0.0000004");
  EXPECT_EQ(tables::FormatFloat(1234567.25), "1234567.250000");
  EXPECT_EQ(tables::FormatColour(0xA0b1), "A0B1");
}

// A save loads the very values it was made from: six decimals where they
// give the value back (every value an author types), more where they do not.
TEST(TableValues, FloatingValuesReadBackExactly) {
  EXPECT_EQ(tables::FormatFloat(12.5), "12.500000");
  EXPECT_EQ(tables::FormatFloat(0.1f), "0.100000");
  EXPECT_EQ(tables::FormatFloat(37.5f), "37.500000");
  // Production points as play leaves them: "-19.600000" would come back changed.
  const double points = std::nextafter(-19.6, 0.0);
  ASSERT_NE(tables::FormatFloat(points), "-19.600000");
  // Each double must come back equal through ParseDouble and never in exponent form, so 1e-9 and
  // 9.87654321e12 are written in plain digits.
  const double doubles[] = {points, 1.0 / 3.0, 123456.789012345, -0.0000004, 1e-9, 9.87654321e12};
  for (const double v : doubles) {
    const std::string text = tables::FormatFloat(v);
    EXPECT_EQ(tables::ParseDouble(text::Utf8ToWide(text)), v) << text;
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
  }
  // Floats go back through ParseFloat at float precision; 16777217.0f is already 16777216 once
  // stored, and the values near FLT_MAX and the smallest normal float must come back as well.
  const float floats[] = {1.0f / 3.0f, 0.7f * 0.3f, 16777217.0f, 3.4e38f, 1.17549435e-38f, -2.5e-7f};
  for (const float v : floats) {
    const std::string text = tables::FormatFloat(v);
    EXPECT_EQ(tables::ParseFloat(text), v) << text;
  }
  // Zero as a colour is the single digit, not padded.
  EXPECT_EQ(tables::FormatColour(0), "0");
}

TEST(TablePaths, FileNameIsSubstitutedLiterally) {
  // The file name replaces the %s as plain text.
  EXPECT_EQ(tables::TablePath(L"data\\scenarios\\Demo\\%s", L"cities.csv"), L"data\\scenarios\\Demo\\cities.csv");
  // A folder name holding '%' arrives escaped; nothing is read from the (absent) arguments.
  EXPECT_EQ(tables::TablePath(L"data\\save\\100%% %n %d\\%s", L"x.csv"), L"data\\save\\100% %n %d\\x.csv");
  // WriterPath joins a folder and a file name with a backslash and takes no format string.
  EXPECT_EQ(tables::WriterPath(L"data\\save\\A", L"cities.csv"), L"data\\save\\A\\cities.csv");
}

// Every kind of value a writer puts out comes back the same through the reader.
TEST(TableWriter, RoundTripThroughTheCsvReaderWithCrLfAndNoFinalLineEnd) {
  testutil::TempDir dir;
  LogCapture log;
  const std::string path = dir / "cities.csv";
  struct Row {
    std::wstring name;
    int number;
    double amount;
    uint32_t colour;
  };
  const std::vector<Row> rows = {
      {L"Warszawa", 7, 10.5, 0xFF0000},
      {L"\u0141\u00F3d\u017A", -3, -0.25, 0x00A0FF},  // code page 1250 letters
      {L"Zero", 0, 0.0, 0},
      {L"Big", INT_MAX, 123456.125, 0xFFFFFFFF},
  };
  {
    // The writer lives in an inner scope, so it is closed and gone before the file is read back.
    tables::cTableWriter w;
    ASSERT_TRUE(w.Open(text::Utf8ToWide(path)));
    w.Header(L"#Cities");
    w.Header(L"#Name;Number;Amount;Colour");
    for (const Row& r : rows) {
      // NewLine comes before each row, so the last row has no line end, and each value is followed
      // by ';'.
      w.NewLine();
      w.Name(r.name);
      w.Int(r.number);
      w.Float(r.amount);
      w.Colour(r.colour);
    }
    EXPECT_TRUE(w.Close());
  }
  const std::string bytes = testutil::ReadBytes(path);
  // The headers are written as given, each on its own line; the first row shows 10.5 as
  // "10.500000" and the colour in upper-case hex, with a trailing ';'.
  EXPECT_EQ(bytes.rfind("#Cities\r\n#Name;Number;Amount;Colour\r\nWarszawa;7;10.500000;FF0000;\r\n", 0), 0u);
  EXPECT_NE(bytes.back(), '\n');
  // Every LF must belong to a CRLF.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_EQ(bytes[i - 1], '\r') << "bare LF at " << i;
    }
  }
  // No empty line: neither the headers nor NewLine add a line end twice.
  EXPECT_EQ(bytes.find("\r\n\r\n"), std::string::npos);

  cCsvReader reader(path);
  ASSERT_TRUE(reader.IsLoaded());
  std::vector<Row> back;
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < 4) continue;  // the headers are comments
    back.push_back({reader.Field(0), tables::ParseInt(reader.Field(1)), tables::ParseFloat(reader.Field(2)),
                    tables::ParseColour(reader.Field(3))});
  }
  ASSERT_EQ(back.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].name, rows[i].name);
    EXPECT_EQ(back[i].number, rows[i].number);
    // Compared as floats, since ParseFloat reads the amount at float precision.
    EXPECT_FLOAT_EQ(static_cast<float>(back[i].amount), static_cast<float>(rows[i].amount));
    EXPECT_EQ(back[i].colour, rows[i].colour);
  }
  // The log holds exactly three lines, the opening notice, the path and the success line; the rows
  // and Close add nothing.
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"Opening file for writing...", text::Utf8ToWide(path),
                                                      L"File opened OK"}));
}

// Names that would split or drop a column keep the columns in place.
TEST(TableWriter, NamesCannotShiftColumns) {
  testutil::TempDir dir;
  LogCapture log;
  const std::string path = dir / "units.csv";
  {
    tables::cTableWriter w;
    ASSERT_TRUE(w.Open(text::Utf8ToWide(path)));
    w.Header(L"#Units");
    w.NewLine();
    // ';' would start a new column and CR or LF a new row; each of the three becomes a blank, so
    // the record keeps its two fields.
    w.Name(L"a;b\r\nc");
    w.Int(1);
    w.NewLine();
    // An empty name still takes its column, so the number stays in field 1.
    w.Name(L"");
    w.Int(2);
  }
  cCsvReader reader(path);
  // The first record is the header comment.
  reader.ReadRecord(false);
  ASSERT_EQ(reader.ReadRecord(false), 2);
  EXPECT_EQ(reader.Field(0), L"a b  c");
  EXPECT_EQ(reader.Field(1), L"1");
  ASSERT_EQ(reader.ReadRecord(false), 2);
  EXPECT_EQ(reader.Field(1), L"2");
}

TEST(TableWriter, UnwritableFileIsLoggedAndNotFatal) {
  testutil::TempDir dir;
  LogCapture log;
  CatchFatalExit fatal;
  tables::cTableWriter w;
  const std::wstring path = text::Utf8ToWide(dir / "no/such/folder/x.csv");
  // Open fails because the folder does not exist; the writes after it are ignored. Any fatal exit
  // would throw here and fail the test, so the failure is shown not to end loading.
  EXPECT_FALSE(w.Open(path));
  w.NewLine();
  w.Int(1);  // ignored, no crash
  EXPECT_EQ(log.Lines(),
            (std::vector<std::wstring>{L"Opening file for writing...", path, L"Error opening file for writing"}));
}

// /dev/full accepts the open but refuses every write.
TEST(TableWriter, FailedWriteIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  LogCapture log;
  tables::cTableWriter w;
  ASSERT_TRUE(w.Open(L"/dev/full"));
  // A long header makes sure bytes reach the device; Close must then report the failure and log it
  // with the path.
  w.Header(std::wstring(100000, L'#'));
  EXPECT_FALSE(w.Close());
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR: writing /dev/full failed"));
}

TEST(TableLoader, OpeningLogsAndAMissingTableIsFatal) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "cities.csv", "#Cities\r\nA;1;2;\r\n");
  LogCapture log;
  CatchFatalExit fatal;
  cCsvReader reader;
  const std::wstring present = text::Utf8ToWide(dir / "cities.csv");
  // The opening line given, then the path, then the success line.
  EXPECT_TRUE(tables::OpenTable(reader, present, {L"Otwieram plik z miastami ze sciezka..."}));
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"Otwieram plik z miastami ze sciezka...", present, L"Otwarcie OK"}));

  const std::wstring missing = text::Utf8ToWide(dir / "flags.txt");
  // A missing required table goes to the fatal exit with code 1, which CatchFatalExit turns into
  // FatalExitCalled; the last three log lines are the opening line, the path and the failure line.
  try {
    tables::OpenTable(reader, missing, {L"Opening flags"});
    ADD_FAILURE() << "a missing table must end the process";
  } catch (const FatalExitCalled& e) {
    EXPECT_EQ(e.code, 1);
  }
  auto lines = log.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ((std::vector<std::wstring>(lines.end() - 3, lines.end())),
            (std::vector<std::wstring>{L"Opening flags", missing, L"Blad otwarcia pliku! (nie istnieje?)"}));

  // With the last field set the table is optional: a missing file returns false and logs the
  // second field instead of taking the fatal exit.
  tables::sTableOpen optional{L"Opening places", L"no places", tables::kOpenOkLine, true};
  EXPECT_FALSE(tables::OpenTable(reader, missing, optional));
  EXPECT_EQ(log.Lines().back(), L"no places");
}

// The death test matches this stderr marker, which shows that the teardown ran before the exit.
void TearDownForTest() { std::fputs("game torn down\n", stderr); }

// The real exit: teardown once, then the process ends with code 1.
TEST(TableLoaderDeathTest, FatalExitTearsDownAndEndsWithCodeOne) {
  // The threadsafe style runs the test binary anew in the child, so the teardown set inside the
  // statement belongs to that child alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tables::SetGameTeardown(&TearDownForTest);
        tables::FatalLoadExit();
      },
      ::testing::ExitedWithCode(1), "game torn down");
}

}  // namespace

namespace {

TEST(KeyedLines, LinesAndTokens) {
  testutil::TempDir dir;
  LogCapture log;
  // The file mixes CRLF and a bare LF, holds one line in a single-byte code page, and ends with a
  // line of 14 characters against a limit of 12.
  testutil::WriteBytes(dir / "ai_data.csv", "# ai data\r\nCountry;2\r\n;;Key;;1;2;\r\n\xA3\xF3\x64\x9F;x\n" +
                                                std::string(14, 'z') + "\r\n");
  std::vector<std::wstring> lines;
  const std::wstring path = text::Utf8ToWide(dir / "ai_data.csv");
  // Comment lines are kept as well; a line over the limit is cut to 12 characters and logged with
  // its number, here 5.
  ASSERT_TRUE(tables::ReadTextLines(path, 12, lines));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"# ai data", L"Country;2", L";;Key;;1;2;", L"\u0141\u00F3d\u017A;x",
                                              L"zzzzzzzzzzzz"}));
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: line 5 of "));
  // Empty tokens are dropped, so leading, doubled and trailing ';' add no entries, and a line of
  // separators alone gives none.
  EXPECT_EQ(tables::SplitTokens(lines[2]), (std::vector<std::wstring>{L"Key", L"1", L"2"}));
  EXPECT_TRUE(tables::SplitTokens(L";;;").empty());
  // A missing file returns false instead of ending loading.
  EXPECT_FALSE(tables::ReadTextLines(text::Utf8ToWide(dir / "none.csv"), 10, lines));
}

}  // namespace
