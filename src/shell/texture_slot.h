// Texture slots: every picture the game draws lives in one. A slot keeps its
// file name and load mode so it can be emptied with the device and filled
// again by its owner. Loading decodes on the calling thread (the worker may
// load an event picture); the renderer copy is made at the first draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx_texture.h"
#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class Sprite;

class cTextureSlot {
public:
  static constexpr size_t kMaxFileName = 500;  // wide characters, the terminator included
  static constexpr int kDefaultBlankSize = 256;

  cTextureSlot() = default;
  ~cTextureSlot() { Release(); }
  cTextureSlot(const cTextureSlot&) = delete;
  cTextureSlot& operator=(const cTextureSlot&) = delete;

  // Mode 0 empties the slot, 1 loads the image file at its own size, 2 makes
  // a blank 256 x 256 texture (the name is kept but not used).
  HRESULT Load(const wchar_t* fileName, int mode, int mipLevels);
  // A blank texture of the given size, in mode 2. The size is remembered so
  // a recreated device gets the same size back.
  HRESULT CreateBlank(int width, int height);
  void Release();

  void OnDeviceCreated();
  void OnDeviceReset() {}
  void OnDeviceLost();

  Texture* texture() const { return texture_.get(); }
  const std::wstring& fileName() const { return fileName_; }
  uint8_t mipLevels() const { return mipLevels_; }
  int8_t mode() const { return mode_; }

private:
  std::unique_ptr<Texture> texture_;
  std::wstring fileName_;
  uint8_t mipLevels_ = 0;
  int8_t mode_ = 0;
  int blankWidth_ = kDefaultBlankSize;
  int blankHeight_ = kDefaultBlankSize;
};

constexpr int kTextureSlotCount = 19;
// The process-wide slots; which code fills each is fixed by its owner.
extern cTextureSlot g_TextureSlots[kTextureSlotCount];

// Draws the `src` rectangle of `texture` (null: all of it) stretched into the
// destination rectangle. With `combine` the scaling applies on top of the
// sprite's current transform. `unused` has no effect. A null texture or an
// empty source draws nothing.
void DrawSpriteScaled(Sprite* sprite, Texture* texture, const RECT* src, float x, float y, float width,
                      float height, uint32_t color, float unused, bool combine);

// The device cycle for all process-wide slots.
void TextureSlotsOnDeviceCreated();
void TextureSlotsOnDeviceReset();
void TextureSlotsOnDeviceLost();
void ReleaseAllTextureSlots();

// The slots the intro fills once for the whole run: the cursor (0), console
// (1) and GUI (2) pictures, and the default flag (11) of a country without
// one of its own. The GUI picture frames every tooltip.
inline constexpr int kSessionTextureSlots[] = {0, 1, 2, 11};
// Every slot but those: what a game's teardown gives back, so the next game
// or menu loads its own pictures anew and still finds the run's.
void ReleaseGameTextureSlots();
