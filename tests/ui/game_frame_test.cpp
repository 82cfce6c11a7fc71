// The main thread's step of each frame of play, on an injected clock: the
// arrow keys and the screen edge scroll the map by the time between frames,
// a right-button drag moves the view and a short one counts as a click, the
// top dialog counts down and the playlist moves on to its next track.
#include "ui/game_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/vk_map.h"
#include "platform/win32_codes.h"
#include "rules/player_controller.h"
#include "shell/audio_test_util.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "ui/input_routing.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"
#include "screens_scope.h"
#include "shell/text_base.h"
#include "gui/button_controls.h"
#include "world/map.h"

namespace {

class GameFrame : public ::testing::Test {
protected:
  void SetUp() override {
    settings_ = g_Settings;
    margins_ = g_GuiLayout[291];
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_GuiLayout[291] = {4, 4, 1019, 763};
    g_MapScale = g_MapTargetScale = 1.0f;
    game_.game().SetGameState(kStateHumanTurn);
    Map().JumpTo(1500.0f, 1000.0f);
    g_Cursor.Init(20, 20, 0, 0, 1000, nullptr);
    g_Cursor.TrackMouse(false, false, 512, 384);
    ResetGameFrameClock();
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    g_ArrowKeys = 0;
    g_CtrlHeld = 0;
    g_Cursor.Init(20, 20, 0, 0, 1000, nullptr);
    g_GuiLayout[291] = margins_;
    g_Settings = settings_;
    g_MapScale = g_MapTargetScale = 1.0f;
  }
  cMap& Map() { return *game_.game().map; }
  // One frame `step` seconds after the previous one.
  void Frame(double step = 0.1) {
    now_ += step;
    OnGameFrameMove(nullptr, now_, static_cast<float>(step));
  }
  static void Mouse(bool right, int x, int y) {
    OnGameMouse(false, right, false, false, false, 0, x, y);
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
                                                  std::string(40, '.'), std::string(40, '.')}};
  double now_ = 50.0;
  sSettings settings_;
  sGuiLayoutEntry margins_;
};

// 1000 map pixels a second at scale 1, in the direction of the key or the
// edge under the mouse; nothing from the first frame of play, outside the
// player's turn or with the mouse outside the window.
TEST_F(GameFrame, ArrowKeysAndTheScreenEdgeScrollByTheTimeBetweenFrames) {
  struct Case {
    const char* name;
    UINT key;  // held through the keyboard handler; 0 none
    int mouseX, mouseY;
    float scale;
    int state;
    float dx, dy;
  } cases[] = {
      {"right arrow", VK_RIGHT, 512, 384, 1.0f, kStateHumanTurn, 100, 0},
      {"left arrow, zoomed out", VK_LEFT, 512, 384, 0.5f, kStateHumanTurn, -200, 0},
      {"up arrow while a unit walks", VK_UP, 512, 384, 1.0f, kStateHumanMove, 0, -100},
      {"down arrow", VK_DOWN, 512, 384, 1.0f, kStateHumanTurn, 0, 100},
      {"right edge", 0, 1019, 384, 1.0f, kStateHumanTurn, 100, 0},
      {"top-left corner", 0, 4, 0, 1.0f, kStateHumanTurn, -100, -100},
      {"bottom edge", 0, 512, 767, 1.0f, kStateHumanTurn, 0, 100},
      {"inside the margins", 0, 5, 5, 1.0f, kStateHumanTurn, 0, 0},
      {"mouse outside the window", VK_RIGHT, 1024, 384, 1.0f, kStateHumanTurn, 0, 0},
      {"computer's turn", VK_RIGHT, 512, 384, 1.0f, kStateComputerPhase, 0, 0},
  };
  for (const Case& c : cases) {
    Map().JumpTo(1500.0f, 1000.0f);
    g_MapScale = g_MapTargetScale = c.scale;
    game_.game().SetGameState(c.state);
    g_Cursor.TrackMouse(false, false, c.mouseX, c.mouseY);
    if (c.key) OnGameKeyboard(c.key, true, false);
    ResetGameFrameClock();
    Frame();  // the first frame of play has no time before it
    EXPECT_FLOAT_EQ(Map().viewX, 1500.0f) << c.name;
    EXPECT_FLOAT_EQ(Map().viewY, 1000.0f) << c.name;
    Frame();
    EXPECT_NEAR(Map().viewX, 1500.0f + c.dx, 0.01f) << c.name;
    EXPECT_NEAR(Map().viewY, 1000.0f + c.dy, 0.01f) << c.name;
    if (c.key) OnGameKeyboard(c.key, false, false);
    // Released, the key scrolls no more.
    const float x = Map().viewX, y = Map().viewY;
    if (c.key) {
      Frame();
      EXPECT_FLOAT_EQ(Map().viewX, x) << c.name;
      EXPECT_FLOAT_EQ(Map().viewY, y) << c.name;
    }
  }
}

// The pointer last seen on the right edge scrolls the map until it leaves
// the window or the window loses the focus; back inside, the edge scrolls again.
TEST_F(GameFrame, TheEdgeStopsScrollingWhenThePointerLeavesOrTheWindowLosesFocus) {
  for (const UINT gone : {WM_MOUSELEAVE, WM_ACTIVATEAPP}) {
    Map().JumpTo(1500.0f, 1000.0f);
    Mouse(false, 1019, 384);
    ResetGameFrameClock();
    Frame();
    Frame();
    EXPECT_NEAR(Map().viewX, 1600.0f, 0.01f) << gone;
    RouteWindowMessage(gone, 0, 0, nullptr);
    Frame();
    Frame();
    EXPECT_NEAR(Map().viewX, 1600.0f, 0.01f) << gone;
    Mouse(false, 1019, 384);
    Frame();
    EXPECT_NEAR(Map().viewX, 1700.0f, 0.01f) << gone;
  }
}

// "+" and "-", as the hot-keys list names them, zoom from the main block of
// keys as from the keypad, wherever the layout puts the plus.
TEST_F(GameFrame, PlusAndMinusZoomFromTheMainBlockAndTheKeypad) {
  EXPECT_EQ(VkFromSdl(SDLK_EQUALS, SDL_SCANCODE_EQUALS), VK_OEM_PLUS);
  EXPECT_EQ(VkFromSdl(SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET), VK_OEM_PLUS);
  EXPECT_EQ(VkFromSdl(SDLK_MINUS, SDL_SCANCODE_MINUS), VK_OEM_MINUS);
  EXPECT_EQ(VkFromSdl(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), VK_ADD);
  EXPECT_EQ(VkFromSdl(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS), VK_SUBTRACT);
  const float saved = g_MapZoomFraction;
  for (const UINT key : {VK_ADD, VK_OEM_PLUS, VK_SUBTRACT, VK_OEM_MINUS}) {
    g_MapZoomFraction = 0.5f;
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    if (key == VK_ADD || key == VK_OEM_PLUS)
      EXPECT_LT(g_MapZoomFraction, 0.5f) << key << " zooms in";
    else
      EXPECT_GT(g_MapZoomFraction, 0.5f) << key << " zooms out";
  }
  g_MapZoomFraction = saved;
}

// The bar names the order mode as soon as it changes, even while the pointer
// rests on the button that chose it; the fleets dialog's reconnaissance is
// the sea's.
TEST_F(GameFrame, TheBarNamesTheOrderModeAsSoonAsItChanges) {
  class HintScreens : public cGameScreens {
  public:
    bool SetInfoMessage(const std::wstring& text) override {
      shown = text;
      return true;
    }
    int TopDialogId() override { return topId; }
    std::wstring shown;
    int topId = 0;
  } screens;
  cScreensScope scope(&screens);
  const auto hint = [](const char* key) { return std::wstring(TextBase().GetText(key)); };
  cPlayerController& c = game_.game().controller;
  c.orderMode = ORDER_REBASE;
  Frame();
  EXPECT_EQ(screens.shown, hint("statusbar_hint_rebase_destination_hex"));

  // The pointer on a control of a dialog, as on the unit panel's Bomb button.
  auto* top = new cDialog(5);
  CDXUTButton* button = nullptr;
  top->dialog.AddButtonAt(1, L"Bomb", 0, 0, 80, 30, 0, false, &button);
  top->dialog.SetVisible(true);
  PushDialog(top, 0);
  top->dialog.hoveredControl = button;
  c.orderMode = ORDER_AIR_BOMBARDMENT;
  Frame();
  EXPECT_EQ(screens.shown, hint("statusbar_hint_bombardment_target_hex"));
  screens.shown.clear();
  Frame();
  EXPECT_TRUE(screens.shown.empty()) << "an unchanged mode leaves the bar alone under a control";
  CloseTopDialogs(-1);
  DeletePendingScreens();

  screens.topId = 550;  // the fleets dialog, hidden for its carrier's pick
  c.orderMode = ORDER_RECON;
  Frame();
  EXPECT_EQ(screens.shown, hint("statusbar_hint_recon_from_sea_hex"));
  c.orderMode = ORDER_NONE;
}

// The view follows the right button while it is held (twice as far with
// Ctrl) and stays where it was let go; the edge does not scroll meanwhile.
TEST_F(GameFrame, ARightDragMovesTheViewAndStaysWhereItIsReleased) {
  for (bool ctrl : {false, true}) {
    Map().JumpTo(1500.0f, 1000.0f);
    g_CtrlHeld = ctrl ? 1 : 0;
    const float k = ctrl ? 2.0f : 1.0f;
    Mouse(true, 500, 400);
    Frame();
    Mouse(true, 440, 380);
    Frame();
    EXPECT_FLOAT_EQ(Map().viewX, 1500.0f + 60 * k);
    EXPECT_FLOAT_EQ(Map().viewY, 1000.0f + 20 * k);
    // Dragged onto the right edge: the drag holds the view, not the edge.
    Mouse(true, 1020, 400);
    Frame();
    EXPECT_FLOAT_EQ(Map().viewX, 1500.0f - 520 * k);
    Mouse(false, 1020, 400);
    Frame();
    Mouse(false, 512, 384);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(Map().viewX, 1500.0f - 520 * k) << "the view stays where the drag left it";
    EXPECT_FLOAT_EQ(Map().viewY, 1000.0f);
    EXPECT_EQ(Map().targetX, Map().viewX);
  }
}

class HiddenForAPick : public cDialog {
public:
  HiddenForAPick() : cDialog(42) {}
  void OnReactivated() override { ++reactivated; }
  int reactivated = 0;
};

// A right press and release within 9 pixels in the player's turn drops the
// pending order and shows again a dialog hidden for a pick on the map; a
// longer drag, or the computer's turn, leaves both alone.
TEST_F(GameFrame, AShortRightClickCancelsThePendingOrder) {
  struct Case {
    int releaseX, releaseY;
    int state;
    bool cancels;
  } cases[] = {{509, 391, kStateHumanTurn, true},
               {491, 400, kStateHumanMove, true},
               {510, 400, kStateHumanTurn, false},
               {500, 410, kStateHumanTurn, false},
               {500, 400, kStateComputerPhase, false}};
  for (const Case& c : cases) {
    cPlayerController& controller = game_.game().controller;
    game_.game().SetGameState(c.state);
    controller.SelectHex(3, 3);
    controller.orderMode = ORDER_MOVE;
    auto* dialog = new HiddenForAPick();
    PushDialog(dialog, 0);
    dialog->dialog.SetVisible(false);
    Mouse(true, 500, 400);
    Frame();
    Mouse(true, c.releaseX, c.releaseY);
    Frame();
    Mouse(false, c.releaseX, c.releaseY);
    Frame();
    Frame();
    EXPECT_EQ(controller.selectedHex == nullptr, c.cancels) << c.releaseX << "," << c.releaseY;
    EXPECT_EQ(controller.orderMode, c.cancels ? ORDER_NONE : ORDER_MOVE) << c.releaseX << "," << c.releaseY;
    EXPECT_EQ(dialog->reactivated, c.cancels ? 1 : 0) << c.releaseX << "," << c.releaseY;
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
}

class Countdown : public cDialog {
public:
  Countdown() : cDialog(43) {
    paused = false;
    countdown = 0.5f;
    timeoutAction = 2;  // hides itself
  }
  void OnTimerTick(float elapsed) override { ticked += elapsed; }
  float ticked = 0;
};

TEST_F(GameFrame, TheTopDialogCountsDownWithTheFrames) {
  auto* dialog = new Countdown();
  PushDialog(dialog, 0);
  Frame(0.3);
  EXPECT_TRUE(dialog->dialog.GetVisible());
  Frame(0.3);
  EXPECT_FALSE(dialog->dialog.GetVisible());
  EXPECT_FLOAT_EQ(dialog->ticked, 0.6f);
}

// Once the track ends the next frame starts the other one of the two; while
// the framework's time is paused the playlist waits.
TEST_F(GameFrame, ThePlaylistMovesOnToItsNextTrack) {
  audiotest::GameFolder folder;
  folder.Tone("data/Music/a.wav", 0.05);
  // The second track is long enough to be seen playing on a busy machine.
  folder.Tone("data/Music/b.wav", 1.0, 660);
  folder.Write("data/Music/playlists.csv", "1;data/Music/one.m3u\r\n");
  folder.Write("data/Music/one.m3u", "data/Music/a.wav\r\ndata/Music/b.wav\r\n");
  MusicManager music;
  ASSERT_TRUE(music.SelectPlaylist(1));
  ASSERT_EQ(music.TrackCount(), 2);
  g_MusicManager = &music;
  const int first = music.CurrentTrack();
  auto waitForEnd = [&] {
    audiotest::WaitWhile([&] { return music.Track(music.CurrentTrack())->IsPlaying(); });
  };
  waitForEnd();
  fw::Pause(true, false);
  Frame();
  EXPECT_EQ(music.CurrentTrack(), first) << "paused";
  fw::Pause(false, false);
  Frame();
  EXPECT_EQ(music.CurrentTrack(), 1 - first);
  EXPECT_TRUE(music.Track(music.CurrentTrack())->IsPlaying());
  waitForEnd();
  Frame();
  EXPECT_EQ(music.CurrentTrack(), first);
  g_MusicManager = nullptr;
}

}  // namespace
