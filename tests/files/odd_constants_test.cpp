// The demo loaded through the real loader with a consts.csv value that a rule
// divides by or looks a table up with set to something odd: the game loads
// with one WARNING naming the row, and the rules that read the value (the
// units' numbers, a siege, naval spotting, a sea battle's length and a whole
// end of impulse with the month's research) run on it without undefined
// behaviour (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/demo_load_fixture.h"
#include "files/game_lifetime.h"
#include "rules/sea_battles.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

using demoload::GameLoaderTest;
namespace fs = std::filesystem;

// The consts.csv text with data row `row` (counted as the reader counts)
// replaced by `line`.
std::string WithRow(const std::string& text, int row, const std::string& line) {
  std::string out;
  int counted = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string piece = text.substr(start, end - start);
    start = end;
    std::string bare = piece;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.pop_back();
    const bool data = !bare.empty() && bare[0] != '#' &&
                      bare.find_first_not_of("; \t") != std::string::npos;
    if (data && ++counted == row) piece = line + "\r\n";
    out += piece;
  }
  return out;
}

// The rules that read the odd values, each once.
void PlayOnTheOddValues(cGame& game) {
  for (const auto& u : game.landUnits) {
    u->turnsWithoutSupply = 2;  // the cut-off scaling divides by row 137
    u->RecalculateEffectiveness();
    u->ResetActionPoints();
    EXPECT_GE(u->effectiveness, 1);
  }
  for (const auto& city : game.cities) {
    const sHex* hex = game.map->IsInside(city->x, city->y) ? game.map->GetHex(city->x, city->y) : nullptr;
    if (!hex || !hex->unit) continue;
    std::wstring report;
    city->ResolveSiege(report);
    break;
  }
  for (const cCountry* c : game.countries) game.seaGraph.CalculateNavalVisibilityAll(c->id, true);
  tSeaBattleShips attackers, defenders;
  cSeaBattle battle(attackers, defenders);
  // The first impulse of a month: research and the doctrine come too.
  game.turnCounter = 1;
  game.EndImpulse(true);
}

TEST_F(GameLoaderTest, OddConstantsLoadWithOneWarningAndAnImpulsePlaysOnThem) {
  struct Case {
    int row;
    std::string line;
    std::wstring warning;
    int warnings = 1;  // lines naming the row
  };
  const Case cases[] = {
      {1, "0;0;0;0;0;0;0;0;0;0;0;0", L"WARNING: consts.csv row 1 field 1:", 12},
      {48, "60", L"WARNING: consts.csv row 48 field 1:"},
      {48, "-5", L"WARNING: consts.csv row 48 field 1:"},
      {89, "Max level;9;9;9;9;9;9;9", L"WARNING: consts.csv row 89 field 2:", 7},
      {129, "0;0;0;0;0", L"WARNING: consts.csv row 129 field 1:"},
      {129, "2147483647;2147483647;2147483647;2147483647;2147483647", L"", 0},
      {131, "0.1;0.5;0.01;0.01;0.1;0;2", L"WARNING: consts.csv row 131 field 6:"},
      {131, "0.1;0.5;0.01;0.01;0.1;2;0", L"WARNING: consts.csv row 131 field 7:"},
      {137, "0", L"WARNING: consts.csv row 137 field 1:"},
      {166, "1;0;5;10", L"WARNING: consts.csv row 166 field 2:"},
      {167, "1;0;5", L"WARNING: consts.csv row 167 field 2:"},
  };
  const fs::path pristine = log_.dir().path() / "pristine";
  fs::copy(Scenario(), pristine, fs::copy_options::recursive);
  const std::string consts = Read("consts.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ": " << c.line);
    fs::remove_all(Scenario());
    fs::copy(pristine, Scenario(), fs::copy_options::recursive);
    Write("consts.csv", WithRow(consts, c.row, c.line));
    ConsoleLog().Restart();
    ASSERT_EQ(Load(), -1);
    cGame& game = *g_Game;
    const std::wstring named = L"WARNING: consts.csv row " + std::to_wstring(c.row) + L" ";
    const std::vector<std::wstring> lines = log_.Lines();
    if (!c.warning.empty()) {
      EXPECT_TRUE(testutil::AnyLineStartsWith(lines, c.warning));
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.starts_with(named); }),
              c.warnings)
        << "once for the game's copy, never for the countries' own";
    PlayOnTheOddValues(game);
    EXPECT_FALSE(testutil::AnyLineStartsWith(log_.Lines(), L"ERROR: consts.csv"));
    DeleteTheGame();
  }
}

}  // namespace
