// The prices of new units and points.
#include "units/purchase_prices.h"

#include "world/country.h"
#include "world/unit.h"

namespace purchase {

// Levels outside 1..5 are clamped, so level 0 prices as level 1 and level 7 as level 5. Land and
// air prices grow by a rules percentage for each step above level 1: at level 3, with a row-82
// value of 10, the factor is 1 + 2 * 10 / 100 = 1.2.
float UnitPrice(const cCountry& country, int type, int level) {
  const sRulesConstants& r = country.rules;
  if (level < 1) level = 1;
  if (level > 5) level = 5;
  const float steps = static_cast<float>(level - 1);
  if (type >= UNIT_INFANTRY_DIVISION && type <= UNIT_AIRBORNE_DIVISION) {
    const float strength = r.Float(8 + level, 2 + type);
    return strength * r.Float(79, 2 + type) * (1.0f + steps * static_cast<float>(r.Int(82)) / 100.0f);
  }
  if (type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER) {
    const int a = type - UNIT_FIGHTER;
    // Air strength comes from one rules cell per air type and does not depend on level, so only
    // the row-83 percentage makes air levels differ in price.
    const float strength = static_cast<float>(r.Int(14, 1 + a));
    return strength * r.Float(81, 2 + a) * (1.0f + steps * static_cast<float>(r.Int(83)) / 100.0f);
  }
  if (type >= UNIT_AIRCRAFT_CARRIER && type <= UNIT_SUBMARINE) return r.Float(85, 1 + type - UNIT_AIRCRAFT_CARRIER);
  return 0.0f;
}

float SmpPrice(const cCountry& country) {
  const sRulesConstants& r = country.rules;
  return static_cast<float>(country.smpMaximum) * r.Float(87, 1) + r.Float(86, 1);
}

float StpPrice(const cCountry& country) {
  const sRulesConstants& r = country.rules;
  // This is integer division, so 25 sea transport points count as 2 and the price rises only at
  // each full ten.
  return static_cast<float>(country.GetTotalSTP() / 10) * r.Float(87, 2) + r.Float(86, 2);
}

float AipPrice(const cCountry& country) {
  const sRulesConstants& r = country.rules;
  return static_cast<float>(country.aipMaximum) * r.Float(87, 3) + r.Float(86, 3);
}

}  // namespace purchase
