// A land attack on one defender hex with up to six attackers, one across
// each side of that hex: the plan, the strengths and factors of its battle,
// the odds column they give, and the battle itself. The plan points at
// units; the game owns them.
#pragma once

#include <cstdint>

class cCountry;
class cUnit;
struct sCombatResult;

// Everything the odds of a plan rest on, worked out once so that the attack
// panel, the result text and the battle read the same numbers.
struct sBattleOdds {
  float attackStrength = 0.0f;
  float armour = 1.0f, multiSide = 1.0f, attackerWeather = 1.0f, fortification = 1.0f;
  float defenderStrength = 0.0f;
  float terrain = 1.0f, city = 1.0f, defenderWeather = 1.0f, entrenchment = 1.0f;
  // armour x attack strength x multi-side x weather x fortification, and
  // defender strength x terrain x city x weather x entrenchment, each
  // multiplied in double and rounded to float once; a defence of 0 counts
  // as 0.001.
  float totalAttack = 0.0f;
  float totalDefence = 0.001f;
  double ratio = 0.0;
  // Below 1:1 the attack is weak (column 1); from 8:1 it overruns (column 7).
  bool weak = true;
  bool overrun = false;
  int column = 1;
};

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

  // Strengths and factors; none changes anything, none is below 0. The
  // defender's side needs a defender and gives 1.0 (strength 0) without one.
  float GetAttackStrength() const;
  float GetDefenderStrength() const;
  float GetFortificationFactor() const;
  float GetAttackerWeatherFactor() const;
  float GetMultiSideAttackFactor() const;
  float GetArmourFactor() const;
  // ((armour x multi-side) x attacker weather) x fortification.
  float GetAttackFactor() const;
  float GetTerrainFactor() const;
  float GetCityFactor() const;
  float GetDefenderWeatherFactor() const;
  float GetEntrenchmentFactor() const;
  // ((terrain x city) x defender weather) x entrenchment.
  float GetDefenceFactor() const;
  // The one routine behind every odds figure of the game.
  sBattleOdds GetBattleOdds() const;
  // 1 to 7.
  int GetOddsColumn() const;

  // Once per battle, before any loss: each attacker's commander, then the
  // defender's, may gain a point of experience (one draw each below the cap).
  void GainCommanderExperience();

  // Fights the battle into `result` (reset by the caller) and files its two
  // reports; false, with nothing drawn, played or changed, when the plan has
  // no defender or no attacker. Destroyed units leave empty pointers in the
  // plan. Every land battle forgets the last move's undo record.
  //
  // Runs on the thread that plays the acting country; each change of the
  // world is made under the game lock, taken for that change only. The plan
  // must not be the player controller's own: destroying the defender drops
  // that plan, so the caller takes it out first.
  bool ResolveBattle(sCombatResult* result);
};
