// The view sequence of the view-point game mode: map points shown one after
// another, each a hex or a position on the map. Nothing of the bundled data
// makes one; a game in that mode brings its own.
#pragma once

#include <cstddef>
#include <vector>

class cMap;

struct sViewPoint {
  bool isHex = true;
  int hexX = 0, hexY = 0;      // the hex, when isHex
  float mapX = 0, mapY = 0;    // map pixels, otherwise
  bool shown = false;
};

class cViewPointList {
public:
  // Centres the map on the current point's hex, or scrolls it to the point's
  // position, and marks the point shown; at the end of the list, nothing.
  void CenterOnCurrentPoint(cMap& map);
  // Centres on the current point and lets the view arrive there at once.
  void StartAtCurrentPoint(cMap& map);
  bool AtEnd() const { return current >= points.size(); }

  std::vector<sViewPoint> points;
  size_t current = 0;  // points.size() is the end
};
