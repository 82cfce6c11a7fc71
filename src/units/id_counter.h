// The ids the game hands out to new fleets, ships, land and air units and
// convoys, each from its own counter.
#pragma once

#include <cstdint>

class cGame;

// Each raises its counter by one and returns it. At the top of the int range
// the counter stays there and each new id is the lowest one free, so no id
// is given twice and the counter never wraps round.
int32_t NewFleetId(cGame& game);
int32_t NewShipId(cGame& game);
int32_t NewLandUnitId(cGame& game);
int32_t NewAirUnitId(cGame& game);
int32_t NewConvoyId(cGame& game);

// The one rule the step, the saver and the loader share: a counter holds the
// last id given, from 0 to the top of the int range, and the step goes on
// from any such counter without passing the range. A save therefore keeps
// whatever counter play reached, and a load takes it back.
constexpr bool IsIdCounter(int64_t counter) { return counter >= 0 && counter <= INT32_MAX; }
// The counter to go on from when the last id given would be `last` (a
// scenario's highest id, or one above it): held to the counter range, since
// from the top the step gives the lowest free id.
constexpr int32_t IdCounterFrom(int64_t last) {
  return static_cast<int32_t>(last < 0 ? 0 : last > INT32_MAX ? INT32_MAX : last);
}
