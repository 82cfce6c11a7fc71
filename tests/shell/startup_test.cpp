#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "ui/app_shell.h"
#include "world/game.h"

namespace {

TEST(ProductTitle, BuildSuffixOnlyOffTheRoundHundreds) {
  struct Case {
    int build;
    const wchar_t* title;
  };
  const Case cases[] = {
      {500, L"Corvanel v1.14"},
      {523, L"Corvanel v1.14 [build 523]"},
      {7, L"Corvanel v1.14 [build   7]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatProductTitle(L"Corvanel", 1.14f, c.build), c.title) << c.build;
  EXPECT_EQ(ProductTitle(), L"Corvanel v1.14");
}

// True when `want` appears in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& want) {
  size_t i = 0;
  for (const auto& l : lines) {
    if (i < want.size() && l == want[i]) ++i;
  }
  return i == want.size();
}

TEST(StartUp, ClosingTheWindowDuringAGameTearsItDownOnceBeforeTheDevice) {
  testutil::LogCapture log;
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  if (std::filesystem::is_directory(game)) {
    std::filesystem::copy(game, log.dir().path(), std::filesystem::copy_options::recursive);
  }
  g_Game = new cGame();
  g_Game->gameState = 7;

  // Closes the window from outside, as a signal does, until the entry returns.
  std::atomic<bool> done{false};
  std::thread closer([&done] {
    while (!done) {
      fw::RequestClose();
      sys::SleepMs(50);
    }
  });
  const int code = WinMain(nullptr, nullptr, nullptr, 0);
  done = true;
  closer.join();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_Game, nullptr);
  EXPECT_FALSE(TheGameLock().active);
  const auto lines = log.Lines();
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 1);
  EXPECT_TRUE(InOrder(lines, {L"Running Corvanel v1.14", L"Device create", L"Device create end", L"Device reset",
                              L"Device reset end", L"----- Ending game ----", L"Device lost", L"Device lost end",
                              L"Device destroy", L"Device destroy end"}));
}

}  // namespace
