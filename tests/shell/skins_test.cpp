/*
 * These tests check the skin table readers on small inputs: the sprite depth list, the city
 * appearance blocks with their zoom selection, the unit sprite files of each category, the
 * rectangle and font field parsers and the country colour list. Each test first opens a
 * LogCapture, so files go to its scratch folder and warnings go to its lines; inputs are written
 * with WriteBytes or built by Block and UnitLevel. The readers fill global tables that the
 * selection calls and later assertions read back, so a test that selects a level depends on the
 * parse just before it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "shell/log_capture.h"
#include "shell/settings.h"
#include "test_util.h"
#include "world/skins.h"

namespace {

using testutil::LogCapture;
using testutil::WriteBytes;

// This is true when any captured line contains part anywhere in it.
bool LogHas(const LogCapture& log, const std::wstring& part) {
  for (const auto& l : log.Lines())
    if (l.find(part) != std::wstring::npos) return true;
  return false;
}

TEST(SpriteDepths, KeysAreCappedAndEmptyLinesCount) {
  LogCapture log;
  WriteBytes(log.dir() / "d.csv", "# layers\r\n45\r\n\r\n0;water\r\n12\r\n");
  PresetSpriteDepths();
  LoadSpriteDepths(log.dir() / "d.csv");
  // The comment line takes no row, so 45 is row 0, and it is held at 39.
  EXPECT_EQ(g_SpriteDepths[0].key, 39);
  EXPECT_FLOAT_EQ(g_SpriteDepths[0].depth, 0.6f);
  EXPECT_EQ(g_SpriteDepths[1].key, 0);  // the empty line is row 1
  EXPECT_FLOAT_EQ(g_SpriteDepths[1].depth, 0.99f);
  EXPECT_FLOAT_EQ(g_SpriteDepths[2].depth, 0.99f);
  EXPECT_EQ(g_SpriteDepths[3].key, 12);
  EXPECT_FLOAT_EQ(g_SpriteDepths[3].depth, 0.87f);
  EXPECT_EQ(g_SpriteDepths[4].key, 8);  // the preset stays past the file
  EXPECT_FLOAT_EQ(g_SpriteDepths[4].depth, 0.92f);
  // A missing file leaves the table as the last load left it.
  LoadSpriteDepths(log.dir() / "missing.csv");
  EXPECT_EQ(g_SpriteDepths[0].key, 39);
}

// Block writes one city level: its threshold line and then 17 rows, so a row added after them
// falls past the block.
std::string Block(int threshold) {
  std::string b = std::to_string(threshold) + "\n";
  b += "1;2;10;20\n3;4;30;40\n";           // sprite 0: source and placement
  b += "0;6;0;20\n7;8;30;40\n";            // sprite 1: no right edge, invalid
  for (int i = 0; i < 8; ++i) b += "0;0;0;0\n";
  b += "10;;;20;30;40;x;Arial;12;88;255;128;0;1;2;3\n";  // runs of ';' count as one
  b += "5;5;0;0\n0;0;0;0\n";               // a label with no size: invalid
  b += "1;1;8;9\n2;2;7;0\n";
  return b;
}

TEST(Appearance, BlocksLevelsAndApRow) {
  LogCapture log;
  std::string text = "ignored;before;the;first;separator\n; comment\n#\n" + Block(200) + "#\n" + Block(100) +
                     "#AP;1;2;30;16;Arial;13;88;255;255;0;0;0;0\n";
  ParseAppearance(text);
  const sCitySpriteSet& l0 = g_CitySpriteSets[0];
  EXPECT_EQ(l0.zoomThreshold, 200);
  // Sources are read as left, top, width and height: 1 + 10 = 11 and 2 + 20 = 22.
  EXPECT_EQ(l0.sources[0].right, 11);
  EXPECT_EQ(l0.sources[0].bottom, 22);
  EXPECT_EQ(l0.placements[0].right, 30);  // as read
  EXPECT_TRUE(l0.valid[0]);
  EXPECT_FALSE(l0.valid[1]);
  EXPECT_EQ(l0.labelRects[0].left, 10);
  EXPECT_EQ(l0.labelRects[0].right, 40);
  EXPECT_EQ(l0.labelFonts[0].face, L"Arial");
  // The font weight is read as the field times 8 plus 100, so 88 gives 804.
  EXPECT_EQ(l0.labelFonts[0].weight, 88 * 8 + 100);
  EXPECT_EQ(l0.labelFonts[0].colour1, 0xFFFF8000u);
  EXPECT_EQ(l0.labelFonts[0].colour2, 0xFF010203u);
  EXPECT_TRUE(l0.valid[6]);
  EXPECT_FALSE(l0.valid[7]);
  EXPECT_TRUE(l0.valid[9]);
  EXPECT_FALSE(l0.valid[10]);
  // Two blocks fill levels 0 and 1, and the undefined levels keep -100.
  EXPECT_EQ(g_CitySpriteSets[1].zoomThreshold, 100);
  EXPECT_EQ(g_CitySpriteSets[2].zoomThreshold, -100);
  EXPECT_EQ(g_CitySpriteSets[3].zoomThreshold, -100);
  // The AP row's rectangle is relative: 1 + 30 = 31 and 2 + 16 = 18.
  EXPECT_EQ(g_APLabel.rect.right, 31);
  EXPECT_EQ(g_APLabel.rect.bottom, 18);
  EXPECT_EQ(g_APLabel.font.colour1, 0xFFFFFF00u);

  // The last level above z wins; undefined levels never qualify.
  g_CitySpriteSets[2].zoomThreshold = 50;
  struct {
    float zoom;
    int want;
  } picks[] = {{0.75f, 1}, {1.0f, 0}, {0.3f, 2}, {2.5f, 2}};  // 2.5: none qualifies, selection stays
  for (auto p : picks) {
    SelectCitySpriteSetAt(p.zoom);
    EXPECT_EQ(g_SelectedCitySet, &g_CitySpriteSets[p.want]) << p.zoom;
  }
}

TEST(Appearance, RowsBeyondTheBlockAreSkippedWithAWarning) {
  LogCapture log;
  std::string block = Block(300);
  block += "9;9;9;9\n";  // row 18
  ParseAppearance("#\n" + block + "#\n");
  EXPECT_EQ(g_CitySpriteSets[0].zoomThreshold, 300);
  // The extra rows are read as given: the row 2;2;7;0 keeps right 7.
  EXPECT_EQ(g_CitySpriteSets[0].extraRects[1].right, 7);
  EXPECT_TRUE(LogHas(log, L"WARNING: appearance line 20"));
}

// One unit level: name, threshold, the sprite pairs, then `rest` values.
std::string UnitLevel(const std::string& name, int threshold, int pairs, int rest, bool zeroWidthFirst = false) {
  // Each pair is the source 1;2;3;4 and then the placement 5;6;7;8; zeroWidthFirst gives the first
  // placement width 0, and each of the rest rows has thirteen fields in the font field layout.
  std::string s = name + "\r\n" + std::to_string(threshold) + "\r\n";
  for (int k = 0; k < pairs; ++k) {
    s += "1;2;3;4\r\n";
    s += (k == 0 && zeroWidthFirst) ? "5;6;0;8\r\n" : "5;6;7;8\r\n";
  }
  for (int k = 0; k < rest; ++k) s += "1;1;10;10;Arial;11;50;1;2;3;4;5;6\r\n";
  return s;
}

TEST(UnitSpriteSets, NavalVersionRowSwitchesToFifteenValues) {
  LogCapture log;
  struct Case {
    std::string text;
    int pairs;
  } cases[] = {
      {UnitLevel("A", 500, 3, 5) + UnitLevel("B", 80, 3, 5), 3},
      {"1.03;Game version\r\n" + UnitLevel("A", 500, 4, 5) + UnitLevel("B", 80, 4, 5), 4},
      {"1.02;Game version\r\n" + UnitLevel("A", 500, 3, 5) + UnitLevel("B", 80, 3, 5), 3},
  };
  // Each case rewrites the same file and parses it again into the same table.
  for (const Case& c : cases) {
    WriteBytes(log.dir() / "naval_units.csv", c.text);
    ASSERT_TRUE(ReadUnitSpriteSets(log.dir() / "naval_units.csv", kNavalCategory, g_NavalSpriteSets));
    EXPECT_EQ(g_NavalSpriteSets[0].name, L"A");
    EXPECT_EQ(g_NavalSpriteSets[1].name, L"B") << c.pairs;
    EXPECT_EQ(g_NavalSpriteSets[1].zoomThreshold, 80);
    EXPECT_EQ(g_NavalSpriteSets[2].zoomThreshold, -100);
    const sUnitSpriteSet& s = g_NavalSpriteSets[0];
    // The relative source gives 1 + 3 = 4, while the placement keeps 7.
    EXPECT_EQ(s.sources[0].right, 4);  // relative
    EXPECT_EQ(s.placements[0].right, 7);  // as read
    EXPECT_TRUE(s.valid[c.pairs - 1]);
    // Whatever the number of pairs, entry 4 is a rectangle as read, 5 and 6
    // the labels and 7 and 8 the extras; with three pairs entry 3 is unused.
    EXPECT_EQ(s.placements[4].right, 10);
    EXPECT_EQ(s.placements[5].right, 11);
    EXPECT_EQ(s.placements[8].right, 10);
    for (int e = 4; e <= 8; ++e) EXPECT_TRUE(s.valid[e]) << e;
    // Entry 3 is valid only when a version row of 1.03 makes four pairs.
    EXPECT_EQ(s.valid[3] != 0, c.pairs == 4);
    EXPECT_EQ(s.labelFonts[0].face, L"Arial");
    EXPECT_EQ(s.labelFonts[1].colour2, 0xFF040506u);
    // A naval level fills two label fonts, so the third stays empty.
    EXPECT_TRUE(s.labelFonts[2].face.empty());
  }
}

TEST(UnitSpriteSets, LandLevelsValidityAndBadRows) {
  LogCapture log;
  // With nine pairs and five rest rows, land entries run to 13, which matches the base entry the
  // contact sheet uses.
  std::string text = UnitLevel("Near", 1000, 9, 5, true) + UnitLevel("Far", 60, 9, 5);
  WriteBytes(log.dir() / "land.csv", text);
  ASSERT_TRUE(ReadUnitSpriteSets(log.dir() / "land.csv", kLandCategory, g_LandSpriteSets));
  EXPECT_FALSE(g_LandSpriteSets[0].valid[0]);  // zero-width placement: not drawn
  EXPECT_TRUE(g_LandSpriteSets[0].valid[8]);
  EXPECT_TRUE(g_LandSpriteSets[0].valid[13]);
  EXPECT_EQ(g_LandSpriteSets[0].labelFonts[2].height, 11);

  g_Settings.dynamicAppearance = true;
  // At zoom 0.5, the level with threshold 60 is picked.
  SelectUnitSpriteSetsAt(0.5f);
  EXPECT_EQ(g_SelectedLandSet, &g_LandSpriteSets[1]);
  g_Settings.dynamicAppearance = false;
  SelectUnitSpriteSetsAt(1.0f);
  EXPECT_EQ(g_SelectedLandSet, &g_LandSpriteSets[1]);  // off: nothing changes
  // The setting is left on after this test.
  g_Settings.dynamicAppearance = true;

  // Eleven levels and a level cut short: the extra is refused, the short one dropped.
  std::string many;
  // Eleven levels are written, but the table holds ten, so L9 is the last one stored.
  for (int i = 0; i < 11; ++i) many += UnitLevel("L" + std::to_string(i), 100 + i, 7, 5);
  WriteBytes(log.dir() / "air.csv", many);
  ReadUnitSpriteSets(log.dir() / "air.csv", kAirCategory, g_AirSpriteSets);
  EXPECT_EQ(g_AirSpriteSets[9].name, L"L9");
  EXPECT_TRUE(LogHas(log, L"more than 10 levels"));
  // The second level has only a name and a threshold, so it is dropped and level 1 reads -100.
  WriteBytes(log.dir() / "air.csv", UnitLevel("Whole", 100, 7, 5) + "Cut\r\n50\r\n");
  ReadUnitSpriteSets(log.dir() / "air.csv", kAirCategory, g_AirSpriteSets);
  EXPECT_EQ(g_AirSpriteSets[1].zoomThreshold, -100);
  EXPECT_TRUE(LogHas(log, L"ends inside level 1"));

  EXPECT_FALSE(ReadUnitSpriteSets(log.dir() / "none.csv", kAirCategory, g_AirSpriteSets));
  EXPECT_TRUE(LogHas(log, L"ERROR during opening CSV file"));
  EXPECT_EQ(g_AirSpriteSets[0].name, L"Whole");  // the table stays
}

TEST(SkinParsing, RectAndFontFields) {
  std::vector<std::wstring> f = {L"10", L"20", L"30", L"40"};
  RECT rel = ParseRectFields(f, true), raw = ParseRectFields(f, false);
  // Relative parsing gives 10 + 30 = 40 and 20 + 40 = 60, while raw parsing keeps 30; with three
  // fields the rectangle stays at 0.
  EXPECT_EQ(rel.right, 40);
  EXPECT_EQ(rel.bottom, 60);
  EXPECT_EQ(raw.right, 30);
  EXPECT_EQ(ParseRectFields({L"1", L"2", L"3"}, true).right, 0);
  sGuiFont font;
  font.face = L"kept";
  ParseFontFields(f, &font);  // too few fields: untouched
  EXPECT_EQ(font.face, L"kept");
  ParseFontFields({L"0", L"0", L"0", L"0", L"Arial", L"12", L"75", L"300", L"0", L"0", L"0", L"0", L"0"}, &font);
  // The weight is 75 * 8 + 100 = 700.
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.colour1, 0xFF2C0000u);  // 300 mod 256
}

// Sums are made in 64 bits and held; a number beyond int is refused, not wrapped.
TEST(SkinParsing, NumbersNearTheIntLimitsAreHeldAndTooLargeOnesRefused) {
  LogCapture log;
  // The refused left reads 0, so right is 0 + INT_MAX, and bottom, INT_MAX + INT_MAX, is held at
  // INT_MAX.
  const RECT r = ParseRectFields({L"4294967297", L"2147483647", L"2147483647", L"2147483647"}, true);
  EXPECT_EQ(r.left, 0);  // was 1
  EXPECT_EQ(r.top, INT_MAX);
  EXPECT_EQ(r.right, INT_MAX);
  EXPECT_EQ(r.bottom, INT_MAX);
  EXPECT_TRUE(LogHas(log, L"the number 4294967297 does not fit an int"));
  sGuiFont font;
  ParseFontFields({L"0", L"0", L"0", L"0", L"Arial", L"12", L"2147483647", L"0", L"0", L"0", L"0", L"0", L"0"},
                  &font);
  // The weight, INT_MAX * 8 + 100, is held at INT_MAX.
  EXPECT_EQ(font.weight, INT_MAX);
  WriteBytes(log.dir() / "d.csv", "-2147483648\r\n");
  LoadSpriteDepths(log.dir() / "d.csv");
  // INT_MIN is kept as the key; only the top of the range is capped.
  EXPECT_EQ(g_SpriteDepths[0].key, INT_MIN);
  EXPECT_GT(g_SpriteDepths[0].depth, 2e7f);  // never drawn, but no overflow on the way
}

TEST(CountryColours, IdsOutsideTheGameAndVersionRowsAreSkippedSilently) {
  LogCapture log;
  WriteBytes(log.dir() / "countries.csv",
             "1.0;Game version\r\n1;Red;FFC83232;FF7A1E1E\r\n3;Blue;FF0000FF;FF000080\r\n0;Bad;1;2\r\n"
             "2;Short;FF00FF00\r\n2;Green;ff00ff00;FF008000\r\n");
  // The version row, id 3, id 0 and the row with three fields are left out; lowercase hex is read
  // like uppercase.
  auto recs = ReadCountryColours(log.dir() / "countries.csv", 4, 2, 2);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].id, 1);
  EXPECT_EQ(recs[0].color1, 0xFFC83232u);
  EXPECT_EQ(recs[1].id, 2);
  EXPECT_EQ(recs[1].color1, 0xFF00FF00u);
  EXPECT_EQ(recs[1].color2, 0xFF008000u);
  // A skin serves every scenario: the countries this one lacks are no fault.
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
