// The answers the geography gets about units until the units side installs its own.
#include "world/occupant_queries.h"

#include "shell/console_log.h"

namespace {

void NotYet(const wchar_t* what) { LogF(L"WARNING: %s is not available yet", what); }

int CountryOnHex(const sHex&) { NotYet(L"the country of a unit on a hex"); return 0; }
float StrengthOnHex(const sHex&) { NotYet(L"the effective strength of a unit on a hex"); return 0.0f; }
int SkillOnHex(const sHex&) { NotYet(L"the commander of a unit on a hex"); return 0; }
int LevelOnHex(const sHex&) { NotYet(L"the level of a unit on a hex"); return 0; }
std::wstring NameOnHex(const sHex&) { NotYet(L"the name of a unit on a hex"); return std::wstring(); }
void KillOnHex(sHex&) { NotYet(L"killing a unit on a hex"); }
void ChangeLevelOnHex(sHex&, int) { NotYet(L"changing the level of a unit on a hex"); }
int CountryOf(const cUnit*) { NotYet(L"the country of a unit"); return 0; }
bool IsAir(const cUnit*) { NotYet(L"the kind of a unit"); return false; }
void Supply(const cUnit*, int& x, int& y) {
  NotYet(L"the supply source of a unit");
  x = -1;
  y = -1;
}
float AirRatio(const cCountry&, int, int) { NotYet(L"the air superiority ratio"); return -1.0f; }

constexpr sOccupantQueries kNotYet{&CountryOnHex, &StrengthOnHex, &SkillOnHex, &LevelOnHex,
                                   &NameOnHex,    &KillOnHex,     &ChangeLevelOnHex, &CountryOf, &IsAir,
                                   &Supply,       &AirRatio};

sOccupantQueries g_queries = kNotYet;

template <typename F>
void Take(F& slot, F given, F fallback) {
  slot = given ? given : fallback;
}

}  // namespace

const sOccupantQueries& OccupantQueries() { return g_queries; }

void SetOccupantQueries(const sOccupantQueries& q) {
  Take(g_queries.countryOnHex, q.countryOnHex, kNotYet.countryOnHex);
  Take(g_queries.effectiveStrengthOnHex, q.effectiveStrengthOnHex, kNotYet.effectiveStrengthOnHex);
  Take(g_queries.commanderSkillOnHex, q.commanderSkillOnHex, kNotYet.commanderSkillOnHex);
  Take(g_queries.levelOnHex, q.levelOnHex, kNotYet.levelOnHex);
  Take(g_queries.nameOnHex, q.nameOnHex, kNotYet.nameOnHex);
  Take(g_queries.killOnHex, q.killOnHex, kNotYet.killOnHex);
  Take(g_queries.changeLevelOnHex, q.changeLevelOnHex, kNotYet.changeLevelOnHex);
  Take(g_queries.countryOf, q.countryOf, kNotYet.countryOf);
  Take(g_queries.isAirUnit, q.isAirUnit, kNotYet.isAirUnit);
  Take(g_queries.supplySource, q.supplySource, kNotYet.supplySource);
  Take(g_queries.airSuperiorityRatio, q.airSuperiorityRatio, kNotYet.airSuperiorityRatio);
}

void ResetOccupantQueries() { g_queries = kNotYet; }
