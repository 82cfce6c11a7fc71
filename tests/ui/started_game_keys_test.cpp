// The started demo game driven through the real entry and frame loop: the
// bar's hot keys reach the game's commands, those of dialogs still to come
// say so in the log, U opens the units dialog and Escape closes it, and the
// log shows no failure on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>

#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/units_dialog.h"

namespace {

TEST(StartedGame, TheBarsHotKeysReachTheGameAndTheLogShowsNoFailure) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  struct Key {
    SDL_Keycode key;
    SDL_Scancode code;
    const wchar_t* line;
  };
  const Key keys[] = {
      {SDLK_p, SDL_SCANCODE_P, L"WARNING: the purchase dialog is not available yet"},
      {SDLK_t, SDL_SCANCODE_T, L"WARNING: the research dialog is not available yet"},
      {SDLK_c, SDL_SCANCODE_C, L"WARNING: the convoys dialog is not available yet"},
      {SDLK_i, SDL_SCANCODE_I, L"WARNING: the hot-keys dialog is not available yet"},
  };
  std::atomic<int> reached{0}, keysHeard{0};
  std::atomic<bool> unitsOpened{false}, unitsClosed{false};
  // Whether the top dialog is the units dialog, read under the game lock.
  auto unitsOnTop = [] {
    cGameLockGuard lock;
    const cDialog* top = TopDialog.load();
    return top && top->id == cDialogJednostek::kId;
  };
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    // The keys act once the player's turn has come; each is pressed until it is heard.
    for (const Key& k : keys) {
      if (reached == 5 && p.Until(k.line, [&] { screendriver::PushKey(k.key, k.code); }, 10)) ++keysHeard;
    }
    // The units dialog takes the keys while it is open, so it comes last.
    for (int attempt = 0; reached == 5 && attempt < 20 && !unitsOpened; ++attempt) {
      screendriver::PushKey(SDLK_u, SDL_SCANCODE_U);
      for (int i = 0; i < 20 && !unitsOpened; ++i) {
        unitsOpened = unitsOnTop();
        if (!unitsOpened) sys::SleepMs(100);
      }
    }
    if (unitsOpened) screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    for (int i = 0; unitsOpened && i < 50 && !unitsClosed; ++i) {
      {
        cGameLockGuard lock;
        unitsClosed = ModalDialogStack.empty();
      }
      if (!unitsClosed) sys::SleepMs(100);
    }
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(keysHeard.load(), static_cast<int>(std::size(keys)));
  EXPECT_TRUE(unitsOpened.load());
  EXPECT_TRUE(unitsClosed.load());
  // Known and harmless: a first start has no Settings.ini yet, and the movies
  // were taken away above.
  const wchar_t* const known[] = {L"Settings.ini", L"Loading intro movie"};
  for (const std::wstring& line : log.Lines()) {
    bool isKnown = false;
    for (const wchar_t* k : known) isKnown |= line.find(k) != std::wstring::npos;
    if (isKnown) continue;
    EXPECT_EQ(line.find(L"FAILED"), std::wstring::npos) << text::WideToUtf8(line);
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
  }
}

}  // namespace
