/*
 * Keeps the screens in force behind an atomic pointer. It also supplies the default cGameScreens
 * that runs whenever that pointer is null. GameScreens() loads the pointer once and falls back to
 * a static default object, so every caller gets a usable reference. The defaults either report
 * through NothingShows and WarnOnce, log the lost text with LogF or LogLine, or answer with empty
 * values: false, -1, null, an empty vector or serial 0. ShowMessageBoxAndWait lets worker-thread
 * code push a box under the game lock and then wait for it outside the lock.
 */
#include "world/game_screens.h"

#include <atomic>
#include <string>

#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/warnings_given.h"

namespace {

// Static storage, so the reference GameScreens() returns for it stays valid for the whole run.
cGameScreens g_defaultScreens;
// Holds no ownership. It is atomic because the worker thread reads it while the main thread may
// install or remove the screens.
std::atomic<cGameScreens*> g_screens{nullptr};

// One line per call: a rules test that never installs the screens is told
// once what nothing showed, not at every turn.
void NothingShows(const char* call) {
  // The call name arrives as narrow text and is widened because the format string is wide.
  WarnOnce(text::Format(L"no screen is installed; %s shows nothing", text::Utf8ToWide(call)));
}

}  // namespace

cGameScreens& GameScreens() {
  // Loaded once, so the null test and the dereference use the same pointer even if another thread
  // stores a new one in between.
  cGameScreens* s = g_screens.load();
  return s ? *s : g_defaultScreens;
}
// A thread still holding the reference it got from GameScreens() keeps using the old object after
// this store. That object must therefore outlive any such use, not just this call.
void SetGameScreens(cGameScreens* screens) { g_screens.store(screens); }
bool GameScreensInstalled() { return g_screens.load() != nullptr; }

void cGameScreens::CreatePanels() { NothingShows("CreatePanels"); }
// Nothing was created, so nothing is lost.
void cGameScreens::ReleasePanels() {}
void cGameScreens::RenderPanels(float) { NothingShows("RenderPanels"); }
// On false the four out parameters are left unwritten, so the caller must not read them.
bool cGameScreens::LayoutRect(int, int&, int&, int&, int&) { return false; }
void cGameScreens::InstallMenuCallbacks() { NothingShows("InstallMenuCallbacks"); }
void cGameScreens::InstallPlayCallbacks() { NothingShows("InstallPlayCallbacks"); }
void cGameScreens::CloseMenuForPlay() { NothingShows("CloseMenuForPlay"); }
void cGameScreens::OnGameCommand(unsigned, int, CDXUTControl*) { NothingShows("OnGameCommand"); }
// Without screens no font was made.
void cGameScreens::FontsLost() {}

void cGameScreens::HidePanelsForComputerTurn() { NothingShows("HidePanelsForComputerTurn"); }
void cGameScreens::ShowPanelsForPlayerTurn() { NothingShows("ShowPanelsForPlayerTurn"); }
void cGameScreens::RefreshInfoPanel() { NothingShows("RefreshInfoPanel"); }
void cGameScreens::LockInfoPanel() { NothingShows("LockInfoPanel"); }
void cGameScreens::UnlockInfoPanel() { NothingShows("UnlockInfoPanel"); }
void cGameScreens::UpdateDateLabel() { NothingShows("UpdateDateLabel"); }
void cGameScreens::RefreshUnitPanel() { NothingShows("RefreshUnitPanel"); }
void cGameScreens::RefreshHexPanel() { NothingShows("RefreshHexPanel"); }
void cGameScreens::RefreshDiplomacyPanel() { NothingShows("RefreshDiplomacyPanel"); }
void cGameScreens::UpdateAttackOdds() { NothingShows("UpdateAttackOdds"); }
bool cGameScreens::SetInfoMessage(const std::wstring&) {
  NothingShows("SetInfoMessage");
  return false;
}
void cGameScreens::MinimapPlaced(int, int, int, int) { NothingShows("MinimapPlaced"); }

// No screens, no dialogs: nothing is open to close.
void cGameScreens::CloseAllDialogs() {}
bool cGameScreens::IsDialogOpen() { return false; }
// -1 is the same answer the interface gives when no dialog is open.
int cGameScreens::TopDialogId() { return -1; }
void cGameScreens::ReactivateTopDialog() {}
// Each message is logged in full: the player would have read it.
void cGameScreens::ShowTextDialog(const std::wstring& title, const std::wstring& body, int) {
  // Both strings go into the log whole, not shortened.
  LogF(L"WARNING: the text dialog was not shown: %s / %s", title, body);
}
void cGameScreens::ShowPbemHandOver(const std::wstring& title, const std::wstring& body, const std::wstring&) {
  // ShowTextDialog is virtual, so an installed subclass that overrides it but not this method
  // still shows the hand-over in its own dialog. `keepWhole` is dropped on this path.
  ShowTextDialog(title, body, 0);
}
uint64_t cGameScreens::PushMessageBox(const std::wstring& title, const std::wstring& body, int, int) {
  LogF(L"WARNING: the message box was not shown: %s / %s", title, body);
  // Serial 0 reaches WaitUntilDialogClosed, and the default version of that returns at once.
  return 0;
}
// True lets the worker go on; false would mean it is being stopped.
bool cGameScreens::WaitUntilDialogClosed(uint64_t, const char*, int) { return true; }
uint64_t cGameScreens::PushConvoyResults(int countryId) {
  LogF(L"WARNING: the convoy results of country %i were not shown", countryId);
  return 0;
}
uint64_t cGameScreens::PushEventDialog(const cEvent&) {
  NothingShows("PushEventDialog");
  return 0;
}
void cGameScreens::CreatePickedConvoy() { NothingShows("CreatePickedConvoy"); }
void cGameScreens::ShowNewTurnDialog(int) { NothingShows("ShowNewTurnDialog"); }
void cGameScreens::ShowDebugWarning(const std::wstring&) { NothingShows("ShowDebugWarning"); }
void cGameScreens::Notice(const wchar_t*, const wchar_t*) { NothingShows("Notice"); }
uint64_t cGameScreens::ShowCombatResult(const sCombatResult&, float) {
  NothingShows("ShowCombatResult");
  return 0;
}

void cGameScreens::OpenFleetsDialog(int seaNodeId) {
  LogF(L"WARNING: the fleets dialog (sea node %i) was not opened", seaNodeId);
}
// Null, empty or nothing: with no fleets or units dialog, no pick exists.
cJednostkaMorska* cGameScreens::SingleShipPick() { return nullptr; }
std::vector<cFleet*> cGameScreens::SelectedFleets() { return {}; }
cUnit* cGameScreens::UnitToDeploy() { return nullptr; }
// No dialog lists the fleet or the ship.
void cGameScreens::FleetDestroyed(cFleet*) {}
void cGameScreens::ShipDestroyed(cJednostkaMorska*) {}
void cGameScreens::SeaBattleCell(int, int) { NothingShows("SeaBattleCell"); }
// Until the screen exists every battle is fought without the player.
bool cGameScreens::OpenSeaBattleScreen(cSeaBattle&) {
  // Logged with LogLine on every battle, not once per run like the NothingShows calls.
  LogLine(L"WARNING: no sea-battle screen is installed; the battle resolves by itself");
  return false;
}
bool cGameScreens::SeaBattleScreenCurrent() { return false; }
void cGameScreens::SeaBattleEnded() {}

bool cGameScreens::ShiftHeld() { return false; }
bool cGameScreens::CursorOffTheMap() { return false; }
void cGameScreens::EndOrderInput() {}
// The tooltip's ownership passes in by value and nothing keeps it, so it is destroyed when this
// returns.
void cGameScreens::ShowSeaNodeTooltip(std::unique_ptr<cHoverable>) {}

void cGameScreens::LoadingProgress(int) { NothingShows("LoadingProgress"); }
void cGameScreens::LoadingFinished() { NothingShows("LoadingFinished"); }

// The three line numbers only label the trace lines of the lock and the wait. They do not change
// what is shown.
void ShowMessageBoxAndWait(const std::wstring& title, const std::wstring& body, int secondRectRow, int style,
                           const char* file, int pushLine, int releaseLine, int waitLine) {
  // PushMessageBox requires its caller to hold the game lock.
  AcquireGameLock(file, pushLine);
  const uint64_t serial = GameScreens().PushMessageBox(title, body, secondRectRow, style);
  // The lock is released before the wait, so the main thread's frame can take it to draw the box
  // and handle its closing.
  ReleaseGameLock(file, releaseLine);
  // The main thread returns right after the push, because waiting there would block the frame that
  // closes the box.
  if (sys::IsMainThread()) return;
  GameScreens().WaitUntilDialogClosed(serial, file, waitLine);
}
