#include "platform/device.h"

Device::Device(SDL_Window* window, SDL_Renderer* renderer, int width, int height)
    : window_(window), renderer_(renderer), width_(width), height_(height) {}

Device::~Device() = default;

HRESULT Device::BeginScene() {
  if (inScene_ || !renderer_) return E_FAIL;
  inScene_ = true;
  return S_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return E_FAIL;
  inScene_ = false;
  return S_OK;
}

HRESULT Device::Clear(uint32_t argb, float /*depth*/) {
  if (!renderer_) return E_FAIL;
  SDL_SetRenderDrawColor(renderer_, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
  SDL_RenderClear(renderer_);
  return S_OK;
}

void Device::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}
