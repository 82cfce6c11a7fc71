// The North Sea battle of the started demo game, played through the real
// entry and frame loop with the worker's dice fixed: ending the turn leads to
// the sea-battle screen at the end of the impulse, the player picks a ship and
// a target by mouse and fires, lets the rest run by the auto end button,
// closes the screen, and the impulse ends. The screen with the picks is
// written to <build>/screenshots/sea_battle.png.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "rules/sea_battles.h"
#include "rules/worker_thread.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "ui/generic_dialogs.h"
#include "ui/sea_battle_menu.h"
#include "units/air_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"

namespace {

cSeaBattleMenu* SeaScreen() { return dynamic_cast<cSeaBattleMenu*>(g_CurrentMenu.load()); }

// The middle of a grid cell on the screen; call under the game lock.
std::pair<int, int> SeaCellOnScreen(const cSeaBattleMenu& s, int column, int row) {
  const float z = g_MapScale;
  const float x = 512 + (83.0f * column + 83 - s.ScrollX()) * z;
  const float y = 384 + (98.0f * row + (column % 2 == 0 ? 49 : 0) + 85 - s.ScrollY()) * z;
  return {static_cast<int>(x), static_cast<int>(y)};
}

// Clear of the screen's own panel at the foot.
bool SeaCellClear(const cSeaBattleMenu& s, int column, int row) {
  const auto [x, y] = SeaCellOnScreen(s, column, row);
  return x > 20 && x < 1004 && y > 20 && y + 20 < g_GuiLayout[cSeaBattleMenu::kFrame].y;
}

// A shooter of the side to fire that may fire, and a spotted target of the
// other side, both in sight.
bool FindShooterAndTarget(cSeaBattleMenu& s, std::pair<int, int>& shooter, std::pair<int, int>& target) {
  cSeaBattle& b = s.Battle();
  bool found = false;
  for (const cJednostkaMorska* a : b.AttackersFireNow() ? b.Attackers() : b.Defenders()) {
    if (found) break;
    if (!a->mayFire || a->x < 0 || a->type == UNIT_CARGO_SHIP || a->type == UNIT_AMPHIBIOUS_SHIP ||
        !SeaCellClear(s, a->x, a->y))
      continue;
    for (const cJednostkaMorska* t : b.AttackersFireNow() ? b.Defenders() : b.Attackers()) {
      if (!t->fleetActiveInBattle || t->x < 0 || !SeaCellClear(s, t->x, t->y)) continue;
      shooter = SeaCellOnScreen(s, a->x, a->y);
      target = SeaCellOnScreen(s, t->x, t->y);
      found = true;
      break;
    }
  }
  return found;
}

TEST(SeaBattleOnScreen, ThePlayerFiresClosesTheScreenAndTheImpulseEnds) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  SetWorkerSeed(1);

  std::atomic<int> reached{0};
  std::atomic<bool> picked{false}, fired{false}, ended{false}, closed{false}, impulseDone{false}, shot{false};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    {
      // The fleets stay where the demo starts them, so the North Sea meeting
      // comes at the first end of the impulse.
      cGameLockGuard lock;
      for (cCountry* c : g_Game->countries) {
        c->aiSettings.SeaZonesToPatrol.clear();
        c->aiSettings.TransportsUnitsToFrontsBySea = false;
      }
      // Left alone, the Allied bombers strike the North Sea once per action
      // point and may sink the German squadron before the fleets ever meet.
      std::vector<cJednostkaLotnicza*> bombers;
      for (const auto& a : g_Game->airUnits)
        if (a->type == UNIT_TACTICAL_BOMBER && a->GetCountry() && a->GetCountry()->name != L"Germany")
          bombers.push_back(a.get());
      for (cJednostkaLotnicza* b : bombers) b->Kill();
    }
    if (!p.Until(L"Event fired (ID=1001", [] {
          screendriver::PushClick(952, 728);
          sys::SleepMs(300);
          screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }))
      return;
    // The event and the convoy results are answered, and the opening report
    // of the battle read, until the screen comes.
    screendriver::cImpulseDialogAnswerer answer;
    const bool screen = screendriver::WaitUnderGameLock(
        [&] {
          if (SeaScreen()) return true;
          if (dynamic_cast<cDialogTekstowy*>(TopDialog.load())) screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
          else answer();
          return false;
        },
        1200);
    if (!screen || screendriver::CountInLog(L"----- Sea Battle Screen -----") < 1) return;
    screendriver::InstallFrameShots();

    std::pair<int, int> ship, target;
    std::wstring before;
    {
      cGameLockGuard lock;
      if (!FindShooterAndTarget(*SeaScreen(), ship, target)) return;
      before = SeaScreen()->Battle().BattleLog();
    }
    screendriver::PushClick(ship.first, ship.second);
    screendriver::PushClick(target.first, target.second);
    picked = screendriver::WaitUnderGameLock([] { return SeaScreen() && SeaScreen()->PickMode() == 2; }, 50);
    if (!picked) return;
    shot = screendriver::FrameShot("sea_battle.png");
    screendriver::PushClick(target.first, target.second);
    fired = screendriver::WaitUnderGameLock(
        [&] { return SeaScreen() && SeaScreen()->Battle().BattleLog() != before; }, 50);
    if (!fired) return;

    // Auto end (layout row 661), then close (row 658) once the battle is over.
    const sGuiLayoutEntry autoEnd = g_GuiLayout[cSeaBattleMenu::kAutoEnd];
    const sGuiLayoutEntry close = g_GuiLayout[cSeaBattleMenu::kClose];
    screendriver::PushClick(autoEnd.x + autoEnd.width / 2, autoEnd.y + autoEnd.height / 2);
    ended = screendriver::WaitUnderGameLock(
        [] { return SeaScreen() && SeaScreen()->ButtonEnabled(cSeaBattleMenu::kClose); }, 300);
    if (!ended) return;
    screendriver::RemoveFrameShots();
    screendriver::PushClick(close.x + close.width / 2, close.y + close.height / 2);
    closed = screendriver::WaitUnderGameLock([] { return !SeaScreen(); }, 100);
    if (!closed) return;
    // Any further battle of the impulse is left to its auto end.
    impulseDone = p.Until(
        L"Koniec impulsu wykonany",
        [&] {
          for (int i = 0; i < 30; ++i) {
            screendriver::WaitUnderGameLock([&] { return !answer(); }, 1);
            sys::SleepMs(100);
          }
        },
        10);
  });
  SetWorkerSeed(-1);

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_GE(log.Count(L"----- Sea Battle Screen -----"), 1) << [&] {
    // Where the impulse went instead: the end of the log.
    const std::vector<std::wstring> lines = log.Lines();
    std::string tail;
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
      tail += text::WideToUtf8(lines[i]) + "\n";
    return tail;
  }();
  EXPECT_TRUE(picked.load());
  EXPECT_TRUE(shot.load());
  EXPECT_TRUE(fired.load());
  EXPECT_TRUE(ended.load());
  EXPECT_TRUE(closed.load());
  EXPECT_TRUE(impulseDone.load());
  EXPECT_GE(log.Count(L"---- Game state = 5"), 1);
  const std::wstring all = screendriver::LogText();
  const size_t screenAt = all.find(L"----- Sea Battle Screen -----");
  EXPECT_NE(all.find(L"---- Game state = 4", screenAt), std::wstring::npos) << "closed back to the sea phase";
  EXPECT_NE(all.find(L"Koniec impulsu wykonany", screenAt), std::wstring::npos);
  for (const std::wstring& line : log.Lines()) {
    if (screendriver::ExpectedLogLine(line)) continue;
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
  }
}

}  // namespace
