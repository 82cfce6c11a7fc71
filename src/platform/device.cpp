#include "platform/device.h"

#include <atomic>

#include <algorithm>

#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"

namespace {
void SetDrawColor(SDL_Renderer* r, uint32_t argb) {
  SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}
}  // namespace

namespace {
std::atomic<uint64_t> g_ownerSerial{0};
}  // namespace

RenderOwner::RenderOwner() : serial(++g_ownerSerial) {}

Device::Device(SDL_Window* window, SDL_Renderer* renderer, int width, int height)
    : window_(window), renderer_(renderer), width_(width), height_(height),
      owner_(std::make_shared<RenderOwner>()) {
  owner_->renderer = renderer;
  owner_->mainThread = std::this_thread::get_id();
}

Device::~Device() {
  CollectGarbage();
  // Textures that outlive the device must not touch its renderer any more.
  owner_.reset();
}

void Device::CollectGarbage() {
  std::vector<SDL_Texture*> dead;
  {
    std::lock_guard<std::mutex> g(owner_->graveyardLock);
    dead.swap(owner_->graveyard);
  }
  for (SDL_Texture* t : dead) SDL_DestroyTexture(t);
}

HRESULT Device::BeginScene() {
  if (inScene_ || (!renderer_ && !recorder_)) return E_FAIL;
  CollectGarbage();
  inScene_ = true;
  return S_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return E_FAIL;
  inScene_ = false;
  return S_OK;
}

void Device::ClearDepth() {
  // Copy: a flush never changes the set, but stay safe against it.
  std::vector<Sprite*> open = openBatches_;
  for (Sprite* s : open) s->Flush();
}

HRESULT Device::Clear(uint32_t argb, float /*depth*/) {
  if (!renderer_ && !recorder_) return E_FAIL;
  ClearDepth();
  if (recorder_) {
    DrawRecord r;
    r.kind = DrawRecord::kClear;
    r.color = argb;
    recorder_->Add(std::move(r));
  }
  if (renderer_) {
    // A full clear ignores the scissor, as the whole target is meant.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SetDrawColor(renderer_, argb);
    SDL_RenderClear(renderer_);
    ApplyClip();
  }
  return S_OK;
}

HRESULT Device::ClearRect(const RECT& rc, uint32_t argb) {
  if (!renderer_ && !recorder_) return E_FAIL;
  ClearDepth();
  if (recorder_) {
    DrawRecord r;
    r.kind = DrawRecord::kClearRect;
    r.rect = rc;
    r.color = argb;
    recorder_->Add(std::move(r));
  }
  if (renderer_) {
    SDL_Rect sr{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer_, argb);
    SDL_RenderFillRect(renderer_, &sr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  return S_OK;
}

void Device::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

void Device::SetViewport(int x, int y, int w, int h) {
  if (!renderer_) return;
  SDL_Rect r{x, y, w, h};
  SDL_RenderSetViewport(renderer_, &r);
}

void Device::SetScissorRect(const RECT& r) {
  scissor_ = r;
  ApplyClip();
}

void Device::EnableScissor(bool on) {
  scissorOn_ = on;
  ApplyClip();
}

void Device::ApplyClip() {
  if (!renderer_) return;
  if (!scissorOn_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // SDL reads an empty clip rectangle as "no clipping"; a one-pixel clip
  // off screen keeps an empty scissor empty.
  SDL_Rect r{scissor_.left, scissor_.top, scissor_.right - scissor_.left, scissor_.bottom - scissor_.top};
  if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

void Device::FillRect(const RECT& rc, uint32_t argb) {
  if (recorder_) {
    DrawRecord r;
    r.kind = DrawRecord::kFill;
    r.rect = rc;
    r.color = argb;
    r.clipped = scissorOn_;
    r.clip = scissor_;
    recorder_->Add(std::move(r));
  }
  if (!renderer_) return;
  SDL_Rect sr{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  if (sr.w <= 0 || sr.h <= 0) return;
  SetDrawColor(renderer_, argb);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderFillRect(renderer_, &sr);
}

void Device::RenderQuad(Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, uint32_t argb, bool blend,
                        bool linear) {
  if (!renderer_ || !tex) return;
  SDL_Texture* t = tex->Bind(*this);
  if (!t) return;
  SDL_SetTextureColorMod(t, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  SDL_SetTextureAlphaMod(t, (argb >> 24) & 0xFF);
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_RenderCopyF(renderer_, t, &src, &dst);
}

void Device::RegisterBatch(Sprite* s) {
  if (std::find(openBatches_.begin(), openBatches_.end(), s) == openBatches_.end()) openBatches_.push_back(s);
}

void Device::UnregisterBatch(Sprite* s) {
  openBatches_.erase(std::remove(openBatches_.begin(), openBatches_.end(), s), openBatches_.end());
}
