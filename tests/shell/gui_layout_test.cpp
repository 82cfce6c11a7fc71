/*
 * Tests the GUI layout loader, SetGuiLayoutRect, and the font device callbacks through the globals
 * g_GuiLayout, g_MinimapFrameRect and g_GuiFonts. The CSV layout file holds ignored lines, then a
 * '#' line that opens the control rows, then a second '#' line that opens the font rows. Its
 * control rows have the form id;x;y;w;h and its font rows the form index;face;height;weight plus
 * two colours. LogCapture supplies a scratch folder for the data files and the captured log lines
 * that tests count. Later tests check that number overflow is refused, that font 8 is derived from
 * font 7, and that a missing layout ends start-up.
 */
#include "shell/gui_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "gui/layout_edit.h"
#include "platform/gfx_offscreen.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "ui/app_shell.h"

namespace {

using testutil::LogCapture;

// Defaulted == lets EXPECT_EQ compare whole rectangles; PrintTo makes a failure print them as
// tuples.
struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};
// Reads width and height, so At gives the stored size, not the right and bottom edges.
Rect At(int id) { return {g_GuiLayout[id].x, g_GuiLayout[id].y, g_GuiLayout[id].width, g_GuiLayout[id].height}; }
void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")"; }

long CountStartingWith(const LogCapture& log, const std::wstring& prefix) {
  long n = 0;
  // rfind with a start of 0 matches the prefix only at the beginning of the line.
  for (const auto& l : log.Lines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

// Writes data/GUI_<name>.csv in the scratch folder and loads it.
bool LoadText(const LogCapture& log, const std::string& text) {
  std::filesystem::create_directories(log.dir().path() / "data");
  testutil::WriteBytes(log.dir() / "data/GUI_test.csv", text);
  // The loader gets a backslash relative path; log lines quote it exactly as given.
  return LoadGuiLayoutFile(L"data\\GUI_test.csv");
}

// The first line opens the font section. The comment line is skipped. Indexes 0 and 9 are out of
// range and each draws a warning. No row has index 8, so font 8 comes from font 7.
const char* const kSevenFonts =
    "#\r\n"
    "1;Arial;10;50;1;2;3;4;5;6\r\n"
    "2;Arial;11;50;1;2;3;4;5;6\r\n"
    "3;Arial;14;75;255;255;255;0;0;0\r\n"
    "# a comment among the fonts\r\n"
    "4;Liberation Serif;12;0;256;0;300;255;255;511\r\n"
    "0;Arial;9;50;1;2;3;4;5;6\r\n"
    "9;Arial;9;50;1;2;3;4;5;6\r\n"
    "5;Arial;13;50;1;2;3;4;5;6\r\n"
    "6;Arial;14;50;1;2;3;4;5;6\r\n"
    "7;DejaVu Sans;15;75;10;20;30;40;50;60\r\n";

TEST(GuiLayout, ParsesControlRowsWithPresetsConversionAndBoundsChecks) {
  LogCapture log;
  ASSERT_TRUE(LoadText(log,
                       "77;1;2;3;4\r\n"
                       "#controls\r\n"
                       "12;10;20;30;40\r\n"
                       "5;10;20;30;40\r\n"
                       "13;;20\r\n"
                       "60;abc;-5;3x;7;99\r\n"
                       "1200;1;2\r\n"
                       "1500;1;2;3;4\r\n"
                       "-3;1;2;3;4\r\n"
                       "315;100;200;50;60\r\n"
                       "\r\n" +
                           std::string(kSevenFonts)));
  struct Case {
    int id;
    Rect want;
  };
  // Row 5 is an edge row: its stored width is 30+10 and its height is 40+20. Id 3 gives -1+-1 = -2
  // in the same way. Rows 1500 and -3 are out of range; they make the two layout-row warnings.
  const Case cases[] = {
      {12, {10, 20, 30, 40}},     // a plain row
      {5, {10, 20, 40, 60}},      // an edge row: right and bottom
      {13, {20, -1, -1, -1}},     // runs of separators count as one
      {60, {0, -5, 3, 7}},        // leading digits; none reads 0; fields past the fifth ignored
      {1200, {1, 2, 0, 0}},       // a short row writes only what it has
      {77, {-1, -1, -1, -1}},     // lines before the first '#' are not rows
      {0, {-1, -1, -1, -1}},      // presets: -1 below 1000, 0 from 1000
      {999, {-1, -1, -1, -1}},
      {1000, {0, 0, 0, 0}},
      {1499, {0, 0, 0, 0}},
      {3, {-1, -1, -2, -2}},      // an edge row the file leaves out is still converted
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.id), c.want) << "id " << c.id;
  // The expected frame 98, 198, 154 and 264 equals 100-2, 200-2, 100+50+4 and 200+60+4 from row
  // 315.
  EXPECT_EQ(g_MinimapFrameRect[0], 98);
  EXPECT_EQ(g_MinimapFrameRect[1], 198);
  EXPECT_EQ(g_MinimapFrameRect[2], 154);
  EXPECT_EQ(g_MinimapFrameRect[3], 264);
  EXPECT_EQ(CountStartingWith(log, L"WARNING: layout row"), 2);
  EXPECT_EQ(log.Count(L"Loading GUI coordinates nad fonts from \"data\\GUI_test.csv\"... OK"), 1);
}

// Numbers at the edge of the int range load without overflow: sums are held
// to the range, and a number that does not fit an int is refused with a
// WARNING instead of wrapping.
TEST(GuiLayout, NumbersNearTheIntLimitsAreHeldAndTooLargeOnesRefused) {
  LogCapture log;
  ASSERT_TRUE(LoadText(log,
                       "#\r\n"
                       "5;2147483647;2147483647;2147483647;2147483647\r\n"
                       "6;-2147483648;-2147483648;-2147483648;-2147483648\r\n"
                       "12;4294967297;-4294967297;2147483648;7\r\n"
                       "4294967297;1;1;1;1\r\n"
                       "315;2147483647;-2147483648;2147483647;-2147483648\r\n"
                       "#\r\n"
                       "1;Arial;2147483647;2147483647;2147483647;255;255;-2147483648;0;0\r\n"));
  EXPECT_EQ(At(5), (Rect{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
  EXPECT_EQ(At(6), (Rect{INT_MIN, INT_MIN, INT_MIN, INT_MIN}));
  EXPECT_EQ(At(12), (Rect{0, 0, 0, 7}));
  EXPECT_EQ(At(1), (Rect{-1, -1, -2, -2}));  // 4294967297 is no id, not id 1
  // x can take -2 from INT_MAX. The sums that would pass INT_MIN or INT_MAX stop at the limit.
  EXPECT_EQ(g_MinimapFrameRect[0], INT_MAX - 2);
  EXPECT_EQ(g_MinimapFrameRect[1], INT_MIN);
  EXPECT_EQ(g_MinimapFrameRect[2], INT_MAX);
  EXPECT_EQ(g_MinimapFrameRect[3], INT_MIN);
  EXPECT_EQ(g_GuiFonts[0].height, INT_MAX);
  EXPECT_EQ(g_GuiFonts[0].weight, INT_MAX);
  EXPECT_EQ(CountStartingWith(log, L"WARNING: line 4 of \"data\\GUI_test.csv\": the number"), 3);
  EXPECT_EQ(CountStartingWith(log, L"WARNING: layout row 5"), 1);
}

TEST(GuiLayout, ParsesFontRowsAndCopiesFontSevenIntoEight) {
  LogCapture log;
  // The layout row gives the file its one control before the fonts. Font indexes start at 1, so
  // g_GuiFonts[2] holds index 3.
  ASSERT_TRUE(LoadText(log, std::string("#\r\n1;1;1;1;1\r\n") + kSevenFonts));
  const sGuiFont& three = g_GuiFonts[2];
  EXPECT_EQ(three.face, L"Arial");
  EXPECT_EQ(three.height, 14);
  EXPECT_EQ(three.weight, 700);
  EXPECT_EQ(three.colour1, 0xFFFFFFFFu);
  EXPECT_EQ(three.colour2, 0xFF000000u);

  // Weight 0 gives 100; red and green spill, blue wraps.
  const sGuiFont& four = g_GuiFonts[3];
  EXPECT_EQ(four.face, L"Liberation Serif");
  EXPECT_EQ(four.weight, 100);
  EXPECT_EQ(four.colour1, 0x0000002Cu);
  EXPECT_EQ(four.colour2, 0xFFFFFFFFu);

  const sGuiFont& seven = g_GuiFonts[6];
  const sGuiFont& eight = g_GuiFonts[7];
  EXPECT_EQ(eight.face, L"DejaVu Sans");
  EXPECT_EQ(eight.height, 11);  // 15 x 0.75, truncated
  EXPECT_EQ(eight.weight, seven.weight);
  // 10, 20 and 30 from font 7 show as 0x0A, 0x14 and 0x1E. Only the height of font 8 is scaled.
  EXPECT_EQ(eight.colour1, 0xFF0A141Eu);
  EXPECT_EQ(eight.colour2, seven.colour2);
  EXPECT_EQ(CountStartingWith(log, L"WARNING: font row"), 2);  // indexes 0 and 9
}

TEST(GuiLayout, AFileWithEightFontsKeepsItsOwnFontEight) {
  LogCapture log;
  ASSERT_TRUE(LoadText(log, std::string("#\r\n1;1;1;1;1\r\n") + kSevenFonts + "8;Arial;40;50;1;2;3;4;5;6\r\n"));
  EXPECT_EQ(g_GuiFonts[7].face, L"Arial");
  EXPECT_EQ(g_GuiFonts[7].height, 40);
}

TEST(GuiLayout, AFileWithoutTheFontSectionKeepsItsControlsAndWarns) {
  LogCapture log;
  // Without a second '#' line the load still succeeds; the fonts stay empty and one warning is
  // logged.
  ASSERT_TRUE(LoadText(log, "#\r\n12;1;2;3;4\r\n"));
  EXPECT_EQ(At(12), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(CountStartingWith(log, L"WARNING: \"data\\GUI_test.csv\" has no line"), 1);
  EXPECT_TRUE(g_GuiFonts[0].face.empty());
}

// No layout at all, or the layout for the size there and unreadable (a
// folder in its place, beside a good layout of another size): the game
// folder is damaged, and the start ends with its line rather than choose
// another size.
TEST(GuiLayout, MissingFileForTheResolutionEndsStartUpWithExitCodeOne) {
  // In the damaged case a good 800x600 layout sits beside the bad one. Start-up still returns 1
  // instead of falling back to it. No device is created and the game lock is left inactive.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "a folder in place of the layout" : "no layouts");
    LogCapture log;
    if (damaged) {
      std::filesystem::create_directories(log.dir() / "data/GUI_1024x768.csv");
      testutil::WriteBytes(log.dir() / "data/GUI_800x600.csv", "#\r\n#\r\n");
    }
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(log.Count(L"Loading GUI coordinates from \"data\\GUI_1024x768.csv\"... FAILED"), 1);
    EXPECT_EQ(log.Count(L"Device create"), 0);
    EXPECT_FALSE(TheGameLock().active);
  }
}

// A 10 x 10 button at (x, y).
std::unique_ptr<CDXUTControl> Control(int id, int x, int y) {
  return std::make_unique<CDXUTControl>(id, kControlButton, x, y, 10, 10);
}

class SetGuiLayoutRectTest : public ::testing::Test {
protected:
  // Every entry is reset to -1 so a test can tell stored rectangles from untouched ones.
  void SetUp() override {
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  }
};

TEST_F(SetGuiLayoutRectTest, PanelFramesMustStayOnScreenOtherIdsAreStoredOrIgnored) {
  struct Case {
    int id, l, t, r, b;
    bool result;
    bool stored;
  };
  // SetGuiLayoutRect takes left, top, right and bottom, and stores width r-l and height b-t. Ids
  // 350, 400, 450 and 600 must lie within 0..1024 by 0..768, edges included; otherwise it returns
  // false and stores nothing. Ids 780, 0, -1 and 1500 return true and store nothing.
  const Case cases[] = {
      {350, 0, 0, 1024, 768, true, true},    // exactly the screen
      {350, -1, 0, 100, 100, false, false},  // partly off the left
      {400, 10, -5, 100, 100, false, false},
      {450, 900, 10, 1025, 100, false, false},
      {600, 10, 700, 100, 769, false, false},
      {12, -50, -50, 2000, 2000, true, true},  // any other control goes anywhere
      {1499, 1, 2, 3, 4, true, true},
      {780, 1, 2, 3, 4, true, false},
      {0, 1, 2, 3, 4, true, false},
      {-1, 1, 2, 3, 4, true, false},
      {1500, 1, 2, 3, 4, true, false},
  };
  for (const Case& c : cases) {
    // Only in-range ids are reset, so ids -1 and 1500 never index the table.
    if (c.id >= 0 && c.id < kGuiLayoutCount) g_GuiLayout[c.id] = {-1, -1, -1, -1};
    EXPECT_EQ(SetGuiLayoutRect(nullptr, c.id, c.l, c.t, c.r, c.b, 0, 0), c.result) << c.id;
    if (c.id < 0 || c.id >= kGuiLayoutCount) continue;
    const Rect want = c.stored ? Rect{c.l, c.t, c.r - c.l, c.b - c.t} : Rect{-1, -1, -1, -1};
    EXPECT_EQ(At(c.id), want) << c.id;
  }
}

TEST_F(SetGuiLayoutRectTest, AGroupMovesItsMembersAndOnlyThem) {
  CDXUTDialog dialog;
  CDXUTControl* first = dialog.AddControl(Control(83, 100, 100));
  CDXUTControl* last = dialog.AddControl(Control(171, 200, 100));
  CDXUTControl* outside = dialog.AddControl(Control(172, 300, 100));
  // Group 82 takes the rectangle (55,60)-(455,360) and the offset (5,10). Controls 83 and 171 move
  // by that offset, for example 100,100 to 105,110, and their new rectangles are recorded; control
  // 172 stays where it was.
  ASSERT_TRUE(SetGuiLayoutRect(&dialog, 82, 55, 60, 455, 360, 5, 10));
  EXPECT_EQ(At(82), (Rect{55, 60, 400, 300}));
  EXPECT_EQ(first->GetX(), 105);
  EXPECT_EQ(first->GetY(), 110);
  EXPECT_EQ(At(83), (Rect{105, 110, 10, 10}));
  EXPECT_EQ(last->GetX(), 205);
  EXPECT_EQ(At(171), (Rect{205, 110, 10, 10}));
  EXPECT_EQ(outside->GetX(), 300);
  EXPECT_EQ(At(172), (Rect{-1, -1, -1, -1}));
}

TEST_F(SetGuiLayoutRectTest, AControlMoveTheTableRefusesIsUndone) {
  CDXUTDialog dialog;
  CDXUTControl* toggle = dialog.AddControl(Control(350, 5, 5));
  // Id 350 must stay on screen. A move to x=-5 is refused and undone, so the control keeps x=5 and
  // nothing is stored. A move to 15 is stored with its 10 x 10 size.
  EXPECT_FALSE(toggle->MoveBy(-10, 0));
  EXPECT_EQ(toggle->GetX(), 5);
  EXPECT_EQ(At(350), (Rect{-1, -1, -1, -1}));
  EXPECT_TRUE(toggle->MoveBy(10, 0));
  EXPECT_EQ(At(350), (Rect{15, 5, 10, 10}));
}

TEST(GuiFonts, DeviceCallbacksCreateAndReleaseTheEightFonts) {
  LogCapture log;
  // The fonts are loaded first because the device callbacks create them from the faces read in.
  ASSERT_TRUE(LoadText(log, std::string("#\r\n1;1;1;1;1\r\n") + kSevenFonts));
  OffscreenDevice off(64, 48);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(OnDeviceCreated(off.GetDevice()), S_OK);
  for (int i = 0; i < kGuiFontCount; ++i) EXPECT_NE(g_GuiFonts[i].font, nullptr) << i;
  EXPECT_EQ(OnDeviceReset(off.GetDevice()), S_OK);
  // A lost device keeps the fonts; only OnDeviceDestroyed sets every font back to null.
  OnDeviceLost();
  EXPECT_NE(g_GuiFonts[0].font, nullptr);
  OnDeviceDestroyed();
  for (const sGuiFont& f : g_GuiFonts) EXPECT_EQ(f.font, nullptr);
}

}  // namespace
