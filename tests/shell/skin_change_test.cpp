// A change of skin reaches the running game: each country's counter sheet
// and colours follow the units skin, the map decorations follow the map skin,
// and without a game none of that is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/skins.h"

namespace {

using testutil::LogCapture;
using testutil::WriteBytes;

struct sDecorationCall {
  std::wstring folder;
  bool withSkin;
  std::wstring skin;
};
std::vector<sDecorationCall> g_calls;
bool g_skinFileThere = false;

bool RecordDecorations(cMap&, std::wstring_view folder, const std::wstring* skin) {
  g_calls.push_back({std::wstring(folder), skin != nullptr, skin ? *skin : L""});
  return skin ? g_skinFileThere : true;
}

class SkinChange : public ::testing::Test {
protected:
  void SetUp() override {
    const uint32_t px[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::filesystem::create_directories(log_.dir().path() / "data/gfx/[UnitsSkin]Test");
    std::filesystem::create_directories(log_.dir().path() / "data/gfx/[MapSkin]Test");
    for (const char* sheet : {"units.png", "info.png", "units_Red.png"})
      ASSERT_TRUE(gfx::WritePng(log_.dir() / (std::string("data/gfx/[UnitsSkin]Test/") + sheet), 2, 2, px, 8));
    // The skin's table: id, name, two colours; the skin's colours win.
    WriteBytes(log_.dir() / "data/gfx/[UnitsSkin]Test/countries.csv",
               "1.0;Game version\r\n1;Red;FF112233;FF445566\r\n9;Nobody;FF000000;FF000000\r\n");
    // The game's own table: colours in fields 3 and 4.
    WriteBytes(log_.dir() / "data/scenarios/S/countries.csv",
               "1;Red;x;FFAAAAAA;FFBBBBBB\r\n2;Blue;x;FFCCCCCC;FFDDDDDD\r\n3;Short;x;FF000000\r\n");

    old_ = g_Game;
    game_ = new cGame();
    game_->map = new cMap();
    game_->scenarioName = L"S";
    game_->scenarioFolderFormat = L"data\\scenarios\\S\\%s";
    for (const wchar_t* skins : {L"Red", L"Blue"}) {
      auto* c = new cCountry();
      c->id = static_cast<int>(game_->countries.size()) + 1;
      c->skinsName = skins;
      game_->countries.push_back(c);
    }
    g_Game = game_;
    g_calls.clear();
  }
  void TearDown() override {
    g_Game = old_;
    delete game_;
    SetMapDecorationsLoader(nullptr);
  }
  cCountry& Country(int id) { return *game_->countries[static_cast<size_t>(id - 1)]; }

  LogCapture log_;
  cGame* game_ = nullptr;
  cGame* old_ = nullptr;
};

TEST_F(SkinChange, UnitsSkinReloadsEachCountrysSheetAndColours) {
  LoadUnitsSkin(L"Test");
  EXPECT_NE(Country(1).GetUnitsTexture(), nullptr) << "units_Red.png of the new skin";
  EXPECT_EQ(Country(2).GetUnitsTexture(), nullptr) << "the skin has no units_Blue.png";
  EXPECT_EQ(Country(1).colors[0], 0xFF112233u);
  EXPECT_EQ(Country(1).colors[1], 0xFF445566u);
  EXPECT_EQ(Country(2).colors[0], 0xFFCCCCCCu);
  EXPECT_EQ(Country(2).colors[1], 0xFFDDDDDDu);
  EXPECT_EQ(Country(1).colors[2], 0u);
}

TEST_F(SkinChange, MapSkinReloadsTheDecorationsWithTheSkinsSuffixFirst) {
  // The map installs its loader; without one the change only warns.
  SetMapDecorationsLoader(nullptr);
  LoadMapSkin(L"Test");
  EXPECT_EQ(log_.Count(L"WARNING: map decorations are not available yet; the skin change leaves them as they are"),
            1);

  SetMapDecorationsLoader(&RecordDecorations);
  g_skinFileThere = false;
  LoadMapSkin(L"Test");
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].folder, L"data\\scenarios\\S");
  EXPECT_TRUE(g_calls[0].withSkin);
  EXPECT_EQ(g_calls[0].skin, L"Test");
  EXPECT_FALSE(g_calls[1].withSkin) << "the plain file when the skin's own is missing";

  g_calls.clear();
  g_skinFileThere = true;
  LoadMapSkin(L"Test");
  EXPECT_EQ(g_calls.size(), 1u);

  // Without a game, or for a skin folder that is not there, nothing is reloaded.
  g_calls.clear();
  g_Game = nullptr;
  LoadMapSkin(L"Test");
  g_Game = game_;
  LoadMapSkin(L"Missing");
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
