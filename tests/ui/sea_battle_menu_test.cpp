// The sea-battle screen on the small sea of the navy tests: where the ships
// stand, what a click picks, moves and fires, the keys that follow their
// buttons, the auto end, the zoom, the close that lets the waiting worker go
// on, and that worker's wait while this thread plays the battle.
#include "ui/sea_battle_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "../units/navy_fixture.h"
#include "gui/gui_fixture.h"
#include "gui/memo.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "real_screens.h"
#include "rules/sea_battles.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "test_limits.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"

namespace {

// Every ship joins and may be hit; three rounds; shots always hit.
sRulesConstants ScreenRules() {
  return unittest::Rules({{72, "100;150;200;250;300;50;0;0"},
                          {128, "100;join"},
                          {129, "0;0;1;0;0"},
                          {156, "1;carrier"},
                          {174, "50;retreat"},
                          {180, "5;5;5"},
                          {186, "100;at sea"},
                          {187, "100;at sea"},
                          {190, "9;hops"},
                          {191, "9;hops"}});
}

class SeaBattleScreen : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    sea_.country(1).humanControlled = true;
    sea_.game().SetGameState(kStateSeaBattles);
    g_MapScale = g_MapTargetScale = 0.7f;
  }
  void TearDown() override {
    delete g_CurrentMenu.exchange(nullptr);
    DeletePendingScreens();
    CloseTopDialogs(-1);
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  // The ships of one side, each in a fleet of its own, in list order.
  void Side(tSeaBattleShips& side, int country, const std::vector<int>& types) {
    for (int t : types) {
      cJednostkaMorska* s = sea_.Fleet(country, 1, {t})->ships.front();
      s->hitPoints = s->maxHitPoints = 3;
      side.push_back(s);
    }
  }
  // A battle between the two sides as the opening stage leaves it, on a new
  // current screen.
  cSeaBattleMenu* Open(const std::vector<int>& attackers, const std::vector<int>& defenders) {
    Side(att_, 1, attackers);
    Side(def_, 2, defenders);
    battle_ = std::make_unique<cSeaBattle>(att_, def_);
    for (tSeaBattleShips* side : {&att_, &def_}) {
      for (cJednostkaMorska* s : *side) {
        s->PrepareForSeaBattle();
        s->fleetActiveInBattle = true;
      }
    }
    battle_->PickShips();
    cGameLockGuard lock;
    screen_ = new cSeaBattleMenu(*battle_);
    g_CurrentMenu = screen_;
    return screen_;
  }

  // The middle of a cell on the screen at the screen's zoom and scroll.
  std::pair<int, int> OnScreen(int column, int row) const {
    const float z = g_MapScale;
    const float x = 512 + (83.0f * column + 83 - screen_->ScrollX()) * z;
    const float y = 384 + (98.0f * row + (column % 2 == 0 ? 49 : 0) + 85 - screen_->ScrollY()) * z;
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  void Press(int column, int row) {
    const auto [x, y] = OnScreen(column, row);
    screen_->OnMouse(true, false, false, false, false, 0, x, y);
  }
  void Release(int column, int row) {
    const auto [x, y] = OnScreen(column, row);
    screen_->OnMouse(false, false, false, false, false, 0, x, y);
  }
  void Click(int column, int row) {
    Press(column, row);
    Release(column, row);
  }
  bool Marked(int column, int row, int32_t mark) { return (screen_->Cell(column, row).markBits & mark) != 0; }
  int CountMarked(int32_t mark) {
    int n = 0;
    for (int r = 0; r < cSeaBattleMenu::kGridSide; ++r)
      for (int c = 0; c < cSeaBattleMenu::kGridSide; ++c) n += Marked(c, r, mark) ? 1 : 0;
    return n;
  }

  navytest::NavyGame sea_{ScreenRules()};
  tSeaBattleShips att_, def_;
  std::unique_ptr<cSeaBattle> battle_;
  cSeaBattleMenu* screen_ = nullptr;
};

TEST(SeaBattleScreenPicking, EveryCellIsPickedAtItsMiddleAndNothingOffTheGrid) {
  for (float z : {0.25f, 0.4f, 1.0f}) {
    for (int r = 0; r < cSeaBattleMenu::kGridSide; ++r) {
      for (int c = 0; c < cSeaBattleMenu::kGridSide; ++c) {
        const int sx = 512 + static_cast<int>(std::lround((83.0f * c + 83 - 1245) * z));
        const int sy = 384 + static_cast<int>(std::lround((98.0f * r + (c % 2 == 0 ? 49 : 0) + 85 - 1470) * z));
        int column = -1, row = -1;
        ASSERT_TRUE(cSeaBattleMenu::ScreenToCell(sx, sy, 1024, 768, z, 1245, 1470, column, row)) << c << "," << r;
        EXPECT_EQ(column, c);
        EXPECT_EQ(row, r);
      }
    }
  }
  int column = 0, row = 0;
  // Left of column 0, above row 0 of an even column, beyond the last column.
  EXPECT_FALSE(cSeaBattleMenu::ScreenToCell(0, 384, 1024, 768, 1.0f, 0, 1470, column, row));
  EXPECT_FALSE(cSeaBattleMenu::ScreenToCell(512 + 83, 384 + 20, 1024, 768, 1.0f, 0, 0, column, row));
  EXPECT_FALSE(cSeaBattleMenu::ScreenToCell(1000, 384, 1024, 768, 1.0f, 2490, 1470, column, row));
}

TEST_F(SeaBattleScreen, ShipsStandByTheTablesAndThoseBeyondTheLimitsStayOffTheGrid) {
  std::vector<int> attackers(23, UNIT_BATTLESHIP);
  attackers.insert(attackers.end(), 31, UNIT_AIRCRAFT_CARRIER);
  Open(attackers, {UNIT_CRUISER, UNIT_AIRCRAFT_CARRIER});
  EXPECT_EQ(sea_.game().GetGameState(), kStateSeaBattleScreen);
  EXPECT_FLOAT_EQ(g_MapScale, 0.4f);
  struct Place {
    cJednostkaMorska* ship;
    int column, row;
  } places[] = {
      {att_[0], 13, 16},  {att_[1], 13, 14},  {att_[15], 7, 13},  {att_[21], 13, 22}, {att_[23], 3, 16},
      {att_[24], 3, 14},  {att_[37], 3, 30},  {att_[38], 1, 16},  {att_[52], 1, 30},  {def_[0], 17, 16},
      {def_[1], 27, 16},
  };
  for (const Place& p : places) {
    EXPECT_EQ(p.ship->x, p.column) << p.ship->name;
    EXPECT_EQ(p.ship->y, p.row) << p.ship->name;
    EXPECT_EQ(screen_->ShipAt(p.column, p.row), p.ship);
  }
  // The 23rd other ship and the 31st carrier.
  for (cJednostkaMorska* beyond : {att_[22], att_[53]}) {
    EXPECT_EQ(beyond->x, -1);
    EXPECT_EQ(beyond->y, -1);
  }
  int onGrid = 0;
  for (int r = 0; r < cSeaBattleMenu::kGridSide; ++r)
    for (int c = 0; c < cSeaBattleMenu::kGridSide; ++c) {
      cJednostkaMorska* s = screen_->ShipAt(c, r);
      onGrid += s ? 1 : 0;
      EXPECT_TRUE(s != att_[22] && s != att_[53]);
      EXPECT_EQ(Marked(c, r, cSeaBattleMenu::kMarkCarrierZone), c <= 3 || c >= 27);
    }
  EXPECT_EQ(onGrid, 22 + 30 + 2);
}

TEST_F(SeaBattleScreen, AShipThatMovedNeitherFiresNorMovesAgainThisRound) {
  Open({UNIT_BATTLESHIP, UNIT_BATTLESHIP}, {UNIT_CRUISER});
  cJednostkaMorska* mover = att_[0];
  Click(13, 16);
  EXPECT_EQ(screen_->PickMode(), 1);
  EXPECT_TRUE(Marked(13, 16, cSeaBattleMenu::kMarkOwnShip));
  EXPECT_TRUE(screen_->ButtonEnabled(cSeaBattleMenu::kRetreat));
  EXPECT_EQ(battle_->SelectedAttacker(), mover);
  // Columns 5..13 of the attacker's half, every second one, the free cells.
  EXPECT_TRUE(Marked(11, 17, cSeaBattleMenu::kMarkReachable));
  EXPECT_TRUE(Marked(5, 0, cSeaBattleMenu::kMarkReachable));
  EXPECT_FALSE(Marked(3, 16, cSeaBattleMenu::kMarkReachable)) << "the carriers' columns";
  EXPECT_FALSE(Marked(13, 14, cSeaBattleMenu::kMarkReachable)) << "the other ship's cell";
  EXPECT_FALSE(Marked(11, 16, cSeaBattleMenu::kMarkReachable)) << "off the lattice";
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkReachable), 5 * 15 - 2);

  Click(11, 17);
  EXPECT_EQ(screen_->ShipAt(11, 17), mover);
  EXPECT_EQ(screen_->ShipAt(13, 16), nullptr);
  EXPECT_EQ(mover->x, 11);
  EXPECT_EQ(mover->y, 17);
  EXPECT_FALSE(mover->mayFire);
  EXPECT_TRUE(mover->movedInBattle);
  EXPECT_EQ(screen_->PickMode(), 0);
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkReachable | cSeaBattleMenu::kMarkOwnShip), 0);
  EXPECT_FALSE(screen_->ButtonEnabled(cSeaBattleMenu::kRetreat));
  EXPECT_EQ(battle_->SelectedAttacker(), att_[1]) << "the ship that may still fire takes the shot";

  Click(11, 17);
  EXPECT_EQ(screen_->PickMode(), 0) << "a moved ship is not picked again";
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkOwnShip | cSeaBattleMenu::kMarkReachable), 0);
  Click(9, 17);
  EXPECT_EQ(screen_->ShipAt(11, 17), mover) << "nor moved again";
  EXPECT_EQ(screen_->ShipAt(9, 17), nullptr);
}

TEST_F(SeaBattleScreen, ACargoShipIsPickedAndMovedButNeverFiresAndTheLogSaysWhy) {
  for (const int type : {UNIT_CARGO_SHIP, UNIT_AMPHIBIOUS_SHIP}) {
    att_.clear();
    def_.clear();
    delete g_CurrentMenu.exchange(nullptr);
    Open({type, UNIT_BATTLESHIP}, {UNIT_CRUISER});
    att_[0]->name = L"Transport Seven";
    const std::wstring log = battle_->BattleLog();
    Click(13, 16);
    EXPECT_EQ(screen_->PickMode(), 1) << type;
    EXPECT_TRUE(Marked(13, 16, cSeaBattleMenu::kMarkOwnShip)) << type;
    Click(17, 16);
    EXPECT_EQ(screen_->PickMode(), 1) << type;
    EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkTarget), 0) << type;
    // Nothing was fired, and the log box says why, at the pick and at the
    // target; the battle's own log, which its report carries, does not.
    const std::wstring why = L"\nTransport Seven has no guns: cargo and amphibious ships do not fire.";
    EXPECT_EQ(battle_->BattleLog(), log) << type;
    auto* memo = static_cast<CDXUTMemo*>(screen_->dialog.FindControlOfType(cSeaBattleMenu::kLog, kControlMemo));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(std::wstring(memo->GetText()), log + why + why) << type;

    Click(13, 16);
    Click(11, 15);
    EXPECT_EQ(screen_->ShipAt(11, 15), att_[0]) << type;
    EXPECT_TRUE(att_[0]->movedInBattle) << type;
  }
}

TEST_F(SeaBattleScreen, AShipThatHasFiredSaysSoWhenPickedAgainThisRound) {
  Open({UNIT_BATTLESHIP, UNIT_BATTLESHIP}, {UNIT_CRUISER, UNIT_CRUISER});
  att_[0]->name = L"First Gun";
  att_[0]->mayFire = false;
  const std::wstring log = battle_->BattleLog();
  auto* memo = static_cast<CDXUTMemo*>(screen_->dialog.FindControlOfType(cSeaBattleMenu::kLog, kControlMemo));
  ASSERT_NE(memo, nullptr);
  // The refused pick is not marked and says why at once.
  Click(13, 16);
  EXPECT_EQ(std::wstring(memo->GetText()), log + L"\nFirst Gun cannot fire again in this round.");
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkOwnShip | cSeaBattleMenu::kMarkReachable), 0);
  EXPECT_EQ(screen_->PickMode(), 0);
  // A target with no shooter picked, and Fire with nothing picked, say why,
  // naming the side to fire, and fire nothing.
  const std::wstring pickFirst =
      L"\n" + sea_.game().GetCountryName(1) + L" fires now: pick one of your ships first, then its target.";
  Click(17, 16);
  EXPECT_TRUE(std::wstring(memo->GetText()).ends_with(pickFirst)) << text::WideToUtf8(memo->GetText());
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkTarget), 0);
  screen_->OnKeyboard('M', true, false);
  EXPECT_TRUE(std::wstring(memo->GetText()).ends_with(pickFirst + pickFirst)) << text::WideToUtf8(memo->GetText());
  EXPECT_EQ(battle_->BattleLog(), log) << "the hints stay out of the battle's log";
}

// The computer alone fires the computer's ships: an ally's ship under the
// computer on the player's side is never his pick, and while the computer's
// side is to fire no click picks, and the line says which side fires.
TEST_F(SeaBattleScreen, TheComputersShipsAreNeverThePlayersPick) {
  Side(att_, 1, {UNIT_BATTLESHIP});
  Side(att_, 4, {UNIT_BATTLESHIP});
  Open({}, {UNIT_CRUISER});
  ASSERT_TRUE(battle_->AttackersFireNow());
  att_[1]->name = L"Ally";
  auto* memo = static_cast<CDXUTMemo*>(screen_->dialog.FindControlOfType(cSeaBattleMenu::kLog, kControlMemo));
  ASSERT_NE(memo, nullptr);
  const int32_t picks = cSeaBattleMenu::kMarkOwnShip | cSeaBattleMenu::kMarkReachable | cSeaBattleMenu::kMarkTarget;

  Click(13, 14);
  EXPECT_TRUE(std::wstring(memo->GetText())
                  .ends_with(L"\nAlly is a ship of " + sea_.game().GetCountryName(4) + L": the computer fires her, not you."))
      << text::WideToUtf8(memo->GetText());
  EXPECT_EQ(screen_->PickMode(), 0);
  EXPECT_EQ(CountMarked(picks), 0);

  // The player's own shot, then the computer's side is to fire.
  Click(13, 16);
  Click(17, 16);
  Click(17, 16);
  ASSERT_FALSE(battle_->AttackersFireNow());
  const std::wstring fires =
      L"\n" + sea_.game().GetCountryName(2) + L" fires now, and the computer fires its ships: press Fire (M) for its shot.";
  for (const auto& [column, row] : {std::pair{17, 16}, std::pair{13, 16}}) {
    Click(column, row);
    EXPECT_TRUE(std::wstring(memo->GetText()).ends_with(fires)) << column;
    EXPECT_EQ(screen_->PickMode(), 0) << column;
    EXPECT_EQ(CountMarked(picks), 0) << column;
  }
  const std::wstring before = battle_->BattleLog();
  screen_->OnKeyboard('M', true, false);
  EXPECT_TRUE(battle_->BattleLog().starts_with(before + L"\n" + def_[0]->name)) << "Fire lets the computer shoot";
}

TEST_F(SeaBattleScreen, OnlyASpottedEnemyIsTargetedAndTheSecondPressFiresOnce) {
  Open({UNIT_BATTLESHIP}, {UNIT_CRUISER, UNIT_CRUISER});
  def_[0]->fleetActiveInBattle = false;
  const std::wstring log = battle_->BattleLog();
  Click(13, 16);
  Click(17, 16);
  EXPECT_EQ(screen_->PickMode(), 1) << "an unspotted ship is no target";
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkTarget), 0);

  // The button goes down on the target and stays down while the mouse moves.
  Press(17, 14);
  const auto [x, y] = OnScreen(17, 14);
  screen_->OnMouse(true, false, false, false, false, 0, x + 1, y);
  screen_->OnMouse(true, false, false, false, false, 0, x + 2, y);
  EXPECT_EQ(screen_->PickMode(), 2);
  EXPECT_TRUE(Marked(17, 14, cSeaBattleMenu::kMarkTarget));
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkReachable), 0);
  EXPECT_EQ(battle_->SelectedDefender(), def_[1]);
  EXPECT_EQ(battle_->BattleLog(), log) << "no shot while the button is held";
  Release(17, 14);

  Click(17, 14);
  const std::wstring afterOne = battle_->BattleLog();
  EXPECT_EQ(std::count(afterOne.begin(), afterOne.end(), L'\n'), std::count(log.begin(), log.end(), L'\n') + 1)
      << "one shot";
  EXPECT_EQ(screen_->PickMode(), 0);
  EXPECT_EQ(CountMarked(cSeaBattleMenu::kMarkOwnShip | cSeaBattleMenu::kMarkTarget), 0);
}

TEST_F(SeaBattleScreen, KeysFollowTheirButtonsAndTheAutoEndFiresOneShotPerFrame) {
  Open({UNIT_BATTLESHIP, UNIT_BATTLESHIP}, {UNIT_BATTLESHIP, UNIT_BATTLESHIP});
  screen_->OnKeyboard('C', true, false);
  screen_->OnKeyboard('R', true, false);
  EXPECT_EQ(g_CurrentMenu.load(), screen_) << "C before the end does nothing";
  EXPECT_EQ(battle_->BattleLog().find(L'\n'), std::wstring::npos) << "R without a ship does nothing";

  screen_->OnKeyboard('E', true, false);
  EXPECT_TRUE(battle_->AutoResolve());
  EXPECT_FALSE(battle_->NextRoundRequested());
  for (int id : {cSeaBattleMenu::kAutoEnd, cSeaBattleMenu::kNextRound, cSeaBattleMenu::kExecuteShot})
    EXPECT_FALSE(screen_->ButtonEnabled(id)) << id;
  Click(13, 16);
  EXPECT_EQ(screen_->PickMode(), 0) << "no picks while the auto end runs";

  double t = 1.0;
  int frames = 0;
  while (!battle_->Ended() && frames < 100) {
    screen_->OnFrameMove(nullptr, t += 0.02, 0.02f);
    ++frames;
  }
  // Every shot line of the English texts says who fires at whom.
  const std::wstring& all = battle_->BattleLog();
  int shots = 0;
  for (size_t at = all.find(L" fires at "); at != std::wstring::npos; at = all.find(L" fires at ", at + 1)) ++shots;
  EXPECT_EQ(shots, frames) << "one shot per frame";
  ASSERT_TRUE(battle_->Ended());
  EXPECT_GE(frames, 2);
  EXPECT_TRUE(screen_->ButtonEnabled(cSeaBattleMenu::kClose));
  EXPECT_FALSE(screen_->ButtonEnabled(cSeaBattleMenu::kAutoEnd));

  {
    // As the input routers do: the screen goes after the message in hand.
    ScreenHandlerScope inHandler;
    screen_->OnKeyboard('C', true, false);
  }
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  EXPECT_FALSE(GameScreens().SeaBattleScreenCurrent());
  EXPECT_EQ(sea_.game().GetGameState(), kStateSeaBattles);
  EXPECT_FLOAT_EQ(g_MapScale, 0.7f) << "the map's zoom as before";
  EXPECT_FLOAT_EQ(g_MapTargetScale, 0.7f);
  screen_ = nullptr;
  DeletePendingScreens();
}

TEST_F(SeaBattleScreen, TheWheelStopsWhereTheWholeGridFits) {
  Open({UNIT_BATTLESHIP}, {UNIT_CRUISER});
  for (int i = 0; i < 40; ++i) screen_->OnMouse(false, false, false, false, false, -120, 500, 300);
  EXPECT_FLOAT_EQ(g_MapTargetScale, std::min(1024.0f / 2573.0f, 768.0f / 3038.0f));
  for (int i = 0; i < 40; ++i) screen_->OnMouse(false, false, false, false, false, 120, 500, 300);
  EXPECT_FLOAT_EQ(g_MapTargetScale, 1.0f);
}

TEST_F(SeaBattleScreen, ARetreatOrASinkingEmptiesTheShipsCell) {
  Open({UNIT_BATTLESHIP, UNIT_CRUISER}, {UNIT_CRUISER});
  // The battle's own list: a ship that breaks away leaves it.
  cJednostkaMorska* ship = att_[0];
  Click(13, 16);
  ASSERT_TRUE(screen_->ButtonEnabled(cSeaBattleMenu::kRetreat));
  screen_->OnKeyboard('R', true, false);
  EXPECT_TRUE(ship->movedInBattle);
  EXPECT_FALSE(screen_->ButtonEnabled(cSeaBattleMenu::kRetreat));
  EXPECT_EQ(screen_->PickMode(), 0);
  // Broke away or not, as the dice said: the cell follows the battle's list.
  const bool stayed = std::find(att_.begin(), att_.end(), ship) != att_.end();
  EXPECT_EQ(screen_->ShipAt(13, 16) != nullptr, stayed);

  screen_->ClearCellUnit(17, 16);
  EXPECT_EQ(screen_->ShipAt(17, 16), nullptr);
  screen_->ClearCellUnit(31, 0);  // off the grid: nothing
  screen_->ClearCellUnit(-1, 5);
}

// The worker makes the screen and waits; this thread fires and closes.
TEST_F(SeaBattleScreen, TheWorkerWaitsWhileTheScreenFiresAndGoesOnAfterTheClose) {
  Side(att_, 1, {UNIT_BATTLESHIP, UNIT_CRUISER});
  Side(def_, 2, {UNIT_BATTLESHIP, UNIT_CRUISER});
  std::atomic<bool> returned{false};
  // The hand-over of a battle with a human side, as the battle's run makes
  // it; the test has no worker loop whose pause it could borrow.
  std::thread worker([&] {
    cSeaBattle battle(att_, def_);
    battle.FightOpeningStage();
    bool open = false;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      open = GameScreens().OpenSeaBattleScreen(battle);
    }
    while (open && GameScreens().SeaBattleScreenCurrent()) sys::SleepMs(200);
    returned = true;
  });
  // Until the worker has opened the screen, or given up on it; the limit only
  // stops a worker that never gets there.
  cSeaBattleMenu* screen = nullptr;
  for (int i = 0; i < 12000 * testutil::TimeScale() && !screen && !returned; ++i) {
    screen = dynamic_cast<cSeaBattleMenu*>(g_CurrentMenu.load());
    if (!screen) sys::SleepMs(10);
  }
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(sea_.game().GetGameState(), kStateSeaBattleScreen);
  double t = 0;
  for (int i = 0; i < 200 && !screen->ButtonEnabled(cSeaBattleMenu::kClose); ++i) {
    cGameLockGuard lock;
    // Fire with nothing picked fires only the computer's side: the auto
    // end fires the human side's shots.
    screen->OnGuiEvent(GuiEventButtonClicked, cSeaBattleMenu::kAutoEnd, nullptr);
    screen->OnFrameMove(nullptr, t += 0.02, 0.02f);
  }
  ASSERT_TRUE(screen->ButtonEnabled(cSeaBattleMenu::kClose));
  sys::SleepMs(300);
  EXPECT_FALSE(returned.load()) << "the worker waits for the close";
  {
    ScreenHandlerScope inHandler;
    screen->OnKeyboard('C', true, false);
  }
  DeletePendingScreens();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(sea_.game().GetGameState(), kStateSeaBattles);
}

}  // namespace
