// The computer's play of one country as the turn order sees it. The game
// owns one per country; the computer opponent implements it.
#pragma once

class cComputerPlayer {
public:
  virtual ~cComputerPlayer() = default;
  // Plays one computer turn of the country on the worker thread.
  virtual void PlayTurn() = 0;
};
