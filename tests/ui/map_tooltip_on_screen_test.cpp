// A port's box follows the view, played through the real entry and frame
// loop: the pointer rests on the High Seas Fleet's home port until its box
// shows, then the map moves under the still pointer, by a held arrow key, by
// the Tab key's centring on the next unit and by the screen's edge. Each
// time the hovered hex is the one under the pointer, and a box shows only
// where that hex has one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/gfx_texture.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "units/fleet.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// A hex by its place, "none" for no hex; kept past the game's end.
std::string MtName(const sHex* h) {
  return h ? std::to_string(h->x) + "," + std::to_string(h->y) : std::string("none");
}

// What the pointer rests on and what the game holds for it, read at once
// under the game lock.
struct sMtSeen {
  float viewX = 0, viewY = 0;
  std::string hovered, underPointer;
  bool box = false;
  bool boxWanted = false;
};

sMtSeen MtRead() {
  cGameLockGuard lock;
  sMtSeen s;
  cMap& map = *g_Game->map;
  s.viewX = map.viewX;
  s.viewY = map.viewY;
  s.hovered = MtName(g_Game->controller.hoveredHex);
  int column = -1, row = -1;
  const sHex* under = nullptr;
  if (!g_Cursor.control && map.PickHex(g_Cursor.mouseX, g_Cursor.mouseY, column, row)) under = map.GetHex(column, row);
  s.underPointer = MtName(under);
  s.box = g_Cursor.seaNode != nullptr;
  if (const sHex* h = under) {
    int id = g_Game->seaGraph.FindNodeAtMainHex(h->x, h->y);
    if (id <= 0) id = h->markerSeaNode;
    s.boxWanted = g_Game->seaGraph.GetNode(id) != nullptr;
  }
  return s;
}

// The view moved, and the hovered hex and its box followed it.
void MtExpectFollowed(const char* how, const sMtSeen& before, const sMtSeen& after) {
  EXPECT_TRUE(after.viewX != before.viewX || after.viewY != before.viewY) << how << ": the view did not move";
  EXPECT_EQ(after.hovered, after.underPointer)
      << how << ": hovered " << after.hovered << ", under the pointer " << after.underPointer;
  EXPECT_EQ(after.box, after.boxWanted) << how << ": a box shows where none belongs, or none where one does";
}

// Held for as many frames, however long a frame takes.
void MtHoldKey(SDL_Keycode key, SDL_Scancode code, int frames) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
  screendriver::LetFramesPass(frames);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

}  // namespace

TEST(MapTooltipOnScreen, APortsBoxFollowsTheViewUnderAStillPointer) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  int started = 0, steps = 0;
  int boxX = -1, boxY = -1;
  bool shot = false;
  sMtSeen onPort, keyBefore, keyAfter, tabBefore, tabAfter, edgeBefore, edgeAfter;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    started = p.StartDemoGame();
    if (started != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    int portX = -1, portY = -1;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") {
          const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(f->seaNode);
          if (node && !node->isSeaZone) portX = node->mainHexX, portY = node->mainHexY;
        }
      if (portX < 0) return;
      g_Game->map->CenterAtHex(portX, portY);
    }
    screendriver::WaitForViewAtRest();
    // The pointer comes to rest on the port, whose box shows.
    const auto [sx, sy] = screendriver::HexOnScreen(portX, portY);
    screendriver::PushMotion(sx, sy);
    if (!screendriver::WaitUnderGameLock([&] {
          const sHex* h = g_Game->controller.hoveredHex;
          return h && h->x == portX && h->y == portY && g_Cursor.seaNode;
        }))
      return;
    onPort = MtRead();
    steps = 1;

    // The port brought beside the minimap: its box, drawn last, stands over
    // the counters and the minimap. A picture for the eye.
    {
      cGameLockGuard lock;
      cMap& map = *g_Game->map;
      const float z = g_MapScale;
      map.viewX = map.targetX = 83.0f * static_cast<float>(portX) + 80.0f - (815.0f - 512.0f) / z;
      map.viewY = map.targetY =
          98.0f * static_cast<float>(portY) + 85.0f + ((portX & 1) ? 0.0f : 49.0f) - (560.0f - 384.0f) / z;
    }
    screendriver::InstallFrameShots();
    const auto [bx, by] = screendriver::HexOnScreen(portX, portY);
    screendriver::PushMotion(bx, by);
    if (screendriver::WaitUnderGameLock([&] {
          const sHex* h = g_Game->controller.hoveredHex;
          return g_Cursor.mouseX == bx && g_Cursor.mouseY == by && h && h->x == portX && h->y == portY &&
                 g_Cursor.seaNode;
        })) {
      {
        // Where the cursor puts the box: beside the pointer, or before it
        // when it would leave the screen.
        cGameLockGuard lock;
        boxX = g_Cursor.mouseX + g_Cursor.offsetX;
        boxY = g_Cursor.mouseY + g_Cursor.offsetY;
        if (boxX + g_Cursor.boxWidth > 1024) boxX -= g_Cursor.boxWidth + g_Cursor.offsetX;
        if (boxY + g_Cursor.boxHeight > 768) boxY -= g_Cursor.boxHeight + g_Cursor.offsetY;
      }
      // The hint's delay runs out, then the box is in the next frame.
      if (screendriver::WaitUnderGameLock(
              [] { return g_Cursor.seaNode && g_Cursor.hintElapsed >= g_Cursor.hintDelay; }))
        shot = screendriver::FrameShot("map_tooltip_by_minimap.png");
    }
    screendriver::RemoveFrameShots();

    // Down held: the map scrolls under the pointer.
    keyBefore = MtRead();
    MtHoldKey(SDLK_DOWN, SDL_SCANCODE_DOWN, 15);
    screendriver::LetFramesPass(5);
    keyAfter = MtRead();
    steps = 2;

    // Tab centres the view on the next unit that can move.
    tabBefore = MtRead();
    screendriver::PushKey(SDLK_TAB, SDL_SCANCODE_TAB);
    screendriver::LetFramesPass(5);
    screendriver::WaitForViewAtRest();
    tabAfter = MtRead();
    steps = 3;

    // The pointer on the map's left edge, left of the panels: the map
    // scrolls while it stays there, and its hex is read during the scroll.
    screendriver::PushMotion(1, 300);
    screendriver::WaitFramesUnderGameLock([] { return g_Cursor.mouseX == 1 && g_Cursor.mouseY == 300; },
                                          3 * screendriver::kSecondOfFrames);
    edgeBefore = MtRead();
    // Read once the view has moved some frames since: the hovered hex is
    // taken anew each frame.
    screendriver::WaitFramesUnderGameLock([&] { return g_Game->map->viewX != edgeBefore.viewX; },
                                          3 * screendriver::kSecondOfFrames);
    screendriver::LetFramesPass(3);
    edgeAfter = MtRead();
    screendriver::PushMotion(512, 384);
    steps = 4;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(started, 5) << "the demo game did not start";
  ASSERT_GE(steps, 1) << "the pointer on the port never showed its box";
  EXPECT_TRUE(onPort.box);
  // The box's corner, left clear of its figures, is the box's own dark
  // fill, not the sea or land beneath.
  if (shot) {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    std::string error;
    ASSERT_TRUE(gfx::DecodePng(testutil::ReadBytes(std::string(CORVANEL_BINARY_DIR) +
                                                   "/screenshots/map_tooltip_by_minimap.png"),
                               &w, &h, &argb, &error))
        << error;
    ASSERT_TRUE(boxX >= 0 && boxY >= 0 && boxX + 3 < w && boxY + 3 < h) << boxX << "," << boxY;
    const uint32_t p = argb[static_cast<size_t>(boxY + 3) * static_cast<size_t>(w) + static_cast<size_t>(boxX + 3)];
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    EXPECT_TRUE(r < 80 && g < 80 && b < 80)
        << "the port's box at " << boxX << "," << boxY << " is not drawn: " << r << "," << g << "," << b;
  }
  ASSERT_EQ(steps, 4);
  MtExpectFollowed("a held arrow key", keyBefore, keyAfter);
  MtExpectFollowed("the Tab key's centring", tabBefore, tabAfter);
  MtExpectFollowed("the screen's edge", edgeBefore, edgeAfter);
}
