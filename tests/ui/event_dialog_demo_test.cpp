// The started demo game through the real entry: the end of Germany's first
// impulse asks its player the mobilisation and then the new events of
// September one after another, the armaments programme with its picture
// (<build>/screenshots/event_dialog_demo.png). The player's first options
// reach the game: a panzer division in the reserve, the West
// Wall's forts; the computer answers the other countries' events.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "world/unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

void EndGermanysFirstTurn() {
  // The bar's end-turn button (layout row 343), then Enter on its question.
  screendriver::PushClick(952, 728);
  screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
  screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// The id of the event whose dialog is on top, or 0.
int DemoEventOnTop() {
  const auto* d = dynamic_cast<cDialogEventu*>(TopDialog.load());
  return d ? d->Event().eventID : 0;
}

TEST(EventDialogDemo, TheEndOfTheFirstImpulseAsksGermanysPlayerTheNewEventsOneAfterAnother) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  bool shot = false, picture = false;
  int flags[5] = {-1, -1, -1, -1, -1};
  int westWallFort = -1;
  bool panzerInReserve = false;
  int computerAnswers = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitUnderGameLock([] { return g_Game && g_Game->GetGameState() == kStateHumanTurn; })) return;
    screendriver::InstallFrameShots();
    if (!p.Until(L"Event fired (ID=1001", EndGermanysFirstTurn)) return;
    // The mobilisation first, as before; then the armaments programme.
    screendriver::cImpulseDialogAnswerer answer;
    if (!screendriver::WaitUnderGameLock([&] {
          if (DemoEventOnTop() == 1003) return true;
          answer();
          return false;
        }))
      return;
    ++steps;
    {
      cGameLockGuard lock;
      const auto* d = dynamic_cast<cDialogEventu*>(TopDialog.load());
      picture = d && d->dialog.FindControl(cDialogEventu::kPicture) != nullptr;
    }
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    shot = screendriver::FrameShot("event_dialog_demo.png");
    // Every dialog that follows gets its first option, until the check ends.
    if (!screendriver::AnswerImpulseDialogsUntilLogged(L"CHECKING EVENTS FINISHED")) return;
    ++steps;
    cGameLockGuard lock;
    const cGame& game = *g_Game;
    for (int i = 0; i < 5; ++i) flags[i] = game.flags[100 + i];
    westWallFort = g_Game->map->GetHex(31, 27)->fort;
    for (const auto& u : game.reservePool) panzerInReserve = panzerInReserve || u->name == L"10th Panzer Division";
    for (int flag = 105; flag <= 109; ++flag) computerAnswers += game.flags[flag] != 0 ? 1 : 0;
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 2);
  EXPECT_TRUE(shot) << "build/test/screenshots/event_dialog_demo.png";
  EXPECT_TRUE(picture) << "the armaments programme shows its picture";
  for (const wchar_t* line : {L"Event fired (ID=1001", L"Event fired (ID=1003 / Title=\"The armaments programme\")",
                              L"Event fired (ID=1004 / Title=\"New divisions\")",
                              L"Event fired (ID=1005 / Title=\"The West Wall\")"}) {
    EXPECT_EQ(screendriver::CountInLog(line), 1) << text::WideToUtf8(line);
  }
  // The first option of each: the whole army, war production, a panzer
  // division, the West Wall.
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0) << "the follow-up waits for October";
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(flags[4], 1);
  EXPECT_TRUE(panzerInReserve);
  EXPECT_EQ(westWallFort, 3);
  EXPECT_EQ(computerAnswers, 5) << "the other countries' events are answered by the computer";
  for (const std::wstring& line : log.Lines()) {
    if (screendriver::ExpectedLogLine(line)) continue;
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
  }
}

}  // namespace
