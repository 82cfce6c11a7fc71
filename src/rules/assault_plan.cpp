// The assault plan's slots, the strengths and factors of a land battle and
// the odds column they give, and the commanders' experience from a battle.
#include "world/assault_plan.h"

#include <algorithm>

#include "shell/helpers.h"
#include "units/land_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

// A factor that bad data would make negative counts as 0: two negative
// factors must not make a strong attack, nor one an immune defender.
float NotBelowZero(float f) { return f > 0.0f ? f : 0.0f; }

// A null slot counts as not armoured, so std::any_of in GetArmourFactor can scan all six slots,
// empty ones included.
bool IsArmoured(const cUnit* u) { return u && (u->type == UNIT_ARMOURED_DIVISION || u->type == UNIT_ARMOURED_CORPS); }

// Null is not a land unit, so the factor getters fall back to their non-land branch or to 1 for a
// missing defender.
bool IsLandUnit(const cUnit* u) { return u && u->category == UNIT_CATEGORY_LAND; }

// A unit that is not a cJednostka adds 0 strength rather than failing.
float EffectiveStrengthPoints(cUnit* u) {
  auto* j = dynamic_cast<cJednostka*>(u);
  return j ? j->GetEffectiveStrengthPoints() : 0.0f;
}

// Null when there is no game, no map or the coordinates lie outside it; every caller then uses a
// neutral value, such as no river or a weather term of 1.
const sHex* HexAt(int x, int y) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  return map && map->IsInside(x, y) ? map->GetHex(x, y) : nullptr;
}

// 1 - (battle percent / 100) x (scaling / 100) for a snow or mud hex.
float WeatherTerm(int weather, const cCountry* country, const sRulesConstants& scaling) {
  // With winterBattle 50 and Float(138) of 80 the term is 1 - 0.5 x 0.8 = 0.6. A null country
  // counts as 0 percent and gives 1. Any weather other than snow and mud gives 1.
  if (weather == WEATHER_SNOW) {
    const float battle = country ? country->winterBattle : 0.0f;
    return NotBelowZero(1.0f - (battle / 100.0f) * (scaling.Float(138) / 100.0f));
  }
  if (weather == WEATHER_MUD) {
    const float battle = country ? country->mudBattle : 0.0f;
    return NotBelowZero(1.0f - (battle / 100.0f) * (scaling.Float(140) / 100.0f));
  }
  return 1.0f;
}

float RoundedProduct(double a, double b, double c, double d, double e) {
  return static_cast<float>(a * b * c * d * e);
}

// Uses the unit's own commander, else one in range. Row 130 holds the experience cap in capField
// and the percent chance in chanceField: with a chance of 25, draws of 25 or less add exactly one
// point. A commander already at the cap gains nothing.
void TryGainExperience(cUnit* u, int capField, int chanceField) {
  cCommander* c = u->commander ? u->commander : u->GetCommanderInRange();
  if (!c) return;
  const sRulesConstants& rules = u->Rules();
  if (c->experience >= rules.Int(130, capField)) return;
  if (RandomInt(1, 100) <= rules.Int(130, chanceField)) ++c->experience;
}

}  // namespace

// Compares pointers only; a null unit returns false at once, so empty slots never match it.
bool sAssaultPlan::IsAttacker(const cUnit* unit) const {
  if (!unit) return false;
  for (const cUnit* a : attackers) {
    if (a == unit) return true;
  }
  return false;
}

int sAssaultPlan::CountAttackers() const {
  int n = 0;
  for (const cUnit* a : attackers) n += a ? 1 : 0;
  return n;
}

cCountry* sAssaultPlan::GetAttackerCountry() const {
  for (const cUnit* a : attackers) {
    if (a) return a->GetCountry();
  }
  return nullptr;
}

// The slot index doubles as the side of the target hex. Across a river on that side, the
// attacker's strength is scaled by field 12 of row 31 from its own rules: 10 points with a field
// of 0.5 give 5. Without a target hex no river is applied.
float sAssaultPlan::GetAttackStrength() const {
  const sHex* target = HexAt(targetX, targetY);
  float sum = 0.0f;
  for (int i = 0; i < 6; ++i) {
    if (!attackers[i]) continue;
    float term = EffectiveStrengthPoints(attackers[i]);
    if (target && target->HasRiverOnSide(i)) term *= NotBelowZero(attackers[i]->Rules().Float(31, 12));
    sum += term;
  }
  return sum;
}

float sAssaultPlan::GetDefenderStrength() const {
  if (!defender) return 0.0f;
  // A land defender brings its effective strength points; any other defender brings the fixed
  // Float(33) of its rules.
  if (IsLandUnit(defender)) return EffectiveStrengthPoints(defender);
  return defender->Rules().Float(33);
}

float sAssaultPlan::GetFortificationFactor() const {
  if (!IsLandUnit(defender)) return 1.0f;
  const sHex* target = HexAt(targetX, targetY);
  const int fort = target ? target->fort : 0;
  // With Float(31,13) of 10 and fort 3 the factor is 1 - 10 x 3 / 100 = 0.7. Forts weaken the
  // attack side, since this factor belongs to the attack product.
  return NotBelowZero(1.0f - defender->Rules().Float(31, 13) * static_cast<float>(fort) / 100.0f);
}

// Averages over occupied slots. Each term uses the attacker's own hex and country, but the scaling
// always comes from the first attacker's rules. An attacker off the map counts as 1: one attacker
// in snow at 0.6 and one on clear ground give (0.6 + 1) / 2 = 0.8.
float sAssaultPlan::GetAttackerWeatherFactor() const {
  const cUnit* first = nullptr;
  float sum = 0.0f;
  int n = 0;
  for (const cUnit* a : attackers) {
    if (!a) continue;
    if (!first) first = a;
    ++n;
    const sHex* own = a->IsOnMap() ? HexAt(a->x, a->y) : nullptr;
    sum += own ? WeatherTerm(own->weather, a->GetCountry(), first->Rules()) : 1.0f;
  }
  return n == 0 ? 1.0f : sum / static_cast<float>(n);
}

float sAssaultPlan::GetMultiSideAttackFactor() const {
  const int n = CountAttackers();
  if (n == 0) return 1.0f;
  for (const cUnit* a : attackers) {
    // The field is picked by the attacker count: one attacker reads field 3 of row 31, six read
    // field 8. The first occupied slot's rules supply it.
    if (a) return NotBelowZero(a->Rules().Float(31, 2 + n));
  }
  return 1.0f;
}

float sAssaultPlan::GetArmourFactor() const {
  if (!defender) return 1.0f;
  const bool armouredAttacker = std::any_of(std::begin(attackers), std::end(attackers), IsArmoured);
  // An armoured defender with no armoured attacker gets field 1; this test comes before the
  // non-land one. A defender that is not a land unit gets field 2.
  if (IsArmoured(defender) && !armouredAttacker) return NotBelowZero(defender->Rules().Float(31, 1));
  if (!IsLandUnit(defender)) return NotBelowZero(defender->Rules().Float(31, 2));
  return 1.0f;
}

float sAssaultPlan::GetAttackFactor() const {
  // Leaves attack strength out; GetBattleOdds builds its own total from the separate parts.
  return RoundedProduct(GetArmourFactor(), GetMultiSideAttackFactor(), GetAttackerWeatherFactor(),
                        GetFortificationFactor(), 1.0);
}

float sAssaultPlan::GetTerrainFactor() const {
  const sHex* target = HexAt(targetX, targetY);
  if (!defender || !target || target->terrain < 1 || target->terrain > 7) return 1.0f;
  // Terrain codes 1 to 7 read fields 2 to 8 of row 32, so terrain 3 reads field 4. Any other code
  // gives 1.
  return NotBelowZero(defender->Rules().Float(32, target->terrain + 1));
}

float sAssaultPlan::GetCityFactor() const {
  const sHex* target = HexAt(targetX, targetY);
  if (!defender || !target || !target->city) return 1.0f;
  return NotBelowZero(defender->Rules().Float(32, 9));
}

float sAssaultPlan::GetDefenderWeatherFactor() const {
  const sHex* target = HexAt(targetX, targetY);
  if (!defender || !target) return 1.0f;
  // The defender's country supplies the battle percent, taken from the weather on the target hex.
  return WeatherTerm(target->weather, defender->GetCountry(), defender->Rules());
}

float sAssaultPlan::GetEntrenchmentFactor() const {
  const auto* land = dynamic_cast<const cJednostkaLadowa*>(defender);
  if (!land || !IsLandUnit(land)) return 1.0f;
  // The dynamic_cast limits this factor to cJednostkaLadowa defenders. With Float(144) of 5 and
  // entrenchment 4 the factor is 1 + 5 x 4 / 100 = 1.2.
  return NotBelowZero(1.0f + land->Rules().Float(144) * static_cast<float>(land->entrenchment) / 100.0f);
}

float sAssaultPlan::GetDefenceFactor() const {
  return RoundedProduct(GetTerrainFactor(), GetCityFactor(), GetDefenderWeatherFactor(), GetEntrenchmentFactor(),
                        1.0);
}

// Every factor is stored separately so a panel can show each one. The totals multiply the
// strengths by their factors.
sBattleOdds sAssaultPlan::GetBattleOdds() const {
  sBattleOdds o;
  o.attackStrength = GetAttackStrength();
  o.armour = GetArmourFactor();
  o.multiSide = GetMultiSideAttackFactor();
  o.attackerWeather = GetAttackerWeatherFactor();
  o.fortification = GetFortificationFactor();
  o.defenderStrength = GetDefenderStrength();
  o.terrain = GetTerrainFactor();
  o.city = GetCityFactor();
  o.defenderWeather = GetDefenderWeatherFactor();
  o.entrenchment = GetEntrenchmentFactor();
  o.totalAttack = RoundedProduct(o.armour, o.attackStrength, o.multiSide, o.attackerWeather, o.fortification);
  o.totalDefence = RoundedProduct(o.defenderStrength, o.terrain, o.city, o.defenderWeather, o.entrenchment);
  // Strength from data may be negative; no defence makes the defender immune.
  if (!(o.totalDefence > 0.0f)) o.totalDefence = 0.001f;
  // With totalAttack 12 and totalDefence 5 the ratio is 2.4, so the column is 2. A ratio from 1 to
  // just under 2 also gives column 1, but without the weak flag. A ratio of 8 or more marks an
  // overrun, so the columns run from 1 to 7.
  o.ratio = static_cast<double>(o.totalAttack) / static_cast<double>(o.totalDefence);
  // Compared before the cast, so a huge or undefined ratio never reaches it.
  if (!(o.ratio >= 1.0)) {
    o.weak = true;
    o.column = 1;
  } else if (o.ratio >= 8.0) {
    o.weak = false;
    o.overrun = true;
    o.column = 7;
  } else {
    o.weak = false;
    o.column = static_cast<int>(o.ratio);
  }
  return o;
}

// Computes every factor just to return the column.
int sAssaultPlan::GetOddsColumn() const { return GetBattleOdds().column; }

// Each occupied attacker slot rolls with chance field 4 and the defender with field 3; both use
// cap field 1. Two attackers under one commander give it two rolls.
void sAssaultPlan::GainCommanderExperience() {
  for (cUnit* a : attackers) {
    if (a) TryGainExperience(a, 1, 4);
  }
  if (defender) TryGainExperience(defender, 1, 3);
}
