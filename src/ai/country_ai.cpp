#include "ai/country_ai.h"

#include <atomic>

#include "shell/console_log.h"

void cCountryAI::PlayTurn() {
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) LogLine(L"WARNING: the computer opponent is not available yet; computer turns end at once");
}
