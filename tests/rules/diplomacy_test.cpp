#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/diplomacy.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "world/game_fixture.h"

namespace {

// Five countries, all with 100 DP: 1 the Allied leader (firm democracy),
// 2 the Axis leader (nationalist regime), 3 a neutral pro-allied country in
// the allied zone (strength 40, entry 50), 4 a neutral pro-axis country in
// the allied zone, 5 an Allied member (pro-allied). The diplomacy rows are
// tuned so that the dice rules show: delay dice (1.5, 6, 0.5) as floats,
// haste dice (1.9, 6.7, 2.9) taken as integers (1, 6, 2).
class DiplomacyGame {
public:
  DiplomacyGame() : tg_({{4, 0}, {5, 1}, {0, 3}, {0, 4}, {1, 3}}) {
    sRulesConstants rules = Rules();
    tg_.game().rules = rules;
    for (cCountry* c : tg_.game().countries) {
      c->rules = rules;
      c->diplomaticPoints = 100;
      c->politicalStrength = 40;
      c->allianceEntry = 50;
      c->zoneOfInfluence = 1;
    }
  }
  cCountry& operator()(int id) { return tg_.country(id); }
  cGame& game() { return tg_.game(); }
  bool War(int a, int b) { return tg_.game().relations.IsAtWar(a, b) && tg_.game().relations.IsAtWar(b, a); }

private:
  static sRulesConstants Rules() {
    std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
    const std::pair<std::string, std::string> rows[] = {
        {"Delay entry;1;1.5;2;1;6;0", "Delay entry;0.5;1;1.5;1.5;6;0.5"},
        {"Hasten entry;1;1.5;2;1;6;0", "Hasten entry;0.5;1;1.5;1.9;6.7;2.9"},
        {"Orientation change;1;6;0;1;6;0;2;6;0", "Orientation change;1;6;0;1;4;0;2;6;0"},
        {"Exert pressure;1;6;0;0.5;0.5;1", "Exert pressure;1;10;5;0.5;0.25;2"},
        {"Coup;0.5;0.5;1;5;0;1;6;0;1;6;0", "Coup;0.5;0.2;1.5;10;0;1;6;0;1;6;0"},
    };
    for (const auto& [from, to] : rows) {
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    sRulesConstants rules{};
    rules.SetDefaults();
    EXPECT_TRUE(rules.LoadText(text, true));
    return rules;
  }
  worldtest::TestGame tg_;
};

// Without a text base the texts are their keys.
bool IsText(const std::wstring& text, const char* key) {
  return text == std::wstring(key, key + std::char_traits<char>::length(key));
}

// How many raw draws `act` took from the generator seeded with `seed`.
int DrawsTaken(uint32_t seed, const std::function<void()>& act) {
  SeedRandom(seed);
  act();
  const int next = RandomRaw();
  SeedRandom(seed);
  for (int i = 0; i < 64; ++i) {
    if (RandomRaw() == next) return i;
  }
  return -1;
}

// A seed whose first RandomInt(1, 100) is at most `chance` (or above it).
uint32_t SeedForDraw(int chance, bool atMost) {
  for (uint32_t seed = 1;; ++seed) {
    SeedRandom(seed);
    if ((RandomInt(1, 100) <= chance) == atMost) return seed;
  }
}

TEST(DiplomacyRules, CostsAndChancesFollowTheTablesAndNeverGoNegative) {
  DiplomacyGame g;
  // Delay and haste: strength times the factor of the orientation, at least 1.
  const struct {
    int orientation, strength, cost;
  } entry[] = {{3, 40, 20}, {0, 40, 20}, {4, 40, 40}, {1, 40, 60}, {2, 40, 60}, {9, 40, 40}, {3, 1, 1}, {3, -1, 1}};
  for (const auto& e : entry) {
    g(3).orientation = e.orientation;
    g(3).politicalStrength = e.strength;
    EXPECT_EQ(GetDelayWarEntryCost(3), e.cost) << e.orientation << " " << e.strength;
    EXPECT_EQ(GetHasteWarEntryCost(3), e.cost) << e.orientation << " " << e.strength;
  }
  g(3).orientation = 3;
  g(3).politicalStrength = 40;
  // War: the Axis leader (row 1) on a pro-allied neutral (column 5): 6 x 40 / 100.
  EXPECT_EQ(GetDeclareWarCost(2, 3), 2);
  EXPECT_EQ(GetDeclareWarUnrest(2, 3), 5);
  // Pressure: similar orientations cost the strength and always work; else
  // twice the strength, and (100 - 40) x 0.5 for a pro orientation.
  EXPECT_EQ(GetExertPressureCost(1, 3), 40);
  EXPECT_EQ(GetExertPressureChance(1, 3), 100);
  EXPECT_EQ(GetExertPressureCost(2, 3), 80);
  EXPECT_EQ(GetExertPressureChance(2, 3), 30);
  // Coup: (100 - 40) x 0.2 on a pro orientation, cost 1.5 x 40.
  EXPECT_EQ(GetCoupChance(2, 3), 12);
  EXPECT_EQ(GetCoupCost(2, 3), 60);
  g(3).orientation = 0;
  EXPECT_EQ(GetCoupChance(2, 3), 30);
  // The dummy country's strength of -1 never pays a country for acting on it.
  g(3).politicalStrength = -1;
  EXPECT_EQ(GetExertPressureCost(2, 3), 0);
  EXPECT_EQ(GetCoupCost(2, 3), 0);
  EXPECT_GE(GetDeclareWarCost(2, 3), 0);
}

TEST(DiplomacyRules, DelayIsRefusedInOrderAndDropsTheEntryByFloatDice) {
  DiplomacyGame g;
  cCountry& c = g(3);
  std::wstring text;
  // The first failing test wins: a member with no entry, the flag set and no DP.
  const struct {
    int alliance, entry;
    bool done;
    int dp;
    const char* key;
    bool allowed;
  } cases[] = {
      {1, 0, true, 0, "diplomacy_country_already_in_alliance", false},
      {0, 0, true, 0, "diplomacy_alliance_already_at_minimum_level", false},
      {0, 50, true, 0, "diplomacy_delaying_alliance_entry_only_once_per_turn", false},
      {0, 50, false, 19, "diplomacy_not_enough_dp", false},
      {0, 50, false, 20, "diplomacy_attempt_to_keep_away_from_joining_alliance", true},
  };
  for (const auto& k : cases) {
    c.alliance = k.alliance;
    c.allianceEntry = k.entry;
    c.diplomacyFlags[kDoneDelayWarEntry] = k.done;
    c.diplomaticPoints = k.dp;
    EXPECT_EQ(CanDelayWarEntry(3, text), k.allowed) << k.key;
    EXPECT_TRUE(IsText(text, k.key)) << k.key;
  }

  // A count of 1.5 is two draws; the 0.5 is added before truncation.
  c.diplomaticPoints = 100;
  SeedRandom(11);
  const int a = RandomInt(1, 6), b = RandomInt(1, 6);
  EXPECT_EQ(DrawsTaken(11, [&] { DelayWarEntry(3, text); }), 2);
  EXPECT_EQ(c.allianceEntry, 50 - static_cast<int>(a + b + 0.5));
  EXPECT_EQ(c.diplomaticPoints, 80);
  EXPECT_TRUE(c.diplomacyFlags[kDoneDelayWarEntry]);
  EXPECT_TRUE(IsText(text, "diplomacy_country_delay_alliance_entry"));
  EXPECT_FALSE(CanDelayWarEntry(3, text));
  // The entry never drops below 0.
  c.allianceEntry = 1;
  DelayWarEntry(3, text);
  EXPECT_EQ(c.allianceEntry, 0);
}

TEST(DiplomacyRules, HasteRaisesTheEntryAndJoinsTheLeaningSideAtHundred) {
  DiplomacyGame g;
  cCountry& c = g(3);
  std::wstring text;
  // Dice (1.9, 6.7, 2.9) are one draw of 1..6 plus 2.
  SeedRandom(5);
  const int d = RandomInt(1, 6);
  EXPECT_EQ(DrawsTaken(5, [&] { HasteWarEntry(3, text); }), 1);
  EXPECT_EQ(c.allianceEntry, 50 + d + 2);
  EXPECT_EQ(c.diplomaticPoints, 80);
  EXPECT_TRUE(IsText(text, "diplomacy_haste_war_entry_country_increase_alliance_entry"));
  EXPECT_FALSE(CanHasteWarEntry(3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_hasting_alliance_entry_only_once_per_turn"));

  // An entry already at 100 is no refusal: the country joins at once, and
  // inherits the leader's wars.
  g.game().relations.SetWar(1, 2, true);
  g.game().relations.SetWar(2, 1, true);
  c.diplomacyFlags[kDoneHasteWarEntry] = false;
  c.allianceEntry = 100;
  EXPECT_TRUE(CanHasteWarEntry(3, text));
  HasteWarEntry(3, text);
  EXPECT_EQ(c.alliance, 1);
  EXPECT_TRUE(g.War(3, 2));
  EXPECT_TRUE(IsText(text, "diplomacy_haste_war_entry_country_join_alliance"));
  EXPECT_FALSE(CanHasteWarEntry(3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_country_already_in_alliance"));

  // A country that leans nowhere known spends nothing.
  cCountry& odd = g(4);
  odd.orientation = 7;
  testutil::LogCapture log;
  HasteWarEntry(4, text);
  EXPECT_EQ(odd.diplomaticPoints, 100);
  EXPECT_EQ(odd.allianceEntry, 50);
  EXPECT_FALSE(odd.diplomacyFlags[kDoneHasteWarEntry]);
  EXPECT_EQ(log.Count(L"Error 1: Orientation not specified"), 1);
}

TEST(DiplomacyRules, ElectionsChecksAndResults) {
  DiplomacyGame g;
  std::wstring text;
  const struct {
    int orientation, alliance;
    bool done, war;
    const char* key;
    bool allowed;
  } checks[] = {
      {1, 0, false, false, "diplomacy_elections_not_possible_in_regimes", false},
      {2, 0, false, false, "diplomacy_elections_not_possible_in_regimes", false},
      {3, 1, true, true, "diplomacy_elections_only_once_per_game", false},
      {3, 1, false, true, "diplomacy_elections_not_possible_during_war", false},
      {3, 1, false, false, "diplomacy_elections_not_possible_only_neutral", false},
      {0, 0, false, false, "diplomacy_elections_firm_democracies_only_to_weaker", true},
      {5, 0, false, false, "diplomacy_elections_choose_winning_orientation", true},
  };
  for (const auto& k : checks) {
    cCountry& c = g(4);
    c.orientation = k.orientation;
    c.alliance = k.alliance;
    c.diplomacyFlags[kDoneParliamentaryElections] = k.done;
    g.game().relations.SetWar(4, 2, k.war);
    EXPECT_EQ(CanHoldElections(4, text), k.allowed) << k.key;
    EXPECT_TRUE(IsText(text, k.key)) << k.key;
  }

  // (from, winner, entry drops, text)
  const struct {
    int from, winner;
    bool drops;
    const char* key;
  } results[] = {
      {3, 4, true, "diplomacy_elections_in_country_orientation_changed_to_pro_axis_alliance_entry_dropped"},
      {0, 4, false, "diplomacy_elections_in_country_orientation_changed_to_pro_axis_report_bug"},
      {4, 3, true, "diplomacy_elections_in_country_orientation_changed_to_pro_allied_alliance_entry_dropped"},
      {0, 3, false, "diplomacy_elections_in_country_orientation_changed_to_pro_allied"},
      {4, 5, true, "diplomacy_elections_in_country_orientation_changed_to_pro_communist_alliance_entry_dropped"},
      {0, 5, false, "diplomacy_elections_in_country_orientation_changed_to_pro_communist_report_bug"},
      {4, 1, false, "diplomacy_elections_in_country_country_becomes_orientation"},
  };
  for (const auto& r : results) {
    DiplomacyGame fresh;
    cCountry& c = fresh(3);
    c.orientation = r.from;
    SeedRandom(3);
    const int d = RandomInt(1, 6);
    // The dice are always rolled, dropped or not.
    EXPECT_EQ(DrawsTaken(3, [&] { HoldElections(3, r.winner, text); }), 1) << r.key;
    EXPECT_EQ(c.orientation, r.winner) << r.key;
    EXPECT_EQ(c.allianceEntry, r.drops ? 50 - d : 50) << r.key;
    EXPECT_TRUE(IsText(text, r.key)) << r.key;
    EXPECT_TRUE(c.diplomacyFlags[kDoneParliamentaryElections]);
  }
}

TEST(DiplomacyRules, OrientationChangeByCurrentOrientation) {
  std::wstring text = L"stale";
  {
    DiplomacyGame g;
    // Success writes an empty text.
    EXPECT_TRUE(CanChangeOrientation(3, text));
    EXPECT_TRUE(text.empty());
  }
  const struct {
    int from, target, becomes;
    bool unrestByD3, entryDrops;
    const char* key;
  } cases[] = {
      // A firm democracy turns pro-allied whatever was asked.
      {0, 5, 3, true, false, "diplomacy_change_orientation_to_pro_allied"},
      {1, 0, 4, true, false, "diplomacy_change_orientation_to_pro_axis"},
      {3, 0, 0, true, false, "diplomacy_change_orientation_to_firm_democracy"},
      {5, 2, 2, true, false, "diplomacy_change_orientation_to_communist_regime"},
      {3, 5, 5, false, true, "diplomacy_change_orientation_to_other_then_pro_orientation"},
  };
  for (const auto& k : cases) {
    DiplomacyGame g;
    cCountry& c = g(3);
    c.orientation = k.from;
    c.socialUnrest = 10.0f;
    SeedRandom(21);
    const int d1 = RandomInt(1, 6), d2 = RandomInt(1, 4), d3 = RandomInt(1, 6) + RandomInt(1, 6);
    // D1, D2 and D3 are all rolled, always.
    EXPECT_EQ(DrawsTaken(21, [&] { ChangeOrientation(3, k.target, text); }), 4) << k.key;
    EXPECT_EQ(c.orientation, k.becomes) << k.key;
    EXPECT_FLOAT_EQ(c.socialUnrest, 10.0f + (k.unrestByD3 ? d3 : d2)) << k.key;
    EXPECT_EQ(c.allianceEntry, k.entryDrops ? 50 - d1 : 50) << k.key;
    EXPECT_EQ(c.diplomaticPoints, 60) << k.key;
    EXPECT_TRUE(c.diplomacyFlags[kDoneTurnInOrientation]);
    EXPECT_TRUE(IsText(text, k.key)) << k.key;
  }

  DiplomacyGame g;
  cCountry& c = g(3);
  const struct {
    bool done;
    int dp;
    bool war;
    int alliance;
    float unrest;
    const char* key;
  } refusals[] = {
      {true, 0, true, 1, 80.0f, "diplomacy_can_change_orientation_only_once_per_turn"},
      {false, 39, true, 1, 80.0f, "diplomacy_not_enough_dp"},
      {false, 40, true, 1, 80.0f, "diplomacy_can_change_orientation_not_possible_during_war"},
      {false, 40, false, 1, 80.0f, "diplomacy_can_change_orientation_not_possible_in_alliance"},
      {false, 40, false, 0, 75.0f, "diplomacy_can_change_orientation_not_possible_social_unrest"},
  };
  for (const auto& r : refusals) {
    c.diplomacyFlags[kDoneTurnInOrientation] = r.done;
    c.diplomaticPoints = r.dp;
    g.game().relations.SetWar(3, 2, r.war);
    c.alliance = r.alliance;
    c.socialUnrest = r.unrest;
    EXPECT_FALSE(CanChangeOrientation(3, text)) << r.key;
    EXPECT_TRUE(IsText(text, r.key)) << r.key;
  }
}

TEST(DiplomacyRules, WarChecksRefuseInOrder) {
  DiplomacyGame g;
  std::wstring text;
  g.game().relations.SetWar(2, 4, true);
  g(4).orientation = 5;
  const struct {
    int a, b;
    const char* key;
    bool allowed;
  } cases[] = {
      {1, 5, "diplomacy_can_declare_war_not_on_ally", false},  // also similar and a member
      {3, 1, "diplomacy_can_declare_war_similar_orientation", false},
      {2, 4, "diplomacy_can_declare_war_already_war_with_country", false},
      {2, 5, "diplomacy_can_declare_war_country_is_member_of_alliance_declare_war_on_leader", false},
      {2, 3, "diplomacy_can_declare_war_on_country_social_unrest_increase_country_join_alliance", true},
      {3, 4, "diplomacy_can_declare_war_on_country_social_unrest_increase", true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(CanDeclareWarOnCountry(k.a, k.b, text), k.allowed) << k.key;
    EXPECT_TRUE(IsText(text, k.key)) << k.key;
  }
  g(2).diplomaticPoints = 1;
  EXPECT_FALSE(CanDeclareWarOnCountry(2, 3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_not_enough_dp"));
}

TEST(DiplomacyRules, WarDeclarationsOfTheSixCases) {
  const struct {
    int a, b, expected;
    // Pairs at war afterwards, and the alliance of b.
    std::vector<std::pair<int, int>> wars;
    int bAlliance;
  } cases[] = {
      {3, 4, 1, {{3, 4}}, 0},                          // neutral on a neutral outside its zone
      {4, 3, 2, {{4, 3}, {4, 1}, {4, 5}}, 1},          // 3 joins the Allies, who take up its war
      {4, 2, 3, {{4, 2}}, 5},                          // neutral on a leader: war on the Axis
      {1, 4, 4, {{4, 1}, {4, 5}}, 0},                  // 4 goes to war with the Allies, stays neutral
      {2, 3, 5, {{2, 3}, {2, 1}, {2, 5}}, 1},          // 3 joins the Allies: both sides at war
      {1, 2, 6, {{1, 2}, {2, 5}}, 5},                  // leader on leader: the Axis on the Allies
  };
  for (const auto& k : cases) {
    DiplomacyGame g;
    testutil::LogCapture log;
    const int cost = GetDeclareWarCost(k.a, k.b);
    EXPECT_EQ(DeclareWarOnCountry(k.a, k.b, true), k.expected);
    for (const auto& [x, y] : k.wars) EXPECT_TRUE(g.War(x, y)) << "case " << k.expected << ": " << x << "-" << y;
    EXPECT_EQ(g(k.b).alliance, k.bAlliance) << "case " << k.expected;
    EXPECT_EQ(g(k.a).diplomaticPoints, 100 - cost) << "case " << k.expected;
    const std::wstring line = g(k.a).name + L" declares war on " + g(k.b).name + L" (CASE " +
                              std::to_wstring(k.expected) + L")";
    EXPECT_EQ(log.Count(line), 1) << "case " << k.expected;
  }
  // A neutral stays neutral in case 3; nobody else is dragged in.
  {
    DiplomacyGame g;
    DeclareWarOnCountry(4, 2, true);
    EXPECT_EQ(g(4).alliance, 0);
    EXPECT_FALSE(g.War(4, 1));
  }
  // Without pay nothing is spent and no unrest rises.
  DiplomacyGame g;
  g(2).socialUnrest = 5.0f;
  EXPECT_EQ(DeclareWarOnCountry(2, 3, false), 5);
  EXPECT_EQ(g(2).diplomaticPoints, 100);
  EXPECT_FLOAT_EQ(g(2).socialUnrest, 5.0f);
  DiplomacyGame paid;
  paid(2).socialUnrest = 5.0f;
  DeclareWarOnCountry(2, 3, true);
  EXPECT_FLOAT_EQ(paid(2).socialUnrest, 10.0f);
}

TEST(DiplomacyRules, PressureSucceedsAtChanceHundredFailsAtZeroAndOnceALeaning) {
  DiplomacyGame g;
  std::wstring text;
  // Similar orientations: chance 100, dice (1, 10, 5) raise the entry.
  SeedRandom(9);
  RandomInt(1, 100);
  const int d = RandomInt(1, 10) + 5;
  EXPECT_TRUE(CanExertPressure(1, 3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_can_exert_pressure_hasten_alliance_entry_of_country_cost"));
  EXPECT_EQ(DrawsTaken(9, [&] { ExertPressure(1, 3, text); }), 2);
  EXPECT_EQ(g(3).allianceEntry, 50 + d);
  EXPECT_EQ(g(1).diplomaticPoints, 60);
  EXPECT_TRUE(g(3).diplomacyFlags[kDoneExertPressureAllied]);
  EXPECT_TRUE(IsText(text, "diplomacy_exert_pressure_alliance_entry_of_country_changed_pressure_from_country"));
  // Another country of the same leaning is refused this impulse; one of
  // another leaning may still press.
  EXPECT_FALSE(CanExertPressure(5, 3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_can_exert_pressure_only_once_per_turn_note_allies"));
  EXPECT_TRUE(CanExertPressure(2, 3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_can_exert_pressure_decrease_alliance_entry_of_country_cost_chance"));

  // Chance 0 (strength 100, other leaning) fails on every draw, dice unrolled.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    DiplomacyGame h;
    h(4).politicalStrength = 100;
    h(1).diplomaticPoints = 200;
    EXPECT_EQ(GetExertPressureChance(1, 4), 0);
    EXPECT_EQ(DrawsTaken(seed, [&] { ExertPressure(1, 4, text); }), 1);
    EXPECT_EQ(h(4).allianceEntry, 50);
    EXPECT_EQ(h(1).diplomaticPoints, 0);
    EXPECT_TRUE(IsText(text, "diplomacy_exert_pressure_country_tries_to_exert_pressure_on_country_but_fails"));
  }
  // Pressure from another leaning lowers the entry; at 100 a similar one joins.
  DiplomacyGame h;
  SeedRandom(SeedForDraw(30, true));
  ExertPressure(2, 3, text);
  EXPECT_LT(h(3).allianceEntry, 50);
  h(3).allianceEntry = 99;
  ExertPressure(1, 3, text);
  EXPECT_EQ(h(3).alliance, 1);
  EXPECT_TRUE(IsText(text, "diplomacy_exert_pressure_country_joins_alliance_pressure_from_country"));
  EXPECT_FALSE(CanExertPressure(2, 3, text));
  EXPECT_TRUE(IsText(text, "diplomacy_can_extern_pressure_country_already_in_alliance"));
}

TEST(DiplomacyRules, CoupSucceedsOrRaisesTheTargetsStrength) {
  std::wstring text;
  {
    DiplomacyGame g;
    const struct {
      int alliance, war, orientation;
      const char* key;
      bool allowed;
    } checks[] = {
        {1, true, 1, "diplomacy_can_coup_detat_only_in_neutral", false},
        {0, true, 1, "diplomacy_can_coup_detat_only_in_countries_not_at_war", false},
        {0, false, 1, "diplomacy_can_coup_detat_same_orientation_of_country", false},
        {0, false, 3, "diplomacy_can_coup_detat_try_to_stage_in_country_cost_chance", true},
    };
    for (const auto& k : checks) {
      g(3).alliance = k.alliance;
      g.game().relations.SetWar(3, 1, k.war);
      g(3).orientation = k.orientation;
      EXPECT_EQ(CanStageCoupDetat(2, 3, text), k.allowed) << k.key;
      EXPECT_TRUE(IsText(text, k.key)) << k.key;
    }
  }
  // Success (draw at most 12): pro-allied turned toward a nationalist regime
  // becomes pro-axis, and the entry drops by the dice.
  {
    DiplomacyGame g;
    const uint32_t seed = SeedForDraw(12, true);
    SeedRandom(seed);
    RandomInt(1, 100);
    const int d = RandomInt(1, 6);
    SeedRandom(seed);
    StageCoupDetat(2, 3, text);
    EXPECT_EQ(g(3).orientation, 4);
    EXPECT_EQ(g(3).allianceEntry, 50 - d);
    EXPECT_EQ(g(2).diplomaticPoints, 40);
    EXPECT_TRUE(IsText(text, "diplomacy_coup_detat_in_country_orientation_changed_alliance_entry_dropped"));
  }
  // Failure: the entry rises by the dice, the strength by 10.
  {
    DiplomacyGame g;
    const uint32_t seed = SeedForDraw(12, false);
    SeedRandom(seed);
    RandomInt(1, 100);
    const int d = RandomInt(1, 6);
    SeedRandom(seed);
    StageCoupDetat(2, 3, text);
    EXPECT_EQ(g(3).orientation, 3);
    EXPECT_EQ(g(3).allianceEntry, 50 + d);
    EXPECT_EQ(g(3).politicalStrength, 50);
    EXPECT_TRUE(IsText(
        text, "diplomacy_coup_detat_attempt_in_country_failed_strength_of_country_increased_alliance_entry_increased"));
  }
  // Failure against a similar orientation: no dice, only the strength.
  {
    DiplomacyGame g;
    g(3).politicalStrength = 95;
    EXPECT_EQ(DrawsTaken(SeedForDraw(GetCoupChance(1, 3), false), [&] { StageCoupDetat(1, 3, text); }), 1);
    EXPECT_EQ(g(3).allianceEntry, 50);
    EXPECT_EQ(g(3).politicalStrength, 100);
    EXPECT_TRUE(IsText(text, "diplomacy_coup_detat_attempt_in_country_failed_strength_of_country_increased"));
  }
}

TEST(DiplomacyRules, BadIdsAndOrientationsChangeNothing) {
  DiplomacyGame g;
  std::wstring text = L"stale";
  for (int bad : {0, -1, 6}) {
    EXPECT_FALSE(CanDelayWarEntry(bad, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(CanHasteWarEntry(bad, text));
    EXPECT_FALSE(CanHoldElections(bad, text));
    EXPECT_FALSE(CanChangeOrientation(bad, text));
    EXPECT_FALSE(CanDeclareWarOnCountry(1, bad, text));
    EXPECT_FALSE(CanDeclareWarOnCountry(bad, 3, text));
    EXPECT_FALSE(CanExertPressure(bad, 3, text));
    EXPECT_FALSE(CanStageCoupDetat(1, bad, text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(DeclareWarOnCountry(bad, 3, true), 0);
    EXPECT_EQ(DeclareWarOnCountry(2, bad, true), 0);
    DelayWarEntry(bad, text);
    HasteWarEntry(bad, text);
    HoldElections(bad, 3, text);
    ChangeOrientation(bad, 3, text);
    ExertPressure(bad, 3, text);
    StageCoupDetat(1, bad, text);
    EXPECT_EQ(GetDelayWarEntryCost(bad) + GetDeclareWarCost(bad, 3) + GetExertPressureChance(1, bad) +
                  GetCoupChance(bad, 3),
              0);
  }
  // An orientation of 7 asked of elections or a change: logged, nothing spent.
  testutil::LogCapture log;
  HoldElections(3, 7, text);
  ChangeOrientation(3, 7, text);
  EXPECT_EQ(log.Count(L"Elections - orientaion unknown. ERROR"), 1);
  for (cCountry* c : g.game().countries) {
    EXPECT_EQ(c->diplomaticPoints, 100);
    EXPECT_EQ(c->allianceEntry, 50);
    for (bool flag : c->diplomacyFlags) EXPECT_FALSE(flag);
  }
  EXPECT_EQ(g(3).orientation, 3);
  EXPECT_EQ(g(4).alliance, 0);
  for (int a = 1; a <= 5; ++a)
    for (int b = 1; b <= 5; ++b) EXPECT_FALSE(g.game().relations.IsAtWar(a, b));
}

}  // namespace
