// The demo scenario as far as the drawing needs it, built from the game
// folder's files with the readers that exist: the map file, the countries'
// colours and blocs, the cities, the sea nodes, the land and air units, and
// one shown ship per fleet. Scenario loading proper comes later; this stands
// in for it. Run with the game folder as the working folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "test_units.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "platform/files.h"

namespace mapdrawtest {

class DemoGame {
public:
  // `folder` is the scenario folder, ending in a slash.
  DemoGame(const std::wstring& scenarioName, const std::wstring& folder) {
    // The previous global game is kept here and put back by the destructor, so building a DemoGame
    // replaces g_Game only for its own lifetime.
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    game_->scenarioName = scenarioName;
    std::string consts;
    files::ReadAll(files::ResolvePath(folder + L"consts.csv"), consts);
    // The rules are set and loaded before the countries are read, because ReadCountries copies
    // game_->rules into each country.
    game_->rules.SetDefaults();
    game_->rules.LoadText(consts, true);
    ReadCountries(folder + L"countries.csv");
    game_->map = new cMap();
    ok_ = game_->map->ReadMapFile(folder + L"map.hxm");
    // When the map file cannot be read, nothing else is loaded and ok() stays false. The
    // destructor still works on the partly built game.
    if (!ok_) return;
    ReadCities(folder + L"cities.csv");
    game_->seaGraph.LoadSeaNodes(folder + L"%s");
    for (sHex& h : game_->map->hexes) h.UpdateBorders();
    // Countries must be read before the units, because VisibilityFor looks countries up.
    game_->humanViewCountry = game_->GetCountry(1);
    game_->seaGraph.viewingCountry = 1;
    ReadLandUnits(folder + L"land_units.csv");
    ReadAirUnits(folder + L"air_units.csv");
    ReadShips(folder + L"fleets.csv", folder + L"naval_units.csv");
  }
  ~DemoGame() {
    // The nodes point at ships that ships_ owns, not the game. They are cleared before the game is
    // deleted.
    for (sWezelGrafuMorz& n : game_->seaGraph.nodes) n.shownOwnShip = n.shownEnemyShip = nullptr;
    delete game_;
    g_Game = old_;
  }
  DemoGame(const DemoGame&) = delete;
  DemoGame& operator=(const DemoGame&) = delete;

  bool ok() const { return ok_; }
  cGame& game() { return *game_; }
  cMap& map() { return *game_->map; }

private:
  // Parses field i of the current record with tables::ParseInt.
  static int Int(const cCsvReader& r, int i) { return tables::ParseInt(r.Field(i)); }

  void ReadCountries(const std::wstring& path) {
    cCsvReader r(path);
    while (!r.AtEnd()) {
      // Records with fewer than 8 fields are skipped.
      if (r.ReadRecord(false) < 8) continue;
      auto* c = new cCountry();
      c->id = Int(r, 0);
      c->isActive = Int(r, 1) != 0;
      c->name = r.Field(2);
      // Sets the top byte of both colours to 0xFF on top of the parsed value.
      c->colors[0] = tables::ParseColour(r.Field(3)) | 0xFF000000u;
      c->colors[1] = tables::ParseColour(r.Field(4)) | 0xFF000000u;
      c->alliance = Int(r, 7);
      c->rules = game_->rules;
      game_->countries.push_back(c);
    }
    // Relations are sized to the number of countries read.
    game_->relations.Reset(static_cast<int>(game_->countries.size()));
  }

  void ReadCities(const std::wstring& path) {
    cCsvReader r(path);
    while (!r.AtEnd()) {
      // Cities with fewer than 7 fields are skipped. Cities off the map are still kept in
      // game_->cities, but no hex points at them.
      if (r.ReadRecord(false) < 7) continue;
      auto city = std::make_unique<cCity>();
      city->name = r.Field(0);
      city->x = Int(r, 1);
      city->y = Int(r, 2);
      city->type = Int(r, 3);
      city->victoryPoints = Int(r, 4);
      city->productionPoints = tables::ParseFloat(r.Field(5));
      city->supply = Int(r, 6);
      if (game_->map->IsInside(city->x, city->y)) game_->map->GetHex(city->x, city->y)->city = city.get();
      game_->cities.push_back(std::move(city));
    }
  }

  // The viewer sees its own bloc's units and those of its neighbours; the
  // rest are only known to be there.
  int VisibilityFor(int countryId) const {
    const cCountry* c = game_->GetCountry(countryId);
    // Worked through: an alliance of 2 or 5 gives 6, as do countries 3, 4 and 5. Any other country
    // gets 3, and so does a country id not found.
    return c && (c->alliance % 3 == 2 || countryId == 3 || countryId == 4 || countryId == 5) ? 6 : 3;
  }

  void ReadLandUnits(const std::wstring& path) {
    cCsvReader r(path);
    while (!r.AtEnd()) {
      if (r.ReadRecord(false) < 25) continue;
      const int x = Int(r, 3), y = Int(r, 4), type = Int(r, 5);
      // Units are skipped when field 16 is non-zero, when they are off the map, or when their hex
      // is taken. The first unit in a hex wins, and air units read later cannot share it.
      if (Int(r, 16) != 0 || !game_->map->IsInside(x, y) || game_->map->GetHex(x, y)->unit) continue;
      std::unique_ptr<cJednostkaLadowa> u =
          type == UNIT_MULBERRY ? std::make_unique<cMulberry>() : std::make_unique<cJednostkaLadowa>();
      u->SetName(r.Field(1));
      u->country = Int(r, 2);
      u->SetType(type);
      u->x = x;
      u->y = y;
      u->level = Int(r, 6);
      u->strength = Int(r, 7);
      u->actionPoints = Int(r, 8);
      u->startingActionPoints = Int(r, 13);
      u->supply = Int(r, 24);
      u->turnsWithoutSupply = 0;
      u->visibility = VisibilityFor(u->country);
      game_->map->GetHex(x, y)->unit = u.get();
      game_->landUnits.push_back(std::move(u));
    }
  }

  void ReadAirUnits(const std::wstring& path) {
    cCsvReader r(path);
    while (!r.AtEnd()) {
      if (r.ReadRecord(false) < 17) continue;
      const int x = Int(r, 3), y = Int(r, 4);
      // Skipped under the same rules as land units, using field 15.
      if (Int(r, 15) != 0 || !game_->map->IsInside(x, y) || game_->map->GetHex(x, y)->unit) continue;
      auto a = std::make_unique<TestAirUnit>();
      a->SetName(r.Field(1));
      a->country = Int(r, 2);
      a->category = UNIT_CATEGORY_AIR;
      a->type = Int(r, 5);
      a->level = Int(r, 6);
      a->strength = Int(r, 7);
      a->x = x;
      a->y = y;
      a->actionPoints = Int(r, 13);
      a->startingActionPoints = Int(r, 14);
      a->supply = Int(r, 16);
      a->visibility = VisibilityFor(a->country);
      game_->map->GetHex(x, y)->unit = a.get();
      game_->airUnits.push_back(std::move(a));
    }
  }

  void ReadShips(const std::wstring& fleetsPath, const std::wstring& shipsPath) {
    struct Fleet {
      int id, country, node;
    };
    std::vector<Fleet> fleets;
    cCsvReader f(fleetsPath);
    while (!f.AtEnd())
      if (f.ReadRecord(false) >= 4) fleets.push_back({Int(f, 0), Int(f, 2), Int(f, 3)});
    cCsvReader r(shipsPath);
    while (!r.AtEnd()) {
      if (r.ReadRecord(false) < 7) continue;
      const int fleetId = Int(r, 4);
      for (const Fleet& fl : fleets) {
        if (fl.id != fleetId) continue;
        sWezelGrafuMorz* node = game_->seaGraph.GetNode(fl.node);
        if (!node) break;
        // A ship is friendly only when its country's alliance gives visibility 6 and it is none of
        // countries 3, 4 and 5.
        const bool friendly = VisibilityFor(fl.country) == 6 && fl.country != 3 && fl.country != 4 && fl.country != 5;
        // On a node that is not a sea zone, every ship goes to the own-ship slot. Only the first
        // ship that reaches a slot is kept.
        cUnit*& shown = friendly || !node->isSeaZone ? node->shownOwnShip : node->shownEnemyShip;
        if (shown) break;
        auto s = std::make_unique<TestShip>();
        s->SetName(r.Field(1));
        s->country = Int(r, 2);
        s->category = UNIT_CATEGORY_NAVAL;
        s->type = Int(r, 3);
        s->hitPoints = Int(r, 5);
        s->maxHitPoints = Int(r, 6);
        s->visibility = 6;
        shown = s.get();
        ships_.push_back(std::move(s));
        break;
      }
    }
  }

  cGame* game_;
  cGame* old_;
  bool ok_ = false;
  // Owns the shown ships, which the sea nodes only point at.
  std::vector<std::unique_ptr<TestShip>> ships_;
};

}  // namespace mapdrawtest
