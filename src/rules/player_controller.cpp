/*
 * Picks the human country that acts next and switches the screen between the human's turn and the
 * computer's. GetNextHumanCountry groups the active countries by impulse side, orders each side by
 * political strength and takes the first still to act. The two switch functions set up the panels,
 * then set the game state the worker thread and the screen follow. The three atomic flags carry
 * requests to the worker thread, which serves and clears them.
 */
#include "rules/player_controller.h"

#include <algorithm>

#include "rules/supply_calculator.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "world/assault_plan.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"

std::atomic<bool> g_EventsCheckRequested{false};
std::atomic<bool> g_WaitingEventsRequested{false};
std::atomic<bool> g_FireEventRequested{false};

cPlayerController::cPlayerController() = default;
cPlayerController::~cPlayerController() = default;

cCountry* cPlayerController::GetNextHumanCountry(const std::vector<cCountry*>& countries) const {
  // Filled from ImpulseSideOf; a country whose side is negative takes no part.
  std::vector<cCountry*> sides[4];  // Axis, Allies, Comintern, neutrals
  for (cCountry* c : countries) {
    if (!c || !c->isActive) continue;
    const int side = ImpulseSideOf(c->alliance);
    if (side >= 0) sides[side].push_back(c);
  }
  std::vector<cCountry*> full;
  for (auto& side : sides) {
    // A stable sort keeps countries of equal strength in the order given.
    std::stable_sort(side.begin(), side.end(), &PoliticalStrengthGreater);
    full.insert(full.end(), side.begin(), side.end());
  }
  // The full order is built before this removal, so it still holds countries that have acted.
  for (auto& side : sides) {
    RemoveDoneOrComputerCountries(side);
    if (!side.empty()) return side.front();
  }
  // Every human has acted: the next human after the acting country in the
  // full order, else the first before it; never the acting country itself.
  const auto acting = std::find(full.begin(), full.end(), country);
  if (acting != full.end()) {
    for (auto it = acting + 1; it != full.end(); ++it) {
      if ((*it)->humanControlled) return *it;
    }
  }
  // With countries A, B, C, C acting and nobody after it, this returns A if human, else B; when
  // the acting country is not in the order at all, the whole order is searched.
  for (auto it = full.begin(); it != acting; ++it) {
    if ((*it)->humanControlled && *it != country) return *it;
  }
  return nullptr;
}

void cPlayerController::CenterOnCurrentCountry(bool scroll) {
  if (!country || !g_Game || !g_Game->map) return;
  cCity* city = country->FindMostProductiveCity();
  if (!city) return;
  g_Game->map->CenterAtHex(city->x, city->y);
  // Scrolling sets state 12, except in state 9, the computer phase.
  if (scroll && g_Game->GetGameState() != 9) g_Game->SetGameState(12);
}

void RememberAndHidePanels() {
  GameScreens().HidePanelsForComputerTurn();
}

void RestoreRememberedPanels() {
  GameScreens().ShowPanelsForPlayerTurn();
}

void SwitchToComputerTurn() {
  cGameScreens& screens = GameScreens();
  screens.RefreshInfoPanel();
  screens.UpdateDateLabel();
  screens.LockInfoPanel();
  RememberAndHidePanels();
  screens.CloseAllDialogs();
  // Last: state 9 is what starts the worker's computer phase.
  if (g_Game) g_Game->SetGameState(9);
  // Woken only after the state is 9, so the worker finds its phase set.
  WakeWorkerThread();
}

void SwitchToPlayerTurn() {
  cGameScreens& screens = GameScreens();
  screens.RefreshInfoPanel();
  screens.UpdateDateLabel();
  screens.UnlockInfoPanel();
  RestoreRememberedPanels();
  if (g_Game) g_Game->SetGameState(7);
}

