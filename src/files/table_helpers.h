// Small pieces the table readers share: emptying the game's containers
// whether they hold plain or owning pointers, and the key texts of the log.
#pragma once

#include <memory>
#include <string_view>

#include "shell/console_log.h"
#include "shell/text_base.h"
#include "world/owning_vector.h"

class cCity;
class cGame;

namespace tables::detail {

using ::DestroyAll;

inline const wchar_t* Key(const char* key) { return TextBase().GetText(key); }
inline void LogKey(const char* key) { LogLine(Key(key)); }

}  // namespace tables::detail

namespace tables::detail {

// The object a container element points at, owning or not.
template <typename T>
T* Raw(T* p) {
  return p;
}
template <typename T>
T* Raw(const std::unique_ptr<T>& p) {
  return p.get();
}

}  // namespace tables::detail

namespace tables::detail {

// The first city of the game's list standing on the hex; null when none.
// Coordinates off the map name no city.
cCity* CityAt(const cGame& game, int x, int y);

}  // namespace tables::detail
