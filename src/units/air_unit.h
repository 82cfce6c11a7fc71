// The air unit's place in the family. Its record and operations come with
// the air units; until then no air unit can be made, and the game's lists of
// them stay empty. Its counter is drawn with the other counters.
#pragma once

#include "units/unit.h"

class cJednostkaLotnicza : public cJednostka {
public:
  void DrawCounter(float x, float y, float depth, int phase) override;
  void DrawCounterInRect(float left, float top, float right, float bottom) override;
};
