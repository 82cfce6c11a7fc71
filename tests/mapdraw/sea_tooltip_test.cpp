// A sea node's tooltip box as the cursor keeps it: what the viewer may know
// of the node's ships, copied when the node is hovered, so the box outlives
// the game torn down under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mapdraw_fixture.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/sea_graph.h"

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

class SeaTooltip : public mapdrawtest::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_EQ(draw::CreateFonts(&dev_), S_OK);
    layout_ = g_GuiLayout[15];
    g_GuiLayout[15] = {0, 0, 240, 100};
    g_Cursor.SetClock(&FakeClock);
    g_Cursor.SetHintDelay(0);
  }
  void TearDown() override {
    g_Cursor.SetTooltipFromSeaNode(nullptr);
    g_Cursor.SetClock(nullptr);
    g_GuiLayout[15] = layout_;
    DrawTest::TearDown();
  }
  // The texts of one frame of the cursor.
  std::vector<std::wstring> CursorFrame() {
    rec_.Clear();
    g_now += 16;
    g_Cursor.Update();
    return Texts();
  }
  static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  testutil::LogCapture log_;  // the teardown saves the settings here
  sGuiLayoutEntry layout_;
};

TEST_F(SeaTooltip, AHoveredSeaNodesBoxOutlivesTheGameTornDownUnderIt) {
  cGame* game = new cGame();
  g_Game = game;
  game->map = new cMap();
  worldtest::BuildMap(*game->map, {"~~", "~~"});
  sWezelGrafuMorz zone;
  zone.id = 1;
  zone.isSeaZone = 1;
  zone.name = L"Sea of Storms";
  zone.mainHexX = 1;
  zone.mainHexY = 0;
  zone.ownShips[1] = 7;    // battleships
  zone.enemyShips[3] = 5;  // submarines
  game->seaGraph.nodes.push_back(zone);

  game->controller.SetHoveredHex(game->map->GetHex(1, 0));
  ASSERT_NE(g_Cursor.seaNode, nullptr);
  std::vector<std::wstring> shown = CursorFrame();
  EXPECT_TRUE(Has(shown, L"Sea of Storms"));
  EXPECT_TRUE(Has(shown, L"7"));
  EXPECT_TRUE(Has(shown, L"5"));

  // The game goes while the box is up; the next frames still draw it.
  TearDownGame();
  ASSERT_EQ(g_Game, nullptr);
  for (int frame = 0; frame < 2; ++frame) {
    shown = CursorFrame();
    EXPECT_TRUE(Has(shown, L"Sea of Storms")) << frame;
    EXPECT_TRUE(Has(shown, L"7")) << frame;
  }
}

// The GUI picture that frames every tooltip is loaded once for the run: a
// game torn down leaves it for the games after it, and so the default flag.
TEST_F(SeaTooltip, ATooltipKeepsItsFrameAfterAGameIsTornDown) {
  g_TextureSlots[2].CreateBlank(256, 256);
  g_TextureSlots[11].CreateBlank(128, 85);
  g_TextureSlots[12].CreateBlank(8, 8);  // a game's own picture
  const Texture* gui = g_TextureSlots[2].texture();
  g_Game = new cGame();
  TearDownGame();
  EXPECT_EQ(g_TextureSlots[12].texture(), nullptr);
  EXPECT_NE(g_TextureSlots[11].texture(), nullptr);
  ASSERT_EQ(g_TextureSlots[2].texture(), gui);
  g_Cursor.SetTooltipText(L"A hint");
  CursorFrame();
  EXPECT_EQ(From(rec_.OfKind(DrawRecord::kSprite), 2).size(), 9u) << "the frame's nine pieces";
  g_Cursor.SetTooltipText(nullptr);
  g_TextureSlots[2].Release();
  g_TextureSlots[11].Release();
}

// Own, allied and enemy rows in a sea zone; own and allied in a port of the
// viewer's side; only the enemy row in any other port.
TEST_F(SeaTooltip, ThePortOfAnotherSideShowsOnlyItsEnemyRow) {
  worldtest::TestGame tg{{{1}, {1}, {2}}, {"..", ".."}};
  tg.game().seaGraph.viewingCountry = 1;
  struct Case {
    int isSeaZone;
    int controller;
    int rowsShown;
  } cases[] = {{1, 3, 3}, {0, 2, 2}, {0, 3, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    tg.hex(0, 0).controller = static_cast<uint8_t>(c.controller);
    sWezelGrafuMorz node;
    node.isSeaZone = c.isSeaZone;
    node.mainHexX = node.mainHexY = 0;
    for (int k = 0; k < kShipTypeCount; ++k) node.ownShips[k] = node.alliedShips[k] = node.enemyShips[k] = 1;
    std::unique_ptr<cHoverable> tip = node.MakeTooltip();
    const auto* box = dynamic_cast<const cSeaNodeTooltip*>(tip.get());
    ASSERT_NE(box, nullptr);
    const int rows = box->rowShown[0] + box->rowShown[1] + box->rowShown[2];
    EXPECT_EQ(rows, c.rowsShown) << c.isSeaZone << " held by " << c.controller;
    if (c.rowsShown == 1) {
      EXPECT_TRUE(box->rowShown[2]);
    }
    if (c.rowsShown == 2) {
      EXPECT_FALSE(box->rowShown[2]);
    }
  }
}

}  // namespace
