// A small game built in memory for the unit tests: a map drawn with one
// character per hex, countries, the fixture scenario's rules with chosen rows
// replaced, and helpers that place units the way the game owns them.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace unittest {

// The fixture consts.csv with the given rows (numbered as the reader counts
// them) replaced by the given lines.
inline sRulesConstants Rules(const std::map<int, std::string>& rows = {}) {
  std::istringstream in(testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv"));
  std::string out, line;
  int row = 0;
  while (std::getline(in, line)) {
    std::string bare;
    for (char ch : line)
      if (ch != ' ' && ch != '\t' && ch != '\r' && ch != ';') bare += ch;
    if (!line.empty() && line[0] != '#' && !bare.empty()) {
      ++row;
      if (auto it = rows.find(row); it != rows.end()) line = it->second;
    }
    out += line + "\n";
  }
  sRulesConstants rules{};
  rules.SetDefaults();
  rules.LoadText(out, true);
  return rules;
}

// Terrain by character: '~' water, '.' plain, 'f' forest, 'r' rough,
// 's' swamp, 'h' hill, 'm' mountain, 'd' desert.
inline uint8_t TerrainOf(char c) {
  switch (c) {
    case '~': return TERRAIN_WATER;
    case 'f': return TERRAIN_FOREST;
    case 'r': return TERRAIN_ROUGH;
    case 's': return TERRAIN_SWAMP;
    case 'h': return TERRAIN_HILL;
    case 'm': return TERRAIN_MOUNTAIN;
    case 'd': return TERRAIN_DESERT;
    default: return TERRAIN_PLAIN;
  }
}

// Installed as the one game for the life of the object; the game owns and
// tears down everything, units included.
class UnitGame {
public:
  UnitGame(int countryCount, std::vector<std::string> rows, const sRulesConstants& rules = Rules()) {
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    game_->rules = rules;
    cMap* map = new cMap();
    game_->map = map;
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    map->SetWidth(w);
    map->SetHeight(h);
    map->hexes.assign(static_cast<size_t>(w) * h, sHex());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        sHex& hex = map->hexes[x + y * w];
        hex.x = static_cast<int16_t>(x);
        hex.y = static_cast<int16_t>(y);
        hex.markBits = 0;
        hex.markValue = -1;
        hex.terrain = TerrainOf(rows[y][x]);
      }
    }
    for (int id = 1; id <= countryCount; ++id) {
      cCountry* c = new cCountry();
      c->id = id;
      c->name = L"C" + std::to_wstring(id);
      c->isActive = true;
      c->rules = rules;
      game_->countries.push_back(c);
    }
    game_->relations.Reset(countryCount);
  }
  ~UnitGame() {
    delete game_;
    g_Game = old_;
  }

  cGame& game() { return *game_; }
  cCountry& country(int id) { return *game_->countries[id - 1]; }
  sHex& hex(int x, int y) { return *game_->map->GetHex(x, y); }
  void War(int a, int b) {
    game_->relations.SetWar(a, b, true);
    game_->relations.SetWar(b, a, true);
  }

  // A land unit on the map, seen by everyone.
  template <typename T = cJednostkaLadowa>
  T* Land(int countryId, int type, int x, int y, int ap = 0) {
    auto u = std::make_unique<T>();
    T* raw = u.get();
    raw->country = countryId;
    raw->SetType(type);
    raw->SetName(L"U" + std::to_wstring(raw->id));
    raw->x = x;
    raw->y = y;
    raw->visibility = 6;
    raw->turnsWithoutSupply = 0;
    raw->supply = 10;
    raw->actionPoints = ap;
    raw->startingActionPoints = ap;
    hex(x, y).unit = raw;
    game_->landUnits.push_back(std::move(u));
    return raw;
  }

  // A land unit in the reserve pool.
  cJednostkaLadowa* Reserve(int countryId, int type) {
    auto u = std::make_unique<cJednostkaLadowa>();
    cJednostkaLadowa* raw = u.get();
    raw->country = countryId;
    raw->SetType(type);
    raw->inReserve = true;
    game_->reservePool.push_back(std::move(u));
    return raw;
  }

  cCommander* Commander(int id, int countryId, int type, int skill, int experience) {
    auto c = std::make_unique<cCommander>();
    c->id = id;
    c->country = countryId;
    c->type = type;
    c->skill = skill;
    c->experience = experience;
    game_->commanders.push_back(std::move(c));
    return game_->commanders.back().get();
  }

  static void Assign(cCommander* c, cUnit* u) {
    c->unit = u;
    c->state = cCommander::kAssigned;
    u->commander = c;
  }

  cCity* City(int x, int y, int type, int controller, std::vector<int32_t> supply = {}) {
    cCity* city = new cCity();
    city->x = x;
    city->y = y;
    city->type = type;
    city->name = L"City" + std::to_wstring(x) + L"_" + std::to_wstring(y);
    city->supplyByCountry = supply;
    city->convoyBits.assign(game_->countries.size(), false);
    game_->cities.emplace_back(city);
    hex(x, y).city = city;
    hex(x, y).controller = static_cast<uint8_t>(controller);
    hex(x, y).owner = static_cast<uint8_t>(controller);
    hex(x, y).originalOwner = static_cast<uint8_t>(controller);
    return city;
  }

private:
  cGame* game_;
  cGame* old_;
};

}  // namespace unittest
