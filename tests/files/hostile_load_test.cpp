// Hostile values in a scenario's or a saved game's files, loaded through the
// real loader: each loads with a clear line or ends loading with one, and the
// loaded game then computes its units' numbers, ends an impulse and sees a
// country surrender without undefined behaviour or a hex left pointing at a
// freed unit (the sanitizer build checks both).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "files/demo_load_fixture.h"
#include "files/game_lifetime.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

using demoload::GameLoaderTest;
namespace fs = std::filesystem;

// Every hex that names a unit names one the game still holds on the map.
void ExpectNoHexPointsAtALostUnit(const cGame& game) {
  std::set<const cUnit*> live;
  for (const auto& u : game.landUnits) live.insert(u.get());
  for (const auto& u : game.airUnits) live.insert(u.get());
  for (const sHex& hex : game.map->hexes) {
    if (hex.unit) {
      EXPECT_TRUE(live.count(hex.unit)) << "hex (" << hex.x << ", " << hex.y << ")";
    }
  }
}

const cJednostkaLadowa* LandUnit(const cGame& game, int id) {
  for (const auto& u : game.landUnits)
    if (u->id == id) return u.get();
  return nullptr;
}

TEST_F(GameLoaderTest, HostileValuesLoadOrEndLoadingAndThenPlayCleanly) {
  using Self = GameLoaderTest;
  struct Case {
    const char* what;
    std::function<void(const Self&)> edit;
    int exitCode;                  // -1: the game loads
    std::wstring line;             // logged once
    std::function<void(const cGame&)> check = nullptr;
    bool asSave = false;  // loaded as a saved game, which recomputes effectiveness itself
  };
  const Case cases[] = {
      {"a unit in reserve that stands on a hex",
       [](const Self& t) { t.SetField("land_units.csv", "2", 16, "1"); }, -1,
       L"Invalid entry in land_units.csv: a unit can be in reserve only if its hex is (-1, -1)",
       [](const cGame& g) {
         EXPECT_EQ(LandUnit(g, 2), nullptr);
         for (const auto& u : g.reservePool) EXPECT_NE(u->id, 2);
       }},
      {"effects and a commander's skill at the limits",
       [](const Self& t) {
         t.SetField("land_units.csv", "1", 25, "2147483647");  // events effect
         t.SetField("land_units.csv", "2", 17, "1e30");        // shore bombardment effect
         t.SetField("land_units.csv", "3", 17, "-1e30");
         t.SetField("land_units.csv", "7", 28, "2147483647");  // turns without supply
         t.SetField("land_units.csv", "5", 25, "-2147483648");
         t.SetField("land_units.csv", "5", 28, "2147483647");
         t.SetField("commanders.csv", "3", 4, "2147483647");   // skill of unit 1's commander
         t.SetField("commanders.csv", "3", 5, "2147483647");   // experience
       },
       -1, L"", [](const cGame& g) {
         EXPECT_EQ(LandUnit(g, 2)->effectiveness, 1) << "bombarded past any strength";
         EXPECT_EQ(LandUnit(g, 3)->effectiveness, INT_MAX) << "held at the int range";
         EXPECT_EQ(LandUnit(g, 7)->effectiveness, 1) << "cut off for ever";
         EXPECT_EQ(LandUnit(g, 7)->actionPoints, 1) << "infantry keeps one action point";
         EXPECT_EQ(LandUnit(g, 5)->actionPoints, 0) << "armour cut off for ever stands still";
       },
       true},
      {"a harbour's life and strength beyond the int range",
       [](const Self& t) {
         t.Replace("consts.csv", "\n50;3;10;6", "\n50;3;1e30;1e30");
         t.SetField("land_units.csv", "3", 5, "60");  // its life, -1, comes from consts.csv
       },
       -1, L"WARNING: consts.csv row 135 field 4: the value does not fit an int; held at the int range",
       [](const cGame& g) {
         const auto* harbour = dynamic_cast<const cMulberry*>(LandUnit(g, 3));
         ASSERT_NE(harbour, nullptr);
         // Held at the int range, then aged once by the impulse end that loading runs.
         EXPECT_EQ(harbour->monthsLeft, INT_MAX - 1);
         EXPECT_EQ(harbour->strength, INT_MAX);
       }},
      {"a year at the int limit", [](const Self& t) { t.Replace("Info.ini", "GameYear = 1939", "GameYear = 2147483647"); },
       1, L"ERROR: Info.ini holds impulse 0 of month 9 of 2147483647, which is not on the calendar"},
      {"a year before the calendar", [](const Self& t) { t.Replace("Info.ini", "GameYear = 1939", "GameYear = 0"); },
       1, L"ERROR: Info.ini holds impulse 0 of month 9 of 0, which is not on the calendar"},
      {"a turn at the int limit", [](const Self& t) { t.Replace("Info.ini", "Turn = 0", "Turn = 2147483647"); }, 1,
       L"ERROR: Info.ini holds turn 2147483647 with -2147483551 turns left, which is not on the calendar"},
      {"turns at the int limit", [](const Self& t) { t.Replace("Info.ini", "Turns = 96", "Turns = -2147483648"); },
       1, L"ERROR: Info.ini holds turn 0 with -2147483648 turns left, which is not on the calendar"},
  };
  const fs::path pristine = log_.dir().path() / "pristine";
  fs::copy(Scenario(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Scenario());
    fs::copy(pristine, Scenario(), fs::copy_options::recursive);
    c.edit(*this);
    if (c.asSave) {
      SetImpulse(1);
      MakeSave();
    }
    ConsoleLog().Restart();
    ASSERT_EQ(c.asSave ? Load(eGameFolder::Save, L"Kept") : Load(), c.exitCode);
    if (!c.line.empty()) {
      EXPECT_EQ(log_.Count(c.line), 1);
    }
    if (c.exitCode != -1) {
      DeleteTheGame();
      continue;
    }
    cGame& game = *g_Game;
    ExpectNoHexPointsAtALostUnit(game);
    for (const auto& u : game.landUnits) {
      u->UpdateCommanderInRange();
      u->RecalculateEffectiveness();
      u->ResetActionPoints();
      EXPECT_GE(u->effectiveness, 1);
      EXPECT_GE(u->actionPoints, 0);
    }
    if (c.check) c.check(game);
    game.EndImpulse(true);
    // Germany, at war with its neighbours, surrenders: its units on the map
    // and in the reserve pool are freed.
    sReportText report;
    ASSERT_TRUE(game.GetCountry(1)->SurrenderTo(report));
    for (const auto& u : game.landUnits) EXPECT_NE(u->country, 1);
    ExpectNoHexPointsAtALostUnit(game);
    DeleteTheGame();
  }
}

}  // namespace
