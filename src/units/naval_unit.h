// The naval unit's place in the family. Its record and operations come with
// the naval units; until then no ship can be made, and the game's lists of
// them stay empty. What its counter reads is here already.
#pragma once

#include "units/unit.h"

class cFleet;

class cJednostkaMorska : public cUnit {
public:
  // With `battleIcons` the sea-battle grid's icons show for `side` (0 or 1).
  void DrawCounter(float x, float y, float depth, bool battleIcons, int side);
  void DrawCounterInRect(float left, float top, float right, float bottom);

  cFleet* fleet = nullptr;  // not owned
  int32_t hitPoints = 0;
  int32_t maxHitPoints = 0;
  bool mayFire = false;
  bool fleetActiveInBattle = false;
};
