// The minimap's own drawing: the ownership layer painted into its texture on
// demand, and the outline of the visible area drawn each frame.
#include <algorithm>

#include "platform/gfx_line.h"
#include "platform/gfx_texture.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw.h"
#include "world/game_screens.h"

namespace {
constexpr int kPictureSlot = 3;
constexpr int kOwnershipSlot = 4;
constexpr int kMinimapLayoutId = 315;
constexpr uint32_t kOutlineColour = 0xFFFF0000u;
}  // namespace

Texture* MinimapPicture() { return g_TextureSlots[kPictureSlot].texture(); }
Texture* MinimapOwnershipLayer() { return g_TextureSlots[kOwnershipSlot].texture(); }

void ReleaseMinimapPictures() {
  g_TextureSlots[kPictureSlot].Release();
  g_TextureSlots[kOwnershipSlot].Release();
}

void cMap::LoadMinimap(const std::wstring& pictureFile) {
  cTextureSlot& picture = g_TextureSlots[kPictureSlot];
  // The flag is set even when the picture fails to load; without a texture, the ownership layer
  // and the panel fit stay as they were.
  picture.Load(pictureFile.c_str(), 1, 1);
  minimapLoaded_ = true;
  Texture* t = picture.texture();
  if (!t) return;
  // The ownership layer is remade at the picture's own size each time a picture loads, so both
  // textures share one pixel grid.
  g_TextureSlots[kOwnershipSlot].Release();
  g_TextureSlots[kOwnershipSlot].CreateBlank(t->Width(), t->Height());
  const sGuiLayoutEntry& panel = g_GuiLayout[kMinimapLayoutId];
  FitMinimap(t->Width(), t->Height(), panel.x, panel.y, panel.width, panel.height);
  GameScreens().MinimapPlaced(minimapRect[0], minimapRect[1], minimapRect[2], minimapRect[3]);
}

void cMap::PaintMinimapOwnership() {
  const int mode = g_Settings.minimapOwnershipMode;
  // Mode 1 colours by controller and mode 2 by owner; any other mode leaves the layer untouched.
  if (mode != 1 && mode != 2) return;
  Texture* layer = g_TextureSlots[kOwnershipSlot].texture();
  if (!layer || hexes.empty() || minimapWidth <= 0 || minimapHeight <= 0) return;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!layer->Lock(&pixels, &pitch)) return;
  // The pitch is in bytes; with 4-byte pixels this gives pixels per row, which may exceed the
  // width.
  const int stride = pitch / 4;
  // Minimap pixels map to hexes by these ratios: a 200-column map on a 400-pixel minimap gives rx
  // 0.5, so pixel 3 reads column 1. The min below keeps the last column and row on the map.
  const float rx = static_cast<float>(width) / static_cast<float>(minimapWidth);
  const float ry = static_cast<float>(height) / static_cast<float>(minimapHeight);
  // A fitted size larger than the picture paints only what the texture holds.
  const int w = std::min(minimapWidth, layer->Width()), h = std::min(minimapHeight, layer->Height());
  for (int px = 0; px < w; ++px) {
    const int column = std::min(static_cast<int>(static_cast<float>(px) * rx), width - 1);
    for (int py = 0; py < h; ++py) {
      const int row = std::min(static_cast<int>(static_cast<float>(py) * ry), height - 1);
      const sHex& hex = hexes[static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(width)];
      uint32_t argb = 0;
      if (hex.IsLand()) {
        // A land hex that names no country stays clear, like water.
        const cCountry* c = g_Game ? g_Game->GetCountry(mode == 1 ? hex.controller : hex.owner) : nullptr;
        // Uses the country's first colour with alpha 0x80, so the picture under it shows through;
        // 0 leaves the pixel fully clear.
        if (c) argb = 0x80000000u | (c->colors[0] & 0x00FFFFFFu);
      }
      pixels[py * stride + px] = argb;
    }
  }
  layer->Unlock();
}

void cMap::DrawMinimapViewRect() {
  Line* line = draw::SharedLine();
  if (!line) return;
  Vec2 points[5];
  // The five stored outline points are drawn as one connected line of width 1 each frame.
  for (int i = 0; i < 5; ++i) points[i] = Vec2{minimapViewOutline[i][0], minimapViewOutline[i][1]};
  line->SetWidth(1.0f);
  line->Begin();
  line->Draw(points, 5, kOutlineColour);
  line->End();
}
