// A sea node on the map: the ships it shows on its marker hexes, the port and
// sea-zone pictures with the zone's name, and the node's tooltip box.
#include <algorithm>
#include <string>

#include "platform/device.h"
#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_sprites.h"
#include "world/sea_graph.h"
#include "world/skins.h"
#include "world/unit.h"

using namespace mapsprite;

namespace {

constexpr int kRowMapObjects = 13;
constexpr int kRowUnits = 14;
constexpr int kTooltipLayoutId = 15;

void DrawShip(cUnit* ship, float x, float y) {
  const DynamicQuads dynamic;
  if (ship && g_Settings.showUnit) ship->DrawCounter(x, y, Depth(kRowUnits), 0);
}

}  // namespace

void sWezelGrafuMorz::DrawOnHex(float x, float y, int column, int row, bool shipsOnly, bool skip) {
  if (skip) return;
  Sprite* sprite = draw::SharedSprite();
  if (!sprite) return;
  if (column == ownMarkerX && row == ownMarkerY) {
    DrawShip(shownOwnShip, x, y);
    if (!isSeaZone && !shipsOnly) {
      const int size = std::clamp(portSize, 0, 10);
      Cell(sprite, OthersSheet(), size * kPitch + 1, 1838, x, y, Depth(kRowMapObjects));
    }
  }
  if (column == enemyMarkerX && row == enemyMarkerY) DrawShip(shownEnemyShip, x, y);
  if (isSeaZone && !shipsOnly && column == mainHexX && row == mainHexY) {
    Cell(sprite, OthersSheet(), 1, 1838, x, y, Depth(kRowMapObjects));
    // The zone's name takes the city name's font and place, a row higher.
    const sCitySpriteSet* set = g_SelectedCitySet;
    if (g_Settings.showSeaZoneName && set && set->valid[6] && set->labelFonts[0].font)
      ShadowedText(sprite, set->labelFonts[0], name, set->labelRects[0], x, y - 98);
  }
}

void cSeaNodeTooltip::GetTooltipSize(int* width, int* height) {
  const sGuiLayoutEntry& e = g_GuiLayout[kTooltipLayoutId];
  if (width) *width = e.width;
  if (height) *height = e.height;
}

// The box shows the ship counts by type, one row per side the viewer may
// know of: own, allied and enemy for a sea zone, own and allied in a port of
// the viewer's side, and the enemy row in any other port.
std::unique_ptr<cHoverable> sWezelGrafuMorz::MakeTooltip() const {
  auto tip = std::make_unique<cSeaNodeTooltip>();
  tip->name = name;
  tip->isSeaZone = isSeaZone != 0;
  tip->portSize = portSize;
  tip->maxPortSize = maxPortSize;
  bool alliedPort = false;
  if (!isSeaZone && g_Game && g_Game->map) {
    const cCountry* viewer = g_Game->GetCountry(g_Game->seaGraph.viewingCountry);
    const sHex* hex = g_Game->map->IsInside(mainHexX, mainHexY) ? g_Game->map->GetHex(mainHexX, mainHexY) : nullptr;
    alliedPort = viewer && hex && hex->controller != 0 && viewer->IsAlliedWith(hex->controller);
  }
  const int* counts[3] = {ownShips, alliedShips, enemyShips};
  for (int row = 0; row < 3; ++row) {
    tip->rowShown[row] = isSeaZone || (alliedPort ? row < 2 : row == 2);
    std::copy(counts[row], counts[row] + kShipTypeCount, tip->rows[row]);
  }
  return tip;
}

void cSeaNodeTooltip::DrawTooltip(int x, int y) {
  Sprite* sprite = draw::SharedSprite();
  Font* font = draw::ArialFont();
  if (!sprite || !font) return;
  const sGuiLayoutEntry& e = g_GuiLayout[kTooltipLayoutId];
  const int w = std::max(e.width, 1), h = std::max(e.height, 1);
  // The box: a flat fill under the figures, so the counters, names and
  // minimap beneath do not read through them. The skin's corner pixel once
  // stretched for it is clear, which left the figures with no box at all.
  // What the batch holds already is painted first, or it would lie on top.
  if (Device* device = sprite->GetDevice()) {
    sprite->Flush();
    device->FillRect(RECT{x, y, x + w, y + h}, 0xE0202830u);
  }
  const uint32_t textColour = g_APLabel.font.colour1 ? g_APLabel.font.colour1 : 0xFFFFFFFFu;
  auto line = [&](const std::wstring& text, int row, int column, int columns) {
    const int lineH = h / 5;
    RECT r{x + w * column / columns, y + lineH * row, x + w * (column + 1) / columns, y + lineH * (row + 1)};
    RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    font->DrawText(sprite, text, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF000000u);
    font->DrawText(sprite, text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, textColour);
  };
  line(name, 0, 0, 1);
  if (!isSeaZone) line(text::Format(L"%i/%i", portSize, maxPortSize), 1, 0, 1);
  int at = 2;
  for (int row = 0; row < 3; ++row) {
    if (!rowShown[row]) continue;
    for (int k = 0; k < kShipTypeCount; ++k) line(text::Format(L"%i", rows[row][k]), at, k, kShipTypeCount);
    ++at;
  }
}
