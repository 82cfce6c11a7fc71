// The combat result record's reset.
#include "world/combat_result.h"

// The constructor calls this too, so a fresh record and a reused one start alike; every field of
// the header is set here, so a new field needs its line.
void sCombatResult::Reset() {
  type = 0;
  attackerLosses = 0.0f;
  defenderLosses = 0.0f;
  attackerHitPoints = 0.0f;
  defenderHitPoints = 0.0f;
  attackerInHitPoints = defenderInHitPoints = false;
  attackerLossesText.clear();
  defenderLossesText.clear();
  attackerDetails.clear();
  defenderDetails.clear();
  attackerCountry = -1;
  defenderCountry = -1;
  attackerKilled = defenderKilled = surrenders = retreats = false;
  cityAffected = portAffected = navalUnitsHit = intercepted = interceptionSucceeded = false;
}
