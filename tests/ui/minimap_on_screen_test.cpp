// The minimap as the player meets it in the started demo game, through the
// real entry and frame loop: a click on it moves the view there, and the
// keys after it keep their own meaning. Space shows or hides the unit
// counters wherever the pointer is, and moves the view nowhere.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/panels.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// The minimap picture on the window, under the game lock: left, top, width, height.
std::vector<int> MmPicture() {
  const cMinimapPanel* mini = g_MinimapPanel;
  const CDXUTControl* image = mini ? mini->dialog.FindControl(cMinimapPanel::kMinimapImage) : nullptr;
  if (!image) return {};
  return {mini->dialog.x + image->x, mini->dialog.y + image->y, image->width, image->height};
}

bool MmPointerAt(int x, int y) {
  return screendriver::WaitUnderGameLock([x, y] { return g_Cursor.mouseX == x && g_Cursor.mouseY == y; }, 50);
}

std::pair<float, float> MmViewTarget() {
  cGameLockGuard lock;
  return {g_Game->map->targetX, g_Game->map->targetY};
}

TEST(MinimapOnScreen, AfterAClickOnTheMinimapSpaceTogglesTheCountersAndNeverMovesTheView) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  struct Case {
    const char* where;
    bool onMinimap;  // the place below is from the minimap's top left corner, else the window's
    int x, y;        // the pointer when Space is pressed
  };
  const Case cases[] = {
      {"over the map, far from the minimap", false, 120, 250},
      {"on the minimap, away from where it was clicked", true, 8, 8},
  };
  struct Seen {
    bool pointed = false, toggled = false, done = false;
    std::pair<float, float> before{}, after{};
  };
  std::vector<Seen> seen(std::size(cases));
  int warningsBefore = -1;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5 || !screendriver::WaitForTheMapInAHumanTurn()) return;
    std::vector<int> mini;
    {
      cGameLockGuard lock;
      mini = MmPicture();
    }
    if (mini.size() != 4) return;
    warningsBefore = screendriver::CountInLog(L"which is out of range");
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      Seen& s = seen[i];
      // A click on the middle of the minimap sends the view there; the
      // pointer's move after it is handled after the click.
      screendriver::PushClick(mini[0] + mini[2] / 2, mini[1] + mini[3] / 2);
      const int x = c.onMinimap ? mini[0] + c.x : c.x;
      const int y = c.onMinimap ? mini[1] + c.y : c.y;
      screendriver::PushMotion(x, y);
      s.pointed = MmPointerAt(x, y);
      screendriver::WaitForViewAtRest();
      s.before = MmViewTarget();
      bool shown = false;
      {
        cGameLockGuard lock;
        shown = g_Settings.showUnit;
      }
      screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE);
      s.toggled = screendriver::WaitUnderGameLock([shown] { return g_Settings.showUnit != shown; }, 30);
      // A move after the key: once the cursor has it, the key's release has
      // been handled too, and whatever it started.
      screendriver::PushMotion(x + 1, y);
      s.done = MmPointerAt(x + 1, y);
      screendriver::WaitForViewAtRest();
      s.after = MmViewTarget();
    }
  });
  screendriver::KeepWhatAStartLeaves();

  EXPECT_EQ(code, 0);
  ASSERT_GE(warningsBefore, 0) << "the game never started";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].where);
    const Seen& s = seen[i];
    EXPECT_TRUE(s.pointed);
    EXPECT_TRUE(s.done);
    EXPECT_TRUE(s.toggled);
    EXPECT_EQ(s.after, s.before);
  }
  EXPECT_EQ(screendriver::CountInLog(L"which is out of range"), warningsBefore);
}

}  // namespace
