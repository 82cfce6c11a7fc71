// A game's scripted events as the turns see them. The game owns one, which
// the loader installs with the events themselves; the rules below the events
// reach the check and the developer's firing only through it.
#pragma once

class cScriptedEvents {
public:
  virtual ~cScriptedEvents() = default;
  // The events check of an impulse's end, on the worker thread: events fire
  // until a search finds none, each resolved by the player or the computer.
  virtual void CheckEvents() = 0;
  // Resolves the event the developer selected, as the check resolves a fired
  // one. On the worker thread, which serves the developer's request.
  virtual void FireSelectedEvent() = 0;
  // Asks the e-mail player at this machine the events of his countries that
  // fired at another player's machine and wait for him. On the worker.
  virtual void AskWaitingEvents() = 0;
};
