// Running a chosen option: its effects one by one, each under the game lock
// and dispatched by its method to the family that performs it.
#include "events/event_effects.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "events/event_manager.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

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

bool IntArgument(const sEventEffect& effect, int i, int& out) {
  if (TruncatedArgument(effect.param[i], out)) return true;
  LogF(L"WARNING: %s at line %i: param%i (%g) is outside the int range; the effect is skipped", effect.method,
       effect.line, i, effect.param[i]);
  return false;
}

bool FloatArgument(const sEventEffect& effect, int i, float& out) {
  const double v = effect.param[i];
  if (std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())) {
    out = static_cast<float>(v);
    return true;
  }
  LogF(L"WARNING: %s at line %i: param%i (%g) is outside the float range; the effect is skipped", effect.method,
       effect.line, i, v);
  return false;
}

bool IntSum(const sEventEffect& effect, int32_t base, int delta, const wchar_t* field, int32_t& out) {
  const int64_t sum = static_cast<int64_t>(base) + delta;
  if (sum >= INT32_MIN && sum <= INT32_MAX) {
    out = static_cast<int32_t>(sum);
    return true;
  }
  LogF(L"WARNING: %s at line %i: %s would leave the int range; the effect is skipped", effect.method, effect.line,
       field);
  return false;
}

cCountry* CountryArgument(const sEventEffect& effect, int i) {
  int id = 0;
  if (!IntArgument(effect, i, id)) return nullptr;
  cCountry* country = g_Game ? g_Game->GetCountry(id) : nullptr;
  if (!country) {
    LogF(L"WARNING: %s at line %i: param%i names no country (%i); the effect is skipped", effect.method,
         effect.line, i, id);
  }
  return country;
}

sHex* HexArgument(const sEventEffect& effect, int xi, int yi) {
  int x = 0, y = 0;
  if (!IntArgument(effect, xi, x) || !IntArgument(effect, yi, y)) return nullptr;
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(x, y)) {
    LogF(L"WARNING: %s at line %i: hex (%i,%i) is off the map; the effect is skipped", effect.method, effect.line, x,
         y);
    return nullptr;
  }
  return map->GetHex(x, y);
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
  if (ExecuteCountryEffect(*this)) return;
  if (ExecuteAISettingsEffect(*this)) return;
  if (AcceptedWithoutBehaviour(method)) return;
  LogF(L"WARNING: the effect %s (line %i) is not available yet; nothing changed", method, line);
}
