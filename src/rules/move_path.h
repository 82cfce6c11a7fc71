// The animation that carries a land unit's move path out, one step per tick
// on the main thread.
#pragma once

#include <cstdint>

#include "world/move_path.h"

// The per-frame driver of unit moves, in game states 8 and 10.
void AnimateUnitMove();
// The computer's move that nobody watches, walked on the worker: the path
// the controller built, every step as the animation takes it (control of the
// hexes entered, the view country's sight), each under the game lock; the
// game state stays 9. A stop of the worker is taken between two steps: the
// move then ends where the unit stands and the walk returns false.
bool WalkComputerMoveHere();
// A computer move in progress, shown or not, ended at once between two
// steps, as a stop of the worker wants it: the unit stands on the hex it has
// reached (or on the last free one it crossed) and state 10 goes back to 9.
// Takes the game lock; false when no computer move was in progress.
bool EndComputerMoveWhereItStands();
// Called on the worker after each step of a walk but the last, without the
// lock; tests stop the worker there. Null: nothing is called.
using MoveStepHook = void (*)();
void SetMoveStepHook(MoveStepHook hook);
// A human move in progress (state 8) carried to its end at once: every
// step, the final hex and state 7. Nothing in any other state.
void FinishHumanMove();

// The millisecond clock the animation reads; null restores the tick count.
using MoveClock = uint32_t (*)();
void SetMoveClock(MoveClock clock);

// What the animation keeps between frames.
struct sMoveAnimation {
  uint32_t lastStepTime = 0;
  int32_t finalX = -1, finalY = -1;  // where the last finished move ended
};
extern sMoveAnimation g_MoveAnimation;
