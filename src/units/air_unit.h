// The air unit's place in the family. Its operations come with the air
// units; until then no air unit can be made, and the game's lists of them
// stay empty. The record fields the tables carry are here already.
#pragma once

#include "units/unit.h"

class cJednostkaLotnicza : public cJednostka {
public:
  // The unit flew a reconnaissance in this impulse.
  bool reconDone = false;
};
