// A city on the map: its base, its icons and its numbers, placed by the city
// appearance level of the current zoom.
#include <cwchar>
#include <string>

#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "world/city.h"
#include "world/hex.h"
#include "world/map_sprites.h"
#include "world/skins.h"

using namespace mapsprite;

namespace {

constexpr int kRowCity = 13;

enum eCityIcon { kIconCity = 0, kIconCapital = 1, kIconPort = 2, kIconSupply = 3, kIconResource = 4, kIconVictory = 5 };
enum eCityLabel { kLabelName = 0, kLabelVictory = 1, kLabelProduction = 2 };

// A placement is x, y, width, height inside the hex cell.
void Icon(Sprite* sprite, const sCitySpriteSet& set, int k, float x, float y) {
  if (!set.valid[k]) return;
  const RECT& p = set.placements[k];
  Stretch(sprite, OthersSheet(), set.sources[k], x + static_cast<float>(p.left), y + static_cast<float>(p.top),
          static_cast<float>(p.right), static_cast<float>(p.bottom), Depth(kRowCity));
}

void Label(Sprite* sprite, const sCitySpriteSet& set, int k, const std::wstring& text, float x, float y) {
  if (!set.valid[6 + k]) return;
  ShadowedText(sprite, set.labelFonts[k], text, set.labelRects[k], x, y);
}

}  // namespace

void cCity::DrawCounter(float x, float y, bool baseAllowed, int /*phaseParity*/, const sHex* hex, int variant) {
  Sprite* sprite = draw::SharedSprite();
  const sCitySpriteSet* set = g_SelectedCitySet;
  if (!sprite || !set) return;
  if (variant < 0) variant = 0;

  if (baseAllowed) {
    const int bx = type == kResources ? kPitch * (variant % 2) + 502 : kPitch * (variant % 3) + 1;
    Cell(sprite, OthersSheet(), bx, 502, x, y, Depth(kRowCity));
  }
  Icon(sprite, *set, kIconCity, x, y);
  // The fort stack: the second extra rectangle is its source (x, y, width,
  // height); each fort level is one source height further down.
  if (hex && hex->fort > 0 && set->valid[10]) {
    const RECT& r = set->extraRects[1];
    const int dy = r.bottom * hex->fort;
    const RECT src{r.left, r.top + dy, r.left + r.right, r.top + r.bottom + dy};
    Stretch(sprite, OthersSheet(), src, x, y, static_cast<float>(kCell), static_cast<float>(kCell), Depth(kRowCity));
  }
  if (type == kPortSupply || type == kPort) Icon(sprite, *set, kIconPort, x, y);
  if (type == kRegularSupply || type == kPortSupply) Icon(sprite, *set, kIconSupply, x, y);
  if (type == kResources) Icon(sprite, *set, kIconResource, x, y);
  if (victoryPoints != 0) {
    Icon(sprite, *set, kIconVictory, x, y);
    Label(sprite, *set, kLabelVictory, text::Format(L"%i", victoryPoints), x, y);
  }
  if (productionPoints != 0.0f) Label(sprite, *set, kLabelProduction, text::Format(L"%.0f", productionPoints), x, y);
  if (g_Settings.showCityName) Label(sprite, *set, kLabelName, name, x, y);
}
