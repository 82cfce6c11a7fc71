// A small game built in memory: a map, three cities and countries given by
// their alliance, installed as the one game for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "world/rules_constants.h"
#include "files/fatal_catch.h"
#include "test_util.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world_fixture.h"

namespace worldtest {

// The fixture scenario's consts.csv, with the impulses per month replaced
// when `impulseRow` is given.
inline sRulesConstants FixtureRules(const std::string& impulseRow = "") {
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  if (!impulseRow.empty()) {
    const std::string row1 = "4;4;4;4;4;4;4;4;4;4;4;4";
    const size_t at = text.find(row1);
    if (at != std::string::npos) text.replace(at, row1.size(), impulseRow);
  }
  sRulesConstants rules{};
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

struct sCountrySpec {
  int alliance = 0;
  int orientation = 0;
  bool human = false;
  int politicalStrength = 1;
  int specialFlags = 0;
};

class TestGame {
public:
  explicit TestGame(const std::vector<sCountrySpec>& specs, std::initializer_list<std::string> rows = {"....", "...."}) {
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    game_->map = new cMap();
    BuildMap(*game_->map, rows);
    const sRulesConstants rules = FixtureRules();
    game_->rules = rules;
    int id = 0;
    for (const sCountrySpec& s : specs) {
      cCountry* c = new cCountry();
      c->id = ++id;
      c->name = L"C" + std::to_wstring(id);
      c->isActive = true;
      c->alliance = s.alliance;
      c->orientation = s.orientation;
      c->humanControlled = s.human;
      c->politicalStrength = s.politicalStrength;
      c->specialFlags = s.specialFlags;
      c->rules = rules;
      game_->countries.push_back(c);
    }
    game_->relations.Reset(id);
  }
  ~TestGame() {
    delete game_;
    g_Game = old_;
  }
  cGame& game() { return *game_; }
  cCountry& country(int id) { return *game_->countries[id - 1]; }
  sHex& hex(int x, int y) { return *game_->map->GetHex(x, y); }
  // A city at (x, y) whose hex has the given controller, owner and original owner.
  cCity& AddCity(int x, int y, int type, float pp, int controller, int owner, int originalOwner) {
    cCity* city = new cCity();
    city->x = x;
    city->y = y;
    city->type = type;
    city->productionPoints = pp;
    game_->cities.emplace_back(city);
    sHex& h = hex(x, y);
    h.controller = static_cast<uint8_t>(controller);
    h.owner = static_cast<uint8_t>(owner);
    h.originalOwner = static_cast<uint8_t>(originalOwner);
    h.city = city;
    return *city;
  }

private:
  cGame* game_;
  cGame* old_;
};

}  // namespace worldtest
