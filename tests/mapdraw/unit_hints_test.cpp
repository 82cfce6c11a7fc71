// The unit panel's predicates for land units: the tests run in order and the
// first that fails decides both the answer and the hint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/text.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "units/unit_fixture.h"
#include "world/country.h"

namespace {

// Looks the key up in the text base the suite loaded, so each expected hint is built from the same
// strings the predicates read.
std::wstring T(const char* key) { return TextBase().GetText(key); }

class UnitHints : public ::testing::Test {
protected:
  // Runs once before the suite; every T() lookup, and every hint a predicate writes, relies on
  // this text database being loaded.
  static void SetUpTestSuite() {
    ASSERT_TRUE(TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true));
  }
  // Country 1 gets ample production, strategic movement, sea transport and amphibious points and
  // holds all six hexes, so a predicate fails only on the condition a test sets.
  void SetUp() override {
    game.country(1).productionPoints = 1000;
    game.country(1).strategicMovementPoints = 100;
    game.country(1).seaTransportPoints = 100;
    game.country(1).amphibiousInvasionPoints = 100;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y) game.hex(x, y).controller = game.hex(x, y).owner = 1;
  }
  // Adds a unit of the given type with ap action points, four unless given, then sets strength 80,
  // no turns out of supply and a supply source at hex (0, 0).
  cJednostkaLadowa* Unit(int type, int ap = 4) {
    cJednostkaLadowa* u = game.Land(1, type, 1, 1, ap);
    u->strength = 80;
    u->turnsWithoutSupply = 0;
    u->supplySourceX = 0;
    u->supplySourceY = 0;
    return u;
  }
  unittest::UnitGame game{1, {"...", "..."}};
};

TEST_F(UnitHints, LevelUpNeedsTechnologyAboveTheLevel) {
  cJednostkaLadowa* u = Unit(UNIT_ARMOURED_DIVISION);
  u->level = 2;
  // Technology equal to the unit's level 2 is refused, and the hint names level 3, one above it.
  game.country(1).techLevel[1] = 2;
  std::wstring hint;
  EXPECT_FALSE(u->CanLevelUp(&hint));
  EXPECT_EQ(hint, text::Format(T("unitpanel_levelup_hint_no_technology"), 3, T("research_tanks")));
  game.country(1).techLevel[1] = 3;
  // Ample production leaves technology as the only hurdle, so the success hint comes back carrying
  // the cost.
  game.country(1).productionPoints = 1e6;
  EXPECT_TRUE(u->CanLevelUp(&hint));
  EXPECT_EQ(hint, text::Format(T("unitpanel_levelup_icon_hint"), u->GetLevelUpCost()));
  // With no production the cost check is what fails; the hint receives the cost twice, the second
  // time as a double.
  game.country(1).productionPoints = 0;
  EXPECT_FALSE(u->CanLevelUp(&hint));
  EXPECT_EQ(hint, text::Format(T("unitpanel_levelup_hint_not_enough_pp"), u->GetLevelUpCost(),
                               static_cast<double>(u->GetLevelUpCost())));
}

TEST_F(UnitHints, AUnitThatMovedMayOnlyStillBoard) {
  cJednostkaLadowa* u = Unit(UNIT_INFANTRY_DIVISION);
  game.country(1).techLevel[0] = 5;
  // With one action point spent, the four actions below need full action points and refuse, while
  // boarding still succeeds.
  u->actionPoints = u->startingActionPoints - 1;
  // A port city is added so the boarding check has a port to find.
  game.City(1, 0, cCity::kPort, 1);
  struct Case {
    bool (cJednostkaLadowa::*predicate)(std::wstring*);
    bool expected;
    const char* key;
  };
  const Case cases[] = {
      {&cJednostkaLadowa::CanUpgrade, false, "unitpanel_upgrade_hint_not_full_ap_or_frozen"},
      {&cJednostkaLadowa::CanLevelUp, false, "unitpanel_levelup_hint_not_full_ap_or_frozen"},
      {&cJednostkaLadowa::CanReinforce, false, "unitpanel_strength_icon_hint_other_action_performed_or_frozen"},
      {&cJednostkaLadowa::CanMoveStrategically, false, "unitpanel_strategic_move_icon_hint_not_full_ap_or_frozen"},
  };
  for (const Case& c : cases) {
    std::wstring hint;
    EXPECT_EQ((u->*c.predicate)(&hint), c.expected) << c.key;
    EXPECT_EQ(hint, T(c.key));
  }
  std::wstring hint;
  EXPECT_TRUE(u->CanSeaTransport(&hint)) << std::string(hint.begin(), hint.end());
  // The success hint embeds a rules value, read here from the same country's rules rather than
  // fixed.
  EXPECT_EQ(hint, text::Format(T("unitpanel_sea_transport_icon_hint"), game.country(1).rules.Int(69, 2)));
}

TEST_F(UnitHints, TheFirstFailingTestDecides) {
  // A corps with no action points fails several checks at once, so each assertion shows which
  // check comes first.
  cJednostkaLadowa* u = Unit(UNIT_INFANTRY_CORPS, 0);
  u->startingActionPoints = 0;
  std::wstring hint;
  // A corps is refused as a corps before anything else is looked at.
  EXPECT_FALSE(u->CanUpgrade(&hint));
  EXPECT_EQ(hint, T("unitpanel_upgrade_hint_already_corp"));
  // With no port anywhere, boarding fails on the port before the action points.
  EXPECT_FALSE(u->CanSeaTransport(&hint));
  EXPECT_EQ(hint, T("unitpanel_sea_transport_icon_hint_not_in_or_near_friendly_port"));
  // With a port city on the map the port check passes, leaving the zero action points to refuse.
  game.City(2, 1, cCity::kPortSupply, 1);
  EXPECT_FALSE(u->CanSeaTransport(&hint));
  EXPECT_EQ(hint, T("unitpanel_sea_transport_hint_not_enough_ap_or_frozen"));
  // Too few points for the strategic move outranks the spent action points.
  game.country(1).strategicMovementPoints = 0;
  if (game.country(1).rules.Int(68, 3) > 0) {
    EXPECT_FALSE(u->CanMoveStrategically(&hint));
    EXPECT_EQ(hint, T("unitpanel_strategic_move_icon_hint_no_smp"));
  }
  // Without a buffer the predicate only decides.
  EXPECT_FALSE(u->CanUpgrade(nullptr));
}

TEST_F(UnitHints, AirborneJumpsWithSupplyExactlyAtTheThreshold) {
  cJednostkaLadowa* u = Unit(UNIT_AIRBORNE_DIVISION);
  const int m = game.country(1).rules.Int(48);
  // Preparation turns exactly at the rules value count as prepared.
  u->turnsSinceParadrop = game.country(1).rules.Int(134);
  // Supply sits at the threshold, the rules value times 0.66 truncated to int. For a value of 100
  // that is 66, which passes, while 65 fails.
  u->supply = static_cast<int>(static_cast<float>(m) * 0.66f);
  std::wstring hint;
  EXPECT_TRUE(u->CanAirborneAssault(&hint));
  EXPECT_EQ(hint, T("unitpanel_airborne_assault_icon_hint"));
  u->supply -= 1;
  EXPECT_FALSE(u->CanAirborneAssault(&hint));
  EXPECT_EQ(hint, T("unitpanel_airborne_assault_hint_supply_too_low"));
  u->supply += 1;
  // Supply is back at the threshold, so only preparation fails; two turns short gives the
  // not-prepared hint with the count 2.
  u->turnsSinceParadrop -= 2;
  EXPECT_FALSE(u->CanAirborneAssault(&hint));
  EXPECT_EQ(hint, text::Format(T("unitpanel_airborne_assault_hint_not_prepared"), 2));
}

TEST_F(UnitHints, LandUnitsNeverFlyAndSayWhy) {
  cJednostkaLadowa* u = Unit(UNIT_INFANTRY_DIVISION);
  std::wstring hint;
  EXPECT_FALSE(u->CanAirfight(&hint));
  EXPECT_EQ(hint, T("unitpanel_airfight_icon_hint_not_airfighter_unit"));
  EXPECT_FALSE(u->CanAirRecon(&hint));
  EXPECT_EQ(hint, T("unitpanel_recon_icon_hint_not_air_unit"));
}

TEST_F(UnitHints, EffectivenessHintListsTheSixTerms) {
  cJednostkaLadowa* u = Unit(UNIT_INFANTRY_DIVISION);
  // The bombardment effect 0.25 appears in the hint as -25 and the events effect as -10; the terms
  // other than supply are zero.
  u->shoreBombardmentEffect = 0.25f;
  u->eventsEffect = -10;
  u->turnsWithoutSupply = 0;
  std::wstring hint;
  u->FormatEffectivenessHint(hint);
  const sRulesConstants& c = game.country(1).rules;
  // The supply term is the unit's band in supply table A less 100, so a band of 100 shows as zero.
  const double supply = c.SupplyBand(sRulesConstants::eSupplyTable::A, u->supply) - 100.0;
  EXPECT_EQ(hint, text::Format(T("unitpanel_effectiveness_land_hint"), 0.0, 0.0, supply, 0.0, -25.0, -10.0));
}

}  // namespace

#include "mapdraw/test_units.h"
#include "units/unit_hints.h"

namespace {

// The air predicates are free functions taking the unit and a facts record, so each case sets its
// facts directly.
TEST_F(UnitHints, AirPredicatesTakeTheirTestsInOrder) {
  mapdrawtest::TestAirUnit a;
  a.country = 1;
  a.type = UNIT_FIGHTER;
  a.actionPoints = a.startingActionPoints = 4;
  airhints::sAirFacts facts;
  std::wstring hint;
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::function<bool()> ask;
    bool expected;
    const char* key;
  };
  // The cases share a, facts and hint and run in order, each setup adding to what earlier ones
  // left. The third keeps the target set by the second, so zero action points outrank it, and the
  // recon case puts two action points back.
  const Case cases[] = {
      {"fighter without targets", [&] {}, [&] { return airhints::CanAirfight(a, facts, &hint); }, false,
       "unitpanel_airfight_icon_hint_no_target"},
      {"fighter with a target", [&] { facts.airfightTargets = 1; },
       [&] { return airhints::CanAirfight(a, facts, &hint); }, true, "unitpanel_airfight_icon_hint"},
      {"no action points outrank the target", [&] { a.actionPoints = 0; },
       [&] { return airhints::CanAirfight(a, facts, &hint); }, false,
       "unitpanel_airfight_icon_hint_not_enough_ap_or_frozen"},
      {"a fighter bombs nothing", [&] {}, [&] { return airhints::CanBombard(a, facts, &hint); }, false,
       "unitpanel_bombardment_icon_hint_not_bomber_unit"},
      {"recon done with action points left", [&] { a.actionPoints = 2; facts.reconDone = true; facts.reconTargets = 3; },
       [&] { return airhints::CanAirRecon(a, facts, &hint); }, false, "unitpanel_recon_icon_hint_already_performed"},
      {"level 5", [&] { a.level = 5; }, [&] { return airhints::CanLevelUp(a, facts, &hint); }, false,
       "unitpanel_levelup_hint_max_level"},
      {"no bomb before anything else", [&] { a.type = UNIT_STRATEGIC_BOMBER; a.actionPoints = 0; },
       [&] { return airhints::CanNuclearStrike(a, facts, &hint); }, false, "unitpanel_nuclear_icon_hint_no_nuclear_bomb"},
      {"air units never board", [&] {}, [&] { return airhints::CanSeaTransport(a, &hint); }, false,
       "unitpanel_sea_transport_icon_hint_not_land_unit"},
  };
  for (const Case& c : cases) {
    // Setup runs before the question, and the hint is compared after every call, so each predicate
    // has to write its hint whether it allows or refuses.
    c.setup();
    EXPECT_EQ(c.ask(), c.expected) << c.what;
    EXPECT_EQ(hint, T(c.key)) << c.what;
  }
}

}  // namespace
