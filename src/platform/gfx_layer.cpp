#include "platform/gfx_layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <thread>

#include "platform/device.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"

namespace {

// Calls fn(stored, onScreen) for the up to four pieces of the screen
// rectangle `r` (inside a w x h screen) as a target whose screen corner lies
// at (ox, oy) holds them, wrapped round at its edges.
template <typename Fn>
void ForEachPiece(const SDL_Rect& r, int ox, int oy, int w, int h, Fn fn) {
  const int sx = (r.x + ox) % w, sy = (r.y + oy) % h;
  const int wx = std::min(r.w, w - sx), wy = std::min(r.h, h - sy);
  const int xs[2][3] = {{sx, r.x, wx}, {0, r.x + wx, r.w - wx}};
  const int ys[2][3] = {{sy, r.y, wy}, {0, r.y + wy, r.h - wy}};
  for (const auto& y : ys)
    for (const auto& x : xs)
      if (x[2] > 0 && y[2] > 0) fn(SDL_Rect{x[0], y[0], x[2], y[2]}, SDL_Rect{x[1], y[1], x[2], y[2]});
}

// The part of `rects` that a quad at `dst` may paint, as one rectangle; false
// when it paints none of them. Its pixels lie within its rectangle cut to
// whole pixels either way, and a pixel more for the renderer's rounding.
// `byRow` holds the rectangles by their top edge, none taller than `tallest`.
bool NearRects(const SDL_FRect& dst, const std::vector<SDL_Rect>& byRow, int tallest, SDL_Rect& near) {
  const int x0 = static_cast<int>(std::floor(dst.x)) - 1, y0 = static_cast<int>(std::floor(dst.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(dst.x + dst.w)) + 1, y1 = static_cast<int>(std::ceil(dst.y + dst.h)) + 1;
  int nx0 = INT_MAX, ny0 = INT_MAX, nx1 = INT_MIN, ny1 = INT_MIN;
  auto r = std::partition_point(byRow.begin(), byRow.end(), [&](const SDL_Rect& a) { return a.y + tallest <= y0; });
  for (; r != byRow.end() && r->y < y1; ++r) {
    const int ix0 = std::max(x0, r->x), iy0 = std::max(y0, r->y);
    const int ix1 = std::min(x1, r->x + r->w), iy1 = std::min(y1, r->y + r->h);
    if (ix0 >= ix1 || iy0 >= iy1) continue;
    nx0 = std::min(nx0, ix0), ny0 = std::min(ny0, iy0), nx1 = std::max(nx1, ix1), ny1 = std::max(ny1, iy1);
  }
  if (nx0 >= nx1) return false;
  near = SDL_Rect{nx0, ny0, nx1 - nx0, ny1 - ny0};
  return true;
}

}  // namespace

CachedLayer::~CachedLayer() { Release(); }

void CachedLayer::Release() {
  if (target_) {
    if (auto owner = owner_.lock()) {
      if (std::this_thread::get_id() == owner->mainThread) {
        SDL_DestroyTexture(target_);
      } else {
        std::lock_guard<std::mutex> g(owner->graveyardLock);
        owner->graveyard.push_back(target_);
      }
    }
  }
  target_ = nullptr;
  owner_.reset();
  ownerSerial_ = 0;
  painted_ = false;
  w_ = h_ = 0;
  ox_ = oy_ = 0;
}

bool CachedLayer::Holds(const Device& device) const {
  const RenderOwner* current = device.Owner().get();
  return painted_ && target_ && current && current->serial == ownerSerial_ && epoch_ == Texture::UploadEpoch();
}

bool CachedLayer::Target(Device& device, int w, int h, SDL_Texture*& previous) {
  SDL_Renderer* r = device.Renderer();
  if (!r || w <= 0 || h <= 0) return false;
  const RenderOwner* current = device.Owner().get();
  // A reset may have taken the target's contents or the target itself: start afresh.
  if (target_ && (w != w_ || h != h_ || !current || current->serial != ownerSerial_ ||
                  epoch_ != Texture::UploadEpoch()))
    Release();
  if (!target_) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) return false;
    owner_ = device.Owner();
    ownerSerial_ = current ? current->serial : 0;
    w_ = w;
    h_ = h;
  }
  previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, target_) != 0) return false;
  SDL_RenderSetClipRect(r, nullptr);
  return true;
}

void CachedLayer::Untarget(Device& device, SDL_Texture* previous) {
  SDL_SetRenderTarget(device.Renderer(), previous);
  // Setting the target again reset the clip: the device's scissor comes back.
  device.EnableScissor(device.ScissorEnabled());
  epoch_ = Texture::UploadEpoch();
  painted_ = true;
}

bool CachedLayer::Paint(Device& device, int w, int h, uint32_t argb, const std::vector<SpriteQuad>& quads,
                        const std::vector<uint32_t>& order, bool blend) {
  SDL_Texture* previous = nullptr;
  painted_ = false;
  if (!Target(device, w, h, previous)) return false;
  ox_ = oy_ = 0;
  SDL_Renderer* r = device.Renderer();
  SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
  SDL_RenderClear(r);
  device.RenderQuads(quads, order, blend);
  Untarget(device, previous);
  return true;
}

bool CachedLayer::PaintOver(Device& device, const CachedLayer& base, const std::vector<SDL_Rect>& restore,
                            const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order, bool blend) {
  if (!base.Holds(device)) return false;
  const bool whole = restore.empty();
  // Only a picture still there can be mended in places, and the quads go
  // where the screen puts them.
  if (!whole && (!Holds(device) || w_ != base.w_ || h_ != base.h_ || ox_ != 0 || oy_ != 0)) return false;
  SDL_Texture* previous = nullptr;
  painted_ = false;
  if (!Target(device, base.w_, base.h_, previous)) return false;
  ox_ = oy_ = 0;
  SDL_Renderer* r = device.Renderer();
  SDL_SetTextureBlendMode(base.target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(base.target_, SDL_ScaleModeNearest);
  const std::vector<SDL_Rect> all{SDL_Rect{0, 0, w_, h_}};
  for (const SDL_Rect& rect : whole ? all : restore)
    ForEachPiece(rect, base.ox_, base.oy_, w_, h_,
                 [&](const SDL_Rect& from, const SDL_Rect& to) { SDL_RenderCopy(r, base.target_, &from, &to); });
  device.RenderQuads(quads, order, blend);
  Untarget(device, previous);
  return true;
}

bool CachedLayer::RepaintRects(Device& device, CachedLayer& scratch, const CachedLayer* base,
                               const std::vector<SDL_Rect>& rects, uint32_t argb, const std::vector<SpriteQuad>& quads,
                               const std::vector<uint32_t>& order, bool blend) {
  if (!Holds(device)) return false;
  if (base && (!base->Holds(device) || base->w_ != w_ || base->h_ != h_)) return false;
  if (rects.empty()) return true;
  // A clip rectangle would cut scaled quads with a rounding of its own;
  // painted whole elsewhere, they leave the same pixels as in a full paint.
  SDL_Texture* previous = nullptr;
  scratch.painted_ = false;
  if (!scratch.Target(device, w_, h_, previous)) return false;
  SDL_Renderer* r = device.Renderer();
  if (base) {
    SDL_SetTextureBlendMode(base->target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(base->target_, SDL_ScaleModeNearest);
    for (const SDL_Rect& rect : rects)
      ForEachPiece(rect, base->ox_, base->oy_, w_, h_,
                   [&](const SDL_Rect& from, const SDL_Rect& to) { SDL_RenderCopy(r, base->target_, &from, &to); });
  } else {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
    SDL_RenderFillRects(r, rects.data(), static_cast<int>(rects.size()));
  }
  if (!device.IsSoftware()) {
    device.RenderQuads(quads, order, blend);
  } else {
    // Only the rectangles are copied back, and the software renderer paints
    // quad by quad anyway: one it cuts pixel by pixel leaves the same pixels
    // in them when it is painted only near them, which saves most of a
    // large one.
    std::vector<SDL_Rect> byRow(rects);
    std::sort(byRow.begin(), byRow.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    int tallest = 0;
    for (const SDL_Rect& rect : byRow) tallest = std::max(tallest, rect.h);
    std::vector<uint32_t> one(1);
    for (uint32_t i : order) {
      const SpriteQuad& q = quads[i];
      SDL_Rect near;
      if (!device.CutsCleanly(q)) {
        SDL_RenderSetClipRect(r, nullptr);
      } else if (NearRects(q.dst, byRow, tallest, near)) {
        SDL_RenderSetClipRect(r, &near);
      } else {
        continue;
      }
      one[0] = i;
      device.RenderQuads(quads, one, blend);
    }
    SDL_RenderSetClipRect(r, nullptr);
  }
  scratch.epoch_ = Texture::UploadEpoch();
  scratch.painted_ = true;
  painted_ = false;
  if (SDL_SetRenderTarget(r, target_) != 0) {
    Untarget(device, previous);
    painted_ = false;
    return false;
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetTextureBlendMode(scratch.target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(scratch.target_, SDL_ScaleModeNearest);
  for (const SDL_Rect& rect : rects)
    ForEachPiece(rect, ox_, oy_, w_, h_,
                 [&](const SDL_Rect& to, const SDL_Rect& from) { SDL_RenderCopy(r, scratch.target_, &from, &to); });
  Untarget(device, previous);
  return true;
}

bool CachedLayer::MoveBy(Device& device, int dx, int dy) {
  if (!Holds(device)) return false;
  // The pixel now at x was at x - dx.
  ox_ = ((ox_ - dx) % w_ + w_) % w_;
  oy_ = ((oy_ - dy) % h_ + h_) % h_;
  return true;
}

bool CachedLayer::Straighten(Device& device, CachedLayer& spare) {
  if (!Holds(device)) return false;
  if (ox_ == 0 && oy_ == 0) return true;
  SDL_Texture* previous = nullptr;
  spare.painted_ = false;
  if (!spare.Target(device, w_, h_, previous)) return false;
  SDL_Renderer* r = device.Renderer();
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  ForEachPiece(SDL_Rect{0, 0, w_, h_}, ox_, oy_, w_, h_,
               [&](const SDL_Rect& from, const SDL_Rect& to) { SDL_RenderCopy(r, target_, &from, &to); });
  spare.Untarget(device, previous);
  std::swap(target_, spare.target_);
  std::swap(owner_, spare.owner_);
  std::swap(ownerSerial_, spare.ownerSerial_);
  std::swap(epoch_, spare.epoch_);
  std::swap(painted_, spare.painted_);
  ox_ = oy_ = 0;
  spare.ox_ = spare.oy_ = 0;
  return true;
}

void CachedLayer::Show(Device& device) {
  SDL_Renderer* r = device.Renderer();
  if (!r || !target_) return;
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  ForEachPiece(SDL_Rect{0, 0, w_, h_}, ox_, oy_, w_, h_,
               [&](const SDL_Rect& from, const SDL_Rect& to) { SDL_RenderCopy(r, target_, &from, &to); });
}

void CachedLayer::ShowScaled(Device& device, const SDL_FRect& dst) {
  SDL_Renderer* r = device.Renderer();
  if (!r || !target_) return;
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  SDL_RenderCopyF(r, target_, nullptr, &dst);
}
