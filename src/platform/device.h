// The render device: the window's SDL renderer behind the few operations the
// game's frame code uses. Textures, sprites, fonts and lines build on it.
// A device may also carry a recorder that logs every draw; with a recorder
// and no renderer it is the recording backend used by tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class DrawRecorder;
class Sprite;
class Texture;
struct SpriteQuad;

// What a texture needs to find its renderer again, and where it leaves its
// renderer copy when it dies on a thread that may not call SDL.
struct RenderOwner {
  RenderOwner();
  // Never repeats in a run, unlike an address, so a texture can tell its
  // renderer is still the one it uploaded to without holding a reference.
  const uint64_t serial;
  SDL_Renderer* renderer = nullptr;
  std::thread::id mainThread;
  std::mutex graveyardLock;
  std::vector<SDL_Texture*> graveyard;
};

class Device {
public:
  Device(SDL_Window* window, SDL_Renderer* renderer, int width, int height);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  HRESULT BeginScene();
  HRESULT EndScene();
  // Clears the whole target to an ARGB colour. Clearing depth starts a new
  // layer: open sprite batches are painted first, so later draws lie on top.
  HRESULT Clear(uint32_t argb, float depth = 1.0f);
  // Clears a rectangle's colour (opaque fill, no blending) and depth.
  HRESULT ClearRect(const RECT& r, uint32_t argb);
  // Clears only the depth: a layer boundary.
  void ClearDepth();
  void Present();

  void SetViewport(int x, int y, int w, int h);
  // The scissor rectangle applies while enabled.
  void SetScissorRect(const RECT& r);
  void EnableScissor(bool on);
  bool ScissorEnabled() const { return scissorOn_; }
  const RECT& ScissorRect() const { return scissor_; }
  // A blended flat rectangle.
  void FillRect(const RECT& r, uint32_t argb);

  int Width() const { return width_; }
  int Height() const { return height_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Window() const { return window_; }
  // The widest texture the renderer takes; 0 when it does not say (or there
  // is no renderer).
  int MaxTextureWidth() const;
  bool InScene() const { return inScene_; }

  void SetRecorder(DrawRecorder* r) { recorder_ = r; }
  DrawRecorder* Recorder() const { return recorder_; }

  // The layer's own entry points.
  const std::shared_ptr<RenderOwner>& Owner() const { return owner_; }
  // Paints one textured rectangle now (no recording). `blend` chooses alpha
  // blending, `linear` the filter.
  void RenderQuad(Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, uint32_t argb, bool blend,
                  bool linear);
  // Paints quads in the given order (no recording), linear filtering; glyphs
  // always blend. Runs of one texture go to the renderer in one call where
  // it draws geometry itself; the software renderer gets one copy per quad,
  // each cut to the texture's visible pixels when it is not scaled.
  void RenderQuads(const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order, bool blend);
  // True for SDL's software renderer.
  bool IsSoftware() const { return software_; }
  // `now` leaves the pixels `before` left, moved by (dx, dy), wherever
  // neither is cut by the target's edge.
  bool PaintsMoved(const SpriteQuad& before, const SpriteQuad& now, int dx, int dy) const;
  // What the quad leaves inside a target does not depend on where the
  // target's edge cuts it.
  bool CutsCleanly(const SpriteQuad& q) const;
  void RegisterBatch(Sprite* s);
  void UnregisterBatch(Sprite* s);
  // Destroys the renderer copies of textures that died on other threads.
  void CollectGarbage();

private:
  // A cell of a texture stretched to one size, as the software renderer
  // stretches it before blending, kept for the next quads of that size.
  struct StretchKey {
    uint64_t serial, generation;
    int x, y, w, h, dw, dh;
    bool operator==(const StretchKey&) const = default;
  };
  struct StretchKeyHash {
    size_t operator()(const StretchKey& k) const;
  };
  struct Stretched {
    SDL_Texture* texture = nullptr;
    SDL_Rect content{};  // the pixels with some alpha
  };
  // The cell of `tex` at `src` stretched to dw x dh; null when the renderer
  // cannot make it.
  const Stretched* StretchedCell(Texture* tex, const SDL_Rect& src, int dw, int dh);
  void ForgetStretchedCells();
  void ApplyClip();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  int width_;
  int height_;
  bool inScene_ = false;
  DrawRecorder* recorder_ = nullptr;
  std::shared_ptr<RenderOwner> owner_;
  std::vector<Sprite*> openBatches_;
  RECT scissor_;
  bool scissorOn_ = false;
  bool software_ = false;
  std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
  size_t stretchedBytes_ = 0;
  uint64_t stretchedEpoch_ = 0;  // Texture::UploadEpoch when they were made
  std::vector<uint32_t> readBack_;  // reused
  std::vector<SDL_Vertex> vertices_;  // reused
  std::vector<int> indices_;          // reused
};
