// Map decorations from a scenario folder: the records they fill, which file
// wins, and the lines that are refused with their log lines.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/text.h"
#include "shell/log_capture.h"
#include "shell/texture_slot.h"
#include "units/unit_fixture.h"
#include "world/decorations.h"
#include "world/map.h"

namespace {

// The texture slot that LoadDecorations needs to hold the decoration sheet. SetUp fills it with a
// blank picture, and TearDown releases it.
constexpr int kDecorationSlot = 16;

std::wstring FixtureFolder() {
  // CORVANEL_SOURCE_DIR is narrow text, and each of its characters is widened one by one.
  const std::string s = std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/mapdraw";
  return std::wstring(s.begin(), s.end());
}

class Decorations : public ::testing::Test {
protected:
  void SetUp() override { g_TextureSlots[kDecorationSlot].CreateBlank(1002, 334); }
  void TearDown() override { g_TextureSlots[kDecorationSlot].Release(); }
  cMap& map() { return *game.game().map; }
  // One country on a map of 10 rows, each 20 characters long.
  unittest::UnitGame game{1, std::vector<std::string>(10, std::string(20, '.'))};
};

TEST_F(Decorations, NineFieldsDecorateAHexAndBadLinesAreLoggedAndSkipped) {
  testutil::LogCapture log;
  // With no skin given, the folder's own eyecandies.csv is read.
  ASSERT_TRUE(map().LoadDecorations(FixtureFolder(), nullptr));
  const sMapDecoration* d = map().GetDecoration(12, 7);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->layer, 4);
  EXPECT_FLOAT_EQ(d->depth, 0.95f);
  EXPECT_EQ(d->cells[0][0], 1);
  EXPECT_EQ(d->cells[0][1], 1);
  EXPECT_EQ(d->cells[1][0], 168);
  EXPECT_EQ(d->cells[2][0], 335);
  EXPECT_EQ(d->cells[2][1], 1);
  // The line "2;x;..." changes nothing; "3;3;4;0;0" is too short to use.
  EXPECT_EQ(map().GetDecoration(2, 0)->layer, sMapDecoration::kNoLayer);
  EXPECT_EQ(map().GetDecoration(3, 3)->layer, sMapDecoration::kNoLayer);
  const std::wstring folder = FixtureFolder();
  int shortLines = 0, formatErrors = 0, offMap = 0;
  for (const std::wstring& l : log.Lines()) {
    // Warnings name the file and then the refused line after a newline.
    if (l == L"WARNING incorrect entry in " + folder + L"/eyecandies.csv:\n12;7") ++shortLines;
    if (l == L"WARNING incorrect entry in " + folder + L"/eyecandies.csv:\n3;3;4;0;0") ++shortLines;
    if (l.rfind(L"ERROR incorrect entry data format: ", 0) == 0) ++formatErrors;
    if (l.find(L"(40,1)") != std::wstring::npos) ++offMap;
  }
  EXPECT_EQ(shortLines, 2);
  EXPECT_EQ(formatErrors, 1);
  EXPECT_EQ(offMap, 1) << "a hex off the map is refused";
}

// Numbers out of range, or a bad field after good ones, leave the hex's record untouched: no
// layer, depth -1 and zero cells. Nothing read earlier in the line is kept.
TEST_F(Decorations, LinesWithNumbersNoRecordCanHoldAreRefusedWhole) {
  testutil::LogCapture log;
  const std::string lines[] = {
      "1;1;4;12860000;0;0;0;0;0",    // a cell beyond any pixel position
      "2;2;4;0;0;0;0;0;-12860000",
      "3;3;7;0;0;0;x;0;0",           // a bad field after the layer was read
      "4;4;5;99999999999;0;0;0;0;0",  // beyond the int range
      "5;5;-2147483648;0;0;1;0;2;0",  // the lowest layer key is still a key
      "6;6;4;0;0;1;0;2;0",
  };
  // The file opens with a line beginning with '#'. The loader reads the log capture's own folder.
  std::string file = "# hostile lines\n";
  for (const std::string& l : lines) file += l + "\n";
  testutil::WriteBytes(log.dir() / "eyecandies.csv", file);
  const std::wstring folder = text::Utf8ToWide(log.dir().str());
  ASSERT_TRUE(map().LoadDecorations(folder, nullptr));
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map().GetDecoration(i, i)->layer, sMapDecoration::kNoLayer);
    EXPECT_FLOAT_EQ(map().GetDecoration(i, i)->depth, -1.0f);
    EXPECT_EQ(map().GetDecoration(i, i)->cells[0][0], 0);
  }
  // The lowest int is accepted as a layer, and its depth lands above 1.
  EXPECT_EQ(map().GetDecoration(5, 5)->layer, INT_MIN);
  EXPECT_GT(map().GetDecoration(5, 5)->depth, 1.0f) << "far outside the drawn depths";
  EXPECT_EQ(map().GetDecoration(6, 6)->cells[2][0], 335);
  int formatErrors = 0;
  for (const std::wstring& l : log.Lines())
    if (l.rfind(L"ERROR incorrect entry data format: ", 0) == 0) ++formatErrors;
  // One format error is logged for each of the four refused lines.
  EXPECT_EQ(formatErrors, 4);
}

TEST_F(Decorations, ReloadingForgetsHexesTheNewFileLeavesOut) {
  const std::wstring skin = L"Normal";
  ASSERT_TRUE(map().LoadDecorations(FixtureFolder(), nullptr));
  EXPECT_EQ(map().GetDecoration(1, 1)->layer, 18);
  // The skin's own file wins and puts another picture on (1, 1), and (12, 7)
  // is left undecorated.
  ASSERT_TRUE(map().LoadDecorations(FixtureFolder(), &skin));
  EXPECT_EQ(map().GetDecoration(1, 1)->layer, 4);
  EXPECT_EQ(map().GetDecoration(1, 1)->cells[0][0], 5 * 167 + 1);
  EXPECT_EQ(map().GetDecoration(12, 7)->layer, sMapDecoration::kNoLayer);
  EXPECT_FLOAT_EQ(map().GetDecoration(12, 7)->depth, -1.0f);
}

TEST_F(Decorations, NoFileOrNoSheetGivesFalseAndNoDecoration) {
  const std::wstring other = L"Other";
  testutil::LogCapture log;
  // A skin without a file makes LoadDecorations return false and log one error.
  EXPECT_FALSE(map().LoadDecorations(FixtureFolder(), &other));
  EXPECT_EQ(log.Count(L"ERROR unable to load eyecandies data:"), 1);
  const std::wstring unsafe = L"../Normal";
  EXPECT_FALSE(map().LoadDecorations(FixtureFolder(), &unsafe)) << "a skin name is one path component";
  // Even with a file present, an empty decoration slot makes the load fail.
  g_TextureSlots[kDecorationSlot].Release();
  EXPECT_FALSE(map().LoadDecorations(FixtureFolder(), nullptr));
  // After these failed loads, (12, 7) has no decoration.
  EXPECT_EQ(map().GetDecoration(12, 7)->layer, sMapDecoration::kNoLayer);
}

}  // namespace
