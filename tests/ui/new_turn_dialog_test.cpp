// The new-turn banner: the country's name, the drum roll when it is there,
// what closes it, and the worker pushing it at its hand-back while the main
// thread draws frames (ThreadSanitizer runs this too).
#include "ui/new_turn_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gui/button_controls.h"
#include "gui/gui_fixture.h"
#include "gui/simple_controls.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/input_routing.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"

namespace {

class NewTurnBanner : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
    ResetGameFrameClock();
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // As the turn hand-over pushes it: under the game lock.
  static cDialogNowejTury* Show(int countryId) {
    AcquireGameLock(__FILE__, __LINE__);
    GameScreens().ShowNewTurnDialog(countryId);
    ReleaseGameLock(__FILE__, __LINE__);
    return dynamic_cast<cDialogNowejTury*>(TopDialog.load());
  }
  // One mouse event as the game's router hands it on.
  static void Mouse(bool left, bool right) {
    OnGameMouse(left, right, false, false, false, 0, 500, 400);
    DeletePendingScreens();
  }
  static void Key(UINT key) {
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    DeletePendingScreens();
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"...", "..."}};
};

TEST_F(NewTurnBanner, ShowsTheCountryAndClosesOnEnterEscapeOrTheLeftButtonsRelease) {
  cDialogNowejTury* banner = Show(1);
  ASSERT_NE(banner, nullptr);
  auto* title = static_cast<CDXUTStatic*>(banner->dialog.FindControlOfType(733, kControlStatic));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetLabel(),
            text::Format(TextBase().GetText("new_turn_title_country%s"), game_.game().GetCountry(1)->name));
  auto* flag = static_cast<CDXUTImage*>(banner->dialog.FindControlOfType(732, kControlImage));
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->sourceRect.right, 128);
  EXPECT_EQ(flag->sourceRect.bottom, 85);

  // Other keys, the right button and a press alone leave it open.
  Key('A');
  Mouse(false, true);
  Mouse(false, false);
  Mouse(true, false);
  EXPECT_EQ(TopDialog.load(), banner);
  Mouse(false, false);
  EXPECT_TRUE(ModalDialogStack.empty()) << "the left button's release";

  for (UINT key : {UINT{VK_RETURN}, UINT{VK_ESCAPE}}) {
    ASSERT_NE(Show(1), nullptr);
    Key(key);
    EXPECT_TRUE(ModalDialogStack.empty()) << key;
  }
}

TEST_F(NewTurnBanner, TheDrumRollSoundsWhenItIsThereAndTheBannerOpensSilentlyWithout) {
  LoadSoundEffects();
  ASSERT_EQ(SoundEffectSet().Get(SFX_DRUM_ROLL), nullptr);
  ASSERT_NE(Show(2), nullptr) << "no sound file: the banner opens all the same";
  Key(VK_RETURN);

  folder_.Tone("data/sound/drum_roll.wav", 1.0);
  LoadSoundEffects();
  audio::Sound* drum = SoundEffectSet().Get(SFX_DRUM_ROLL);
  ASSERT_NE(drum, nullptr);
  EXPECT_EQ(drum->PlayingCount(), 0);
  ASSERT_NE(Show(2), nullptr);
  EXPECT_EQ(drum->PlayingCount(), 1);
}

// The worker's hand-back pushes the banner under the lock and goes on at
// once; the player closes each one with a click while the frames draw it.
TEST_F(NewTurnBanner, TheWorkerPushesItAtTheHandBackWhileTheFramesDrawAndAClickClosesIt) {
  constexpr int kTurns = 5;
  std::atomic<int> pushed{0};
  std::thread worker([&] {
    for (int i = 0; i < kTurns; ++i) {
      // One banner at a time, as each human turn brings one.
      while (true) {
        {
          cGameLockGuard lock;
          if (ModalDialogStack.empty()) break;
        }
        sys::SleepMs(1);
      }
      AcquireGameLock(__FILE__, __LINE__);
      GameScreens().ShowNewTurnDialog(1);
      ReleaseGameLock(__FILE__, __LINE__);
      ++pushed;
    }
  });
  int closed = 0;
  for (int frames = 0; closed < kTurns && frames < 5000; ++frames) {
    RenderFrame(&device_, 10.0 + frames * 0.01, 0.01f);
    rec_.Clear();
    bool shown = false;
    {
      cGameLockGuard lock;
      shown = dynamic_cast<cDialogNowejTury*>(TopDialog.load()) != nullptr;
    }
    if (shown) {
      Mouse(true, false);
      Mouse(false, false);
      ++closed;
    }
    sys::SleepMs(1);
  }
  worker.join();
  EXPECT_EQ(pushed.load(), kTurns);
  EXPECT_EQ(closed, kTurns);
  EXPECT_TRUE(ModalDialogStack.empty());
}

}  // namespace
