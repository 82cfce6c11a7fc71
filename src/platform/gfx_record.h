// The recording backend: every draw the layer makes, in painting order, for
// tests to assert on. A device with a recorder and no renderer draws nothing
// and only records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx_types.h"

class Texture;

struct DrawRecord {
  enum Kind { kSprite, kText, kFill, kClear, kClearRect, kLine };
  Kind kind = kSprite;
  const Texture* texture = nullptr;
  RECT src;             // texture pixels (sprites)
  float dstX = 0, dstY = 0, dstW = 0, dstH = 0;  // screen space after the transform
  float depth = 0;
  uint32_t color = 0;
  bool clipped = false;  // the scissor was on
  RECT clip;             // scissor, or the text's clip rectangle
  std::wstring text;
  RECT rect;             // the text's layout rectangle
  uint32_t flags = 0;    // text format, or the sprite batch's begin flags
  std::vector<Vec2> points;  // lines
  float width = 0;           // lines
};

class DrawRecorder {
public:
  void Add(DrawRecord r) { records_.push_back(std::move(r)); }
  const std::vector<DrawRecord>& Records() const { return records_; }
  std::vector<DrawRecord> OfKind(DrawRecord::Kind k) const {
    std::vector<DrawRecord> out;
    for (const auto& r : records_)
      if (r.kind == k) out.push_back(r);
    return out;
  }
  void Clear() { records_.clear(); }

private:
  std::vector<DrawRecord> records_;
};
