#include "ai/country_ai.h"

#include <atomic>
#include <climits>

#include "shell/console_log.h"

void cCountryAI::PlayTurn() {
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) LogLine(L"WARNING: the computer opponent is not available yet; computer turns end at once");
}

// Asked once per rebase candidate: one line in the log says it all.
int cCountryAI::GetDistanceToNearestEnemyLandUnit(int, int) const {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) {
    LogLine(L"WARNING: the computer opponent's list of enemy land units is not available yet");
  }
  return INT_MAX;
}

int cCountryAI::CountEnemyLandUnitsNear(int, int, int) const { return 0; }
