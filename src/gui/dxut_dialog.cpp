#include "gui/dxut_dialog.h"

#include "gui/control.h"
#include "shell/gui_layout.h"

sLayoutDrag g_LayoutDrag;

void ResetLayoutDrag() { g_LayoutDrag = sLayoutDrag{}; }

CDXUTDialog::CDXUTDialog() = default;
CDXUTDialog::~CDXUTDialog() = default;

// Nothing to draw until the toolkit brings its controls.
void CDXUTDialog::Draw(float /*elapsedSeconds*/) {}

CDXUTControl* CDXUTDialog::AddControl(std::unique_ptr<CDXUTControl> control) {
  if (!control) return nullptr;
  control->SetDialog(this);
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

CDXUTControl* CDXUTDialog::FindControl(int id) const {
  for (const auto& c : controls_) {
    if (c->GetID() == id) return c.get();
  }
  return nullptr;
}

CDXUTControl* CDXUTDialog::FindControlOfType(int id, int type) const {
  for (const auto& c : controls_) {
    if (c->GetID() == id && c->GetType() == type) return c.get();
  }
  return nullptr;
}

bool CDXUTDialog::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!visible_) return false;
  // By index: a control's handler may add controls.
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i]->HandleMessage(msg, wParam, lParam)) return true;
  }
  return false;
}

void CDXUTDialog::RaiseEvent(UINT event, bool byUser, CDXUTControl* control) {
  if (!callback_ || !control) return;
  if (!byUser && !nonUserEvents_) return;
  callback_(event, control->GetID(), control);
}

bool CDXUTControl::MoveBy(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  if (SetGuiLayoutRect(dialog_, id_, x_, y_, x_ + width_, y_ + height_, dx, dy)) return true;
  x_ -= dx;
  y_ -= dy;
  return false;
}

bool CDXUTControl::HandleMessage(UINT, WPARAM, LPARAM) { return false; }
