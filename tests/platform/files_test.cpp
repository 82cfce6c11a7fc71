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

// A file is a file: a folder that bears its name, in any case, is never
// taken for it, read as it or written over, and a file of the name in
// another case beside such a folder is the one found.
TEST(ResolvePath, AFolderIsNeverTakenForAFileOfItsNameWhateverItsCase) {
  for (const std::string folder : {"Repo.Dat", "REPO.DAT", "repo.dat"}) {
    SCOPED_TRACE(folder);
    testutil::TempDir dir;
    testutil::ScopedCwd cwd(dir.path());
    testutil::WriteBytes(dir / ("data/pbem/" + folder + "/Info.ini"), "game");
    bool found = true;
    files::ResolveFilePath("data\\pbem\\repo.dat", &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(files::Exists("data\\pbem\\repo.dat"));
    EXPECT_EQ(files::Open("data/pbem/repo.dat", "rb"), nullptr);
    std::string bytes;
    EXPECT_FALSE(files::ReadAll("data/pbem/repo.dat", bytes));
    EXPECT_TRUE(files::IsDirectory("data/pbem/repo.dat")) << "still found as the folder it is";
    // Written as its own file beside the folder; where the folder holds the
    // very name, the write fails and leaves it.
    const bool exact = folder == "repo.dat";
    EXPECT_EQ(files::WriteFileReplacing("data/pbem/repo.dat", "record"), !exact);
    if (!exact) {
      ASSERT_TRUE(files::ReadAll("data\\pbem\\REPO.dat", bytes));
      EXPECT_EQ(bytes, "record");
    }
    EXPECT_EQ(testutil::ReadBytes(dir / ("data/pbem/" + folder + "/Info.ini")), "game");
  }
  testutil::TempDir dir;
  testutil::ScopedCwd cwd(dir.path());
  testutil::WriteBytes(dir / "data/pbem/repo.dat/Info.ini", "game");
  testutil::WriteBytes(dir / "data/pbem/REPO.DAT", "record");
  EXPECT_EQ(files::ResolveFilePath("data/pbem/repo.dat"), "data/pbem/REPO.DAT");
  std::string bytes;
  ASSERT_TRUE(files::ReadAll("data/pbem/repo.dat", bytes));
  EXPECT_EQ(bytes, "record");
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
