#include "platform/gfx_layer.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <thread>

#include "platform/device.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"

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
  // Only a picture still there can be mended in places.
  if (!whole && (!Holds(device) || w_ != base.w_ || h_ != base.h_)) return false;
  SDL_Texture* previous = nullptr;
  painted_ = false;
  if (!Target(device, base.w_, base.h_, previous)) return false;
  SDL_Renderer* r = device.Renderer();
  SDL_SetTextureBlendMode(base.target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(base.target_, SDL_ScaleModeNearest);
  if (whole) {
    SDL_RenderCopy(r, base.target_, nullptr, nullptr);
  } else {
    for (const SDL_Rect& rect : restore) SDL_RenderCopy(r, base.target_, &rect, &rect);
  }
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
    for (const SDL_Rect& rect : rects) SDL_RenderCopy(r, base->target_, &rect, &rect);
  } else {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
    SDL_RenderFillRects(r, rects.data(), static_cast<int>(rects.size()));
  }
  device.RenderQuads(quads, order, blend);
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
  for (const SDL_Rect& rect : rects) SDL_RenderCopy(r, scratch.target_, &rect, &rect);
  Untarget(device, previous);
  return true;
}

bool CachedLayer::MoveBy(Device& device, CachedLayer& spare, int dx, int dy) {
  if (!Holds(device)) return false;
  SDL_Texture* previous = nullptr;
  spare.painted_ = false;
  if (!spare.Target(device, w_, h_, previous)) return false;
  SDL_Renderer* r = device.Renderer();
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  // Only the part that stays in view, neither rectangle beyond the edge.
  const SDL_Rect from{std::max(0, -dx), std::max(0, -dy), w_ - std::abs(dx), h_ - std::abs(dy)};
  const SDL_Rect to{std::max(0, dx), std::max(0, dy), from.w, from.h};
  if (from.w > 0 && from.h > 0) SDL_RenderCopy(r, target_, &from, &to);
  spare.Untarget(device, previous);
  std::swap(target_, spare.target_);
  std::swap(owner_, spare.owner_);
  std::swap(ownerSerial_, spare.ownerSerial_);
  std::swap(epoch_, spare.epoch_);
  std::swap(painted_, spare.painted_);
  return true;
}

void CachedLayer::Show(Device& device) {
  SDL_Renderer* r = device.Renderer();
  if (!r || !target_) return;
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  const SDL_Rect dst{0, 0, w_, h_};
  SDL_RenderCopy(r, target_, nullptr, &dst);
}

void CachedLayer::ShowScaled(Device& device, const SDL_FRect& dst) {
  SDL_Renderer* r = device.Renderer();
  if (!r || !target_) return;
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  SDL_RenderCopyF(r, target_, nullptr, &dst);
}
