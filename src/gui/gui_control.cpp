/*
 * Base control behaviour: handlers that do nothing and report messages unhandled, a bounding box
 * rebuilt from x, y, width and height by every setter, and MoveBy, which asks the layout store to
 * keep the new place and undoes the move when refused.
 */
#include "gui/control.h"

#include "gui/dxut_dialog.h"
#include "gui/layout_edit.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"

CDXUTControl::CDXUTControl(int id_, int type_, int x_, int y_, int width_, int height_)
    : x(x_), y(y_), width(width_), height(height_), id(id_), type(type_) {
  // A virtual call made in the constructor runs this class's version, not a derived override.
  RecalculateRects();
}

CDXUTControl::~CDXUTControl() = default;

HRESULT CDXUTControl::Initialise() { return S_OK; }
void CDXUTControl::Draw(Device*, float) {}
bool CDXUTControl::HandleWindowMessage(UINT, WPARAM, LPARAM) { return false; }
bool CDXUTControl::HandleKeyMessage(UINT, WPARAM, LPARAM) { return false; }
bool CDXUTControl::TakesKeyFirst(UINT) const { return false; }
bool CDXUTControl::HandleMouseMessage(UINT, int, int, WPARAM, LPARAM) { return false; }
bool CDXUTControl::AcceptsFocus() { return false; }
void CDXUTControl::GainFocus() { hasFocus = true; }
void CDXUTControl::LoseFocus() { hasFocus = false; }
void CDXUTControl::StartHover() { mouseOver = true; }
void CDXUTControl::EndHover() { mouseOver = false; }
void CDXUTControl::ActivateByHotkey() {}

bool CDXUTControl::IsPointInside(int px, int py) {
  // Right and bottom edges lie outside: a 10-wide box at x 0 holds 0..9.
  return px >= boundingBox.left && px < boundingBox.right && py >= boundingBox.top && py < boundingBox.bottom;
}

void CDXUTControl::Enable(bool on) { enabled = on; }
bool CDXUTControl::IsEnabled() { return enabled; }
void CDXUTControl::Show(bool on) { visible = on; }
bool CDXUTControl::IsShown() { return visible; }

void CDXUTControl::SetFontColour(uint32_t argb) {
  if (sGuiElement* e = GetElement(0)) e->fontColour.states[kStateNormal] = argb;
}

void CDXUTControl::RecalculateRects() {
  boundingBox.left = x;
  boundingBox.top = y;
  boundingBox.right = x + width;
  boundingBox.bottom = y + height;
}

void CDXUTControl::SetHint(const wchar_t* text) {
  hint = text ? text : L"";
  // When the cursor is over this control its tooltip is refreshed at once.
  if (g_Cursor.control == this) g_Cursor.SetTooltipFromControl(this, true);
}

void CDXUTControl::SetLocation(int newX, int newY) {
  x = newX;
  y = newY;
  RecalculateRects();
}

void CDXUTControl::SetSize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  RecalculateRects();
}

bool CDXUTControl::MoveBy(int dx, int dy) {
  // The box is moved first so the layout store sees the new place; moving by 5 from x 10 and being
  // refused puts x back to 10.
  x += dx;
  y += dy;
  RecalculateRects();
  const RECT& b = boundingBox;
  if (SetGuiLayoutRect(dialog, id, b.left, b.top, b.right, b.bottom, dx, dy)) return true;
  x -= dx;
  y -= dy;
  RecalculateRects();
  return false;
}

const wchar_t* ControlHintText(CDXUTControl* control) { return control ? control->Hint() : nullptr; }
