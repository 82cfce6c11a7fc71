// The end of an impulse. For now only its bookkeeping: the turn counters and
// the calendar move on, so that play goes from impulse to impulse; the rules
// of the impulse's end (weather, supply, production, sea battles...) follow.
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "world/game.h"

int cGame::EndImpulse(bool /*full*/) {
  LogLine(L"Zaczynam wykonywanie konca impulsu");
  AcquireGameLock(nullptr, 0);
  --turnsLeft;
  ++turnCounter;
  LogLine(L"Zmieniam date");
  date.Advance(rules);
  ReleaseGameLock(nullptr, 0);
  LogLine(L"Koniec impulsu wykonany");
  return 0;
}
