// The started demo game driven through the real entry and frame loop: the
// bar's hot keys reach the game's commands, those of dialogs still to come
// say so in the log, and the log shows no failure on the way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/app_shell.h"
#include "shell/console_log.h"
#include "shell/log_capture.h"
#include "test_util.h"

namespace {

std::wstring LogText() {
  // Taking the log's lock orders this read after every line already written,
  // and with it whatever the main thread did before writing them.
  (void)ConsoleLog().IsOpen();
  std::string bytes = testutil::ReadBytes("ConsoleOut.txt");
  if (bytes.size() < 2) return {};
  return text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
}

void PushKey(SDL_Keycode key, SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
}

void PushClick(int x, int y) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

TEST(StartedGame, TheBarsHotKeysReachTheGameAndTheLogShowsNoFailure) {
  testutil::LogCapture log;
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::is_directory(game)) << "build the game_folder target";
  std::filesystem::copy(game, log.dir().path(), std::filesystem::copy_options::recursive);
  for (const char* movie : {"intro.avi", "intro2.avi", "intro3.avi"})
    std::filesystem::remove(std::filesystem::path(log.dir().path()) / "data" / movie);

  struct Key {
    SDL_Keycode key;
    SDL_Scancode code;
    const wchar_t* line;
  };
  const Key keys[] = {
      {SDLK_p, SDL_SCANCODE_P, L"WARNING: the purchase dialog is not available yet"},
      {SDLK_u, SDL_SCANCODE_U, L"WARNING: the units dialog is not available yet"},
      {SDLK_t, SDL_SCANCODE_T, L"WARNING: the research dialog is not available yet"},
      {SDLK_r, SDL_SCANCODE_R, L"WARNING: the statistics and reports dialog is not available yet"},
      {SDLK_c, SDL_SCANCODE_C, L"WARNING: the convoys dialog is not available yet"},
      {SDLK_i, SDL_SCANCODE_I, L"WARNING: the hot-keys dialog is not available yet"},
  };
  std::atomic<bool> done{false};
  std::atomic<int> reached{0}, keysHeard{0};
  std::thread player([&] {
    auto until = [&](const wchar_t* banner, auto input, int waitTenths = 100) {
      // Events may be pushed once the window system is up.
      while (!done && LogText().find(L"Device create end") == std::wstring::npos) sys::SleepMs(100);
      for (int attempt = 0; attempt < 40 && !done; ++attempt) {
        input();
        for (int i = 0; i < waitTenths; ++i) {
          if (LogText().find(banner) != std::wstring::npos) return true;
          sys::SleepMs(100);
        }
      }
      return false;
    };
    if (until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) reached = 1;
    if (reached == 1 && until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) reached = 2;
    if (reached == 2 && until(L"----- Loading -----", [] { PushClick(870, 692); })) reached = 3;
    if (reached == 3 && until(L"----- Scenario Settings Menu -----", [] {})) reached = 4;
    if (reached == 4 && until(L"============== Enjoy your game :)", [] {
          PushClick(500, 338);
          PushClick(880, 684);
        })) {
      reached = 5;
    }
    // The keys act once the player's turn has come; each is pressed until it is heard.
    for (const Key& k : keys) {
      if (reached == 5 && until(k.line, [&] { PushKey(k.key, k.code); }, 10)) ++keysHeard;
    }
    while (!done) {
      fw::RequestClose();
      sys::SleepMs(50);
    }
  });
  const int code = WinMain(nullptr, nullptr, nullptr, 0);
  done = true;
  player.join();

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(keysHeard.load(), 6);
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
