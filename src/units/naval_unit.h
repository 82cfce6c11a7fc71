// The naval unit's place in the family. Its record and operations come with
// the naval units; until then no ship can be made, and the game's lists of
// them stay empty.
#pragma once

#include "units/unit.h"

class cJednostkaMorska : public cUnit {};
