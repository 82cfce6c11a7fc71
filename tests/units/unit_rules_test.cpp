// The unit record and the land unit's numbers: type codes, names, action
// points, effectiveness, level-up and upgrade, commanders and their bonus.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/log_capture.h"
#include "unit_fixture.h"

using unittest::UnitGame;

namespace {

// Five by five plain ground.
const std::vector<std::string> kPlain5 = {".....", ".....", ".....", ".....", "....."};

}  // namespace

TEST(UnitType, CategoryFollowsTheCodeAndAnUnknownCodeKeepsIt) {
  UnitGame g(1, kPlain5);
  struct {
    int code, category;
  } cases[] = {{0, 0}, {3, 0}, {6, 0}, {60, 0}, {20, 1}, {22, 1}, {40, 2}, {45, 2}};
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  for (const auto& c : cases) {
    u->SetType(c.code);
    EXPECT_EQ(u->category, c.category) << c.code;
    EXPECT_EQ(u->type, c.code);
  }
  testutil::LogCapture log;
  // Setting 20 first makes the kept category 1 visible when 7 is rejected.
  u->SetType(20);
  // The type is stored as given, and the warning names the unit and its id.
  u->SetType(7);
  EXPECT_EQ(u->type, 7);
  EXPECT_EQ(u->category, 1);  // kept from the code before
  const std::wstring text = L"DBGINF: Unknown unit type (7) for unit " + u->name + L" (ID=" + std::to_wstring(u->id) + L")";
  EXPECT_EQ(log.Count(L"DBG WARNING: " + text), 1);
  // An unknown code reads no table out of range.
  u->level = 2;
  // With no row for code 7, maximum strength and action points both come out 0.
  EXPECT_EQ(u->GetMaxStrengthPoints(), 0.0f);
  u->ResetActionPoints();
  EXPECT_EQ(u->actionPoints, 0);
}

TEST(UnitType, CorpsAndTypeTextKeys) {
  UnitGame g(1, kPlain5);
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  // Codes 1, 3 and 5 are corps; 0, 2, 4, 6 and 60 are not.
  for (int code : {1, 3, 5}) {
    u->SetType(code);
    EXPECT_TRUE(u->IsCorps());
  }
  for (int code : {0, 2, 4, 6, 60}) {
    u->SetType(code);
    EXPECT_FALSE(u->IsCorps());
  }
  // Info.ini's defaults, 1 and 2, are kept one less: a division and a corps
  // are named by the Info.ini numbers. A key the text base lacks shows as itself.
  g.game().smallUnitsSize = 0;
  g.game().largeUnitsSize = 1;
  // Armoured division 4 takes the small size, armoured corps 5 the large, and airborne 6 the
  // small.
  EXPECT_EQ(GetUnitTypeText(4), L"unit_subtype_armoured_size_1");
  EXPECT_EQ(GetUnitTypeText(5), L"unit_subtype_armoured_size_2");
  EXPECT_EQ(GetUnitTypeText(6), L"unit_subtype_airborne_size_1");
  g.game().smallUnitsSize = 2;  // Info.ini 3
  g.game().largeUnitsSize = 3;  // Info.ini 4
  EXPECT_EQ(GetUnitTypeText(0), L"unit_subtype_infantry_size_3");
  EXPECT_EQ(GetUnitTypeText(3), L"unit_subtype_mechanized_size_4");
  // Code 60 and the unknown code 7 both give the unknown key.
  EXPECT_EQ(GetUnitTypeText(60), L"unit_subtype_unknown");
  EXPECT_EQ(GetUnitTypeText(7), L"unit_subtype_unknown");
}

TEST(UnitName, KeepsNinetyNineCharactersAndPercentSignsAsTheyStand) {
  UnitGame g(1, kPlain5);
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  // 120 characters are cut to 99.
  u->SetName(std::wstring(120, L'x'));
  EXPECT_EQ(u->name, std::wstring(99, L'x'));
  u->SetName(L"%d. Division %s");
  EXPECT_EQ(u->name, L"%d. Division %s");
}

TEST(LandUnit, ResetActionPointsTable) {
  // Fixture rules: doctrine 0 action points 3,3,4,4,5,5,3 by type; doctrine 2
  // 3,4,4,5,5,6,3; supply band B: level 0 100 %, 1-2 50 %, 3-4 25 %, 5-6 10 %,
  // above 0; turns-without-supply divisor 3.
  struct {
    int type, doctrine, supply, turnsWithoutSupply, ap;
  } cases[] = {
      {0, 0, 10, 0, 3},  // infantry, full supply
      {4, 0, 4, 0, 3},   // 75 % of 5, truncated
      {4, 0, 0, 0, 0},   // armour may stand still
      {0, 0, 0, 0, 1},   // infantry always gets one
      {6, 0, 0, 0, 1},   // so do paratroopers
      {1, 0, 0, 0, 1},
      {2, 0, 10, 1, 2},  // 4 x (1 - 1/3), truncated
      {1, 2, 10, 0, 4},  // doctrine 2 corps
  };
  UnitGame g(1, kPlain5);
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  for (const auto& c : cases) {
    u->SetType(c.type);
    // Doctrine is read from the owning country's tech level, so it is set there and not on the
    // unit.
    g.country(1).techLevel[cCountry::kDoctrine] = c.doctrine;
    u->supply = c.supply;
    u->turnsWithoutSupply = c.turnsWithoutSupply;
    // Set before each reset so each row also checks that the reset clears it.
    u->movedWithoutActionPoints = true;
    u->ResetActionPoints();
    EXPECT_EQ(u->actionPoints, c.ap) << "type " << c.type << " supply " << c.supply;
    EXPECT_EQ(u->startingActionPoints, c.ap);
    EXPECT_FALSE(u->movedWithoutActionPoints);
  }
}

TEST(LandUnit, FrozenUnitGetsNothingAndKeepsItsStartingPoints) {
  UnitGame g(1, kPlain5);
  cJednostkaLadowa* u = g.Land(1, 4, 0, 0, 5);
  // Frozen: action points drop to 0, the starting 5 stays, and the moved flag is left set, unlike
  // in an unfrozen reset.
  u->actionPoints = 2;
  u->freezeCounter = 3;
  u->movedWithoutActionPoints = true;
  u->ResetActionPoints();
  EXPECT_EQ(u->actionPoints, 0);
  EXPECT_EQ(u->startingActionPoints, 5);
  EXPECT_TRUE(u->movedWithoutActionPoints);
  // Unfreeze clears any counter and restores the starting action points.
  u->freezeCounter = 10000;
  u->Unfreeze();
  EXPECT_EQ(u->freezeCounter, 0);
  EXPECT_EQ(u->actionPoints, 5);
}

TEST(LandUnit, RecalculateEffectivenessTable) {
  // Doctrine constant 10; band A: supply 10 -> 100, 4 -> 60.
  struct {
    // Rows worked: doctrine 2 adds 20, events 10 add 10, shore 0.25 takes a quarter off, supply 4
    // gives 60, and one turn without supply gives 100 x (1 - 1/3), truncated to 66.
    int doctrine, supply, events, turnsWithoutSupply;
    float shore;
    int effectiveness;
  } cases[] = {
      {0, 10, 0, 0, 0.0f, 100},  {2, 10, 0, 0, 0.0f, 120}, {0, 10, 10, 0, 0.0f, 110},
      {0, 10, 0, 0, 0.25f, 75},  {0, 4, 0, 0, 0.0f, 60},   {0, 10, 0, 1, 0.0f, 66},
      {0, 10, 0, 0, 5.0f, 1},    // never below 1
      {0, 10, -300, 0, 0.0f, 1},
  };
  UnitGame g(1, kPlain5);
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  for (const auto& c : cases) {
    g.country(1).techLevel[cCountry::kDoctrine] = c.doctrine;
    u->supply = c.supply;
    u->eventsEffect = c.events;
    u->turnsWithoutSupply = c.turnsWithoutSupply;
    u->shoreBombardmentEffect = c.shore;
    u->RecalculateEffectiveness();
    EXPECT_EQ(u->effectiveness, c.effectiveness) << c.doctrine << " " << c.supply << " " << c.events;
  }
}

TEST(LandUnit, EffectivenessWithOwnCommanderAndCommanderInRange) {
  // Skill weight 10, experience weight 1, command range 3, distance factor 10.
  UnitGame g(1, {"........", "........"});
  // led at (0,0) has its own commander; near at (1,0) gets commander 7 only by id.
  cJednostkaLadowa* led = g.Land(1, 0, 0, 0);
  cJednostkaLadowa* near = g.Land(1, 0, 1, 0);
  cCommander* c = g.Commander(7, 1, 0, 5, 10);  // sum 0.5 + 0.1
  UnitGame::Assign(c, led);
  led->RecalculateEffectiveness();
  // Own commander with a sum of 0.6 turns 100 into 160.
  EXPECT_EQ(led->effectiveness, 160);

  c->skill = 100;
  c->experience = 100;  // sum 11; at distance 1: 10 x 0.01 x 11 = 1.1
  // Set directly rather than through UpdateCommanderInRange, so only the distance-1 bonus is
  // exercised.
  near->commanderInRange = 7;
  near->RecalculateEffectiveness();
  // A bonus of 1.1 at distance 1 yields 101.
  EXPECT_EQ(near->effectiveness, 101);
}

TEST(Commander, BonusByDistance) {
  UnitGame g(1, kPlain5);
  cCommander* c = g.Commander(1, 1, 0, 100, 100);  // sum 11
  // At distance 0 the bonus is 1 plus the sum: 12.
  EXPECT_FLOAT_EQ(c->GetBonus(0), 12.0f);
  EXPECT_FLOAT_EQ(c->GetBonus(1), 1.1f);
  EXPECT_FLOAT_EQ(c->GetBonus(3), static_cast<float>(10 * 0.01 / 3 * 11.0));  // at the range: scaled
  EXPECT_FLOAT_EQ(c->GetBonus(4), 11.0f);                                     // beyond: undiminished
  cCommander* zero = g.Commander(2, 1, 0, 0, 0);
  // With skill and experience 0 the bonus is 1 at distance 0 and 0 at distance 2.
  EXPECT_FLOAT_EQ(zero->GetBonus(0), 1.0f);
  EXPECT_FLOAT_EQ(zero->GetBonus(2), 0.0f);
}

TEST(Commander, InRangeIsTheStrictlyBestAndTheFirstOnTies) {
  UnitGame g(2, {"..........", ".........."});
  // a at (2,0) and b at (6,0) are both two hexes from subject at (4,0); the 900-skill commanders
  // nearby belong to another country or are air commanders.
  cJednostkaLadowa* a = g.Land(1, 0, 2, 0);
  cJednostkaLadowa* b = g.Land(1, 0, 6, 0);
  cJednostkaLadowa* foreign = g.Land(2, 0, 4, 1);
  cJednostkaLadowa* air = g.Land(1, 0, 5, 1);
  cJednostkaLadowa* subject = g.Land(1, 0, 4, 0);
  cJednostkaLadowa* far = g.Land(1, 0, 9, 0);
  UnitGame::Assign(g.Commander(1, 1, 0, 100, 0), a);
  UnitGame::Assign(g.Commander(2, 1, 0, 100, 0), b);           // same bonus, same distance 2
  UnitGame::Assign(g.Commander(3, 2, 0, 900, 0), foreign);     // another country
  UnitGame::Assign(g.Commander(4, 1, 1, 900, 0), air);         // an air commander
  subject->UpdateCommanderInRange();
  // The tie goes to the first, commander 1; the stronger foreign and air commanders are skipped.
  EXPECT_EQ(subject->commanderInRange, 1);
  EXPECT_EQ(subject->GetCommanderInRange(), a->commander);

  // Beyond the command range of 3 nobody covers the unit.
  far->commanderInRange = 5;
  far->UpdateCommanderInRange();
  EXPECT_EQ(far->commanderInRange, 2);  // b at distance 3
  far->x = 9;
  // b at (5,0) is four hexes from far, beyond range, so no commander is found and -1 is stored.
  b->x = 5;
  far->UpdateCommanderInRange();
  EXPECT_EQ(far->commanderInRange, -1);

  // A unit with its own commander keeps what it had.
  a->commanderInRange = 42;
  a->UpdateCommanderInRange();
  EXPECT_EQ(a->commanderInRange, 42);
}

TEST(LandUnit, LevelUpKeepsStrengthPointsWithCeilingUpgradeTruncates) {
  // Level 2 strength points: infantry division 5, infantry corps 7; level 3
  // division 6. PP per point: division 2, corps 3. Level surcharge 20 %.
  const sRulesConstants rules = unittest::Rules({{10, "SP level 2;5;7;6;6;7;7;3"},
                                                 {79, "New unit PP per SP;2;3;3;3;4;4;2"}});
  UnitGame g(1, {"...."}, rules);
  g.country(1).productionPoints = 100.0;
  cJednostkaLadowa* up = g.Land(1, 0, 0, 0, 3);
  // At level 2, 60 % of 5 points is 3 strength points, which level 3's 6 points turn back into the
  // stored percentage.
  up->level = 2;
  up->strength = 60;
  // A movement range entry that levelling up has to clear.
  up->movementRange.push_back({up, 1, 0, 0, 1});
  EXPECT_FLOAT_EQ(up->GetLevelUpCost(), 4.8f);  // (12 + 4.8) - (10 + 2)
  up->LevelUp();
  EXPECT_EQ(up->level, 3);
  EXPECT_EQ(up->strength, 67);  // ceil(100/6 + 50)
  EXPECT_EQ(up->actionPoints, 0);
  EXPECT_TRUE(up->movementRange.empty());
  // 100 - 4.8.
  EXPECT_NEAR(g.country(1).productionPoints, 95.2, 1e-4);

  cJednostkaLadowa* corps = g.Land(1, 0, 1, 0, 3);
  corps->level = 2;
  corps->strength = 60;
  // gain 2 x 3 + extra 1 x 3 strength points = 9, plus 20 % of one level
  EXPECT_FLOAT_EQ(corps->GetUpgradeCost(), 10.8f);
  // Upgrading turns infantry division 0 into corps 1 and pays 10.8.
  corps->Upgrade();
  EXPECT_EQ(corps->type, 1);
  EXPECT_EQ(corps->strength, 71);  // trunc(200/7 + 300/7)
  EXPECT_EQ(corps->actionPoints, 0);
  EXPECT_NEAR(g.country(1).productionPoints, 95.2 - 10.8, 1e-4);
}

TEST(LandUnit, UpgradeAndLevelUpOutsideTheTablesChangeNothing) {
  UnitGame g(1, {"...."});
  g.country(1).productionPoints = 50.0;
  testutil::LogCapture log;
  // A corps has no upgrade; the error is logged once by the cost query and once by Upgrade.
  cJednostkaLadowa* corps = g.Land(1, 1, 0, 0, 3);
  corps->level = 2;
  EXPECT_EQ(corps->GetUpgradeCost(), 0.0f);
  corps->Upgrade();
  EXPECT_EQ(corps->type, 1);
  EXPECT_EQ(log.Count(L"error:_wrong_land_unit_type_(1)_while_calculating_upgrade_to_corps_cost"), 2);
  cJednostkaLadowa* top = g.Land(1, 0, 1, 0, 3);
  // Level 5 has no higher level, so the cost is 0 and the unit, its points and the treasury stay
  // unchanged.
  top->level = 5;
  EXPECT_EQ(top->GetLevelUpCost(), 0.0f);
  top->LevelUp();
  EXPECT_EQ(top->level, 5);
  EXPECT_EQ(top->actionPoints, 3);
  EXPECT_EQ(g.country(1).productionPoints, 50.0);
}

TEST(Mulberry, AlwaysFullSupplyNoActionPointsAndItsOwnStrength) {
  // Maximum supply 10, Mulberry strength row 135 field 3 = 10.
  UnitGame g(1, {"...."});
  cMulberry* m = g.Land<cMulberry>(1, 60, 0, 0);
  // Supply is forced to the maximum 10 whatever is asked.
  m->SetSupply(2);
  EXPECT_EQ(m->supply, 10);
  // Supply source coordinates stay at -1.
  m->SetSupplySourceX(3);
  m->SetSupplySourceY(0);
  EXPECT_EQ(m->supplySourceX, -1);
  EXPECT_EQ(m->supplySourceY, -1);
  // Adding, setting or resetting action points each leave 0.
  for (auto op : {+[](cMulberry* u) { u->AddActionPoints(4); }, +[](cMulberry* u) { u->SetActionPoints(4); },
                  +[](cMulberry* u) { u->ResetActionPoints(); }}) {
    op(m);
    EXPECT_EQ(m->actionPoints, 0);
  }
  // Maximum action points stay 0 too.
  m->SetMaxActionPoints(4);
  EXPECT_EQ(m->startingActionPoints, 0);
  m->strength = 3;
  // Strength changes, up or down, end at the fixed 10.
  m->AddStrength(5);
  EXPECT_EQ(m->strength, 10);
  m->SetStrength(1);
  EXPECT_EQ(m->strength, 10);
  EXPECT_EQ(m->GetStrengthPoints(), 10.0f);
}

TEST(LandUnit, SwapNeedsTwoFreshNeighboursOfOneCountry) {
  UnitGame g(2, {"....", "...."});
  // a, b and c stand at x 0, 1 and 3 of row 0; the enemy is at (0,1), next to a.
  cJednostkaLadowa* a = g.Land(1, 0, 0, 0, 3);
  cJednostkaLadowa* b = g.Land(1, 0, 1, 0, 3);
  cJednostkaLadowa* c = g.Land(1, 0, 3, 0, 3);
  cJednostkaLadowa* enemy = g.Land(2, 0, 0, 1, 3);
  // A unit cannot swap with itself.
  EXPECT_FALSE(a->CanSwapWith(a));
  EXPECT_FALSE(a->CanSwapWith(c));      // not adjacent
  EXPECT_FALSE(a->CanSwapWith(enemy));  // another country
  b->actionPoints = 2;
  // b's 2 points are below its starting 3.
  EXPECT_FALSE(a->CanSwapWith(b));  // one point spent
  b->actionPoints = 3;
  b->freezeCounter = 1;
  EXPECT_FALSE(a->CanSwapWith(b));
  b->freezeCounter = 0;
  ASSERT_TRUE(a->CanSwapWith(b));
  // The swap exchanges positions and hexes and uses up all action points of both units.
  a->SwapWith(b);
  EXPECT_EQ(a->x, 1);
  EXPECT_EQ(b->x, 0);
  EXPECT_EQ(g.hex(1, 0).unit, a);
  EXPECT_EQ(g.hex(0, 0).unit, b);
  EXPECT_EQ(a->actionPoints, 0);
  EXPECT_EQ(b->actionPoints, 0);
}
