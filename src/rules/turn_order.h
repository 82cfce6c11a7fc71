// The order of countries within an impulse and the end of a human turn: who
// acts next, and how play passes to the next human, to the worker thread or,
// in a play-by-e-mail game, to the next e-mail player.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class cCountry;

// What the turn hand-over shows and saves through. The screens and the game
// saver install their own; until then the dialogs and saves only log.
class cTurnHooks {
public:
  virtual ~cTurnHooks() = default;

  // The information bar, the minimap's date label and the unit panel.
  virtual void RefreshInfoPanel() {}
  virtual void LockInfoPanel() {}
  virtual void UnlockInfoPanel() {}
  virtual void UpdateDateLabel() {}
  virtual void RefreshUnitPanel() {}
  // The map's minimap ownership layer.
  virtual void PaintMinimapOwnership();
  // Pushes the new-turn banner of the country. The worker calls it holding
  // the game lock.
  virtual void ShowNewTurnDialog(int countryId);
  // Pushes an information message with an OK button.
  virtual void ShowTextDialog(const std::wstring& body, const std::wstring& title);
  // The message box of the hex occupant check; the line is logged already.
  virtual void ShowDebugWarning(const std::wstring& /*text*/) {}
  // The game saver: a normal save (quiet: no confirmation) and the
  // play-by-e-mail folder. False when not every file was written.
  virtual bool SaveGame(const std::wstring& name, bool quiet);
  virtual bool SavePbemGame(const std::wstring& name);
  // Forgets the last move's undo record: a new turn may not undo it.
  virtual void ClearUndoRecord();
};

// The hooks in force; never null.
cTurnHooks& TurnHooks();
// Installs `hooks` (null: the logging defaults again). The caller keeps it alive.
void SetTurnHooks(cTurnHooks* hooks);
// True while hooks other than the logging defaults are in force.
bool TurnHooksInstalled();

// Which of the four sides a country's alliance value puts it on, in the
// order sides act: 0 Axis, 1 Allies, 2 Comintern, 3 neutrals; -1 for a value
// that is no side.
int ImpulseSideOf(int allianceValue);

// The next country to act in this impulse; null when the impulse is over.
cCountry* DetermineCurrentCountry(const std::vector<cCountry*>& countries);
// Drops the countries that have acted or that the computer plays.
void RemoveDoneOrComputerCountries(std::vector<cCountry*>& countries);
bool PoliticalStrengthGreater(const cCountry* a, const cCountry* b);

// Ends the acting human country's turn. Main thread, while the worker idles.
void EndPlayerTurn();
// Saves the game under the text of "autosave", quietly; false when it failed.
bool AutosaveGame();
// Logs every hex whose unit stands on water or believes it stands elsewhere.
void DebugCheckHexOccupants();

// The acting country, as the controller keeps it.
void SetActingCountry(cCountry* country);

// Set by the events check in a play-by-e-mail game; the main thread's frame
// move ends the dummy country's turn for it.
extern std::atomic<bool> g_EndDummyTurnRequested;
// Set by the worker when an impulse it closed leaves a human country of a
// play-by-e-mail game next: the main thread decides the hand-over.
extern std::atomic<bool> g_PbemHandOverRequested;
// For the worker's hand-back: true once (and then false) after a human turn
// of a play-by-e-mail game closed the impulse; gives the player who ended it.
bool TakePbemImpulseEndPending(int& actingPlayerId, bool& actingIsDummy);
// The main thread's share of the frame move: serves the two requests above.
// Acts only once the worker has handed over and waits idle.
void ServeTurnRequests();
