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

void cGame::AskWaitingEvents() {
  if (scriptedEvents) {
    scriptedEvents->AskWaitingEvents();
    return;
  }
  if (!pbemWaitingEvents.empty()) LogLine(L"WARNING: this game has no scripted events; no waiting event is asked");
}

// Not the view country's: the worker moves the view on to the next acting
// country before the hand-over is decided.
int cGame::LocalPbemPlayer() const { return localPbemPlayerId > 0 ? localPbemPlayerId : 0; }

void cGame::FireSelectedEvent() {
  if (scriptedEvents) {
    scriptedEvents->FireSelectedEvent();
    return;
  }
  LogLine(L"WARNING: this game has no scripted events; no event is fired");
}
