// Turn reports filed in memory: stamped with the game's date and turn, read
// back by country and type in filing order; reports.dat written and read
// back, and damaged files that end the list at the last whole record.
#include <gtest/gtest.h>

#include <filesystem>

#include "../files/fatal_catch.h"
#include "../units/unit_fixture.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "world/report_manager.h"

namespace {

// AddReport fills in the date and turn itself: the lambda sets only type, country and text, and
// the expected year, month, day and turn come from the game state at filing time.
TEST(ReportManager, ReportsAreStampedWhenFiledAndReadBackByCountryAndType) {
  unittest::UnitGame game(2, {"."});
  cGame& g = game.game();
  g.date = {2, 10, 1940};
  g.turnCounter = 7;
  cReportManager& m = *g.reportManager;
  auto file = [&](int type, int country, const wchar_t* text) {
    sReport r;
    r.type = type;
    r.country = country;
    r.text = text;
    return m.AddReport(r);
  };
  // The index AddReport returns counts every report filed, across all countries and types, so the
  // third report gets 2 even though only two belong to country 1.
  EXPECT_EQ(file(0, 1, L"first"), 0);
  // The turn counter changes between filings, so the first report keeps turn 7 and later ones take
  // 8, which shows the stamp is taken when a report is filed.
  g.turnCounter = 8;
  EXPECT_EQ(file(1, 2, L""), 1);
  EXPECT_EQ(file(0, 1, L"second"), 2);

  // The output starts with one stale entry, so a size of 2 rather than 3 proves GetReports clears
  // it.
  std::vector<sReport> out = {sReport{}};
  m.GetReports(out, 1, 0);
  ASSERT_EQ(out.size(), 2u) << "the list given is emptied first";
  EXPECT_EQ(out[0].text, L"first");
  EXPECT_EQ(out[1].text, L"second");
  // The expected day is derived from the date through the rules with GetDayOfMonth, not taken as
  // the raw first member of the date.
  EXPECT_EQ(std::make_tuple(out[0].year, out[0].month, out[0].day, out[0].turn, out[0].flag),
            std::make_tuple(1940, 10, g.date.GetDayOfMonth(g.rules), 7, 1));
  EXPECT_EQ(out[1].turn, 8);
  // Country 2 filed only a type 1 report, so asking for type 0 returns nothing.
  m.GetReports(out, 2, 0);
  EXPECT_TRUE(out.empty());
}

// Reports in the order a game files them, each field different.
std::vector<sReport> SampleReports() {
  std::vector<sReport> out;
  for (int i = 0; i < 3; ++i) {
    sReport r;
    // Each field is offset by i, so a swapped or shifted field changes the result; the middle
    // record has flag 0 and empty text.
    r.type = 20 + i;
    r.year = 1939 + i;
    r.month = 9 + i;
    r.day = 10 + i;
    r.turn = 30 + i;
    r.country = 2 + i;
    r.flag = i == 1 ? 0 : 1;
    r.text = i == 1 ? L"" : L"Warsaw \u0142\u00f3d\u017a " + std::to_wstring(i);
    out.push_back(r);
  }
  return out;
}

bool SameReports(const std::vector<sReport>& a, const std::vector<sReport>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const sReport &x = a[i], &y = b[i];
    // std::tie compares all eight fields at once; any one difference fails the match.
    if (std::tie(x.type, x.year, x.month, x.day, x.turn, x.country, x.flag, x.text) !=
        std::tie(y.type, y.year, y.month, y.day, y.turn, y.country, y.flag, y.text))
      return false;
  }
  return true;
}

// Writes v as four little-endian bytes at offset `at`; for example, -2 becomes FE FF FF FF. The
// caller keeps at+4 within the string.
void PutLE(std::string& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

TEST(ReportsFile, TheFileLaysOutTheFlagBeforeTheCountryAndReadsBackWhole) {
  const std::vector<sReport> reports = SampleReports();
  const std::string bytes = cReportManager::Encode(reports);
  ASSERT_EQ(bytes.substr(0, 9), std::string("HxMv1\x03\0\0\0", 9));
  // First record: type, year, month, day, turn, then flag 1 and country 2.
  EXPECT_EQ(bytes.substr(9 + 20, 8), std::string("\x01\0\0\0\x02\0\0\0", 8));
  // The first record's flag sits after 20 bytes: five 4-byte fields (type, year, month, day, turn)
  // following the 9-byte header.
  std::vector<sReport> back;
  ASSERT_TRUE(cReportManager::Decode(bytes, back));
  EXPECT_TRUE(SameReports(back, reports)) << "order, stamps, flags and the empty text kept";
}

// A damaged or hostile file: the list ends at the last whole record and
// nothing is reserved for what the file only claims.
TEST(ReportsFile, DamagedFilesEndTheListAtTheLastWholeRecord) {
  const std::vector<sReport> reports = SampleReports();
  const std::string good = cReportManager::Encode(reports);
  // A record is 32 fixed bytes, with the text length at offset 28, followed by 2 bytes per
  // character. The first text "Warsaw łódź 0" has 13 characters, so second = 9 + 32 + 26 = 67.
  const size_t second = 9 + 32 + 2 * reports[0].text.size();
  struct Case {
    const char* what;
    std::string bytes;
    bool magic;
    size_t kept;
  };
  std::string hugeCount = good, hugeLength = good, negativeLength = good, negativeCount = good;
  // The count field sits right after the 5-byte magic; only three records exist, so decoding keeps
  // those three.
  PutLE(hugeCount, 5, 0x7FFFFFFF);
  PutLE(hugeLength, second + 28, 0x7FFFFFFF);
  PutLE(negativeLength, second + 28, -2);
  PutLE(negativeCount, 5, -1);
  const Case cases[] = {
      {"wrong magic", "HxMv2" + good.substr(5), false, 0},
      {"shorter than the magic", "HxM", false, 0},
      {"no count", "HxMv1", true, 0},
      {"cut inside the second record's numbers", good.substr(0, second + 10), true, 1},
      {"cut inside the first text", good.substr(0, 9 + 32 + 3), true, 0},
      {"a count far beyond the records", hugeCount, true, 3},
      {"a text length beyond the file", hugeLength, true, 1},
      {"a negative text length", negativeLength, true, 1},
      {"a negative count", negativeCount, true, 0},
  };
  for (const Case& c : cases) {
    // Every case starts with one stray entry, and the wrong-magic case still expects 0 kept, so
    // Decode clears the output before checking anything.
    std::vector<sReport> back = {sReport{}};
    EXPECT_EQ(cReportManager::Decode(c.bytes, back), c.magic) << c.what;
    EXPECT_EQ(back.size(), c.kept) << c.what;
    const std::vector<sReport> whole(reports.begin(), reports.begin() + static_cast<long>(c.kept));
    EXPECT_TRUE(SameReports(back, whole)) << c.what;
  }
}

TEST(ReportsFile, SavedReportsLoadIntoAnEmptiedListAndAMissingFileEndsLoading) {
  testutil::LogCapture log;
  unittest::UnitGame game(2, {"."});
  cReportManager& m = *game.game().reportManager;
  for (const sReport& r : SampleReports()) m.AddReport(r);
  const std::wstring folder = text::Utf8ToWide(log.dir().str());
  ASSERT_TRUE(m.Save(folder));
  cReportManager back;
  // The stray report must be gone after Load, so Load replaces the list rather than appending to
  // it.
  back.AddReport(sReport{});
  back.Load(folder + L"/%s");
  EXPECT_TRUE(SameReports(back.Reports(), m.Reports()));
  // Both the Save and the Load are expected to log this line.
  EXPECT_EQ(log.Count(L"Reports file opened OK"), 2);

  // A folder that cannot take the file is a failed save, not an ended game.
  EXPECT_FALSE(m.Save(folder + L"/missing"));
  // While the catcher exists, the fatal exit throws FatalExitCalled instead of ending the process;
  // the Save above ran without it.
  testutil::CatchFatalExit catcher;
  try {
    back.Load(folder + L"/missing/%s");
    ADD_FAILURE() << "loading went on without reports.dat";
  } catch (const testutil::FatalExitCalled& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(log.Count(L"ERROR: Opening reports file for reading"), 1);
}

}  // namespace
