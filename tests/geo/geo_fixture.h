// A small game for the geography tests: a map drawn in text, countries by
// alliance, cities, and stand-in units that answer the occupant queries.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/fatal_catch.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "test_util.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/occupant_queries.h"

namespace geotest {

inline std::string FixturePath(const std::string& name) {
  return std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/geo/" + name;
}

// The fixture scenario's rules with one row's line replaced.
inline sRulesConstants RulesWith(const std::string& oldLine, const std::string& newLine) {
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  const size_t at = text.find(oldLine);
  if (at != std::string::npos && !newLine.empty()) text.replace(at, oldLine.size(), newLine);
  sRulesConstants rules{};
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

// A unit as the geography sees it.
struct sStandIn {
  int country = 0;
  float strength = 0.0f;
  int level = 1;
  int skill = 0;
  std::wstring name = L"Unit";
  bool air = false;
  int supplyX = -1, supplyY = -1;
};

// The units standing on hexes, and what happened to them.
struct sStandIns {
  std::map<std::pair<int, int>, sStandIn> onHex;
  std::vector<std::wstring> killed;
  float airRatio = -1.0f;
};
inline sStandIns& StandIns() {
  static sStandIns s;
  return s;
}
inline const sStandIn& On(const sHex& h) { return StandIns().onHex[{h.x, h.y}]; }
inline const sStandIn& Of(const cUnit* u) { return *reinterpret_cast<const sStandIn*>(u); }
inline const cUnit* AsUnit(const sStandIn& s) { return reinterpret_cast<const cUnit*>(&s); }

// What the hexes point at: never dereferenced, only tested for null.
alignas(64) inline char g_unitToken[64];

inline sOccupantQueries StandInQueries() {
  sOccupantQueries q{};
  q.countryOnHex = [](const sHex& h) { return On(h).country; };
  q.effectiveStrengthOnHex = [](const sHex& h) { return On(h).strength; };
  q.commanderSkillOnHex = [](const sHex& h) { return On(h).skill; };
  q.levelOnHex = [](const sHex& h) { return On(h).level; };
  q.nameOnHex = [](const sHex& h) { return On(h).name; };
  q.killOnHex = [](sHex& h) {
    StandIns().killed.push_back(On(h).name);
    StandIns().onHex.erase({h.x, h.y});
    h.unit = nullptr;
  };
  q.changeLevelOnHex = [](sHex& h, int delta) { StandIns().onHex[{h.x, h.y}].level += delta; };
  q.countryOf = [](const cUnit* u) { return Of(u).country; };
  q.isAirUnit = [](const cUnit* u) { return Of(u).air; };
  q.supplySource = [](const cUnit* u, int& x, int& y) {
    x = Of(u).supplyX;
    y = Of(u).supplyY;
  };
  q.airSuperiorityRatio = [](const cCountry&, int, int) { return StandIns().airRatio; };
  return q;
}

// Rows of the map: '~' water, '.' land held by nobody, '1'..'9' land held
// (controlled and owned) by that country.
class GeoGame {
public:
  GeoGame(const std::vector<std::string>& rows, const std::vector<int>& alliances) {
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    game_->map = new cMap();
    cMap& map = *game_->map;
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    map.SetWidth(w);
    map.SetHeight(h);
    map.hexes.assign(static_cast<size_t>(w) * h, sHex());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        sHex& hex = map.hexes[x + y * w];
        hex.x = static_cast<int16_t>(x);
        hex.y = static_cast<int16_t>(y);
        hex.markBits = 0;
        hex.markValue = -1;
        const char c = rows[y][x];
        hex.terrain = c == '~' ? TERRAIN_WATER : TERRAIN_PLAIN;
        if (c >= '1' && c <= '9') hex.controller = hex.owner = hex.originalOwner = static_cast<uint8_t>(c - '0');
      }
    }
    int id = 0;
    for (int a : alliances) {
      cCountry* c = new cCountry();
      c->id = ++id;
      c->name = L"C" + std::to_wstring(id);
      c->isActive = true;
      c->alliance = a;
      game_->countries.push_back(c);
    }
    game_->relations.Reset(id);
    game_->rules = RulesWith("", "");
    StandIns() = sStandIns{};
    SetOccupantQueries(StandInQueries());
  }
  ~GeoGame() {
    ResetOccupantQueries();
    StandIns() = sStandIns{};
    delete game_;
    g_Game = old_;
  }
  GeoGame(const GeoGame&) = delete;
  GeoGame& operator=(const GeoGame&) = delete;

  cGame& game() { return *game_; }
  cMap& map() { return *game_->map; }
  sHex& hex(int x, int y) { return *game_->map->GetHex(x, y); }

  cCity& AddCity(const std::wstring& name, int x, int y, int type) {
    auto city = std::make_unique<cCity>();
    city->name = name;
    city->x = x;
    city->y = y;
    city->type = type;
    cCity* raw = city.get();
    game_->cities.push_back(std::move(city));
    if (map().IsInside(x, y)) hex(x, y).city = raw;
    return *raw;
  }
  // The cities of a cities.csv: name; x; y; type; victory points; production.
  void LoadCities(const std::string& path) {
    cCsvReader reader(path);
    while (!reader.AtEnd()) {
      if (reader.ReadRecord(false) < 8) continue;
      cCity& c = AddCity(reader.Field(0), tables::ParseInt(reader.Field(1)), tables::ParseInt(reader.Field(2)),
                         tables::ParseInt(reader.Field(3)));
      c.victoryPoints = tables::ParseInt(reader.Field(4));
      c.productionPoints = tables::ParseFloat(reader.Field(5));
      c.supply = tables::ParseInt(reader.Field(6));
    }
  }
  void War(int a, int b) {
    game_->relations.SetWar(a, b, true);
    game_->relations.SetWar(b, a, true);
  }
  void PutUnit(int x, int y, sStandIn unit) {
    StandIns().onHex[{x, y}] = std::move(unit);
    hex(x, y).unit = reinterpret_cast<cJednostka*>(g_unitToken);
  }

private:
  cGame* game_;
  cGame* old_;
};

// The rows of a map drawn in a text file, line ends of either kind.
inline std::vector<std::string> ReadMapRows(const std::string& path) {
  std::vector<std::string> rows;
  std::string all = testutil::ReadBytes(path), line;
  for (char c : all) {
    if (c == '\n') {
      if (!line.empty()) rows.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) rows.push_back(line);
  return rows;
}

}  // namespace geotest
