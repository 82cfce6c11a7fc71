// What the geography asks of the unit standing on a hex, and of a unit it is
// handed. The answers in force come from the unit classes; tests put stand-ins
// in their place.
#pragma once

#include <string>

class cCountry;
class cUnit;
struct sHex;

struct sOccupantQueries {
  // The unit on the hex; the hex always holds one when these are called.
  int (*countryOnHex)(const sHex& hex);
  float (*effectiveStrengthOnHex)(const sHex& hex);
  int (*commanderSkillOnHex)(const sHex& hex);  // 0 without a commander
  int (*levelOnHex)(const sHex& hex);
  std::wstring (*nameOnHex)(const sHex& hex);
  // The unit leaves the game with the whole cleanup of a kill.
  void (*killOnHex)(sHex& hex);
  void (*changeLevelOnHex)(sHex& hex, int delta);

  // A unit handed over by pointer.
  int (*countryOf)(const cUnit* unit);
  bool (*isAirUnit)(const cUnit* unit);
  // Its supply source; (-1, -1) when it has none.
  void (*supplySource)(const cUnit* unit, int& x, int& y);

  // The air side of a country at a hex: friendly over enemy fighter strength,
  // -1 when no enemy fighter reaches it.
  float (*airSuperiorityRatio)(const cCountry& country, int x, int y);
};

// The answers in force. Entries left null in `queries` keep the units' own answer.
const sOccupantQueries& OccupantQueries();
void SetOccupantQueries(const sOccupantQueries& queries);
// Back to the units' own answers.
void ResetOccupantQueries();
