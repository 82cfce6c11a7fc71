// A shown dialog owns its whole frame, played through the real entry and
// frame loop in one demo game. Each kind of dialog the game shows over the
// map comes as the player brings it (its key or click, the pause menu's
// save, the result of his own attack, the event and the convoy results at
// the end of his turn's impulse) and is hovered, clicked with either button
// and dragged with the right one on a bare spot of its frame (no control of
// its own there, or only a text) above the bar's end-turn button, above the
// minimap, or, where its frame covers neither, above another panel's
// control. Nothing beneath answers: no hint of the bar or a panel shows, the
// game's state stays, the view stays, the order in hand stays, no pause menu
// opens and the dialog stays on top. Beside a dialog the right button is
// still the map's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "gui/control.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "ui/combat_result_dialog.h"
#include "ui/convoy_results_dialog.h"
#include "ui/convoys_dialog.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/fleets_dialog.h"
#include "ui/hotkeys_dialog.h"
#include "ui/menu.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "ui/pause_menu.h"
#include "ui/purchase_dialog.h"
#include "ui/research_dialog.h"
#include "ui/save_game_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/statistics_dialog.h"
#include "ui/units_dialog.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kDfGermany = 1, kDfPoland = 5;
constexpr int kDfEndTurnButton = 343;
constexpr int kDfPauseSave = 273;  // the pause menu's save button
constexpr int kDfMoveFleet = 557;  // the fleets dialog's move button
constexpr int kDfEndTurnQuestion = 701;  // the question box Q brings

struct sDfSpot {
  int x = -1, y = -1;
  std::string beneath;
};

std::vector<cPanel*> DfPanels() {
  return {g_UnitPanel, g_HexPanel, g_AttackPanel, g_DiplomacyPanel, g_MinimapPanel, g_InfoPanel};
}

// Bare for the dialog: its own hit there is its frame or a text, which
// answer no click.
bool DfBareForDialog(cDialog& top, int x, int y) {
  CDXUTControl* hit = top.dialog.HitTestControls(x - top.dialog.x, y - top.dialog.y);
  return hit && (hit->id == top.id || hit->type == kControlStatic);
}

bool DfShown(const cPanel* p) { return p && !p->hidden && p->dialog.GetVisible(); }

// No shown panel has a control at the point. Under the game lock.
bool DfMapOnly(int x, int y) {
  for (cPanel* p : DfPanels())
    if (DfShown(p) && p->dialog.HitTestControls(x - p->dialog.x, y - p->dialog.y)) return false;
  return true;
}

// The first point of `area` (screen terms) inside the top dialog's frame that
// is bare for the dialog, as is the point just right of it, and where the
// panel's own hit is `want` (any control when null); with no panel, where no
// shown panel has a control, over the bare map. Under the game lock.
bool DfFindSpot(cDialog& top, cPanel* panel, CDXUTControl* want, const RECT& area, sDfSpot& out) {
  CDXUTControl* frame = top.dialog.FindControlOfType(top.id, kControlFrame);
  if (!frame || (panel && !DfShown(panel))) return false;
  const int left = std::max<int>(area.left, top.dialog.x + frame->x);
  const int right = std::min<int>(area.right, top.dialog.x + frame->x + frame->width);
  const int upper = std::max<int>(area.top, top.dialog.y + frame->y);
  const int lower = std::min<int>(area.bottom, top.dialog.y + frame->y + frame->height);
  for (int y = upper + 1; y < lower - 1; y += 2)
    for (int x = left + 1; x < right - 2; x += 2) {
      if (!DfBareForDialog(top, x, y) || !DfBareForDialog(top, x + 1, y)) continue;
      if (!panel) {
        if (!DfMapOnly(x, y) || !DfMapOnly(x + 1, y)) continue;
        out.x = x;
        out.y = y;
        return true;
      }
      CDXUTControl* under = panel->dialog.HitTestControls(x - panel->dialog.x, y - panel->dialog.y);
      if (!under || (want && under != want)) continue;
      out.x = x;
      out.y = y;
      return true;
    }
  return false;
}

RECT DfScreenRect(const cPanel& panel, const CDXUTControl& c) {
  return RECT{panel.dialog.x + c.x, panel.dialog.y + c.y, panel.dialog.x + c.x + c.width,
              panel.dialog.y + c.y + c.height};
}

// The spots of the top dialog's frame to try: above the end-turn button and
// above the minimap where the frame covers them, else above the first button,
// or else control, of a shown panel it covers, else above the map. Under the
// game lock.
std::vector<sDfSpot> DfSpotsOfTopDialog() {
  std::vector<sDfSpot> spots;
  cDialog* top = TopDialog.load();
  if (!top) return spots;
  sDfSpot s;
  if (cInfoPanel* bar = g_InfoPanel) {
    if (CDXUTControl* end = bar->dialog.FindControl(kDfEndTurnButton);
        end && DfFindSpot(*top, bar, end, DfScreenRect(*bar, *end), s)) {
      s.beneath = "the end-turn button";
      spots.push_back(s);
    }
  }
  if (cMinimapPanel* mini = g_MinimapPanel) {
    if (CDXUTControl* map = mini->dialog.FindControl(cMinimapPanel::kMinimapImage);
        map && DfFindSpot(*top, mini, map, DfScreenRect(*mini, *map), s)) {
      s.beneath = "the minimap";
      spots.push_back(s);
    }
  }
  if (!spots.empty()) return spots;
  // A button first: what answers a click.
  cPanel* const panels[] = {g_UnitPanel, g_HexPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
  for (const bool buttons : {true, false})
    for (cPanel* p : panels) {
      if (!p) continue;
      for (const auto& c : p->dialog.controls) {
        if (c->id == p->id || !c->IsShown() || (buttons && c->type != kControlButton) ||
            !DfFindSpot(*top, p, c.get(), DfScreenRect(*p, *c), s))
          continue;
        s.beneath = "control " + std::to_string(c->id) + " of a panel";
        spots.push_back(s);
        return spots;
      }
    }
  // The panels hide outside the player's turn and the bar is locked: at the
  // impulse's end a dialog may cover the map alone.
  if (DfFindSpot(*top, nullptr, nullptr, RECT{0, 0, 1 << 14, 1 << 14}, s)) {
    s.beneath = "the map";
    spots.push_back(s);
  }
  return spots;
}

bool DfPointerAt(int x, int y) {
  return screendriver::WaitUnderGameLock([x, y] { return g_Cursor.mouseX == x && g_Cursor.mouseY == y; }, 50);
}

// What a click or a drag beneath a dialog could change.
struct sDfState {
  uint64_t topSerial = 0;
  bool topShown = false;
  int gameState = -1;
  float viewX = 0, viewY = 0, targetX = 0, targetY = 0;
  bool viewPending = false;
  const cMenu* menu = nullptr;
  size_t stacked = 0;
  // The order in hand: a right click on the map drops it.
  const sHex* selectedHex = nullptr;
  const cJednostka* selectedUnit = nullptr;
  int orderMode = ORDER_NONE;
  const void* assaultPlan = nullptr;
  size_t marked = 0;
};

sDfState DfRead() {
  cGameLockGuard lock;
  sDfState s;
  if (cDialog* top = TopDialog.load()) {
    s.topSerial = top->Serial();
    s.topShown = top->dialog.GetVisible();
  }
  s.gameState = g_Game->GetGameState();
  const cMap& map = *g_Game->map;
  s.viewX = map.viewX, s.viewY = map.viewY, s.targetX = map.targetX, s.targetY = map.targetY;
  s.viewPending = map.ViewRequestsPending();
  s.menu = g_CurrentMenu.load();
  s.stacked = ModalDialogStack.size();
  const cPlayerController& c = g_Game->controller;
  s.selectedHex = c.selectedHex;
  s.selectedUnit = c.selectedUnit;
  s.orderMode = c.orderMode;
  s.assaultPlan = c.assaultPlan.get();
  s.marked = map.GetMarkedHexes().size();
  return s;
}

bool DfOrderKept(const sDfState& before, const sDfState& after) {
  return after.selectedHex == before.selectedHex && after.selectedUnit == before.selectedUnit &&
         after.orderMode == before.orderMode && after.assaultPlan == before.assaultPlan &&
         after.marked == before.marked;
}

// Hovers the spot, then clicks it with either button and drags it with the
// right one; what answered from beneath goes to `faults`.
void DfCheckSpot(const std::string& dialog, const sDfSpot& spot, std::vector<std::string>& faults) {
  const std::string where = dialog + " over " + spot.beneath + " at " + std::to_string(spot.x) + "," +
                            std::to_string(spot.y) + ": ";
  screendriver::PushMotion(spot.x, spot.y);
  if (!DfPointerAt(spot.x, spot.y)) {
    faults.push_back(where + "the pointer never came");
    return;
  }
  screendriver::LetFramesPass(3);
  {
    cGameLockGuard lock;
    const cDialog* top = TopDialog.load();
    const CDXUTControl* hinted = g_Cursor.control;
    if (hinted && (!top || hinted->GetDialog() != &top->dialog))
      faults.push_back(where + "the hint of control " + std::to_string(hinted->id) + " beneath shows");
    for (const cPanel* p : DfPanels())
      if (p && p->dialog.hoveredControl)
        faults.push_back(where + "control " + std::to_string(p->dialog.hoveredControl->id) +
                         " beneath is lit as under the pointer");
  }
  // A right drag goes toward the screen's middle, where the view could move.
  const int toX = spot.x + (spot.x < 512 ? 60 : -60), toY = spot.y + (spot.y < 384 ? 45 : -45);
  // Each given where the pointer is, then the pointer moved on to the other
  // point of the pair: once it is there the input has been taken.
  const struct {
    const char* what;
    std::function<void(int x)> give;
  } inputs[] = {
      {"a left click", [&spot](int x) { screendriver::PushClick(x, spot.y); }},
      {"a right click", [&spot](int x) { screendriver::PushRightClick(x, spot.y); }},
      {"a right drag", [&spot, toX, toY](int x) { screendriver::PushRightDrag(x, spot.y, toX, toY); }},
  };
  int at = spot.x;
  for (const auto& input : inputs) {
    const std::string what = where + input.what + ": ";
    const int next = at == spot.x ? spot.x + 1 : spot.x;
    const sDfState before = DfRead();
    input.give(at);
    screendriver::PushMotion(next, spot.y);
    if (!DfPointerAt(next, spot.y)) faults.push_back(what + "the pointer never moved on");
    at = next;
    screendriver::LetFramesPass(4);
    const sDfState after = DfRead();
    if (after.topSerial != before.topSerial || !after.topShown || after.stacked != before.stacked)
      faults.push_back(what + "the dialog is no longer the shown top one");
    if (after.gameState != before.gameState) faults.push_back(what + "the game's state changed");
    if (after.menu != before.menu) faults.push_back(what + "a menu opened");
    if (after.viewX != before.viewX || after.viewY != before.viewY || after.targetX != before.targetX ||
        after.targetY != before.targetY || (after.viewPending && !before.viewPending))
      faults.push_back(what + "the map's view moved");
    if (!DfOrderKept(before, after)) faults.push_back(what + "the order in hand was dropped");
  }
}

// A point of the bare map beside the top dialog's frame, where no shown
// panel has a control, and off the screen edge that scrolls. Under the game
// lock.
bool DfMapSpotBesideTopDialog(sDfSpot& out) {
  cDialog* top = TopDialog.load();
  const CDXUTControl* frame = top ? top->dialog.FindControlOfType(top->id, kControlFrame) : nullptr;
  const bool shown = frame && top->dialog.GetVisible();
  constexpr int kMargin = 8;
  for (int y = 16; y < 752; y += 4)
    for (int x = 16; x < 1008; x += 4) {
      if (shown && x >= top->dialog.x + frame->x - kMargin && x < top->dialog.x + frame->x + frame->width + kMargin &&
          y >= top->dialog.y + frame->y - kMargin && y < top->dialog.y + frame->y + frame->height + kMargin)
        continue;
      int column = -1, row = -1;
      if (!DfMapOnly(x, y) || !g_Game->map->PickHex(x, y, column, row)) continue;
      out.x = x;
      out.y = y;
      out.beneath = "the map";
      return true;
    }
  return false;
}

// Beside the fleets dialog the right button is the map's: a drag begun there
// scrolls the view, on over the dialog's frame too, and keeps the port
// selected; once the dialog hid itself for a fleet's move, a right click on
// the map drops the move and brings the dialog back.
void DfRightButtonBesideTheFleets(const sDfSpot& onFrame, std::vector<std::string>& faults) {
  sDfSpot spot;
  bool found = false;
  {
    cGameLockGuard lock;
    found = DfMapSpotBesideTopDialog(spot);
  }
  if (!found) {
    faults.push_back("fleets: no bare spot of the map beside it");
    return;
  }
  const sDfState before = DfRead();
  screendriver::PushRightDrag(spot.x, spot.y, onFrame.x, onFrame.y);
  if (!screendriver::WaitUnderGameLock(
          [&before] { return g_Game->map->viewX != before.viewX || g_Game->map->viewY != before.viewY; }, 50))
    faults.push_back("fleets: a right drag begun on the map beside it did not scroll the view");
  screendriver::WaitForViewAtRest();
  const sDfState after = DfRead();
  if (after.topSerial != before.topSerial || !after.topShown)
    faults.push_back("fleets: a right drag on the map beside it took the dialog away");
  if (!DfOrderKept(before, after))
    faults.push_back("fleets: a right drag on the map beside it dropped the order in hand");

  const uint64_t serial = before.topSerial;
  const auto picking = [serial] {
    const cDialog* top = TopDialog.load();
    return g_Game->controller.orderMode == ORDER_FLEET_MOVE && top && top->Serial() == serial &&
           !top->dialog.GetVisible();
  };
  if (!screendriver::ClickTopDialogControl(kDfMoveFleet, picking)) {
    faults.push_back("fleets: its move button started no move");
    return;
  }
  {
    cGameLockGuard lock;
    found = DfMapSpotBesideTopDialog(spot);
  }
  if (!found) {
    faults.push_back("fleets: no bare spot of the map for the right click");
    return;
  }
  screendriver::PushRightClick(spot.x, spot.y);
  if (!screendriver::WaitUnderGameLock(
          [serial] {
            const cDialog* top = TopDialog.load();
            return top && top->Serial() == serial && top->dialog.GetVisible() &&
                   g_Game->controller.orderMode == ORDER_NONE;
          },
          100))
    faults.push_back("fleets: a right click on the map did not drop the move and bring the dialog back");
}

bool DfTopIs(int id) {
  return screendriver::WaitUnderGameLock(
      [id] {
        const cDialog* top = TopDialog.load();
        return top && top->id == id && top->dialog.GetVisible();
      },
      50);
}

bool DfStackEmpty() {
  return screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 30);
}

// A right drag begun on the bare map is the map's to its end, even when a
// dialog comes under it midway: the view follows it onto the dialog's frame
// and is let go at its release, and the frame then takes the right button as
// ever. The hot-keys list, closed first, comes by its key during the drag.
void DfRightDragAsTheHotKeysCome(const sDfSpot& onFrame, std::vector<std::string>& faults) {
  const std::string where = "hot keys coming during a right drag: ";
  screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  sDfSpot spot;
  bool found = false;
  if (DfStackEmpty()) {
    cGameLockGuard lock;
    found = DfMapSpotBesideTopDialog(spot);
  }
  if (!found) {
    faults.push_back(where + "no bare map with the dialog closed");
    return;
  }
  const sDfState before = DfRead();
  screendriver::PushMotion(spot.x, spot.y);
  screendriver::PushButton(spot.x, spot.y, SDL_BUTTON_RIGHT, true);
  screendriver::PushKey(SDLK_i, SDL_SCANCODE_I);
  const bool came = DfTopIs(cDialogSkrotowKlawiszowych::kId);
  for (int i = 1; i <= 6; ++i) {
    screendriver::LetFramesPass(1);
    screendriver::PushMotion(spot.x + (onFrame.x - spot.x) * i / 6, spot.y + (onFrame.y - spot.y) * i / 6);
  }
  screendriver::PushButton(onFrame.x, onFrame.y, SDL_BUTTON_RIGHT, false);
  if (!came) {
    faults.push_back(where + "the dialog did not come");
    return;
  }
  if (!screendriver::WaitUnderGameLock(
          [] { return !g_Cursor.rightDown && !g_Cursor.rightDragging && !g_Cursor.rightReleased; }, 50))
    faults.push_back(where + "the drag never ended");
  screendriver::WaitForViewAtRest();
  const sDfState after = DfRead();
  if (after.viewX == before.viewX && after.viewY == before.viewY)
    faults.push_back(where + "the view did not follow it");
  if (!after.topShown || after.stacked != 1) faults.push_back(where + "the dialog is not the one shown");
  if (!DfOrderKept(before, after)) faults.push_back(where + "the order in hand was dropped");
  DfCheckSpot("hot keys after a right drag came through", onFrame, faults);
}

// The panel shown by its toggle on the bar.
void DfShowPanel(cPanel* (*panel)(), int toggle) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (screendriver::WaitUnderGameLock([panel] { return panel() && !panel()->hidden; }, 5)) return;
    const sGuiLayoutEntry& r = g_GuiLayout[toggle];
    screendriver::PushClick(r.x + r.width / 2, r.y + r.height / 2);
  }
}

// The middle of a control of a dialog or menu on the screen; false when it
// has none. Under the game lock.
bool DfMiddleOf(const CDXUTDialog& d, int id, int& x, int& y) {
  const CDXUTControl* c = d.FindControl(id);
  if (!c) return false;
  x = d.x + c->x + c->width / 2;
  y = d.y + c->y + c->height / 2;
  return true;
}

// Given again while the dialog has not come.
std::function<bool()> DfUntilTop(int id, std::function<void()> input) {
  return [id, input] {
    for (int attempt = 0; attempt < 4; ++attempt) {
      input();
      if (DfTopIs(id)) return true;
    }
    return false;
  };
}

std::function<void()> DfKey(SDL_Keycode key, SDL_Scancode code) {
  return [key, code] { screendriver::PushKey(key, code); };
}

std::function<void()> DfClickTopControl(int id) {
  return [id] {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      if (cDialog* top = TopDialog.load(); !top || !DfMiddleOf(top->dialog, id, x, y)) return;
    }
    screendriver::PushClick(x, y);
  };
}

bool DfPauseMenuShown() { return dynamic_cast<cPauseMenu*>(g_CurrentMenu.load()) != nullptr; }

// Esc opens the pause menu, and its save button the save dialog; a key or
// click a busy frame lost is given again only while its own screen stands.
bool DfOpenSaveFromPauseMenu() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!screendriver::WaitUnderGameLock(DfPauseMenuShown, 1)) {
      screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
      if (!screendriver::WaitUnderGameLock(DfPauseMenuShown, 50)) continue;
    }
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu.load();
      if (!menu || !DfMiddleOf(menu->dialog, kDfPauseSave, x, y)) continue;
    }
    screendriver::PushClick(x, y);
    if (DfTopIs(cDialogZapisuGry::kId)) return true;
  }
  return false;
}

// A German land unit with action points beside a Polish one plans an attack
// on it: the attacker clicked, then the defender. The defender's hex in
// `dx`, `dy`.
bool DfPlanAnAttack(int& dx, int& dy) {
  int ax = -1, ay = -1;
  {
    cGameLockGuard lock;
    for (const auto& d : g_Game->landUnits) {
      if (d->country != kDfPoland || !d->IsOnMap() || ax >= 0) continue;
      for (const auto& a : g_Game->landUnits) {
        if (a->country != kDfGermany || !a->IsOnMap() || a->actionPoints <= 0) continue;
        if (HexDistance(a->x, a->y, d->x, d->y) != 1) continue;
        ax = a->x, ay = a->y, dx = d->x, dy = d->y;
        break;
      }
    }
    if (ax < 0) return false;
    g_Game->map->CenterAtHex(dx, dy);
  }
  screendriver::WaitForViewAtRest();
  // A map click is answered at the next frame: the defender is clicked only
  // once the attacker is the selection, or both clicks land in one frame.
  auto attackerSelected = [ax, ay] {
    const sHex* hex = g_Game->controller.selectedHex;
    return hex && hex->x == ax && hex->y == ay;
  };
  bool planned = false;
  for (int attempt = 0; attempt < 4 && !planned; ++attempt) {
    if (!screendriver::WaitUnderGameLock(attackerSelected, 1)) {
      screendriver::ClickHex(ax, ay);
      screendriver::WaitUnderGameLock(attackerSelected, 50);
    }
    screendriver::ClickHex(dx, dy);
    planned = screendriver::WaitUnderGameLock([] { return g_Game->controller.assaultPlan != nullptr; }, 50);
  }
  return planned;
}

// The planned attack fought by a click on the defender again, whose result
// waits for the player.
bool DfOpenCombatResultOfAnAttack() {
  int dx = -1, dy = -1;
  if (!DfPlanAnAttack(dx, dy)) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The battle under way took the click: its result is waited for, not
    // given another one.
    if (!screendriver::WaitUnderGameLock([] { return g_Game->GetGameState() != kStateHumanTurn; }, 1))
      screendriver::ClickHex(dx, dy);
    if (DfTopIs(cDialogWynikuWalki::kId)) return true;
  }
  return false;
}

// Waits at the end of the impulse for the dialog, answering the events, the
// convoy results and the sea battles before it as the player does; false
// when the next turn's banner came first or nothing came in three minutes.
bool DfAtImpulseEnd(int id) {
  screendriver::cImpulseDialogAnswerer answer;
  bool passed = false;
  const bool came = screendriver::WaitUnderGameLock(
      [&] {
        const cDialog* top = TopDialog.load();
        if (top && top->id == id && top->dialog.GetVisible()) return true;
        passed = dynamic_cast<const cDialogNowejTury*>(top) != nullptr;
        if (!passed) answer();
        return passed;
      },
      1800);
  return came && !passed;
}

// A German land unit with action points selected by its click before the
// dialog is opened, so that the dialog stands over an order in hand.
std::function<bool()> DfOverASelectedUnit(std::function<bool()> open) {
  return [open] {
    const cJednostka* unit = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits)
        if (!unit && u->country == kDfGermany && u->IsOnMap() && u->actionPoints > 0) unit = u.get();
    }
    return unit && screendriver::SelectByClick(unit) && open();
  };
}

// A bare spot of a shown panel: its own hit there is its frame, a text, a
// field or a picture, which answer no right click, or the control `want`
// (any bare one when 0), and no other panel has a control there. Under the
// game lock.
bool DfPanelSpot(cPanel* panel, int want, sDfSpot& out) {
  if (!DfShown(panel)) return false;
  CDXUTDialog& d = panel->dialog;
  for (const auto& c : d.controls) {
    if (!c->IsShown() || (want != 0 && c->id != want) || (c->type != kControlFrame && c->type != kControlStatic && c->type != kControlImage &&
                          c->type != kControlEditBox))
      continue;
    for (int y = c->y + 2; y < c->y + c->height - 2; y += 2)
      for (int x = c->x + 2; x < c->x + c->width - 2; x += 2) {
        if (d.HitTestControls(x, y) != c.get() || d.HitTestControls(x + 1, y) != c.get()) continue;
        bool alone = true;
        for (cPanel* other : DfPanels())
          if (other != panel && DfShown(other) &&
              other->dialog.HitTestControls(d.x + x - other->dialog.x, d.y + y - other->dialog.y))
            alone = false;
        if (!alone) continue;
        out.x = d.x + x;
        out.y = d.y + y;
        out.beneath = "control " + std::to_string(c->id);
        return true;
      }
  }
  return false;
}

struct sDfCase {
  const char* name;
  int id;
  std::function<bool()> open;   // from the player's thread; true once it is the shown top dialog
  std::function<void()> close;  // as the player closes it
  bool fromTheMap = true;       // opened in the player's turn with nothing else open
  // The right button beside the dialog, given a bare spot of its frame.
  std::function<void(const sDfSpot&, std::vector<std::string>&)> beside = nullptr;
};

}  // namespace

TEST(DialogFrameOnScreen, EveryDialogTakesTheClicksAndHoversOnItsWholeFrame) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The player's preferences: his battle's result waits for its Close, and
  // the computer's battles show none, as nobody reads them here.
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\nAICombatResult=0\r\n");

  int port[2] = {-1, -1};
  const auto escape = DfKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  const auto openByKey = [](int id, SDL_Keycode key, SDL_Scancode code) {
    return DfOverASelectedUnit(DfUntilTop(id, DfKey(key, code)));
  };
  // The turn-ending ones last: the end of Germany's turn brings the event,
  // then the convoy results, at the impulse's end.
  const sDfCase cases[] = {
      {"fleets", cDialogFlot::kId,
       DfUntilTop(cDialogFlot::kId, [&port] { screendriver::CenterAndClickHex(port[0], port[1]); }), escape, true,
       DfRightButtonBesideTheFleets},
      {"units", cDialogJednostek::kId, openByKey(cDialogJednostek::kId, SDLK_u, SDL_SCANCODE_U), escape},
      {"convoys", cDialogKonwojow::kId, openByKey(cDialogKonwojow::kId, SDLK_c, SDL_SCANCODE_C), escape},
      {"purchase", cDialogZakupow::kId, openByKey(cDialogZakupow::kId, SDLK_p, SDL_SCANCODE_P), escape},
      {"research", cDialogResearchu::kId, openByKey(cDialogResearchu::kId, SDLK_t, SDL_SCANCODE_T), escape},
      {"reports", cDialogStatystyk::kId, openByKey(cDialogStatystyk::kId, SDLK_r, SDL_SCANCODE_R), escape},
      {"preferences", cDialogUstawien::kId, openByKey(cDialogUstawien::kId, SDLK_F1, SDL_SCANCODE_F1), escape},
      {"developer", cDialogCheatow::kId, openByKey(cDialogCheatow::kId, SDLK_F12, SDL_SCANCODE_F12), escape},
      {"hot keys", cDialogSkrotowKlawiszowych::kId, openByKey(cDialogSkrotowKlawiszowych::kId, SDLK_i, SDL_SCANCODE_I),
       escape, true, DfRightDragAsTheHotKeysCome},
      // Escape answers no: the turn goes on.
      {"end-turn question", kDfEndTurnQuestion, openByKey(kDfEndTurnQuestion, SDLK_q, SDL_SCANCODE_Q), escape},
      {"save", cDialogZapisuGry::kId, DfOverASelectedUnit(DfOpenSaveFromPauseMenu), escape},
      {"combat result", cDialogWynikuWalki::kId, DfOpenCombatResultOfAnAttack,
       DfClickTopControl(cDialogWynikuWalki::kClose)},
      {"event", cDialogEventu::kId,
       [] { return screendriver::EndTurnOf(kDfGermany) && DfAtImpulseEnd(cDialogEventu::kId); },
       [] {
         int x = -1, y = -1;
         {
           cGameLockGuard lock;
           const auto* event = screendriver::ShownTopDialog<cDialogEventu>();
           if (!event) return;
           std::tie(x, y) = screendriver::FirstEventButtonOnScreen(*event);
         }
         screendriver::PushClick(x, y);
       }},
      {"convoy results", cDialogWynikuKonwojow::kId, [] { return DfAtImpulseEnd(cDialogWynikuKonwojow::kId); },
       DfKey(SDLK_RETURN, SDL_SCANCODE_RETURN), false},
  };

  std::vector<std::string> faults;
  std::vector<std::string> covered;
  int started = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    started = p.StartDemoGame();
    if (started != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") {
          const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(f->seaNode);
          if (node && !node->isSeaZone) port[0] = node->mainHexX, port[1] = node->mainHexY;
        }
    }
    // Every panel shown, so that each dialog covers some of them.
    DfShowPanel([]() -> cPanel* { return g_UnitPanel; }, 350);
    DfShowPanel([]() -> cPanel* { return g_HexPanel; }, 400);
    DfShowPanel([]() -> cPanel* { return g_AttackPanel; }, 450);
    DfShowPanel([]() -> cPanel* { return g_DiplomacyPanel; }, 600);
    screendriver::WaitForViewAtRest();

    for (const sDfCase& k : cases) {
      if (k.fromTheMap &&
          (!DfStackEmpty() || !screendriver::WaitUnderGameLock([] {
            return g_Game->GetGameState() == kStateHumanTurn && !g_CurrentMenu.load();
          }))) {
        faults.push_back(std::string(k.name) + ": the game was not back on the map before it");
        return;
      }
      if (!k.open()) {
        // What the impulse's end brings after it cannot be waited for.
        const bool last = !k.fromTheMap || k.id == cDialogEventu::kId;
        faults.push_back(std::string(k.name) + ": did not open" + (last ? "; the cases after it were not tried" : ""));
        if (last) return;
        continue;
      }
      screendriver::LetFramesPass(8);
      std::vector<sDfSpot> spots;
      uint64_t serial = 0;
      {
        cGameLockGuard lock;
        spots = DfSpotsOfTopDialog();
        serial = TopDialog.load()->Serial();
      }
      if (spots.empty()) faults.push_back(std::string(k.name) + ": no bare spot of its frame");
      for (const sDfSpot& s : spots) {
        covered.push_back(std::string(k.name) + " / " + s.beneath);
        DfCheckSpot(k.name, s, faults);
      }
      if (k.beside && !spots.empty()) k.beside(spots.front(), faults);
      // Closed as the player closes it; a dialog a fault left behind goes
      // too, so the next one is seen alone. The end of the impulse may show
      // the next one at once.
      const auto gone = [serial] {
        return std::none_of(ModalDialogStack.begin(), ModalDialogStack.end(),
                            [serial](const cDialog* d) { return d && d->Serial() == serial; });
      };
      bool closed = false;
      for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        k.close();
        closed = screendriver::WaitUnderGameLock(gone, 50);
      }
      if (!closed) {
        faults.push_back(std::string(k.name) + ": the player's way to close it left it open");
        cGameLockGuard lock;
        CloseTopDialogs(-1);
      }
    }
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(started, 5) << "the demo game did not start";
  std::string all, seen;
  for (const std::string& f : faults) all += f + "\n";
  for (const std::string& c : covered) seen += c + "\n";
  EXPECT_TRUE(faults.empty()) << all << "checked:\n" << seen;
  // The fleets dialog covers the end-turn button and the minimap; the wide
  // management dialogs the minimap.
  EXPECT_NE(seen.find("fleets / the end-turn button"), std::string::npos) << seen;
  EXPECT_NE(seen.find("units / the minimap"), std::string::npos) << seen;
  EXPECT_NE(seen.find("reports / the minimap"), std::string::npos) << seen;
  // The minimap answers at the impulse's end too, while the panels hide and
  // the bar is locked.
  EXPECT_NE(seen.find("convoy results / the minimap"), std::string::npos) << seen;
}

namespace {

// A part of a shown panel that the player sees: the control `part` shows at
// the point (no control of the panel is drawn over it there), inside `area`
// (screen terms); no other shown panel has a control there, the screen's
// scrolling edge is not there, and the map has a hex beneath it. The same
// holds just right of it. Under the game lock.
bool DfDrawnSpot(cPanel* panel, int part, const RECT& area, sDfSpot& out) {
  if (!DfShown(panel)) return false;
  CDXUTDialog& d = panel->dialog;
  const CDXUTControl* shown = nullptr;
  for (const auto& c : d.controls)
    if (c->id == part && c->IsShown()) shown = c.get();
  if (!shown) return false;
  // The id of the last shown control whose rectangle holds the point: the
  // one drawn on top there.
  const auto topAt = [](CDXUTDialog& dialog, int x, int y) {
    int id = -1;
    for (const auto& c : dialog.controls)
      if (c->IsShown() && c->CDXUTControl::IsPointInside(x - dialog.x, y - dialog.y)) id = c->id;
    return id;
  };
  const sGuiLayoutEntry& edge = g_GuiLayout[291];
  const auto fits = [&](int x, int y) {
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return false;
    if (x <= edge.x || x >= edge.width || y <= edge.y || y >= edge.height) return false;
    if (topAt(d, x, y) != part) return false;
    for (cPanel* other : DfPanels())
      if (other != panel && DfShown(other) && topAt(other->dialog, x, y) >= 0) return false;
    int column = -1, row = -1;
    return g_Game->map->PickHex(x, y, column, row);
  };
  for (int y = d.y + shown->y + 2; y < d.y + shown->y + shown->height - 2; y += 2)
    for (int x = d.x + shown->x + 2; x < d.x + shown->x + shown->width - 2; x += 2) {
      if (!fits(x, y) || !fits(x + 1, y)) continue;
      out.x = x;
      out.y = y;
      return true;
    }
  return false;
}

// The map's view and zoom, which the wheel changes.
struct sDfZoom {
  float scale = 0, target = 0, fraction = 0;
  bool operator==(const sDfZoom&) const = default;
};

sDfZoom DfZoomNow() {
  cGameLockGuard lock;
  return {g_MapScale, g_MapTargetScale, g_MapZoomFraction};
}

}  // namespace

// A shown panel owns every point where it is drawn, as a dialog owns its
// frame: on its bare background, its pictures and its frame as much as on its
// controls, a left click selects and orders nothing beneath, a short right
// click drops no order, a right drag scrolls no map and the wheel zooms none;
// the map's hex beneath is not even hovered. The order in hand is a planned
// attack, which the attack panel shows, in a hot-seat game. A right drag
// begun on the map still scrolls it when it passes over a panel, and a short
// right click on the map still drops the order.
TEST(DialogFrameOnScreen, AShownPanelOwnsEveryPointItDrawsForEveryButtonAndTheWheel) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  constexpr RECT kAnywhere{0, 0, 1 << 14, 1 << 14};
  const struct {
    const char* name;
    cPanel* (*panel)();
    int part;    // 0: any control of it that answers no right click
    RECT area;   // where on the screen the part is tried
    // A left click there is the panel's own order to move the view.
    bool leftClickMovesTheView = false;
  } spots[] = {
      {"attack panel / any bare control", []() -> cPanel* { return g_AttackPanel; }, 0, kAnywhere},
      {"attack panel / its frame", []() -> cPanel* { return g_AttackPanel; }, 451, kAnywhere},
      {"attack panel / the attacker's flag", []() -> cPanel* { return g_AttackPanel; }, 465, kAnywhere},
      {"attack panel / the defender's flag", []() -> cPanel* { return g_AttackPanel; }, 455, kAnywhere},
      {"unit panel / any bare control", []() -> cPanel* { return g_UnitPanel; }, 0, kAnywhere},
      {"unit panel / its frame", []() -> cPanel* { return g_UnitPanel; }, 351, kAnywhere},
      {"hex panel / any bare control", []() -> cPanel* { return g_HexPanel; }, 0, kAnywhere},
      {"hex panel / its frame", []() -> cPanel* { return g_HexPanel; }, 401, kAnywhere},
      {"diplomacy panel / any bare control", []() -> cPanel* { return g_DiplomacyPanel; }, 0, kAnywhere},
      {"diplomacy panel / its frame", []() -> cPanel* { return g_DiplomacyPanel; }, 601, kAnywhere},
      {"bar / any bare control", []() -> cPanel* { return g_InfoPanel; }, 0, kAnywhere},
      {"bar / its flag", []() -> cPanel* { return g_InfoPanel; }, 331, kAnywhere},
      {"bar / the flag's tray", []() -> cPanel* { return g_InfoPanel; }, 330, kAnywhere},
      {"bar / its background between its figures and its buttons", []() -> cPanel* { return g_InfoPanel; }, 292,
       RECT{512, 0, 640, 1 << 14}},
      {"bar / the strip above its buttons", []() -> cPanel* { return g_InfoPanel; }, 335, RECT{640, 0, 1 << 14, 704}},
      {"bar / the strip below its buttons", []() -> cPanel* { return g_InfoPanel; }, 335,
       RECT{640, 752, 1 << 14, 1 << 14}},
      {"minimap / its background", []() -> cPanel* { return g_MinimapPanel; }, 310, kAnywhere},
      {"minimap / the minimap", []() -> cPanel* { return g_MinimapPanel; }, cMinimapPanel::kMinimapImage, kAnywhere,
       true},
  };
  std::vector<std::string> faults, covered;
  bool started = false, planned = false, mapDragScrolled = false, mapClickDropped = false;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    started = p.StartHotSeatWithTheUnitedKingdom();
    if (!started || !screendriver::WaitForTheMapInAHumanTurn()) return;
    // Germany's turn on the bare map: a banner of the turn goes by its click.
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (screendriver::WaitUnderGameLock(
              [] {
                return ModalDialogStack.empty() && g_Game->controller.country &&
                       g_Game->controller.country->id == kDfGermany && g_Game->GetGameState() == kStateHumanTurn;
              },
              20))
        break;
      screendriver::PushClick(100, 100);
    }
    int dx = -1, dy = -1;
    planned = DfPlanAnAttack(dx, dy);
    if (!planned) return;
    DfShowPanel([]() -> cPanel* { return g_UnitPanel; }, 350);
    DfShowPanel([]() -> cPanel* { return g_HexPanel; }, 400);
    DfShowPanel([]() -> cPanel* { return g_AttackPanel; }, 450);
    DfShowPanel([]() -> cPanel* { return g_DiplomacyPanel; }, 600);
    screendriver::WaitForViewAtRest();

    sDfSpot onAttackPanel;
    for (const auto& k : spots) {
      // Each spot is tried with the order in hand, whatever the one before
      // did with it.
      if (!screendriver::WaitUnderGameLock([] { return g_Game->controller.assaultPlan != nullptr; }, 1) &&
          !DfPlanAnAttack(dx, dy)) {
        faults.push_back(std::string(k.name) + ": the attack could not be planned again before it");
        continue;
      }
      screendriver::WaitForViewAtRest();
      sDfSpot spot;
      bool found = false;
      {
        cGameLockGuard lock;
        found = k.part == 0 ? DfPanelSpot(k.panel(), 0, spot) : DfDrawnSpot(k.panel(), k.part, k.area, spot);
      }
      if (!found) {
        faults.push_back(std::string(k.name) + ": no spot of it shown");
        continue;
      }
      if (k.panel() == g_AttackPanel && onAttackPanel.x < 0) onAttackPanel = spot;
      covered.push_back(std::string(k.name) + " at " + std::to_string(spot.x) + "," + std::to_string(spot.y));
      const std::string where = covered.back() + ": ";
      screendriver::PushMotion(spot.x, spot.y);
      if (!DfPointerAt(spot.x, spot.y)) faults.push_back(where + "the pointer never came");
      screendriver::LetFramesPass(2);
      {
        cGameLockGuard lock;
        if (const sHex* h = g_Game->controller.hoveredHex)
          faults.push_back(where + "the map's hex " + std::to_string(h->x) + "," + std::to_string(h->y) +
                           " beneath is hovered");
      }
      const int toX = spot.x + (spot.x < 512 ? 60 : -60), toY = spot.y + (spot.y < 384 ? 45 : -45);
      // Toward the side the zoom has room for.
      const int notch = DfZoomNow().fraction > 0.5f ? 1 : -1;
      const struct {
        const char* what;
        std::function<void()> give;
      } inputs[] = {
          {"a left click", [&spot] { screendriver::PushClick(spot.x, spot.y); }},
          {"a short right click", [&spot] { screendriver::PushRightClick(spot.x, spot.y); }},
          {"a right drag", [&spot, toX, toY] { screendriver::PushRightDrag(spot.x, spot.y, toX, toY); }},
          {"the wheel", [&spot, notch] { screendriver::PushWheel(spot.x, spot.y, notch); }},
      };
      for (const auto& input : inputs) {
        const std::string what = where + input.what + ": ";
        const sDfState before = DfRead();
        const sDfZoom zoom = DfZoomNow();
        const int actions = screendriver::CountInLog(L"Player action:");
        input.give();
        // Once the pointer is back beside the spot the input has been taken.
        screendriver::PushMotion(spot.x + 1, spot.y);
        if (!DfPointerAt(spot.x + 1, spot.y)) faults.push_back(what + "the pointer never came back");
        screendriver::LetFramesPass(4);
        screendriver::WaitForViewAtRest();
        const sDfState after = DfRead();
        const bool ownMove = k.leftClickMovesTheView && input.what == std::string("a left click");
        if (!ownMove && (after.viewX != before.viewX || after.viewY != before.viewY))
          faults.push_back(what + "the map's view moved");
        if (!(DfZoomNow() == zoom)) faults.push_back(what + "the map zoomed");
        if (after.selectedHex != before.selectedHex) faults.push_back(what + "a hex beneath was selected");
        if (!DfOrderKept(before, after)) faults.push_back(what + "the order in hand was dropped");
        if (after.gameState != before.gameState || after.stacked != before.stacked || after.menu != before.menu)
          faults.push_back(what + "the game went on to another screen or state");
        if (screendriver::CountInLog(L"Player action:") != actions)
          faults.push_back(what + "the player's action beneath was carried out");
        // A fault's dialog goes, so that the next input meets the map.
        if (after.stacked != before.stacked) screendriver::CloseEveryDialog();
      }
    }
    if (onAttackPanel.x < 0) return;

    // The map's own right button: a drag begun on it scrolls the view on
    // over the attack panel and keeps the plan; a short click on it drops
    // the plan.
    if (!screendriver::WaitUnderGameLock([] { return g_Game->controller.assaultPlan != nullptr; }, 1) &&
        !DfPlanAnAttack(dx, dy))
      return;
    screendriver::WaitForViewAtRest();
    sDfSpot onMap;
    bool found = false;
    {
      cGameLockGuard lock;
      found = DfMapSpotBesideTopDialog(onMap);
    }
    if (!found) return;
    const sDfState before = DfRead();
    screendriver::PushRightDrag(onMap.x, onMap.y, onAttackPanel.x, onAttackPanel.y);
    mapDragScrolled = screendriver::WaitUnderGameLock(
        [&before] { return g_Game->map->viewX != before.viewX || g_Game->map->viewY != before.viewY; }, 50);
    screendriver::WaitUnderGameLock([] { return !g_Cursor.rightDown && !g_Cursor.rightDragging; }, 50);
    screendriver::WaitForViewAtRest();
    if (!DfOrderKept(before, DfRead())) faults.push_back("a right drag begun on the map dropped the order in hand");
    {
      cGameLockGuard lock;
      found = DfMapSpotBesideTopDialog(onMap);
    }
    if (!found) return;
    screendriver::PushRightClick(onMap.x, onMap.y);
    mapClickDropped = screendriver::WaitUnderGameLock([] { return g_Game->controller.assaultPlan == nullptr; }, 100);
  });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(started) << "the hot-seat game did not start";
  ASSERT_TRUE(planned) << "no attack was planned";
  std::string all, seen;
  for (const std::string& f : faults) all += f + "\n";
  for (const std::string& c : covered) seen += c + "\n";
  EXPECT_TRUE(faults.empty()) << all << "checked:\n" << seen;
  EXPECT_TRUE(mapDragScrolled) << "a right drag begun on the map did not scroll it";
  EXPECT_TRUE(mapClickDropped) << "a short right click on the map did not drop the planned attack";
}
