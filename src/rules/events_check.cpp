// The scripted-events pass of an impulse, as far as the turn hand-over needs
// it before the events themselves exist.
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "world/game.h"

void cGame::CheckEvents() {
  LogLine(L"WARNING: scripted events are not available yet; no event is checked");
  // With no event left to show, the dummy country's turn of a play-by-e-mail
  // game ends on the main thread.
  if (isPbemGame) g_EndDummyTurnRequested.store(true);
}
