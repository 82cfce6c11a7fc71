#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/log_capture.h"
#include "shell/screen_fit.h"

namespace {

TEST(ScreenFit, ASavedSizeTheDisplayCannotHoldGivesWayToALayoutThatFits) {
  testutil::LogCapture log;
  // Names the list must skip stand beside the layouts (a leading zero names
  // a file the loader never opens).
  for (const char* name : {"GUI_800x600.csv", "gui_1920x1080.CSV", "GUI_1024x768.csv", "GUI_1280x1024.csv.bak",
                           "GUI_x600.csv", "GUI_2560x1440.txt", "GUI_01366x768.csv"})
    testutil::WriteBytes(log.dir() / (std::string("data/") + name), "");
  ASSERT_EQ(ListGuiLayoutSizes(), (std::vector<sScreenSize>{{800, 600}, {1024, 768}, {1920, 1080}}));

  struct Case {
    sScreenSize saved;
    std::vector<fw::DisplayMode> modes;
    sScreenSize use;
  };
  const Case cases[] = {
      {{1920, 1080}, {{1280, 1024}}, {1024, 768}},
      {{1920, 1080}, {{1920, 1050}}, {1024, 768}},  // as wide, not as tall
      {{1920, 1080}, {{1280, 1024}, {1920, 1200}}, {1920, 1080}},
      {{1920, 1080}, {}, {1920, 1080}},  // a display that tells no modes rules nothing out
      {{1024, 768}, {{640, 480}}, {800, 600}},  // none fits: the smallest layout
      {{800, 600}, {{640, 480}}, {800, 600}},
      // No layout for the saved size (another machine's Settings.ini): the
      // largest layout that fits, and never the saved size itself.
      {{1366, 768}, {{1920, 1200}}, {1920, 1080}},
      {{1280, 1024}, {}, {1920, 1080}},
      {{640, 480}, {{640, 480}}, {800, 600}},
  };
  for (const Case& c : cases) {
    const sScreenSize use = FitResolutionToDisplay(c.saved, fw::DisplayFacts{c.modes, {}}, false);
    EXPECT_EQ(use.width, c.use.width) << c.saved.width << "x" << c.saved.height;
    EXPECT_EQ(use.height, c.use.height) << c.saved.width << "x" << c.saved.height;
  }
  // One line for each size that changed, none for the others.
  const std::vector<std::wstring> lines = log.Lines();
  EXPECT_EQ(log.Count(L"WARNING: the resolution 1920 x 1080 does not fit the display of 1280 x 1024; using 1024 x 768"),
            1);
  EXPECT_EQ(log.Count(L"WARNING: the resolution 1920 x 1080 does not fit the display of 1920 x 1050; using 1024 x 768"),
            1);
  EXPECT_EQ(log.Count(L"WARNING: the resolution 1024 x 768 does not fit the display of 640 x 480; using 800 x 600"), 1);
  EXPECT_EQ(log.Count(L"WARNING: the resolution 1366 x 768 has no layout \"data\\GUI_1366x768.csv\"; using 1920 x 1080"),
            1);
  EXPECT_EQ(
      log.Count(L"WARNING: the resolution 1280 x 1024 has no layout \"data\\GUI_1280x1024.csv\"; using 1920 x 1080"), 1);
  EXPECT_EQ(log.Count(L"WARNING: the resolution 640 x 480 has no layout \"data\\GUI_640x480.csv\"; using 800 x 600"), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::wstring& l) { return l.starts_with(L"WARNING: the resolution"); }),
            6);
}

// A monitor that could show 1920 x 1080 with its desktop set to 1280 x 1024:
// a window must fit the desktop in use, a full-screen game may take a mode.
TEST(ScreenFit, AWindowFitsTheDesktopInUseAndAFullScreenGameTheModes) {
  testutil::LogCapture log;
  for (const char* name : {"GUI_1024x768.csv", "GUI_1920x1080.csv"})
    testutil::WriteBytes(log.dir() / (std::string("data/") + name), "");
  const fw::DisplayFacts desktop{{{1920, 1080}, {1280, 1024}, {1024, 768}}, {1280, 1024}};
  const fw::DisplayFacts untold{{{1920, 1080}}, {}};
  struct Case {
    fw::DisplayFacts display;
    bool windowed;
    sScreenSize use;
  };
  const Case cases[] = {
      {desktop, true, {1024, 768}},
      {desktop, false, {1920, 1080}},
      {untold, true, {1920, 1080}},  // no usable area told: the modes judge
  };
  for (const Case& c : cases) {
    const sScreenSize use = FitResolutionToDisplay({1920, 1080}, c.display, c.windowed);
    EXPECT_EQ(use, c.use) << "windowed " << c.windowed << ", usable " << c.display.usable.width;
  }
  EXPECT_EQ(log.Count(L"WARNING: the resolution 1920 x 1080 does not fit the desktop of 1280 x 1024; using 1024 x 768"),
            1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
