// The game object, root of one running game. So far only what the shell and
// the map reach: the state both threads hand over, the frame's game part, the
// map, the countries and the teardown.
#pragma once

#include <atomic>
#include <vector>

class Device;
class cCountry;
class cMap;

class cGame {
public:
  cGame();
  // The logged teardown of the game.
  ~cGame();
  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;

  // Draws the map and then the in-game panels.
  void Render(Device* device, float elapsed);

  // Stores the state and logs it.
  void SetGameState(int state);
  int GetGameState() const { return gameState.load(); }

  cMap* map = nullptr;
  // The country with id n sits at index n - 1.
  std::vector<cCountry*> countries;
  // 0 constructed, 1 loaded, 5 sea-battle screen, 7 human turn, 9 computer
  // phase, ...; each thread writes it as its last step of a hand-over.
  std::atomic<int> gameState{0};
};

// The one game; null while there is none.
extern cGame* g_Game;
