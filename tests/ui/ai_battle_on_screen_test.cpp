// A computer attack the human watches, through the real entry and frame
// loop: Germany ends its turn in the started demo game, Poland and France
// (set to take any odds) attack German units, and the first battle's result
// dialog stands over the map until the player closes it. The screen is
// written to <build>/screenshots/ai_battle_result.png.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <string>

#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/combat_result_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/new_turn_dialog.h"
#include "world/country.h"
#include "world/game.h"

namespace {

TEST(AIBattleOnScreen, TheComputersBattleResultStandsOverTheMap) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  std::atomic<int> steps{0};
  bool shot = false;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();
    sCountryAISettings saved[2];
    cCountry* eager[2] = {};
    {
      cGameLockGuard lock;
      for (cCountry* c : g_Game->countries) {
        if (c->name != L"Poland" && c->name != L"France") continue;
        cCountry*& slot = eager[0] ? eager[1] : eager[0];
        slot = c;
        saved[slot == eager[1]] = c->aiSettings;
        c->aiSettings.MultipleSideAttackPreferences[0] = 1;
        c->aiSettings.OneSideAttackPreferences[0] = 1;
        c->aiSettings.MaxSafeMoveCost = 999;
      }
      for (int i : {DELAY_AI_MOVE_BEFORE, DELAY_AI_MOVE_BETWEEN, DELAY_AI_MOVE_AFTER, DELAY_AI_COMBAT_BEFORE,
                    DELAY_AI_COMBAT_AFTER, DELAY_AI_DEPLOY_BEFORE, DELAY_AI_DEPLOY_AFTER})
        g_DelayValues[i] = 0;
      // The first result waits for the player.
      g_DelayValues[DELAY_AI_COMBAT_RESULT] = -1;
    }
    steps = 1;
    const bool ended = screendriver::EndTurnByKeys();
    if (!ended) return;
    steps = 2;
    if (!screendriver::WaitUnderGameLock(
            [] { return dynamic_cast<cDialogWynikuWalki*>(TopDialog.load()) != nullptr; }, 1800))
      return;
    steps = 3;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    shot = screendriver::FrameShot("ai_battle_result.png");
    {
      // Every later result closes itself at once, and the computers go back
      // to their own judgement.
      cGameLockGuard lock;
      g_DelayValues[DELAY_AI_COMBAT_RESULT] = 1;
      for (int i = 0; i < 2; ++i) {
        if (eager[i]) eager[i]->aiSettings = saved[i];
      }
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
      screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      if (screendriver::WaitUnderGameLock(
              [] { return dynamic_cast<cDialogWynikuWalki*>(TopDialog.load()) == nullptr; }, 10))
        break;
    }
    // Germany's banner after the computers' turns and the end of the
    // impulse; a click closes it.
    screendriver::cImpulseDialogAnswerer answer;
    if (!screendriver::WaitUnderGameLock(
            [&] {
              if (answer()) return false;
              auto* banner = dynamic_cast<cDialogNowejTury*>(TopDialog.load());
              return banner && banner->countryId == 1;
            },
            1800))
      return;
    steps = 4;
    for (int attempt = 0; attempt < 20; ++attempt) {
      screendriver::PushClick(100, 100);
      if (screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 20)) break;
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(steps.load(), 4) << "1 set up, 2 turn ended, 3 a computer battle's result, 4 Germany's turn again";
  EXPECT_TRUE(shot);
  EXPECT_GE(screendriver::CountInLog(L"===BATTLE END==="), 1);
}

}  // namespace
