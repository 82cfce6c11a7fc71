// The naval unit's place in the family: the record that naval_units.csv
// fills. Its operations come with the naval units; until then a ship marks
// no port and has no movement range.
#pragma once

#include <cstdint>

#include "units/unit.h"

class cFleet;
class cJednostkaLadowa;

class cJednostkaMorska : public cUnit {
public:
  cJednostkaMorska() { category = UNIT_CATEGORY_NAVAL; }

  int MarkDeploymentHexes(bool) override { return 0; }
  int ComputeMovementRange(bool) override { return 0; }

  int32_t fleetId = -1;
  cFleet* fleet = nullptr;  // not owned
  int32_t hitPoints = 0;
  int32_t maxHitPoints = 0;
  cJednostkaLadowa* carriedUnit = nullptr;  // not owned
  bool marked = false;
  bool mayFire = false;
  bool movedInBattle = false;
  bool fleetActiveInBattle = false;
  bool shoreBombardmentDone = false;
  bool airstrikeDone = false;
  bool reconDone = false;
  bool canBeRepaired = false;
  int32_t lastImpulseInPort = 0;
};
