// Several games in one run of the program, as a player plays them: the real
// entry and frame loop on the built game folder, each game left through the
// pause menu's abort and the next one started from the scenario list.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gui/gui_resources.h"
#include "platform/gfx_texture.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/memory_tracker.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/country.h"

// The sanitizers' count of the heap's live bytes; absent in a plain build.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using screendriver::GiveUntilLogged;
using screendriver::PushClick;
using screendriver::PushKey;

// From a started game (the `game`-th of the run) back to the scenario list.
bool LeaveGame(int game) {
  if (!GiveUntilLogged(L"----- Pause Menu -----", game, [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }))
    return false;
  return GiveUntilLogged(L"----- SinglePlayer Menu -----", game + 1, screendriver::LeaveForTheScenarios);
}

// From the scenario list, the chosen demo started again as the `game`-th.
bool StartAgain(int game) {
  return GiveUntilLogged(L"----- Loading -----", game, [] { PushClick(870, 692); }) &&
         GiveUntilLogged(L"----- Scenario Settings Menu -----", game, [] {}) &&
         GiveUntilLogged(L"============== Enjoy your game :)", game, [] { PushClick(880, 684); });
}

const cCountry* CountryNamed(const wchar_t* name) {
  for (const cCountry* c : g_Game->countries)
    if (c->name == name) return c;
  return nullptr;
}

// The second game of a run still has what the run loaded once, at the intro:
// the default flag of a country without its own (Poland's picture is taken
// out of the folder here) and the GUI picture that frames every tooltip
// (the frame drawn into <build>/screenshots/second_game_tooltip.png). Both
// games open at the zoom Settings.ini keeps.
TEST(SessionGames, TheSecondGameKeepsTheDefaultFlagTheTooltipFrameAndTheSavedZoom) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[MapDisplay]\r\nZoom = 60\r\n");
  std::filesystem::remove(log.dir().path() / "data/gfx/Flags/Poland.png");

  struct sGameSeen {
    bool flag = false, guiPicture = false, zoom = false, loadingSlotEmpty = false;
  };
  sGameSeen seen[2];
  std::atomic<int> games{0};
  std::atomic<bool> hint{false}, shot{false};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5) return;
    for (int game = 1; game <= 2; ++game) {
      if (game == 2 && (!LeaveGame(1) || !StartAgain(2))) return;
      games = game;
      sGameSeen& s = seen[game - 1];
      s.zoom = screendriver::WaitUnderGameLock(
          [] { return std::fabs(g_MapTargetScale - 0.6f) < 0.005f && g_MapScale == g_MapTargetScale; });
      screendriver::WaitUnderGameLock([&] {
        const cCountry* poland = CountryNamed(L"Poland");
        s.flag = poland && !poland->flagTexture && poland->GetFlagTexture()->texture();
        s.guiPicture = g_TextureSlots[2].texture() != nullptr;
        s.loadingSlotEmpty = !g_TextureSlots[10].texture() && g_TextureSlots[10].fileName().empty();
        return true;
      });
    }
    // The pause button of the information bar (row 342) shows its hint.
    const sGuiLayoutEntry& pause = g_GuiLayout[342];
    screendriver::PushMotion(pause.x + pause.width / 2, pause.y + pause.height / 2);
    hint = screendriver::WaitUnderGameLock([] { return !g_Cursor.text.empty(); });
    // Once the hint's delay has run out, the next frame draws it.
    if (hint && screendriver::WaitUnderGameLock([] { return g_Cursor.hintElapsed >= g_Cursor.hintDelay; }))
      shot = screendriver::FrameShot("second_game_tooltip.png");
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(games.load(), 2);
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE(game + 1);
    EXPECT_TRUE(seen[game].flag) << "a country without a flag shows the default one";
    EXPECT_TRUE(seen[game].guiPicture) << "tooltips keep their frame";
    EXPECT_TRUE(seen[game].zoom) << "the game opens at the saved zoom";
    EXPECT_TRUE(seen[game].loadingSlotEmpty) << "no pause wallpaper fills the loading screen's slot";
  }
  EXPECT_TRUE(hint.load());
  EXPECT_TRUE(shot.load());
}

// What the game's own trackers hold at the scenario list after each game,
// sampled under the game lock.
struct sHeld {
  size_t pixelBytes = 0;      // the pictures' pixels in memory
  int guiTextures = 0, guiFonts = 0;
  size_t dialogs = 0;
  int slots = 0;              // texture slots holding a picture
  int musicTracks = 0;
  size_t trackerReport = 0;   // the memory tracker's report lines
  long long heapBytes = -1;   // live heap bytes, where the sanitizers count them
};

sHeld Held() {
  sHeld h;
  h.pixelBytes = Texture::PixelBytesHeld();
  if (cGuiResourceManager* gui = GetGuiResourceManager()) {
    h.guiTextures = gui->TextureCount();
    h.guiFonts = gui->FontCount();
  }
  h.dialogs = ModalDialogStack.size();
  for (const cTextureSlot& s : g_TextureSlots) h.slots += s.texture() != nullptr;
  h.musicTracks = g_MusicManager ? g_MusicManager->TrackCount() : 0;
  h.trackerReport = MemoryTracker().Report().size();
  if (__sanitizer_get_current_allocated_bytes) h.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
  return h;
}

// The demo started and left five times in one run: from the second time on,
// each game leaves no more behind than the one before it.
TEST(SessionGames, EachGameLeftGivesBackWhatItTook) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  constexpr int kGames = 5;
  std::vector<sHeld> held;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5) return;
    for (int game = 1; game <= kGames; ++game) {
      if (game > 1 && !StartAgain(game)) return;
      if (!LeaveGame(game)) return;
      // The scenario list's first frames come and go, later on a loaded
      // machine: what it holds is read once two readings some frames apart
      // agree. A picture kept from the game stays, and still counts.
      sHeld last;
      for (int reading = 0; reading < 40; ++reading) {
        screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
        sHeld now;
        screendriver::WaitUnderGameLock([&] {
          now = Held();
          return true;
        });
        const bool settled = reading > 0 && now.pixelBytes == last.pixelBytes && now.guiTextures == last.guiTextures &&
                             now.slots == last.slots && now.dialogs == last.dialogs;
        last = now;
        if (settled) break;
      }
      held.push_back(last);
    }
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(held.size(), static_cast<size_t>(kGames));
  const sHeld& first = held[1];
  for (size_t i = 2; i < held.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const sHeld& h = held[i];
    EXPECT_EQ(h.pixelBytes, first.pixelBytes);
    EXPECT_EQ(h.guiTextures, first.guiTextures);
    EXPECT_EQ(h.guiFonts, first.guiFonts);
    EXPECT_EQ(h.dialogs, 0u);
    EXPECT_EQ(h.slots, first.slots);
    EXPECT_EQ(h.musicTracks, first.musicTracks);
    EXPECT_EQ(h.trackerReport, first.trackerReport);
    // A game of the demo takes some 100 MB; what the heap holds at the list
    // wanders by a few, and a game kept whole would add tens.
    if (h.heapBytes >= 0) {
      EXPECT_LT(std::llabs(h.heapBytes - first.heapBytes), 8LL << 20);
    }
  }
  for (const sHeld& h : held)
    std::fprintf(stderr, "held: pixels %zu, gui %d/%d, slots %d, tracks %d, heap %lld\n", h.pixelBytes, h.guiTextures,
                 h.guiFonts, h.slots, h.musicTracks, h.heapBytes);
}

}  // namespace
