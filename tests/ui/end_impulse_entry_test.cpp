// The started demo game through the real entry and frame loop: the player
// ends the turn with the bar's button and its confirmation, the worker plays
// the computer countries and closes the impulse, and the date moves on.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "gui/simple_controls.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/panels.h"

namespace {

std::wstring DateLabel() {
  cGameLockGuard lock;
  if (!g_MinimapPanel) return L"<no panel>";
  auto* s = static_cast<CDXUTStatic*>(
      g_MinimapPanel->dialog.FindControlOfType(cMinimapPanel::kDateLabel, kControlStatic));
  return s ? s->GetLabel() : L"<no label>";
}

// Where each line first stands in the log; npos when it is missing.
size_t FirstAt(const std::wstring& log, const wchar_t* line, size_t from = 0) { return log.find(line, from); }

TEST(EndImpulseEntry, EndingTheHumanTurnRunsTheEndOfTheImpulseAndTheDateMovesOn) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0};
  std::atomic<bool> ended{false}, dateMoved{false};
  std::wstring before, after;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    before = DateLabel();
    // The bar's end-turn button (layout row 343), then Enter on its question.
    // Loading closed an impulse of its own already, without the sea battles.
    // The demo's first event asks the player in the middle of it and the
    // convoy results follow; his answers let the impulse's end go on.
    if (!p.Until(L"Event fired (ID=1001", [] {
          screendriver::PushClick(952, 728);
          screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
          screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }))
      return;
    screendriver::cImpulseDialogAnswerer answer;
    ended = p.Until(
        L"Koniec impulsu wykonany",
        [&] {
          for (int i = 0; i < 30; ++i) {
            screendriver::WaitUnderGameLock([&] { return !answer(); }, 1);
            screendriver::LetFramesPass(3);
          }
        },
        10);
    dateMoved = ended && screendriver::WaitFrames(
                             [&] {
                               after = DateLabel();
                               return after != before;
                             },
                             10 * screendriver::kSecondOfFrames);
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(ended.load());
  EXPECT_TRUE(dateMoved.load()) << text::WideToUtf8(before) << " -> " << text::WideToUtf8(after);
  const std::wstring all = screendriver::LogText();
  const size_t surrenders = FirstAt(all, L"CHECKING FOR SURRENDERS...");
  const size_t production = FirstAt(all, L"CALCULATING PRODUCTION FINISHED.", surrenders);
  const size_t seaBattles = FirstAt(all, L"Rozgrywam bitwy morskie", production);
  const size_t done = FirstAt(all, L"Koniec impulsu wykonany", seaBattles);
  EXPECT_NE(surrenders, std::wstring::npos);
  EXPECT_NE(production, std::wstring::npos);
  EXPECT_NE(seaBattles, std::wstring::npos);
  EXPECT_NE(done, std::wstring::npos);
  // The log starts afresh when the turn ends; the impulse's end works supply out.
  EXPECT_EQ(log.Count(L"Rozpoczynam obliczanie zaopatrzenia..."), 1);
  int performance = 0;
  for (const std::wstring& line : log.Lines()) performance += line.starts_with(L"PERFORMANCE: ") ? 1 : 0;
  EXPECT_EQ(performance, 2);
  for (const std::wstring& line : log.Lines()) {
    if (screendriver::ExpectedLogLine(line)) continue;
    EXPECT_EQ(line.find(L"FAILED"), std::wstring::npos) << text::WideToUtf8(line);
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
  }
}

}  // namespace
