// The render device: the window's SDL renderer behind the few operations the
// game's frame code uses. Textures, sprites, fonts and lines build on it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/win32_codes.h"

class Device {
public:
  Device(SDL_Window* window, SDL_Renderer* renderer, int width, int height);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  HRESULT BeginScene();
  HRESULT EndScene();
  // Clears the whole target to an ARGB colour (the depth value is accepted
  // for the callers' sake; drawing order stands in for a depth buffer).
  HRESULT Clear(uint32_t argb, float depth = 1.0f);
  void Present();

  int Width() const { return width_; }
  int Height() const { return height_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Window() const { return window_; }
  bool InScene() const { return inScene_; }

private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  int width_;
  int height_;
  bool inScene_ = false;
};
