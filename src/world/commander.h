// A named officer of one country who commands one unit of his kind and lends
// his bonus to it and, over a short distance, to units of its kind nearby.
#pragma once

#include <cstdint>
#include <string>

class cUnit;

class cCommander {
public:
  enum eState : int32_t { kInHeadquarters = 0, kGoingToHeadquarters = 1, kAssigned = 2 };

  // The bonus at hex distance d from his unit: the skill and experience sum,
  // plus 1 on his own unit, scaled down by distance within the command
  // range, and the sum undiminished beyond it.
  float GetBonus(int d) const;

  int32_t id = 0;
  std::wstring name;
  int32_t country = 0;
  int32_t type = 0;  // the unit category he can command
  int32_t skill = 0;
  int32_t experience = 0;
  int32_t state = kInHeadquarters;
  cUnit* unit = nullptr;  // not owned; null unless assigned
};
