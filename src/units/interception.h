// The interception of a strike, shared by the air units' missions and the
// carriers' air strikes: the column, the two losses, the texts and the four
// outcomes are the same; what the mission pays with differs.
#pragma once

#include <functional>

class cUnit;
struct sCombatResult;

struct sInterceptedMission {
  cUnit* unit = nullptr;  // the mission's unit; its name and country go into the texts
  // The mission's side of the column: level and strength, or naval
  // technology and hit points for a carrier.
  int columnValue = 0;
  // Takes the table's loss from the mission and returns what it really lost.
  std::function<float(float)> pay;
  // What the mission has left for the texts, never below 0.
  std::function<int()> left;
  // The mission no longer flies.
  std::function<bool()> down;
  // The air units' progress lines in the log; a carrier's strike has none.
  bool logProgress = true;
};

// True when the interceptor stops the mission. A fighter shot down is
// killed here; a mission's unit shot down is flagged for its caller.
bool ResolveMissionInterception(const sInterceptedMission& mission, cUnit* interceptor, sCombatResult* result);
