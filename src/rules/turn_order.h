// The order of countries within an impulse and the end of a human turn: who
// acts next, and how play passes to the next human, to the worker thread or,
// in a play-by-e-mail game, to the next e-mail player.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class cCountry;
class cGame;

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

// A player's own country at this point of the impulse: the last of his
// countries that has acted in it, else the last of his in the impulse order,
// which closed his part of the impulse before. His are the human countries
// of his e-mail player, or in a game at one machine every human one; never
// the dummy. With `player` 0 an e-mail game takes whichever player acted
// last in this impulse, and nobody when none has: the copy does not tell.
// Both threads read it; the caller holds the lock or owns the game.
cCountry* OwnCountryOf(const cGame& game, int player);
// This machine's player's own country: the one answer for his view, his fog,
// the bar while the computer or the dummy plays and the seat of a copy.
cCountry* OwnCountry(const cGame& game);

// The country whose view this machine shows (the bar's country while the
// computer plays, the fog, the moves shown): the human country at play when
// it is this machine's player's, else his own country. With none, the view
// it had, else the first human country. Never the dummy, which has no view
// of its own.
cCountry* ViewCountryFor(const cGame& game, cCountry* acting);

// Set by the events check in a play-by-e-mail game; the main thread's frame
// move ends the dummy country's turn for it.
extern std::atomic<bool> g_EndDummyTurnRequested;
// Cleared by the events check before it opens an event dialog, set by that
// dialog once the player saved the play-by-e-mail game to leave: the check
// then ends at once and the main thread closes the program.
extern std::atomic<bool> g_EventSaveAndExitRequested;
// Set by the worker when an impulse it closed leaves a human country of a
// play-by-e-mail game next: the main thread decides the hand-over.
extern std::atomic<bool> g_PbemHandOverRequested;
// For the worker's hand-back: true once (and then false) after a human turn
// of a play-by-e-mail game closed the impulse; gives the player who ended it.
bool TakePbemImpulseEndPending(int& actingPlayerId, bool& actingIsDummy);
// Whether the first country of the impulse that is closing belongs to
// another e-mail player than the one whose turn closed it: the game then
// goes to him before his country is made current here. Asked by the worker.
bool PbemImpulseEndGoesElsewhere(const cCountry* first);
// The dummy's turn of an e-mail game, the impulse's end that follows it and
// a hand-over from there run at a player's machine, whose information bar
// goes on showing that player's own country. Either thread; takes the game
// lock for the change.
void ShowOwnCountryOverDummyTurn(cGame& game);
// Asks the main thread to decide the hand-over to the given country.
void RequestPbemHandOver(int nextCountryId);
// The folder of the named play-by-e-mail game as the player finds it on his
// disk: the whole path.
std::wstring PbemFolderShown(const std::wstring& name);
// The main thread's share of the frame move: serves the two requests above.
// Acts only once the worker has handed over and waits idle.
void ServeTurnRequests();
