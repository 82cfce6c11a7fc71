/*
 * Tests the text helpers: printf-style wide and narrow formatting, and conversions between wide
 * strings and UTF-16LE, UTF-8, code page 1250 and raw bytes. The formatting fixture sends every
 * format warning to g_warnings through Collect, so a case can count the warnings a call raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// Shared by every FormatTest. SetUp empties it, so each test counts only its own warnings.
std::vector<std::wstring> g_warnings;
void Collect(const std::wstring& line) { g_warnings.push_back(line); }

class FormatTest : public ::testing::Test {
protected:
  // The vector is cleared before the sink is installed, so no earlier warning is counted.
  void SetUp() override {
    g_warnings.clear();
    text::SetFormatWarningSink(&Collect);
  }
  // Resetting the sink to nullptr detaches Collect when the test ends. The TextConversion tests,
  // which use no fixture, run with no sink set by this file.
  void TearDown() override { text::SetFormatWarningSink(nullptr); }
};

TEST_F(FormatTest, WindowsWideConversions) {
  struct Case {
    std::wstring got, want;
  };
  // A named std::string checks that %s also takes a narrow string object, not only a literal.
  const std::string narrow = "narrow";
  // The cases cover %s with wide and narrow arguments, %S and %hs, width, left-justify, zero-pad,
  // precision, %%, and hex of -1 read as its 32-bit pattern. They also cover %*d taking its width
  // from an argument, and the %ld and %I64d length modifiers. The minimum int is written as
  // -2147483647 - 1 because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {text::Format(L"%s!", L"wide"), L"wide!"},
      {text::Format(L"%S!", "narrow"), L"narrow!"},
      {text::Format(L"%s", narrow), L"narrow"},
      {text::Format(L"%ls|%hs", std::wstring(L"a"), "b"), L"a|b"},
      {text::Format(L"[%3i]", 7), L"[  7]"},
      {text::Format(L"[%-3i]", 7), L"[7  ]"},
      {text::Format(L"%02d:%02d", 5, 30), L"05:30"},
      {text::Format(L"%.2f", 1.14f), L"1.14"},
      {text::Format(L"%i%%", 50), L"50%"},
      {text::Format(L"%08x", 0xBEEFu), L"0000beef"},
      {text::Format(L"%X", 255), L"FF"},
      {text::Format(L"%x", -1), L"ffffffff"},
      {text::Format(L"%d", -2147483647 - 1), L"-2147483648"},
      {text::Format(L"%u", 4000000000u), L"4000000000"},
      {text::Format(L"%c%c", L'o', 'k'), L"ok"},
      {text::Format(L"%5.1f|%-6s|", 3.14159, L"ab"), L"  3.1|ab    |"},
      {text::Format(L"%*d", 4, 9), L"   9"},
      {text::Format(L"%ld %I64d", 12L, 34LL), L"12 34"},
      {text::Format(L"Running %s v%.2f", L"Corvanel", 1.14f), L"Running Corvanel v1.14"},
      {text::Format(L"%s", L"\u0105\U0001F600"), L"\u0105\U0001F600"},
  };
  // Each case is checked on its own, so one bad conversion does not hide the others.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // Well-formed calls raise no warning, even with mixed argument types.
  EXPECT_TRUE(g_warnings.empty());
}

// A conversion with no argument, or with an argument of the wrong kind, prints nothing, and the
// rest of the format is kept.
TEST_F(FormatTest, MissingOrMismatchedArgumentsPrintNothingAndWarnOnce) {
  // Two conversions lack arguments, yet the call warns only once.
  EXPECT_EQ(text::Format(L"a%db%sc"), L"abc");
  EXPECT_EQ(g_warnings.size(), 1u);
  g_warnings.clear();
  EXPECT_EQ(text::Format(L"<%d>", L"text"), L"<>");
  EXPECT_EQ(g_warnings.size(), 1u);
  g_warnings.clear();
  // Each call warns for itself, so these two mismatched calls give two warnings in all.
  EXPECT_EQ(text::Format(L"<%s>", 42), L"<>");
  EXPECT_EQ(text::Format(L"<%f>", 42), L"<>");
  EXPECT_EQ(g_warnings.size(), 2u);
  g_warnings.clear();
  // A format from a data file that asks for more than it gets.
  EXPECT_EQ(text::Format(L"%s_is_joining_alliance_%i", L"Ruritania"), L"Ruritania_is_joining_alliance_");
  // The supplied %s still prints. Only the missing %i drops out, with one warning.
  EXPECT_EQ(g_warnings.size(), 1u);
}

// %n would write a character count through the pointer. Format prints nothing for it, leaves
// target at 7 and warns.
TEST_F(FormatTest, PercentNIsNeverHonoured) {
  int target = 7;
  EXPECT_EQ(text::Format(L"x%ny", &target), L"xy");
  EXPECT_EQ(target, 7);
  EXPECT_EQ(g_warnings.size(), 1u);
}

// FormatNarrow gives a std::string. In it, %S takes a wide argument.
TEST_F(FormatTest, NarrowFormat) {
  EXPECT_EQ(text::FormatNarrow("%s=%d", "key", 3), "key=3");
  EXPECT_EQ(text::FormatNarrow("%S", L"w"), "w");
}

// A character outside the Basic Multilingual Plane becomes a surrogate pair. So three characters
// give four UTF-16 code units and eight bytes.
TEST(TextConversion, Utf16LeWithSurrogates) {
  std::wstring s = L"A\u0142\U0001F600";
  std::string bytes = text::WideToUtf16LE(s);
  EXPECT_EQ(bytes, std::string("A\0\x42\x01\x3D\xD8\x00\xDE", 8));
  // The reader takes a count of code units, hence bytes.size() / 2.
  EXPECT_EQ(text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2), s);
  EXPECT_EQ(text::Utf16Length(s), 4u);
}

TEST(TextConversion, Utf8RoundTripAndBadBytes) {
  std::wstring s = L"Za\u017C\u00F3\u0142\u0107 \U0001F600";
  EXPECT_EQ(text::Utf8ToWide(text::WideToUtf8(s)), s);
  // An invalid byte becomes one U+FFFD, and decoding resumes at the next byte.
  EXPECT_EQ(text::Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
  // A sequence cut off at the end of the input gives two replacements here, not one.
  EXPECT_EQ(text::Utf8ToWide("a\xE2\x82"), L"a\uFFFD\uFFFD");
  EXPECT_EQ(text::Utf8ToWide("\xC0\xAF"), L"\uFFFD");  // overlong
}

TEST(TextConversion, Cp1250) {
  EXPECT_EQ(text::Cp1250ToWide("\xA3\xF3\xB3\xE6\x80"), L"\u0141\u00F3\u0142\u0107\u20AC");
  // The last character has no code page 1250 byte, so it comes out as '?'.
  EXPECT_EQ(text::WideToCp1250(L"\u0141\u00F3d\u20AC\u4E00"), "\xA3\xF3" "d\x80?");
  // The stored log text of a failed music stream reads back as written.
  EXPECT_EQ(text::Cp1250ToWide("\xEF\xBF\xBD"), L"\u010F\u017C\u02DD");
}

TEST(TextConversion, ByteWideningRoundTrips) {
  std::string bytes = "ab\x80\xFF";
  std::wstring w = text::WidenBytes(bytes);
  // Bytes from 0x80 up widen with 0xFF in the high byte, as a signed char sign-extended to 16 bits
  // would. NarrowBytes still restores every byte exactly.
  EXPECT_EQ(w, std::wstring(L"ab\uFF80\uFFFF"));
  EXPECT_EQ(text::NarrowBytes(w), bytes);
}

}  // namespace
