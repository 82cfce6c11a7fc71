// The siege roll of a besieged city at the end of an impulse.
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/unit.h"

namespace {

cMap* Map() { return g_Game ? g_Game->GetMap() : nullptr; }

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

int CommanderSkill(const cUnit& unit) { return unit.commander ? unit.commander->skill : 0; }

}  // namespace

// Leaves out untouched and rolls nothing when the city's hex is off the map or holds no unit;
// otherwise out is overwritten with the report and the roll's outcome.
void cCity::ResolveSiege(std::wstring& out) {
  cMap* map = Map();
  sHex* own = map && map->IsInside(x, y) ? map->GetHex(x, y) : nullptr;
  if (!own || !own->unit) {
    LogF(L"WARNING: siege of %s without a defender", name);
    return;
  }
  map->CenterAtHex(x, y);
  float S = 0.0f;
  int C = 0;
  // Every unit on the six neighbouring hexes adds its strength and its commander's skill, whatever
  // its country.
  for (int d = 0; d < 6; ++d) {
    const sHex* n = map->GetNeighbourHex(x, y, d);
    if (!n || !n->unit) continue;
    S += n->unit->GetEffectiveStrengthPoints();
    C += CommanderSkill(*n->unit);
  }
  const float P = own->unit->GetEffectiveStrengthPoints();
  const int Q = CommanderSkill(*own->unit);
  const sRulesConstants& rules = g_Game->rules;
  float R[8] = {};
  for (int k = 1; k <= 7; ++k) R[k] = rules.Float(131, k);

  const float base = R[1];
  float ratio = 0.0f;
  if (P <= 0.0f) {
    LogF(L"WARNING: the defender of %s has no strength; the strength ratio counts as 0", name);
  } else {
    // Example: S 6 against P 3 gives t 2 and a ratio of R[2] / R[7]; S 2 against P 4 gives t 0.5
    // and a ratio of R[2] * 0.5.
    const float t = S / P;
    if (t < 1.0f) {
      ratio = R[2] * t;
    } else if (R[7] == 0.0f) {
      WarnOnce(L"siege constant 7 is 0; the strength ratio counts as 0");
    } else {
      ratio = (t - 1.0f) * R[2] / R[7];
    }
  }
  // The commander and supply terms are in percent and are divided by 100 in the chance; base,
  // ratio and air are fractions.
  const float commanders = static_cast<float>(C - Q) * R[3];
  const float city = -static_cast<float>(supply) * R[4];
  const cCountry* defenderCountry = g_Game->GetCountry(own->unit->country);
  const float a = defenderCountry ? defenderCountry->GetAirSuperiorityRatio(x, y) : -1.0f;
  float air = 0.0f;
  // An air ratio of exactly -1 takes the whole R[5]; above 1 the term turns negative.
  if (a == -1.0f) {
    air = R[5];
  } else if (a > 1.0f) {
    if (R[6] == 0.0f) WarnOnce(L"siege constant 6 is 0; the air term counts as 0");
    else air = -(R[5] * (a - 1.0f) / R[6]);
  } else {
    air = (1.0f - a) * R[5];
  }
  const float chance = air + base + commanders / 100.0f + ratio + city / 100.0f;

  // The name is taken before a surrender removes the unit.
  const std::wstring defender = own->unit->GetName();
  out = text::Format(Text("siege_report"), defender, base * 100.0f, ratio * 100.0f, city, commanders, air * 100.0f,
                     chance * 100.0f);
  const int r = RandomInt(1, 1000);
  // The roll runs from 1 to 1000: a chance of 0.25 succeeds on rolls 1 to 249.
  if (chance * 1000.0f > static_cast<float>(r)) {
    // A defender below level 2 is killed; any other loses one level.
    if (own->unit->level < 2) {
      out += text::Format(Text("check_succeeded,_%s_surrenders!"), defender);
      own->unit->Kill();
    } else {
      own->unit->ChangeLevel(-1);
      out += text::Format(Text("check_succeeded,_%s_loses_1_level"), defender);
    }
  } else {
    out += Text("check_failed,_siege_continues...");
  }
}
