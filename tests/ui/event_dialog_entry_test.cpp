// The started demo game through the real entry: ending Germany's first turn
// brings the demo's first event; the player's click on an option is reported
// and sets its flag, and the event fires only once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "world/game.h"
#include "world/report_manager.h"

namespace {

constexpr int kDemoEventFlag = 100;

void EndTheTurn() {
  // The bar's end-turn button (layout row 343), then Enter on its question.
  screendriver::PushClick(952, 728);
  screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
  screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

bool EventDialogOnTop() { return dynamic_cast<cDialogEventu*>(TopDialog.load()) != nullptr; }

TEST(EventDialogEntry, TheDemosFirstEventMeetsThePlayerAfterHisFirstTurn) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  bool shot = false;
  int flag = -1, reports = 0;
  std::wstring reportText;
  bool firedAgain = true;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitUnderGameLock([] { return g_Game && g_Game->GetGameState() == kStateHumanTurn; })) return;
    screendriver::InstallFrameShots();
    if (!p.Until(L"Event fired (ID=1001 / Title=\"The General Staff asks for orders\")", EndTheTurn)) return;
    if (!screendriver::WaitUnderGameLock(EventDialogOnTop)) return;
    ++steps;
    shot = screendriver::FrameShot("event_dialog.png");
    // The first option's button: two options, centred on the 768 rows. The
    // impulse's end goes on once the player has answered, the demo's other
    // events of September with their first options too.
    if (!p.Until(L"Event 1001: the player chose option 1", [] { screendriver::PushClick(512, 526); })) return;
    if (!screendriver::AnswerImpulseDialogsUntilLogged(L"CHECKING EVENTS FINISHED")) return;
    ++steps;
    cGameLockGuard lock;
    flag = g_Game->flags[kDemoEventFlag];
    for (const sReport& r : g_Game->reportManager->Reports()) {
      if (r.type != 25 || r.text.find(L"The General Staff asks for orders") == std::wstring::npos) continue;
      ++reports;
      reportText = r.text;
    }
    firedAgain = screendriver::CountInLog(L"Event fired (ID=1001") != 1;
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 2);
  EXPECT_TRUE(shot) << "build/test/screenshots/event_dialog.png";
  EXPECT_EQ(flag, 1) << "the first option sets the flag its condition reads";
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reportText.find(L"Event for country Germany: The General Staff asks for orders"), 0u)
      << text::WideToUtf8(reportText);
  EXPECT_FALSE(firedAgain) << "once in the check";
}

}  // namespace
