/*
 * Implements input, layout and drawing for check boxes, radio buttons and images, and the dialog's
 * walk that unchecks a radio group. A check box splits its bounding box into a square box on the
 * left and a label to the right. A click release, a Space release or a hotkey all end in a state
 * change that is reported to the owning dialog through RaiseEvent. A radio button overrides Toggle
 * so the whole group is unchecked before this one flips. An image draws a rectangle of a texture
 * and reports clicks as button clicks.
 */
#include "gui/button_controls.h"

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"

using gui::MakeRect;

// ---- check box ------------------------------------------------------------

CDXUTCheckBox::CDXUTCheckBox(CDXUTDialog* owner, int typeCode) : CDXUTButton(owner) { type = typeCode; }

// The box is a square as tall as the control, and the label starts a quarter of that height past
// it; e.g. bounds (10,5)-(110,25) give side 20, box (10,5)-(30,25) and label (35,5)-(110,25).
void CDXUTCheckBox::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const RECT& b = boundingBox;
  const int side = b.bottom - b.top;
  boxRect = MakeRect(b.left, b.top, b.left + side, b.bottom);
  labelRect = MakeRect(b.left + static_cast<int>(1.25 * side), b.top, b.right, b.bottom);
}

// Hits count in the box or the label only, so the strip between them (a quarter of the height
// wide) does not react.
bool CDXUTCheckBox::IsPointInside(int px, int py) {
  return gui::InRect(boxRect, px, py) || gui::InRect(labelRect, px, py);
}

void CDXUTCheckBox::ApplyChecked(bool on, bool byUser, bool notify) {
  checked = on;
  if (notify && dialog) dialog->RaiseEvent(GuiEventCheckBoxChanged, byUser, this);
}

void CDXUTCheckBox::Toggle() { ApplyChecked(!checked, true, true); }

void CDXUTCheckBox::ActivateByHotkey() { ApplyChecked(!checked, true, true); }

// The state changes only when HandleSpacePress reports the key released, not on the press.
bool CDXUTCheckBox::HandleKeyMessage(UINT msg, WPARAM key, LPARAM) {
  bool released = false;
  const bool used = HandleSpacePress(this, pressed, msg, key, released);
  if (released) Toggle();
  return used;
}

bool CDXUTCheckBox::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  if (!enabled || !visible) return false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!IsPointInside(px, py)) return false;
      // Pressing only arms the control; the state changes on the release below.
      pressed = true;
      // Dialogs without keyboard input leave the focus where it is.
      if (!hasFocus && dialog && dialog->keyboardInput) CDXUTDialog::FocusControl(this);
      return true;
    case WM_LBUTTONUP:
      if (!pressed) return false;
      pressed = false;
      // A release anywhere ends the press and is consumed, but it toggles only when the pointer is
      // still over the box or label.
      if (IsPointInside(px, py)) Toggle();
      return true;
    default:
      return false;
  }
}

void CDXUTCheckBox::Draw(Device*, float elapsed) {
  if (!dialog) return;
  const int state = gui::StateOf(this, pressed);
  // Element 1 is drawn while checked and element 0 while unchecked, so each state has its own
  // sprite and font.
  sGuiElement* e = GetElement(checked ? 1 : 0);
  if (!e) return;
  e->textureColour.Blend(state, elapsed, 0.0f);
  e->fontColour.Blend(state, elapsed, 0.0f);
  dialog->DrawElementSprite(e, boxRect);
  dialog->DrawElementText(label.c_str(), e, labelRect, true);
}

// ---- radio button ---------------------------------------------------------

CDXUTRadioButton::CDXUTRadioButton(CDXUTDialog* owner) : CDXUTCheckBox(owner, kControlRadioButton) {}

void CDXUTRadioButton::ApplyCheckedInGroup(bool on, bool clearGroup, bool byUser, bool notify) {
  if (on && clearGroup && dialog) dialog->UncheckRadioGroup(group, notify);
  checked = on;
  if (notify && dialog) dialog->RaiseEvent(GuiEventRadioChanged, byUser, this);
}

// After the group walk this button is unchecked as well, so with a dialog present the flip below
// always leaves it checked; a click never unchecks a radio button.
void CDXUTRadioButton::Toggle() {
  // The group's programmatic unchecks come before the user's own event.
  if (dialog) dialog->UncheckRadioGroup(group, true);
  checked = !checked;
  if (dialog) dialog->RaiseEvent(GuiEventRadioChanged, true, this);
}

void CDXUTRadioButton::ActivateByHotkey() { ApplyCheckedInGroup(true, true, true, true); }

// Each radio in the group, the caller included, is unchecked with byUser false; passing clearGroup
// false stops ApplyCheckedInGroup from starting another walk.
void CDXUTDialog::UncheckRadioGroup(int group, bool notify) {
  // By index: a callback may add controls, never remove them mid-walk.
  for (size_t i = 0; i < controls.size(); ++i) {
    CDXUTControl* c = controls[i].get();
    if (c->type != kControlRadioButton) continue;
    auto* radio = static_cast<CDXUTRadioButton*>(c);
    if (radio->group == group) radio->ApplyCheckedInGroup(false, false, false, notify);
  }
}

// ---- image ----------------------------------------------------------------

CDXUTImage::CDXUTImage(CDXUTDialog* owner) : CDXUTControl(0, kControlImage) {
  dialog = owner;
  enabled = false;
}

// A disabled image never reports the pointer as inside, and the constructor disables it, so it
// takes no clicks until it is enabled.
bool CDXUTImage::IsPointInside(int px, int py) { return enabled && CDXUTControl::IsPointInside(px, py); }

void CDXUTImage::ActivateByHotkey() {
  if (dialog) dialog->RaiseEvent(GuiEventButtonClicked, true, this);
}

bool CDXUTImage::HandleKeyMessage(UINT msg, WPARAM key, LPARAM) {
  bool released = false;
  const bool used = HandleSpacePress(this, pressed, msg, key, released);
  // As with the check box, the click event is raised only on the Space release.
  if (released && dialog) dialog->RaiseEvent(GuiEventButtonClicked, true, this);
  return used;
}

bool CDXUTImage::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  return HandlePressAndClick(this, pressed, msg, px, py);
}

void CDXUTImage::Draw(Device*, float) {
  // Nothing is drawn without a texture, and the colour is passed to the draw call for the whole
  // rectangle.
  if (!visible || !texture || !dialog) return;
  dialog->DrawTextureRect(texture, sourceRect, boundingBox, 0.0f, colour);
}
