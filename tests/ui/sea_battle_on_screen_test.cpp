// The North Sea battle of the started demo game, played through the real
// entry and frame loop with the worker's dice fixed: ending the turn leads to
// the sea-battle screen at the end of the impulse, the player picks a ship and
// a target by mouse and fires, lets the rest run by the auto end button,
// closes the screen, and the impulse ends. The screen with the picks is
// written to <build>/screenshots/sea_battle.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/memo.h"
#include "platform/gfx_texture.h"
#include "rules/sea_battles.h"
#include "rules/worker_thread.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "ui/generic_dialogs.h"
#include "ui/sea_battle_menu.h"
#include "units/air_unit.h"
#include "units/fleet.h"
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

bool IsHumanShip(const cJednostkaMorska& s) {
  const cCountry* c = g_Game->GetCountry(s.country);
  return c && c->humanControlled;
}

// A shooter of the player's on the side to fire that may fire, and a spotted
// target of the other side, both in sight.
bool FindShooterAndTarget(cSeaBattleMenu& s, std::pair<int, int>& shooter, std::pair<int, int>& target) {
  cSeaBattle& b = s.Battle();
  bool found = false;
  for (const cJednostkaMorska* a : b.AttackersFireNow() ? b.Attackers() : b.Defenders()) {
    if (found) break;
    if (!IsHumanShip(*a) || !a->mayFire || a->x < 0 || a->type == UNIT_CARGO_SHIP ||
        a->type == UNIT_AMPHIBIOUS_SHIP || !SeaCellClear(s, a->x, a->y))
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

// The demo game started, the fleets kept where it starts them and the Allied
// bombers gone, the turn ended and the impulse answered until the sea-battle
// screen is current; false when it never came. `highSeasFleet` sends the
// German battle fleet from its port into the North Sea first, so that the
// player's side has guns of its own there.
bool StartTheNorthSeaBattle(screendriver::Player& p, int& reached, bool highSeasFleet = false) {
  reached = p.StartDemoGame();
  if (reached != 5) return false;
  {
    cGameLockGuard lock;
    for (cCountry* c : g_Game->countries) {
      c->aiSettings.SeaZonesToPatrol.clear();
      c->aiSettings.TransportsUnitsToFrontsBySea = false;
    }
    std::vector<cJednostkaLotnicza*> bombers;
    for (const auto& a : g_Game->airUnits)
      if (a->type == UNIT_TACTICAL_BOMBER && a->GetCountry() && a->GetCountry()->name != L"Germany")
        bombers.push_back(a.get());
    for (cJednostkaLotnicza* b : bombers) b->Kill();
    if (highSeasFleet) {
      constexpr int kNorthSea = 6;
      cFleet* fleet = nullptr;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") fleet = f.get();
      if (!fleet) return false;
      fleet->MoveToward(kNorthSea);
      if (fleet->seaNode != kNorthSea) return false;
    }
  }
  if (!p.Until(L"Event fired (ID=1001", [] {
        screendriver::PushClick(952, 728);
        screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
        screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      }))
    return false;
  screendriver::cImpulseDialogAnswerer answer;
  return screendriver::WaitUnderGameLock(
      [&] {
        if (SeaScreen()) return true;
        if (dynamic_cast<cDialogTekstowy*>(TopDialog.load())) screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        else answer();
        return false;
      },
      1200);
}

bool Armed(const cJednostkaMorska& s) { return s.type != UNIT_CARGO_SHIP && s.type != UNIT_AMPHIBIOUS_SHIP; }

// E lets the battle fight itself to its end; true once Close may close it.
bool AutoEndTheBattle() {
  screendriver::PressUntil(SDLK_e, SDL_SCANCODE_E, [] {
    return SeaScreen()->Battle().AutoResolve() || SeaScreen()->ButtonEnabled(cSeaBattleMenu::kClose);
  });
  return screendriver::WaitUnderGameLock([] { return SeaScreen()->ButtonEnabled(cSeaBattleMenu::kClose); }, 300);
}

// C closes the ended battle back to the sea phase; true once it has. Another
// battle of the impulse may open its own screen at once.
bool CloseTheScreen() {
  const int seaPhase = screendriver::CountInLog(L"---- Game state = 4");
  return screendriver::PressUntil(SDLK_c, SDL_SCANCODE_C,
                                  [&] { return screendriver::CountInLog(L"---- Game state = 4") > seaPhase; });
}

// The computer's side fires its own shots by Fire until a ship of the
// player's may fire; true when one may.
bool UntilHumanToFire() {
  for (int i = 0; i < 12; ++i) {
    std::wstring before;
    {
      cGameLockGuard lock;
      cSeaBattle& b = SeaScreen()->Battle();
      if (b.RoundsLeft() <= 0) return false;
      for (const cJednostkaMorska* s : b.AttackersFireNow() ? b.Attackers() : b.Defenders())
        if (IsHumanShip(*s) && s->mayFire && Armed(*s)) return true;
      before = b.BattleLog();
    }
    screendriver::PushKey(SDLK_m, SDL_SCANCODE_M);
    screendriver::WaitUnderGameLock([&] { return SeaScreen()->Battle().BattleLog() != before; }, 30);
  }
  return false;
}

// The countries of a side, each once, in the side's order; under the game lock.
std::wstring FiringSideName(const tSeaBattleShips& side) {
  std::wstring out;
  std::vector<int> seen;
  for (const cJednostkaMorska* s : side) {
    if (std::find(seen.begin(), seen.end(), s->country) != seen.end()) continue;
    seen.push_back(s->country);
    out += (out.empty() ? L"" : L", ") + g_Game->GetCountryName(s->country);
  }
  return out;
}

// What the screen's log box shows; under the game lock.
std::wstring MemoText(cSeaBattleMenu& s) {
  auto* memo = static_cast<CDXUTMemo*>(s.dialog.FindControlOfType(cSeaBattleMenu::kLog, kControlMemo));
  return memo ? memo->GetText() : L"";
}

bool AnyPickMarked(cSeaBattleMenu& s) {
  for (int r = 0; r < cSeaBattleMenu::kGridSide; ++r)
    for (int c = 0; c < cSeaBattleMenu::kGridSide; ++c)
      if (s.Cell(c, r).markBits & (cSeaBattleMenu::kMarkOwnShip | cSeaBattleMenu::kMarkTarget)) return true;
  return false;
}

// The mean colour distance between two shots over a square around a point.
double ShotDifference(const std::string& a, const std::string& b, int x, int y, int half) {
  int wa = 0, ha = 0, wb = 0, hb = 0;
  std::vector<uint32_t> pa, pb;
  if (!gfx::DecodePng(testutil::ReadBytes(a), &wa, &ha, &pa, nullptr) ||
      !gfx::DecodePng(testutil::ReadBytes(b), &wb, &hb, &pb, nullptr) || wa != wb || ha != hb)
    return -1;
  double sum = 0;
  int n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i) {
      if (i < 0 || j < 0 || i >= wa || j >= ha) continue;
      const uint32_t u = pa[static_cast<size_t>(j * wa + i)], v = pb[static_cast<size_t>(j * wa + i)];
      for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>((u >> shift) & 0xFF) - static_cast<int>((v >> shift) & 0xFF));
      ++n;
    }
  return n ? sum / n : -1;
}

// Where the screen's view stands, and whether the screen above its panel
// shows any cell of the battle's grid.
struct sSeaView {
  int x = 0, y = 0;
  bool gridInSight = false;
};
sSeaView SeaViewNow() {
  cGameLockGuard lock;
  cSeaBattleMenu* s = SeaScreen();
  if (!s) return {};
  sSeaView v{s->ScrollX(), s->ScrollY(), false};
  const int panelTop = g_GuiLayout[cSeaBattleMenu::kFrame].y;
  for (int y = 0; y < panelTop && !v.gridInSight; y += 16) {
    for (int x = 0; x < 1024 && !v.gridInSight; x += 16) {
      int column = -1, row = -1;
      v.gridInSight = cSeaBattleMenu::ScreenToCell(x, y, 1024, 768, g_MapScale, v.x, v.y, column, row);
    }
  }
  return v;
}

// A right drag across the battle, the view read while the button is held
// and again once it is let go.
void DragTheBattle(int fromX, int fromY, int toX, int toY, std::vector<sSeaView>& seen) {
  screendriver::PushMotion(fromX, fromY);
  screendriver::PushButton(fromX, fromY, SDL_BUTTON_RIGHT, true);
  for (int i = 1; i <= 6; ++i) {
    screendriver::LetFramesPass(1);
    screendriver::PushMotion(fromX + (toX - fromX) * i / 6, fromY + (toY - fromY) * i / 6);
  }
  screendriver::WaitUnderGameLock([] { return g_Cursor.rightDragging && g_Cursor.mouseY >= 0; }, 50);
  screendriver::LetFramesPass(2);
  seen.push_back(SeaViewNow());
  screendriver::PushButton(toX, toY, SDL_BUTTON_RIGHT, false);
  screendriver::WaitUnderGameLock([] { return !g_Cursor.rightDragging && !g_Cursor.rightReleased; }, 50);
  seen.push_back(SeaViewNow());
}

// The player fires, drags the battle about with the right button and lets
// the rest run. However far he drags, the view keeps the grid in sight and
// stops where the keys and the screen's edges stop it.
TEST(SeaBattleOnScreen, ThePlayerFiresADragKeepsTheGridInSightClosesTheScreenAndTheImpulseEnds) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  SetWorkerSeed(1);

  std::atomic<int> reached{0};
  std::atomic<bool> picked{false}, fired{false}, ended{false}, closed{false}, impulseDone{false}, shot{false};
  std::vector<sSeaView> dragged;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    int r = 0;
    const bool screen = StartTheNorthSeaBattle(p, r);
    reached = r;
    screendriver::cImpulseDialogAnswerer answer;
    if (!screen || screendriver::CountInLog(L"----- Sea Battle Screen -----") < 1) return;
    screendriver::InstallFrameShots();

    // The player fires his own ship: the computer's side fires first if it
    // is to fire.
    if (!UntilHumanToFire()) return;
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

    // Three drags down and right as far as the window goes, three back.
    for (int i = 0; i < 3; ++i) DragTheBattle(100, 100, 950, 500, dragged);
    for (int i = 0; i < 3; ++i) DragTheBattle(950, 500, 100, 100, dragged);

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
            screendriver::LetFramesPass(3);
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
  ASSERT_EQ(dragged.size(), 12u) << "each drag read while held and once let go";
  for (size_t i = 0; i < dragged.size(); ++i)
    EXPECT_TRUE(dragged[i].gridInSight) << "drag " << i / 2 + 1 << (i % 2 ? ", let go" : ", held") << ": view at "
                                        << dragged[i].x << ", " << dragged[i].y;
  EXPECT_EQ(std::pair(dragged[5].x, dragged[5].y), std::pair(83, 83)) << "the keys' nearest stop";
  EXPECT_EQ(std::pair(dragged[10].x, dragged[10].y), std::pair(dragged[11].x, dragged[11].y))
      << "the far stop holds the view once let go";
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

namespace {

// A battle by hand on the real screen: a ship that has fired in the round is
// picked again, Fire is pressed with nothing picked, a target is clicked with
// no shooter. Each says why at once in the log box, and none fires a ship
// the player did not pick nor writes the screen's words into the battle's
// report. The target's mark shows over its counter at the opening zoom, and
// Fire fires the marked ship at the marked target and clears the picks.
TEST(SeaBattleOnScreen, FireFiresOnlyThePlayersPickAndEveryRefusalSaysWhy) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The seed under which three German heavy ships join the battle.
  SetWorkerSeed(4);

  std::atomic<int> reached{0};
  std::atomic<bool> screen{false}, humanToFire{false}, pickedFirst{false}, marked{false}, firedPick{false},
      firedByPick{false}, picksCleared{false}, backToHuman{false}, refusedUnmarked{false}, refusalShown{false},
      fireRefused{false}, fireRefusalShown{false}, targetRefusalShown{false}, reportClean{false}, closed{false};
  std::atomic<double> markDifference{-2};
  const std::string shots = std::string(CORVANEL_BINARY_DIR) + "/screenshots/";
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    int r = 0;
    screen = StartTheNorthSeaBattle(p, r, true);
    reached = r;
    if (!screen) return;
    screendriver::InstallFrameShots();

    // A human shooter that may fire and a spotted target, both in sight.
    auto findHumanPair = [&](const cJednostkaMorska*& shooter, const cJednostkaMorska*& target) {
      cGameLockGuard lock;
      cSeaBattleMenu& s = *SeaScreen();
      cSeaBattle& b = s.Battle();
      for (const cJednostkaMorska* a : b.AttackersFireNow() ? b.Attackers() : b.Defenders()) {
        if (!IsHumanShip(*a) || !a->mayFire || !Armed(*a) || a->x < 0 || !SeaCellClear(s, a->x, a->y)) continue;
        for (const cJednostkaMorska* t : b.AttackersFireNow() ? b.Defenders() : b.Attackers()) {
          if (!t->fleetActiveInBattle || t->x < 0 || !SeaCellClear(s, t->x, t->y)) continue;
          shooter = a;
          target = t;
          return true;
        }
      }
      return false;
    };
    auto restPointer = [] {
      const sGuiLayoutEntry& memo = g_GuiLayout[cSeaBattleMenu::kLog];
      screendriver::PushMotion(memo.x + memo.width / 2, memo.y + memo.height / 2);
      screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    };
    auto onScreen = [](const cJednostkaMorska* ship) {
      cGameLockGuard lock;
      return SeaCellOnScreen(*SeaScreen(), ship->x, ship->y);
    };

    humanToFire = UntilHumanToFire();
    if (!humanToFire) return;
    const cJednostkaMorska *shooter = nullptr, *target = nullptr;
    if (!findHumanPair(shooter, target)) return;
    const std::wstring shooterName = shooter->name, targetName = target->name;
    const int shooterId = shooter->id;
    const auto shooterAt = onScreen(shooter), targetAt = onScreen(target);

    screendriver::PushClick(shooterAt.first, shooterAt.second);
    pickedFirst = screendriver::WaitUnderGameLock([] { return SeaScreen()->PickMode() == 1; }, 50);
    if (!pickedFirst) return;
    // The pointer rests on the log box for both pictures.
    restPointer();
    if (!screendriver::FrameShot("sea_battle_picked.png")) return;
    screendriver::PushClick(targetAt.first, targetAt.second);
    marked = screendriver::WaitUnderGameLock([] { return SeaScreen()->PickMode() == 2; }, 50);
    if (!marked) return;
    restPointer();
    if (!screendriver::FrameShot("sea_battle_target.png")) return;
    markDifference = ShotDifference(shots + "sea_battle_picked.png", shots + "sea_battle_target.png", targetAt.first,
                                    targetAt.second, 8);

    std::wstring before;
    {
      cGameLockGuard lock;
      before = SeaScreen()->Battle().BattleLog();
    }
    screendriver::PushKey(SDLK_m, SDL_SCANCODE_M);
    firedPick = screendriver::WaitUnderGameLock([&] { return SeaScreen()->Battle().BattleLog() != before; }, 50);
    if (!firedPick) return;
    {
      cGameLockGuard lock;
      const std::wstring added = SeaScreen()->Battle().BattleLog().substr(before.size());
      const size_t at = added.find(shooterName);
      firedByPick = at != std::wstring::npos && at <= 13 && added.find(targetName) != std::wstring::npos;
      picksCleared = !AnyPickMarked(*SeaScreen()) && SeaScreen()->PickMode() == 0;
    }

    // The other side fires its shot; the player's side is to fire again, in
    // the same round, while the shooter may not.
    backToHuman = UntilHumanToFire();
    if (!backToHuman) return;
    {
      cGameLockGuard lock;
      cSeaBattle& b = SeaScreen()->Battle();
      const cJednostkaMorska* again =
          cSeaBattle::FindShipById(b.AttackersFireNow() ? b.Attackers() : b.Defenders(), shooterId);
      if (!again || again->mayFire) return;
      before = b.BattleLog();
    }
    const std::wstring refusal = shooterName + L" cannot fire again in this round.";
    std::wstring pickFirst;
    {
      cGameLockGuard lock;
      cSeaBattle& b = SeaScreen()->Battle();
      pickFirst = FiringSideName(b.AttackersFireNow() ? b.Attackers() : b.Defenders()) +
                  L" fires now: pick one of your ships first, then its target.";
    }
    screendriver::PushClick(shooterAt.first, shooterAt.second);
    refusalShown = screendriver::WaitUnderGameLock([&] { return MemoText(*SeaScreen()).ends_with(refusal); }, 30);
    {
      cGameLockGuard lock;
      refusedUnmarked = !AnyPickMarked(*SeaScreen()) && SeaScreen()->PickMode() == 0;
    }
    screendriver::PushKey(SDLK_m, SDL_SCANCODE_M);
    fireRefusalShown = screendriver::WaitUnderGameLock(
        [&] { return MemoText(*SeaScreen()).find(pickFirst) != std::wstring::npos; }, 30);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    {
      cGameLockGuard lock;
      fireRefused = SeaScreen()->Battle().BattleLog() == before;
    }
    screendriver::PushClick(targetAt.first, targetAt.second);
    targetRefusalShown = screendriver::WaitUnderGameLock(
        [&] {
          const std::wstring memo = MemoText(*SeaScreen());
          return memo.ends_with(pickFirst) && memo.find(pickFirst) != memo.rfind(pickFirst);
        },
        30);

    // Auto end, then close once the battle is over: the report filed for
    // both sides carries none of the screen's words.
    if (!AutoEndTheBattle()) return;
    {
      cGameLockGuard lock;
      const std::wstring& report = SeaScreen()->Battle().BattleLog();
      reportClean = report.find(L"cannot fire") == std::wstring::npos && report.find(pickFirst) == std::wstring::npos;
    }
    screendriver::RemoveFrameShots();
    closed = CloseTheScreen();
  });
  SetWorkerSeed(-1);

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(screen.load());
  ASSERT_TRUE(humanToFire.load());
  ASSERT_TRUE(pickedFirst.load());
  ASSERT_TRUE(marked.load());
  EXPECT_GT(markDifference.load(), 12.0) << "the target's mark shows over its counter";
  ASSERT_TRUE(firedPick.load());
  EXPECT_TRUE(firedByPick.load()) << "the marked ship fired at the marked target";
  EXPECT_TRUE(picksCleared.load()) << "no pick outlives the shot";
  ASSERT_TRUE(backToHuman.load());
  EXPECT_TRUE(refusalShown.load()) << "a refused pick says why at once";
  EXPECT_TRUE(refusedUnmarked.load()) << "a refused pick is not marked";
  EXPECT_TRUE(fireRefusalShown.load()) << "Fire with nothing picked says why";
  EXPECT_TRUE(fireRefused.load()) << "Fire with nothing picked fires no ship";
  EXPECT_TRUE(targetRefusalShown.load()) << "a target click with no shooter says why";
  EXPECT_TRUE(reportClean.load()) << "the screen's hints stay out of the battle's report";
  EXPECT_TRUE(closed.load());
}

}  // namespace

namespace {

bool HumanSideToFire(cSeaBattle& b) {
  for (const cJednostkaMorska* s : b.AttackersFireNow() ? b.Attackers() : b.Defenders())
    if (IsHumanShip(*s)) return true;
  return false;
}

// How often a text shows in the log box; under the game lock.
int CountInMemo(cSeaBattleMenu& s, const std::wstring& what) {
  const std::wstring memo = MemoText(s);
  int n = 0;
  for (size_t at = memo.find(what); at != std::wstring::npos; at = memo.find(what, at + 1)) ++n;
  return n;
}

// A battle between a human and the computer: the computer alone fires the
// computer's ships. While its side is to fire, a click on one of its ships
// or on one of the player's is no pick: nothing is marked, the ship cannot
// be moved by a click on a free cell of its reach, the line says which side
// fires, and Fire lets the computer take its own shot.
TEST(SeaBattleOnScreen, TheComputerAloneFiresItsShipsAndAClickOnOneIsNoPick) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  SetWorkerSeed(4);

  std::atomic<int> reached{0};
  std::atomic<bool> screen{false}, computerToFire{false}, found{false}, ownClickSaid{false}, clickSaid{false},
      unpicked{false}, unmoved{false}, computerFired{false}, reportClean{false}, harmlessHitsPlain{false},
      closed{false};
  std::wstring firingSide;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    int r = 0;
    screen = StartTheNorthSeaBattle(p, r, true);
    reached = r;
    if (!screen) return;

    // The player's side fires its shot by picks until the computer's side is
    // to fire.
    for (int i = 0; i < 6; ++i) {
      std::pair<int, int> shooter, target;
      std::wstring before;
      {
        cGameLockGuard lock;
        cSeaBattle& b = SeaScreen()->Battle();
        if (b.RoundsLeft() <= 0) return;
        if (!HumanSideToFire(b)) {
          computerToFire = true;
          break;
        }
        if (!FindShooterAndTarget(*SeaScreen(), shooter, target)) return;
        before = b.BattleLog();
      }
      screendriver::PushClick(shooter.first, shooter.second);
      screendriver::PushClick(target.first, target.second);
      screendriver::PushClick(target.first, target.second);
      screendriver::WaitUnderGameLock([&] { return SeaScreen()->Battle().BattleLog() != before; }, 50);
    }
    if (!computerToFire) return;

    // A ship of the computer's that may fire, one of the player's, and a
    // free cell of the computer's ship's reach, all in sight.
    std::pair<int, int> computerAt, ownAt, freeAt;
    const cJednostkaMorska* computer = nullptr;
    int column = -1, row = -1, computerX = -1, computerY = -1;
    std::wstring before;
    {
      cGameLockGuard lock;
      cSeaBattleMenu& s = *SeaScreen();
      cSeaBattle& b = s.Battle();
      const bool attackers = b.AttackersFireNow();
      for (const cJednostkaMorska* c : attackers ? b.Attackers() : b.Defenders())
        if (!computer && c->mayFire && Armed(*c) && c->x >= 0 && c->type != UNIT_AIRCRAFT_CARRIER &&
            SeaCellClear(s, c->x, c->y))
          computer = c;
      const cJednostkaMorska* own = nullptr;
      for (const cJednostkaMorska* o : attackers ? b.Defenders() : b.Attackers())
        if (!own && o->x >= 0 && SeaCellClear(s, o->x, o->y)) own = o;
      if (!computer || !own) return;
      const int first = attackers ? 5 : 17, last = attackers ? 13 : 25;
      for (int c = first; c <= last && column < 0; c += 2)
        for (int r2 = 0; r2 <= 28 && column < 0; r2 += 2) {
          const int rr = r2 + (c % 4) / 2;
          if (!s.Cell(c, rr).battleUnit && SeaCellClear(s, c, rr)) column = c, row = rr;
        }
      if (column < 0) return;
      computerAt = SeaCellOnScreen(s, computer->x, computer->y);
      ownAt = SeaCellOnScreen(s, own->x, own->y);
      freeAt = SeaCellOnScreen(s, column, row);
      firingSide = g_Game->GetCountryName(computer->country);
      computerX = computer->x;
      computerY = computer->y;
      before = b.BattleLog();
    }
    found = true;
    const std::wstring says = L" fires now, and the computer fires its ships: press Fire (M) for its shot.";
    auto saidTimes = [&](int n) {
      return screendriver::WaitUnderGameLock(
          [&] {
            cSeaBattleMenu& s = *SeaScreen();
            const std::wstring memo = MemoText(s);
            const std::wstring last = memo.substr(memo.rfind(L'\n') + 1);
            return CountInMemo(s, says) == n && last.ends_with(says) && last.find(firingSide) != std::wstring::npos;
          },
          100);
    };

    screendriver::PushClick(ownAt.first, ownAt.second);
    ownClickSaid = saidTimes(1);
    screendriver::PushClick(computerAt.first, computerAt.second);
    clickSaid = saidTimes(2);
    {
      cGameLockGuard lock;
      cSeaBattleMenu& s = *SeaScreen();
      bool reach = false;
      for (int r2 = 0; r2 < cSeaBattleMenu::kGridSide; ++r2)
        for (int c = 0; c < cSeaBattleMenu::kGridSide; ++c)
          reach = reach || (s.Cell(c, r2).markBits & cSeaBattleMenu::kMarkReachable);
      unpicked = s.PickMode() == 0 && !AnyPickMarked(s) && !reach;
    }
    // The free cell, then the ship once more: its line shows once the free
    // cell's click has been taken.
    screendriver::PushClick(freeAt.first, freeAt.second);
    screendriver::PushClick(computerAt.first, computerAt.second);
    if (saidTimes(3)) {
      cGameLockGuard lock;
      unmoved = computer->x == computerX && computer->y == computerY && !computer->movedInBattle;
    }

    screendriver::PushKey(SDLK_m, SDL_SCANCODE_M);
    computerFired = screendriver::WaitUnderGameLock([&] { return SeaScreen()->Battle().BattleLog() != before; }, 50);

    if (!AutoEndTheBattle()) return;
    {
      cGameLockGuard lock;
      const std::wstring& report = SeaScreen()->Battle().BattleLog();
      reportClean = report.find(says) == std::wstring::npos;
      harmlessHitsPlain = report.find(L" 0 hit points lost") == std::wstring::npos;
    }
    closed = CloseTheScreen();
  });
  SetWorkerSeed(-1);

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(screen.load());
  ASSERT_TRUE(computerToFire.load()) << "the computer's side came to fire";
  ASSERT_TRUE(found.load());
  EXPECT_TRUE(ownClickSaid.load()) << "a click on the player's ship says that " << text::WideToUtf8(firingSide)
                                   << " fires";
  EXPECT_TRUE(clickSaid.load()) << "a click on the computer's ship says who fires";
  EXPECT_TRUE(unpicked.load()) << "the computer's ship is not the player's pick";
  EXPECT_TRUE(unmoved.load()) << "the player cannot move the computer's ship";
  EXPECT_TRUE(computerFired.load()) << "Fire lets the computer take its shot";
  EXPECT_TRUE(reportClean.load()) << "the screen's line stays out of the battle's report";
  EXPECT_TRUE(harmlessHitsPlain.load()) << "a hit that costs nothing says so, not \"0 hit points lost\"";
  EXPECT_TRUE(closed.load());
}

}  // namespace
