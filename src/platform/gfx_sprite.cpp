/*
 * Collects textured quads between Begin and End, turning each draw's corners into screen space and
 * keeping them in the batch, or in the capture list while one is set. Flush picks a painting
 * order, with a depth sort when any sort flag is set and submission order otherwise. It then
 * passes a record of each non-glyph quad to the device's recorder if there is one, has the device
 * render the quads, and empties the batch. Begin registers the batch with the device; End,
 * OnLostDevice and the destructor unregister it.
 */
#include "platform/gfx_sprite.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_texture.h"

namespace {

// A float's bits turned so that unsigned order is the reverse of the
// float's order (larger depths first); -0 and +0 are one depth.
uint32_t FarthestFirst(float depth) {
  // -0 compares equal to 0, so this turns it into +0 and both get the same key.
  if (depth == 0.0f) depth = 0.0f;
  const uint32_t bits = std::bit_cast<uint32_t>(depth);
  // Negative floats get every bit flipped and others get the sign bit set, so unsigned order
  // matches float order; inverting then puts larger depths first. Example: 1.0 gives key
  // 0x407FFFFF and 0.5 gives 0x40FFFFFF, so 1.0 sorts first.
  const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  return ~ascending;
}

}  // namespace

Sprite::Sprite(Device* device) : device_(device) {}

Sprite::~Sprite() {
  if (inBatch_ && device_) device_->UnregisterBatch(this);
}

HRESULT Sprite::Begin(uint32_t flags) {
  if (inBatch_ || !device_) return E_FAIL;
  inBatch_ = true;
  flags_ = flags;
  items_.clear();
  device_->RegisterBatch(this);
  return S_OK;
}

HRESULT Sprite::End() {
  if (!inBatch_) return E_FAIL;
  Flush();
  inBatch_ = false;
  device_->UnregisterBatch(this);
  return S_OK;
}

void Sprite::OnLostDevice() {
  if (!inBatch_) return;
  // Quads still queued are discarded without being drawn.
  items_.clear();
  inBatch_ = false;
  device_->UnregisterBatch(this);
}

void Sprite::Add(Texture* t, const SDL_Rect& src, float x0, float y0, float x1, float y1, float depth,
                 uint32_t color, bool glyph) {
  Vec2 a = transform_.Apply(x0, y0);
  Vec2 b = transform_.Apply(x1, y1);
  // A mirroring transform can swap the corners; ordering them keeps the width and height
  // non-negative.
  if (a.x > b.x) std::swap(a.x, b.x);
  if (a.y > b.y) std::swap(a.y, b.y);
  const Item item{t, src, SDL_FRect{a.x, a.y, b.x - a.x, b.y - a.y}, depth, color, glyph, glyph ? kGlyphTag : tag_};
  if (capture_) {
    capture_->push_back(item);
  } else {
    items_.push_back(item);
  }
}

void Sprite::Submit(const SpriteQuad& q) {
  if (inBatch_) items_.push_back(q);
}

void Sprite::PaintingOrder(const std::vector<SpriteQuad>& quads, std::vector<uint32_t>& order,
                           std::vector<uint64_t>& keys) {
  // One 64-bit key per quad (the depth made to sort descending above the
  // index), so the sort moves 8 bytes and never reaches into the quads.
  const size_t n = quads.size();
  order.resize(n);
  if (n < 256) {
    keys.resize(n);
    // The index in the low 32 bits makes every key unique, so an unstable sort still keeps equal
    // depths in submission order.
    for (uint32_t i = 0; i < n; ++i) keys[i] = static_cast<uint64_t>(FarthestFirst(quads[i].depth)) << 32 | i;
    std::sort(keys.begin(), keys.end());
    for (uint32_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(keys[i]);
    return;
  }
  // A whole map frame holds tens of thousands of quads on a few depths: a
  // stable radix sort on the depth's bytes keeps equal depths in submission
  // order and skips the bytes all depths share.
  keys.resize(2 * n);
  // The two halves of keys take turns as source and destination across passes; after the loop the
  // sorted keys are in `from`.
  uint64_t* from = keys.data();
  uint64_t* to = keys.data() + n;
  uint32_t counts[4][256] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = FarthestFirst(quads[i].depth);
    from[i] = static_cast<uint64_t>(k) << 32 | i;
    for (int b = 0; b < 4; ++b) ++counts[b][(k >> (8 * b)) & 0xFF];
  }
  for (int b = 0; b < 4; ++b) {
    uint32_t* c = counts[b];
    const int shift = 32 + 8 * b;
    // When the first key's byte count equals n, every key shares that byte and the pass would move
    // nothing. n is at least 256 here, so from[0] exists.
    if (c[(from[0] >> shift) & 0xFF] == n) continue;
    uint32_t sum = 0;
    // Turns the counts into starting offsets: counts 3, 0, 2 become 0, 3, 3.
    for (int d = 0; d < 256; ++d) {
      const uint32_t count = c[d];
      c[d] = sum;
      sum += count;
    }
    // Scanning in order and filling each bucket forward keeps the pass stable.
    for (size_t i = 0; i < n; ++i) to[c[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(from[i]);
}

HRESULT Sprite::Draw(Texture* texture, const RECT* src, const Vec3* center, const Vec3* position, uint32_t color) {
  if ((!inBatch_ && !capture_) || !texture) return E_FAIL;
  Vec3 pos = position ? *position : Vec3{};
  // A NaN depth fails both tests, so it is dropped too.
  if (!(pos.z >= 0.0f && pos.z <= 1.0f)) return S_OK;  // outside the depth range
  SDL_Rect s{0, 0, texture->Width(), texture->Height()};
  if (src) s = SDL_Rect{src->left, src->top, src->right - src->left, src->bottom - src->top};
  // An empty or inverted source rectangle draws nothing but still returns S_OK.
  if (s.w <= 0 || s.h <= 0) return S_OK;
  float cx = center ? center->x : 0.0f, cy = center ? center->y : 0.0f;
  float x0 = pos.x - cx, y0 = pos.y - cy;
  Add(texture, s, x0, y0, x0 + static_cast<float>(s.w), y0 + static_cast<float>(s.h), pos.z, color, false);
  return S_OK;
}

void Sprite::AddGlyph(Texture* atlas, const SDL_Rect& src, const SDL_FRect& local, float depth, uint32_t color) {
  if (!inBatch_ && !capture_) return;
  Add(atlas, src, local.x, local.y, local.x + local.w, local.y + local.h, depth, color, true);
}

HRESULT Sprite::Flush() {
  if (!inBatch_) return E_FAIL;
  if (items_.empty()) return S_OK;
  constexpr uint32_t kSort = SPRITE_SORT_DEPTH_BACKTOFRONT | SPRITE_SORT_DEPTH_FRONTTOBACK | SPRITE_SORT_TEXTURE;
  if (flags_ & kSort) {
    // Farthest first, equal depths in submission order.
    PaintingOrder(items_, order_, keys_);
  } else {
    order_.resize(items_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  }
  const bool blend = (flags_ & SPRITE_ALPHABLEND) != 0;
  if (DrawRecorder* rec = device_->Recorder()) {
    for (uint32_t i : order_) {
      const Item& it = items_[i];
      // Glyph quads are left out of the records but are still rendered below.
      if (it.glyph) continue;
      DrawRecord r;
      r.kind = DrawRecord::kSprite;
      r.texture = it.texture;
      r.src = RECT{it.src.x, it.src.y, it.src.x + it.src.w, it.src.y + it.src.h};
      r.dstX = it.dst.x;
      r.dstY = it.dst.y;
      r.dstW = it.dst.w;
      r.dstH = it.dst.h;
      r.depth = it.depth;
      r.color = it.color;
      r.clipped = device_->ScissorEnabled();
      r.clip = device_->ScissorRect();
      r.flags = flags_;
      rec->Add(std::move(r));
    }
  }
  device_->RenderQuads(items_, order_, blend);
  items_.clear();
  return S_OK;
}
