#include <algorithm>

#include "gui/button_controls.h"
#include "gui/gui_resources.h"
#include "gui/simple_controls.h"
#include "platform/gfx_types.h"
#include "platform/text.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw.h"

namespace {

constexpr int kSmallFontSlot = 7;

const char* const kMonthKeys[12] = {"january", "february", "march",     "april",   "may",      "june",
                                    "july",    "august",   "september", "october", "november", "december"};

// The worker calls UpdateDateLabel after each end of impulse while the frame
// render may be drawing the label.

}  // namespace

std::wstring MinimapDateText(int turnCounter, int turnsLeft, int displayedDay, int displayedMonth, int displayedYear,
                             const std::wstring& calendarDate) {
  std::wstring date = calendarDate;
  // A saved game's own day is shown on its first turn only; a month with no
  // name falls back to the calendar date.
  if (turnCounter == 1 && displayedDay > 0 && displayedMonth >= 1 && displayedMonth <= 12) {
    date = text::Format(L"%i-%ls-%i", displayedDay, TextBase().GetText(kMonthKeys[displayedMonth - 1]),
                        displayedYear);
  }
  return text::Format(TextBase().GetText("%s_(turn_%i/%i)"), date, turnCounter, turnCounter + turnsLeft);
}

cMinimapPanel::cMinimapPanel() : cPanel() {
  CDXUTDialog& d = dialog;
  Texture* gui = d.TextureOfSlot(0);
  const sRect r = LayoutOf(310);
  // The controls stand at their screen places; the dialog itself has no offset.
  d.width = r.x + r.width, d.height = r.y + r.height;
  const sGuiLayoutEntry& src = g_GuiLayout[4];
  d.AddImageAt(310, gui, RECT{src.x, src.y, src.width, src.height}, r.x, r.y, r.width, r.height);
  CDXUTStatic* back = nullptr;
  d.AddStaticAt(310, L"", r.x, r.y, r.width, r.height, false, &back);
  if (back) back->Enable(true);
  CDXUTStatic* date = nullptr;
  d.AddStaticFromLayout(kDateLabel, TextBase().GetText("-"), &date);
  if (date) {
    date->labelFormat = DT_CENTER | DT_VCENTER;
    // The long date and the turn count fit the panel's width in the small font.
    if (sGuiElement* e = date->GetElement(0)) e->fontSlot = kSmallFontSlot;
  }
  auto icon = [&](int id, int left, const char* hintKey) {
    const sRect at = LayoutOf(id);
    CDXUTIcon* made = nullptr;
    d.AddIconAt(id, RECT{left, 375, left + 25, 400}, at.x, at.y, at.width, at.height, 0, false, &made);
    if (made) made->SetHint(TextBase().GetText(hintKey));
  };
  icon(316, 560, "zoom_in");
  icon(317, 590, "zoom_out");
  icon(319, 620, "change_ownership_draw_mode");
  icon(318, 650, "change_border_draw_mode");
  icon(320, 680, "change_map_draw_mode");
  d.SetCallback(&RouteGuiEventToGame);
}

void cMinimapPanel::PlaceMinimap(const sRect& rect, Texture* picture) {
  minimapRect = rect;
  if (dialog.FindControl(kMinimapImage)) dialog.DeleteControl(kMinimapImage);
  const cMap* map = g_Game ? g_Game->map : nullptr;
  const RECT source{0, 0, map ? map->minimapWidth : 0, map ? map->minimapHeight : 0};
  CDXUTImage* image = nullptr;
  dialog.AddImageAt(kMinimapImage, picture, source, rect.x, rect.y, rect.width, rect.height, 0, false, &image);
  // Enabled, a click on it is a button event: the game centres the view there.
  if (image) image->Enable(true);
}

void cMinimapPanel::Render(float elapsed) {
  if (hidden) return;
  dialog.Draw(elapsed);
  DrawOwnershipLayer();
  DrawViewRect();
}

void cMinimapPanel::DrawOwnershipLayer() {
  // Mode 0 leaves the layer as it was last painted: it is not shown then.
  const int mode = g_Settings.minimapOwnershipMode;
  if (mode != 1 && mode != 2) return;
  const cMap* map = g_Game ? g_Game->map : nullptr;
  Texture* layer = MinimapOwnershipLayer();
  cGuiResourceManager* rm = GetGuiResourceManager();
  Sprite* sprite = rm ? rm->GetSprite() : nullptr;
  if (!map || !layer || !sprite || minimapRect.width <= 0) return;
  const RECT source{0, 0, map->minimapWidth, map->minimapHeight};
  // The rectangle is in screen terms; the dialog adds its own origin.
  const RECT at{minimapRect.x - dialog.x, minimapRect.y - dialog.y, minimapRect.x - dialog.x + minimapRect.width,
                minimapRect.y - dialog.y + minimapRect.height};
  sprite->Begin(SPRITE_DONOTSAVESTATE | SPRITE_ALPHABLEND);
  dialog.DrawTextureRect(layer, source, at, 0.0f, 0xFFFFFFFFu);
  sprite->End();
}

void cMinimapPanel::DrawViewRect() {
  const cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || minimapRect.width <= 0) return;
  const auto& o = map->minimapViewOutline;
  const int left = static_cast<int>(std::min(o[0][0], o[2][0]));
  const int right = static_cast<int>(std::max(o[0][0], o[2][0]));
  const int top = static_cast<int>(std::min(o[0][1], o[2][1]));
  const int bottom = static_cast<int>(std::max(o[0][1], o[2][1]));
  if (right <= left || bottom <= top) return;
  constexpr uint32_t kRed = 0xFFFF0000u;
  // The dialog offsets by its own origin; the outline is in screen terms.
  const int dx = -dialog.x, dy = -dialog.y;
  dialog.FillRect(RECT{left + dx, top + dy, right + dx, top + dy + 1}, kRed);
  dialog.FillRect(RECT{left + dx, bottom + dy - 1, right + dx, bottom + dy}, kRed);
  dialog.FillRect(RECT{left + dx, top + dy, left + dx + 1, bottom + dy}, kRed);
  dialog.FillRect(RECT{right + dx - 1, top + dy, right + dx, bottom + dy}, kRed);
}

void cMinimapPanel::UpdateDateLabel() {
  cGame* game = g_Game;
  if (!game) return;
  cGameLockGuard lock;
  const std::wstring label = MinimapDateText(game->turnCounter, game->turnsLeft, game->displayedDay,
                                             game->displayedMonth, game->displayedYear, game->date.FormatText());
  if (auto* s = static_cast<CDXUTStatic*>(dialog.FindControlOfType(kDateLabel, kControlStatic))) {
    s->SetLabel(label.c_str());
  }
}
