#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/text.h"
#include "shell/helpers.h"
#include "test_util.h"

namespace {

TEST(Random, WindowsSequence) {
  SeedRandom(1);
  const int want[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int w : want) EXPECT_EQ(RandomRaw(), w);
}

// A seed whose next raw draw is the given value (searched once).
uint32_t SeedFor(int raw) {
  for (uint32_t s = 0;; ++s) {
    uint32_t next = s * 214013u + 2531011u;
    if (static_cast<int>((next >> 16) & 0x7FFF) == raw) return s;
  }
}

TEST(Random, RandomIntAtTheEdges) {
  struct Case {
    int raw, a, b, want;
  };
  const Case cases[] = {
      {0, 1, 6, 1},     {32766, 1, 6, 5}, {32767, 1, 6, 6}, {16384, 1, 6, 3},
      {0, 5, 5, 5},     {32767, 5, 5, 5}, {32766, 0, 1, 0}, {32767, 0, 1, 1},
      {32767, 6, 1, 1}, {0, 6, 1, 6},     {32767, -3, 3, 3}, {1, -3, 3, -3},
  };
  for (const Case& c : cases) {
    SeedRandom(SeedFor(c.raw));
    EXPECT_EQ(RandomInt(c.a, c.b), c.want) << c.raw << " " << c.a << " " << c.b;
  }
  SeedRandom(SeedFor(32767));
  EXPECT_FLOAT_EQ(RandomFraction(), 1.0f);
  SeedRandom(SeedFor(0));
  EXPECT_FLOAT_EQ(RandomFraction(), 0.0f);
}

TEST(Random, DiceSums) {
  SeedRandom(12345);
  for (int i = 0; i < 2000; ++i) {
    int s = RollDiceSum(3, 1, 6);
    ASSERT_GE(s, 3);
    ASSERT_LE(s, 18);
  }
  EXPECT_EQ(RollDiceSum(0, 1, 6), 0);
  EXPECT_EQ(RollDiceSum(-2, 1, 6), 0);
}

TEST(Random, EachThreadHasItsOwnStream) {
  SeedRandom(1);
  int other[3] = {};
  std::thread t([&other] {
    for (int& v : other) v = RandomRaw();  // unseeded: starts from 1 as well
  });
  t.join();
  EXPECT_EQ(other[0], 41);
  EXPECT_EQ(other[1], 18467);
  EXPECT_EQ(RandomRaw(), 41);  // this thread's stream was not advanced by the other
}

TEST(Helpers, FitRectToSquare) {
  int x = 10, y = 20, w = 100, h = 60;
  EXPECT_FLOAT_EQ(FitRectToSquare(x, y, w, h, 1, 1), 0.6f);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{30, 20, 60, 60}));
  x = 10, y = 20, w = 100, h = 60;
  FitRectToSquare(x, y, w, h, 2, 0);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{50, 20, 60, 60}));
  x = 0, y = 0, w = 40, h = 100;
  FitRectToSquare(x, y, w, h, 0, 2);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 60, 40, 40}));
  x = 0, y = 0, w = 0, h = 10;
  EXPECT_FLOAT_EQ(FitRectToSquare(x, y, w, h, 1, 1), 0.0f);
}

TEST(Helpers, StringsAndFiles) {
  EXPECT_FALSE(WideStringEquals(L"abc", L"abcd"));
  EXPECT_TRUE(WideStringEquals(L"abc", L"abc"));
  EXPECT_FALSE(WideStringEquals(L"abc", nullptr));
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "Data/File.TXT", "x");
  EXPECT_TRUE(FileExists(text::Utf8ToWide(dir / "data\\file.txt")));
  EXPECT_FALSE(FileExists(dir / "data/none.txt"));
}

// A media file is looked for where the game runs, under media, then in each
// folder above; the nearest wins. Not found, the name as given comes back
// for the caller to try, with a negative code.
TEST(Helpers, FindMediaFileLooksHereUnderMediaAndAbove) {
  namespace fs = std::filesystem;
  struct Case {
    const char* where;  // relative to the top folder; the game runs in run/deep
    const char* found;  // the path returned, relative to the working folder
  } cases[] = {
      {"run/deep/data/gfx/GUI.png", "data/gfx/GUI.png"},
      {"run/deep/media/data/gfx/GUI.png", "media/data/gfx/GUI.png"},
      {"run/data/gfx/GUI.png", "../data/gfx/GUI.png"},
      {"media/data/gfx/GUI.png", "../../media/data/gfx/GUI.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    testutil::TempDir dir;
    fs::create_directories(dir.path() / "run/deep");
    testutil::WriteBytes(dir / c.where, "png");
    testutil::ScopedCwd cwd(dir.path() / "run/deep");
    std::wstring path;
    ASSERT_EQ(FindMediaFile(L"data\\gfx\\GUI.png", path), S_OK);
    EXPECT_TRUE(fs::equivalent(fs::path(text::WideToUtf8(path)), fs::path(c.found)));
  }
  testutil::TempDir empty;
  testutil::ScopedCwd cwd(empty.path());
  std::wstring path;
  EXPECT_LT(FindMediaFile(L"data\\gfx\\nowhere.png", path), 0);
  EXPECT_EQ(path, L"data\\gfx\\nowhere.png");
  EXPECT_EQ(FindMediaFile(L"", path), E_INVALIDARG);
}

}  // namespace
