// Running a chosen option: its effects one by one, each under the game lock
// and dispatched by its method to the family that performs it.
#include "events/event_effects.h"

#include <cmath>
#include <string_view>

#include "events/event_manager.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "world/game.h"

namespace {

// Names the event files may use that change nothing.
bool AcceptedWithoutBehaviour(std::wstring_view method) {
  return method == L"Commander.ChangeLevel" || method == L"Commander.SetLevel" || method == L"Hex.AddRailroads" ||
         method == L"Hex.RemoveRailroads" || method == L"Hex.AddLandUnitAndPassControlOverHexIfEmpty";
}

}  // namespace

bool TruncatedArgument(double value, int& out) {
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  out = static_cast<int>(t);
  return true;
}

bool cEvent::ExecuteOption(int n) const {
  if (n < 1 || n > GetOptionCount()) return false;
  if (cEventManager* events = g_Game ? g_Game->eventManager : nullptr) {
    cGameLockGuard lock;
    events->queuedTexts.clear();
  }
  // One effect at a time: the frame may draw between two, never inside one.
  for (const sEventEffect& effect : options[n - 1].effects) effect.Execute();
  return true;
}

void sEventEffect::Execute() const {
  cGameLockGuard lock;
  if (ExecuteFlagEffect(*this)) return;
  if (AcceptedWithoutBehaviour(method)) return;
  LogF(L"WARNING: the effect %s (line %i) is not available yet; nothing changed", method, line);
}
