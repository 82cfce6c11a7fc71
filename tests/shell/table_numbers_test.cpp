// The one integer rule every table reader of the shell shares.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "shell/log_capture.h"
#include "shell/table_io.h"

namespace {

using testutil::LogCapture;

// Each case is checked through narrow and wide ParseInt64 and through FieldInt, which warns only
// when it refuses a value.
TEST(TableNumbers, SixtyFourBitParseAndTheIntRuleRefuseWhatDoesNotFit) {
  LogCapture log;
  struct Case {
    std::string text;
    bool parsed;
    int64_t value;
    int asInt;
    bool warns;
  } cases[] = {
      {" 42x", true, 42, 42, false},
      {"-2147483648", true, INT_MIN, INT_MIN, false},
      {"2147483647", true, INT_MAX, INT_MAX, false},
      {"2147483648", true, 2147483648LL, 0, true},
      {"4294967297", true, 4294967297LL, 0, true},  // never wrapped to 1
      {"-2147483649", true, -2147483649LL, 0, true},
      {"9223372036854775807", true, INT64_MAX, 0, true},
      {"-9223372036854775808", true, INT64_MIN, 0, true},
      {"9223372036854775808", false, 0, 0, true},
      {"99999999999999999999999", false, 0, 0, true},
      {"abc", false, 0, 0, false},
      {"-", false, 0, 0, false},
      {"", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    // v starts at -1 and failing cases expect 0, so a failed parse still writes its output.
    int64_t v = -1;
    EXPECT_EQ(tables::ParseInt64(c.text, &v), c.parsed) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // This widens byte by byte, which is enough for these ASCII cases.
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_TRUE(tables::ParseInt64(wide, &v) == c.parsed && v == c.value) << c.text;
    const size_t before = log.Lines().size();
    EXPECT_EQ(tables::FieldInt(c.text, L"here"), c.asInt) << c.text;
    // A warning shows as growth in the captured lines; text with no number reads 0 silently.
    EXPECT_EQ(log.Lines().size() > before, c.warns) << c.text;
  }
  EXPECT_EQ(log.Count(L"WARNING: here: the number 4294967297 does not fit an int; read as 0"), 1);
  // ClampToInt saturates: 2 * INT_MAX gives INT_MAX.
  EXPECT_EQ(tables::ClampToInt(int64_t{INT_MAX} + INT_MAX), INT_MAX);
  EXPECT_EQ(tables::ClampToInt(int64_t{INT_MIN} - 2), INT_MIN);
}

TEST(TableNumbers, ComputedValuesBecomeIntsWithinTheIntRange) {
  const struct {
    double value;
    int expected;
  } cases[] = {
      {3.9, 3},
      {-3.9, -3},
      {2147483647.9, INT_MAX},
      {2147483648.0, INT_MAX},
      {-2147483648.9, INT_MIN},
      {-2147483649.0, INT_MIN},
      {1e30, INT_MAX},
      {-1e30, INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MAX},
      {-std::numeric_limits<double>::infinity(), INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // Values truncate toward zero and saturate at the int limits, and NaN gives 0.
  for (const auto& c : cases) EXPECT_EQ(tables::TruncateToInt(c.value), c.expected) << c.value;
}

TEST(TableNumbers, AttributeNumbersAreTheirLeadingDecimalNumberOrNothing) {
  struct Case {
    std::string text;
    bool parsed;
    double value;
  } doubles[] = {
      {"25.5", true, 25.5},  {" -1.5e1x", true, -15.0}, {"12abc", true, 12.0},  {".5", true, 0.5},
      {"5.", true, 5.0},     {"1e", true, 1.0},         {"1e-400", true, 0.0},  {"1e308", true, 1e308},
      {"0.000000000000000000000000000000000000000000000000000000000000000001e-300", true, 0.0},
      {"1e400", false, 0},   {"-1e400", false, 0},      {"0x10", false, 0},     {"-0X1", false, 0},
      {"nan", false, 0},     {"inf", false, 0},         {"abc", false, 0},      {"", false, 0},
      {"1" + std::string(400, '0'), false, 0},
  };
  for (const Case& c : doubles) {
    // Unlike ParseInt64, a failed parse must leave -7 in place.
    double v = -7.0;
    EXPECT_EQ(tables::ParseLeadingDouble(c.text, &v), c.parsed) << c.text;
    EXPECT_EQ(v, c.parsed ? c.value : -7.0) << c.text;
  }
  struct IntCase {
    std::string text;
    bool parsed;
    int value;
  } ints[] = {
      {"12abc", true, 12}, {"12.9", true, 12}, {" -3", true, -3}, {"2147483647", true, INT_MAX},
      {"2147483648", false, 0}, {"0x10", false, 0}, {"abc", false, 0}, {"", false, 0},
  };
  // A fraction is cut at the point ("12.9" gives 12), and a value past INT_MAX is refused without
  // writing.
  for (const IntCase& c : ints) {
    int v = -7;
    EXPECT_EQ(tables::ParseLeadingInt(c.text, &v), c.parsed) << c.text;
    EXPECT_EQ(v, c.parsed ? c.value : -7) << c.text;
  }
}

TEST(TableNumbers, OneLineSplitterForEveryEnding) {
  // CRLF and LF both end a line, an empty line is kept, and a final newline adds no empty last
  // line.
  const auto lines = tables::SplitLines("a\r\nb\n\r\nc");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "c");
  EXPECT_EQ(tables::SplitLines("a\n").size(), 1u);
}

}  // namespace
