// A sprite batch: textured rectangles with a source rectangle, a position
// with depth, an ARGB colour that tints the texture, and a 2-D transform
// taken at each draw. Draws wait in the batch until Flush, End or a depth
// clear. With a sort flag the batch is painted farthest first (larger depth
// first), equal depths in submission order, which gives the look of a depth
// test. Depths outside 0..1 are outside the depth range and never drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class Device;
class Texture;

// One textured rectangle of a batch, in screen space after the transform.
struct SpriteQuad {
  Texture* texture;
  SDL_Rect src;
  SDL_FRect dst;
  float depth;
  uint32_t color;
  bool glyph;
  uint8_t tag;  // the caller's mark, set with SetTag; 0 unless asked
};

class Sprite {
public:
  explicit Sprite(Device* device);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  HRESULT Begin(uint32_t flags);
  HRESULT Flush();
  HRESULT End();
  bool InBatch() const { return inBatch_; }
  uint32_t Flags() const { return flags_; }

  void SetTransform(const Matrix& m) { transform_ = m; }
  const Matrix& GetTransform() const { return transform_; }

  // `src` null: the whole texture; `center` null: (0, 0); `position` null:
  // (0, 0, 0). The top-left corner lands at (position - center) under the
  // transform.
  HRESULT Draw(Texture* texture, const RECT* src, const Vec3* center, const Vec3* position, uint32_t color);

  // Text glyphs come in through here: already clipped, in untransformed space.
  void AddGlyph(Texture* atlas, const SDL_Rect& src, const SDL_FRect& local, float depth, uint32_t color);

  // While a capture list is set, draws go to it instead of the batch (even
  // outside Begin..End), each with the current tag; glyphs always carry
  // kGlyphTag. Null ends the capture.
  static constexpr uint8_t kGlyphTag = 0xFF;
  void SetCapture(std::vector<SpriteQuad>* out) { capture_ = out; }
  std::vector<SpriteQuad>* Capture() const { return capture_; }
  void SetTag(uint8_t tag) { tag_ = tag; }
  uint8_t Tag() const { return tag_; }
  // Puts quads made earlier (by a capture) into the open batch as they are.
  void Submit(const SpriteQuad& q);
  // The painting order of quads: farthest first, equal depths in the order given.
  static void PaintingOrder(const std::vector<SpriteQuad>& quads, std::vector<uint32_t>& order,
                            std::vector<uint64_t>& keys);

  void OnLostDevice();
  void OnResetDevice() {}
  Device* GetDevice() const { return device_; }

private:
  using Item = SpriteQuad;
  void Add(Texture* t, const SDL_Rect& src, float x0, float y0, float x1, float y1, float depth, uint32_t color,
           bool glyph);

  Device* device_;
  bool inBatch_ = false;
  uint32_t flags_ = 0;
  Matrix transform_;
  std::vector<Item> items_;      // reused from frame to frame
  std::vector<uint32_t> order_;  // painting order, reused
  std::vector<uint64_t> keys_;   // depth-sort keys, reused
  std::vector<SpriteQuad>* capture_ = nullptr;
  uint8_t tag_ = 0;
};
