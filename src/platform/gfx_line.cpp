/*
 * Draws a polyline on the device's SDL renderer as blended one-pixel lines, stroking each segment
 * several times side by side to approximate the set width, and gives a copy of the points to the
 * device's recorder when there is one.
 */
#include "platform/gfx_line.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/gfx_record.h"

HRESULT Line::Draw(const Vec2* points, int count, uint32_t color) {
  // Fewer than two points make no segment and fail.
  if (!device_ || !points || count < 2) return E_FAIL;
  if (DrawRecorder* rec = device_->Recorder()) {
    DrawRecord r;
    r.kind = DrawRecord::kLine;
    r.points.assign(points, points + count);
    r.width = width_;
    r.color = color;
    r.clipped = device_->ScissorEnabled();
    r.clip = device_->ScissorRect();
    rec->Add(std::move(r));
  }
  SDL_Renderer* rr = device_->Renderer();
  if (!rr) return S_OK;
  SDL_SetRenderDrawBlendMode(rr, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(rr, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, (color >> 24) & 0xFF);
  // Wider lines are parallel one-pixel strokes across the width.
  const int strokes = std::max(1, static_cast<int>(std::lround(width_)));
  // Each segment is offset along its unit normal; a zero-length segment has a zero normal, so all
  // its strokes coincide.
  for (int i = 0; i + 1 < count; ++i) {
    float dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    float len = std::sqrt(dx * dx + dy * dy);
    float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
    for (int s = 0; s < strokes; ++s) {
      // Offsets are centred on the segment: width 3 gives -1, 0 and 1.
      float off = static_cast<float>(s) - static_cast<float>(strokes - 1) / 2.0f;
      SDL_RenderDrawLineF(rr, points[i].x + nx * off, points[i].y + ny * off, points[i + 1].x + nx * off,
                          points[i + 1].y + ny * off);
    }
  }
  return S_OK;
}
