/*
 * Runs the information bar: the country's flag and figures, a message line, toggle icons for the
 * panels, shortcut icons, and a busy picture. The constructor places each control from the GUI
 * layout table and routes their events to the game. Lock shows the busy picture, hides the four
 * toggles and stops input. Unlock reverses this, and Render animates the busy picture from a clock
 * that SetPanelClock can replace. SetMessage takes the game lock only in the states where the
 * worker may be calling, and Refresh copies the bar country's figures into the labels.
 */
#include <algorithm>
#include <atomic>

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/gfx_types.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/command_handler.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// The clock is atomic so that it can be swapped from another thread. A null clock falls back to
// the system tick count.
std::atomic<PanelClock> g_panelClock{nullptr};

uint32_t PanelMilliseconds() {
  const PanelClock clock = g_panelClock.load();
  return clock ? clock() : sys::TickCount();
}

// Rows 3, 5 and 6 hold an absolute source rectangle of the GUI picture.
RECT SourceOfRow(int row) {
  const sGuiLayoutEntry& e = g_GuiLayout[row];
  // The row's four values are used as left, top, right and bottom.
  return RECT{e.x, e.y, e.width, e.height};
}

// Row 14 is the grid of the bar's buttons: x, y and one cell's size.
RECT GridCell(int column, int row) {
  const sGuiLayoutEntry& g = g_GuiLayout[14];
  // For example, with x = 100 and a cell width of 90, column 2 spans from 280 to 370.
  return RECT{g.x + column * g.width, g.y + row * g.height, g.x + (column + 1) * g.width,
              g.y + (row + 1) * g.height};
}

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// These are the four movable panel toggles that Lock hides and Unlock shows again.
constexpr int kToggles[] = {350, 400, 600, 450};

// The game lock for the worker's states, where the frame render may be
// drawing the same controls.
bool WorkerMayBeCalling() {
  const int state = g_Game ? g_Game->GetGameState() : 0;
  // SetMessage takes the game lock only in these states, and skips it in all the others.
  return state == 3 || state == 4 || state == 9 || state == 10 || state == 11;
}

}  // namespace

void SetPanelClock(PanelClock clock) { g_panelClock.store(clock); }

cInfoPanel::cInfoPanel() : cPanel() {
  CDXUTDialog& d = dialog;
  Texture* gui = d.TextureOfSlot(0);
  const sRect r = LayoutOf(292);
  // The controls stand at their screen places; the dialog itself has no offset.
  d.width = r.x + r.width, d.height = r.y + r.height;

  auto image = [&](int id, Texture* texture, RECT source, const wchar_t* hint) {
    const sRect at = LayoutOf(id);
    CDXUTImage* made = nullptr;
    d.AddImageAt(id, texture, source, at.x, at.y, at.width, at.height, 0, false, &made);
    if (made && hint) made->SetHint(hint);
    return made;
  };
  auto label = [&](int id, uint32_t format, const char* hintKey) {
    CDXUTStatic* made = nullptr;
    d.AddStaticFromLayout(id, L"-", &made);
    if (!made) return;
    made->labelFormat = format;
    if (hintKey) {
      made->SetHint(Text(hintKey));
      made->Enable(true);  // so that its hint shows
    }
  };
  auto icon = [&](int id, RECT source, const char* hintKey, bool movable) {
    const sRect at = LayoutOf(id);
    CDXUTIcon* made = nullptr;
    d.AddIconAt(id, source, at.x, at.y, at.width, at.height, 0, false, &made);
    if (!made) return;
    made->SetHint(Text(hintKey));
    // Only the panel toggles are made movable. The shortcut icons pass false.
    made->movable = movable;
  };

  image(292, gui, SourceOfRow(3), nullptr);
  label(293, DT_CENTER | DT_VCENTER, nullptr);
  // The flag's tray first, so that the flag lies on it and is never covered.
  image(330, gui, SourceOfRow(6), nullptr);
  // The flag starts hidden and is shown by Refresh once a country is found.
  if (CDXUTImage* flag = image(331, nullptr, RECT{0, 0, 128, 85}, Text("your_country_flag"))) flag->Show(false);
  label(332, DT_CENTER | DT_VCENTER, nullptr);
  label(294, DT_RIGHT | DT_VCENTER, "infopanel_production_points_hint");
  label(296, DT_RIGHT | DT_VCENTER, "infopanel_diplomacy_points_hint");
  label(298, DT_RIGHT | DT_VCENTER, "infopanel_strategic_moves_points_hint");
  label(300, DT_RIGHT | DT_VCENTER, "infopanel_sea_transport_points_hint");
  label(302, DT_RIGHT | DT_VCENTER, "infopanel_sea_invasion_points_hint");
  label(304, DT_RIGHT | DT_VCENTER, "infopanel_nuclear_bombs_hint");
  icon(350, RECT{1040, 100, 1130, 190}, "unitpanel_hint", true);
  icon(400, RECT{1130, 100, 1220, 190}, "hexpanel_hint", true);
  icon(450, RECT{950, 100, 1040, 190}, "attackpanel_hint", true);
  icon(600, RECT{950, 460, 1040, 550}, "diplomacypanel_hint", true);
  const sSettings& s = g_Settings;
  CDXUTImage* busy = nullptr;
  // The busy picture sits 150 pixels in from the bottom-right corner of the screen and stays
  // hidden until Lock shows it.
  d.AddImageAt(kBusyPicture, gui, RECT{0, 1390, 200, 1590}, s.resolutionX - 150, s.resolutionY - 150, 150, 150, 0,
               false, &busy);
  if (busy) busy->Show(false);
  image(335, gui, SourceOfRow(5), nullptr);
  icon(336, GridCell(2, 0), "open_purchase_window", false);
  icon(340, GridCell(4, 0), "open_reports_window", false);
  icon(342, GridCell(2, 3), "open_options_screen", false);
  icon(337, GridCell(0, 3), "open_units_management_window", false);
  icon(339, GridCell(1, 0), "open_research_management_window", false);
  icon(341, GridCell(1, 3), "open_convoys_management_window", false);
  icon(343, GridCell(0, 0), "finish_turn", false);
  icon(344, GridCell(3, 3), "open_hotkeys_screen", false);
  d.SetCallback(&RouteGuiEventToGame);
}

void cInfoPanel::Render(float elapsed) {
  if (auto* busy = static_cast<CDXUTImage*>(dialog.FindControlOfType(kBusyPicture, kControlImage));
      busy && busy->visible) {
    // The picture switches frames every 200 ms. For example, at 1000 ms, 1000 / 200 = 5 is odd, so
    // the left edge is at 200.
    const int left = (PanelMilliseconds() / 200) % 2 ? 200 : 0;
    busy->sourceRect = RECT{left, 1390, left + 200, 1590};
  }
  dialog.Draw(elapsed);
}

void cInfoPanel::Lock() {
  dialog.sendProgrammaticEvents = false;
  dialog.keyboardInput = false;
  // Mouse and keyboard input and programmatic events are all turned off while the bar is locked.
  dialog.AcceptMouseInput(false);
  for (int id : kToggles) {
    if (CDXUTControl* c = dialog.FindControl(id)) c->Show(false);
  }
  if (CDXUTControl* busy = dialog.FindControl(kBusyPicture)) busy->Show(true);
}

void cInfoPanel::Unlock() {
  dialog.AcceptMouseInput(true);
  // Keyboard input stays off after Unlock as well, and only mouse input comes back.
  dialog.keyboardInput = false;
  for (int id : kToggles) {
    if (CDXUTControl* c = dialog.FindControl(id)) c->Show(true);
  }
  if (CDXUTControl* busy = dialog.FindControl(kBusyPicture)) busy->Show(false);
}

void cInfoPanel::SetMessage(const std::wstring& text) {
  std::wstring line = text;
  // Newlines become spaces, so a message shows on the single label as one line.
  std::replace(line.begin(), line.end(), L'\n', L' ');
  auto* label = static_cast<CDXUTStatic*>(dialog.FindControlOfType(293, kControlStatic));
  if (!label) return;
  const bool lock = WorkerMayBeCalling();
  if (lock) AcquireGameLock("panel_informacyjny", 290);
  label->SetLabel(line.c_str());
  if (lock) ReleaseGameLock("panel_informacyjny", 293);
}

void cInfoPanel::Refresh() {
  const cCountry* country = g_Game ? g_Game->BarCountry() : nullptr;
  // Without a bar country nothing changes, and the flag and figures keep their previous values.
  if (!country) return;
  if (auto* flag = static_cast<CDXUTImage*>(dialog.FindControlOfType(331, kControlImage))) {
    flag->Show(true);
    cTextureSlot* slot = country->GetFlagTexture();
    // A country without a flag slot leaves the flag image with no texture.
    flag->texture = slot ? slot->texture() : nullptr;
  }
  auto set = [this](int id, const std::wstring& text) {
    if (auto* s = static_cast<CDXUTStatic*>(dialog.FindControlOfType(id, kControlStatic))) s->SetLabel(text.c_str());
  };
  set(332, country->name);
  // The "current/maximum" format is looked up in the text base, so each language can supply its
  // own.
  const wchar_t* pair = TextBase().GetText("%i/%i");
  set(294, text::Format(L"%.0f", country->productionPoints));
  set(296, text::Format(L"%i", country->diplomaticPoints));
  set(298, text::Format(pair, country->strategicMovementPoints, country->smpMaximum));
  set(300, text::Format(L"%i", country->seaTransportPoints));
  set(302, text::Format(pair, country->amphibiousInvasionPoints, country->aipMaximum));
  set(304, text::Format(L"%i", country->nuclearBombs));
}
