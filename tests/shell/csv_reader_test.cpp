/*
 * Checks cCsvReader on in-memory bytes and on files. Fields are split on semicolons, and a record
 * ends at CR, LF or CR LF. Empty fields are dropped unless keepEmpty is set, and a leading # makes
 * the record a comment. The tests also cover single bytes read as wide characters, a missing file,
 * and a path found regardless of case.
 */
#include <gtest/gtest.h>

#include "shell/csv_reader.h"
#include "test_util.h"

namespace {

using Records = std::vector<std::vector<std::wstring>>;

// Collects the Fields of each record until AtEnd; one more ReadRecord past the end must still
// return 0.
Records ReadAll(const std::string& bytes, bool keepEmpty) {
  cCsvReader r;
  r.OpenBytes(bytes);
  Records out;
  while (!r.AtEnd()) {
    r.ReadRecord(keepEmpty);
    out.push_back(r.Fields());
  }
  EXPECT_EQ(r.ReadRecord(keepEmpty), 0);
  return out;
}

TEST(CsvReader, RecordAndFieldRules) {
  struct Case {
    std::string bytes;
    bool keepEmpty;
    Records want;
  };
  // Without keepEmpty, empty fields vanish ("a;;c" gives two); with it they stay, even one after a
  // trailing semicolon. A record that starts with # reads as empty even with keepEmpty, but #
  // later in a record is text. CR LF counts as one end, the last record needs no end, and spaces
  // around fields are kept.
  const Case cases[] = {
      {"a;b;c\r\nd;e\r", false, {{L"a", L"b", L"c"}, {L"d", L"e"}}},
      {"a;;c\r", false, {{L"a", L"c"}}},
      {"a;;c\r", true, {{L"a", L"", L"c"}}},
      {"a;b;\r", false, {{L"a", L"b"}}},
      {"a;b;\r", true, {{L"a", L"b", L""}}},
      {";a\r", false, {{L"a"}}},
      {"# comment;x\r", false, {{}}},
      {"# comment;x\r;\r", true, {{}, {L"", L""}}},
      {"x;#y\r", false, {{L"x", L"#y"}}},
      {"a;b\rc", false, {{L"a", L"b"}, {L"c"}}},
      {"\r", false, {{}}},
      {"\r", true, {{L""}}},
      {" a ; b \r", false, {{L" a ", L" b "}}},
      // A bare LF ends a record too, so files saved with LF line ends read line by line.
      {"a;b\nc;d", false, {{L"a", L"b"}, {L"c", L"d"}}},
      {"a;\n\nb\n", true, {{L"a", L""}, {L""}, {L"b"}}},
      {"a;b\r\n\r\nc\r\n", false, {{L"a", L"b"}, {}, {L"c"}}},
      {"\xA3\xF3\xB3;\x80\r", false, {{L"\u0141\u00F3\u0142", L"\u20AC"}}},
  };
  // The input bytes are printed so a failing case can be found.
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes, c.keepEmpty), c.want) << c.bytes;
}

TEST(CsvReader, MissingFileIsAtItsEndAtOnce) {
  // A missing file is not loaded and is already at its end, so a read loop stops at once.
  cCsvReader r(std::wstring(L"/nonexistent/none.csv"));
  EXPECT_FALSE(r.IsLoaded());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadRecord(false), 0);
}

TEST(CsvReader, ReadsAFileThroughTheCaseInsensitivePath) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "Tables/Units.csv", "1;Infantry\r2;Armour\r");
  // The file was written as Tables/Units.csv but is opened in lower case with a backslash; the
  // reader still finds it.
  cCsvReader r(dir / "tables\\units.csv");
  ASSERT_TRUE(r.IsLoaded());
  ASSERT_EQ(r.ReadRecord(false), 2);
  EXPECT_EQ(r.Field(1), L"Infantry");
  // A field index past the end of the record gives an empty string.
  EXPECT_EQ(r.Field(9), L"");
  ASSERT_EQ(r.ReadRecord(false), 2);
  EXPECT_TRUE(r.AtEnd());
  // Both records read count toward RecordCount.
  EXPECT_EQ(r.RecordCount(), 2);
}

}  // namespace
