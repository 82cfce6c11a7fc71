// What an option does to a country's own numbers (points, politics,
// technology, doctrine, weather factors, upkeep) and to its place among the
// others (alliance entry and joining, war, peace, leaning, territory).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/event_effects.h"
#include "events/event_manager.h"
#include "events/event_records.h"
#include "rules/diplomacy.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// The texts an option leaves for the player; null in a game without events.
std::vector<sQueuedText>* QueuedTexts() {
  return g_Game && g_Game->eventManager ? &g_Game->eventManager->queuedTexts : nullptr;
}

void Queue(std::wstring text) {
  if (std::vector<sQueuedText>* queued = QueuedTexts()) queued->emplace_back(std::move(text));
}

// A sum kept in single precision; beyond the float range it is refused.
bool SingleSum(const sEventEffect& e, float base, double delta, const wchar_t* field, float& out) {
  const double sum = static_cast<double>(base) + delta;
  if (std::fabs(sum) <= static_cast<double>(std::numeric_limits<float>::max())) {
    out = static_cast<float>(sum);
    return true;
  }
  LogF(L"ERROR: %s at line %i: %s would leave the float range; the effect is skipped", e.method, e.line, field);
  return false;
}

// The tech index of argument 1, 0..6.
bool TechIndex(const sEventEffect& e, int& k) {
  if (!IntArgument(e, 1, k)) return false;
  if (k >= 0 && k < cCountry::kTechFields) return true;
  LogF(L"ERROR: %s at line %i: tech index %i is not 0 to 6; the effect is skipped", e.method, e.line, k);
  return false;
}

// Which tech table an effect writes and how.
enum class eTechWrite { SetLevel, ChangeLevel, SetInvestment, ChangeInvestment, SetProgress, ChangeProgress };

void WriteTech(const sEventEffect& e, cCountry& c, eTechWrite how) {
  int k = 0, v = 0;
  if (!TechIndex(e, k) || !IntArgument(e, 2, v)) return;
  const int64_t investment = c.techInvestment[k], progress = c.techProgress[k];
  switch (how) {
    case eTechWrite::SetLevel: c.techLevel[k] = v; return;
    case eTechWrite::ChangeLevel: IntSum(e, c.techLevel[k], v, L"the tech level", c.techLevel[k]); return;
    case eTechWrite::SetInvestment: c.techInvestment[k] = v; return;
    case eTechWrite::ChangeInvestment:
      c.techInvestment[k] = static_cast<int32_t>(std::clamp<int64_t>(investment + v, 0, 3));
      return;
    case eTechWrite::SetProgress: c.techProgress[k] = v; return;
    case eTechWrite::ChangeProgress:
      if (progress + v > INT32_MAX) {
        LogF(L"ERROR: %s at line %i: the research progress would leave the int range; the effect is skipped",
             e.method, e.line);
        return;
      }
      c.techProgress[k] = static_cast<int32_t>(std::max<int64_t>(progress + v, 0));
      return;
  }
}

void ChangeDoctrineMonths(const sEventEffect& e, cCountry& c) {
  int d = 0;
  if (!IntArgument(e, 1, d)) return;
  int32_t months[5];
  for (int i = 0; i < 5; ++i) {
    const int64_t m = c.doctrineLevelMonths[i];
    // A level already counted down stays reached when months are added.
    const int64_t next = d < 0 ? std::max<int64_t>(m + d, 0) : (m >= 1 ? m + d : m);
    if (next > INT32_MAX) {
      LogF(L"ERROR: %s at line %i: the months of doctrine level %i would leave the int range; the effect is "
           L"skipped",
           e.method, e.line, i + 1);
      return;
    }
    months[i] = static_cast<int32_t>(next);
  }
  std::copy(months, months + 5, c.doctrineLevelMonths);
  // The option runs under the game lock, where no box may wait for the
  // player: the level-up news joins the texts shown once the option is done.
  std::vector<std::wstring> rises;
  c.CheckDoctrineLevelUp(rises);
  if (std::vector<sQueuedText>* queued = QueuedTexts()) {
    for (std::wstring& text : rises) queued->emplace_back(std::move(text), "new_doctrine_level!");
  } else {
    for (const std::wstring& text : rises) LogF(L"WARNING: no events check shows the doctrine news: %s", text);
  }
}

// The country joins the side its orientation leans to, with a text for the
// player; refused, logged, when that side has no leader to join.
void JoinLeaningAlliance(const sEventEffect& e, cCountry& c) {
  const int bloc = c.GetTargetAlliance();
  if (bloc < 1 || bloc > 3) {
    LogF(L"ERROR: %s at line %i: %s leans to no alliance (orientation %i); it joins none", e.method, e.line, c.name,
         c.orientation);
    return;
  }
  const cCountry* leader = g_Game->GetAllianceLeader(bloc);
  if (!leader) {
    LogF(L"ERROR: %s at line %i: alliance %i has no leader; %s does not join it", e.method, e.line, bloc, c.name);
    return;
  }
  if (leader == &c) {
    // Joining as a member would leave the side without its leader.
    LogF(L"ERROR: %s at line %i: %s leads alliance %i already; it stays its leader", e.method, e.line, c.name,
         bloc);
    return;
  }
  const std::wstring allianceName = c.GetTargetAllianceText(false);
  // The middle key holds a literal percent sign written twice: it is text,
  // never a format.
  std::wstring message = TextBase().GetText("alliance_entry_level_in_");
  message += c.name;
  message += TextBase().GetText("_reaches_100%%_and_");
  message += FormatTextOf("%s_joins_%s", c.name, allianceName);
  Queue(std::move(message));
  c.JoinAlliance(bloc);
}

void DeclareWar(const sEventEffect& e) {
  int a = 0, b = 0;
  if (!IntArgument(e, 0, a) || !IntArgument(e, 1, b)) return;
  // An event's war costs nothing: no points, no unrest.
  if (DeclareWarOnCountry(a, b, false) != 0) {
    Queue(FormatTextOf("event_declares_war_on", g_Game->GetCountryName(a), g_Game->GetCountryName(b)));
    return;
  }
  std::wstring warning = text::Format(
      L"WARNING: Seems that war declared from event (at line %i in xml) is an incorrect war declaration!", e.line);
  LogLine(warning);
  Queue(std::move(warning));
}

void HandOverTerritory(const sEventEffect& e) {
  if (!CountryArgument(e, 0) || !CountryArgument(e, 1) || !g_Game->map) return;
  int from = 0, to = 0;
  IntArgument(e, 0, from);
  IntArgument(e, 1, to);
  g_Game->map->HandOverHexes(from, to);
}

// A stored value that the enumeration does not know would end the game
// later, when something asks what it means.
bool InRange(const sEventEffect& e, int v, int low, int high, const wchar_t* what) {
  if (v >= low && v <= high) return true;
  LogF(L"ERROR: %s at line %i: %s %i is not %i to %i; the effect is skipped", e.method, e.line, what, v, low, high);
  return false;
}

// One effect on country c (argument 0) whose method is `m`; false when `m`
// is none of this family's.
bool RunCountryEffect(std::wstring_view m, const sEventEffect& e) {
  static constexpr std::wstring_view kMethods[] = {
      L"Country.ChangeDiplomaticPoints", L"Country.SetDiplomaticPoints", L"Country.ChangeProductionPoints",
      L"Country.SetProductionPoints", L"Country.ChangeSMP", L"Country.ChangeSTP", L"Country.ChangeAIP",
      L"Country.ChangePoliticalStrength", L"Country.SetPoliticalStrength", L"Country.ChangeSocialUnrest",
      L"Country.SetSocialUnrest", L"Country.ChangeWarEconomy", L"Country.SetWarEconomy", L"Country.SetTechLevel",
      L"Country.ChangeTechLevel", L"Country.SetTechInvestment", L"Country.ChangeTechInvestment",
      L"Country.SetTechResearchProgress", L"Country.ChangeTechResearchProgress",
      L"Country.ChangeMonthsToReachWarfareDoctrineLevel", L"Country.SetWinterBattle", L"Country.SetWinterMove",
      L"Country.SetMudBattle", L"Country.SetMudMove", L"Country.ChangeUpkeepCost", L"Country.SetUpkeepCost",
      L"Country.ChangeAllianceEntry", L"Country.SetAllianceEntry", L"Country.MakePeace",
      L"Country.SetZoneOfInfluence", L"Country.SetOrientation", L"Country.SetActive"};
  if (std::find(std::begin(kMethods), std::end(kMethods), m) == std::end(kMethods)) return false;
  cCountry* country = CountryArgument(e, 0);
  if (!country) return true;
  cCountry& c = *country;
  int v = 0;
  float f = 0.0f;

  // Scenarios were tuned with the "Set" of diplomatic and production points
  // adding, so it adds.
  if (m == L"Country.ChangeDiplomaticPoints" || m == L"Country.SetDiplomaticPoints") {
    int32_t sum = 0;
    if (IntArgument(e, 1, v) && IntSum(e, c.diplomaticPoints, v, L"the diplomatic points", sum))
      c.ChangeDiplomaticPoints(v);
  } else if (m == L"Country.ChangeProductionPoints" || m == L"Country.SetProductionPoints") {
    c.ChangeProductionPoints(e.param[1]);
  } else if (m == L"Country.ChangeSMP") {
    int32_t sum = 0;
    if (IntArgument(e, 1, v) && IntSum(e, c.strategicMovementPoints, v, L"the SMP", sum)) {
      c.ChangeSMP(v);
      if (c.strategicMovementPoints < 0) c.strategicMovementPoints = 0;
    }
  } else if (m == L"Country.ChangeSTP") {
    int32_t sum = 0;
    if (IntArgument(e, 1, v) && IntSum(e, c.seaTransportPoints, v, L"the STP", sum)) c.ChangeSTP(v);
  } else if (m == L"Country.ChangeAIP") {
    int32_t sum = 0;
    if (IntArgument(e, 1, v) && IntSum(e, c.amphibiousInvasionPoints, v, L"the AIP", sum)) c.ChangeAIP(v);
  } else if (m == L"Country.ChangePoliticalStrength") {
    if (IntArgument(e, 1, v))
      c.politicalStrength = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c.politicalStrength} + v, 0, 100));
  } else if (m == L"Country.SetPoliticalStrength") {
    if (IntArgument(e, 1, v)) c.politicalStrength = v;
  } else if (m == L"Country.ChangeSocialUnrest") {
    if (FloatArgument(e, 1, f)) c.ChangeSocialUnrest(f);
  } else if (m == L"Country.SetSocialUnrest") {
    if (FloatArgument(e, 1, f)) c.socialUnrest = std::clamp(f, 0.0f, 100.0f);
  } else if (m == L"Country.ChangeWarEconomy") {
    SingleSum(e, c.warEconomy, e.param[1], L"the war economy", c.warEconomy);
  } else if (m == L"Country.SetWarEconomy") {
    FloatArgument(e, 1, c.warEconomy);
  } else if (m == L"Country.SetTechLevel") {
    WriteTech(e, c, eTechWrite::SetLevel);
  } else if (m == L"Country.ChangeTechLevel") {
    WriteTech(e, c, eTechWrite::ChangeLevel);
  } else if (m == L"Country.SetTechInvestment") {
    WriteTech(e, c, eTechWrite::SetInvestment);
  } else if (m == L"Country.ChangeTechInvestment") {
    WriteTech(e, c, eTechWrite::ChangeInvestment);
  } else if (m == L"Country.SetTechResearchProgress") {
    WriteTech(e, c, eTechWrite::SetProgress);
  } else if (m == L"Country.ChangeTechResearchProgress") {
    WriteTech(e, c, eTechWrite::ChangeProgress);
  } else if (m == L"Country.ChangeMonthsToReachWarfareDoctrineLevel") {
    ChangeDoctrineMonths(e, c);
  } else if (m == L"Country.SetWinterBattle") {
    FloatArgument(e, 1, c.winterBattle);
  } else if (m == L"Country.SetWinterMove") {
    FloatArgument(e, 1, c.winterMove);
  } else if (m == L"Country.SetMudBattle") {
    FloatArgument(e, 1, c.mudBattle);
  } else if (m == L"Country.SetMudMove") {
    FloatArgument(e, 1, c.mudMove);
  } else if (m == L"Country.ChangeUpkeepCost") {
    SingleSum(e, c.unitUpkeepCostModifier, e.param[1], L"the upkeep cost", c.unitUpkeepCostModifier);
  } else if (m == L"Country.SetUpkeepCost") {
    FloatArgument(e, 1, c.unitUpkeepCostModifier);
  } else if (m == L"Country.ChangeAllianceEntry") {
    if (!IntArgument(e, 1, v)) return true;
    c.ChangeAllianceEntry(v);
    if (c.allianceEntry == 100) JoinLeaningAlliance(e, c);
  } else if (m == L"Country.SetAllianceEntry") {
    if (!IntArgument(e, 1, v)) return true;
    c.allianceEntry = v;
    if (v >= 100) JoinLeaningAlliance(e, c);
  } else if (m == L"Country.MakePeace") {
    // Only a flag of exactly 1 gives the occupied land back.
    if (IntArgument(e, 1, v)) c.MakePeace(v == 1);
  } else if (m == L"Country.SetZoneOfInfluence") {
    if (IntArgument(e, 1, v) && InRange(e, v, 0, 3, L"zone of influence")) c.zoneOfInfluence = v;
  } else if (m == L"Country.SetOrientation") {
    if (IntArgument(e, 1, v) && InRange(e, v, 0, 5, L"orientation")) c.orientation = v;
  } else if (m == L"Country.SetActive") {
    c.isActive = e.param[1] != 0.0;
  }
  return true;
}

}  // namespace

bool ExecuteCountryEffect(const sEventEffect& effect) {
  const std::wstring_view method = effect.method;
  if (method == L"Country.DeclareWarOnCountry") {
    if (g_Game) DeclareWar(effect);
    return true;
  }
  if (method == L"Country.ChangeTerritoryControllerOwnerAndOriginalOwner") {
    if (g_Game) HandOverTerritory(effect);
    return true;
  }
  return RunCountryEffect(method, effect);
}
