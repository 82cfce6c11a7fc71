// What the economy tests share: the pauses of deployments and replacements
// recorded instead of slept.
#pragma once

#include <vector>

#include "shell/settings.h"
#include "world/worker_waits.h"

namespace aitest {

// The deployment, replacement and move delays at the given values while a
// test runs; the worker's sleeps are recorded in `sleeps`, not slept.
class EconomyDelays {
public:
  explicit EconomyDelays(float ms = 0) : wait_(InstalledComputerMoveWait()), sleep_(InstalledWorkerSleep()) {
    for (int i : kDelays) {
      saved_.push_back(g_DelayValues[i]);
      g_DelayValues[i] = ms;
    }
    Sleeps().clear();
    SetWorkerWaits(wait_, &Record);
  }
  ~EconomyDelays() {
    SetWorkerWaits(wait_, sleep_);
    for (size_t i = 0; i < saved_.size(); ++i) g_DelayValues[kDelays[i]] = saved_[i];
  }
  static std::vector<unsigned>& Sleeps() {
    static std::vector<unsigned> sleeps;
    return sleeps;
  }

private:
  static bool Record(unsigned ms, const char*, int) {
    Sleeps().push_back(ms);
    return true;
  }
  static constexpr int kDelays[] = {DELAY_AI_MOVE_BEFORE,        DELAY_AI_MOVE_BETWEEN,      DELAY_AI_MOVE_AFTER,
                                    DELAY_AI_DEPLOY_BEFORE,      DELAY_AI_DEPLOY_AFTER,      DELAY_AI_REPLACEMENT_BEFORE,
                                    DELAY_AI_REPLACEMENT_AFTER};
  ComputerMoveWaitFn wait_;
  WorkerSleepFn sleep_;
  std::vector<float> saved_;
};

}  // namespace aitest
