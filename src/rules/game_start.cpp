// The first frame of play after loading: the view, the music and the hand-over
// to whichever side acts first.
#include <algorithm>

#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"

void cGame::StartGame() {
  // The pause menu draws no wallpaper of its own, so none is loaded here.
  LogLine(L"============== Starting game ==============");
  LogLine(L"Updating units appearance");
  LogLine(L"Updating cities appearance");
  LogLine(L"Updating minimapr 2nd layer");
  if (map) map->PaintMinimapOwnership();
  controller.ClearSelection();
  LogLine(L"Initializing music");
  SelectMusic();

  LogLine(L"Closing menu");
  AcquireGameLock(__FILE__, __LINE__);
  GameScreens().CloseMenuForPlay();
  LogLine(L"Setting callbacks");
  GameScreens().InstallPlayCallbacks();
  ReleaseGameLock(__FILE__, __LINE__);
  LogLine(L"============== Enjoy your game :)");

  // The computer phase starts with the human's view: at an e-mail game's
  // machine its own player's country, never the sender's; else the first
  // human country.
  auto startComputerPhase = [&] {
    humanViewCountry = ViewCountryFor(*this, controller.country);
    if (humanViewCountry) humanViewCountry->RecalculateUnitsVisibility();
    SwitchToComputerTurn();
  };
  cCountry* acting = controller.country;
  if (!acting) {
    // A game saved when every country had acted: the computer phase closes
    // the impulse, and the new one starts as any other.
    const bool impulseDone = std::any_of(countries.begin(), countries.end(),
                                         [](const cCountry* c) { return c->isActive && c->finishedTurn; });
    if (!impulseDone) {
      LogLine(L"ERROR: no country to act; the game cannot start");
      return;
    }
    LogLine(L"Every country has acted in this impulse; it ends before play");
    startComputerPhase();
    return;
  }
  auto dummyCheck = [&](bool centre) {
    if (acting->IsDummy()) {
      // The dummy's turn has no view of its own: an e-mail game's stands on
      // the country of the player whose machine runs it, as when he saved.
      const cCountry* seat = centre && isPbemGame ? OwnCountry(*this) : nullptr;
      const cCity* city = seat ? seat->FindMostProductiveCity() : nullptr;
      if (city && map) map->CenterAtHex(city->x, city->y);
      g_EventsCheckRequested.store(true);
    } else if (centre) {
      controller.CenterOnCurrentCountry(true);
    }
  };
  dummyCheck(true);
  if (!acting->humanControlled) {
    startComputerPhase();
  } else {
    // The dummy's turn stands on a human's country and fog, at an e-mail
    // machine its own player's, as when it follows his turn here. The fog is
    // the view's, as the worker's hand-back leaves it in a game that goes on.
    humanViewCountry = ViewCountryFor(*this, acting);
    if (humanViewCountry) humanViewCountry->RecalculateUnitsVisibility();
    if (acting->IsDummy()) ShowOwnCountryOverDummyTurn(*this);
    SwitchToPlayerTurn();
    dummyCheck(gameMode != 1);
    // A human turn that a load begins is greeted as one the computer's
    // turns hand over to, at one machine or by e-mail.
    if (gameMode == 2 && !acting->IsDummy()) {
      cGameLockGuard lock(__FILE__, __LINE__);
      GameScreens().ShowNewTurnDialog(acting->id);
    }
  }
  // Events that fired at another player's machine for the player here are
  // his to answer now; the worker asks them over his turn.
  if (isPbemGame && !pbemWaitingEvents.empty()) {
    g_WaitingEventsRequested.store(true);
    WakeWorkerThread();
  }
  if (gameMode == 1 && viewPointList && map) viewPointList->StartAtCurrentPoint(*map);
}
