// A game whose id counters reach the top of the int range by play goes on:
// the computer's new units and fleets take free ids, and every save it
// writes, at the top or not, loads again and plays on.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ai_demo_turns.h"
#include "files/demo_load_fixture.h"
#include "files/game_saver.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

class IdsAtTheTop : public demoload::GameLoaderTest {
protected:
  // Germany under the player, every other country the computer's; the
  // human watches nothing, so no pause is slept.
  bool PlayComputerRound() {
    cGame& game = *g_Game;
    cCountry* germany = game.countries[0];
    for (cCountry* c : game.countries) c->humanControlled = c == germany;
    std::vector<float> delays(g_DelayValues, g_DelayValues + kDelayCount);
    for (float& d : g_DelayValues) d = 0;
    const bool back = aitest::PlayComputerTurnsUntilBack(game, germany);
    std::copy(delays.begin(), delays.end(), g_DelayValues);
    return back;
  }

  // No id is held by two fleets, nor by two land units anywhere.
  static void ExpectIdsGivenOnce(const cGame& game) {
    std::set<int> fleets, land;
    for (const auto& f : game.fleets) EXPECT_TRUE(fleets.insert(f->id).second) << "fleet id " << f->id << " twice";
    for (const auto* list : {&game.landUnits, &game.landUnitsOnTransports, &game.landUnitsOnAmphibious})
      for (const auto& u : *list) EXPECT_TRUE(land.insert(u->id).second) << "land unit id " << u->id << " twice";
    for (const auto& u : game.reservePool) {
      if (u->category == UNIT_CATEGORY_LAND) {
        EXPECT_TRUE(land.insert(u->id).second) << "land unit id " << u->id << " twice";
      }
    }
  }

  static std::string ReadSaved(const fs::path& folder, const char* file) {
    return testutil::ReadBytes((folder / file).string());
  }
  // Two saves a moment apart may fall in two minutes of the wall clock.
  static std::tm SameMinute() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    return t;
  }
};

// One land id of room in the scenario and one fleet id in the save: the
// computer's first impulse buys units and splits fleets past the top.
TEST_F(IdsAtTheTop, AGameWhoseCountersReachTheTopSavesLoadsAndPlaysOn) {
  CreateGameLock();
  // A seeded computer plays the same game at every run, whatever the machine's speed.
  SetWorkerSeed(1939);
  SetSaveClock(&SameMinute);
  SetField("land_units.csv", "7", 0, "2147483645");
  // Four patrol zones make the British fleet step split the Home Fleet.
  Replace("ai_data.csv", "SeaZonesToPatrol;6;5;7;3", "SeaZonesToPatrol;6;0;7;0;8;0;2;0");
  SetImpulse(1);
  Replace("Info.ini", "Impulse = 1", "Impulse = 1\r\nLastFleetId = 2147483646");
  MakeSave();
  ASSERT_EQ(Load(eGameFolder::Save, L"Kept"), -1);
  ASSERT_EQ(g_Game->lastFleetId, 2147483646);
  const size_t fleetsAtStart = g_Game->fleets.size();

  ASSERT_TRUE(PlayComputerRound());
  ASSERT_TRUE(PlayComputerRound());
  EXPECT_GT(g_Game->fleets.size(), fleetsAtStart) << "no fleet was split";
  EXPECT_EQ(g_Game->lastFleetId, INT_MAX);
  EXPECT_EQ(g_Game->lastLandUnitId, INT_MAX) << "no land unit was bought";
  ExpectIdsGivenOnce(*g_Game);

  ASSERT_TRUE(cGameSaver().SaveGame(L"AtTheTop", true));
  const fs::path saved = log_.dir().path() / "data/save/AtTheTop";
  EXPECT_NE(ReadSaved(saved, "Info.ini").find("LastFleetId = 2147483647"), std::string::npos);
  DeleteTheGame();

  // The save play wrote loads, and a save of what it loaded is the same.
  ASSERT_EQ(Load(eGameFolder::Save, L"AtTheTop"), -1);
  EXPECT_EQ(g_Game->lastFleetId, INT_MAX);
  EXPECT_EQ(g_Game->lastLandUnitId, INT_MAX);
  ASSERT_TRUE(cGameSaver().SaveGame(L"Again", true));
  const fs::path again = log_.dir().path() / "data/save/Again";
  for (const auto& entry : fs::directory_iterator(saved)) {
    const std::string file = entry.path().filename().string();
    EXPECT_EQ(ReadSaved(again, file.c_str()), ReadSaved(saved, file.c_str())) << file;
  }

  // And it plays on, new ids taken from the free ones; a fleet may merge or
  // sink on the way, so only the ids are held to account.
  ASSERT_TRUE(PlayComputerRound());
  ExpectIdsGivenOnce(*g_Game);
  ASSERT_TRUE(cGameSaver().SaveGame(L"PlayedOn", true));
  DeleteTheGame();
  EXPECT_EQ(Load(eGameFolder::Save, L"PlayedOn"), -1);
  DeleteTheGame();
  DeleteGameLock();
  SetWorkerSeed(-1);
  SetSaveClock(nullptr);
}

}  // namespace
