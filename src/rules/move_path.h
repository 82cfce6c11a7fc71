// A land unit's move as a list of hex steps, carried out one step per
// animation tick on the main thread, and the record that undoes the last
// human move.
#pragma once

#include <cstdint>
#include <list>

class cJednostka;
class cJednostkaLadowa;
class cUnit;

struct sPathStep {
  int32_t x = 0;
  int32_t y = 0;
  int32_t cost = 0;  // action points
};

struct sMovePath {
  cJednostkaLadowa* unit = nullptr;  // null when no move runs
  // The controller the next entered hex gets; worked out anew at every step.
  int32_t receivingCountry = 0;
  std::list<sPathStep> steps;  // in travel order
  int32_t stepCount = 0;
  // The hexes the unit has stood on during this move, its start first: a
  // move cut short on a hex another unit holds ends on the last free one.
  std::list<sPathStep> trail;

  // Carries out the next step; true while steps remain. The last call puts
  // the unit on its final hex.
  bool StepMove();
  void ClearSteps();
};

struct sHexChange {
  int32_t x = 0;
  int32_t y = 0;
  int32_t previousController = 0;
};

struct sMoveUndoRecord {
  cJednostka* unit = nullptr;  // null: nothing to undo
  int32_t actionPoints = 0;
  int32_t startX = 0, startY = 0;
  std::list<sHexChange> changes;  // filled by cMap::CaptureHex
  int32_t changeCount = 0;

  // Starts a new record; the hex-change list is emptied.
  void Record(cJednostka* movedUnit, int ap, int x, int y);
  void AddChange(int x, int y, int previousController);
  // The unit panel's undo button.
  void UndoLastMove(cJednostka* unitToUndo);
  // Forgets the last move and refreshes the unit panel: after a battle, a
  // strategic move, a deployment and at the end of the turn.
  void Clear();
};

// The per-frame driver of unit moves, in game states 8 and 10.
void AnimateUnitMove();
// The computer's move that nobody watches, walked on the worker: the path
// the controller built, every step as the animation takes it (control of the
// hexes entered, the view country's sight), each under the game lock; the
// game state stays 9. True: the walk has no wait to cut short.
bool WalkComputerMoveHere();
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
