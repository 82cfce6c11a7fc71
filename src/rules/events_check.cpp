// The turns' entry to the scripted events: the game's installed events do
// the work; a game built without them checks nothing.
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "world/game.h"

void cGame::CheckEvents() {
  if (scriptedEvents) {
    scriptedEvents->CheckEvents();
    return;
  }
  LogLine(L"WARNING: this game has no scripted events; no event is checked");
  // With no event left to show, the dummy country's turn of a play-by-e-mail
  // game ends on the main thread.
  if (isPbemGame) g_EndDummyTurnRequested.store(true);
}

void cGame::FireSelectedEvent() {
  if (scriptedEvents) {
    scriptedEvents->FireSelectedEvent();
    return;
  }
  LogLine(L"WARNING: this game has no scripted events; no event is fired");
}
