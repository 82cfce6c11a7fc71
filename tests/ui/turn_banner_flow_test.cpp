// The started demo game through the real entry and frame loop: I opens the
// hot-keys list, the unit panel's replacements icon opens the replacement
// dialog for a weakened German division and M, Enter buy its replacements,
// and ending the human turns brings the new-turn banner back to Germany once
// the computer countries have played, past the convoy results of the end
// of the impulse; a click closes it. Screenshots of the three go to
// <build>/screenshots/.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/convoy_results_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "ui/replacement_dialog.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

int TbfTopId() {
  const cDialog* top = TopDialog.load();
  return top ? top->id : -1;
}

// Presses the key until `done` holds (read under the game lock).
bool TbfPressUntil(SDL_Keycode key, SDL_Scancode code, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    screendriver::PushKey(key, code);
    if (screendriver::WaitUnderGameLock(done, 20)) return true;
  }
  return false;
}

TEST(TurnBannerFlow, HotKeysReplacementsAndTheBannerAfterTheComputersTurn) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  bool hotkeysShot = false, replacementShot = false, bannerShot = false;
  int strengthAfter = 0;
  std::string stuck;  // where the player got stuck
  double pointsBefore = 0.0, pointsAfter = 0.0;
  screendriver::Player player;
  // Whatever step failed, no dialog stays on the stack when the window closes.
  auto closeAll = [] {
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 5)) return;
      screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
  };
  const int code = player.Run([&](screendriver::Player& p) {
    const screendriver::RunAtExit closeAtEnd{closeAll};
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    screendriver::InstallFrameShots();

    // I: the hot-keys list.
    if (!TbfPressUntil(SDLK_i, SDL_SCANCODE_I, [] { return TbfTopId() == 667; })) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    hotkeysShot = screendriver::FrameShot("hotkeys_dialog.png");
    if (!TbfPressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return ModalDialogStack.empty(); })) return;
    steps = 1;

    // A German division, fresh this turn and in supply, lost 40 % in a battle.
    cJednostkaLadowa* unit = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits) {
        if (u->country != 1 || u->x < 0 || u->actionPoints <= 0 || u->actionPoints != u->startingActionPoints ||
            u->supply <= 0 || u->turnsWithoutSupply > 0 || u->freezeCounter > 0)
          continue;
        unit = u.get();
        break;
      }
      if (!unit) {
        stuck = "no fresh German division in supply";
        return;
      }
      unit->strength = 60;
      pointsBefore = g_Game->GetCountry(1)->productionPoints;
      g_Game->map->CenterAtHex(unit->x, unit->y);
      g_Game->controller.SelectHex(unit->x, unit->y);
    }
    // The panel is shown with its toggle on the bar, then the icon is clicked.
    if (!screendriver::WaitUnderGameLock([] { return g_UnitPanel != nullptr; })) return;
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (screendriver::WaitUnderGameLock([] { return !g_UnitPanel->hidden; }, 5)) break;
      screendriver::PushClick(324, 728);
    }
    // The icon's click, as the panel's dialog part hands it to the panels,
    // on the main thread.
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
      // The game builds its dialogs on its main thread.
      screendriver::RunOnMainThread([] {
        cGameLockGuard lock;
        CDXUTControl* icon = g_UnitPanel ? g_UnitPanel->dialog.FindControl(375) : nullptr;
        if (icon && icon->IsEnabled()) g_UnitPanel->dialog.RaiseEvent(GuiEventButtonClicked, true, icon);
      });
      opened = screendriver::WaitUnderGameLock([] { return TbfTopId() == cDialogUzupelnien::kId; }, 20);
    }
    if (!opened) {
      stuck = "the replacements icon did not open the dialog";
      return;
    }
    steps = 2;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    replacementShot = screendriver::FrameShot("replacement_dialog.png");
    // M for the most, then Enter buys it.
    if (!TbfPressUntil(SDLK_m, SDL_SCANCODE_M, [] {
          auto* d = dynamic_cast<cDialogUzupelnien*>(TopDialog.load());
          return d && d->maximum > 0 && d->Amount() == d->maximum;
        }))
      return;
    if (!TbfPressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return ModalDialogStack.empty(); })) return;
    {
      cGameLockGuard lock;
      strengthAfter = unit->strength;
      pointsAfter = g_Game->GetCountry(1)->productionPoints;
    }
    steps = 3;

    // Q and its question end each human turn (the player took a second
    // country in the settings); the computers play, and the banner greets
    // the next human country, until Germany's turn comes back.
    for (int turn = 0; turn < 6 && steps < 5; ++turn) {
      const bool ended = screendriver::EndTurnByKeys();
      if (!ended) return;
      int bannerCountry = 0;
      // The end of the impulse asks the player its event and shows the
      // convoy results on the way.
      screendriver::cImpulseDialogAnswerer answer;
      if (!screendriver::WaitUnderGameLock([&] {
            if (answer()) return false;
            cDialog* top = TopDialog.load();
            auto* banner = dynamic_cast<cDialogNowejTury*>(top);
            bannerCountry = banner ? banner->countryId : 0;
            return banner != nullptr;
          }, 1800))
        return;
      steps = 4;
      if (bannerCountry == 1) {
        screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
        bannerShot = screendriver::FrameShot("new_turn_banner.png");
      }
      bool closed = false;
      for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
        screendriver::PushClick(100, 100);
        closed = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 20);
      }
      if (closed && bannerCountry == 1) steps = 5;
    }
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(steps.load(), 5) << "1 hot keys, 2 replacement dialog, 3 bought, 4 a banner, 5 Germany's banner closed; " << stuck;
  EXPECT_TRUE(hotkeysShot);
  EXPECT_TRUE(replacementShot);
  EXPECT_TRUE(bannerShot);
  EXPECT_GT(strengthAfter, 60);
  EXPECT_LT(pointsAfter, pointsBefore);
}

}  // namespace
