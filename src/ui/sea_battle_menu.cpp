/*
 * Runs the sea battle screen. The constructor builds the dialog from the layout, resets a square
 * grid of water hexes (outer columns marked as carrier zones), saves the map zoom and places both
 * sides' ships on the grid. Mouse clicks become picks: an own ship, then a cell to move to or a
 * target, then a second click on that target to fire. The picks are kept in selected_, previous_,
 * pickMode_ (0 none, 1 own ship, 2 target) and the cells' mark bits, and are handed to the
 * battle's Select calls. Each frame counts down the auto-end or next-round timer, scrolls and
 * glides the zoom. Close restores the saved zoom and clears g_CurrentMenu before deleting the
 * screen.
 */
#include "ui/sea_battle_menu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "rules/sea_battles.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/skin_tables.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"

namespace {

// The zoom the screen opens at, and the fallback divisor wherever g_MapScale is not positive.
constexpr float kStartZoom = 0.4f;
// Both formations centre on this row: the row offsets of kShipRow and kCarrierRow are added to it,
// so carrier 3 (offset -4) stands on row 12.
constexpr int kCentreRow = 16;

// Other ships, by their order among a side's non-carriers.
constexpr int kShipColumn[cSeaBattleMenu::kMaxOtherShips] = {0, 0, 2, 2, 0, 0, 2, 4, 4, 4, 2,
                                                               0, 0, 2, 4, 6, 6, 6, 6, 4, 2, 0};
// kShipColumn and kShipRow are read at the same index i. The column value counts outward from the
// middle: ship 7 has offset 4 and row -2, so it stands at attacker column 9 or defender column 21,
// row 14.
constexpr int kShipRow[cSeaBattleMenu::kMaxOtherShips] = {0,  -2, -1, 1, 2, -4, -3, -2, 0, 2, 3,
                                                            4,  -6, -5, -4, -3, -1, 1, 3, 4, 5, 6};
// Carriers: fifteen to a column, the second fifteen one column further out.
constexpr int kCarrierRow[15] = {0, -2, 2, -4, 4, -6, 6, -8, 8, -10, 10, -12, 12, -14, 14};

// Looks up the localised text for a key. Every caption, hint and log message below goes through
// it.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Cargo and amphibious ships have no shot. They may still be picked so that they can move.
bool CannotFire(const cJednostkaMorska* s) { return s->type == UNIT_CARGO_SHIP || s->type == UNIT_AMPHIBIOUS_SHIP; }

// Splits the grid between the sides. It decides whose half a click falls on and keeps moves on the
// mover's own half.
bool OnAttackerHalf(int column) { return column <= cSeaBattleMenu::kAttackerLastColumn; }

// False without a game or for a country the game does not return, so such ships count as the
// computer's.
bool IsHuman(const cJednostkaMorska& ship) {
  const cCountry* c = g_Game ? g_Game->GetCountry(ship.country) : nullptr;
  return c && c->humanControlled;
}

// Empty when there is no game, so messages still format.
std::wstring CountryName(int id) { return g_Game ? g_Game->GetCountryName(id) : std::wstring(); }

// The countries of a side, in the order of their first ship: "Germany, Italy".
std::wstring SideName(const tSeaBattleShips& ships) {
  // seen keeps each country to one mention. Ships of countries 5, 5 and 3 give "name of 5, name of
  // 3".
  std::vector<int> seen;
  std::wstring out;
  for (const cJednostkaMorska* s : ships) {
    if (std::find(seen.begin(), seen.end(), s->country) != seen.end()) continue;
    seen.push_back(s->country);
    out += (out.empty() ? L"" : L", ") + CountryName(s->country);
  }
  return out;
}

// The screen size is the configured resolution. Hit tests, scrolling and drawing all centre on it.
int ScreenW() { return g_Settings.resolutionX; }
int ScreenH() { return g_Settings.resolutionY; }

}  // namespace

// The game state is set and any open modal dialogs are closed before this screen builds its own
// dialog.
cSeaBattleMenu::cSeaBattleMenu(cSeaBattle& battle) : battle_(&battle) {
  if (g_Game) g_Game->SetGameState(kStateSeaBattleScreen);
  if (!ModalDialogStack.empty()) CloseTopDialogs(-1);
  LogLine(L"----- Sea Battle Screen -----");

  const sGuiLayoutEntry& frame = g_GuiLayout[kFrame];
  dialog.AddFrameAt(kFrame, frame.x, frame.y, frame.width, frame.height, 0);
  // Both labels get the same element variant and are disabled, so they only display text.
  for (const auto& [id, text] : {std::pair{kTitle, std::wstring(Text("seabattle_title"))},
                                 std::pair{kLocation, battle.SeaZoneName()}}) {
    CDXUTStatic* label = nullptr;
    if (SUCCEEDED(dialog.AddStaticFromLayout(id, text.c_str(), &label)) && label) {
      label->elementVariant = 2;
      label->Enable(false);
    }
  }
  // Adds a caption and an edit box that shows a value with a hint. It is used for rounds left and
  // for the timeout, which starts as "-".
  auto captioned = [&](int captionId, int boxId, const char* key, const char* hintKey, const wchar_t* value) {
    dialog.AddStaticFromLayout(captionId, Text(key));
    dialog.AddEditBoxFromLayout(boxId, value, Text(hintKey));
  };
  captioned(kRoundsCaption, kRoundsLeft, "seabattle_turns_left", "seabattle_turns_left_hint",
            std::to_wstring(battle.RoundsLeft()).c_str());
  captioned(kTimeoutCaption, kTimeout, "seabattle_next_turn_timeout", "seabattle_next_turn_timeout_hint", L"-");
  dialog.AddStaticFromLayout(kLogCaption, Text("seabattle_log"));
  // shown_ starts as the battle log. logShown_ counts how much of that log it already holds, so
  // that ShowLog appends only the newer part.
  shown_ = battle.BattleLog();
  logShown_ = shown_.size();
  dialog.AddMemoFromLayout(kLog, shown_.c_str());

  // In a play-by-e-mail game Retreat is hidden and the other battle buttons start disabled.
  // OnMouse also ignores all input there.
  const bool pbem = g_Game && g_Game->isPbemGame;
  dialog.AddButtonFromLayout(kRetreat, Text("seabattle_retreat"), Text("seabattle_retreat_hint"));
  dialog.AddButtonFromLayout(kAutoEnd, Text("seabattle_auto_end"), Text("seabattle_auto_end_hint"));
  dialog.AddButtonFromLayout(kExecuteShot, Text("seabattle_execute_shot"), Text("seabattle_execute_shot_hint"));
  dialog.AddButtonFromLayout(kNextRound, Text("seabattle_next_turn"), Text("seabattle_next_turn_hint"));
  dialog.AddButtonFromLayout(kClose, Text("seabattle_close"), Text("seabattle_close_hint"));
  if (CDXUTControl* retreat = dialog.FindControl(kRetreat)) retreat->Show(!pbem);
  // Retreat is enabled only when a human ship that has not moved is picked.
  SetButton(kRetreat, false);
  for (int id : {kAutoEnd, kExecuteShot, kNextRound}) SetButton(id, !pbem);
  // Close stays disabled until DisableBattleButtons runs.
  SetButton(kClose, false);

  // Every cell is rebuilt from a default and stores its own column and row. This lets a cell
  // pointer such as selected_ lead back to ShipAt. Columns 0–3 and 27 onward carry the carrier
  // zone mark.
  for (int row = 0; row < kGridSide; ++row) {
    for (int column = 0; column < kGridSide; ++column) {
      sHex& cell = Cell(column, row);
      cell = sHex();
      cell.terrain = TERRAIN_WATER;
      cell.x = static_cast<int16_t>(column);
      cell.y = static_cast<int16_t>(row);
      // Set directly: the grid belongs to no map, so no map lists its marks.
      if (column <= 3 || column >= 27) cell.markBits = kMarkCarrierZone;
    }
  }

  // The map's zoom and target zoom are saved before this screen overwrites them. kClose puts them
  // back.
  savedScale_ = g_MapScale;
  savedTargetScale_ = g_MapTargetScale;
  g_MapScale = g_MapTargetScale = kStartZoom;
  view_ = Matrix::Scaling(kStartZoom, kStartZoom);

  // Ships are placed only after the grid reset, because placing writes battleUnit into the cells.
  PlaceShips();

  // The counters of the grid are drawn at their full size.
  SelectUnitSpriteSetsAt(1.0f);
  dialog.SetVisible(true);
}

cSeaBattleMenu::~cSeaBattleMenu() = default;

// Carriers and other ships are counted separately for each side. Attackers fill leftward from the
// middle and defenders rightward. A ship past either limit gets x and y of -1 and no cell, so
// ShipAt never finds it and MarkReachableCells skips it.
void cSeaBattleMenu::PlaceShips() {
  auto place = [&](tSeaBattleShips& ships, bool attackers) {
    int carriers = 0, others = 0;
    for (cJednostkaMorska* ship : ships) {
      int column = -1, row = -1;
      if (ship->type == UNIT_AIRCRAFT_CARRIER) {
        const int j = carriers++;
        if (j < kMaxCarriers) {
          // Carriers 0–14 take column 3 (attacker) or 27 (defender). Carriers from 15 on go two
          // columns further out: carrier 16 stands at attacker column 1, row 16 + kCarrierRow[1] =
          // 14.
          const int offset = j < 15 ? 0 : 2;
          column = attackers ? 3 - offset : 27 + offset;
          row = kCentreRow + kCarrierRow[j % 15];
        }
      } else {
        const int i = others++;
        if (i < kMaxOtherShips) {
          // Ship 0 stands at column 13 or 17 on the centre row, on either side of the middle
          // columns.
          column = attackers ? 13 - kShipColumn[i] : 17 + kShipColumn[i];
          row = kCentreRow + kShipRow[i];
        }
      }
      // The ship's position is written even when it is off the grid (-1), so later bounds checks
      // reject it.
      ship->x = column;
      ship->y = row;
      if (column >= 0) Cell(column, row).battleUnit = ship;
    }
  };
  place(battle_->Attackers(), true);
  place(battle_->Defenders(), false);
}

// Returns null outside the grid, so callers may pass the -1 coordinates of an unplaced ship.
cJednostkaMorska* cSeaBattleMenu::ShipAt(int column, int row) {
  if (column < 0 || row < 0 || column >= kGridSide || row >= kGridSide) return nullptr;
  // Only the screen puts anything there, and only ships.
  return static_cast<cJednostkaMorska*>(Cell(column, row).battleUnit);
}

// When the battle is set to resolve on its own, this raises the Auto End click through the dialog,
// so it takes the same path as a real press.
void cSeaBattleMenu::AutoEndIfRequested() {
  if (!battle_->AutoResolve()) return;
  if (CDXUTControl* autoEnd = dialog.FindControl(kAutoEnd)) dialog.RaiseEvent(GuiEventButtonClicked, true, autoEnd, false);
}

// Emptying a cell also drops selected_ and previous_ if they pointed at it, so a later lookup
// through them finds no ship.
void cSeaBattleMenu::ClearCellUnit(int column, int row) {
  if (column < 0 || row < 0 || column >= kGridSide || row >= kGridSide) return;
  sHex& cell = Cell(column, row);
  cell.battleUnit = nullptr;
  // A pick of the ship that left goes with it.
  if (selected_ == &cell) selected_ = nullptr;
  if (previous_ == &cell) previous_ = nullptr;
}

// Once the battle is over, only Close remains usable.
void cSeaBattleMenu::DisableBattleButtons() {
  for (int id : {kNextRound, kExecuteShot, kAutoEnd, kRetreat}) SetButton(id, false);
  SetButton(kClose, true);
}

void cSeaBattleMenu::SetButton(int id, bool enabled) {
  if (CDXUTControl* c = dialog.FindControl(id)) c->Enable(enabled);
}

// Both enabled and shown are required, so the Retreat button hidden in play-by-e-mail never counts
// as enabled.
bool cSeaBattleMenu::ButtonEnabled(int id) {
  CDXUTControl* c = dialog.FindControl(id);
  return c && c->IsEnabled() && c->IsShown();
}

// Clears only the bits in mask. The carrier zone marks set in the constructor stay.
void cSeaBattleMenu::ClearMarks(int32_t mask) {
  for (sHex& cell : grid_) cell.markBits &= ~mask;
}

// Drops both picks, every pick mark and the pick mode together, so no half-made pick survives.
void cSeaBattleMenu::ClearPicks() {
  selected_ = previous_ = nullptr;
  ClearMarks(kMarkOwnShip | kMarkReachable | kMarkTarget);
  pickMode_ = 0;
}

// Marks the empty cells a ship may move to on its own half. Carriers reach further out (attacker
// from column 1, defender to 29); other ships reach attacker 5–13 or defender 17–25. A ship that
// has moved or is off the grid gets no marks.
void cSeaBattleMenu::MarkReachableCells(const cJednostkaMorska& ship) {
  ClearMarks(kMarkReachable);
  if (ship.movedInBattle || ship.x < 0) return;
  const bool carrier = ship.type == UNIT_AIRCRAFT_CARRIER;
  const int first = OnAttackerHalf(ship.x) ? (carrier ? 1 : 5) : 17;
  const int last = OnAttackerHalf(ship.x) ? 13 : (carrier ? 29 : 25);
  for (int c = first; c <= last; c += 2) {
    for (int r = 0; r <= 28; r += 2) {
      // Every second column is used, and the row parity alternates with c % 4. For c = 5 the
      // offset is 0 (rows 0, 2 … 28); for c = 7 it is 1 (rows 1, 3 … 29).
      const int row = r + (c % 4) / 2;
      sHex& cell = Cell(c, row);
      if (!cell.battleUnit) cell.markBits |= kMarkReachable;
    }
  }
}

// Inverts the drawing of OnFrameRender. The point is taken relative to the screen centre, divided
// by zoom, shifted by the scroll and a fixed offset, and divided by the column step. Even columns
// are drawn half a row lower, so that half row is taken off py before the row is found.
bool cSeaBattleMenu::ScreenToCell(int mx, int my, int screenW, int screenH, float zoom, int scrollX, int scrollY,
                                  int& column, int& row) {
  if (zoom <= 0.0f) return false;
  const int px = static_cast<int>(static_cast<float>(mx - screenW / 2) / zoom) + scrollX - 30;
  column = px / kHexColumnStep;
  int py = static_cast<int>(static_cast<float>(my - screenH / 2) / zoom) + scrollY - 36;
  if (column % 2 == 0) py -= kHexHalfRow;
  row = py / kHexRowStep;
  const int fx = px % kHexColumnStep, fy = py % kHexRowStep;
  constexpr float kSlope = 49.0f / 24.0f;
  auto steeper = [&](int rise) { return fx == 0 || static_cast<float>(rise) / static_cast<float>(fx) > kSlope; };
  // Within the left 24 pixels of a cell the point may lie past a slanted edge into the left
  // neighbour. With fx = 10 and fy = 9, the rise is 40 and 40/10 = 4 exceeds 49/24, so the column
  // drops by one, and the row too if the column was odd.
  if (fx < 24) {
    if (fy < 49 && steeper(49 - fy)) {
      if (column % 2 != 0) --row;
      --column;
    } else if (fy > 49 && steeper(fy - 49)) {
      if (column % 2 == 0) ++row;
      --column;
    }
  }
  // Points left of or above the grid truncate towards it: they pick nothing.
  if (px < 0 || py < 0) return false;
  return column >= 0 && row >= 0 && column < kGridSide && row < kGridSide;
}

// Picks are taken only while no auto end or next round is running and rounds remain.
bool cSeaBattleMenu::Idle() const {
  return !battle_->AutoResolve() && !battle_->NextRoundRequested() && battle_->RoundsLeft() > 0;
}

// The press is the edge from up to down. leftWasDown_ is updated before any early return, so a
// button held through a pbem frame or a busy spell is not read as a new press later.
void cSeaBattleMenu::OnMouse(bool left, bool right, bool, bool, bool, int wheelDelta, int x, int y) {
  const bool press = left && !leftWasDown_;
  leftWasDown_ = left;
  // Play-by-e-mail battles take no mouse input.
  if (g_Game && g_Game->isPbemGame) return;
  cGameLockGuard lock;
  const bool overControl = dialog.hoveredControl != nullptr;
  const int w = ScreenW(), h = ScreenH();
  if (wheelDelta != 0 && !overControl) {
    // The least zoom follows the screen size: 1920×1080 gives min(0.746, 0.356) = 0.356. A wheel
    // delta of 120 moves the target by 0.05, and StepZoomAndScroll glides towards it.
    const float least = std::min(static_cast<float>(w) / 2573.0f, static_cast<float>(h) / 3038.0f);
    g_MapTargetScale = std::clamp(g_MapTargetScale + static_cast<float>(wheelDelta) / 24.0f / 100.0f, least, 1.0f);
  }
  int column = -1, row = -1;
  bool onGrid = false;
  if (!overControl && x >= 0 && y >= 0 && x < w && y < h)
    onGrid = ScreenToCell(x, y, w, h, g_MapScale, scrollX_, scrollY_, column, row);
  // An idle press on the grid is a click. The return keeps that press from also running the
  // right-button handling below.
  if (press && !overControl && Idle()) {
    if (onGrid) ClickCell(column, row);
    return;
  }
  // A right click drops the picks at any time. Marks and Retreat are reset only while idle.
  if (right && !overControl) {
    selected_ = previous_ = nullptr;
    pickMode_ = 0;
    if (Idle()) {
      SetButton(kRetreat, false);
      ClearMarks(kMarkOwnShip | kMarkReachable | kMarkTarget);
    }
  }
}

// previous_ takes the old pick before selected_ takes this cell. The move and fire paths read
// previous_, and the refused paths restore selected_ from it.
void cSeaBattleMenu::ClickCell(int column, int row) {
  sHex& cell = Cell(column, row);
  previous_ = selected_;
  selected_ = &cell;
  cJednostkaMorska* ship = ShipAt(column, row);
  const bool attackersAct = battle_->AttackersFireNow();

  if (!ship) {
    // A move needs pickMode_ 1, a ship in the previously picked cell that has not moved, a
    // destination on the same half and a reachable mark there.
    cJednostkaMorska* mover = previous_ ? ShipAt(previous_->x, previous_->y) : nullptr;
    if (pickMode_ == 1 && mover && !mover->movedInBattle && OnAttackerHalf(previous_->x) == OnAttackerHalf(column) &&
        (cell.markBits & kMarkReachable)) {
      ClearMarks(kMarkOwnShip);
      mover->x = column;
      mover->y = row;
      cell.battleUnit = mover;
      previous_->battleUnit = nullptr;
      // Moving costs the ship its shot this round.
      mover->mayFire = false;
      mover->movedInBattle = true;
      pickMode_ = 0;
      // The ship has now moved, so this call only clears the reachable marks.
      MarkReachableCells(*mover);
      SetButton(kRetreat, false);
      // A ship that moved has given up its shot: another of its side takes it.
      if (mover == (attackersAct ? battle_->SelectedAttacker() : battle_->SelectedDefender()) &&
          cSeaBattle::CountShipsThatCanFire(attackersAct ? battle_->Attackers() : battle_->Defenders()) > 0)
        battle_->PickShips();
    }
    return;
  }

  // The side whose ships fire now, chosen by the battle rather than by the click.
  const tSeaBattleShips& firing = attackersAct ? battle_->Attackers() : battle_->Defenders();
  // The computer fires its own ships, whichever side attacked: while only its
  // ships are to fire, no click is a pick, and the line says who fires.
  if (std::none_of(firing.begin(), firing.end(), [](const cJednostkaMorska* s) { return IsHuman(*s); })) {
    // The click is refused, so the earlier pick is put back.
    selected_ = previous_;
    SetButton(kRetreat, false);
    ShowLog(text::Format(Text("seabattle_computer_fires_%s"), SideName(firing)));
    return;
  }

  // A click on the half of the side to fire is the pick of a shooter or mover. Otherwise it is a
  // target.
  if (OnAttackerHalf(column) == attackersAct) {
    // An ally's ship under the computer fights beside the player's but is
    // never his to fire or move.
    if (!IsHuman(*ship)) {
      selected_ = previous_;
      SetButton(kRetreat, false);
      ShowLog(text::Format(Text("seabattle_computer_ship_%s_%s"), ship->name, CountryName(ship->country)));
      return;
    }
    // Retreat is offered only for a ship that has not moved.
    SetButton(kRetreat, !ship->movedInBattle);
    if (ship->movedInBattle) {
      selected_ = previous_;
      ShowLog(text::Format(Text("seabattle_cannot_fire_this_round_%s"), ship->name));
      return;
    }
    if (attackersAct) battle_->SelectAttackerShip(ship->id);
    else battle_->SelectDefenderShip(ship->id);
    // The battle takes only a ship that may still fire: a refused pick is
    // not marked, and the player learns why at once. A cargo or amphibious
    // ship has no shot to give but may still move, so it is marked for that.
    // The battle keeps its earlier pick when it refuses, which may be this
    // very ship: whether it may fire is asked of the ship.
    if ((attackersAct ? battle_->SelectedAttacker() : battle_->SelectedDefender()) != ship || !ship->mayFire) {
      // The message is shown, but a cargo or amphibious ship still goes on to be marked for a move
      // below.
      ShowLog(WhyNotFire(*ship));
      if (!CannotFire(ship)) {
        selected_ = previous_;
        SetButton(kRetreat, false);
        return;
      }
    }
    // The own-ship mark moves to this cell and mode 1 begins, so the next empty reachable click
    // moves the ship and the next enemy click sets the target.
    ClearMarks(kMarkOwnShip | kMarkTarget);
    cell.markBits |= kMarkOwnShip;
    pickMode_ = 1;
    MarkReachableCells(*ship);
    return;
  }

  // A target on the other side.
  SetButton(kRetreat, false);
  // The shooter is the first cell that carries the own-ship mark and still holds a ship.
  sHex* pickedCell = MarkedCell(kMarkOwnShip);
  cJednostkaMorska* picked = pickedCell ? ShipAt(pickedCell->x, pickedCell->y) : nullptr;
  // A click that comes to nothing says why, rather than leaving the player
  // to guess.
  if (!ship->fleetActiveInBattle) {
    ShowLog(text::Format(Text("seabattle_target_not_spotted_%s"), ship->name));
    return;
  }
  if (!picked) {
    ShowLog(text::Format(Text("seabattle_pick_shooter_first_%s"), SideName(firing)));
    return;
  }
  if (const std::wstring why = WhyNotFire(*picked); !why.empty()) {
    ShowLog(why);
    return;
  }
  // Only the ship the player picked fires: the battle may have chosen
  // another of the side since.
  if (attackersAct) battle_->SelectAttackerShip(picked->id);
  else battle_->SelectDefenderShip(picked->id);
  auto selectTarget = [&] {
    if (attackersAct) battle_->SelectDefenderShip(ship->id);
    else battle_->SelectAttackerShip(ship->id);
  };
  // In mode 1 the first target click picks and marks it. In mode 2 a click on the marked target
  // fires, and a click on another target moves the mark there. In mode 0 no target is set.
  if (pickMode_ == 1) {
    selectTarget();
    ClearMarks(kMarkReachable);
    cell.markBits |= kMarkTarget;
    pickMode_ = 2;
  } else if (pickMode_ == 2) {
    if (cell.markBits & kMarkTarget) {
      FirePicks();
    } else {
      ClearMarks(kMarkTarget);
      cell.markBits |= kMarkTarget;
      selectTarget();
    }
  }
}

// The shot is made under the game lock. The rounds box and the memo are refreshed afterwards.
void cSeaBattleMenu::ExecuteShot() {
  cGameLockGuard lock;
  battle_->ExecuteShot();
  // The side to fire and its ships have changed: an old pick would fire a
  // ship the player no longer means.
  ClearPicks();
  SetButton(kRetreat, false);
  ShowRoundsLeft();
  ShowLog();
}

// Cells are searched in grid order. A mark left on an emptied cell is skipped because it holds no
// ship.
sHex* cSeaBattleMenu::MarkedCell(int32_t mark) {
  for (sHex& c : grid_)
    if ((c.markBits & mark) && c.battleUnit) return &c;
  return nullptr;
}

// An unarmed ship is reported first, then one with no shot left or no hit points. An empty result
// means the ship may fire.
std::wstring cSeaBattleMenu::WhyNotFire(const cJednostkaMorska& ship) {
  if (CannotFire(&ship)) return text::Format(Text("seabattle_cannot_fire_unarmed_%s"), ship.name);
  if (!ship.mayFire || ship.hitPoints <= 0) return text::Format(Text("seabattle_cannot_fire_this_round_%s"), ship.name);
  return {};
}

// Fires the marked shooter at the marked target. Without a shooter it either prompts the player or
// lets the computer's side fire.
void cSeaBattleMenu::FirePicks() {
  cGameLockGuard lock;
  const bool attackersAct = battle_->AttackersFireNow();
  tSeaBattleShips& firing = attackersAct ? battle_->Attackers() : battle_->Defenders();
  sHex* shooterCell = MarkedCell(kMarkOwnShip);
  sHex* targetCell = MarkedCell(kMarkTarget);
  cJednostkaMorska* shooter = shooterCell ? ShipAt(shooterCell->x, shooterCell->y) : nullptr;
  cJednostkaMorska* target = targetCell ? ShipAt(targetCell->x, targetCell->y) : nullptr;
  if (!shooter) {
    // With a ship of a human country still to fire, the shot is the
    // player's to choose; otherwise the computer's side fires its own.
    const bool playerChooses = std::any_of(firing.begin(), firing.end(), [](const cJednostkaMorska* s) {
      return IsHuman(*s) && s->hitPoints > 0 && s->mayFire && !CannotFire(s);
    });
    if (playerChooses) ShowLog(text::Format(Text("seabattle_pick_shooter_first_%s"), SideName(firing)));
    else ExecuteShot();
    return;
  }
  if (const std::wstring why = WhyNotFire(*shooter); !why.empty()) {
    ShowLog(why);
    return;
  }
  if (!target) {
    ShowLog(text::Format(Text("seabattle_pick_target_first_%s"), shooter->name));
    return;
  }
  // The selections go by side. When defenders fire, the attacker selection is the target and the
  // defender selection is the shooter.
  battle_->SelectAttackerShip(attackersAct ? shooter->id : target->id);
  battle_->SelectDefenderShip(attackersAct ? target->id : shooter->id);
  // Whatever the battle would not take, nothing fires in the player's name.
  if (battle_->SelectedAttacker() != (attackersAct ? shooter : target) ||
      battle_->SelectedDefender() != (attackersAct ? target : shooter)) {
    ShowLog(WhyNotFire(*shooter));
    return;
  }
  ExecuteShot();
}

// Writes the battle's remaining rounds into the rounds box.
void cSeaBattleMenu::ShowRoundsLeft() {
  if (auto* box = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kRoundsLeft, kControlEditBox)))
    box->SetContents(std::to_wstring(battle_->RoundsLeft()).c_str());
}

// shown_ also holds hint lines that the battle log lacks, so only the part of the log past
// logShown_ is appended, never the whole log again.
void cSeaBattleMenu::ShowLog(const std::wstring& hint) {
  const std::wstring& log = battle_->BattleLog();
  // If the log has grown shorter, nothing is appended, but logShown_ still follows its new size.
  if (log.size() > logShown_) shown_.append(log, logShown_, std::wstring::npos);
  logShown_ = log.size();
  if (!hint.empty()) shown_ += L"\n" + hint;
  if (auto* memo = static_cast<CDXUTMemo*>(dialog.FindControlOfType(kLog, kControlMemo))) {
    memo->SetContents(shown_.c_str());
    memo->ScrollToEnd();
  }
}

void cSeaBattleMenu::SetTimeoutText(const wchar_t* text) {
  if (auto* box = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kTimeout, kControlEditBox)))
    box->SetContents(text);
}

// Every button runs under the game lock. Frame moves and key presses also call in here.
void cSeaBattleMenu::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  cGameLockGuard lock;
  switch (controlId) {
    case kRetreat: {
      // Retreat acts on the ship in the currently selected cell, if any, and then drops all picks.
      cJednostkaMorska* ship = selected_ ? ShipAt(selected_->x, selected_->y) : nullptr;
      if (ship) battle_->TryRetreat(ship);
      ClearPicks();
      SetButton(kRetreat, false);
      ShowLog();
      break;
    }
    case kClose: {
      // The worker watches this pointer: once it is cleared it goes on.
      g_CurrentMenu = nullptr;
      // The play callbacks, game state, zoom and sprite sets are restored before
      // DeleteScreen(this). Nothing in this case runs after that call.
      GameScreens().InstallPlayCallbacks();
      if (g_Game) g_Game->SetGameState(kStateSeaBattles);
      g_MapScale = savedScale_;
      g_MapTargetScale = savedTargetScale_;
      SelectUnitSpriteSetsAt(g_MapScale);
      DeleteScreen(this);
      break;
    }
    case kNextRound:
    case kAutoEnd:
      // The buttons stay off while the battle runs its rounds. OnFrameMove enables them again when
      // a round ends with rounds left.
      for (int id : {kExecuteShot, kNextRound, kAutoEnd, kRetreat}) SetButton(id, false);
      ClearPicks();
      // Only one of the two runs, so that one shot is fired per frame.
      if (controlId == kNextRound) battle_->RequestNextRound();
      else battle_->RequestAutoEnd();
      break;
    // Also raised by OnFrameMove while auto end runs. Not idle, it takes the ExecuteShot branch.
    case kExecuteShot:
      // A running auto end fires the battle's own shots; the player's Fire
      // fires the player's picks.
      if (Idle()) FirePicks();
      else ExecuteShot();
      break;
    default:
      break;
  }
}

// sendProgrammaticEvents is set only for this one event, and its earlier value is put back.
void cSeaBattleMenu::RaiseClick(int id) {
  CDXUTControl* button = dialog.FindControl(id);
  if (!button) return;
  const bool before = dialog.sendProgrammaticEvents;
  dialog.sendProgrammaticEvents = true;
  dialog.RaiseEvent(GuiEventButtonClicked, false, button, true);
  dialog.sendProgrammaticEvents = before;
}

// Arrow keys set and clear bits in arrowKeys_ (1 left, 2 up, 4 right, 8 down) on both press and
// release, and Scroll reads them each frame. Letter keys act only on press.
void cSeaBattleMenu::OnKeyboard(UINT key, bool keyDown, bool) {
  unsigned arrow = 0;
  switch (key) {
    case VK_LEFT: arrow = 1; break;
    case VK_UP: arrow = 2; break;
    case VK_RIGHT: arrow = 4; break;
    case VK_DOWN: arrow = 8; break;
    default: break;
  }
  if (arrow) {
    arrowKeys_ = keyDown ? (arrowKeys_ | arrow) : (arrowKeys_ & ~arrow);
    return;
  }
  if (!keyDown) return;
  int id = 0;
  switch (key) {
    case 'C': id = kClose; break;
    case 'E': id = kAutoEnd; break;
    case 'M': id = kExecuteShot; break;
    case 'R': id = kRetreat; break;
    case 'T': id = kNextRound; break;
    default: return;
  }
  // A key may do only what its button allows: C never closes a battle in play.
  if (ButtonEnabled(id)) RaiseClick(id);
}

// Auto end counts the step timer down and fires through the Fire button's path when the timer
// drops below zero. Otherwise the countdown is shown with one decimal, so 1.27 shows "1.3".
void cSeaBattleMenu::OnFrameMove(Device*, double time, float elapsed) {
  cGameLockGuard lock;
  char timeout[32];
  if (battle_->AutoResolve() && battle_->RoundsLeft() > 0) {
    battle_->SetStepTimer(battle_->StepTimer() - elapsed);
    if (battle_->StepTimer() < 0) {
      OnGuiEvent(GuiEventButtonClicked, kExecuteShot, nullptr);
      if (battle_->RoundsLeft() <= 0) SetTimeoutText(L"-");
      battle_->SetStepTimer(-1.0f);
    } else {
      std::snprintf(timeout, sizeof timeout, "%.1f", static_cast<double>(battle_->StepTimer()));
      SetTimeoutText(text::Utf8ToWide(timeout).c_str());
    }
  } else if (battle_->NextRoundRequested()) {
    battle_->SetStepTimer(battle_->StepTimer() - elapsed);
    if (battle_->StepTimer() < 0) {
      const int before = battle_->RoundsLeft();
      ExecuteShot();
      if (battle_->RoundsLeft() != before) {
        battle_->ClearNextRoundRequest();
        for (int id : {kNextRound, kExecuteShot, kAutoEnd}) SetButton(id, battle_->RoundsLeft() > 0);
        SetTimeoutText(L"-");
      }
      battle_->SetStepTimer(-1.0f);
    } else {
      std::snprintf(timeout, sizeof timeout, "%.1f", static_cast<double>(battle_->StepTimer()));
      SetTimeoutText(text::Utf8ToWide(timeout).c_str());
    }
  }
  // lastTimeX_ and lastTimeY_ are stored after Scroll, so the next frame steps by exactly one
  // frame's time.
  Scroll(time);
  StepZoomAndScroll(elapsed);
  lastTimeX_ = lastTimeY_ = time;
}

void cSeaBattleMenu::Scroll(double time) {
  const int mx = g_Cursor.mouseX, my = g_Cursor.mouseY;
  if (mx < 0 || my < 0 || mx >= ScreenW() || my >= ScreenH() || dialog.hoveredControl) return;
  const sGuiLayoutEntry& edges = g_GuiLayout[kScrollEdgesRow];
  const float z = g_MapScale > 0 ? g_MapScale : kStartZoom;
  // The first frame has no previous time to step from.
  const double stepX = lastTimeX_ < 0 ? 0.0 : (time - lastTimeX_) * 1000.0 / z;
  const double stepY = lastTimeY_ < 0 ? 0.0 : (time - lastTimeY_) * 1000.0;
  // A layout without the row leaves the edges still; the keys still scroll.
  const bool useEdges = edges.width > edges.x && edges.height > edges.y;
  int m = 0, o = 0;
  bool any = false;
  // The layout row's x and y are the left and top edges, and its width and height the right and
  // bottom ones. Right wins over left and down over up when both apply.
  if ((useEdges && mx >= edges.width) || (arrowKeys_ & 4u)) {
    m = static_cast<int>(stepX), any = true;
  } else if ((useEdges && mx <= edges.x) || (arrowKeys_ & 1u)) {
    m = -static_cast<int>(stepX), any = true;
  }
  if ((useEdges && my >= edges.height) || (arrowKeys_ & 8u)) {
    o = static_cast<int>(stepY), any = true;
  } else if ((useEdges && my <= edges.y) || (arrowKeys_ & 2u)) {
    o = -static_cast<int>(stepY), any = true;
  }
  if (!any) return;
  // Scroll and target move by the same amount. The speed becomes twice the gap that remains, with
  // a small least speed, so the glide in StepZoomAndScroll still moves.
  scrollY_ = ViewY(scrollY_ + o);
  scrollX_ = ViewX(scrollX_ + m);
  targetX_ = ViewX(targetX_ + m);
  targetY_ = ViewY(targetY_ + o);
  speedX_ = static_cast<float>(targetX_ - scrollX_) * 2.0f;
  speedY_ = static_cast<float>(targetY_ - scrollY_) * 2.0f;
  if (speedX_ != 0.0f && speedX_ > -0.1f && speedX_ < 0.1f) speedX_ = speedX_ < 0 ? -0.1f : 0.1f;
  if (speedY_ > 0.0f && speedY_ < 0.1f) speedY_ = 0.05f;
  if (speedY_ < 0.0f && speedY_ > -0.1f) speedY_ = -0.1f;
}

// The one bound of the view, wherever it is moved from: the keys, the
// screen's edges and a right drag all leave the battle's grid in sight.
int cSeaBattleMenu::ViewX(int x) const { return std::clamp(x, kViewMin, maxX_); }
int cSeaBattleMenu::ViewY(int y) const { return std::clamp(y, kViewMin, maxY_); }

// The zoom moves towards its target at 0.5 per second, so 0.4 to 0.45 takes five frames of 0.02 s.
// The view matrix is rebuilt only while the zoom changes.
void cSeaBattleMenu::StepZoomAndScroll(float elapsed) {
  if (g_MapScale != g_MapTargetScale) {
    const float step = 0.5f * elapsed;
    const float diff = g_MapTargetScale - g_MapScale;
    g_MapScale = std::fabs(diff) <= step ? g_MapTargetScale : g_MapScale + (diff > 0 ? step : -step);
    view_ = Matrix::Scaling(g_MapScale, g_MapScale);
  }
  const float z = g_MapScale > 0 ? g_MapScale : kStartZoom;
  // While the right button drags, the view follows the drag from the last target. On release the
  // result becomes the new target and scroll, and the release flag is consumed.
  if (g_Cursor.rightDragging) {
    scrollX_ = ViewX(targetX_ - static_cast<int>(static_cast<float>(g_Cursor.rightDragX) / z));
    scrollY_ = ViewY(targetY_ - static_cast<int>(static_cast<float>(g_Cursor.rightDragY) / z));
    speedX_ = speedY_ = 0;
    return;
  }
  if (g_Cursor.rightReleased) {
    targetX_ = scrollX_ = ViewX(targetX_ - static_cast<int>(static_cast<float>(g_Cursor.rightDragX) / z));
    targetY_ = scrollY_ = ViewY(targetY_ - static_cast<int>(static_cast<float>(g_Cursor.rightDragY) / z));
    g_Cursor.rightReleased = false;
    return;
  }
  // The glide snaps to the target when one step would reach or pass it.
  auto glide = [elapsed](int& current, int target, float& speed) {
    const float step = speed * elapsed;
    if (std::fabs(static_cast<float>(target - current)) <= std::fabs(step)) {
      current = target;
      speed = 0;
      return;
    }
    // Whole pixels: a slow glide still arrives.
    int move = static_cast<int>(step);
    if (move == 0 && step != 0.0f) move = step > 0 ? 1 : -1;
    current += move;
  };
  glide(scrollX_, targetX_, speedX_);
  glide(scrollY_, targetY_, speedY_);
}

// left and top are in unscaled units. At zoom 0.5 on a screen 1920 pixels wide, left is 1920 -
// scrollX, which view_ scales so that the scroll point lands at pixel 960, the screen centre.
void cSeaBattleMenu::OnFrameRender(float elapsed) {
  if (!dialog.GetVisible()) return;
  if (Sprite* sprite = draw::SharedSprite()) {
    const float z = g_MapScale > 0 ? g_MapScale : kStartZoom;
    const float left = static_cast<float>(ScreenW()) / (2 * z) - static_cast<float>(scrollX_);
    const float top = static_cast<float>(ScreenH()) / (2 * z) - static_cast<float>(scrollY_);
    // The icons show what the side to fire may do, and whom it may hit.
    const int side = battle_->AttackersFireNow() ? 1 : 0;
    sprite->SetTransform(view_);
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    for (int row = 0; row < kGridSide; ++row) {
      for (int column = 0; column < kGridSide; ++column) {
        const float x = left + static_cast<float>(kHexColumnStep * column);
        // Even columns sit half a row lower, the same layout ScreenToCell reverses.
        const float y = top + static_cast<float>(kHexRowStep * row + (column % 2 == 0 ? kHexHalfRow : 0));
        Cell(column, row).DrawTileMarkAndUnit(x, y, 0.0f, side, kMarkTarget);
      }
    }
    sprite->End();
    sprite->SetTransform(Matrix::Identity());
  }
  dialog.Draw(elapsed);
}
