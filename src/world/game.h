// The running game: the part of it that the map and its hexes reach.
#pragma once

#include <atomic>
#include <vector>

class cCountry;
class cMap;

class cGame {
public:
  // Stores the state and logs it.
  void SetGameState(int state);
  int GetGameState() const { return gameState.load(); }

  cMap* map = nullptr;
  // The country with id n sits at index n - 1.
  std::vector<cCountry*> countries;
  // The one hand-over between the main and the worker thread.
  std::atomic<int> gameState{0};
};

// The one game; null while there is none.
extern cGame* g_Game;
