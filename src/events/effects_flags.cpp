// The scenario's integer flags as effects change them; conditions read them
// back, which is how an event remembers a choice or limits its repeats.
#include <cstdint>
#include <string_view>

#include "events/event_effects.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "world/game.h"

bool ExecuteFlagEffect(const sEventEffect& effect) {
  const std::wstring_view method = effect.method;
  const bool set = method == L"Flag.SetValue";
  if (!set && method != L"Flag.ChangeValue") return false;
  cGame* game = g_Game;
  if (!game) return true;
  const int count = static_cast<int>(game->flags.size());
  int index = 0, value = 0;
  if (!TruncatedArgument(effect.param[0], index)) index = effect.param[0] < 0 ? INT32_MIN : INT32_MAX;
  if (index < 0 || index >= count) {
    // An index beyond an int is shown as the int's limit on its side.
    LogF(L"ERR: %s arg out of range: %d, max is %d", method, index, count);
    return true;
  }
  if (!TruncatedArgument(effect.param[1], value)) {
    LogF(L"ERR: %s value out of range (line %i); the flag is unchanged", method, effect.line);
    return true;
  }
  int32_t& flag = game->flags[static_cast<size_t>(index)];
  if (set) {
    flag = value;
    return true;
  }
  const int64_t sum = static_cast<int64_t>(flag) + value;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    LogF(L"ERR: Flag.ChangeValue of flag %d leaves the int range (line %i); the flag is unchanged", index,
         effect.line);
    return true;
  }
  flag = static_cast<int32_t>(sum);
  return true;
}
