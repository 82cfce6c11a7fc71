// The game as a player starts it: the real entry and frame loop on the built
// game folder, driven by input pushed into the event queue as a player's
// keys and clicks arrive, from the intro through the menus, the loading
// screen and the scenario settings to a started game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/app_shell.h"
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

TEST(ScreenFlow, FromTheIntroThroughTheMenusAndTheLoadingScreenToAStartedGame) {
  testutil::LogCapture log;
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::is_directory(game)) << "build the game_folder target";
  std::filesystem::copy(game, log.dir().path(), std::filesystem::copy_options::recursive);
  // Without the movies the intro goes straight to the logos.
  for (const char* movie : {"intro.avi", "intro2.avi", "intro3.avi"})
    std::filesystem::remove(std::filesystem::path(log.dir().path()) / "data" / movie);

  std::atomic<bool> done{false};
  std::atomic<int> reached{0};
  std::thread player([&] {
    // Each step gives its input, then waits for the screen it leads to to say
    // so in the log; the input is given again only when nothing came of it.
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
    // The start button (layout row 71) by mouse.
    if (reached == 1 && until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) reached = 2;
    // The demo scenario is selected; its start button (row 200) hands it to the loader.
    if (reached == 2 && until(L"----- Loading -----", [] { PushClick(870, 692); })) reached = 3;
    if (reached == 3 && until(L"----- Scenario Settings Menu -----", [] {})) reached = 4;
    // The first country of the list is chosen: the player takes it (radio row 225) and starts (row 246).
    if (reached == 4 && until(L"============== Enjoy your game :)", [] {
          PushClick(500, 338);
          PushClick(880, 684);
        })) {
      reached = 5;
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
  EXPECT_EQ(reached.load(), 5);
  EXPECT_EQ(log.Count(L"----- Main Menu -----"), 1);
  EXPECT_EQ(log.Count(L"----- SinglePlayer Menu -----"), 1);
  EXPECT_EQ(log.Count(L"----- Loading -----"), 1);
  EXPECT_EQ(log.Count(L"-- Loading new scenario done!"), 1);
  EXPECT_EQ(log.Count(L"----- Scenario Settings Menu -----"), 1);
  EXPECT_EQ(log.Count(L"Closing menu"), 1);
}

}  // namespace
