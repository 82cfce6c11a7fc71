// The started demo game driven through the real entry and frame loop: the
// arrow keys and a right-button drag move the map, and the music moves on to
// its next track.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/media_encode.h"
#include "screen_driver.h"
#include "shell/music_manager.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// What each frame left behind, taken on the main thread by a spy around the
// game's own frame move.
std::atomic<fw::FrameMoveFn> g_gameFrameMove{nullptr};
std::atomic<float> g_viewX{0}, g_viewY{0};
std::atomic<int> g_state{-1};
std::atomic<int> g_trackChanges{0};
std::atomic<int> g_frames{0};
int g_lastTrack = -2;  // main thread only

void SpyFrameMove(Device* device, double time, float elapsed) {
  if (fw::FrameMoveFn move = g_gameFrameMove.load()) move(device, time, elapsed);
  if (cGame* game = g_Game; game && game->map) {
    g_viewX = game->map->viewX;
    g_viewY = game->map->viewY;
    g_state = game->GetGameState();
  }
  if (g_MusicManager) {
    const int track = g_MusicManager->CurrentTrack();
    if (g_lastTrack != -2 && track != g_lastTrack) ++g_trackChanges;
    g_lastTrack = track;
  }
  ++g_frames;
}

// Waits for `n` more frames: a loaded machine may draw few a second.
void WaitFrames(int n) {
  const int until = g_frames + n;
  for (int i = 0; i < 600 * testutil::TimeScale() && g_frames < until; ++i) sys::SleepMs(50);
}

void PushKeyEvent(SDL_Keycode key, SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  SDL_PushEvent(&e);
}

void PushRightButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Every playlist number plays two short tones, so a track ends within the test.
void ShortPlaylists(const testutil::LogCapture& log) {
  const std::string root = log.dir().path();
  const int rate = 22050;
  for (const char* name : {"a", "b"}) {
    std::vector<int16_t> s(static_cast<size_t>(0.3 * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(6000 * std::sin(0.05 * static_cast<double>(i)));
    ASSERT_TRUE(media::WriteWav(root + "/data/Music/short_" + name + ".wav", s, rate));
  }
  testutil::WriteBytes(root + "/data/Music/short.m3u", "data/Music/short_a.wav\r\ndata/Music/short_b.wav\r\n");
  std::string lists = "-1;data/Music/short.m3u\r\n";
  for (int n = 1; n <= 64; ++n) lists += std::to_string(n) + ";data/Music/short.m3u\r\n";
  testutil::WriteBytes(root + "/data/Music/playlists.csv", lists);
}

// Waits until the player's turn has come and the view has stopped gliding.
bool WaitUntilSettled() {
  for (int i = 0; i < 200; ++i) {
    const float x = g_viewX, y = g_viewY;
    WaitFrames(3);
    if (g_state == 7 && g_viewX == x && g_viewY == y) return true;
  }
  return false;
}

TEST(StartedGame, ArrowKeysAndARightDragMoveTheMapAndTheMusicMovesOn) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  ASSERT_NO_FATAL_FAILURE(ShortPlaylists(log));

  std::atomic<int> reached{0};
  std::atomic<bool> settled{false};
  std::atomic<float> leftMove{0}, rightMove{0}, dragX{0}, dragY{0}, afterRelease{0};
  std::atomic<int> tracks{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    g_gameFrameMove = fw::GetCallbackFrameMove();
    fw::SetCallbackFrameMove(&SpyFrameMove);
    settled = WaitUntilSettled();
    if (!settled) return;

    // The mouse rests over the map, away from the panels and the edge.
    PushMotion(400, 300, 0);
    WaitFrames(2);
    // The right button drags the map 150 pixels left and 60 up: the view
    // goes the other way, and stays there once the button is let go. The
    // drag comes first, from the player's own country: a held key scrolls
    // for as long as it is held, so on a slow machine the keys may leave the
    // view at the map's edge, with no room for the drag.
    const float x0 = g_viewX, y0 = g_viewY;
    PushMotion(600, 400, 0);
    PushRightButton(600, 400, true);
    PushMotion(525, 370, SDL_BUTTON_RMASK);
    PushMotion(450, 340, SDL_BUTTON_RMASK);
    WaitFrames(4);
    dragX = g_viewX - x0;
    dragY = g_viewY - y0;
    PushRightButton(450, 340, false);
    WaitFrames(4);
    afterRelease = g_viewX - x0;

    // Held for a dozen frames, each arrow moves the view its way: left from
    // beside the country, right from wherever left took it.
    for (const bool left : {true, false}) {
      const float before = g_viewX;
      const SDL_Keycode key = left ? SDLK_LEFT : SDLK_RIGHT;
      const SDL_Scancode code = left ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
      PushKeyEvent(key, code, true);
      WaitFrames(12);
      PushKeyEvent(key, code, false);
      WaitFrames(4);
      (left ? leftMove : rightMove) = g_viewX - before;
    }

    // The tracks last 0.3 s: the playlist goes on to the other one.
    for (int i = 0; i < 300 * testutil::TimeScale() && g_trackChanges == 0; ++i) sys::SleepMs(100);
    tracks = g_trackChanges.load();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(settled.load()) << "the view never came to rest in the player's turn";
  EXPECT_LT(leftMove.load(), -50.0f);
  EXPECT_GT(rightMove.load(), 50.0f);
  EXPECT_GT(dragX.load(), 50.0f);
  EXPECT_GT(dragY.load(), 20.0f);
  EXPECT_NEAR(dragY.load() / dragX.load(), 60.0f / 150.0f, 0.05f);
  EXPECT_FLOAT_EQ(afterRelease.load(), dragX.load());
  EXPECT_GE(tracks.load(), 1);
}

}  // namespace
