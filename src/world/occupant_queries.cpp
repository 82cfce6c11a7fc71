// The answers the geography gets about units: the unit classes' own.
#include "world/occupant_queries.h"

#include "shell/console_log.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/hex.h"
#include "world/unit.h"

namespace {

// A hex without a unit answers as "no such unit".
int CountryOnHex(const sHex& h) { return h.unit ? h.unit->country : 0; }
float StrengthOnHex(const sHex& h) { return h.unit ? h.unit->GetEffectiveStrengthPoints() : 0.0f; }
// Also 0 when the unit has no commander.
int SkillOnHex(const sHex& h) { return h.unit && h.unit->commander ? h.unit->commander->skill : 0; }
int LevelOnHex(const sHex& h) { return h.unit ? h.unit->level : 0; }
std::wstring NameOnHex(const sHex& h) { return h.unit ? h.unit->GetName() : std::wstring(); }
void KillOnHex(sHex& h) {
  if (h.unit) h.unit->Kill();
}
void ChangeLevelOnHex(sHex& h, int delta) {
  if (h.unit) h.unit->ChangeLevel(delta);
}
int CountryOf(const cUnit* u) { return u ? u->country : 0; }
bool IsAir(const cUnit* u) { return u && u->category == UNIT_CATEGORY_AIR; }
// With no unit, both coordinates become -1, the same answer as a unit without a supply source.
void Supply(const cUnit* u, int& x, int& y) {
  if (u) {
    u->GetSupplySource(x, y);
  } else {
    x = y = -1;
  }
}
float AirRatio(const cCountry& c, int x, int y) { return c.GetAirSuperiorityRatio(x, y); }

// The units' own answers, in the field order of sOccupantQueries; both SetOccupantQueries and
// ResetOccupantQueries fall back to this table.
constexpr sOccupantQueries kUnitAnswers{&CountryOnHex, &StrengthOnHex, &SkillOnHex, &LevelOnHex,
                                   &NameOnHex,    &KillOnHex,     &ChangeLevelOnHex, &CountryOf, &IsAir,
                                   &Supply,       &AirRatio};

// The table in force, starting as the units' answers. OccupantQueries hands out a reference to it,
// so a later Set changes what holders of that reference see.
sOccupantQueries g_queries = kUnitAnswers;

template <typename F>
void Take(F& slot, F given, F fallback) {
  // A null entry takes the fallback, so g_queries never holds a null pointer.
  slot = given ? given : fallback;
}

}  // namespace

const sOccupantQueries& OccupantQueries() { return g_queries; }

void SetOccupantQueries(const sOccupantQueries& q) {
  Take(g_queries.countryOnHex, q.countryOnHex, kUnitAnswers.countryOnHex);
  Take(g_queries.effectiveStrengthOnHex, q.effectiveStrengthOnHex, kUnitAnswers.effectiveStrengthOnHex);
  Take(g_queries.commanderSkillOnHex, q.commanderSkillOnHex, kUnitAnswers.commanderSkillOnHex);
  Take(g_queries.levelOnHex, q.levelOnHex, kUnitAnswers.levelOnHex);
  Take(g_queries.nameOnHex, q.nameOnHex, kUnitAnswers.nameOnHex);
  Take(g_queries.killOnHex, q.killOnHex, kUnitAnswers.killOnHex);
  Take(g_queries.changeLevelOnHex, q.changeLevelOnHex, kUnitAnswers.changeLevelOnHex);
  Take(g_queries.countryOf, q.countryOf, kUnitAnswers.countryOf);
  Take(g_queries.isAirUnit, q.isAirUnit, kUnitAnswers.isAirUnit);
  Take(g_queries.supplySource, q.supplySource, kUnitAnswers.supplySource);
  Take(g_queries.airSuperiorityRatio, q.airSuperiorityRatio, kUnitAnswers.airSuperiorityRatio);
}

void ResetOccupantQueries() { g_queries = kUnitAnswers; }
