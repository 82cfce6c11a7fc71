// A save or scenario whose ids or kept id counters stand at the top of the
// int range loads, and the computer's first fleet split after it takes a
// free id instead of stepping the counter past the range.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "ai/country_ai.h"
#include "files/demo_load_fixture.h"
#include "files/game_lifetime.h"
#include "units/fleet.h"
#include "world/game.h"

namespace {

using demoload::GameLoaderTest;
namespace fs = std::filesystem;

// With four patrol zones the British fleet step splits the Home Fleet, its
// ships being shared out by hit points, and hands out a fleet id.
void PatrolFourZones(const GameLoaderTest& t) {
  t.Replace("ai_data.csv", "SeaZonesToPatrol;6;5;7;3", "SeaZonesToPatrol;6;0;7;0;8;0;2;0");
}

void PlayBritishFleetStep(cGame& game) {
  ASSERT_GE(game.countryAIs.size(), 3u);
  const size_t fleets = game.fleets.size();
  static_cast<cCountryAI*>(game.countryAIs[2])->PlayFleetActions();
  EXPECT_GT(game.fleets.size(), fleets) << "the step split no fleet";
  std::set<int> ids;
  for (const auto& f : game.fleets) EXPECT_TRUE(ids.insert(f->id).second) << "fleet id " << f->id << " given twice";
}

TEST_F(GameLoaderTest, IdsAtTheTopOfTheIntRangeLoadAndNewOnesAreFree) {
  using Self = GameLoaderTest;
  struct Case {
    const char* what;
    std::function<void(const Self&)> edit;
    int exitCode;  // -1: the game loads
    std::wstring line;
    bool asSave = true;
  };
  const auto keep = [](const char* key) {
    return [key](const Self& t) { t.Replace("Info.ini", "Impulse = 1", std::string("Impulse = 1\r\n") + key); };
  };
  const Case cases[] = {
      {"a save's fleet counter at the top", keep("LastFleetId = 2147483647"), -1,
       L"WARNING: fleet ids have reached 2147483647; the free id 21 is given"},
      {"a save's fleet at the top",
       [](const Self& t) {
         t.SetField("fleets.csv", "20", 0, "2147483647");
         t.SetField("naval_units.csv", "46", 4, "2147483647");  // the Turkish fleet's one ship
       },
       -1, L"WARNING: fleet ids have reached 2147483647; the free id 20 is given"},
      {"a save's convoy counter at the top", keep("LastConvoyId = 2147483647"), -1, L""},
      {"a scenario's land unit at the top", [](const Self& t) { t.SetField("land_units.csv", "7", 0, "2147483647"); },
       -1, L"", false},
      // One id of room: the first split takes it, the later ones the free
      // ids after the demo's twenty fleets.
      {"a save's fleet counter just below the top", keep("LastFleetId = 2147483646"), -1,
       L"WARNING: fleet ids have reached 2147483647; the free id 21 is given"},
  };
  const fs::path pristine = log_.dir().path() / "pristine";
  fs::copy(Scenario(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Scenario());
    fs::copy(pristine, Scenario(), fs::copy_options::recursive);
    if (c.asSave) SetImpulse(1);
    PatrolFourZones(*this);
    c.edit(*this);
    if (c.asSave) MakeSave();
    ConsoleLog().Restart();
    const int code = c.asSave ? Load(eGameFolder::Save, L"Kept") : Load();
    // A game that loads plays on into the step that hands out fleet ids.
    if (code == -1) PlayBritishFleetStep(*g_Game);
    EXPECT_EQ(code, c.exitCode);
    if (!c.line.empty()) {
      EXPECT_EQ(log_.Count(c.line), 1);
    }
    DeleteTheGame();
  }
}

}  // namespace
