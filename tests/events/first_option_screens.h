// Screens that answer every event dialog with its first option, as the
// player's click does, and keep the order the events were asked in.
#pragma once

#include <cstdint>
#include <vector>

#include "events/event_manager.h"
#include "world/game_screens.h"

class cFirstOptionScreens : public cGameScreens {
public:
  uint64_t PushEventDialog(const cEvent& event) override {
    shown.push_back(event.eventID);
    event.ExecuteOption(1);
    return 0;
  }
  std::vector<int> shown;
};
