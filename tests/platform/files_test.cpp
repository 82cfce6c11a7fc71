#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text.h"
#include "test_util.h"

namespace {

TEST(ResolvePath, MatchesComponentsIgnoringCaseAndBackslashes) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "data/music/x", "x");
  testutil::WriteBytes(dir / "data/gfx/[MapSkin]Normal/terrain.png", "p");
  testutil::ScopedCwd cwd(dir.path());

  bool found = false;
  EXPECT_EQ(files::ResolvePath("data\\Music\\x", &found), "data/music/x");
  EXPECT_TRUE(found);
  // Brackets in folder names are literal, never a pattern.
  EXPECT_EQ(files::ResolvePath("data\\gfx\\[mapskin]normal\\Terrain.PNG", &found),
            "data/gfx/[MapSkin]Normal/terrain.png");
  EXPECT_TRUE(found);
  EXPECT_FALSE(files::Exists("data\\gfx\\[MapSkin]N*\\terrain.png"));

  files::ResolvePath("data/Music/missing.ogg", &found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(files::Exists("data/music/missing.ogg"));
  // A new file under a folder written with another case lands in the existing folder.
  EXPECT_EQ(files::ResolvePath("DATA/MUSIC/new.txt"), "data/music/new.txt");
}

TEST(LineFiles, WriterEndsLinesWithCrLfAndReaderStripsThem) {
  testutil::TempDir dir;
  std::string path = dir / "t.txt";
  {
    files::LineWriter w(path);
    ASSERT_TRUE(w.IsOpen());
    w.WriteLine("one");
    w.WriteLine("");
    w.Write("two");
    EXPECT_TRUE(w.Close());
  }
  EXPECT_EQ(testutil::ReadBytes(path), "one\r\n\r\ntwo");
  testutil::WriteBytes(path, "a\r\nb\nc\r");
  std::vector<std::string> lines;
  ASSERT_TRUE(files::ReadLines(path, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(files::ReadLines(dir / "none.txt", lines));
}

TEST(SafeComponent, RefusesAnythingThatLeavesTheFolder) {
  EXPECT_TRUE(files::IsSafeComponent(L"My save 1"));
  for (const wchar_t* bad : {L"", L".", L"..", L"a/b", L"a\\b", L"x\ty", L"../up"}) {
    EXPECT_FALSE(files::IsSafeComponent(bad)) << text::WideToUtf8(bad);
  }
}

}  // namespace
