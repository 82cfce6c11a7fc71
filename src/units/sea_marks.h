// Marking every water hex of one sea node, as the air and fleet target
// scans do. The map's own sea-zone marking (with reachable zones) belongs
// to the map; this is its plain form.
#pragma once

#include <cstdint>

#include "world/map.h"

inline void MarkWaterOfSeaNode(cMap& map, int seaNodeId, int32_t mask) {
  for (int y = 0; y < map.GetHeight(); ++y) {
    for (int x = 0; x < map.GetWidth(); ++x) {
      sHex& h = *map.GetHex(x, y);
      if (!h.IsLand() && h.seaNode == seaNodeId) h.SetMark(mask, -1);
    }
  }
}
