// A land unit's move as a list of hex steps, and the record that undoes the
// last human move: the controller's plain state, stepped and undone by the
// rules.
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
