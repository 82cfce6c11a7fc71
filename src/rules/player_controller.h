// The acting country and its orders; only what starting a game needs so far.
#pragma once

#include <atomic>
#include <vector>

#include "world/topography.h"

class cCountry;

class cPlayerController {
public:
  // The human country that acts next in this impulse; when every human has
  // acted, the next human after the acting country in the full order, else
  // the first before it; never the acting country itself.
  cCountry* GetNextHumanCountry(const std::vector<cCountry*>& countries) const;
  // Centres the map on the acting country's most productive city; with
  // `scroll`, outside the computer phase, the view then scrolls (state 12).
  void CenterOnCurrentCountry(bool scroll);
  void ClearSelection();
  // Run once by loading, over the game's cities and map.
  void ComputeWorldLandGroups();
  void AssignHexesToNearestCities();

  cCountry* country = nullptr;  // the acting country
  bool showActions = true;
  cWorldLandGroups worldGroups;
};

// Hands the screen to the worker thread (state 9) or back to the human (7).
void SwitchToComputerTurn();
void SwitchToPlayerTurn();
// The four panels hidden for the computer phase, and given back their own
// remembered flags (the unit panel refreshed on the way).
void RememberAndHidePanels();
void RestoreRememberedPanels();
// The in-game frame move.
class Device;
void OnGameFrameMove(Device* device, double time, float elapsed);

// Set by the main thread, served and cleared by the worker: run the events check.
extern std::atomic<bool> g_EventsCheckRequested;
