#include "ui/panels.h"

#include "gui/frame_controls.h"
#include "shell/gui_layout.h"
#include "shell/input_routing.h"

cPanel::sRect cPanel::LayoutOf(int id) {
  if (id < 0 || id >= kGuiLayoutCount) return {};
  const sGuiLayoutEntry& e = g_GuiLayout[id];
  return {e.x, e.y, e.width, e.height};
}

cPanel::cPanel(int id_, const sRect& rect) : cDialog(id_) {
  if (id_ > 0) dialog.AddFrameAt(id_, rect.x, rect.y, rect.width, rect.height, 1);
  rememberedHidden = 1;
  dialog.SetCallback(&RouteGuiEventToPanels);
}

void cPanel::Render(float elapsed) {
  if (hidden) return;
  dialog.Draw(elapsed);
}

void cPanel::SetHidden(bool on) {
  hidden = on;
  if (on) controlUnderMouse = nullptr;
}

bool cPanel::MoveRun(int first, int last, int dx, int dy) {
  bool moved = false;
  for (int id = first; id <= last; ++id) {
    if (id < kGuiLayoutCount) {
      g_GuiLayout[id].x += dx;
      g_GuiLayout[id].y += dy;
    }
    CDXUTControl* control = dialog.FindControl(id);
    moved = control ? control->MoveBy(dx, dy) : false;
  }
  return moved;
}

// The side panels start hidden; their toggles on the information bar show them.
cUnitPanel::cUnitPanel() : cPanel(351, LayoutOf(351)) { SetHidden(true); }
cAttackPanel::cAttackPanel() : cPanel(451, LayoutOf(451)) { SetHidden(true); }
cDiplomacyPanel::cDiplomacyPanel() : cPanel(601, LayoutOf(601)) { SetHidden(true); }

bool cUnitPanel::MoveBy(int dx, int dy) { return MoveRun(351, 390, dx, dy); }
bool cAttackPanel::MoveBy(int dx, int dy) { return MoveRun(451, 473, dx, dy); }
bool cDiplomacyPanel::MoveBy(int dx, int dy) { return MoveRun(601, 627, dx, dy); }
bool cHexPanel::MoveBy(int dx, int dy) { return MoveRun(401, 421, dx, dy); }
