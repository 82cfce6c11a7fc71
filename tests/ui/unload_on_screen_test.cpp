// The fleets dialog's Unload order in the started demo game, through the
// real entry and frame loop: a German division aboard a new cargo ship in
// the High Seas Fleet's port, the dialog opened by a click on the port, its
// Unload button marks the hexes, and a click on one puts the division
// ashore; the emptied ship is gone and the dialog comes back.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/game_dialog.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kUnloadButton = 572;

}  // namespace

TEST(UnloadOnScreen, TheFleetsDialogsUnloadPutsTheCargoAshoreOnTheClickedMarkedHex) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[Delay]\r\nHumanReconAfter=0\r\n");

  std::atomic<int> reached{0}, steps{0};
  cJednostkaLadowa* division = nullptr;
  std::pair<int, int> target{-1, -1};
  int shipId = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    cFleet* transport = nullptr;
    int portX = -1, portY = -1, node = 0;
    {
      cGameLockGuard lock;
      cFleet* home = nullptr;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") home = f.get();
      const sWezelGrafuMorz* port = home ? g_Game->seaGraph.GetNode(home->seaNode) : nullptr;
      if (!port || port->isSeaZone) return;
      node = port->id;
      portX = port->mainHexX;
      portY = port->mainHexY;
      for (const auto& u : g_Game->landUnits)
        if (!division && u->country == home->country && u->type == UNIT_INFANTRY_DIVISION && u->IsOnMap())
          division = u.get();
      if (!division) return;
      transport = division->LoadOntoTransport(UNIT_CARGO_SHIP, node, 0);
      if (!transport) return;
      shipId = transport->ships.front()->id;
      g_Game->seaGraph.CalculateNavalVisibilityAll(home->country, false);
    }
    ++steps;  // 1: aboard a cargo ship in the port

    for (int attempt = 0;
         attempt < 4 && !screendriver::WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
      screendriver::CenterAndClickHex(portX, portY);
    {
      cGameLockGuard lock;
      cDialogFlot* d = screendriver::ShownTopDialog<cDialogFlot>();
      if (!d || d->seaNodeId != node) return;
      // The transport's fleet chosen in the list, its one ship with it.
      d->RefillFleets(transport->id);
      if (d->selectedShips.size() != 1 || d->selectedShips.front()->id != shipId) return;
    }
    ++steps;  // 2: the dialog on the transport

    if (!screendriver::ClickTopDialogControl(kUnloadButton, [] {
          return g_Game->controller.orderMode == ORDER_INVASION && !screendriver::ShownTopDialog<cDialogFlot>();
        }))
      return;
    {
      cGameLockGuard lock;
      for (const sHex& h : g_Game->map->hexes)
        if ((h.markBits & 0x40) && target.first < 0) target = {h.x, h.y};
    }
    if (target.first < 0) return;
    ++steps;  // 3: the unloading hexes marked, the dialog hidden

    screendriver::CenterAndClickHex(target.first, target.second);
    if (!screendriver::WaitUnderGameLock(
            [&] { return g_Game->map->GetHex(target.first, target.second)->unit == division; }, 100))
      return;
    ++steps;  // 4: ashore
    if (!screendriver::WaitUnderGameLock(
            [&] { return screendriver::ShownTopDialog<cDialogFlot>() != nullptr && !g_Game->FindNavalUnit(shipId); }, 100))
      return;
    ++steps;  // 5: the ship gone, the dialog back
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 5) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 5) << "1 aboard, 2 dialog, 3 marked, 4 ashore, 5 dialog back";
  int unloaded = 0;
  for (const std::wstring& line : log.Lines())
    unloaded += line.rfind(L"Unloading sea transport into friendly-controlled hex " + std::to_wstring(target.first) +
                               L", " + std::to_wstring(target.second) + L" with land unit ",
                           0) == 0;
  EXPECT_EQ(unloaded, 1);
}
