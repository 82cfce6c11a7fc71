// Small games for the changes of control: a map drawn as its controllers,
// one digit per land hex ('~' water), and the same picture read back, so a
// test states the whole map before and after.
#pragma once

#include <string>
#include <vector>

#include "units/unit_fixture.h"

namespace capturetest {

class CaptureGame : public unittest::UnitGame {
public:
  // Every land hex is controlled, owned and originally owned by its digit.
  CaptureGame(int countryCount, const std::vector<std::string>& rows,
              const sRulesConstants& rules = unittest::Rules())
      : UnitGame(countryCount, rows, rules) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
        const char c = rows[y][x];
        const uint8_t id = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
        sHex& h = hex(x, y);
        h.controller = h.owner = h.originalOwner = id;
      }
    }
    game().controller.country = &country(1);
  }

  std::vector<std::string> Picture(uint8_t sHex::*field = &sHex::controller) {
    cMap& map = *game().map;
    std::vector<std::string> rows(map.GetHeight(), std::string(map.GetWidth(), '~'));
    for (const sHex& h : map.hexes) {
      if (h.IsLand()) rows[h.y][h.x] = static_cast<char>('0' + h.*field);
    }
    return rows;
  }
  std::vector<std::string> Owners() { return Picture(&sHex::owner); }

  void SetBloc(int countryId, int alliance) { country(countryId).alliance = alliance; }
  bool InPool(const cJednostka* u) const {
    for (const auto& p : g_Game->reservePool)
      if (p.get() == u) return true;
    return false;
  }
};

}  // namespace capturetest
