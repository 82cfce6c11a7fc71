/*
 * Runs the make_map tool as a child process on a text description. It checks that the map file the
 * tool writes loads back through cMap with the described terrain, ownership, coast, weather
 * chances and rivers. It also checks that each description the tool cannot parse gives a non-zero
 * exit status and leaves no map.hxm in the folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/text.h"
#include "test_util.h"
#include "world/map.h"

namespace {

int RunMakeMap(const std::string& description, const std::string& folder) {
  // Both arguments are wrapped in single quotes for the shell, so a path with spaces passes as one
  // argument, and stderr is discarded so the tool's complaints stay out of the test output; the
  // tests compare the returned shell status only with zero.
  const std::string cmd = std::string(CORVANEL_BINARY_DIR) + "/make_map '" + description + "' '" + folder + "' 2>/dev/null";
  return std::system(cmd.c_str());
}

TEST(MakeMap, WritesAMapTheGameReadsBack) {
  testutil::TempDir dir;
  ASSERT_EQ(RunMakeMap(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/world/coast.txt", dir.str()), 0);
  // The "%s" in the folder pattern is filled in with the map file's name by the loading
  // constructor, as in the map file tests.
  cMap map(text::Utf8ToWide(dir / "%s"));
  ASSERT_EQ(map.GetWidth(), 5);
  ASSERT_EQ(map.GetHeight(), 4);
  EXPECT_EQ(map.GetHex(3, 1)->terrain, TERRAIN_FOREST);
  EXPECT_EQ(map.GetHex(2, 2)->terrain, TERRAIN_HILL);
  EXPECT_EQ(map.GetHex(3, 3)->terrain, TERRAIN_DESERT);
  EXPECT_EQ(map.GetHex(3, 1)->owner, 2);
  EXPECT_EQ(map.GetHex(3, 1)->controller, 1);  // occupied
  EXPECT_EQ(map.GetHex(3, 1)->originalOwner, 2);
  EXPECT_FALSE(map.GetHex(3, 1)->weatherChanges);
  EXPECT_TRUE(map.GetHex(1, 1)->coastal);
  EXPECT_EQ(map.GetHex(1, 1)->seaNode, 3);
  EXPECT_FALSE(map.GetHex(2, 1)->coastal);
  EXPECT_EQ(map.GetHex(1, 1)->snowChance[0], 50);
  EXPECT_EQ(map.GetHex(0, 0)->snowChance[0], 0);  // water keeps no chances
  // The river on the north-east side of (1, 1) runs into the sea north of it.
  EXPECT_TRUE(map.GetHex(1, 1)->HasRiverOnSide(1));
  EXPECT_EQ(map.GetHex(1, 0)->rivers, 64 + 2);
  EXPECT_EQ(map.GetHex(1, 0)->owner, 0);
  EXPECT_EQ(map.GetCoastalHexes(3), (std::vector<HexCoord>{{1, 1}, {3, 1}}));
}

TEST(MakeMap, RefusesDescriptionsItCannotRead) {
  const char* bad[] = {
      "[terrain]\n...\n..\n",                 // ragged rows
      "[terrain]\n..x\n",                     // unknown terrain
      "[terrain]\n...\n[owner]\n1 1\n",       // too few values
      "[terrain]\n...\n[owner]\n1 1 300\n",   // not a country id
      "[terrain]\n...\n[colour]\n1 1 1\n",    // unknown layer
      "...\n",                                // rows before any layer
      "[owner]\n1\n",                         // no terrain
  };
  for (const char* text : bad) {
    testutil::TempDir dir;
    testutil::WriteBytes(dir / "in.txt", text);
    EXPECT_NE(RunMakeMap(dir / "in.txt", dir.str()), 0) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "map.hxm")) << text;
  }
}

}  // namespace
