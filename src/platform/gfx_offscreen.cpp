/*
 * Renders into a CPU-side ARGB surface through SDL's software renderer wrapped in a Device, so
 * frames can be drawn without a window, read pixel by pixel and saved as PNG; a free function
 * saves a renderer's current output the same way.
 */
#include "platform/gfx_offscreen.h"

#include <filesystem>
#include <vector>

#include "platform/device.h"
#include "platform/gfx_texture.h"

OffscreenDevice::OffscreenDevice(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // On failure the members stay null; Pixel then returns 0 and SavePng false.
  if (!surface_) return;
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  device_ = std::make_unique<Device>(nullptr, renderer_, width, height);
}

OffscreenDevice::~OffscreenDevice() {
  // The device goes first since it uses the renderer, which draws into the surface freed last.
  device_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

uint32_t OffscreenDevice::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // Rows are pitch bytes apart, which may exceed width times four.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x];
}

bool OffscreenDevice::SavePng(const std::string& path) const {
  if (!surface_) return false;
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // Missing parent folders are created first; an error creating them is ignored here.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return gfx::WritePng(path, surface_->w, surface_->h, static_cast<const uint32_t*>(surface_->pixels),
                       surface_->pitch);
}

namespace gfx {
bool SaveScreenshot(SDL_Renderer* renderer, int width, int height, const std::string& path) {
  if (!renderer || width <= 0 || height <= 0) return false;
  std::vector<uint32_t> px(static_cast<size_t>(width) * height);
  // Pixels are read tightly packed, four bytes each with no row padding, matching the buffer size.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width * 4) != 0) return false;
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return WritePng(path, width, height, px.data(), width * 4);
}
}  // namespace gfx
