// The air unit's place in the family. Its record and operations come with
// the air units; until then no air unit can be made, and the game's lists of
// them stay empty.
#pragma once

#include "units/unit.h"

class cJednostkaLotnicza : public cJednostka {};
