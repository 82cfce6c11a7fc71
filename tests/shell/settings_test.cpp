/*
 * Tests LoadSettings and SaveZoomSetting against a Settings.ini in a scratch folder that
 * LogCapture provides, which relative paths such as L"Settings.ini" reach. SetUp resets g_Settings
 * and the delay table to their values before any load. LoadWith writes a [Main] section with the
 * given body and loads it. The checks read g_Settings, g_DelayValues, and the file that
 * SaveZoomSetting writes back, covering defaults for a bare or absent file, values derived from
 * raw keys, rounding of the saved zoom, and a path that cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "log_capture.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "test_util.h"

namespace {

using testutil::LogCapture;
using testutil::ReadBytes;
using testutil::WriteBytes;

// Each test starts from the values the program has before LoadSettings.
class Settings : public ::testing::Test {
protected:
  void SetUp() override {
    g_Settings = sSettings{};
    // Zeroed so that a load setting the delays to 1000 is visible.
    for (float& d : g_DelayValues) d = 0;
  }
  void LoadWith(const std::string& body) {
    WriteBytes(log_.dir() / "Settings.ini", "[Main]\r\n" + body);
    LoadSettings();
  }
  LogCapture log_;
};

TEST_F(Settings, AFileWithOnlyMainGetsEveryDefaultInMemoryAndOnDisk) {
  WriteBytes(log_.dir() / "Settings.ini", "[Main]\r\n");
  // Set unlike the defaults, so the checks below show that LoadSettings filled them in.
  g_Settings.resolutionX = 0;
  g_Settings.windowed = false;
  LoadSettings();
  const sSettings& s = g_Settings;
  EXPECT_EQ(s.resolutionX, 1024);
  EXPECT_EQ(s.resolutionY, 768);
  EXPECT_TRUE(s.windowed);
  EXPECT_EQ(s.frameIntervalMs, 0u);
  EXPECT_EQ(s.unitsSkin, L"Counters");
  EXPECT_EQ(s.mapSkin, L"Normal");
  EXPECT_FLOAT_EQ(s.mapZoom, 1.0f);
  EXPECT_EQ(s.borderColor, 0xFFFFFFFFu);
  EXPECT_FALSE(s.skipEndTurnConfirmation);
  EXPECT_EQ(s.seaBattleTimeout, 2);
  EXPECT_FLOAT_EQ(s.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.sfxVolume, 1.0f);
  // Every delay falls back to 1000.
  for (float d : g_DelayValues) EXPECT_EQ(d, 1000.0f);
  EXPECT_EQ(TextBase().GetLanguageCode(), "ENG");

  // Saving the zoom writes the whole file, every default included, as the searches below show.
  SaveZoomSetting();
  std::string saved = ReadBytes(log_.dir() / "Settings.ini");
  for (const char* line : {"\r\n[Main]\r\nFPSLimit = 0\r\nFullscreen = false\r\nResolutionX = 1024\r\nResolutionY = 768\r\n",
                           "[Audio]\r\nMusicVolume = 100\r\nSFXVolume = 100\r\n", "\r\nZoom = 100\r\n",
                           "\r\nColorA = 255\r\n", "\r\nConfirmEndTurn = true\r\n", "\r\nSkin = Counters\r\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  // Each delay is written under the part of its key after the slash, e.g. Delay/HumanMoveBetween
  // appears as HumanMoveBetween = 1000.
  for (const sDelaySetting& d : g_DelaySettings) {
    std::string key(d.key);
    EXPECT_NE(saved.find("\r\n" + key.substr(key.find('/') + 1) + " = 1000\r\n"), std::string::npos) << key;
  }
}

TEST_F(Settings, FrameIntervalDividesAsUnsigned) {
  // The interval is 1000 divided by the limit as unsigned: 1000 / 7 = 142, 1000 / 60 = 16, and
  // 1000 / 1001 = 0. -5 read as unsigned is huge, so the quotient is 0, and a limit of 0 also
  // gives 0.
  const std::pair<const char*, unsigned> cases[] = {
      {"7", 142}, {"-5", 0}, {"0", 0}, {"1001", 0}, {"1000", 1}, {"60", 16}};
  for (auto [limit, want] : cases) {
    LoadWith(std::string("FPSLimit=") + limit + "\r\n");
    EXPECT_EQ(g_Settings.frameIntervalMs, want) << limit;
  }
}

TEST_F(Settings, DerivedValues) {
  LoadWith(
      "Fullscreen=true\r\nResolutionX=1280\r\n"
      "[MapDisplay]\r\nMode=5\r\nZoom=70\r\nSkin=Winter\r\n"
      "[Border]\r\nColorA=0\r\nColorR=256\r\nColorG=1\r\n"
      "[InterfaceSettings]\r\nConfirmEndTurn=false\r\n"
      "[Audio]\r\nMusicVolume=50\r\n"
      "[Delay]\r\nAIMoveBetween=250\r\n");
  const sSettings& s = g_Settings;
  EXPECT_FALSE(s.windowed);
  EXPECT_EQ(s.resolutionX, 1280);
  // Mode 5 is stored as 2, and -1 as 0 at the end of this test.
  EXPECT_EQ(s.mapDisplayMode, 2);
  // Zoom is a percentage: 70 becomes 0.7.
  EXPECT_FLOAT_EQ(s.mapZoom, 0.7f);
  EXPECT_EQ(s.mapSkin, L"Winter");
  // R spills into A; B keeps its default.
  EXPECT_EQ(s.borderColor, 0x010001FFu);
  // ConfirmEndTurn=false sets the inverse flag, skipEndTurnConfirmation.
  EXPECT_TRUE(s.skipEndTurnConfirmation);
  EXPECT_FLOAT_EQ(s.musicVolume, 0.5f);
  EXPECT_EQ(g_DelayValues[DELAY_AI_MOVE_BETWEEN], 250.0f);
  // A delay absent from the file keeps the default of 1000.
  EXPECT_EQ(g_DelayValues[DELAY_AI_MOVE_AFTER], 1000.0f);

  LoadWith("[MapDisplay]\r\nMode=-1\r\n");
  EXPECT_EQ(g_Settings.mapDisplayMode, 0);
}

// The zoom the map's view rests at or eases to, whatever Settings.ini said
// at start-up.
TEST_F(Settings, ZoomIsSavedRoundedToNearest) {
  LoadWith("");
  const float oldTarget = g_MapTargetScale;
  // The stored value is the zoom times 100, rounded to nearest: 0.456 gives 45.6 and so 46, and
  // 1.254 gives 125.
  const std::pair<float, int> cases[] = {{0.7f, 70}, {0.3f, 30}, {1.0f, 100}, {1.254f, 125}, {0.456f, 46}};
  for (auto [zoom, want] : cases) {
    g_MapTargetScale = zoom;
    SaveZoomSetting();
    cIniFile reread;
    ASSERT_TRUE(reread.Load(L"Settings.ini"));
    EXPECT_EQ(reread.GetInt("MapDisplay/Zoom", -1), want) << zoom;
  }
  // Restores the global so later tests see the zoom that the load left.
  g_MapTargetScale = oldTarget;
}

TEST_F(Settings, NoFileStartsOnTheDefaultsAndTheFirstSaveCreatesIt) {
  g_Settings.resolutionX = 0;
  g_Settings.resolutionY = 0;
  LoadSettings();
  // A missing file logs the open error and loads the defaults without creating the file.
  EXPECT_EQ(log_.Lines(), (std::vector<std::wstring>{L"Loading settings...", L"Loading INI file Settings.ini ...",
                                                       L"ERROR during opening INI file Settings.ini"}));
  EXPECT_EQ(g_Settings.resolutionX, 1024);
  EXPECT_EQ(g_Settings.resolutionY, 768);
  EXPECT_TRUE(g_Settings.windowed);
  EXPECT_EQ(g_DelayValues[DELAY_HUMAN_MOVE_BETWEEN], 1000.0f);
  EXPECT_FALSE(std::filesystem::exists(log_.dir() / "Settings.ini"));

  // The first save creates the file with every key, not only the zoom.
  SaveZoomSetting();
  cIniFile reread;
  ASSERT_TRUE(reread.Load(L"Settings.ini"));
  EXPECT_TRUE(reread.HasKey("Main/ResolutionX"));
  EXPECT_TRUE(reread.HasKey("Delay/HumanMoveBetween"));
  EXPECT_EQ(reread.GetInt("MapDisplay/Zoom", -1), 100);
}

TEST_F(Settings, AFileThatCannotBeReadIsNeverOverwritten) {
  // A folder named Settings.ini cannot be read as a file, so loading falls back to defaults, and
  // saving must not replace the folder or its contents.
  std::filesystem::create_directory(log_.dir() / "Settings.ini");
  WriteBytes(log_.dir() / "Settings.ini/keep", "x");
  LoadSettings();
  EXPECT_EQ(g_Settings.resolutionX, 1024);
  SaveZoomSetting();
  EXPECT_EQ(ReadBytes(log_.dir() / "Settings.ini/keep"), "x");
  EXPECT_EQ(log_.Lines().back(), L"ERROR during opening INI file Settings.ini");
}

}  // namespace
