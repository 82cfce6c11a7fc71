/*
 * Builds map.hxm files byte by byte and checks how cMap reads, writes, refuses and converts them.
 * Header and Record produce the file layout the tests compare against: a 268-byte header, then one
 * 37-byte record per hex, row by row. A change to the record layout has to reach both helpers and
 * the golden test. Reader failures are checked through the console log, since ReadMapFile only
 * returns false. The death tests check that the loading constructor and grid allocation end the
 * process with status 1, after the teardown hook has run. The MapConverter fixture writes a
 * uniform map and the CSV side files into a temp folder, then reads back the converter's
 * output_map.hxm.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "test_util.h"
#include "world/map.h"
#include "world_fixture.h"

namespace {

// Reads the whole console log as UTF-16LE bytes and searches it for the encoded text, so a match
// may be part of a longer logged line; cases that give only a fragment such as "needs 342" rely on
// this.
bool LogHas(const std::wstring& line) {
  return testutil::ReadBytes(ConsoleLog().Path()).find(text::WideToUtf16LE(line)) != std::string::npos;
}

// The map API takes wide strings; the temp paths are UTF-8.
std::wstring W(const std::string& s) { return text::Utf8ToWide(s); }

// The 268-byte header of a w x h map as the game writes it.
std::string Header(uint16_t w, uint16_t h) {
  // Five magic bytes, a 255-byte zero-padded title, four fixed bytes, then width and height as
  // little-endian 16-bit values: 5 + 255 + 4 + 4 = 268.
  std::string b = "HxMv1";
  std::string title = "Map for Corvanel v1.14 created by Drevik.";
  title.resize(255, '\0');
  b += title;
  b += std::string("\x00\x00\x80\x3F", 4);
  b += static_cast<char>(w & 0xFF);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>(h >> 8);
  return b;
}

// Terrain goes at byte 0 and rivers at 2, and seaNode goes little-endian at 3 and 4. The same
// owner fills the controller, owner and original-owner bytes 6 to 8, and the flags word goes at 35
// and 36. Every other byte stays zero.
std::string Record(uint8_t terrain, uint8_t rivers = 0, uint8_t owner = 0, uint16_t seaNode = 0,
                   uint16_t flags = 0) {
  std::string r(37, '\0');
  r[0] = static_cast<char>(terrain);
  r[2] = static_cast<char>(rivers);
  r[3] = static_cast<char>(seaNode & 0xFF);
  r[4] = static_cast<char>(seaNode >> 8);
  r[6] = r[7] = r[8] = static_cast<char>(owner);
  r[9] = owner ? 2 : 0;  // a fort wherever there is an owner
  r[35] = static_cast<char>(flags & 0xFF);
  r[36] = static_cast<char>(flags >> 8);
  return r;
}

TEST(MapFile, GoldenBytesOfATwoByTwoMap) {
  testutil::TempDir dir;
  cMap map;
  // In the file, '.' hexes write terrain 1, '~' writes 0 and 'f' writes 2, as the Record calls
  // below show.
  worldtest::BuildMap(map, {".~", "f."});
  sHex& a = map.hexes[0];
  a.auxByte = 0xA5;
  a.rivers = 0x06;
  a.seaNode = 0x1234;
  a.tileVariant = 5;
  a.controller = 2;
  a.owner = 3;
  a.originalOwner = 4;
  a.fort = 7;
  for (int m = 0; m < 12; ++m) {
    a.mudChance[m] = static_cast<uint8_t>(m + 1);
    a.snowChance[m] = static_cast<uint8_t>(100 - m);
  }
  a.weather = 0x102;  // only the low byte goes to the file
  a.coastal = true;
  a.weatherChanges = false;
  map.hexes[1].rivers = kRiverMouthFlag | 0x10;  // derived at load, never written
  map.hexes[3].weatherChanges = false;

  const std::wstring folder = W(dir.str());
  ASSERT_TRUE(map.SaveMapFile(&folder, nullptr));

  std::string want = Header(2, 2);
  // Hex (0,0) in record order: terrain, auxByte, rivers, seaNode low then high byte, tileVariant,
  // controller, owner, originalOwner, fort; then twelve mud and twelve snow bytes.
  want += std::string("\x01\xA5\x06\x34\x12\x05\x02\x03\x04\x07", 10);
  for (int m = 0; m < 12; ++m) want += static_cast<char>(m + 1);
  for (int m = 0; m < 12; ++m) want += static_cast<char>(100 - m);
  // Byte 34 is the weather's low byte (0x102 gives 0x02), followed by the flags word 0x0003.
  // Coastal gives bit 1 and a weather that does not change gives bit 2; hex 3, with only
  // weatherChanges false, writes 2.
  want += std::string("\x02\x03\x00", 3);
  want += Record(0);
  // The water record at (1,0) carries zero where its mouth and side bits were set.
  want += Record(2);
  want += Record(1, 0, 0, 0, 2);
  EXPECT_EQ(testutil::ReadBytes(dir / "map.hxm"), want);
}

TEST(MapFile, WriteThenReadKeepsEveryFileField) {
  testutil::TempDir dir;
  cMap map;
  worldtest::BuildMap(map, {".f.", "...", ".f."});
  // Each hex gets values from its index, so a swapped or shifted field shows. All nine hexes are
  // land, so no river mouths are derived, and rivers stays below 64, so the byte must come back
  // exactly.
  for (size_t i = 0; i < map.hexes.size(); ++i) {
    sHex& h = map.hexes[i];
    h.auxByte = static_cast<uint8_t>(200 + i);
    h.rivers = static_cast<uint8_t>(i % 64);
    h.seaNode = static_cast<uint16_t>(300 * i);
    h.tileVariant = static_cast<uint8_t>(i % 6);
    h.controller = static_cast<uint8_t>(i + 1);
    h.owner = static_cast<uint8_t>(i + 2);
    h.originalOwner = static_cast<uint8_t>(i + 3);
    h.fort = static_cast<uint8_t>(i % 4);
    h.weather = static_cast<int32_t>(i % 3);
    h.coastal = i % 2 == 0;
    h.weatherChanges = i % 3 != 0;
    for (int m = 0; m < 12; ++m) {
      h.mudChance[m] = static_cast<uint8_t>(i * 12 + m);
      h.snowChance[m] = static_cast<uint8_t>(255 - i * 12 - m);
    }
    h.markBits = 5;  // not in the file
  }
  const std::wstring folder = W(dir.str());
  ASSERT_TRUE(map.SaveMapFile(&folder, nullptr));

  cMap back(W(dir / "%s"));
  ASSERT_EQ(back.GetWidth(), 3);
  ASSERT_EQ(back.GetHeight(), 3);
  for (size_t i = 0; i < map.hexes.size(); ++i) {
    const sHex& a = map.hexes[i];
    const sHex& b = back.hexes[i];
    EXPECT_EQ(b.x, static_cast<int>(i % 3));
    EXPECT_EQ(b.y, static_cast<int>(i / 3));
    EXPECT_EQ(b.terrain, a.terrain);
    EXPECT_EQ(b.auxByte, a.auxByte);
    EXPECT_EQ(b.rivers, a.rivers);
    EXPECT_EQ(b.seaNode, a.seaNode);
    EXPECT_EQ(b.tileVariant, a.tileVariant);
    EXPECT_EQ(b.controller, a.controller);
    EXPECT_EQ(b.owner, a.owner);
    EXPECT_EQ(b.originalOwner, a.originalOwner);
    EXPECT_EQ(b.fort, a.fort);
    EXPECT_EQ(b.weather, a.weather);
    EXPECT_EQ(b.coastal, a.coastal);
    EXPECT_EQ(b.weatherChanges, a.weatherChanges);
    EXPECT_EQ(0, std::memcmp(b.mudChance, a.mudChance, 12));
    EXPECT_EQ(0, std::memcmp(b.snowChance, a.snowChance, 12));
    // These fields are not in the file, so they come back at their load defaults whatever the
    // saved map held.
    EXPECT_EQ(b.markBits, 0);
    EXPECT_EQ(b.markValue, -1);
    EXPECT_EQ(b.borders, 0);
  }
  EXPECT_EQ(back.gridBytes.size(), 9u);
  // The lookup goes by seaNode. Hex 1 holds node 300 and is found even though its coastal flag is
  // false. Node 0, held by hex 0, returns nothing, and no hex holds 77.
  EXPECT_EQ(back.GetCoastalHexes(300).size(), 1u);
  EXPECT_TRUE(back.GetCoastalHexes(0).empty());
  EXPECT_TRUE(back.GetCoastalHexes(77).empty());
}

TEST(MapFile, RefusesFilesItCannotUse) {
  // A valid 2x1 file of 268 + 2 * 37 = 342 bytes; each case below breaks one thing about it.
  const std::string good = Header(2, 1) + Record(1) + Record(1);
  std::string badMagic = good;
  badMagic[4] = '2';
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring logLine;
  };
  // The size cases need exactly the header plus width * height * 37 bytes. A 2x2 map needs 268 + 4
  // * 37 = 416, so three records fail, and one byte past a 2x1 map fails the same way as one byte
  // short.
  const Case cases[] = {
      {"wrong fifth magic byte", badMagic, L"ERROR: Wrong map file version"},
      {"zero width", Header(0, 3), L"ERROR: Map cannot have 0 heigth or 0 width"},
      {"zero height", Header(3, 0) + Record(1), L"ERROR: Map cannot have 0 heigth or 0 width"},
      {"one byte short", good.substr(0, good.size() - 1), L"needs 342"},
      {"one record missing", Header(2, 2) + Record(1) + Record(1) + Record(1), L"needs 416"},
      {"bytes after the records", good + "x", L"needs 342"},
      {"dimensions larger than the data", Header(300, 300) + Record(1), L"a 300x300 map needs"},
      {"header cut short", good.substr(0, 100), L"too short for its header"},
      // Columns are 16-bit signed: 32769 would come back as -32767.
      {"wider than a column can count", Header(32769, 1) + std::string(size_t{32769} * 37, '\x01'),
       L"ERROR: Map cannot be wider or higher than 32767 hexes (32769x1)"},
      {"higher than a row can count", Header(1, 40000) + std::string(size_t{40000} * 37, '\x01'),
       L"ERROR: Map cannot be wider or higher than 32767 hexes (1x40000)"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    testutil::WriteBytes(dir / "map.hxm", c.bytes);
    cMap map;
    EXPECT_FALSE(map.ReadMapFile(W(dir / "map.hxm"))) << c.name;
    // A refused file leaves no hexes behind, so a failed read never leaves a partly filled map.
    EXPECT_TRUE(map.hexes.empty()) << c.name;
    EXPECT_TRUE(LogHas(c.logLine)) << c.name;
  }
  cMap map;
  // A missing file is refused too, with its path in the log line.
  EXPECT_FALSE(map.ReadMapFile(L"/nonexistent/map.hxm"));
  EXPECT_TRUE(LogHas(L"Loading from /nonexistent/map.hxm... FAILED"));
}

TEST(MapFile, WidestMapKeepsItsLastColumn) {
  testutil::TempDir dir;
  // 32767 is the largest width the reader accepts.
  testutil::WriteBytes(dir / "map.hxm", Header(32767, 1) + std::string(size_t{32767} * 37, '\x01'));
  cMap map;
  ASSERT_TRUE(map.ReadMapFile(W(dir / "map.hxm")));
  // The last column keeps its index at the signed 16-bit limit.
  EXPECT_EQ(map.GetHex(32766, 0)->x, 32766);
}

TEST(MapFile, FolderNameWithAPercentSignLoadsItsMap) {
  // The loaders' folder format escapes '%' as "%%"; the map reads the same.
  testutil::TempDir dir;
  std::filesystem::create_directories(dir / "50% off");
  testutil::WriteBytes(dir / "50% off/map.hxm", Header(2, 1) + Record(1) + Record(1, 0, 3));
  // The doubled "%%" becomes one '%' when the pattern is filled, so the file read is "50%
  // off/map.hxm".
  cMap map(W(dir / "50%% off/%s"));
  ASSERT_EQ(map.GetWidth(), 2);
  EXPECT_EQ(map.GetHex(1, 0)->owner, 3);
}

// Unlike ReadMapFile, which returns false, the loading constructor ends the process with status 1.
TEST(MapFileDeathTest, LoadingAnUnusableMapEndsTheProcess) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "map.hxm", Header(0, 0));
  EXPECT_EXIT(cMap(W(dir / "%s")), ::testing::ExitedWithCode(1), "");
}

// Both fatal ends of a map go through the loaders' fatal exit, which tears
// the partly built game down once before the process ends.
TEST(MapFileDeathTest, AnUnusableMapTearsTheGameDownBeforeTheEnd) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "map.hxm", Header(0, 0));
  // The hook writes to stderr so that EXPECT_EXIT can match its text in the exiting process's
  // output.
  auto tearDown = [] { std::fputs("torn down\n", stderr); };
  // The hook is set inside the block, so it is registered in the process that exits.
  EXPECT_EXIT(
      {
        tables::SetGameTeardown(tearDown);
        cMap map(W(dir / "%s"));
      },
      ::testing::ExitedWithCode(1), "torn down");
  // Grid allocation on an empty map is a second fatal path, and it must reach the same hook.
  EXPECT_EXIT(
      {
        tables::SetGameTeardown(tearDown);
        cMap map;
        map.AllocateGridBytes();
      },
      ::testing::ExitedWithCode(1), "torn down");
}

TEST(MapFile, RiverMouthsAreDerivedOnWaterAndWaterIsOwnedByNoOne) {
  // Column 1 row 1 is land with a river on side 1 (north-east); its north
  // and south-east neighbours are water. Water records carry owners that
  // loading must drop.
  testutil::TempDir dir;
  std::string bytes = Header(3, 3), cleaned = Header(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // Column 0 and the centre are land and the rest is water. Every record is given an owner, 5
      // on land and 6 on water, while the expected rewrite keeps no owners on water.
      const bool land = (x == 1 && y == 1) || (x == 0);
      bytes += land ? Record(1, (x == 1 && y == 1) ? 0x02 : 0, 5) : Record(0, 0, 6);
      cleaned += land ? Record(1, (x == 1 && y == 1) ? 0x02 : 0, 5) : Record(0);
    }
  testutil::WriteBytes(dir / "map.hxm", bytes);
  // Loading adds 64 plus a side bit to the water beside the river: (1,0) gets 2 and (2,1) gets 16.
  // The land hex keeps 2, and (2,0) stays 0.
  cMap map(W(dir / "%s"));
  EXPECT_EQ(map.GetHex(1, 0)->rivers, 64 + 2);   // north of (1, 1)
  EXPECT_EQ(map.GetHex(2, 1)->rivers, 64 + 16);  // south-east of the odd column
  EXPECT_EQ(map.GetHex(1, 1)->rivers, 2);
  EXPECT_EQ(map.GetHex(2, 0)->rivers, 0);
  for (const sHex& h : map.hexes) {
    if (h.IsLand()) {
      EXPECT_EQ(h.owner, 5);
      continue;
    }
    // Every ownership byte of water, fort included, is cleared at load.
    EXPECT_EQ(h.controller + h.owner + h.originalOwner + h.fort, 0) << h.x << "," << h.y;
    bool sides[6];
    // Both river queries report no sides on water even where mouth bits are set, as on (1,0), so a
    // mouth never reads as a river.
    h.ZwrocWektorRzek(sides);
    for (int d = 0; d < 6; ++d) {
      EXPECT_FALSE(sides[d]);
      EXPECT_FALSE(h.HasRiverOnSide(d));
    }
  }
  // Mouths are not written back; the water's dropped owners are.
  const std::wstring out = W(dir / "out");
  std::filesystem::create_directories(dir / "out");
  ASSERT_TRUE(map.SaveMapFile(&out, nullptr));
  // Byte for byte, the rewrite matches water records with no owners or mouth bits and land records
  // as they were read.
  EXPECT_EQ(testutil::ReadBytes(dir / "out/map.hxm"), cleaned);
}

TEST(MapFile, SavingToAFolderThatCannotBeWrittenFails) {
  cMap map;
  worldtest::BuildMap(map, {"."});
  const std::wstring folder = L"/nonexistent/folder";
  EXPECT_FALSE(map.SaveMapFile(&folder, nullptr));
  // The saved path joins the folder and the file name with a backslash.
  EXPECT_TRUE(LogHas(L"Saving map to \"/nonexistent/folder\\map.hxm\" FAILED"));
}

// WriteMap writes a w x h map of plain land, every hex owned by country 1. Convert passes the
// folder pattern to the converter and returns its result.
class MapConverter : public ::testing::Test {
protected:
  void WriteMap(int w, int h) {
    std::string bytes = Header(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    for (int i = 0; i < w * h; ++i) bytes += Record(1, 0, 1);
    testutil::WriteBytes(dir / "map.hxm", bytes);
  }
  bool Convert() { return cMap::ConvertMapWithWeatherFiles(W(dir / "%s")); }
  testutil::TempDir dir;
};

TEST_F(MapConverter, AreasCoverColumnsToX2AndRowsBelowY2AndChancesStayInTheByte) {
  WriteMap(5, 4);
  // Each area line is x1;y1;x2;y2 followed by twelve monthly chances. A '#' line, a blank line and
  // either CRLF or LF line ends do not stop the file.
  testutil::WriteBytes(dir / "winter_area.csv",
                       "# x1;y1;x2;y2;months\r\n"
                       "0;0;2;2;10;20;30;40;50;60;70;80;90;100;110;200\r\n"
                       "\r\n"
                       "1;1;9;9;1;1;1;1;1;1;1;1;1;1;1;100\n");
  // The area 4;3;4;4 covers only (4,3): x2 is inclusive, so it takes column 4, and y2 is
  // exclusive, so it takes row 3. Empty months count as 0, and the line's number is logged as a
  // warning.
  testutil::WriteBytes(dir / "mud_area.csv", "4;3;4;4;;5;;;;;;;;;;7\n");
  Convert();
  cMap out(W(dir / "output_%s"));  // the converter writes output_map.hxm
  // Areas that overlap add up: in month 0, (2,1) gets 10 from the first line plus 1 from the
  // second, giving 11.
  auto snow = [&](int x, int y, int m) { return out.GetHex(x, y)->snowChance[m]; };
  EXPECT_EQ(snow(0, 0, 0), 10);
  EXPECT_EQ(snow(2, 1, 0), 11);  // x2 inclusive; both areas
  EXPECT_EQ(snow(3, 1, 0), 1);   // only the second area
  EXPECT_EQ(snow(0, 2, 0), 0);   // y2 exclusive
  EXPECT_EQ(snow(1, 1, 11), 255);  // 200 + 100 is held at the byte's top
  EXPECT_EQ(snow(4, 3, 11), 100);  // the area is cut at the map's edge
  EXPECT_EQ(out.GetHex(4, 3)->mudChance[1], 5);
  EXPECT_EQ(out.GetHex(4, 3)->mudChance[0], 0);
  EXPECT_EQ(out.GetHex(4, 3)->mudChance[11], 7);
  EXPECT_EQ(out.GetHex(3, 3)->mudChance[1], 0);
  EXPECT_TRUE(LogHas(L"WARNING: empty field in file " + W(dir / "mud_area.csv") + L" (line 1)"));
  // A missing weather.csv is logged and the conversion still writes its output.
  EXPECT_TRUE(LogHas(L"ERROR: file does not exist"));  // no weather.csv
}

TEST_F(MapConverter, WeatherRowsSetStateAndChangeFlag) {
  WriteMap(3, 2);
  // Each row is x;y;weather;changes, so 2;1;1;0 sets (2,1) to weather 1 with changes off. Rows
  // naming hexes off the map, such as 7 past the width or -1, are warned about and skipped.
  testutil::WriteBytes(dir / "weather.csv", "2;1;1;0\r\n0;0;2;1\r\n7;0;1;1\r\n-1;0;1;1\r\n");
  Convert();
  cMap out(W(dir / "output_%s"));
  EXPECT_EQ(out.GetHex(2, 1)->weather, 1);
  EXPECT_FALSE(out.GetHex(2, 1)->weatherChanges);
  EXPECT_EQ(out.GetHex(0, 0)->weather, 2);
  EXPECT_TRUE(out.GetHex(0, 0)->weatherChanges);
  EXPECT_TRUE(LogHas(L"WARNING: hex (7, 0) in file " + W(dir / "weather.csv") + L" (line 3) is not on the map"));
  EXPECT_TRUE(LogHas(L"WARNING: hex (-1, 0)"));
}

TEST_F(MapConverter, HugeValuesNeitherWrapOntoTheMapNorOverflow) {
  WriteMap(3, 2);
  // 2^32 + 1 and 2^32 narrow to 1 and 0: hexes of the map, were they narrowed first.
  testutil::WriteBytes(dir / "weather.csv", "4294967297;4294967296;2;1\n1;0;1;0\n");
  // Both lines cover only (0,0). In month 0, int64's maximum is added twice and held at 255; month
  // 1 adds the minimum and 0 and is held at 0; month 2 gets 1 + 0.
  testutil::WriteBytes(dir / "winter_area.csv",
                       "0;0;0;1;9223372036854775807;-9223372036854775808;1;1;1;1;1;1;1;1;1;1\n"
                       "0;0;0;1;9223372036854775807;0;0;0;0;0;0;0;0;0;0;0\n");
  // An x2 and y2 far past the map are cut to its edges, so the corner (2,1) still gets 1.
  testutil::WriteBytes(dir / "mud_area.csv", "0;0;99999999999;99999999999;1;1;1;1;1;1;1;1;1;1;1;1\n");
  // Warnings about hexes off the map do not make the conversion fail.
  ASSERT_TRUE(Convert());
  cMap out(W(dir / "output_%s"));
  EXPECT_EQ(out.GetHex(1, 0)->weather, 1);  // only the line that names it
  EXPECT_EQ(out.GetHex(1, 1)->weather, 0);
  EXPECT_EQ(out.GetHex(0, 0)->weather, 0);
  EXPECT_TRUE(LogHas(L"WARNING: hex (4294967297, 4294967296) in file"));
  EXPECT_EQ(out.GetHex(0, 0)->snowChance[0], 255);
  EXPECT_EQ(out.GetHex(0, 0)->snowChance[1], 0);
  EXPECT_EQ(out.GetHex(0, 0)->snowChance[2], 1);
  EXPECT_EQ(out.GetHex(2, 1)->mudChance[5], 1);  // the area is cut at the map's edges
}

TEST_F(MapConverter, LeavesTheGameMapAsItWas) {
  WriteMap(5, 4);
  testutil::WriteBytes(dir / "weather.csv", "0;0;2;1\n");
  cMap live;
  worldtest::BuildMap(live, {"..", ".."});
  worldtest::ScopedGame game(live);
  cCity* city = reinterpret_cast<cCity*>(&live);  // only compared, never used
  live.GetHex(1, 1)->city = city;
  live.GetHex(0, 0)->SetMark(0x4, 1);
  live.AllocateGridBytes();
  // The live game map keeps its size, city pointer, weather, marks and grid bytes. Only
  // output_map.hxm takes the file's 5-wide map with the new weather.
  ASSERT_TRUE(live.ConvertMapWithWeatherFiles(W(dir / "%s")));
  EXPECT_EQ(live.GetWidth(), 2);
  EXPECT_EQ(live.hexes.size(), 4u);
  EXPECT_EQ(live.GetHex(1, 1)->city, city);
  EXPECT_EQ(live.GetHex(0, 0)->weather, 0);
  EXPECT_EQ(live.GetMarkedHexes(), (std::vector<sHex*>{live.GetHex(0, 0)}));
  EXPECT_EQ(live.gridBytes.size(), 4u);
  cMap out(W(dir / "output_%s"));
  EXPECT_EQ(out.GetWidth(), 5);
  EXPECT_EQ(out.GetHex(0, 0)->weather, 2);
}

TEST_F(MapConverter, ALineThatIsNotNumbersWritesNothing) {
  WriteMap(2, 2);
  // The first line is valid, but the second begins with a word. The whole conversion fails, so no
  // output is written, not even the valid line's area.
  testutil::WriteBytes(dir / "winter_area.csv", "0;0;1;1;5;5;5;5;5;5;5;5;5;5;5;5\r\nzero;0;1;1;1\r\n");
  EXPECT_FALSE(Convert());
  EXPECT_FALSE(std::filesystem::exists(dir / "output_map.hxm"));
  EXPECT_TRUE(LogHas(L"ERROR: wrong entry in file " + W(dir / "winter_area.csv") + L" (line 2)"));
}

}  // namespace
