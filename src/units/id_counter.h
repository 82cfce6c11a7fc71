// The ids the game hands out to new fleets, ships, land and air units and
// convoys, each from its own counter.
#pragma once

#include <cstdint>

class cGame;

// Each raises its counter by one and returns it. The loader refuses a
// counter at the top of the int range, but one just below it still loads:
// once the top is reached each new id is the lowest one free, so no id is
// given twice and the counter never wraps round.
int32_t NewFleetId(cGame& game);
int32_t NewShipId(cGame& game);
int32_t NewLandUnitId(cGame& game);
int32_t NewAirUnitId(cGame& game);
int32_t NewConvoyId(cGame& game);
