// A land attack on one defender hex with up to six attackers, one across
// each side of that hex. The plan points at units; the game owns them.
#pragma once

#include <cstdint>

class cCountry;
class cUnit;
struct sCombatResult;

struct sAssaultPlan {
  cUnit* defender = nullptr;
  int32_t targetX = 0;
  int32_t targetY = 0;
  // Slot i: the unit on the target hex's neighbour in direction i.
  cUnit* attackers[6] = {};

  void SetAttacker(int slot, cUnit* unit) { attackers[slot] = unit; }
  void ClearAttacker(int slot) { attackers[slot] = nullptr; }
  void RemoveAttacker(const cUnit* unit);
  bool IsAttacker(const cUnit* unit) const;
  int CountAttackers() const;
  // The country of the first occupied slot; null with no attacker.
  cCountry* GetAttackerCountry() const;

  // Fights the battle; false when the plan has no defender or no attacker.
  // Every land battle forgets the last move's undo record.
  bool ResolveBattle(sCombatResult* result);
};
