// Map decorations: hand-drawn pictures a scenario puts on single hexes, one
// per weather, each standing in for the hex's own sprite of one layer.
#pragma once

#include <cstdint>

struct sMapDecoration {
  static constexpr int kNoLayer = 100;
  static constexpr float kNoDepth = -1.0f;
  // Top-left pixel in the decorations sheet for good, snow and mud weather.
  int32_t cells[3][2] = {};
  float depth = kNoDepth;  // only depths above 0.5 are drawn
  int32_t layer = kNoLayer;  // the depth-table key this picture replaces

  bool Replaces(int layerKey) const { return layer == layerKey; }
};
