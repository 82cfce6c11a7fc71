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
#include "world/sea_graph.h"

namespace {

// Names the event files may use that change nothing.
bool AcceptedWithoutBehaviour(std::wstring_view method) {
  return method == L"Commander.ChangeLevel" || method == L"Commander.SetLevel" || method == L"Hex.AddRailroads" ||
         method == L"Hex.RemoveRailroads" || method == L"Hex.AddLandUnitAndPassControlOverHexIfEmpty";
}

}  // namespace

// Scans the table in order and stops at the first block whose method matches, so a later block
// with the same method never runs. A match returns true even with no game or map; then nothing
// runs, and no later family or warning sees the effect.
bool RunEffectBlock(const sEffectBlock* blocks, std::size_t count, const sEventEffect& effect) {
  const std::wstring_view method = effect.method;
  for (std::size_t i = 0; i < count; ++i) {
    if (method != blocks[i].method) continue;
    if (g_Game && g_Game->map) blocks[i].run(effect);
    return true;
  }
  return false;
}

bool TruncatedArgument(double value, int& out) {
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  // The range is checked after truncation, so 2147483647.9 becomes 2147483647 and passes; NaN and
  // infinities already failed the finiteness test.
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  out = static_cast<int>(t);
  return true;
}

bool IntArgument(const sEventEffect& effect, int index, int& out) {
  // `index` must name a slot of `param`; it is not checked here.
  if (TruncatedArgument(effect.param[static_cast<size_t>(index)], out)) return true;
  LogF(L"ERROR: param%i of %s at line %i is not a whole number within the int range; the effect is skipped", index,
       effect.method, effect.line);
  return false;
}

cCountry* CountryArgument(const sEventEffect& effect, int index) {
  int id = 0;
  if (!IntArgument(effect, index, id)) return nullptr;
  const int count = g_Game ? static_cast<int>(g_Game->countries.size()) : 0;
  // Ids count from 1, so id 1 is countries[0]. Without a game `count` is 0, every id fails and
  // g_Game is never read; a null entry in the list fails the same way.
  cCountry* country = id >= 1 && id <= count ? g_Game->countries[static_cast<size_t>(id - 1)] : nullptr;
  if (!country) {
    LogF(L"ERROR: %s at line %i names country %i; the countries are 1 to %i. The effect is skipped", effect.method,
         effect.line, id, count);
  }
  return country;
}

sHex* HexArgument(const sEventEffect& effect, int xIndex, int yIndex) {
  int x = 0, y = 0;
  if (!IntArgument(effect, xIndex, x) || !IntArgument(effect, yIndex, y)) return nullptr;
  cMap* map = g_Game ? g_Game->map : nullptr;
  // The off-map test comes before GetHex, which is reached only for coordinates inside the map.
  if (!map || !map->IsInside(x, y)) {
    LogF(L"ERROR: %s at line %i names hex (%i, %i), which is off the map; the effect is skipped", effect.method,
         effect.line, x, y);
    return nullptr;
  }
  return map->GetHex(x, y);
}

sHex* HexArgument(const sEventEffect& effect, int xIndex, int yIndex, int& x, int& y) {
  sHex* hex = HexArgument(effect, xIndex, yIndex);
  if (hex) {
    // The coordinates come from the hex found, not from the parameters read.
    x = hex->x;
    y = hex->y;
  }
  return hex;
}

sWezelGrafuMorz* SeaZoneArgument(const sEventEffect& effect, int index) {
  int id = 0;
  if (!IntArgument(effect, index, id)) return nullptr;
  // Without a game the zone is null and the error reports 0 zones.
  sWezelGrafuMorz* zone = g_Game ? g_Game->seaGraph.GetNode(id) : nullptr;
  if (!zone) {
    LogF(L"ERROR: %s at line %i names sea zone %i; the sea zones are 1 to %i. The effect is skipped", effect.method,
         effect.line, id, g_Game ? g_Game->seaGraph.GetNodeCount() : 0);
  }
  return zone;
}

bool FloatArgument(const sEventEffect& effect, int index, float& out) {
  const double v = effect.param[static_cast<size_t>(index)];
  // The magnitude test keeps the conversion from overflowing: 1e38 converts, 1e39 fails.
  if (std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())) {
    out = static_cast<float>(v);
    return true;
  }
  LogF(L"ERROR: param%i of %s at line %i is beyond the float range; the effect is skipped", index, effect.method,
       effect.line);
  return false;
}

bool IntSum(const sEventEffect& effect, int32_t base, int delta, const wchar_t* field, int32_t& out) {
  // The sum is taken in 64 bits, so it is exact: INT32_MAX + 1 gives 2147483648, which is out of
  // range and fails.
  const int64_t sum = static_cast<int64_t>(base) + delta;
  if (sum >= INT32_MIN && sum <= INT32_MAX) {
    out = static_cast<int32_t>(sum);
    return true;
  }
  LogF(L"ERROR: %s at line %i would take %s beyond the int range; the effect is skipped", effect.method, effect.line,
       field);
  return false;
}

bool cEvent::ExecuteOption(int n) const {
  // Options count from 1: n = 1 runs options[0]. An n of 0 or past the count returns false before
  // the queued texts are touched.
  if (n < 1 || n > GetOptionCount()) return false;
  if (cEventManager* events = g_Game ? g_Game->eventManager : nullptr) {
    cGameLockGuard lock;
    // Cleared under the lock and only when the game has an event manager, before the first effect
    // runs.
    events->queuedTexts.clear();
  }
  // One effect at a time: the frame may draw between two, never inside one.
  for (const sEventEffect& effect : options[n - 1].effects) effect.Execute();
  return true;
}

void sEventEffect::Execute() const {
  // Each effect takes the lock on its own and releases it on return, which is what lets a frame
  // draw between two effects.
  cGameLockGuard lock;
  // The families are tried in this order and the first to claim the method runs it.
  if (ExecuteFlagEffect(*this)) return;
  if (ExecuteCountryEffect(*this)) return;
  if (ExecuteAISettingsEffect(*this)) return;
  if (ExecuteMapEffect(*this)) return;
  if (ExecuteNewUnitEffect(*this)) return;
  if (ExecuteUnitEffect(*this)) return;
  // Tried after every family, so a family that handles one of these names takes it first.
  if (AcceptedWithoutBehaviour(method)) return;
  // Loading refuses such a method; only a record built elsewhere gets here.
  LogF(L"WARNING: the effect %s (line %i) has an unknown method; nothing changed", method, line);
}
