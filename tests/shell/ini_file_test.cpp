#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "log_capture.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "test_util.h"

namespace {

using testutil::LogCapture;
using testutil::ReadBytes;
using testutil::WriteBytes;

TEST(IniFile, LineRulesAndTypedReads) {
  LogCapture log;
  WriteBytes(log.dir() / "a.ini",
             "top = 1\n"
             "  [Main]  \t\r\n"
             " ResolutionX \t=\t 1280 \r\n"
             "key=a=b\n"
             "no equals sign\n"
             "b1=TRUE\nb2=yes\nb3=true\nb4=Yes\nb5=1\n"
             "n1=60fps\nn2=abc\nn3= -12x\nn4=99999999999\nn5=-99999999999\n"
             "dup=first\ndup=second\n"
             "[Sec\n"
             "x=1");  // no final line end
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"a.ini"));
  EXPECT_EQ(ini.GetInt("top", 0), 1);
  EXPECT_EQ(ini.GetInt("Main/ResolutionX", 0), 1280);
  EXPECT_EQ(ini.GetNarrowString("Main/key", ""), "a=b");
  EXPECT_FALSE(ini.HasKey("Main/no equals sign"));
  const std::pair<const char*, bool> bools[] = {
      {"Main/b1", false}, {"Main/b2", true}, {"Main/b3", true}, {"Main/b4", false}, {"Main/b5", false}};
  for (auto [key, want] : bools) EXPECT_EQ(ini.GetBool(key, !want), want) << key;
  const std::pair<const char*, int> ints[] = {
      {"Main/n1", 60}, {"Main/n2", 0}, {"Main/n3", -12}, {"Main/n4", 7}, {"Main/n5", 7}};
  for (auto [key, want] : ints) EXPECT_EQ(ini.GetInt(key, 7), want) << key;
  // Numbers that do not fit an int are refused, not wrapped: the default holds.
  EXPECT_EQ(log.Count(L"WARNING: INI key Main/n4 of a.ini: the number 99999999999 does not fit an int; read as 7"), 1);
  EXPECT_EQ(log.Count(L"WARNING: INI key Main/n5 of a.ini: the number -99999999999 does not fit an int; read as 7"), 1);
  EXPECT_EQ(ini.GetString("Main/dup", L""), L"second");
  // "[Sec" loses its last character like any section line.
  EXPECT_TRUE(ini.HasKey("Se"));
  EXPECT_EQ(ini.GetInt("Se/x", 0), 1);
  ASSERT_EQ(log.Lines().size(), 4u);  // the two warnings above and no more
  EXPECT_EQ(log.Lines()[0], L"Loading INI file a.ini ...");
  EXPECT_EQ(log.Lines()[1], L"Loaded");
}

// Every text written comes back as it was written, in any script (game and
// player names, addresses, folder names); a file written one low byte a
// character by earlier versions reads as it was meant for Latin names.
TEST(IniFile, TextsComeBackAsWrittenAndOldLatinFilesAsMeant) {
  LogCapture log;
  const std::wstring texts[] = {L"Duel", L"Zwölf Länder", L"Дуэль", L"决斗 \U0001D50A", L"a\uFFFDb", L"ÿ€"};
  {
    cIniFile ini;
    ini.Create(L"w.ini");
    int i = 0;
    for (const std::wstring& t : texts) ini.SetString("Save/T" + std::to_string(i++), t);
    ini.Save();
  }
  cIniFile back;
  ASSERT_TRUE(back.Load(L"w.ini"));
  int i = 0;
  for (const std::wstring& t : texts) EXPECT_EQ(back.GetString("Save/T" + std::to_string(i++), L"?"), t);

  WriteBytes(log.dir() / "old.ini", "[Save]\r\nPBEMGameName = Zw\xF6lf L\xE4nder\r\nPBEMPlayer1Name = J\xFCrgen\r\n");
  cIniFile old;
  ASSERT_TRUE(old.Load(L"old.ini"));
  EXPECT_EQ(old.GetString("Save/PBEMGameName", L"?"), L"Zwölf Länder");
  EXPECT_EQ(old.GetString("Save/PBEMPlayer1Name", L"?"), L"Jürgen");
}

// Some editors save an INI file with a UTF-8 byte-order mark before its
// first line: the mark is no part of that line, so the first section keeps
// its keys, in any file and in Settings.ini as the game reads it.
TEST(IniFile, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  LogCapture log;
  const std::string mark = "\xEF\xBB\xBF";
  struct sCase {
    const char* body;
    const char* key;
    int want;
  };
  const sCase cases[] = {
      {"[Main]\r\nX=4\r\n", "Main/X", 4},
      {"X=5\r\n[Main]\r\nY=1\r\n", "X", 5},
      {"; comment\r\n[Main]\r\nX=6\r\n", "Main/X", 6},
  };
  for (const sCase& c : cases) {
    WriteBytes(log.dir() / "m.ini", mark + c.body);
    cIniFile ini;
    ASSERT_TRUE(ini.Load(L"m.ini"));
    EXPECT_EQ(ini.GetInt(c.key, 0), c.want) << c.body;
    ini.Save();
    EXPECT_EQ(ReadBytes(log.dir() / "m.ini").find(mark), std::string::npos) << "the mark is not written back";
  }
  // A mark only at the very start: elsewhere it is a character of its line.
  WriteBytes(log.dir() / "m.ini", "[Main]\r\nX=" + mark + "1\r\n");
  cIniFile inner;
  ASSERT_TRUE(inner.Load(L"m.ini"));
  EXPECT_EQ(inner.GetString("Main/X", L""), L"\uFEFF1");

  const sSettings before = g_Settings;
  float delays[kDelayCount];
  std::copy(g_DelayValues, g_DelayValues + kDelayCount, delays);
  WriteBytes(log.dir() / "Settings.ini", mark + "[Main]\r\nResolutionX=800\r\nResolutionY=600\r\nFullscreen=true\r\n");
  LoadSettings();
  EXPECT_EQ(g_Settings.resolutionX, 800);
  EXPECT_EQ(g_Settings.resolutionY, 600);
  EXPECT_FALSE(g_Settings.windowed);
  g_Settings = before;
  std::copy(delays, delays + kDelayCount, g_DelayValues);
}

TEST(IniFile, SaveWritesSortedKeysWithCommentsAndAskedForDefaults) {
  LogCapture log;
  WriteBytes(log.dir() / "s.ini",
             "; about the file\r\n[Main]\r\nb=2\r\n# about a\r\na=1\r\n\r\n[Video]\r\nz=x\r\n; trailing comment\r\n");
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"s.ini"));
  EXPECT_EQ(ini.GetInt("Main/c", 7), 7);
  EXPECT_TRUE(ini.GetBool("Audio/On", true));
  EXPECT_EQ(ini.GetString("Main/name", L"Ab"), L"Ab");
  ini.SetInt("Main/a", 5);
  ini.SetBool("Video/z", false);
  ini.Save();
  const std::string want =
      "\r\n[Audio]\r\nOn = true\r\n"
      "\r\n; about the file\r\n[Main]\r\n# about a\r\na = 5\r\nb = 2\r\nc = 7\r\nname = Ab\r\n"
      "\r\n[Video]\r\nz = false\r\n";
  EXPECT_EQ(ReadBytes(log.dir() / "s.ini"), want);

  // What was saved loads back to the same store.
  cIniFile again;
  ASSERT_TRUE(again.Load(L"s.ini"));
  again.Save();
  EXPECT_EQ(ReadBytes(log.dir() / "s.ini"), want);
}

TEST(IniFile, SectionNamesThatSortAmongAnotherSectionsKeysStayApart) {
  LogCapture log;
  WriteBytes(log.dir() / "p.ini", "[A]\nx=1\n[A.B]\ny=2\n");
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"p.ini"));
  ini.Save();
  cIniFile again;
  ASSERT_TRUE(again.Load(L"p.ini"));
  EXPECT_TRUE(again.HasKey("A/x"));
  EXPECT_TRUE(again.HasKey("A.B/y"));
  EXPECT_FALSE(again.HasKey("A.B/x"));
}

TEST(IniFile, AStoreThatWasNotLoadedWritesNothing) {
  LogCapture log;
  cIniFile never;
  never.SetInt("Main/X", 1);
  never.Save();

  cIniFile missing;
  EXPECT_FALSE(missing.Load(L"absent.ini"));
  EXPECT_EQ(missing.GetInt("Main/X", 42), 42);
  missing.Save();
  EXPECT_FALSE(std::filesystem::exists(log.dir() / "absent.ini"));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::wstring>{L"Loading INI file absent.ini ...", L"ERROR during opening INI file absent.ini"}));

  // A created store is saved, to the name it was given.
  cIniFile created;
  created.Create(L"new.ini");
  created.SetInt("Main/X", 3);
  created.Save();
  EXPECT_EQ(ReadBytes(log.dir() / "new.ini"), "\r\n[Main]\r\nX = 3\r\n");
}

TEST(IniFile, FailedSaveIsLoggedAndTheStoreKept) {
  LogCapture log;
  WriteBytes(log.dir() / "d/x.ini", "[Main]\nX=1\n");
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"d/x.ini"));
  std::filesystem::remove_all(log.dir() / "d");
  ini.Save();
  EXPECT_EQ(log.Lines().back(), L"ERROR during saving INI file d/x.ini");
  EXPECT_EQ(ini.GetInt("Main/X", 0), 1);
}

// The file is replaced whole or not at all: when the new contents cannot be
// written, the old file stays byte for byte and no temporary file is left.
TEST(IniFile, SaveReplacesTheFileThroughATemporaryBesideIt) {
  LogCapture log;
  WriteBytes(log.dir() / "s.ini", "[Main]\nX=1\n");
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"s.ini"));
  ini.SetInt("Main/X", 2);
  std::filesystem::create_directory(log.dir() / "s.ini.tmp");  // the temporary cannot be made
  ini.Save();
  EXPECT_EQ(log.Lines().back(), L"ERROR during saving INI file s.ini");
  EXPECT_EQ(ReadBytes(log.dir() / "s.ini"), "[Main]\nX=1\n");
  std::filesystem::remove(log.dir() / "s.ini.tmp");
  ini.Save();
  EXPECT_EQ(ReadBytes(log.dir() / "s.ini"), "\r\n[Main]\r\nX = 2\r\n");
  EXPECT_FALSE(std::filesystem::exists(log.dir() / "s.ini.tmp"));
}

TEST(IniFile, SectionEntriesAreNotValues) {
  LogCapture log;
  WriteBytes(log.dir() / "s.ini", "[Main]\nX=1\n");
  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"s.ini"));
  EXPECT_EQ(ini.GetInt("Main", 9), 9);
  ini.SetInt("Main", 4);  // would drop the [Main] header and move X
  ini.Save();
  EXPECT_EQ(ReadBytes(log.dir() / "s.ini"), "\r\n[Main]\r\nX = 1\r\n");
}

}  // namespace
