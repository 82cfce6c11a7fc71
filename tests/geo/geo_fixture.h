// A small game for the geography tests: a map drawn in text, countries by
// alliance, cities, and stand-in units with only the answers the geography asks.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/fatal_catch.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "test_util.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

namespace geotest {

// Joins the build-time source directory to the geography fixture folder; the name is appended as
// given.
inline std::string FixturePath(const std::string& name) {
  return std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/geo/" + name;
}

// The fixture scenario's rules with one row's line replaced.
inline sRulesConstants RulesWith(const std::string& oldLine, const std::string& newLine) {
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  const size_t at = text.find(oldLine);
  // Only the first match is replaced. An empty newLine, or an oldLine that is not found, leaves
  // the text as it is, so RulesWith("", "") gives the file unchanged.
  if (at != std::string::npos && !newLine.empty()) text.replace(at, oldLine.size(), newLine);
  sRulesConstants rules{};
  // Defaults are set first, and the loaded text is applied over them.
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

// A unit as the geography sees it.
struct sStandIn {
  int country = 0;
  float strength = 0.0f;
  int level = 1;
  // A skill above 0 gives the unit a commander with that skill; 0 leaves it without one.
  int skill = 0;
  std::wstring name = L"Unit";
  bool air = false;
  // Copied into supplySourceX and supplySourceY; both default to -1.
  int supplyX = -1, supplyY = -1;
};

// Declared ahead because Kill, defined below the registry, records into it.
struct sStandIns;
sStandIns& StandIns();

// A unit that answers from its description; everything the geography never
// asks does nothing.
class cStandInUnit : public cJednostka {
public:
  cStandInUnit() = default;
  // Every strength query answers from strengthPoints_. When skill is positive, general_ owns the
  // commander and commander points at it, so that pointer lives as long as this unit.
  explicit cStandInUnit(const sStandIn& d) : strengthPoints_(d.strength) {
    country = d.country;
    level = d.level;
    SetName(d.name);
    category = d.air ? UNIT_CATEGORY_AIR : UNIT_CATEGORY_LAND;
    supplySourceX = d.supplyX;
    supplySourceY = d.supplyY;
    if (d.skill > 0) {
      general_ = std::make_unique<cCommander>();
      general_->skill = d.skill;
      commander = general_.get();
    }
  }
  float Strength() const { return strengthPoints_; }
  float GetEffectiveStrengthPoints() override { return strengthPoints_; }
  void Kill() override;

  // The remaining overrides return zero or false, or do nothing.
  void RecalculateEffectiveness() override {}
  int MarkDeploymentHexes(bool) override { return 0; }
  int ComputeMovementRange(bool) override { return 0; }
  void DrawCounter(float, float, float, int) override {}
  void SetActionPoints(int) override {}
  void ResetActionPoints() override {}
  void FormatEffectivenessHint(std::wstring&) override {}
  float GetStrengthPoints() override { return strengthPoints_; }
  // Truncates toward zero: 5.9 points answer 5.
  int GetStrength() override { return static_cast<int>(strengthPoints_); }
  void AddStrength(int) override {}
  float GetMaxStrengthPoints() override { return strengthPoints_; }
  bool IsInMovementRange(int, int) override { return false; }
  bool MoveAside() override { return false; }
  void DrawCounterInRect(float, float, float, float) override {}
  bool CanUpgrade(std::wstring*) override { return false; }
  float GetUpgradeCost() override { return 0.0f; }
  void Upgrade() override {}
  bool CanLevelUp(std::wstring*) override { return false; }
  float GetLevelUpCost() override { return 0.0f; }
  void LevelUp() override {}
  bool CanReinforce(std::wstring*) override { return false; }
  bool CanMoveStrategically(std::wstring*) override { return false; }
  bool CanAirborneAssault(std::wstring*) override { return false; }
  bool CanSeaTransport(std::wstring*) override { return false; }
  bool CanAmphibiousTransport(std::wstring*) override { return false; }
  bool CanAirfight(std::wstring*) override { return false; }
  bool CanBombard(std::wstring*) override { return false; }
  bool CanNuclearStrike(std::wstring*) override { return false; }
  bool CanAirRecon(std::wstring*) override { return false; }
  void MoveToReservePool() override {}

private:
  float strengthPoints_ = 0.0f;
  std::unique_ptr<cCommander> general_;
};

// The units standing on hexes, and what happened to them.
struct sStandIns {
  // Keyed by (x, y). std::map nodes keep their address while other entries are added or erased,
  // which the hex's unit pointer depends on.
  std::map<std::pair<int, int>, cStandInUnit> onHex;
  // emplace_back on a deque keeps references to earlier elements valid, so pointers handed out
  // earlier keep working.
  std::deque<cStandInUnit> loose;  // handed over by pointer, on no hex
  std::vector<std::wstring> killed;
};
// One registry shared by every GeoGame; both the constructor and the destructor clear it, so units
// never carry over from one game to the next.
inline sStandIns& StandIns() {
  static sStandIns s;
  return s;
}
// at throws std::out_of_range when no unit was placed at that hex.
inline const cStandInUnit& On(const sHex& h) { return StandIns().onHex.at({h.x, h.y}); }
// The unit lives in loose until the registry is cleared, which happens when a GeoGame is built or
// destroyed.
inline const cUnit* AsUnit(const sStandIn& s) { return &StandIns().loose.emplace_back(s); }

// A killed unit leaves its hex; its record stays for the test to read.
inline void cStandInUnit::Kill() {
  // Records the name; the unit stays in its container, so a test can still read it after the hex
  // lets go.
  StandIns().killed.push_back(GetName());
  // Clears the hex only when a current game has a map and the unit's coordinates lie inside it.
  if (g_Game && g_Game->map && g_Game->map->IsInside(x, y)) g_Game->map->GetHex(x, y)->unit = nullptr;
}

// Rows of the map: '~' water, '.' land held by nobody, '1'..'9' land held
// (controlled and owned) by that country.
class GeoGame {
public:
  // Makes the new game current and remembers the previous g_Game for the destructor. rows must not
  // be empty, and each row must be at least as wide as the first.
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
    // Hexes are stored row by row at index x + y * width; in a 3 x 3 map, (2, 1) is index 5.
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
        // A digit sets controller, owner and original owner alike; '.' and '~' leave them at
        // sHex's defaults.
        if (c >= '1' && c <= '9') hex.controller = hex.owner = hex.originalOwner = static_cast<uint8_t>(c - '0');
      }
    }
    // Ids run 1, 2, ... in list order, and each entry is that country's alliance: {4, 5} puts
    // country 1 in alliance 4 and country 2 in alliance 5.
    int id = 0;
    for (int a : alliances) {
      cCountry* c = new cCountry();
      c->id = ++id;
      c->name = L"C" + std::to_wstring(id);
      c->isActive = true;
      c->alliance = a;
      game_->countries.push_back(c);
    }
    // Sized by the last id, once every country exists.
    game_->relations.Reset(id);
    game_->rules = RulesWith("", "");
    StandIns() = sStandIns{};
  }
  ~GeoGame() {
    // Clears the registry before deleting the game, then makes the previous game current again.
    StandIns() = sStandIns{};
    delete game_;
    g_Game = old_;
  }
  GeoGame(const GeoGame&) = delete;
  GeoGame& operator=(const GeoGame&) = delete;

  cGame& game() { return *game_; }
  cMap& map() { return *game_->map; }
  sHex& hex(int x, int y) { return *game_->map->GetHex(x, y); }

  // The game owns the city, and the hex gets a plain pointer only when (x, y) is inside the map.
  // The returned reference stays valid because the city lives on the heap.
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
      // Records with fewer than eight fields are skipped; fields 0 to 6 are read.
      if (reader.ReadRecord(false) < 8) continue;
      cCity& c = AddCity(reader.Field(0), tables::ParseInt(reader.Field(1)), tables::ParseInt(reader.Field(2)),
                         tables::ParseInt(reader.Field(3)));
      c.victoryPoints = tables::ParseInt(reader.Field(4));
      c.productionPoints = tables::ParseFloat(reader.Field(5));
      c.supply = tables::ParseInt(reader.Field(6));
    }
  }
  void War(int a, int b) {
    // War is set both ways, a against b and b against a.
    game_->relations.SetWar(a, b, true);
    game_->relations.SetWar(b, a, true);
  }
  void PutUnit(int x, int y, const sStandIn& unit) {
    auto& onHex = StandIns().onHex;
    // Any unit already on the hex is erased first, so try_emplace always builds a new one from the
    // description.
    onHex.erase({x, y});
    cStandInUnit& placed = onHex.try_emplace({x, y}, unit).first->second;
    placed.x = x;
    placed.y = y;
    hex(x, y).unit = &placed;
  }

private:
  cGame* game_;
  cGame* old_;
};

// The rows of a map drawn in a text file, line ends of either kind.
inline std::vector<std::string> ReadMapRows(const std::string& path) {
  std::vector<std::string> rows;
  std::string all = testutil::ReadBytes(path), line;
  // Carriage returns are dropped and empty lines are skipped, so CRLF and LF files give the same
  // rows.
  for (char c : all) {
    if (c == '\n') {
      if (!line.empty()) rows.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // A last line with no line end is still kept.
  if (!line.empty()) rows.push_back(line);
  return rows;
}

}  // namespace geotest
