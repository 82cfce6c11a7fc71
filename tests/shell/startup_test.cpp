#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/game_lock.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "world/game.h"

namespace {

TEST(ProductTitle, BuildSuffixOnlyOffTheRoundHundreds) {
  struct Case {
    int build;
    const wchar_t* title;
  };
  const Case cases[] = {
      {500, L"Corvanel v1.14"},
      {523, L"Corvanel v1.14 [build 523]"},
      {7, L"Corvanel v1.14 [build   7]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatProductTitle(L"Corvanel", 1.14f, c.build), c.title) << c.build;
  EXPECT_EQ(ProductTitle(), L"Corvanel v1.14");
}

// True when `want` appears in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& want) {
  size_t i = 0;
  for (const auto& l : lines) {
    if (i < want.size() && l == want[i]) ++i;
  }
  return i == want.size();
}

// The built game folder, copied into the scratch folder the log is captured in.
void CopyGameFolder(const testutil::LogCapture& log) {
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  if (std::filesystem::is_directory(game)) {
    std::filesystem::copy(game, log.dir().path(), std::filesystem::copy_options::recursive);
  }
}

// Runs the real entry and closes the window from outside, as a signal does,
// until the entry returns.
int RunEntryUntilClosed() {
  std::atomic<bool> done{false};
  std::thread closer([&done] {
    while (!done) {
      fw::RequestClose();
      sys::SleepMs(50);
    }
  });
  const int code = WinMain(nullptr, nullptr, nullptr, 0);
  done = true;
  closer.join();
  // The closer may have asked once more while the window closed.
  fw::DropCloseRequest();
  // The program keeps its music manager until the process ends; each start
  // in one process makes another, so the earlier ones are kept reachable.
  static std::vector<MusicManager*>* const earlierMusic = new std::vector<MusicManager*>();
  earlierMusic->push_back(g_MusicManager);
  return code;
}

TEST(StartUp, ClosingTheWindowDuringAGameTearsItDownOnceBeforeTheDevice) {
  testutil::LogCapture log;
  CopyGameFolder(log);
  g_Game = new cGame();
  g_Game->gameState = 7;

  const int code = RunEntryUntilClosed();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_Game, nullptr);
  EXPECT_FALSE(TheGameLock().active);
  const auto lines = log.Lines();
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 1);
  EXPECT_TRUE(InOrder(lines, {L"Running Corvanel v1.14", L"Device create", L"Device create end", L"Device reset",
                              L"Device reset end", L"----- Ending game ----", L"Device lost", L"Device lost end",
                              L"Device destroy", L"Device destroy end"}));
}

// The dummy video driver's display is 1024 x 768: a saved 1920 x 1080 does
// not fit it, and the game folder has layouts for both.
TEST(StartUp, ASavedSizeLargerThanTheDisplayStartsAtTheLargestLayoutThatFits) {
  testutil::LogCapture log;
  CopyGameFolder(log);
  testutil::WriteBytes(log.dir() / "Settings.ini", "[Main]\r\nResolutionX=1920\r\nResolutionY=1080\r\n");
  const sSettings before = g_Settings;

  EXPECT_EQ(RunEntryUntilClosed(), 0);

  EXPECT_EQ(log.Count(L"WARNING: the resolution 1920 x 1080 does not fit the desktop of 1024 x 768; using 1024 x 768"),
            1);
  EXPECT_EQ(log.Count(L"Loading GUI coordinates nad fonts from \"data\\GUI_1024x768.csv\"... OK"), 1);
  EXPECT_EQ(fw::GetBackBufferWidth(), 1024);
  EXPECT_EQ(fw::GetBackBufferHeight(), 768);
  EXPECT_EQ(g_Settings.resolutionX, 1024);
  EXPECT_EQ(g_Settings.resolutionY, 768);
  // The player's choice stays for a display it fits.
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), 1920);
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), 1080);
  g_Settings = before;
}

// A Settings.ini edited by hand or damaged: a size that is no screen size
// is ignored with one line, and the game starts at the default layout as if
// the keys were missing, the next save of the settings writing the default.
TEST(StartUp, ASavedSizeThatIsNoScreenSizeStartsAtTheDefaultLayout) {
  struct Case {
    const char* width;
    const char* height;
  };
  const Case cases[] = {{"0", "0"}, {"-1920", "1080"}, {"1920", ""}, {"wide", "tall"}};
  const sSettings before = g_Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    testutil::LogCapture log;
    CopyGameFolder(log);
    testutil::WriteBytes(log.dir() / "Settings.ini",
                         std::string("[Main]\r\nResolutionX=") + c.width + "\r\nResolutionY=" + c.height + "\r\n");

    EXPECT_EQ(RunEntryUntilClosed(), 0);

    EXPECT_EQ(log.Count(L"WARNING: Settings.ini holds the resolution \"" + text::Utf8ToWide(c.width) + L"\" x \"" +
                        text::Utf8ToWide(c.height) + L"\", which is no screen size; the default 1024 x 768 is used"),
              1);
    EXPECT_EQ(log.Count(L"Loading GUI coordinates nad fonts from \"data\\GUI_1024x768.csv\"... OK"), 1);
    EXPECT_EQ(fw::GetBackBufferWidth(), 1024);
    EXPECT_EQ(fw::GetBackBufferHeight(), 768);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), 1024);
    EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), 768);
  }
  g_Settings = before;
}

// A monitor that could show 1920 x 1080 with its desktop set to 1280 x 1024
// (no headless driver shows one): a windowed game saved at 1920 x 1080
// opens at the largest layout the desktop holds, not off its edges.
TEST(StartUp, AWindowedGameFitsTheDesktopInUseNotTheMonitorsModes) {
  testutil::LogCapture log;
  CopyGameFolder(log);
  testutil::WriteBytes(log.dir() / "Settings.ini",
                       "[Main]\r\nResolutionX=1920\r\nResolutionY=1080\r\nFullscreen=false\r\n");
  const sSettings before = g_Settings;
  const DisplayQueryFn real = g_DisplayQuery;
  g_DisplayQuery = [] { return fw::DisplayFacts{{{1920, 1080}, {1280, 1024}}, {1280, 1024}}; };

  EXPECT_EQ(RunEntryUntilClosed(), 0);
  g_DisplayQuery = real;

  EXPECT_EQ(log.Count(L"WARNING: the resolution 1920 x 1080 does not fit the desktop of 1280 x 1024; using 1024 x 768"),
            1);
  EXPECT_EQ(fw::GetBackBufferWidth(), 1024);
  EXPECT_EQ(fw::GetBackBufferHeight(), 768);
  g_Settings = before;
}

}  // namespace
