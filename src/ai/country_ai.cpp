#include "ai/country_ai.h"

#include <atomic>
#include <climits>

#include "shell/console_log.h"

// The computer opponent comes with its own rules; until then its turns end
// at once.
void cCountryAI::PlayTurn() {}

// Asked once per rebase candidate: one line in the log says it all.
int cCountryAI::GetDistanceToNearestEnemyLandUnit(int, int) const {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) {
    LogLine(L"WARNING: the computer opponent's list of enemy land units is not available yet");
  }
  return INT_MAX;
}

int cCountryAI::CountEnemyLandUnitsNear(int, int, int) const { return 0; }
