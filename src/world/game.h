// The game object, root of one running game. Only the little the shell
// needs so far: the state both threads hand over, the frame's game part and
// the teardown.
#pragma once

#include <atomic>

class Device;

class cGame {
public:
  cGame();
  // The logged teardown of the game.
  ~cGame();
  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;

  // Draws the map and then the in-game panels.
  void Render(Device* device, float elapsed);

  // 0 constructed, 1 loaded, 5 sea-battle screen, 7 human turn, 9 computer
  // phase, ...; each thread writes it as its last step of a hand-over.
  std::atomic<int> gameState{0};
};
