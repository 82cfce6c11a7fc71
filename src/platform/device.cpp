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
  SDL_RendererInfo info;
  software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

int Device::MaxTextureWidth() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
  return info.max_texture_width;
}

Device::~Device() {
  // The renderer outlives its device: its stretched cells go first.
  ForgetStretchedCells();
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

namespace {
// Large copies are kept too: the software renderer would make two surfaces
// of a stretched dialog's size for it every frame. The memory the cells may
// take before all are dropped holds a map frame's cells at one zoom beside
// a screen of stretched dialogs.
constexpr int kMaxStretchedSide = 4096;
constexpr size_t kStretchedBudget = 128u << 20;
}  // namespace

size_t Device::StretchKeyHash::operator()(const StretchKey& k) const {
  uint64_t h = k.serial * 0x9E3779B97F4A7C15ull ^ k.generation;
  for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

void Device::ForgetStretchedCells() {
  for (auto& [key, cell] : stretched_)
    if (cell.texture) SDL_DestroyTexture(cell.texture);
  stretched_.clear();
  stretchedBytes_ = 0;
}

const Device::Stretched* Device::StretchedCell(Texture* tex, const SDL_Rect& src, int dw, int dh) {
  if (stretchedEpoch_ != Texture::UploadEpoch()) {
    ForgetStretchedCells();
    stretchedEpoch_ = Texture::UploadEpoch();
  }
  const StretchKey key{tex->Serial(), tex->Generation(), src.x, src.y, src.w, src.h, dw, dh};
  if (auto it = stretched_.find(key); it != stretched_.end()) return it->second.texture ? &it->second : nullptr;
  SDL_Texture* from = tex->Bind(*this);
  if (!from) return nullptr;
  const size_t bytes = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
  if (stretchedBytes_ + bytes > kStretchedBudget) ForgetStretchedCells();
  Stretched cell;
  cell.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh);
  if (cell.texture) {
    // The target, its viewport, clip and draw state come back as they were.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_BlendMode drawBlend;
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    Uint8 cr, cg, cb, ca;
    SDL_GetRenderDrawColor(renderer_, &cr, &cg, &cb, &ca);
    bool ok = SDL_SetRenderTarget(renderer_, cell.texture) == 0;
    const SDL_Rect whole{0, 0, dw, dh};
    if (ok) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      // Unblended and unmodulated, SDL stretches the cell exactly as it does
      // into its own surface before a blended or tinted copy.
      SDL_SetTextureColorMod(from, 255, 255, 255);
      SDL_SetTextureAlphaMod(from, 255);
      SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(from, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer_, from, &src, &whole);
      readBack_.resize(static_cast<size_t>(dw) * static_cast<size_t>(dh));
      ok = SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), dw * 4) == 0;
    }
    if (ok) {
      int x0 = dw, y0 = dh, x1 = -1, y1 = -1;
      for (int y = 0; y < dh; ++y) {
        const uint32_t* row = readBack_.data() + static_cast<size_t>(y) * dw;
        int x = 0;
        while (x < dw && !(row[x] >> 24)) ++x;
        if (x == dw) continue;
        int last = dw - 1;
        while (!(row[last] >> 24)) --last;
        x0 = std::min(x0, x);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
      }
      cell.content = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    SDL_SetRenderDrawColor(renderer_, cr, cg, cb, ca);
    if (!ok) {
      SDL_DestroyTexture(cell.texture);
      cell.texture = nullptr;
    }
  }
  // A cell that cannot be made is remembered too, and drawn as before.
  if (cell.texture) stretchedBytes_ += bytes;
  Stretched& stored = stretched_[key];
  stored = cell;
  return stored.texture ? &stored : nullptr;
}

bool Device::PaintsMoved(const SpriteQuad& before, const SpriteQuad& now, int dx, int dy) const {
  if (before.texture != now.texture || before.src.x != now.src.x || before.src.y != now.src.y ||
      before.src.w != now.src.w || before.src.h != now.src.h || before.depth != now.depth ||
      before.color != now.color || before.glyph != now.glyph || before.tag != now.tag)
    return false;
  if (software_) {
    // The software renderer places a copy at its rectangle cut to whole
    // pixels toward zero (RenderQuads).
    auto whole = [](float v) { return static_cast<int>(v); };
    return whole(now.dst.x) == whole(before.dst.x) + dx && whole(now.dst.y) == whole(before.dst.y) + dy &&
           whole(now.dst.w) == whole(before.dst.w) && whole(now.dst.h) == whole(before.dst.h);
  }
  return now.dst.x == before.dst.x + static_cast<float>(dx) && now.dst.y == before.dst.y + static_cast<float>(dy) &&
         now.dst.w == before.dst.w && now.dst.h == before.dst.h;
}

bool Device::CutsCleanly(const SpriteQuad& q) const {
  if (!software_) return true;
  if (q.glyph) return false;
  // Unscaled copies, and the cells stretched beforehand, are cut pixel by
  // pixel; a copy SDL scales itself is scaled from its cut part.
  const int dw = static_cast<int>(q.dst.w), dh = static_cast<int>(q.dst.h);
  if (dw == q.src.w && dh == q.src.h) return true;
  if (!q.texture || dw <= 0 || dh <= 0 || dw > kMaxStretchedSide || dh > kMaxStretchedSide) return false;
  float scaleX = 1.0f, scaleY = 1.0f;
  if (renderer_) SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  return scaleX == 1.0f && scaleY == 1.0f;
}

void Device::RenderQuads(const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order, bool blend) {
  if (!renderer_) return;
  if (software_) {
    // The software renderer stretches a scaled quad into a new surface each
    // time before blending it; a cell stretched once to that size and copied
    // unscaled gives the same pixels. Only where the renderer adds no scale
    // of its own (a logical size).
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const bool keepStretched = scaleX == 1.0f && scaleY == 1.0f;
    for (uint32_t i : order) {
      const SpriteQuad& q = quads[i];
      SDL_Rect src = q.src;
      SDL_FRect dst = q.dst;
      // SDL cuts a copy's rectangle to whole pixels toward zero.
      const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
      if (keepStretched && !q.glyph && q.texture && src.w > 0 && src.h > 0 && dw > 0 && dh > 0 &&
          (dw != src.w || dh != src.h) && dw <= kMaxStretchedSide && dh <= kMaxStretchedSide) {
        if (const Stretched* cell = StretchedCell(q.texture, src, dw, dh)) {
          // Pixels without alpha leave a blended target as it is.
          const SDL_Rect from = blend ? cell->content : SDL_Rect{0, 0, dw, dh};
          if (from.w <= 0 || from.h <= 0) continue;
          const int ix = static_cast<int>(dst.x), iy = static_cast<int>(dst.y);
          const SDL_FRect to{static_cast<float>(ix + from.x), static_cast<float>(iy + from.y),
                             static_cast<float>(from.w), static_cast<float>(from.h)};
          SDL_SetTextureColorMod(cell->texture, (q.color >> 16) & 0xFF, (q.color >> 8) & 0xFF, q.color & 0xFF);
          SDL_SetTextureAlphaMod(cell->texture, (q.color >> 24) & 0xFF);
          SDL_SetTextureBlendMode(cell->texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
          SDL_SetTextureScaleMode(cell->texture, SDL_ScaleModeNearest);
          SDL_RenderCopyF(renderer_, cell->texture, &from, &to);
          continue;
        }
      }
      // An unscaled copy at whole pixels skips its transparent margin: those
      // pixels would leave the target as it is.
      if (!q.glyph && dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h) &&
          dst.x == static_cast<float>(static_cast<int>(dst.x)) && dst.y == static_cast<float>(static_cast<int>(dst.y)) &&
          dst.x >= 0 && dst.y >= 0) {
        const SDL_Rect inner = q.texture ? q.texture->ContentBounds(src) : src;
        if (inner.w <= 0 || inner.h <= 0) continue;
        dst = SDL_FRect{dst.x + static_cast<float>(inner.x - src.x), dst.y + static_cast<float>(inner.y - src.y),
                        static_cast<float>(inner.w), static_cast<float>(inner.h)};
        src = inner;
      }
      RenderQuad(q.texture, src, dst, q.color, blend || q.glyph, true);
    }
    return;
  }
  // Runs of quads of one texture and one blend go as triangles in one call.
  size_t k = 0;
  while (k < order.size()) {
    const SpriteQuad& first = quads[order[k]];
    const bool runBlend = blend || first.glyph;
    size_t end = k + 1;
    while (end < order.size() && quads[order[end]].texture == first.texture &&
           (blend || quads[order[end]].glyph) == runBlend)
      ++end;
    SDL_Texture* t = first.texture ? first.texture->Bind(*this) : nullptr;
    if (t) {
      vertices_.clear();
      indices_.clear();
      const float tw = static_cast<float>(first.texture->Width()), th = static_cast<float>(first.texture->Height());
      for (size_t j = k; j < end; ++j) {
        const SpriteQuad& q = quads[order[j]];
        const SDL_Color c{static_cast<Uint8>((q.color >> 16) & 0xFF), static_cast<Uint8>((q.color >> 8) & 0xFF),
                          static_cast<Uint8>(q.color & 0xFF), static_cast<Uint8>((q.color >> 24) & 0xFF)};
        const float u0 = static_cast<float>(q.src.x) / tw, v0 = static_cast<float>(q.src.y) / th;
        const float u1 = static_cast<float>(q.src.x + q.src.w) / tw, v1 = static_cast<float>(q.src.y + q.src.h) / th;
        const float x0 = q.dst.x, y0 = q.dst.y, x1 = q.dst.x + q.dst.w, y1 = q.dst.y + q.dst.h;
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back(SDL_Vertex{SDL_FPoint{x0, y0}, c, SDL_FPoint{u0, v0}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{x1, y0}, c, SDL_FPoint{u1, v0}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{x1, y1}, c, SDL_FPoint{u1, v1}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{x0, y1}, c, SDL_FPoint{u0, v1}});
        for (int v : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + v);
      }
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_SetTextureBlendMode(t, runBlend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
    }
    k = end;
  }
}

void Device::RegisterBatch(Sprite* s) {
  if (std::find(openBatches_.begin(), openBatches_.end(), s) == openBatches_.end()) openBatches_.push_back(s);
}

void Device::UnregisterBatch(Sprite* s) {
  openBatches_.erase(std::remove(openBatches_.begin(), openBatches_.end(), s), openBatches_.end());
}
