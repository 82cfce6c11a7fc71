// A line: one connected polyline in screen space with a width and a colour.
#pragma once

#include <cstdint>

#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class Device;

class Line {
public:
  explicit Line(Device* device) : device_(device) {}

  void SetWidth(float w) { width_ = w > 0 ? w : 1.0f; }
  float GetWidth() const { return width_; }
  HRESULT Begin() { return S_OK; }
  HRESULT End() { return S_OK; }
  HRESULT Draw(const Vec2* points, int count, uint32_t color);

  void OnLostDevice() {}
  void OnResetDevice() {}

private:
  Device* device_;
  float width_ = 1.0f;
};
