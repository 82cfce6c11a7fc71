// Diplomacy: the checks, costs and actions of the diplomatic points.
#include "rules/diplomacy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/relations.h"

namespace {

// consts.csv rows: delay and haste (cost factors in fields 2..4, dice in
// 5..7), the elections' dice, the orientation change's three dice, the two
// declare-war tables, pressure and coup.
constexpr int kDelayRow = 91, kHasteRow = 92, kElectionsRow = 93, kOrientationRow = 94;
// The declare-war cost and unrest tables each span kWarTableRows rows: cost rows 95 to 103 and
// unrest rows 104 to 112. Their columns are fields 2 to 7.
constexpr int kWarCostRow = 95, kWarUnrestRow = 104, kPressureRow = 113, kCoupRow = 114;
constexpr int kWarTableRows = 9, kWarTableColumns = 6;
// More draws than any scenario means are taken as a data fault.
constexpr int kMaxDraws = 1000;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Country ids are 1-based, so id 1 is countries[0]. An id of 0, a negative id or one past the end
// yields null, and callers then return 0, false or log an error.
cCountry* CountryById(int id) {
  cGame* game = g_Game;
  if (!game || id < 1 || static_cast<size_t>(id) > game->countries.size()) return nullptr;
  return game->countries[static_cast<size_t>(id) - 1];
}

// Null when no game exists; the cost and chance getters then return 0.
const sRulesConstants* GameRules() { return g_Game ? &g_Game->rules : nullptr; }

int Trunc(double v) { return tables::TruncateToInt(v); }

// Each draw is RandomInt(1, sides), summed in long long and clamped to int. A draw count of zero
// or below gives 0 silently. More than kMaxDraws draws or fewer than one side gives 0 with a
// warning.
int DrawSum(int draws, int sides) {
  if (draws <= 0) return 0;
  if (draws > kMaxDraws || sides < 1) {
    LogF(L"WARNING: diplomacy dice of %i draws with %i sides cannot be rolled: they count 0", draws, sides);
    return 0;
  }
  long long sum = 0;
  for (int i = 0; i < draws; ++i) sum += RandomInt(1, sides);
  return tables::ClampToInt(sum);
}

// Dice whose count is a float: as many draws as the count rounded up, the
// constant added before the sum is truncated.
int RollFloatDice(const sRulesConstants& rules, int row, int firstField) {
  // With a count of 2.3, 6.7 sides and a constant of 1.5, ceil gives 3 draws of 6 sides. A sum of
  // 10 plus 1.5 truncates to 11. A count of 0 or less rolls nothing and leaves the truncated
  // constant.
  const double n = rules.Float(row, firstField), s = rules.Float(row, firstField + 1),
               k = rules.Float(row, firstField + 2);
  const int draws = n > 0.0 ? Trunc(std::ceil(n)) : 0;
  return Trunc(static_cast<double>(DrawSum(draws, Trunc(s))) + k);
}

// Dice whose count, sides and constant are each truncated first.
int RollIntDice(const sRulesConstants& rules, int row, int firstField) {
  // With fields 2.9, 6.7 and 1.9 the roll is 2 draws of 6 sides plus 1. A negative constant can
  // make the result negative.
  const int n = Trunc(rules.Float(row, firstField)), s = Trunc(rules.Float(row, firstField + 1)),
            k = Trunc(rules.Float(row, firstField + 2));
  return tables::ClampToInt(static_cast<long long>(DrawSum(n, s)) + k);
}

// The cost factor field of rows 91 and 92 for an orientation; 0 for none.
int CostFactorField(int orientation) {
  // Orientations 0 and 3 read field 2, orientations 4 and 5 read field 3, and orientations 1 and 2
  // read field 4.
  switch (orientation) {
    case 0:
    case 3: return 2;
    case 4:
    case 5: return 3;
    case 1:
    case 2: return 4;
    default: return 0;
  }
}

// Cost is political strength times the factor from the country's own rules, truncated and at least
// 1. With strength 40 and a factor of 0.75 the cost is 30. An orientation outside 0 to 5 uses a
// factor of 1, and a missing country costs 0.
int EntryCost(int countryId, int row) {
  const cCountry* c = CountryById(countryId);
  if (!c) return 0;
  const int field = CostFactorField(c->orientation);
  const double factor = field ? c->rules.Float(row, field) : 1.0;
  return std::max(1, Trunc(c->politicalStrength * factor));
}

// The once-per-turn pressure flag of the side a country leans to; -1 for none.
int PressureFlagOf(const cCountry& acting) {
  switch (alliance::BlocOfOrientation(acting.orientation)) {
    case 1: return kDoneExertPressureAllied;
    case 2: return kDoneExertPressureAxis;
    case 3: return kDoneExertPressureComintern;
    default: return -1;
  }
}

// Alliance codes 4 to 6 mark a side's leader; codes 1 to 3 mark members, which
// CanDeclareWarOnCountry refuses as targets.
bool IsLeader(const cCountry& c) { return c.alliance >= 4 && c.alliance <= 6; }

// War is stored per direction, so both directions are set.
void SetWarBothWays(int a, int b) {
  cRelations& rel = g_Game->relations;
  rel.SetWar(a, b, true);
  rel.SetWar(b, a, true);
}

void LogWarCase(const cCountry& a, const cCountry& b, int n) {
  LogF(L"%s declares war on %s (CASE %i)", a.name, b.name, n);
}

// Every country of `side`'s bloc declares war on the bloc of `enemy`.
void SideDeclaresWarOn(int sideBloc, int enemyAlliance) {
  // The members are gathered before any declaration, so no change made by a declaration alters who
  // declares. A bloc of 0 gathers nobody.
  std::vector<cCountry*> members;
  for (cCountry* c : g_Game->countries) {
    if (alliance::BlocOf(c->alliance) == sideBloc && sideBloc != 0) members.push_back(c);
  }
  for (cCountry* c : members) c->DeclareWarOnAlliance(enemyAlliance);
}

// The country joins the side it leans to; false when it leans nowhere known.
bool JoinLeaningSide(cCountry& c) {
  // A target alliance of 0 means no side, and nothing is joined.
  const int bloc = c.GetTargetAlliance();
  if (bloc == 0) return false;
  c.JoinAlliance(bloc);
  return true;
}

// Always returns false, so a check can return it directly with its message already set.
bool NotEnoughPoints(int cost, const cCountry& c, std::wstring& text) {
  text = text::Format(Text("diplomacy_not_enough_dp"), cost, c.diplomaticPoints);
  return false;
}

}  // namespace

// --- Costs and chances ----------------------------------------------------------

int GetDelayWarEntryCost(int countryId) { return EntryCost(countryId, kDelayRow); }
int GetHasteWarEntryCost(int countryId) { return EntryCost(countryId, kHasteRow); }

// The row comes from the declarer and the column from the target. The entry is multiplied by the
// target's political strength in long long before the integer division: an entry of 60 with
// strength 45 gives 2700 / 100 = 27. An index outside the table or a negative result gives 0.
int GetDeclareWarCost(int declaringId, int targetId) {
  const cCountry* a = CountryById(declaringId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  const int row = a->GetDeclareWarTableRow(), column = b->GetDeclareWarTableColumn();
  if (row < 0 || row >= kWarTableRows || column < 0 || column >= kWarTableColumns) return 0;
  const long long table = rules->Int(kWarCostRow + row, 2 + column);
  return std::max(0, tables::ClampToInt(table * b->politicalStrength / 100));
}

// Same row and column as the cost, but read from the unrest table and not scaled by strength.
int GetDeclareWarUnrest(int declaringId, int targetId) {
  const cCountry* a = CountryById(declaringId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  const int row = a->GetDeclareWarTableRow(), column = b->GetDeclareWarTableColumn();
  if (row < 0 || row >= kWarTableRows || column < 0 || column >= kWarTableColumns) return 0;
  return rules->Int(kWarUnrestRow + row, 2 + column);
}

// The base is the target's political strength, scaled by field 7 only when the orientations
// differ: strength 50 with a field of 1.5 gives 75.
int GetExertPressureCost(int actingId, int targetId) {
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  double cost = b->politicalStrength;
  if (!a->HasSimilarOrientation(*b)) cost *= rules->Float(kPressureRow, 7);
  return std::max(0, Trunc(cost));
}

// A similar orientation always gives 100. Otherwise 100 minus the target's strength is scaled by
// field 6 for orientations 0 to 2 and field 5 for 3 to 5: strength 30 with a field of 0.5 gives
// 35.
int GetExertPressureChance(int actingId, int targetId) {
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  if (a->HasSimilarOrientation(*b)) return 100;
  double chance = 100 - b->politicalStrength;
  if (b->orientation >= 0 && b->orientation <= 2) chance *= rules->Float(kPressureRow, 6);
  else if (b->orientation >= 3 && b->orientation <= 5) chance *= rules->Float(kPressureRow, 5);
  return Trunc(chance);
}

int GetCoupChance(int actingId, int targetId) {
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  const bool regime = b->orientation >= 0 && b->orientation <= 2;
  // Orientations 0 to 2 use field 2 and every other value uses field 3: strength 60 with a field
  // of 0.25 gives a chance of 10.
  return Trunc((100 - b->politicalStrength) * static_cast<double>(rules->Float(kCoupRow, regime ? 2 : 3)));
}

int GetCoupCost(int actingId, int targetId) {
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  const sRulesConstants* rules = GameRules();
  if (!a || !b || !rules) return 0;
  // Negative data gives a cost of 0 rather than a refund.
  return std::max(0, Trunc(rules->Float(kCoupRow, 4) * static_cast<double>(b->politicalStrength)));
}

// --- Delay and haste ----------------------------------------------------------------

bool CanDelayWarEntry(int countryId, std::wstring& text) {
  // The checks run in order and the first that fails sets the message. The message is cleared
  // first, so a missing country returns false with empty text.
  text.clear();
  const cCountry* c = CountryById(countryId);
  if (!c) return false;
  if (c->alliance != 0) {
    text = text::Format(Text("diplomacy_country_already_in_alliance"), c->name);
    return false;
  }
  if (c->allianceEntry <= 0) {
    text = Text("diplomacy_alliance_already_at_minimum_level");
    return false;
  }
  if (c->diplomacyFlags[kDoneDelayWarEntry]) {
    text = Text("diplomacy_delaying_alliance_entry_only_once_per_turn");
    return false;
  }
  const int cost = GetDelayWarEntryCost(countryId);
  if (c->diplomaticPoints < cost) return NotEnoughPoints(cost, *c, text);
  text = text::Format(Text("diplomacy_attempt_to_keep_away_from_joining_alliance"), cost);
  return true;
}

// Repeats none of CanDelayWarEntry's checks, so the caller must run that first. The cost is read
// before the lock and paid in full.
void DelayWarEntry(int countryId, std::wstring& text) {
  text.clear();
  cCountry* c = CountryById(countryId);
  if (!c) return;
  const int cost = GetDelayWarEntryCost(countryId);
  // Points, flag and entry all change under one game lock.
  cGameLockGuard lock;
  c->ChangeDiplomaticPoints(-cost);
  c->diplomacyFlags[kDoneDelayWarEntry] = true;
  const int before = c->allianceEntry;
  // The drop uses the float dice in fields 5 to 7 of row 91 from the country's own rules.
  c->ChangeAllianceEntry(-RollFloatDice(c->rules, kDelayRow, 5));
  text = text::Format(Text("diplomacy_country_delay_alliance_entry"), c->name, before, c->allianceEntry);
}

// Unlike delay, there is no lower-limit check: haste only needs neutrality, the per-turn flag and
// points.
bool CanHasteWarEntry(int countryId, std::wstring& text) {
  text.clear();
  const cCountry* c = CountryById(countryId);
  if (!c) return false;
  if (c->alliance != 0) {
    text = text::Format(Text("diplomacy_country_already_in_alliance"), c->name);
    return false;
  }
  if (c->diplomacyFlags[kDoneHasteWarEntry]) {
    text = Text("diplomacy_hasting_alliance_entry_only_once_per_turn");
    return false;
  }
  const int cost = GetHasteWarEntryCost(countryId);
  if (c->diplomaticPoints < cost) return NotEnoughPoints(cost, *c, text);
  text = text::Format(Text("diplomacy_attempt_to_bring_closer_to_alliance"), cost);
  return true;
}

void HasteWarEntry(int countryId, std::wstring& text) {
  text.clear();
  cCountry* c = CountryById(countryId);
  if (!c) return;
  const int bloc = alliance::BlocOfOrientation(c->orientation);
  // The bloc is checked before anything is spent, so an error here costs no points and sets no
  // flag.
  if (bloc == 0) {
    // A country that leans nowhere could not join at 100: nothing is spent.
    text = L"Error 1: Orientation not specified";
    LogLine(text);
    return;
  }
  const int cost = GetHasteWarEntryCost(countryId);
  cGameLockGuard lock;
  c->ChangeDiplomaticPoints(-cost);
  c->diplomacyFlags[kDoneHasteWarEntry] = true;
  const int before = c->allianceEntry;
  // Integer dice from fields 5 to 7 of row 92. An entry that reaches 100 makes the country join at
  // once.
  c->ChangeAllianceEntry(RollIntDice(c->rules, kHasteRow, 5));
  if (c->allianceEntry < 100) {
    text = text::Format(Text("diplomacy_haste_war_entry_country_increase_alliance_entry"), c->name, before,
                        c->allianceEntry);
    return;
  }
  // Indexed by bloc - 1, so only blocs 1 to 3 reach here; bloc 0 returned above.
  static const char* const kSideKeys[] = {"diplomacy_haste_war_entry_joined_alliance_name_allies",
                                          "diplomacy_haste_war_entry_joined_alliance_name_axis",
                                          "diplomacy_haste_war_entry_joined_alliance_name_comintern"};
  c->JoinAlliance(bloc);
  text = text::Format(Text("diplomacy_haste_war_entry_country_join_alliance"), c->name, Text(kSideKeys[bloc - 1]));
}

// --- Elections -----------------------------------------------------------------------------

bool CanHoldElections(int countryId, std::wstring& text) {
  text.clear();
  const cCountry* c = CountryById(countryId);
  if (!c) return false;
  // Orientations 1 and 2 are regimes, which hold no elections. The flag is never cleared here, so
  // elections happen at most once per game.
  if (c->orientation == 1 || c->orientation == 2) {
    text = Text("diplomacy_elections_not_possible_in_regimes");
    return false;
  }
  if (c->diplomacyFlags[kDoneParliamentaryElections]) {
    text = Text("diplomacy_elections_only_once_per_game");
    return false;
  }
  if (c->IsAtWar()) {
    text = Text("diplomacy_elections_not_possible_during_war");
    return false;
  }
  if (c->alliance != 0) {
    text = Text("diplomacy_elections_not_possible_only_neutral");
    return false;
  }
  text = Text(c->orientation == 0 ? "diplomacy_elections_firm_democracies_only_to_weaker"
                                  : "diplomacy_elections_choose_winning_orientation");
  return true;
}

// Does not repeat CanHoldElections; a winner outside 0 to 5 is only logged, and nothing changes.
void HoldElections(int countryId, int winner, std::wstring& text) {
  text.clear();
  cCountry* c = CountryById(countryId);
  if (!c) return;
  if (winner < 0 || winner > 5) {
    text = L"Elections - orientaion unknown. ERROR";
    LogLine(text);
    return;
  }
  cGameLockGuard lock;
  // The flag is set before the dice, so an election counts even when the entry does not drop.
  c->diplomacyFlags[kDoneParliamentaryElections] = true;
  // The dice are rolled whether or not the entry drops.
  const int drop = RollIntDice(c->rules, kElectionsRow, 2);
  const int from = c->orientation, before = c->allianceEntry;
  auto dropped = [&](const char* key) {
    c->ChangeAllianceEntry(-drop);
    text = text::Format(Text(key), c->name, before, c->allianceEntry);
  };
  // The new orientation is stored before the switch, while `from` keeps the old one. Entry drops
  // only when moving between the leaning orientations 3, 4 and 5: from 4 to 3 drops it by the
  // roll, from 0 to 3 only changes the orientation. Winners 0 to 2 take the default message.
  c->orientation = winner;
  switch (winner) {
    case 3:
      if (from == 4 || from == 5) dropped("diplomacy_elections_in_country_orientation_changed_to_pro_allied_alliance_entry_dropped");
      else text = text::Format(Text("diplomacy_elections_in_country_orientation_changed_to_pro_allied"), c->name);
      break;
    case 4:
      if (from == 3 || from == 5) dropped("diplomacy_elections_in_country_orientation_changed_to_pro_axis_alliance_entry_dropped");
      else text = text::Format(Text("diplomacy_elections_in_country_orientation_changed_to_pro_axis_report_bug"), c->name);
      break;
    case 5:
      if (from == 3 || from == 4) dropped("diplomacy_elections_in_country_orientation_changed_to_pro_communist_alliance_entry_dropped");
      else text = text::Format(Text("diplomacy_elections_in_country_orientation_changed_to_pro_communist_report_bug"), c->name);
      break;
    default:
      text = text::Format(Text("diplomacy_elections_in_country_country_becomes_orientation"), c->name, c->name,
                          c->GetOrientationText(false));
      break;
  }
}

// --- Orientation change ------------------------------------------------------------------------

bool CanChangeOrientation(int countryId, std::wstring& text) {
  // The checks run in order: the per-turn flag, points of at least the political strength, no war,
  // neutrality, and social unrest below 75.
  text.clear();
  const cCountry* c = CountryById(countryId);
  if (!c) return false;
  if (c->diplomacyFlags[kDoneTurnInOrientation]) {
    text = Text("diplomacy_can_change_orientation_only_once_per_turn");
    return false;
  }
  if (c->diplomaticPoints < c->politicalStrength) return NotEnoughPoints(c->politicalStrength, *c, text);
  if (c->IsAtWar()) {
    text = Text("diplomacy_can_change_orientation_not_possible_during_war");
    return false;
  }
  if (c->alliance != 0) {
    text = Text("diplomacy_can_change_orientation_not_possible_in_alliance");
    return false;
  }
  if (c->socialUnrest >= 75.0f) {
    text = Text("diplomacy_can_change_orientation_not_possible_social_unrest");
    return false;
  }
  return true;
}

void ChangeOrientation(int countryId, int target, std::wstring& text) {
  text.clear();
  cCountry* c = CountryById(countryId);
  if (!c) return;
  if (target < 0 || target > 5 || c->orientation < 0 || c->orientation > 5) {
    // A stored orientation outside 0..5 would end the game the next time a
    // side is looked up from it.
    LogF(L"ERROR: %s cannot change its orientation %i to %i: orientations are 0 to 5", c->name, c->orientation,
         target);
    return;
  }
  const sRulesConstants& rules = c->rules;
  // All three rolls are made before the lock and whether or not they are used: d1 lowers entry, d2
  // raises unrest on a free change, d3 raises unrest on a change within a line.
  const int d1 = RollIntDice(rules, kOrientationRow, 2);
  const int d2 = RollIntDice(rules, kOrientationRow, 5);
  const int d3 = RollIntDice(rules, kOrientationRow, 8);
  cGameLockGuard lock;
  // The price is the political strength; a negative strength costs nothing.
  c->ChangeDiplomaticPoints(-std::max(0, c->politicalStrength));
  c->diplomacyFlags[kDoneTurnInOrientation] = true;
  const double unrestBefore = c->socialUnrest;
  const int from = c->orientation;
  // Orientations 0 to 2 always become their leaning form, 3 to 5, whatever target was asked for:
  // orientation 1 becomes 4.
  if (from <= 2) {
    // A regime only ever loosens into leaning its own way.
    static const char* const kKeys[] = {"diplomacy_change_orientation_to_pro_allied",
                                        "diplomacy_change_orientation_to_pro_axis",
                                        "diplomacy_change_orientation_to_pro_communist"};
    c->orientation = from + 3;
    c->ChangeSocialUnrest(static_cast<float>(d3));
    text = text::Format(Text(kKeys[from]), c->name, unrestBefore, static_cast<double>(c->socialUnrest));
    return;
  }
  // A leaning orientation may fall back to its own base, such as 5 to 2, for unrest only.
  if (target == from - 3) {
    static const char* const kKeys[] = {"diplomacy_change_orientation_to_firm_democracy",
                                        "diplomacy_change_orientation_to_nationalist_regime",
                                        "diplomacy_change_orientation_to_communist_regime"};
    c->orientation = target;
    c->ChangeSocialUnrest(static_cast<float>(d3));
    text = text::Format(Text(kKeys[target]), c->name, unrestBefore, static_cast<double>(c->socialUnrest));
    return;
  }
  // Any other move raises unrest by d2 and lowers entry by d1.
  const int entryBefore = c->allianceEntry;
  c->ChangeSocialUnrest(static_cast<float>(d2));
  c->ChangeAllianceEntry(-d1);
  c->orientation = target;
  text = text::Format(Text("diplomacy_change_orientation_to_other_then_pro_orientation"), c->name,
                      c->GetOrientationText(false), unrestBefore, static_cast<double>(c->socialUnrest), entryBefore,
                      c->allianceEntry);
}

// --- War -----------------------------------------------------------------------------------------

bool CanDeclareWarOnCountry(int declaringId, int targetId, std::wstring& text) {
  text.clear();
  const cCountry* a = CountryById(declaringId);
  const cCountry* b = CountryById(targetId);
  if (!a || !b) return false;
  // An ally, a similar orientation, an existing war and an alliance member are each refused before
  // points are checked.
  if (a->IsAlliedWith(targetId)) {
    text = Text("diplomacy_can_declare_war_not_on_ally");
    return false;
  }
  if (a->HasSimilarOrientation(*b)) {
    text = Text("diplomacy_can_declare_war_similar_orientation");
    return false;
  }
  if (g_Game->relations.IsAtWar(declaringId, targetId)) {
    text = text::Format(Text("diplomacy_can_declare_war_already_war_with_country"), b->name);
    return false;
  }
  if (b->alliance >= 1 && b->alliance <= 3) {
    text = text::Format(Text("diplomacy_can_declare_war_country_is_member_of_alliance_declare_war_on_leader"), b->name);
    return false;
  }
  const int cost = GetDeclareWarCost(declaringId, targetId);
  if (a->diplomaticPoints < cost) return NotEnoughPoints(cost, *a, text);
  const int unrest = GetDeclareWarUnrest(declaringId, targetId);
  if (b->alliance == 0 && b->OrientationMatchesZoneOfInfluence()) {
    text = text::Format(Text("diplomacy_can_declare_war_on_country_social_unrest_increase_country_join_alliance"),
                        b->name, cost, unrest, b->name, b->GetTargetAllianceText(false));
  } else {
    text = text::Format(Text("diplomacy_can_declare_war_on_country_social_unrest_increase"), b->name, cost, unrest);
  }
  return true;
}

// Does not repeat CanDeclareWarOnCountry. With pay false no points or unrest are charged. Returns
// the case number 1 to 6, or 0 for a missing country.
int DeclareWarOnCountry(int declaringId, int targetId, bool pay) {
  cCountry* a = CountryById(declaringId);
  cCountry* b = CountryById(targetId);
  if (!a || !b) {
    LogF(L"ERROR: a war between country %i and country %i cannot be declared: no such country", declaringId,
         targetId);
    return 0;
  }
  cGameLockGuard lock;
  if (pay) {
    a->ChangeDiplomaticPoints(-GetDeclareWarCost(declaringId, targetId));
    a->ChangeSocialUnrest(static_cast<float>(GetDeclareWarUnrest(declaringId, targetId)));
  }
  // Read before any war is set or alliance joined, so every case uses the target's state before
  // the declaration.
  const bool matches = b->OrientationMatchesZoneOfInfluence();
  // A neutral declarer facing a leader declares on that whole alliance (3). Against a target whose
  // orientation matches its zone it goes to war both ways and the target joins its side (2).
  // Otherwise it goes to war both ways only (1).
  if (a->alliance == 0) {
    if (IsLeader(*b)) {
      LogWarCase(*a, *b, 3);
      a->DeclareWarOnAlliance(b->alliance);
      return 3;
    }
    if (matches) {
      LogWarCase(*a, *b, 2);
      SetWarBothWays(declaringId, targetId);
      JoinLeaningSide(*b);
      return 2;
    }
    LogWarCase(*a, *b, 1);
    SetWarBothWays(declaringId, targetId);
    return 1;
  }
  // A declarer in an alliance facing a leader goes to war both ways, and the leader's whole bloc
  // declares on the declarer's alliance (6). A non-matching target declares war on the declarer's
  // alliance itself (4).
  if (IsLeader(*b)) {
    LogWarCase(*a, *b, 6);
    SetWarBothWays(declaringId, targetId);
    SideDeclaresWarOn(alliance::BlocOf(b->alliance), a->alliance);
    return 6;
  }
  if (!matches) {
    LogWarCase(*a, *b, 4);
    b->DeclareWarOnAlliance(a->alliance);
    return 4;
  }
  // A matching target goes to war both ways, and if it joins a side, that side's bloc declares on
  // the declarer's alliance (5).
  LogWarCase(*a, *b, 5);
  SetWarBothWays(declaringId, targetId);
  if (JoinLeaningSide(*b)) SideDeclaresWarOn(alliance::BlocOf(b->alliance), a->alliance);
  return 5;
}

// --- Pressure --------------------------------------------------------------------------------------

bool CanExertPressure(int actingId, int targetId, std::wstring& text) {
  text.clear();
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  if (!a || !b) return false;
  if (b->alliance != 0) {
    text = text::Format(Text("diplomacy_can_extern_pressure_country_already_in_alliance"), b->name);
    return false;
  }
  const int flag = PressureFlagOf(*a);
  // A country that leans to no bloc gets flag -1, so this once-per-turn limit does not apply to
  // it.
  if (flag >= 0 && b->diplomacyFlags[flag]) {
    const char* key = flag == kDoneExertPressureAllied ? "diplomacy_can_exert_pressure_only_once_per_turn_note_allies"
                      : flag == kDoneExertPressureAxis ? "diplomacy_can_exert_pressure_only_once_per_turn_note_axis"
                                                       : "diplomacy_can_exert_pressure_only_once_per_turn_note_comintern";
    text = text::Format(Text(key), b->name);
    return false;
  }
  const int cost = GetExertPressureCost(actingId, targetId);
  if (a->diplomaticPoints < cost) return NotEnoughPoints(cost, *a, text);
  if (a->HasSimilarOrientation(*b)) {
    text = text::Format(Text("diplomacy_can_exert_pressure_hasten_alliance_entry_of_country_cost"), b->name, cost);
  } else {
    text = text::Format(Text("diplomacy_can_exert_pressure_decrease_alliance_entry_of_country_cost_chance"), b->name,
                        cost, GetExertPressureChance(actingId, targetId));
  }
  return true;
}

void ExertPressure(int actingId, int targetId, std::wstring& text) {
  text.clear();
  cCountry* a = CountryById(actingId);
  cCountry* b = CountryById(targetId);
  if (!a || !b) return;
  // Cost, chance and similarity are read before any change. The points and the flag are spent
  // before the roll, so a failed attempt still costs.
  const int cost = GetExertPressureCost(actingId, targetId);
  const int chance = GetExertPressureChance(actingId, targetId);
  const bool similar = a->HasSimilarOrientation(*b);
  cGameLockGuard lock;
  a->ChangeDiplomaticPoints(-cost);
  if (const int flag = PressureFlagOf(*a); flag >= 0) b->diplomacyFlags[flag] = true;
  // A chance of 100 never fails; a chance of 35 succeeds only on a draw of 35 or less.
  if (RandomInt(1, 100) > chance) {
    text = text::Format(Text("diplomacy_exert_pressure_country_tries_to_exert_pressure_on_country_but_fails"), a->name,
                        b->name);
    return;
  }
  // The dice use row 113 of the game's rules, not the target's own. A similar orientation raises
  // entry and any other lowers it; an entry of 100 or more then joins the target to its leaning
  // side.
  const int dice = RollIntDice(g_Game->rules, kPressureRow, 2);
  const int before = b->allianceEntry;
  b->ChangeAllianceEntry(similar ? dice : -dice);
  if (b->allianceEntry < 100) {
    text = text::Format(Text("diplomacy_exert_pressure_alliance_entry_of_country_changed_pressure_from_country"),
                        b->name, before, b->allianceEntry, a->name);
    return;
  }
  JoinLeaningSide(*b);
  text = text::Format(Text("diplomacy_exert_pressure_country_joins_alliance_pressure_from_country"), b->name,
                      b->GetAllianceText(false), a->name);
}

// --- Coup d'etat ------------------------------------------------------------------------------------

bool CanStageCoupDetat(int actingId, int targetId, std::wstring& text) {
  text.clear();
  const cCountry* a = CountryById(actingId);
  const cCountry* b = CountryById(targetId);
  if (!a || !b) return false;
  // The checks run in order: target neutral, target not at war, orientations not identical, then
  // points; the message shows chance and cost.
  if (b->alliance != 0) {
    text = Text("diplomacy_can_coup_detat_only_in_neutral");
    return false;
  }
  if (b->IsAtWar()) {
    text = Text("diplomacy_can_coup_detat_only_in_countries_not_at_war");
    return false;
  }
  if (b->orientation == a->orientation) {
    text = text::Format(Text("diplomacy_can_coup_detat_same_orientation_of_country"), b->name);
    return false;
  }
  const int cost = GetCoupCost(actingId, targetId);
  if (a->diplomaticPoints < cost) return NotEnoughPoints(cost, *a, text);
  text = text::Format(Text("diplomacy_can_coup_detat_try_to_stage_in_country_cost_chance"), b->name,
                      GetCoupChance(actingId, targetId), cost);
  return true;
}

void StageCoupDetat(int actingId, int targetId, std::wstring& text) {
  text.clear();
  cCountry* a = CountryById(actingId);
  cCountry* b = CountryById(targetId);
  if (!a || !b) return;
  // Cost and chance are read before the lock, and the cost is paid whatever the roll gives.
  const sRulesConstants& rules = g_Game->rules;
  const int cost = GetCoupCost(actingId, targetId);
  const int chance = GetCoupChance(actingId, targetId);
  cGameLockGuard lock;
  a->ChangeDiplomaticPoints(-cost);
  const int before = b->allianceEntry;
  if (RandomInt(1, 100) <= chance) {
    const std::wstring oldOrientation = b->GetOrientationText(false);
    b->TurnInOrientation(*a);
    // On success the target turns toward the actor's orientation, and entry drops by the dice in
    // fields 10 to 12 of row 114.
    b->ChangeAllianceEntry(-RollIntDice(rules, kCoupRow, 10));
    text = text::Format(Text("diplomacy_coup_detat_in_country_orientation_changed_alliance_entry_dropped"), b->name,
                        oldOrientation, b->GetOrientationText(false), before, b->allianceEntry);
    return;
  }
  const bool similar = b->HasSimilarOrientation(*a);
  // On failure a target of dissimilar orientation gains entry from fields 7 to 9. Strength always
  // rises by the truncated field 5, clamped to 0 to 100: strength 95 with a rise of 10 becomes
  // 100.
  if (!similar) b->ChangeAllianceEntry(RollIntDice(rules, kCoupRow, 7));
  const int rise = Trunc(rules.Float(kCoupRow, 5));
  b->politicalStrength = std::clamp(tables::ClampToInt(static_cast<long long>(b->politicalStrength) + rise), 0, 100);
  if (b->allianceEntry < 100) {
    if (similar) {
      text = text::Format(Text("diplomacy_coup_detat_attempt_in_country_failed_strength_of_country_increased"), b->name,
                          b->name, rise);
    } else {
      text = text::Format(
          Text("diplomacy_coup_detat_attempt_in_country_failed_strength_of_country_increased_alliance_entry_increased"),
          b->name, b->name, rise, before, b->allianceEntry);
    }
    return;
  }
  // A failed coup that lifts entry to 100 or more joins the target to the side it leans to.
  JoinLeaningSide(*b);
  text = text::Format(
      Text("diplomacy_coup_detat_attempt_in_country_failed_strength_of_country_increased_country_joins_alliance"),
      b->name, b->name, rise, b->name, b->GetAllianceText(false));
}
