// Building a land unit's move path from its movement range, stepping along
// it with the change of hex control on the way, the animation that paces the
// steps, and the undo of the last move.
#include "rules/move_path.h"

#include <atomic>
#include <vector>

#include "platform/sys.h"
#include "world/game_screens.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "shell/game_lock.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

sMoveAnimation g_MoveAnimation;

namespace {

MoveClock g_moveClock = nullptr;
std::atomic<MoveStepHook> g_stepHook{nullptr};

uint32_t Now() { return g_moveClock ? g_moveClock() : sys::TickCount(); }

// Hexes held by no country (id 0) are at war with nobody.

int ModeForUnit(const cUnit& unit) { return unit.category == UNIT_CATEGORY_AIR ? ORDER_REBASE : ORDER_MOVE; }

}  // namespace

void SetMoveClock(MoveClock clock) { g_moveClock = clock; }

// --- Building the path -------------------------------------------------------

// --- Stepping ----------------------------------------------------------------

bool sMovePath::StepMove() {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!unit || !map) return false;
  if (!steps.empty()) {
    receivingCountry = map->GetHex(unit->x, unit->y)->controller;
    const sPathStep step = steps.front();
    const sHex* next = map->IsInside(step.x, step.y) ? map->GetHex(step.x, step.y) : nullptr;
    if (!next || (next->unit && next->unit != unit && IsAtWar(unit->country, next->unit->country))) {
      // An enemy met on the way (or a step off the map) ends the move here.
      steps.clear();
      stepCount = 0;
    } else {
      const int oldController = receivingCountry;
      unit->x = step.x;
      unit->y = step.y;
      unit->AddActionPoints(-step.cost);
      const int entered = next->controller;
      if (!IsAtWar(unit->country, entered)) receivingCountry = entered;
      const cCountry* own = unit->GetCountry();
      const cCountry* old = g_Game->GetCountry(oldController);
      if (own && old && own->politicalStrength >= old->politicalStrength + g_Game->rules.Int(152))
        receivingCountry = unit->country;
      const int owner = next->owner;
      if (entered != owner && receivingCountry != entered && receivingCountry != owner && owner != 0 &&
          receivingCountry != 0) {
        const cCountry* ownerCountry = g_Game->GetCountry(owner);
        if (ownerCountry && ownerCountry->IsAlliedWith(receivingCountry)) receivingCountry = owner;
      }
      map->CaptureHex(receivingCountry, step.x, step.y);
      trail.push_back(step);
      steps.pop_front();
      stepCount = static_cast<int32_t>(steps.size());
    }
  }
  if (!steps.empty()) return true;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The start hex forgets the unit in case the mover's caller left it there.
    if (!trail.empty() && map->IsInside(trail.front().x, trail.front().y) &&
        map->GetHex(trail.front().x, trail.front().y)->unit == unit)
      map->GetHex(trail.front().x, trail.front().y)->unit = nullptr;
    // Cut short on a friend's hex (the enemy hid beyond it): back to the
    // last hex of the way that is free.
    while (trail.size() > 1 && map->GetHex(unit->x, unit->y)->unit &&
           map->GetHex(unit->x, unit->y)->unit != unit) {
      trail.pop_back();
      unit->x = trail.back().x;
      unit->y = trail.back().y;
    }
    sHex* last = map->GetHex(unit->x, unit->y);
    if (!last->unit) last->unit = unit;
    else if (last->unit != unit)
      LogF(L"WARNING: %s ended its move on the held hex (%i,%i)", unit->name, unit->x, unit->y);
  }
  trail.clear();
  g_MoveAnimation.finalX = unit->x;
  g_MoveAnimation.finalY = unit->y;
  unit = nullptr;
  receivingCountry = 0;
  return false;
}

// --- Animation -----------------------------------------------------------------

namespace {

// One step of the move in progress and, after the last, the end of the move:
// the final hex selected in a human move and the state handed back. True
// while steps remain.
bool AdvanceUnitMove(int state, bool handBack = true) {
  cPlayerController& c = g_Game->controller;
  cJednostkaLadowa* mover = c.movePath.unit;
  const bool more = c.movePath.StepMove();
  if (!more) {
    c.movePath.unit = nullptr;
    if (state == kStateHumanMove) {
      c.SelectHex(g_MoveAnimation.finalX, g_MoveAnimation.finalY);
      cMap* map = g_Game->map;
      if (map && map->IsInside(g_MoveAnimation.finalX, g_MoveAnimation.finalY)) {
        if (cJednostka* there = map->GetHex(g_MoveAnimation.finalX, g_MoveAnimation.finalY)->unit;
            there && there->ComputeMovementRange(false) > 0)
          c.SetOrderMode(ModeForUnit(*there));
      }
    }
  }
  if (mover) {
    const cCountry* viewer = g_Game->humanViewCountry;
    if (viewer && (mover->country == viewer->id || viewer->IsAlliedWith(mover->country)))
      mover->RevealUnitsAround(true);
    if (viewer && IsAtWar(mover->country, viewer->id)) mover->UpdateVisibilityFor(viewer);
  }
  // Last: in state 10 the waiting worker takes the game back at once.
  if (!more && handBack) {
    g_Game->SetGameState(state - 1);
    if (state == kStateComputerMove) WakeWorkerThread();
  }
  return more;
}

}  // namespace

void AnimateUnitMove() {
  if (!g_Game) return;
  if (const int state = g_Game->GetGameState(); state != kStateHumanMove && state != kStateComputerMove) return;
  const uint32_t now = Now();
  // A step is whole under the lock: a worker being stopped ends the move
  // between two steps, never inside one.
  cGameLockGuard lock;
  const int state = g_Game->GetGameState();
  if (state != kStateHumanMove && state != kStateComputerMove) return;
  const cJednostkaLadowa* mover = g_Game->controller.movePath.unit;
  const cCountry* moverCountry = mover ? mover->GetCountry() : nullptr;
  const float delay = g_DelayValues[moverCountry && moverCountry->humanControlled ? DELAY_HUMAN_MOVE_BETWEEN
                                                                                  : DELAY_AI_MOVE_BETWEEN];
  if (static_cast<float>(now - g_MoveAnimation.lastStepTime) <= delay) return;
  if (AdvanceUnitMove(state)) g_MoveAnimation.lastStepTime = now;
}

bool WalkComputerMoveHere() {
  if (!g_Game) return false;
  // Every step is one change of the world; the lock is let go between them
  // so that the frame render goes on drawing, and a stop is taken there.
  for (bool more = true; more;) {
    {
      cGameLockGuard lock;
      if (WorkerStopRequested()) {
        EndComputerMoveWhereItStands();
        return false;
      }
      more = AdvanceUnitMove(kStateComputerMove, false);
    }
    if (const MoveStepHook hook = g_stepHook.load(); hook && more) hook();
  }
  return true;
}

bool EndComputerMoveWhereItStands() {
  if (!g_Game) return false;
  cGameLockGuard lock;
  cPlayerController& c = g_Game->controller;
  const int state = g_Game->GetGameState();
  // A human move (state 8) is the main thread's own and always ends whole.
  if (!c.movePath.unit || state == kStateHumanMove) return false;
  LogF(L"The move of %s ends at (%i,%i): the worker is being stopped", c.movePath.unit->name, c.movePath.unit->x,
       c.movePath.unit->y);
  c.movePath.steps.clear();
  c.movePath.stepCount = 0;
  // The last step of a move puts the unit down: where it stands, or on the
  // last free hex it crossed when a friend holds that one.
  AdvanceUnitMove(kStateComputerMove, false);
  if (state == kStateComputerMove) g_Game->SetGameState(kStateComputerPhase);
  return true;
}

void SetMoveStepHook(MoveStepHook hook) { g_stepHook.store(hook); }

void FinishHumanMove() {
  if (!g_Game || g_Game->GetGameState() != kStateHumanMove) return;
  while (AdvanceUnitMove(kStateHumanMove)) {
  }
}

// --- Undo ------------------------------------------------------------------------

void sMoveUndoRecord::UndoLastMove(cJednostka* unitToUndo) {
  if (!unit) {
    LogLine(TextBase().GetText("undo_impossible._no_unit_has_moved_yet!"));
    return;
  }
  if (unit != unitToUndo) {
    LogLine(TextBase().GetText("undo_impossible._only_last_unit_moved_may_undo_its_movement."));
    return;
  }
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(startX, startY)) return;
  LogF(GetCountedText("conducting_undo_movement._hexes_to_change:%i,_start_coords(%i,%i)", changeCount), changeCount,
       startX, startY);
  sHex* start = map->GetHex(startX, startY);
  if (start->unit && start->unit != unit) {
    // Another unit took the start hex since; putting this one back would
    // leave one of them without a hex.
    LogF(L"WARNING: undo of %s refused: its start hex (%i,%i) is taken", unit->name, startX, startY);
    return;
  }
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (map->IsInside(unit->x, unit->y) && map->GetHex(unit->x, unit->y)->unit == unit)
      map->GetHex(unit->x, unit->y)->unit = nullptr;
    start->unit = unit;
    unit->x = startX;
    unit->y = startY;
  }
  unit->SetActionPoints(actionPoints);
  if (auto* land = dynamic_cast<cJednostkaLadowa*>(unit)) land->movedWithoutActionPoints = false;
  for (const sHexChange& ch : changes) {
    if (map->IsInside(ch.x, ch.y)) map->GetHex(ch.x, ch.y)->SetController(ch.previousController);
  }
  cJednostka* undone = unit;
  if (g_Game) {
    cPlayerController& c = g_Game->controller;
    c.SelectHex(startX, startY);
    undone->ComputeMovementRange(false);
    c.SetOrderMode(ModeForUnit(*undone));
  }
  Clear();
}
