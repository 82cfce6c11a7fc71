// The started demo game driven through the real entry and frame loop: the
// bar's hot keys reach the game's commands, the purchase, research, units,
// hot-keys and convoys keys open their dialogs (Escape closes them), and the
// log shows no failure on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

  struct DialogKey {
    SDL_Keycode key;
    SDL_Scancode code;
    int dialog;
  };
  const DialogKey dialogKeys[] = {
      {SDLK_p, SDL_SCANCODE_P, 740},
      {SDLK_t, SDL_SCANCODE_T, 790},
      {SDLK_u, SDL_SCANCODE_U, cDialogJednostek::kId},
      {SDLK_i, SDL_SCANCODE_I, 667},
      {SDLK_c, SDL_SCANCODE_C, 940}};
  auto stacked = [](int id) {
    cGameLockGuard lock;
    return FindStackedDialogById(id) != nullptr;
  };
  // Presses the key until the dialog is (or is no longer) on the stack.
  auto pressUntil = [](SDL_Keycode key, SDL_Scancode code, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      screendriver::PushKey(key, code);
      if (screendriver::WaitFrames(done, 2 * screendriver::kSecondOfFrames)) return true;
    }
    return false;
  };
  std::atomic<int> reached{0}, dialogsToggled{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    // The keys act once the player's turn has come; an open dialog takes
    // every key: Escape closes it again.
    for (const DialogKey& k : dialogKeys) {
      if (reached == 5 && pressUntil(k.key, k.code, [&] { return stacked(k.dialog); }) &&
          pressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [&] { return !stacked(k.dialog); }))
        ++dialogsToggled;
    }
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(dialogsToggled.load(), static_cast<int>(std::size(dialogKeys)));
  EXPECT_EQ(log.Count(L"WARNING: the purchase dialog is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the research dialog is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the units dialog is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the hot-keys dialog is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the convoys dialog is not available yet"), 0);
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
