// A country's place among the sides: joining, war, peace and surrender.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Handles a country's place among the sides: joining an alliance and taking on its wars, declaring
// war on a whole bloc, mapping alliance and orientation to war-table rows, columns and text,
// making peace, and surrendering. Members of a bloc carry alliance values 1 to 3, and the leader
// of that bloc carries the bloc number plus 3. All wars are set in both directions through the
// game's relations. Surrender picks as victor the country that dealt the largest share of the
// losses, then removes every unit and hands the country's hexes over to the victor.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

std::vector<cCountry*> AllCountries() { return g_Game ? g_Game->countries : std::vector<cCountry*>{}; }

cRelations* Relations() { return g_Game ? &g_Game->relations : nullptr; }

// Sets war in both directions; does nothing when no game exists.
void SetWarBothWays(int a, int b) {
  if (cRelations* r = Relations()) {
    r->SetWar(a, b, true);
    r->SetWar(b, a, true);
  }
}

const wchar_t* BlocKey(int bloc, bool secondSet) {
  static const char* const kKeys[2][4] = {{"neutral_countries", "allies", "axis", "comintern"},
                                          {"neutral_countries2", "allies2", "axis2", "comintern2"}};
  // A bloc outside 1 to 3 reads the neutral key.
  return Text(kKeys[secondSet ? 1 : 0][bloc >= 1 && bloc <= 3 ? bloc : 0]);
}

}  // namespace

void cCountry::JoinAlliance(int bloc) {
  if (bloc < 1 || bloc > 3) {
    LogF(L"ERROR: %s cannot join alliance %i: the alliances are 1 to 3", name, bloc);
    return;
  }
  // Entry and membership are set before the relations check, so they hold even when no relations
  // exist.
  allianceEntry = 100;
  alliance = bloc;
  LogLine(text::Format(Text("%s_is_joining_alliance_%i"), name, bloc));
  const std::vector<cCountry*> all = AllCountries();
  cRelations* rel = Relations();
  if (!rel) return;

  cCountry* leader = nullptr;
  for (cCountry* c : all) {
    // The leader is the country whose alliance is the bloc plus 3; if several match, the last one
    // in the list is taken.
    if (c->alliance == bloc + 3) leader = c;
  }
  if (!leader) {
    // A side without a leader still takes the country in; only the leader's
    // wars have nobody to come from.
    LogLine(text::Format(Text("cannot_find_leader_for_alliance_%i_while_trying_to_add_%s_to_that_alliance"),
                         bloc + 3, name));
  }

  // Every member and the leader, this country included now that it has joined, enters each war the
  // joining country already fights. This country is skipped for wars it is already in.
  for (cCountry* member : all) {
    if (member->alliance != bloc && member->alliance != bloc + 3) continue;
    for (cCountry* x : all) {
      if (rel->IsAtWar(id, x->id) && !rel->IsAtWar(member->id, x->id)) {
        LogF(L"own war %s-%s causes war %s-%s", name, x->name, member->name, x->name);
        SetWarBothWays(member->id, x->id);
      }
    }
  }

  // Only after its own wars have spread does the joining country take on each war of the leader.
  if (!leader) return;
  for (cCountry* x : all) {
    if (rel->IsAtWar(leader->id, x->id) && !rel->IsAtWar(id, x->id)) {
      LogF(L"leader's war %s-%s causes war %s-%s", leader->name, x->name, name, x->name);
      SetWarBothWays(id, x->id);
    }
  }
}

void cCountry::DeclareWarOnAlliance(int bloc) {
  LogLine(text::Format(Text("%s_is_now_at_war_with_alliance_%i._wars_are_declared:"), name, bloc));
  // Nothing is declared when the bloc maps to 0, though the heading line has already been logged.
  const int target = alliance::BlocOf(bloc);
  if (target == 0) return;
  for (cCountry* x : AllCountries()) {
    // Each other country whose alliance maps to the same bloc, whether member or leader, is put at
    // war with this one.
    if (x == this || alliance::BlocOf(x->alliance) != target) continue;
    SetWarBothWays(id, x->id);
    LogF(L"%s - %s", name, x->name);
    LogF(L"%s - %s", x->name, name);
  }
}

int cCountry::GetDeclareWarTableRow() const {
  // Alliances 1 to 6 map to rows 5 down to 0 (1 gives 5, 4 gives 2, 6 gives 0). Unaligned
  // countries use rows 8, 7 and 6 by orientation bloc 1, 2 and 3. Anything else gives -1 and a log
  // line.
  if (alliance >= 1 && alliance <= 6) return 6 - alliance;
  if (alliance == 0) {
    switch (alliance::BlocOfOrientation(orientation)) {
      case 1: return 8;
      case 2: return 7;
      case 3: return 6;
      default:
        LogLine(Text("error_in_returning_row_for_declare_war_table:_unknown_orientation"));
        return -1;
    }
  }
  LogLine(Text("error_in_returning_row_for_declare_war_table:_unknown_alliance"));
  return -1;
}

int cCountry::GetDeclareWarTableColumn() const {
  // Only leaders (4 to 6) have fixed columns 2 to 0. Members and unaligned countries take their
  // column from their orientation: bloc 1 gives 5, 2 gives 4 and 3 gives 3.
  if (alliance >= 4 && alliance <= 6) return 6 - alliance;
  switch (alliance::BlocOfOrientation(orientation)) {
    case 1: return 5;
    case 2: return 4;
    case 3: return 3;
    default:
      LogLine(Text("error_in_returning_column_for_declare_war_table:_unknown_orientation"));
      return -1;
  }
}

int cCountry::GetTargetAlliance() const {
  const int bloc = alliance::BlocOfOrientation(orientation);
  if (bloc == 0) LogLine(Text("error_in_returning_target_alliance:_orientation_not_specified"));
  return bloc;
}

int cCountry::GetAllianceSide() const {
  switch (alliance::BlocOf(alliance)) {
    // Blocs 1 and 2 swap to sides 2 and 1, bloc 3 stays 3, and anything else is side 4.
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 4;
  }
}

std::wstring cCountry::GetAllianceText(bool secondSet) const { return BlocKey(alliance::BlocOf(alliance), secondSet); }

std::wstring cCountry::GetTargetAllianceText(bool secondSet) const {
  const int bloc = alliance::BlocOfOrientation(orientation);
  if (bloc == 0) return Text("hey,_error!");
  return BlocKey(bloc, secondSet);
}

std::wstring cCountry::GetOrientationText(bool secondSet) const {
  switch (orientation) {
    // Orientations 0 to 2 come from the text base, 3 to 5 are fixed strings, and any other value
    // gives an empty string.
    case 0: return Text(secondSet ? "firm_democracy2" : "firm_democracy");
    case 1: return Text(secondSet ? "nationalist_regime2" : "nationalist_regime");
    case 2: return Text(secondSet ? "communist_regime2" : "communist_regime");
    case 3: return secondSet ? L"Pro-allied" : L"pro-allied";
    case 4: return secondSet ? L"Pro-axis" : L"pro-axis";
    case 5: return secondSet ? L"Pro-communist" : L"pro-communist";
    default: return L"";
  }
}

std::wstring cCountry::GetZoneOfInfluenceText(bool secondSet) const {
  static const char* const kKeys[2][4] = {{"none", "allied", "axis", "comintern"},
                                          {"none2", "allied2", "axis2", "comintern2"}};
  // An out-of-range zone reads the "none" key.
  const int zone = zoneOfInfluence >= 0 && zoneOfInfluence <= 3 ? zoneOfInfluence : 0;
  return Text(kKeys[secondSet ? 1 : 0][zone]);
}

void cCountry::MakePeace(bool giveBack) {
  if (!IsAtWar()) return;
  if (giveBack && g_Game->map) g_Game->map->ReturnHexesToOwners(id);
  // Units standing on hexes held by the other side go to the reserve pool.
  if (cMap* map = g_Game->map) {
    // The units are collected first and moved afterwards, because moving an air unit to the pool
    // erases it from the list being walked.
    std::vector<cJednostka*> leaving;
    auto collect = [&](cJednostka& u) {
      if (!map->IsInside(u.x, u.y)) return;
      const int controller = map->GetHex(u.x, u.y)->controller;
      // A unit leaves when it stands on a hex held by another country and either that hex is this
      // country's or the unit belongs to it.
      if (controller != u.country && (controller == id || u.country == id)) leaving.push_back(&u);
    };
    for (const auto& u : g_Game->landUnits) collect(*u);
    for (const auto& u : g_Game->airUnits) collect(*u);
    for (cJednostka* u : leaving) u->MoveToReservePool();
  }
  g_Game->relations.EndAllWarsOf(id);
  // Peace also takes the country out of its alliance.
  alliance = 0;
}

bool cCountry::SurrenderTo(sReportText& report) {
  if (!g_Game) return false;
  cRelations& rel = g_Game->relations;
  const std::vector<cCountry*> all = AllCountries();
  float total = rel.GetTotalLossesAgainst(id);
  // When no losses are recorded, each active enemy gets a loss of 1 so that the shares can still
  // be worked out; these seeded losses stay even if the surrender then fails.
  if (total == 0.0f) {
    for (cCountry* v : all) {
      if (v->isActive && rel.IsAtWar(v->id, id)) {
        rel.ChangeLosses(v->id, id, 1.0f);
        total += 1.0f;
      }
    }
  }
  struct sShare {
    cCountry* country;
    float share;
  };
  std::vector<sShare> shares;
  for (cCountry* v : all) {
    const float losses = rel.GetLosses(v->id, id);
    // Shares are percentages of the total: losses of 30 and 10 out of 40 give 75% and 25%.
    if (v->isActive && losses > 0.0f) shares.push_back({v, losses * 100.0f / total});
  }
  if (shares.empty()) {
    // Nobody fought this country: there is no one to surrender to.
    LogF(L"WARNING: %s cannot surrender: no active country has fought it", name);
    return false;
  }
  // The stable sort keeps the list order among equal shares, so the first of them becomes the
  // victor.
  std::stable_sort(shares.begin(), shares.end(), [](const sShare& a, const sShare& b) { return a.share > b.share; });
  cCountry* victor = shares.front().country;
  report.headline = text::Format(Text("%s_surrenders_to_%s"), name, victor->name);
  report.body = text::Format(Text("distribution_of_effort_in_victory_over_%s:"), name);
  for (const sShare& s : shares) report.body += text::Format(Text("%s:_%.2f%%"), s.country->name, s.share);

  // Units go first, land and air units in reserve go next, and commanders are unassigned before
  // the naval units are killed; only then are the hexes annexed to the victor and the wars ended.
  KillAllLandUnits();
  KillAllAirUnits();
  g_Game->KillAllLandAndAirUnitsInReserve(id);
  g_Game->UnassignCommandersOfCountry(id);
  KillAllNavalUnits();
  g_Game->KillAllNavalUnitsInReserve(id);
  g_Game->RemoveFirstConvoyOfCountry(id);
  if (g_Game->map) g_Game->map->AnnexCountryHexes(id, victor->id);
  g_Game->DemoteSupplyCitiesOfCountry(id);
  rel.EndAllWarsOf(id);
  isActive = false;
  return true;
}

