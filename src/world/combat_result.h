// The outcome of one combat, carried from the rule that resolved it to the
// combat-result dialog: a type, losses, four texts, the two countries and
// the outcome flags.
#pragma once

#include <cstdint>
#include <string>

struct sCombatResult {
  sCombatResult() { Reset(); }

  // Type 0, no losses, empty texts (their storage kept), countries -1, no flags.
  void Reset();

  int32_t type = 0;
  float attackerLosses = 0.0f;
  float defenderLosses = 0.0f;
  // Ships lose hit points, which are no strength points: each side's are
  // counted apart, under their own words.
  float attackerHitPoints = 0.0f;
  float defenderHitPoints = 0.0f;
  // The side's lines count hit points (a ship's side): a side that lost
  // nothing still reads its total in those.
  bool attackerInHitPoints = false;
  bool defenderInHitPoints = false;
  std::wstring attackerLossesText;
  std::wstring defenderLossesText;
  std::wstring attackerDetails;
  std::wstring defenderDetails;
  int32_t attackerCountry = -1;
  int32_t defenderCountry = -1;
  // Writers only ever set the flags; Reset clears them.
  bool attackerKilled = false;
  bool defenderKilled = false;
  bool surrenders = false;
  bool retreats = false;
  bool cityAffected = false;
  bool portAffected = false;
  bool navalUnitsHit = false;
  bool intercepted = false;
  bool interceptionSucceeded = false;
};
