// Spending production points in the started demo game, through the real
// entry and frame loop: P opens the purchase dialog, a click on its buy
// button puts a new German infantry division into the reserve pool, Escape
// closes it; T opens the research dialog and a click on the first invest
// button buys an investment in artillery. Both dialogs are written to
// <build>/screenshots/purchase_dialog.png and research_dialog.png.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"

namespace {

constexpr int kShopGermany = 1;


// Gives the input until `ready` holds, each time waiting a while for it.
template <typename F>
bool ShopGiveUntil(const std::function<void()>& input, F ready) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    input();
    if (screendriver::WaitUnderGameLock(ready, 20)) return true;
  }
  return false;
}

size_t GermanReserveUnits() {
  size_t n = 0;
  for (const auto& u : g_Game->reservePool) n += u->country == kShopGermany ? 1 : 0;
  return n;
}

TEST(PurchaseOnScreen, TheBarsKeysOpenThePurchaseAndResearchDialogsAndClicksSpendPoints) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  bool purchaseShot = false, researchShot = false, boughtInfantry = false, paid = false;
  int investmentsBefore = -1, investmentsAfter = -1;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    screendriver::InstallFrameShots();

    if (!ShopGiveUntil([] { screendriver::PushKey(SDLK_p, SDL_SCANCODE_P); },
                       [] { return FindStackedDialogById(740) != nullptr; }))
      return;
    ++steps;  // 1: purchase dialog open
    purchaseShot = screendriver::FrameShot("purchase_dialog.png");

    size_t before = 0;
    double pointsBefore = 0;
    int nextId = 0;
    {
      cGameLockGuard lock;
      before = GermanReserveUnits();
      pointsBefore = g_Game->GetCountry(kShopGermany)->productionPoints;
      nextId = g_Game->lastLandUnitId + 1;
    }
    // The buy button (layout row 756); the land list's first row, an
    // infantry division at level 1, is selected from the start.
    screendriver::PushClick(612, 648);
    if (!screendriver::WaitUnderGameLock([&] { return GermanReserveUnits() == before + 1; }, 100)) return;
    ++steps;  // 2: bought
    {
      cGameLockGuard lock;
      const cJednostka& unit = *g_Game->reservePool.back();
      boughtInfantry = unit.country == kShopGermany && unit.type == UNIT_INFANTRY_DIVISION && unit.id == nextId &&
                       unit.inReserve;
      paid = g_Game->GetCountry(kShopGermany)->productionPoints < pointsBefore;
    }
    if (!ShopGiveUntil([] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); },
                       [] { return FindStackedDialogById(740) == nullptr; }))
      return;
    ++steps;  // 3: closed

    if (!ShopGiveUntil([] { screendriver::PushKey(SDLK_t, SDL_SCANCODE_T); },
                       [] { return FindStackedDialogById(790) != nullptr; }))
      return;
    ++steps;  // 4: research dialog open
    researchShot = screendriver::FrameShot("research_dialog.png");
    {
      cGameLockGuard lock;
      investmentsBefore = g_Game->GetCountry(kShopGermany)->techInvestment[0];
    }
    // The artillery row's invest button (layout row 799).
    screendriver::PushClick(787, 205);
    if (!screendriver::WaitUnderGameLock([&] { return g_Game->GetCountry(kShopGermany)->techInvestment[0] != investmentsBefore; }, 100))
      return;
    ++steps;  // 5: invested
    {
      cGameLockGuard lock;
      investmentsAfter = g_Game->GetCountry(kShopGermany)->techInvestment[0];
    }
    ShopGiveUntil([] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); },
                  [] { return FindStackedDialogById(790) == nullptr; });
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 5) << "1 purchase open, 2 bought, 3 closed, 4 research open, 5 invested";
  EXPECT_TRUE(purchaseShot);
  EXPECT_TRUE(researchShot);
  EXPECT_TRUE(boughtInfantry);
  EXPECT_TRUE(paid);
  EXPECT_EQ(investmentsAfter, investmentsBefore + 1);
}

}  // namespace
