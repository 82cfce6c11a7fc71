// A device that renders into memory through SDL's software renderer, for
// screenshots, tests and benchmarks; needs no window or display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

class Device;

class OffscreenDevice {
public:
  OffscreenDevice(int width, int height);
  ~OffscreenDevice();
  OffscreenDevice(const OffscreenDevice&) = delete;
  OffscreenDevice& operator=(const OffscreenDevice&) = delete;

  bool Ok() const { return device_ != nullptr; }
  Device* GetDevice() const { return device_.get(); }
  // The pixel at (x, y) as ARGB.
  uint32_t Pixel(int x, int y) const;
  // The frame as a PNG file (folders made as needed).
  bool SavePng(const std::string& path) const;

private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Device> device_;
};

namespace gfx {
// Reads the renderer's current target into a PNG file.
bool SaveScreenshot(SDL_Renderer* renderer, int width, int height, const std::string& path);
}  // namespace gfx
