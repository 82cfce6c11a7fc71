#include "platform/gfx_layer.h"

#include <mutex>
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

bool CachedLayer::Paint(Device& device, int w, int h, uint32_t argb, const std::vector<SpriteQuad>& quads,
                        const std::vector<uint32_t>& order, bool blend) {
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
  painted_ = false;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, target_) != 0) return false;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
  SDL_RenderClear(r);
  device.RenderQuads(quads, order, blend);
  SDL_SetRenderTarget(r, previous);
  // Setting the target again reset the clip: the device's scissor comes back.
  device.EnableScissor(device.ScissorEnabled());
  epoch_ = Texture::UploadEpoch();
  painted_ = true;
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
