/*
 * Fills, empties and rebuilds the 19 process-wide texture slots, and draws a texture stretched
 * into a rectangle. Load first empties the slot and then acts by mode. The blank size set by mode
 * 2 or CreateBlank is kept so OnDeviceCreated can rebuild a blank texture; a file texture is not
 * rebuilt there. The free functions apply one step to every slot, and ReleaseGameTextureSlots
 * leaves slots 0, 1, 2 and 11 alone.
 */
#include "shell/texture_slot.h"

#include <algorithm>
#include <iterator>

#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "shell/console_log.h"

cTextureSlot g_TextureSlots[kTextureSlotCount];

HRESULT cTextureSlot::Load(const wchar_t* fileName, int mode, int mipLevels) {
  texture_.reset();
  fileName_.clear();
  mode_ = static_cast<int8_t>(mode);
  mipLevels_ = static_cast<uint8_t>(mipLevels);
  if (fileName) {
    fileName_ = fileName;
    // A name is cut to 499 characters, which leaves room for the terminator that kMaxFileName
    // counts.
    if (fileName_.size() >= kMaxFileName) fileName_.resize(kMaxFileName - 1);
  }
  switch (mode) {
    case 0:
      return S_OK;
    case 1: {
      std::string why;
      texture_ = Texture::FromPngFile(text::WideToUtf8(fileName_), &why);
      if (!texture_) {
        LogF(L"Loading file \"%s\" (%i) [FAILED]", fileName_, mipLevels);
        return E_FAIL;
      }
      LogF(L"Loading file \"%s\" (%i) [OK]", fileName_, mipLevels);
      return S_OK;
    }
    case 2:
      // Load's mode 2 always goes back to 256 x 256, dropping any size an earlier CreateBlank set.
      blankWidth_ = blankHeight_ = kDefaultBlankSize;
      texture_ = Texture::CreateBlank(blankWidth_, blankHeight_);
      return texture_ ? S_OK : E_OUTOFMEMORY;
    default:
      LogF(L"WARNING unknown texture mode %i for \"%s\"", mode, fileName_);
      // The slot is left empty but keeps the name and mip level count it was given.
      mode_ = 0;
      return E_FAIL;
  }
}

HRESULT cTextureSlot::CreateBlank(int width, int height) {
  // The old texture goes first, or it would be lost.
  texture_ = Texture::CreateBlank(width, height);
  // On failure the slot is empty but keeps its old mode and blank size. A slot that was in mode 2
  // is then still rebuilt by OnDeviceCreated.
  if (!texture_) return E_FAIL;
  blankWidth_ = width;
  blankHeight_ = height;
  mipLevels_ = 1;
  mode_ = 2;
  return S_OK;
}

void cTextureSlot::Release() {
  texture_.reset();
  fileName_.clear();
  mode_ = 0;
  mipLevels_ = 0;
  blankWidth_ = blankHeight_ = kDefaultBlankSize;
}

void cTextureSlot::OnDeviceCreated() {
  if (mode_ == 2) texture_ = Texture::CreateBlank(blankWidth_, blankHeight_);
}

void cTextureSlot::OnDeviceLost() {
  if (texture_) texture_->PreLoad();
}

void DrawSpriteScaled(Sprite* sprite, Texture* texture, const RECT* src, float x, float y, float width,
                      float height, uint32_t color, float /*unused*/, bool combine) {
  if (!sprite || !texture) return;
  RECT s = src ? *src : RECT{0, 0, texture->Width(), texture->Height()};
  const float sw = static_cast<float>(s.right - s.left), sh = static_cast<float>(s.bottom - s.top);
  if (sw == 0.0f || sh == 0.0f) return;
  const float sx = width / sw, sy = height / sh;
  // A zero destination would put the position at infinity.
  if (sx == 0.0f || sy == 0.0f) return;
  const Matrix saved = sprite->GetTransform();
  Matrix m = Matrix::Scaling(sx, sy);
  if (combine) m = Matrix::Multiply(m, saved);
  sprite->SetTransform(m);
  // The scaling also scales the position, so the position is divided by it first. A 32-wide source
  // drawn 64 wide at x = 100 gives sx = 2 and a position of 50, which scales back to 100.
  Vec3 pos{x / sx, y / sy, 0.0f};
  sprite->Draw(texture, &s, nullptr, &pos, color);
  sprite->SetTransform(saved);
}

void TextureSlotsOnDeviceCreated() {
  for (auto& s : g_TextureSlots) s.OnDeviceCreated();
}
void TextureSlotsOnDeviceReset() {
  for (auto& s : g_TextureSlots) s.OnDeviceReset();
}
void TextureSlotsOnDeviceLost() {
  for (auto& s : g_TextureSlots) s.OnDeviceLost();
}
void ReleaseAllTextureSlots() {
  for (auto& s : g_TextureSlots) s.Release();
}

void ReleaseGameTextureSlots() {
  for (int i = 0; i < kTextureSlotCount; ++i) {
    if (std::find(std::begin(kSessionTextureSlots), std::end(kSessionTextureSlots), i) == std::end(kSessionTextureSlots))
      g_TextureSlots[i].Release();
  }
}
