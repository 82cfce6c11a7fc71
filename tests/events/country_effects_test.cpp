// Options that change a country's numbers and its place among the others:
// each effect run from an option of a small game, with its clamps, its kept
// quirks, the texts it leaves for the player and the arguments it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "events/event_records.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "world/game_fixture.h"

namespace {

// Params fill indices from 0 in order; the XML line defaults to 40.
sEventEffect CountryFxEffect(const wchar_t* method, std::vector<double> params, int line = 40) {
  sEventEffect e;
  e.line = line;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  return e;
}

// Runs the effects as the one option of an event, as a player's choice does.
void CountryFxRun(std::vector<sEventEffect> effects) {
  cEvent e;
  // ExecuteOption numbers options from 1, so the single option is number 1. An ASSERT in this void
  // helper only leaves the helper, not the calling test.
  e.options.resize(1);
  e.options[0].effects = std::move(effects);
  ASSERT_TRUE(e.ExecuteOption(1));
}

// Countries: 1 Axis leader (a nationalist regime), 2 Allies leader, 3 neutral leaning to the Axis
// (human), 4 neutral leaning to the Comintern, whose bloc has no leader.
class CountryEffects : public ::testing::Test {
protected:
  cGame& game() { return game_.game(); }
  cCountry& country(int id) { return game_.country(id); }
  std::vector<sQueuedText>& queued() { return game().eventManager->queuedTexts; }
  // Four countries, as described above, on three map rows of four characters each.
  worldtest::TestGame game_{{{5, 1}, {4, 0}, {0, 4, true}, {0, 5}}, {"....", "....", "...."}};
};

TEST_F(CountryEffects, PointsPoliticsTechnologyAndFactorsFollowTheirClampsAndQuirks) {
  struct Case {
    const wchar_t* method;
    std::vector<double> params;
    std::function<void(cCountry&)> before;
    std::function<void(const cCountry&)> check;
  } cases[] = {
      // The "Set" of points adds, as scenarios expect.
      {L"Country.SetDiplomaticPoints", {1, 5}, [](cCountry& c) { c.diplomaticPoints = 12; },
       [](const cCountry& c) { EXPECT_EQ(c.diplomaticPoints, 17); }},
      {L"Country.ChangeDiplomaticPoints", {1, -2.9}, [](cCountry& c) { c.diplomaticPoints = 12; },
       [](const cCountry& c) { EXPECT_EQ(c.diplomaticPoints, 10); }},
      {L"Country.SetProductionPoints", {1, 2.5}, [](cCountry& c) { c.productionPoints = 10.25; },
       [](const cCountry& c) { EXPECT_DOUBLE_EQ(c.productionPoints, 12.75); }},
      {L"Country.ChangeProductionPoints", {1, -0.1}, [](cCountry& c) { c.productionPoints = 1.0; },
       [](const cCountry& c) { EXPECT_DOUBLE_EQ(c.productionPoints, 1.0 - 0.1); }},
      {L"Country.ChangePoliticalStrength", {1, -30}, [](cCountry& c) { c.politicalStrength = 20; },
       [](const cCountry& c) { EXPECT_EQ(c.politicalStrength, 0); }},
      {L"Country.ChangePoliticalStrength", {1, 50}, [](cCountry& c) { c.politicalStrength = 80; },
       [](const cCountry& c) { EXPECT_EQ(c.politicalStrength, 100); }},
      {L"Country.SetPoliticalStrength", {1, 150}, [](cCountry& c) { c.politicalStrength = 80; },
       [](const cCountry& c) { EXPECT_EQ(c.politicalStrength, 150); }},
      {L"Country.SetSocialUnrest", {1, -5}, [](cCountry& c) { c.socialUnrest = 40.0f; },
       [](const cCountry& c) { EXPECT_EQ(c.socialUnrest, 0.0f); }},
      {L"Country.SetSocialUnrest", {1, 250}, [](cCountry& c) { c.socialUnrest = 40.0f; },
       [](const cCountry& c) { EXPECT_EQ(c.socialUnrest, 100.0f); }},
      {L"Country.ChangeSocialUnrest", {1, 70}, [](cCountry& c) { c.socialUnrest = 40.0f; },
       [](const cCountry& c) { EXPECT_EQ(c.socialUnrest, 100.0f); }},
      {L"Country.ChangeWarEconomy", {1, 250}, [](cCountry& c) { c.warEconomy = 100.0f; },
       [](const cCountry& c) { EXPECT_EQ(c.warEconomy, 350.0f); }},
      {L"Country.SetWarEconomy", {1, -7.5}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.warEconomy, -7.5f); }},
      {L"Country.SetTechLevel", {1, 6, 9.9}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.techLevel[6], 9); }},
      {L"Country.ChangeTechLevel", {1, 3, -2}, [](cCountry& c) { c.techLevel[3] = 1; },
       [](const cCountry& c) { EXPECT_EQ(c.techLevel[3], -1); }},
      {L"Country.ChangeTechInvestment", {1, 1, 5}, [](cCountry& c) { c.techInvestment[1] = 2; },
       [](const cCountry& c) { EXPECT_EQ(c.techInvestment[1], 3); }},
      {L"Country.ChangeTechInvestment", {1, 1, -9}, [](cCountry& c) { c.techInvestment[1] = 2; },
       [](const cCountry& c) { EXPECT_EQ(c.techInvestment[1], 0); }},
      {L"Country.SetTechInvestment", {1, 0, 7}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.techInvestment[0], 7); }},
      {L"Country.SetTechResearchProgress", {1, 4, 55}, nullptr,
       [](const cCountry& c) { EXPECT_EQ(c.techProgress[4], 55); }},
      {L"Country.ChangeTechResearchProgress", {1, 4, -60}, [](cCountry& c) { c.techProgress[4] = 55; },
       [](const cCountry& c) { EXPECT_EQ(c.techProgress[4], 0); }},
      {L"Country.ChangeSMP", {1, -50}, [](cCountry& c) { c.strategicMovementPoints = 20; },
       [](const cCountry& c) { EXPECT_EQ(c.strategicMovementPoints, 0); }},
      {L"Country.ChangeSTP", {1, -50}, [](cCountry& c) { c.seaTransportPoints = 20; },
       [](const cCountry& c) { EXPECT_EQ(c.seaTransportPoints, -30); }},
      {L"Country.ChangeAIP", {1, -50}, [](cCountry& c) { c.amphibiousInvasionPoints = 20; },
       [](const cCountry& c) { EXPECT_EQ(c.amphibiousInvasionPoints, -30); }},
      {L"Country.SetWinterBattle", {1, 0.1}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.winterBattle, 0.1f); }},
      {L"Country.SetWinterMove", {1, 60}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.winterMove, 60.0f); }},
      {L"Country.SetMudBattle", {1, 70}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.mudBattle, 70.0f); }},
      {L"Country.SetMudMove", {1, 80}, nullptr, [](const cCountry& c) { EXPECT_EQ(c.mudMove, 80.0f); }},
      {L"Country.ChangeUpkeepCost", {1, 0.25}, nullptr,
       [](const cCountry& c) { EXPECT_EQ(c.unitUpkeepCostModifier, 1.25f); }},
      {L"Country.SetUpkeepCost", {1, 0.5}, nullptr,
       [](const cCountry& c) { EXPECT_EQ(c.unitUpkeepCostModifier, 0.5f); }},
      // A computer country: the counts change, the doctrine step lowers each
      // by one and no text is queued.
      {L"Country.ChangeMonthsToReachWarfareDoctrineLevel", {1, 2},
       [](cCountry& c) {
         const int32_t m[5] = {0, 3, 5, 0, 8};
         std::copy(m, m + 5, c.doctrineLevelMonths);
         c.techLevel[cCountry::kDoctrine] = 1;
       },
       [](const cCountry& c) {
         EXPECT_EQ(std::vector<int32_t>(c.doctrineLevelMonths, c.doctrineLevelMonths + 5),
                   (std::vector<int32_t>{-1, 4, 6, -1, 9}));
         EXPECT_EQ(c.techLevel[cCountry::kDoctrine], 1);
       }},
      {L"Country.ChangeMonthsToReachWarfareDoctrineLevel", {1, -4},
       [](cCountry& c) {
         const int32_t m[5] = {0, 3, 5, 0, 8};
         std::copy(m, m + 5, c.doctrineLevelMonths);
         c.techLevel[cCountry::kDoctrine] = 1;
       },
       [](const cCountry& c) {
         EXPECT_EQ(std::vector<int32_t>(c.doctrineLevelMonths, c.doctrineLevelMonths + 5),
                   (std::vector<int32_t>{-1, -1, 0, -1, 3}));
         EXPECT_EQ(c.techLevel[cCountry::kDoctrine], 4) << "levels 2 to 4 are reached in one step";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.method));
    // All cases act on the same country 1 in turn. A "before" resets only the fields its case
    // checks, and cases with a null "before" start from whatever earlier cases left.
    if (c.before) c.before(country(1));
    testutil::LogCapture log;
    // Amounts are truncated toward zero before use: 12 + (-2.9) gives 10 and 9.9 gives tech level
    // 9. Political strength, social unrest, research progress and strategic movement are clamped
    // (for example 20 - 30 = 0), while war economy, tech level, sea transport and amphibious
    // points are not. In the doctrine cases, month 3 becomes 4 (3 + 2 - 1) and zeros become -1.
    CountryFxRun({CountryFxEffect(c.method, c.params)});
    c.check(country(1));
    EXPECT_TRUE(queued().empty());
    // The point operations refresh the information bar, which a game
    // without screens only notes.
    std::vector<std::wstring> lines = log.Lines();
    // The no-screen warning is the only log line allowed; any other line fails the case.
    std::erase(lines, L"WARNING: no screen is installed; RefreshInfoPanel shows nothing");
    EXPECT_EQ(lines, std::vector<std::wstring>{});
  }
}

TEST_F(CountryEffects, BadArgumentsSkipTheEffectWithALineNamingItsXmlLine) {
  // Tech level 2 is set to 1 so that a tech change would show up. 2147483000 + 1000 is 2147484000,
  // which is past the int maximum of 2147483647, so case 11 must be refused.
  country(1).techLevel[2] = 1;
  country(1).diplomaticPoints = 2147483000;
  struct Case {
    sEventEffect effect;
    const wchar_t* line;
  } cases[] = {
      {CountryFxEffect(L"Country.ChangeDiplomaticPoints", {0, 5}, 7),
       L"ERROR: Country.ChangeDiplomaticPoints at line 7 names country 0; the countries are 1 to 4. "
       L"The effect is skipped"},
      {CountryFxEffect(L"Country.SetActive", {5, 0}, 8),
       L"ERROR: Country.SetActive at line 8 names country 5; the countries are 1 to 4. The effect is skipped"},
      {CountryFxEffect(L"Country.SetWarEconomy", {1e12, 0}, 9),
       L"ERROR: param0 of Country.SetWarEconomy at line 9 is not a whole number within the int range; "
       L"the effect is skipped"},
      {CountryFxEffect(L"Country.SetPoliticalStrength", {1, -3e9}, 10),
       L"ERROR: param1 of Country.SetPoliticalStrength at line 10 is not a whole number within the "
       L"int range; the effect is skipped"},
      {CountryFxEffect(L"Country.ChangeDiplomaticPoints", {1, 1000}, 11),
       L"ERROR: Country.ChangeDiplomaticPoints at line 11 would take the diplomatic points beyond the "
       L"int range; the effect is skipped"},
      {CountryFxEffect(L"Country.ChangeTechLevel", {1, 7, 1}, 12),
       L"ERROR: Country.ChangeTechLevel at line 12: tech index 7 is not 0 to 6; the effect is skipped"},
      {CountryFxEffect(L"Country.SetTechInvestment", {1, -1, 1}, 13),
       L"ERROR: Country.SetTechInvestment at line 13: tech index -1 is not 0 to 6; the effect is skipped"},
      {CountryFxEffect(L"Country.ChangeTechResearchProgress", {1, 7, 1}, 14),
       L"ERROR: Country.ChangeTechResearchProgress at line 14: tech index 7 is not 0 to 6; the effect is skipped"},
      {CountryFxEffect(L"Country.SetMudMove", {1, 1e40}, 15),
       L"ERROR: param1 of Country.SetMudMove at line 15 is beyond the float range; the effect is skipped"},
      {CountryFxEffect(L"Country.SetOrientation", {1, 6}, 16),
       L"ERROR: Country.SetOrientation at line 16: orientation 6 is not 0 to 5; the effect is skipped"},
      {CountryFxEffect(L"Country.SetZoneOfInfluence", {1, -1}, 17),
       L"ERROR: Country.SetZoneOfInfluence at line 17: zone of influence -1 is not 0 to 3; the effect is skipped"},
      {CountryFxEffect(L"Country.ChangeTerritoryControllerOwnerAndOriginalOwner", {1, 9}, 18),
       L"ERROR: Country.ChangeTerritoryControllerOwnerAndOriginalOwner at line 18 names country 9; "
       L"the countries are 1 to 4. The effect is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.effect.method));
    const cCountry& a = country(1);
    // Fields are taken before each run so that the checks can show the refused effect changed none
    // of them.
    const int32_t dp = a.diplomaticPoints, ps = a.politicalStrength, orientation = a.orientation;
    const std::vector<int32_t> tech(a.techLevel, a.techLevel + 7), investment(a.techInvestment, a.techInvestment + 7),
        progress(a.techProgress, a.techProgress + 7);
    const float mud = a.mudMove;
    const bool active = country(4).isActive;
    testutil::LogCapture log;
    CountryFxRun({c.effect});
    // Each refusal logs exactly one line, naming the effect and its XML line, and queues nothing
    // for the player.
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{c.line});
    EXPECT_EQ(a.diplomaticPoints, dp);
    EXPECT_EQ(a.politicalStrength, ps);
    EXPECT_EQ(a.orientation, orientation);
    // The fixture's zone of influence is 0, and a refused zone change must leave it there.
    EXPECT_EQ(a.zoneOfInfluence, 0);
    EXPECT_EQ(std::vector<int32_t>(a.techLevel, a.techLevel + 7), tech);
    EXPECT_EQ(std::vector<int32_t>(a.techInvestment, a.techInvestment + 7), investment);
    EXPECT_EQ(std::vector<int32_t>(a.techProgress, a.techProgress + 7), progress);
    EXPECT_EQ(a.mudMove, mud);
    EXPECT_EQ(country(4).isActive, active);
    EXPECT_TRUE(queued().empty());
  }
}

TEST_F(CountryEffects, AHumanDoctrineLevelUpIsQueuedForThePlayerNotWaitedFor) {
  cCountry& human = country(3);
  const int32_t m[5] = {0, 3, 5, 0, 8};
  std::copy(m, m + 5, human.doctrineLevelMonths);
  human.techLevel[cCountry::kDoctrine] = 0;
  testutil::LogCapture log;
  // A human country's doctrine level goes from 0 to 1 with the same month arithmetic as a computer
  // country, but a text and title are queued for the player.
  CountryFxRun({CountryFxEffect(L"Country.ChangeMonthsToReachWarfareDoctrineLevel", {3, 2})});
  EXPECT_EQ(std::vector<int32_t>(human.doctrineLevelMonths, human.doctrineLevelMonths + 5),
            (std::vector<int32_t>{-1, 4, 6, -1, 9}));
  EXPECT_EQ(human.techLevel[cCountry::kDoctrine], 1);
  const sQueuedText news(L"C3_reached_level_1_of_land_warfare_doctrine._all_land_units_will_now_have_higher_"
                         L"effectivity.",
                         "new_doctrine_level!");
  EXPECT_EQ(queued(), std::vector<sQueuedText>{news});
  EXPECT_EQ(log.Lines(), std::vector<std::wstring>{});
}

TEST_F(CountryEffects, AllianceEntryAtOneHundredJoinsTheSideTheCountryLeansTo) {
  // The "%%" is kept as part of the expected text.
  const std::wstring joinText = L"alliance_entry_level_in_C3_reaches_100%%_and_C3_joins_axis";
  struct Case {
    const wchar_t* method;
    double value;
    int entryBefore;
    int entryAfter;
    bool joins;
  } cases[] = {
      {L"Country.ChangeAllianceEntry", 30, 80, 100, true},  {L"Country.ChangeAllianceEntry", 10, 80, 90, false},
      {L"Country.ChangeAllianceEntry", -50, 20, 0, false},  {L"Country.SetAllianceEntry", 150, 80, 100, true},
      {L"Country.SetAllianceEntry", 99, 80, 99, false},     {L"Country.SetAllianceEntry", 100.7, 0, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.method) + " " + std::to_string(c.value));
    // Each case gets a fresh three-country game, so a country that joins in one case cannot affect
    // the next.
    worldtest::TestGame fresh{{{5, 1}, {4, 0}, {0, 4, true}}};
    // War is set in both directions between the two leaders, and a country that joins inherits
    // this war.
    fresh.game().relations.SetWar(1, 2, true);
    fresh.game().relations.SetWar(2, 1, true);
    cCountry& neutral = fresh.country(3);
    neutral.allianceEntry = c.entryBefore;
    // The entry is clamped to 0..100 and truncated: 80 + 30 gives 100 and joins, 150 gives 100,
    // 100.7 gives 100 and joins, and 20 - 50 gives 0.
    CountryFxRun({CountryFxEffect(c.method, {3, c.value})});
    EXPECT_EQ(neutral.allianceEntry, c.entryAfter);
    EXPECT_EQ(neutral.alliance, c.joins ? 2 : 0);
    EXPECT_EQ(fresh.game().relations.IsAtWar(3, 2), c.joins) << "the leader's war comes with the joining";
    EXPECT_EQ(fresh.game().eventManager->queuedTexts,
              c.joins ? std::vector<sQueuedText>{joinText} : std::vector<sQueuedText>{});
  }
}

TEST_F(CountryEffects, ASideWithoutALeaderOrAnUnknownLeaningIsNotJoined) {
  // 90 + 20 clamps to 100, but country 4's bloc has no leader, so the entry rises without a join.
  country(4).allianceEntry = 90;
  country(3).orientation = 9;  // stored by bad data before this option
  testutil::LogCapture log;
  CountryFxRun({CountryFxEffect(L"Country.ChangeAllianceEntry", {4, 20}, 21),
                CountryFxEffect(L"Country.SetAllianceEntry", {3, 100}, 22),
                CountryFxEffect(L"Country.SetAllianceEntry", {1, 100}, 23)});
  EXPECT_EQ(country(1).alliance, 5) << "the leader stays the leader";
  EXPECT_EQ(country(4).alliance, 0);
  EXPECT_EQ(country(4).allianceEntry, 100);
  EXPECT_EQ(country(3).alliance, 0);
  EXPECT_TRUE(queued().empty());
  const std::vector<std::wstring> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], L"ERROR: Country.ChangeAllianceEntry at line 21: alliance 3 has no leader; C4 does not join it");
  EXPECT_EQ(lines[2],
            L"ERROR: Country.SetAllianceEntry at line 22: C3 leans to no alliance (orientation 9); it joins none");
  EXPECT_EQ(lines[3], L"ERROR: Country.SetAllianceEntry at line 23: C1 leads alliance 2 already; it stays its leader");
}

TEST_F(CountryEffects, WarFromAnEventCostsNothingAndTellsThePlayer) {
  country(4).diplomaticPoints = 10;
  // After the declaration the diplomatic points stay at 10 and the unrest stays at 0.
  CountryFxRun({CountryFxEffect(L"Country.DeclareWarOnCountry", {4, 2})});
  EXPECT_TRUE(game().relations.IsAtWar(4, 2));
  EXPECT_EQ(country(4).diplomaticPoints, 10);
  EXPECT_EQ(country(4).socialUnrest, 0.0f);
  EXPECT_EQ(queued(), std::vector<sQueuedText>{L"event_declares_war_on"});

  for (double target : {0.0, 5.0}) {
    // Target 0 names no country and target 5 is beyond country 4; both queue the warning text for
    // the player instead of logging it.
    CountryFxRun({CountryFxEffect(L"Country.DeclareWarOnCountry", {1, target}, 33)});
    EXPECT_EQ(queued(), std::vector<sQueuedText>{L"WARNING: Seems that war declared from event (at line 33 in xml) "
                                                  L"is an incorrect war declaration!"});
  }
}

TEST_F(CountryEffects, PeaceGivesOccupiedLandBackOnlyForAFlagOfExactlyOne) {
  for (double flag : {1.0, 2.0, 0.0}) {
    SCOPED_TRACE(flag);
    worldtest::TestGame fresh{{{0, 1}, {0, 0}}, {"....", "...."}};
    fresh.game().relations.SetWar(1, 2, true);
    fresh.game().relations.SetWar(2, 1, true);
    // The hex is owned by country 2 but held by country 1, so only a returning peace changes its
    // controller.
    sHex& occupied = fresh.hex(2, 1);
    occupied.owner = 2;
    occupied.originalOwner = 2;
    occupied.controller = 1;
    CountryFxRun({CountryFxEffect(L"Country.MakePeace", {1, flag})});
    EXPECT_FALSE(fresh.game().relations.IsAtWar(1, 2));
    // Only a flag of exactly 1.0 gives the hex back to country 2; flags of 2 and 0 leave it with
    // country 1.
    EXPECT_EQ(occupied.controller, flag == 1.0 ? 2 : 1);
  }
}

TEST_F(CountryEffects, LeaningActiveFlagAndTerritoryHandOver) {
  // Column 0 is held and owned by country 4 and is handed over whole; hex (1,1) is already held by
  // country 3.
  for (int y = 0; y < 3; ++y) game_.hex(0, y).controller = game_.hex(0, y).owner = 4;
  game_.hex(1, 1).controller = 3;
  CountryFxRun({CountryFxEffect(L"Country.SetZoneOfInfluence", {1, 3}),
                CountryFxEffect(L"Country.SetOrientation", {1, 5.9}),
                CountryFxEffect(L"Country.SetActive", {2, 0.5}), CountryFxEffect(L"Country.SetActive", {4, 0}),
                CountryFxEffect(L"Country.ChangeTerritoryControllerOwnerAndOriginalOwner", {4, 3})});
  EXPECT_EQ(country(1).zoneOfInfluence, 3);
  EXPECT_EQ(country(1).orientation, 5);
  EXPECT_TRUE(country(2).isActive);
  EXPECT_FALSE(country(4).isActive);
  for (int y = 0; y < 3; ++y) {
    const sHex& h = game_.hex(0, y);
    EXPECT_EQ(h.controller, 3);
    EXPECT_EQ(h.owner, 3);
    EXPECT_EQ(h.originalOwner, 3);
  }
  EXPECT_EQ(game_.hex(1, 1).controller, 3);
  // The handover sets the controller, owner and original owner only on hexes country 4 held.
  EXPECT_EQ(game_.hex(1, 1).originalOwner, 0) << "a hex already held keeps its original owner";
}

}  // namespace
