// A game to load tables into: an empty game with a small map, installed as
// the one game for the life of the object, with the fatal exit of loading
// turned into an exception and the log captured in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/fatal_catch.h"
#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/topography.h"

namespace tablestest {

inline const std::string kFixture = std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/tables/scenario";

// The folder format of a folder: its path and "/%s".
inline std::wstring FolderFormat(const std::string& folder) { return text::Utf8ToWide(folder) + L"/%s"; }

class TablesGame {
public:
  explicit TablesGame(int width = 6, int height = 5) {
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    cMap* map = new cMap();
    game_->map = map;
    map->SetWidth(width);
    map->SetHeight(height);
    map->hexes.assign(static_cast<size_t>(width) * height, sHex());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        sHex& hex = map->hexes[x + y * width];
        hex.x = static_cast<int16_t>(x);
        hex.y = static_cast<int16_t>(y);
      }
    }
    game_->strategicMovesManager = new cStrategicMovesManager();
  }
  ~TablesGame() {
    for (cCountry* c : game_->countries) c->discoveredUnits.clear();
    for (sHex& hex : game_->map->hexes) hex.unit = nullptr;
    tables::detail::DestroyAll(game_->navalUnits);
    tables::detail::DestroyAll(game_->navalReservePool);
    tables::detail::DestroyAll(game_->fleets);
    delete game_->strategicMovesManager;
    game_->strategicMovesManager = nullptr;
    delete game_;
    g_Game = old_;
  }
  TablesGame(const TablesGame&) = delete;
  TablesGame& operator=(const TablesGame&) = delete;

  cGame& game() { return *game_; }
  cCountry& country(int id) { return *game_->countries[id - 1]; }

  // Countries given by name only, ids 1..n.
  void AddCountries(int n) {
    for (int id = 1; id <= n; ++id) {
      cCountry* c = new cCountry();
      c->id = id;
      c->name = L"C" + std::to_wstring(id);
      game_->countries.push_back(c);
    }
  }
  cCity& AddCity(int x, int y, int type) {
    auto city = std::make_unique<cCity>();
    city->x = x;
    city->y = y;
    city->type = type;
    city->name = L"City" + std::to_wstring(x) + L"_" + std::to_wstring(y);
    game_->cities.push_back(std::move(city));
    return *game_->cities.back();
  }

  // The land units on the map stand on their hexes, as loading leaves them.
  void PlaceLandUnits() {
    for (const auto& u : game_->landUnits) {
      if (game_->map->IsInside(u->x, u->y)) game_->map->GetHex(u->x, u->y)->unit = u.get();
    }
  }

private:
  cGame* game_ = nullptr;
  cGame* old_ = nullptr;
};

// Writes `bytes` as `name` into the folder and returns the folder format.
inline std::wstring PutFile(const testutil::TempDir& dir, const std::string& name, const std::string& bytes) {
  testutil::WriteBytes(dir / name, bytes);
  return FolderFormat(dir.str());
}

// Runs `load` and returns the exit code of the fatal exit it took, or -1.
template <typename Fn>
int FatalCode(Fn load) {
  testutil::CatchFatalExit catcher;
  try {
    load();
  } catch (const testutil::FatalExitCalled& e) {
    return e.code;
  }
  return -1;
}

}  // namespace tablestest
