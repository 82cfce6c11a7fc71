// Every call the rules make to the screens: panels, dialogs, message boxes,
// notices, the sea-battle screen, fonts and loading progress. The user
// interface installs its own at start-up; a test installs a recorder. The
// defaults show nothing: a call that would lose something the player should
// see logs one WARNING naming it (once per call for the whole run), and the
// questions answer "nothing there".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDXUTControl;
class cEvent;
class cFleet;
class cJednostka;
class cJednostkaMorska;
class cUnit;
class cHoverable;
class cSeaBattle;
struct sCombatResult;

class cGameScreens {
public:
  virtual ~cGameScreens() = default;

  // --- The game's frame and callbacks -----------------------------------------
  // The six in-game panels of a new game; a previous game's are released.
  virtual void CreatePanels();
  // The panels of the game being torn down are released.
  virtual void ReleasePanels();
  // Each existing panel draws itself: minimap, hex, unit, attack, diplomacy,
  // information bar.
  virtual void RenderPanels(float elapsed);
  // The rectangle of a screen layout entry; false when the table has none.
  virtual bool LayoutRect(int entry, int& x, int& y, int& width, int& height);
  // The input callbacks of the pause menu, and those of play.
  virtual void InstallMenuCallbacks();
  virtual void InstallPlayCallbacks();
  // Starting play, under the game lock: the current menu goes, with the
  // scenario settings wallpaper.
  virtual void CloseMenuForPlay();
  // The information bar's and the minimap's commands.
  virtual void OnGameCommand(unsigned event, int controlId, CDXUTControl* control);
  // The device-lost call of every process-wide font, which the teardown makes
  // (the fonts themselves stay).
  virtual void FontsLost();

  // --- Panels -------------------------------------------------------------------
  // The panels a computer turn hides, and their state given back to the
  // human (the unit panel refreshed before it shows again).
  virtual void HidePanelsForComputerTurn();
  virtual void ShowPanelsForPlayerTurn();
  // The refreshes take the game lock themselves: the worker calls them too.
  virtual void RefreshInfoPanel();
  virtual void LockInfoPanel();
  virtual void UnlockInfoPanel();
  virtual void UpdateDateLabel();
  virtual void RefreshUnitPanel();
  virtual void RefreshHexPanel();
  virtual void RefreshDiplomacyPanel();
  // cAttackPanel::UpdateOdds.
  virtual void UpdateAttackOdds();
  // The information bar's message line; false when there is no bar.
  virtual bool SetInfoMessage(const std::wstring& text);
  // The map fitted the scenario's minimap picture at this rectangle.
  virtual void MinimapPlaced(int left, int top, int width, int height);

  // --- Dialogs and messages -------------------------------------------------------
  // Every open dialog closes: the computer's turn begins.
  virtual void CloseAllDialogs();
  // Any dialog on the stack.
  virtual bool IsDialogOpen();
  // Id of the top dialog; -1 when none is open.
  virtual int TopDialogId();
  // The top dialog shows itself again after a pick on the map.
  virtual void ReactivateTopDialog();
  // A text dialog with layout 684 and an OK button.
  virtual void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style);
  // The end of a play-by-e-mail turn at this machine: the message, and the
  // way out to the menus or out of the program. Without its own screen, a
  // text dialog. The words of the body that hold `keepWhole` (the next
  // player and his address) are shown whole, broken over lines as needed.
  virtual void ShowPbemHandOver(const std::wstring& title, const std::wstring& body,
                                const std::wstring& keepWhole = {});
  // The message box of the rules: a text dialog with layout 684, the given
  // layout row as its second rectangle and the frame style, pushed on top.
  // The caller holds the game lock. The dialog's serial for the wait; 0 when
  // nothing was pushed (the default logs the message instead).
  virtual uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int secondRectRow, int style);
  // For the worker: returns once the dialog with that serial has left the
  // stack (false when the worker is being stopped first). The caller holds
  // no game lock. Without screens nothing was pushed, so nothing is waited for.
  virtual bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line);
  // The convoy results of the country, pushed on top; the caller holds the
  // game lock. Its serial for the wait, 0 when nothing was pushed.
  virtual uint64_t PushConvoyResults(int countryId);
  // The event dialog of a fired event for the player to choose from, pushed
  // on top; it reports and runs the chosen option itself, on the main
  // thread. The caller holds the game lock. The dialog's serial for the
  // wait, 0 when nothing was pushed.
  virtual uint64_t PushEventDialog(const cEvent& event);
  // The convoys dialog on top makes the convoy between the two ports the
  // player picked on the map (the controller keeps them); it stays hidden.
  virtual void CreatePickedConvoy();
  // Pushes the new-turn banner of the country. The worker calls it holding
  // the game lock.
  virtual void ShowNewTurnDialog(int countryId);
  // The "DBG WARNING" box of a consistency check (the hex occupants, a unit
  // of an unknown type); the line is logged already. Either thread calls it,
  // with or without the game lock; nothing waits for the box.
  virtual void ShowDebugWarning(const std::wstring& text);
  // A message for the player without an owner window.
  virtual void Notice(const wchar_t* text, const wchar_t* caption);
  // The combat-result dialog of a battle, closing itself after `delay`
  // milliseconds as the settings give it (negative: it waits for the
  // player; 0: none shows). The worker calls it too: the push takes the game
  // lock for itself. The dialog's serial for a wait without the lock, 0 when
  // none shows.
  virtual uint64_t ShowCombatResult(const sCombatResult& result, float delay);
  // The fleets dialog of a port node, pushed on the dialog stack.
  virtual void OpenFleetsDialog(int seaNodeId);
  // The one ship picked in the fleets dialog on top, or null.
  virtual cJednostkaMorska* SingleShipPick();
  // The fleets selected in the fleets dialog on top, in its order; empty
  // when none is.
  virtual std::vector<cFleet*> SelectedFleets();
  // The reserve unit chosen for deployment in the units dialog, or null.
  virtual cUnit* UnitToDeploy();
  // A fleet is being destroyed: a dialog that lists it lets go first.
  virtual void FleetDestroyed(cFleet* fleet);
  // A ship is being destroyed: a dialog that lists it lets go first.
  virtual void ShipDestroyed(cJednostkaMorska* ship);
  // The sea-battle screen's cell that a shot hits.
  virtual void SeaBattleCell(int column, int row);
  // The worker hands a battle with a human side to the sea-battle screen:
  // under the game lock the screen becomes the current menu (state 5) and
  // the worker then sleeps while it stays current. False when no screen was
  // made: the battle then resolves by itself.
  virtual bool OpenSeaBattleScreen(cSeaBattle& battle);
  // Whether the screen of the battle being fought is still the current menu.
  virtual bool SeaBattleScreenCurrent();
  // The battle has ended: the screen's battle buttons go.
  virtual void SeaBattleEnded();

  // --- Cursor and keyboard ---------------------------------------------------------
  // The keyboard's Shift state at the click.
  virtual bool ShiftHeld();
  // The map is not under the cursor: a control is, or a dialog's frame, or
  // what a shown panel draws. The map hears no click, wheel or hover there.
  virtual bool CursorOffTheMap();
  // The end of an order: the cursor's hover and press flags are cleared and
  // the layout editor's drag is reset.
  virtual void EndOrderInput();
  // The tooltip box of the sea node under the cursor, a copy the cursor
  // keeps (null: none).
  virtual void ShowSeaNodeTooltip(std::unique_ptr<cHoverable> tooltip);

  // --- Loading ---------------------------------------------------------------------
  // The loading screen's bar, 0..100.
  virtual void LoadingProgress(int percent);
  // The game is loaded: the loading screen gives way.
  virtual void LoadingFinished();
};

// A message box from the worker thread: pushed under the game lock (trace
// lines `file`:`pushLine` and `file`:`releaseLine`), then waited for without
// the lock until the player has closed it (`file`:`waitLine`), so the main
// thread's frame draws and serves it meanwhile. On the main thread the box is
// only pushed: a wait there would stop the very frame that closes it.
void ShowMessageBoxAndWait(const std::wstring& title, const std::wstring& body, int secondRectRow, int style,
                           const char* file, int pushLine, int releaseLine, int waitLine);

// The screens in force; never null.
cGameScreens& GameScreens();
// Installs `screens` (null: the defaults again). The caller keeps it alive.
void SetGameScreens(cGameScreens* screens);
// True while screens other than the defaults are in force.
bool GameScreensInstalled();
