/*
 * Thin drawing helpers over the shared sprite: lookups of the map sheets in the texture slots,
 * lookups into the skin's depth table, a fixed-size cell draw, a scaled draw and a two-pass label.
 * DynamicQuads retags the shared sprite for its own lifetime. Draws made inside its scope carry
 * the dynamic tag, and the earlier tag comes back when it ends.
 */
#include "world/map_sprites.h"

#include <cmath>

#include "platform/gfx_sprite.h"
#include "shell/draw_objects.h"
#include "shell/texture_slot.h"
#include "world/skins.h"

namespace mapsprite {

namespace {
constexpr int kSlotUnits = 12;
constexpr int kSlotInfo = 13;
constexpr int kSlotTerrain = 14;
constexpr int kSlotOthers = 15;
constexpr int kSlotDecorations = 16;
}  // namespace

// With no shared sprite nothing is saved, and the destructor does nothing.
DynamicQuads::DynamicQuads() : sprite_(draw::SharedSprite()) {
  if (!sprite_) return;
  saved_ = sprite_->Tag();
  sprite_->SetTag(kTagDynamic);
}

DynamicQuads::~DynamicQuads() {
  if (sprite_) sprite_->SetTag(saved_);
}

// Rows outside the table give depth 0 and key -1 rather than reading past the table.
float Depth(int row) { return row >= 0 && row < kSpriteDepthRows ? g_SpriteDepths[row].depth : 0.0f; }
int Key(int row) { return row >= 0 && row < kSpriteDepthRows ? g_SpriteDepths[row].key : -1; }

Texture* TerrainSheet() { return g_TextureSlots[kSlotTerrain].texture(); }
Texture* OthersSheet() { return g_TextureSlots[kSlotOthers].texture(); }
Texture* DecorationSheet() { return g_TextureSlots[kSlotDecorations].texture(); }
Texture* UnitsSheet() { return g_TextureSlots[kSlotUnits].texture(); }
Texture* InfoSheet() { return g_TextureSlots[kSlotInfo].texture(); }

void Cell(Sprite* sprite, Texture* sheet, int srcX, int srcY, float x, float y, float depth, uint32_t color) {
  if (!sprite || !sheet) return;
  const RECT src{srcX, srcY, srcX + kCell, srcY + kCell};
  const Vec3 at{x, y, depth};
  sprite->Draw(sheet, &src, nullptr, &at, color);
}

void Stretch(Sprite* sprite, Texture* texture, const RECT& src, float x, float y, float w, float h, float depth,
             uint32_t color) {
  if (!sprite || !texture) return;
  const float sw = static_cast<float>(src.right - src.left), sh = static_cast<float>(src.bottom - src.top);
  if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
  const float sx = w / sw, sy = h / sh;
  const Matrix saved = sprite->GetTransform();
  // The scale is applied before the current transform, so the view's own scaling still acts on the
  // stretched quad.
  sprite->SetTransform(Matrix::Multiply(Matrix::Scaling(sx, sy), saved));
  // The position is divided by the scale so it lands at (x, y) once scaled: a 166-wide source into
  // w 83 gives sx 0.5, so x 100 is drawn at 200 and the scaling brings it back to 100.
  const Vec3 at{x / sx, y / sy, depth};
  sprite->Draw(texture, &src, nullptr, &at, color);
  // Restored so that later draws on the shared sprite are not stretched.
  sprite->SetTransform(saved);
}

void ShadowedText(Sprite* sprite, const sGuiFont& font, std::wstring_view text, const RECT& rect, float x,
                  float y) {
  if (!sprite || !font.font) return;
  // Rounded so both passes fall on whole pixels and the shadow sits exactly one pixel off.
  const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
  constexpr uint32_t kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
  RECT shadow{rect.left + ix + 1, rect.top + iy + 1, rect.right + ix + 1, rect.bottom + iy + 1};
  font.font->DrawText(sprite, text, &shadow, kFormat, font.colour2);
  RECT main{rect.left + ix, rect.top + iy, rect.right + ix, rect.bottom + iy};
  font.font->DrawText(sprite, text, &main, kFormat, font.colour1);
}

}  // namespace mapsprite
