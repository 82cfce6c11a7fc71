// Small maps built in memory for the world tests.
#pragma once

#include <string>

#include "world/game.h"
#include "world/map.h"

namespace worldtest {

// A map of `rows`, one character per hex: '~' water, '.' plain, 'f' forest.
inline void BuildMap(cMap& map, std::initializer_list<std::string> rows) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.begin()->size());
  map.SetWidth(w);
  map.SetHeight(h);
  map.hexes.assign(static_cast<size_t>(w) * h, sHex());
  int y = 0;
  for (const std::string& row : rows) {
    for (int x = 0; x < w; ++x) {
      sHex& hex = map.hexes[x + y * w];
      hex.x = static_cast<int16_t>(x);
      hex.y = static_cast<int16_t>(y);
      hex.markBits = 0;
      hex.markValue = -1;
      hex.terrain = row[x] == '~' ? TERRAIN_WATER : (row[x] == 'f' ? TERRAIN_FOREST : TERRAIN_PLAIN);
    }
    ++y;
  }
}

// Installs a game holding the map for the life of the object, as the hexes
// reach their map through the game.
class ScopedGame {
public:
  explicit ScopedGame(cMap& map) {
    game_.map = &map;
    old_ = g_Game;
    g_Game = &game_;
  }
  // The map belongs to the test, not to the game.
  ~ScopedGame() {
    game_.map = nullptr;
    g_Game = old_;
  }
  cGame& game() { return game_; }

private:
  cGame game_;
  cGame* old_;
};

}  // namespace worldtest
