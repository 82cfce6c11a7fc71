// How the turn passes between the human and the computer on screen, and
// the order hints of the information bar.
#pragma once

#include <atomic>

#include "world/player_controller.h"

// The text key of the information bar's hint for an order mode; modes
// outside the table give the hint of no order.
const char* OrderModeHintKey(int mode);
// Shows the hint of the controller's order mode in the information bar.
void ShowOrderModeHint();

// Hands the screen to the worker thread (state 9) or back to the human (7).
void SwitchToComputerTurn();
void SwitchToPlayerTurn();
// The four panels hidden for the computer phase, and given back their own
// remembered flags (the unit panel refreshed on the way).
void RememberAndHidePanels();
void RestoreRememberedPanels();

// Set by the main thread, served and cleared by the worker: run the events check.
extern std::atomic<bool> g_EventsCheckRequested;
// Set by the developer dialog's Fire, served and cleared by the worker: the
// selected event is resolved, so the main thread never waits for it.
extern std::atomic<bool> g_FireEventRequested;
// Set when a play-by-e-mail game starts at this machine, served and cleared by
// the worker: the local player's waiting events are asked.
extern std::atomic<bool> g_WaitingEventsRequested;
