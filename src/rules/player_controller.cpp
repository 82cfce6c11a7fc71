#include "rules/player_controller.h"

#include <algorithm>

#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"

std::atomic<bool> g_EventsCheckRequested{false};

cCountry* cPlayerController::GetNextHumanCountry(const std::vector<cCountry*>& countries) const {
  std::vector<cCountry*> sides[4];  // Axis, Allies, Comintern, neutrals
  for (cCountry* c : countries) {
    if (!c->isActive) continue;
    const int bloc = alliance::BlocOf(c->alliance);
    sides[bloc == 2 ? 0 : bloc == 1 ? 1 : bloc == 3 ? 2 : 3].push_back(c);
  }
  std::vector<cCountry*> full;
  for (auto& side : sides) {
    std::stable_sort(side.begin(), side.end(),
                     [](const cCountry* a, const cCountry* b) { return a->politicalStrength > b->politicalStrength; });
    full.insert(full.end(), side.begin(), side.end());
  }
  for (auto& side : sides) {
    for (cCountry* c : side) {
      if (!c->finishedTurn && c->humanControlled) return c;
    }
  }
  const auto acting = std::find(full.begin(), full.end(), country);
  if (acting != full.end()) {
    for (auto it = acting + 1; it != full.end(); ++it) {
      if ((*it)->humanControlled) return *it;
    }
  }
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
  if (scroll && g_Game->GetGameState() != 9) g_Game->SetGameState(12);
}

void cPlayerController::ClearSelection() {}

void SwitchToComputerTurn() {
  if (auto hide = GameScreenHooks().hidePanelsForComputerTurn) hide();
  // Last: state 9 is what starts the worker's computer phase.
  if (g_Game) g_Game->SetGameState(9);
}

void SwitchToPlayerTurn() {
  if (auto show = GameScreenHooks().showPanelsForPlayerTurn) show();
  if (g_Game) g_Game->SetGameState(7);
}

void OnGameFrameMove(Device* /*device*/, double /*time*/, float /*elapsed*/) {}
