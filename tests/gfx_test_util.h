// Shared bits of the drawing tests: solid textures, ink boxes and the pinned font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx_offscreen.h"
#include "platform/gfx_texture.h"

namespace testutil {

// Fonts are pinned to one installed file so sizes and widths do not follow
// whatever fontconfig prefers on the machine.
inline const std::string kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::unique_ptr<Texture> SolidTexture(int w, int h, uint32_t argb) {
  auto t = Texture::CreateBlank(w, h);
  uint32_t* px;
  int pitch;
  if (t && t->Lock(&px, &pitch)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[y * (pitch / 4) + x] = argb;
    t->Unlock();
  }
  return t;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when empty
  bool Empty() const { return right < 0; }
};

// The pixels whose colour differs from `background`, as a bounding box.
inline Box InkBox(const OffscreenDevice& d, int w, int h, uint32_t background, int x0 = 0, int y0 = 0) {
  Box b;
  for (int y = y0; y < h; ++y)
    for (int x = x0; x < w; ++x)
      if ((d.Pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

inline int Red(uint32_t c) { return (c >> 16) & 0xFF; }
inline int Green(uint32_t c) { return (c >> 8) & 0xFF; }
inline int Blue(uint32_t c) { return c & 0xFF; }

}  // namespace testutil
