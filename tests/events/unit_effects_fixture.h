// The small sea of the naval tests as the stage of the unit effects, with a
// coastal land hex, and helpers that build an effect and count where the
// units of the game ended up.
//
//      x: 0 1 2 3 4 5 6 7      (1,2) is coastal land on zone 1;
//  y0:    ~ ~ ~ . ~ ~ ~ ~      (6,2) and (3,0) are inland.
//  y1:    ~ ~ ~ P ~ ~ ~ ~      Zones 1..3 are open sea, 4..6 the ports
//  y2:    A . ~ . ~ ~ . .      A, B and C, all held by country 1.
//  y3:    . B ~ ~ ~ ~ . C
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "units/navy_fixture.h"

namespace evunits {

inline sEventEffect Effect(const wchar_t* method, std::vector<double> params, const wchar_t* name = L"") {
  sEventEffect e;
  e.line = 40;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  e.paramString[0] = name;
  return e;
}

class EffectsGame : public navytest::NavyGame {
public:
  explicit EffectsGame(const sRulesConstants& rules = unittest::Rules()) : NavyGame(rules) {
    hex(1, 2).seaNode = 1;  // coastal
  }

  template <typename List>
  static int CountIn(const List& list, const cUnit* u) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == u; }));
  }
  // In how many of the game's unit lists the unit is.
  int ListsHolding(const cUnit* u) {
    cGame& g = game();
    return CountIn(g.landUnits, u) + CountIn(g.landUnitsOnTransports, u) + CountIn(g.landUnitsOnAmphibious, u) +
           CountIn(g.airUnits, u) + CountIn(g.navalUnits, u) + CountIn(g.reservePool, u) +
           CountIn(g.navalReservePool, u);
  }
};

}  // namespace evunits
