// The bookkeeping of the controller's move, undo and assault-plan records.
#include "world/player_controller.h"

#include "world/assault_plan.h"
#include "world/game_screens.h"

// Destroys the owned plan; assaultPlan is null afterwards.
void cPlayerController::DeleteAssaultPlan() { assaultPlan.reset(); }

// The count and the trail are reset together with the steps.
void sMovePath::ClearSteps() {
  steps.clear();
  stepCount = 0;
  trail.clear();
}

// A new move: the previous move's changes are dropped.
void sMoveUndoRecord::Record(cJednostka* movedUnit, int ap, int x, int y) {
  unit = movedUnit;
  actionPoints = ap;
  startX = x;
  startY = y;
  changes.clear();
  changeCount = 0;
}

void sMoveUndoRecord::AddChange(int x, int y, int previousController) {
  changes.push_back({x, y, previousController});
  ++changeCount;
}

// With unit null the record holds no move to undo.
void sMoveUndoRecord::Clear() {
  unit = nullptr;
  changes.clear();
  changeCount = 0;
  GameScreens().RefreshUnitPanel();
}

// Empties only the first matching slot; the other attackers keep their positions.
void sAssaultPlan::RemoveAttacker(const cUnit* unit) {
  for (cUnit*& a : attackers) {
    if (a == unit) {
      a = nullptr;
      return;
    }
  }
}
