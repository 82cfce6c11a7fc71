// The fleets dialog in the started demo game, driven through the real entry
// and frame loop: a click on the German port of the High Seas Fleet opens it
// (written to <build>/screenshots/fleets_dialog.png), and by clicks on its
// buttons a ship is split off into a new fleet, the new fleet is renamed by
// typing, and it is sent to sea, after which the dialog comes back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "gui/dxut_dialog.h"
#include "gui/button_controls.h"
#include "gui/list_box.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/combat_result_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/game_dialog.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// What stood under a click on the map that did not take, for the failure's record.
void DescribeLostClick(int x, int y) {
  const auto [sx, sy] = screendriver::HexOnScreen(x, y);
  cGameLockGuard lock;
  cMap& map = *g_Game->map;
  const sHex* hex = map.GetHex(x, y);
  int px = -1, py = -1;
  map.PickHex(sx, sy, px, py);
  std::fprintf(stderr,
               "click on hex (%d, %d) at pixel (%d, %d) lost: picks (%d, %d), marks %#x, marker node %d, order %d, "
               "fleets dialog shown %d, control under the cursor %d, layout drag %d, state %d\n",
               x, y, sx, sy, px, py, static_cast<unsigned>(hex->markBits),
               static_cast<int>(hex->markerSeaNode), static_cast<int>(g_Game->controller.orderMode),
               screendriver::ShownTopDialog<cDialogFlot>() != nullptr, g_Cursor.control ? g_Cursor.control->id : -1,
               static_cast<int>(g_LayoutDrag.dragging), static_cast<int>(g_Game->GetGameState()));
}

}  // namespace

TEST(FleetsOnScreen, APortsFleetIsSplitRenamedAndSentToSeaByClicks) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The dialog comes back at once after a map order.
  screendriver::AddSettings(log, "[Delay]\r\nHumanReconAfter=0\r\n");

  std::atomic<int> reached{0}, steps{0};
  bool shot = false, renamed = false, back = false;
  size_t shipsLeft = 0;
  std::wstring movedName;
  int from = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();
    cFleet* home = nullptr;
    int portX = -1, portY = -1;
    size_t fleetsBefore = 0;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") home = f.get();
      const sWezelGrafuMorz* port = home ? g_Game->seaGraph.GetNode(home->seaNode) : nullptr;
      if (!port || port->isSeaZone || home->ships.size() < 2) return;
      // What the viewer sees of its own ships is counted for the port.
      if (port->CountOwnShips() < 1) g_Game->seaGraph.CalculateNavalVisibilityAll(home->country, false);
      if (port->CountOwnShips() < 1) return;
      portX = port->mainHexX;
      portY = port->mainHexY;
      from = port->id;
      fleetsBefore = g_Game->fleets.size();
    }
    ++steps;  // 1: the German port with its fleet

    for (int attempt = 0;
         attempt < 4 && !screendriver::WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
      screendriver::CenterAndClickHex(portX, portY);
    cDialogFlot* d = nullptr;
    {
      cGameLockGuard lock;
      d = screendriver::ShownTopDialog<cDialogFlot>();
      if (!d || d->seaNodeId != from || d->selectedFleets.empty() || d->selectedFleets.front() != home) return;
    }
    shot = screendriver::FrameShot("fleets_dialog.png");
    ++steps;  // 2: opened by the click

    // The first ship, selected by the dialog, forms a fleet of its own.
    cFleet* split = nullptr;
    if (!screendriver::ClickTopDialogControl(566, [&] { return g_Game->fleets.size() == fleetsBefore + 1; })) return;
    {
      cGameLockGuard lock;
      split = d->selectedFleets.size() == 1 ? d->selectedFleets.front() : nullptr;
      if (!split || split == home || split->ships.size() != 1) return;
      shipsLeft = home->ships.size();
    }
    ++steps;  // 3: split

    const std::wstring oldName = split->name;
    if (!screendriver::ClickTopDialogControl(556, [] { return TopDialog.load() && TopDialog.load()->id == 694; })) return;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, " Baltic", sizeof typed.text.text);
    SDL_PushEvent(&typed);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    if (!screendriver::ClickTopDialogControl(699, [] { return screendriver::ShownTopDialog<cDialogFlot>() != nullptr; })) return;
    {
      cGameLockGuard lock;
      renamed = split->name != oldName && split->name.find(L"Baltic") != std::wstring::npos;
      movedName = split->name;
    }
    ++steps;  // 4: renamed

    // Sent to sea: the dialog hides for the pick, then comes back.
    if (!screendriver::ClickTopDialogControl(
            557, [] { return g_Game->controller.orderMode == ORDER_FLEET_MOVE && !screendriver::ShownTopDialog<cDialogFlot>(); }))
      return;
    std::pair<int, int> target{-1, -1};
    {
      cGameLockGuard lock;
      for (const sHex& h : g_Game->map->hexes) {
        if (!(h.markBits & kMarkReachableNode)) continue;
        if (target.first < 0 || HexDistance(portX, portY, h.x, h.y) < HexDistance(portX, portY, target.first, target.second))
          target = {h.x, h.y};
      }
    }
    if (target.first < 0) return;
    ++steps;  // 5: the destinations marked
    // A click a busy frame lost is given again, as long as the fleet has not
    // moved; should the order have ended without a move, Move is pressed again.
    const auto picking = [] {
      return g_Game->controller.orderMode == ORDER_FLEET_MOVE && !screendriver::ShownTopDialog<cDialogFlot>();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!screendriver::WaitUnderGameLock(picking, 1) && !screendriver::ClickTopDialogControl(557, picking)) break;
      screendriver::CenterAndClickHex(target.first, target.second);
      if (screendriver::WaitUnderGameLock([&] { return split->moved; }, 50)) break;
      DescribeLostClick(target.first, target.second);
    }
    if (!screendriver::WaitUnderGameLock([&] { return split->moved && screendriver::ShownTopDialog<cDialogFlot>() != nullptr; }, 100))
      return;
    back = true;
    ++steps;  // 6: moved, the dialog back
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 6) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 6) << "1 port, 2 opened, 3 split, 4 renamed, 5 marked, 6 moved and back";
  EXPECT_TRUE(shot);
  EXPECT_GE(shipsLeft, 1u);
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(back);
  bool moveLogged = false;
  for (const std::wstring& line : log.Lines())
    moveLogged = moveLogged || line.rfind(L"Fleet " + movedName + L" going: node " + std::to_wstring(from) + L" -> ", 0) == 0;
  EXPECT_TRUE(moveLogged);
}

// One click on the port, where the dialog's Commander button will stand,
// opens the fleets dialog and nothing more: the press and release were the
// map's, and the dialog hears only clicks begun after it came.
TEST(FleetsOnScreen, TheClickThatOpensTheDialogIsNotAClickInIt) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  std::atomic<int> topAfter{0};
  size_t fleetsBefore = 0, fleetsAfter = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    int portX = -1, portY = -1;
    {
      cGameLockGuard lock;
      cFleet* home = nullptr;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") home = f.get();
      const sWezelGrafuMorz* port = home ? g_Game->seaGraph.GetNode(home->seaNode) : nullptr;
      if (!port || port->isSeaZone) return;
      if (port->CountOwnShips() < 1) g_Game->seaGraph.CalculateNavalVisibilityAll(home->country, false);
      if (port->CountOwnShips() < 1) return;
      portX = port->mainHexX;
      portY = port->mainHexY;
    }
    ++steps;  // 1: the port

    // Where the Commander button stands: the dialog opened once, then shut by Esc.
    for (int attempt = 0;
         attempt < 4 && !screendriver::WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
      screendriver::CenterAndClickHex(portX, portY);
    int bx = -1, by = -1;
    {
      cGameLockGuard lock;
      cDialogFlot* d = screendriver::ShownTopDialog<cDialogFlot>();
      CDXUTControl* b = d ? d->dialog.FindControl(569) : nullptr;
      if (!b || !b->IsEnabled()) return;
      bx = d->dialog.x + b->x + b->width / 2;
      by = d->dialog.y + b->y + b->height / 2;
    }
    for (int attempt = 0; attempt < 10 && !screendriver::WaitUnderGameLock([] { return !TopDialog.load(); }, 10);
         ++attempt)
      screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    if (TopDialog.load()) return;
    ++steps;  // 2: the button's place known

    // The port's hex brought under that place. On a slow machine the view
    // may still be on its way when the scroll is asked for, which moves where
    // it ends: the place is checked, and the scroll asked for again.
    bool placed = false;
    for (int attempt = 0; attempt < 5 && !placed; ++attempt) {
      screendriver::WaitForViewAtRest();
      {
        const auto [sx, sy] = screendriver::HexOnScreen(portX, portY);
        cGameLockGuard lock;
        cMap& map = *g_Game->map;
        map.ScrollToPoint(map.viewX + static_cast<float>(sx - bx) / g_MapScale,
                          map.viewY + static_cast<float>(sy - by) / g_MapScale, false);
      }
      screendriver::WaitForViewAtRest();
      cGameLockGuard lock;
      int px = -1, py = -1;
      placed = g_Game->map->PickHex(bx, by, px, py) && px == portX && py == portY;
      if (!placed)
        std::fprintf(stderr, "the port (%d, %d) is not under (%d, %d): (%d, %d) is\n", portX, portY, bx, by, px, py);
      fleetsBefore = g_Game->fleets.size();
    }
    if (!placed) return;
    ++steps;  // 3: the port under the button's place

    screendriver::PushClick(bx, by);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() != nullptr; }, 50)) return;
    // The release has long come by then.
    screendriver::LetFramesPass(3 * screendriver::kSecondOfFrames / 2);
    {
      cGameLockGuard lock;
      topAfter = TopDialog.load() ? TopDialog.load()->id : 0;
      fleetsAfter = g_Game->fleets.size();
    }
    ++steps;  // 4: clicked once
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 4) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 4) << "1 port, 2 button's place, 3 port under it, 4 clicked";
  EXPECT_EQ(topAfter.load(), cDialogFlot::kId) << "the commanders dialog is 860";
  EXPECT_EQ(fleetsAfter, fleetsBefore);
}

namespace {

// The file of the picture the fleets dialog shows, or empty.
std::wstring ShownPictureFile(cDialogFlot& d) {
  auto* picture = static_cast<CDXUTImage*>(d.dialog.FindControlOfType(552, kControlImage));
  if (!picture || !picture->texture || !picture->visible) return {};
  return d.PictureFile().empty() ? L"?" : d.PictureFile();
}

// Only that ship of the dialog's list selected, as a click on its row leaves it.
void SelectOnlyShip(cDialogFlot& d, const cJednostkaMorska* ship) {
  auto* list = static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(564, kControlListBox));
  for (int i = 0; list && i < list->GetRowCount(); ++i)
    list->RowAt(i)->rowSelected = d.selectedFleets.size() == 1 && d.selectedFleets.front()->ships.at(i) == ship;
  d.SelectUnits();
}

}  // namespace

// Germany's High Seas Fleet in the North Sea, one of its ships given a
// carrier's deck, strikes from the air at sea and on land and fires on the
// coast by the dialog's buttons and a click on a marked target; each result is closed by
// its Close button, by Enter or by its timer, at a short, a long and a
// waiting delay, or not shown at all. Each time the fleets dialog comes back
// once the result has gone, with its own ship's picture, even when a land
// unit was clicked on the map while it waited. Once the fleet has bombarded,
// its battleship that did not fire finds Bombard shore greyed for the
// fleet's bombardment.
TEST(FleetsOnScreen, AStrikeOrABombardmentThatHitsBringsTheDialogBackAndAFleetThatBombardedSaysSoOnItsGreyedButton) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  enum eHow { kCloseButton, kEnter, kTimer, kNoResult };
  struct sCase {
    int button;  // 574 carrier strike, 575 shore bombardment
    float delayMs;
    eHow how;
    bool atSea;  // the strike on a sea zone's or port's ships, else on a land unit
    // While the dialog waits to come back, the player clicks the struck land
    // unit, whose picture the unit panel then loads.
    bool clickWhileWaiting = false;
  };
  // A result on its timer is not raced, to its Close button or to be seen:
  // it is waited for until it goes.
  const sCase cases[] = {{574, 3000.0f, kTimer, true},        {574, 20000.0f, kCloseButton, true},
                         {574, 20000.0f, kCloseButton, false}, {574, -1.0f, kEnter, false},
                         {574, -1.0f, kCloseButton, true},     {574, 0.0f, kNoResult, false},
                         {575, 3000.0f, kTimer, false},        {575, 1000.0f, kTimer, false},
                         {575, 20000.0f, kEnter, false},       {575, -1.0f, kCloseButton, false},
                         {575, 3000.0f, kTimer, false, true}};
  constexpr int kCases = static_cast<int>(std::size(cases));
  std::atomic<int> reached{0}, steps{0};
  bool fired[kCases] = {}, back[kCases] = {};
  bool bombardGreyed = false;
  std::wstring bombardHint;
  std::wstring pictures[kCases], expected[kCases];
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    cFleet* home = nullptr;
    cJednostkaMorska *carrier = nullptr, *gunship = nullptr;
    int seaX = -1, seaY = -1;
    {
      cGameLockGuard lock;
      const sWezelGrafuMorz* north = nullptr;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") home = f.get();
      for (int id = 1; g_Game->seaGraph.GetNode(id); ++id)
        if (g_Game->seaGraph.GetNode(id)->name == L"North Sea") north = g_Game->seaGraph.GetNode(id);
      if (!home || !north || home->ships.size() < 2) return;
      // The fleet's move into the North Sea is the player's earlier order;
      // the demo's Germany has no carrier, so its last ship is given a deck.
      home->MoveToward(north->id);
      if (home->seaNode != north->id) return;
      carrier = home->ships.back();
      carrier->type = UNIT_AIRCRAFT_CARRIER;
      // Hit points for every round: neither the ships' return fire nor a
      // land target's answer, both dice, can bring it under the three a
      // strike needs.
      carrier->hitPoints = carrier->maxHitPoints = 30;
      // The enemy's fighters are too worn to intercept: the interception's
      // die would otherwise decide whether a strike goes on at all.
      for (const auto& u : g_Game->airUnits)
        if (u->type == UNIT_FIGHTER && u->country != home->country) u->strength = 1;
      gunship = home->ships.front();
      g_Game->seaGraph.CalculateNavalVisibilityAll(home->country, false);
      seaX = north->ownMarkerX;
      seaY = north->ownMarkerY;
    }
    ++steps;  // 1: the fleet in the North Sea

    for (int attempt = 0;
         attempt < 4 && !screendriver::WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
      screendriver::CenterAndClickHex(seaX, seaY);
    cDialogFlot* d = nullptr;
    {
      cGameLockGuard lock;
      d = screendriver::ShownTopDialog<cDialogFlot>();
      if (!d || d->selectedFleets.size() != 1 || d->selectedFleets.front() != home) return;
    }
    ++steps;  // 2: its dialog open

    for (int i = 0; i < kCases; ++i) {
      const sCase& k = cases[i];
      cJednostkaMorska* ship = k.button == 574 ? carrier : gunship;
      {
        // The player's delay setting; guns and aircraft ready for another round.
        cGameLockGuard lock;
        g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = k.delayMs;
        // Time for that click before the dialog comes back.
        g_DelayValues[DELAY_HUMAN_RECON_AFTER] = k.clickWhileWaiting ? 4000.0f : 1000.0f;
        for (cJednostkaMorska* s : home->ships) s->shoreBombardmentDone = s->airstrikeDone = false;
        for (const auto& u : g_Game->landUnits) u->shoreBombardmentEffect = 0.0f;
        d->RefillFleets(-1);
        SelectOnlyShip(*d, ship);
      }
      const int mode = k.button == 574 ? ORDER_AIR_BOMBARDMENT : ORDER_SHORE_BOMBARDMENT;
      const auto picking = [mode] {
        return g_Game->controller.orderMode == mode && TopDialog.load() && !TopDialog.load()->dialog.GetVisible();
      };
      if (!screendriver::ClickTopDialogControl(k.button, picking)) {
        std::fprintf(stderr, "case %d: button %d started no order\n", i, k.button);
        continue;
      }
      // A marked land unit, else the water of a marked sea zone.
      std::pair<int, int> target{-1, -1};
      {
        cGameLockGuard lock;
        for (const sHex* h : g_Game->map->GetMarkedHexes()) {
          const bool land = (h->markBits & kMarkFleetLandTarget) && h->unit;
          const bool sea = (h->markBits & kMarkFleetSeaTarget) && !h->IsLand();
          if (target.first < 0 && (k.atSea ? sea : land)) target = {h->x, h->y};
        }
      }
      if (target.first < 0) std::fprintf(stderr, "case %d: no target %s\n", i, k.atSea ? "at sea" : "on land");
      if (target.first < 0) return;
      const auto spent = [ship, &k] { return k.button == 574 ? ship->airstrikeDone : ship->shoreBombardmentDone; };
      for (int attempt = 0; attempt < 3 && !screendriver::WaitFramesUnderGameLock(spent, 3 * screendriver::kSecondOfFrames);
           ++attempt)
        screendriver::CenterAndClickHex(target.first, target.second);
      if (!screendriver::WaitUnderGameLock(spent, 1)) return;
      fired[i] = true;
      const auto resultGone = [] { return !dynamic_cast<cDialogWynikuWalki*>(TopDialog.load()); };
      // A result on its timer may have come and gone before this thread
      // sees it: the fleets dialog back says it went.
      const bool onItsTimer = k.how == kTimer;
      if (k.how != kNoResult && !screendriver::WaitUnderGameLock([&] {
            return screendriver::ShownTopDialog<cDialogWynikuWalki>() != nullptr ||
                   (onItsTimer && screendriver::ShownTopDialog<cDialogFlot>() == d);
          })) {
        std::fprintf(stderr, "case %d: no result shown\n", i);
        continue;
      }
      if (k.how == kCloseButton) {
        if (!screendriver::ClickTopDialogControl(cDialogWynikuWalki::kClose, resultGone)) return;
      } else if (k.how == kEnter) {
        for (int attempt = 0; attempt < 4 && !screendriver::WaitFramesUnderGameLock(resultGone, 2 * screendriver::kSecondOfFrames);
             ++attempt)
          screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      }
      if (!screendriver::WaitUnderGameLock(resultGone)) return;
      if (k.clickWhileWaiting) {
        // The struck unit, or the land unit nearest to it should it be gone.
        std::pair<int, int> unit{-1, -1};
        {
          cGameLockGuard lock;
          for (const auto& u : g_Game->landUnits) {
            if (u->x < 0 || u->visibility < 3) continue;
            if (unit.first < 0 || HexDistance(u->x, u->y, target.first, target.second) <
                                      HexDistance(unit.first, unit.second, target.first, target.second))
              unit = {u->x, u->y};
          }
        }
        screendriver::ClickHex(unit.first, unit.second);
        if (!screendriver::WaitUnderGameLock([] { return g_Game->controller.selectedUnit != nullptr; }))
          std::fprintf(stderr, "case %d: the click while waiting selected nothing\n", i);
      }
      // The dialog's own delay ("HumanReconAfter") brings it back.
      if (!screendriver::WaitUnderGameLock([&] { return screendriver::ShownTopDialog<cDialogFlot>() == d; })) {
        cGameLockGuard lock;
        std::fprintf(stderr, "case %d: the fleets dialog did not come back; top %d, order %d\n", i,
                     TopDialog.load() ? TopDialog.load()->id : 0, static_cast<int>(g_Game->controller.orderMode));
        if (!FindStackedDialogById(cDialogFlot::kId)) return;
        continue;
      }
      back[i] = true;
      // A frame drawn since it came back.
      screendriver::LetFramesPass(2);
      cGameLockGuard lock;
      pictures[i] = ShownPictureFile(*d);
      // The demo's ships are drawn by their type's picture.
      if (d->selectedShips.size() == 1) expected[i] = std::to_wstring(d->selectedShips.front()->type) + L".png";
    }
    ++steps;  // 3: every round played

    // The other battleship, which has not fired, picked in the list by its
    // click: the fleet has bombarded this turn, and Bombard shore is greyed
    // with that reason.
    cJednostkaMorska* idle = home->ships.at(1);
    int rowX = -1, rowY = -1, buttonX = -1, buttonY = -1;
    {
      cGameLockGuard lock;
      auto* list = static_cast<CDXUTListBox*>(d->dialog.FindControlOfType(564, kControlListBox));
      const CDXUTControl* button = d->dialog.FindControl(575);
      if (!list || !button || list->GetRowCount() < 2 || idle->shoreBombardmentDone == false) return;
      rowX = d->dialog.x + list->x + 30;
      rowY = d->dialog.y + list->rowsRect.top + list->rowHeight + list->rowHeight / 2;
      buttonX = d->dialog.x + button->x + button->width / 2;
      buttonY = d->dialog.y + button->y + button->height / 2;
    }
    const auto onlyIdle = [d, idle] { return d->selectedShips.size() == 1 && d->selectedShips.front() == idle; };
    for (int attempt = 0; attempt < 4 && !screendriver::WaitFramesUnderGameLock(onlyIdle, 2 * screendriver::kSecondOfFrames);
         ++attempt)
      screendriver::PushClick(rowX, rowY);
    screendriver::PushMotion(buttonX, buttonY);
    if (!screendriver::WaitUnderGameLock([&] { return onlyIdle() && g_Cursor.control == d->dialog.FindControl(575); }, 50))
      return;
    {
      cGameLockGuard lock;
      CDXUTControl* button = d->dialog.FindControl(575);
      bombardGreyed = !button->IsEnabled();
      bombardHint = button->Hint() ? button->Hint() : L"";
    }
    ++steps;  // 4: the idle battleship's Bombard shore read
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 4) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_GE(steps.load(), 3) << "1 fleet at sea, 2 dialog open, 3 rounds";
  for (int i = 0; i < kCases; ++i) {
    EXPECT_TRUE(fired[i]) << "case " << i;
    EXPECT_TRUE(back[i]) << "case " << i;
    EXPECT_FALSE(expected[i].empty()) << "case " << i;
    EXPECT_TRUE(pictures[i].ends_with(L"\\" + expected[i]))
        << "case " << i << ": " << text::WideToUtf8(pictures[i]) << " for a ship of " << text::WideToUtf8(expected[i]);
  }
  ASSERT_EQ(steps.load(), 4) << "4 the battleship that did not fire picked and Bombard shore pointed at";
  EXPECT_TRUE(bombardGreyed);
  EXPECT_EQ(bombardHint,
            TextBase().GetText("fleets_shorebombardment_hint_all_selected_battleships_and_cruisers_already_bombed"));
  EXPECT_NE(bombardHint.find(L"fleet has already bombarded the shore this turn"), std::wstring::npos)
      << "the reason is the fleet's bombardment, not the ship's own fire: " << text::WideToUtf8(bombardHint);
}
