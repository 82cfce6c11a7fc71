/*
 * Implements the static text, button and icon controls and two shared input helpers. Buttons and
 * icons pass mouse messages to HandlePressAndClick, which keeps a pressed flag per control so that
 * a press inside followed by a release inside raises a button-clicked event on the owning dialog.
 * Buttons also pass keys to HandleSpacePress and click when a held space bar is released. Each
 * Draw picks a state from visibility, enablement, press, hover and focus, blends its element
 * colours toward that state and draws sprites and text through the dialog.
 */
#include "gui/simple_controls.h"

#include <algorithm>

#include "gui/dxut_dialog.h"

namespace {

constexpr size_t kMaxLabel = 4095;
constexpr uint32_t kIconNormal = 0xDCFFFFFFu;

// The checks run in order of precedence: hidden beats disabled, disabled beats pressed, and so on,
// so a focused control under the mouse reports mouse-over.
int StateOf(CDXUTControl* c, bool pressed) {
  if (!c->visible) return kStateHidden;
  if (!c->enabled) return kStateDisabled;
  if (pressed) return kStatePressed;
  if (c->mouseOver) return kStateMouseOver;
  if (c->hasFocus) return kStateFocus;
  return kStateNormal;
}

RECT Rect(int l, int t, int r, int b) {
  RECT x;
  x.left = l, x.top = t, x.right = r, x.bottom = b;
  return x;
}

}  // namespace

bool HandlePressAndClick(CDXUTControl* c, bool& pressed, UINT msg, int px, int py, bool takeFocus) {
  if (!c->enabled || !c->visible) return false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double-click counts as a press, and a press outside the control is left for other
      // controls.
      if (!c->IsPointInside(px, py)) return false;
      // SDL keeps delivering the release to us while a button is held.
      pressed = true;
      if (takeFocus && !c->hasFocus) CDXUTDialog::FocusControl(c);
      return true;
    case WM_LBUTTONUP: {
      // A release only counts after this control saw the press; a release outside still clears the
      // flag but raises no click.
      if (!pressed) return false;
      pressed = false;
      CDXUTDialog* d = c->dialog;
      // Focus taken on the press is given back on release unless the dialog is in keyboard mode.
      if (d && !d->keyboardInput) CDXUTDialog::ReleaseFocus();
      if (d && c->IsPointInside(px, py)) d->RaiseEvent(GuiEventButtonClicked, true, c);
      return true;
    }
    default:
      return false;
  }
}

bool HandleSpacePress(const CDXUTControl* c, bool& pressed, UINT msg, WPARAM key, bool& released) {
  released = false;
  if (!c->enabled || !c->visible || key != VK_SPACE) return false;
  if (msg == WM_KEYDOWN) {
    pressed = true;
    return true;
  }
  if (msg == WM_KEYUP) {
    // The release activates only when this control saw the key-down; a stray key-up is still
    // reported as used.
    released = pressed;
    pressed = false;
    return true;
  }
  return false;
}

CDXUTStatic::CDXUTStatic(CDXUTDialog* owner, int typeCode) : CDXUTControl(0, typeCode) { dialog = owner; }

void CDXUTStatic::SetLabel(const wchar_t* text) {
  label = text ? std::wstring(text).substr(0, kMaxLabel) : std::wstring();
}

bool CDXUTStatic::IsPointInside(int px, int py) { return enabled && CDXUTControl::IsPointInside(px, py); }

void CDXUTStatic::Draw(Device*, float elapsed) {
  if (!visible || !dialog) return;
  sGuiElement* e = GetElement(elementVariant);
  if (!e) return;
  e->textFormat = labelFormat;
  // Only the normal and disabled colours are used, so a static never shows hover or focus.
  e->fontColour.Blend(enabled ? kStateNormal : kStateDisabled, elapsed, 0.7f);
  dialog->DrawElementText(label.c_str(), e, boundingBox, true);
}

CDXUTButton::CDXUTButton(CDXUTDialog* owner) : CDXUTStatic(owner, kControlButton) {}

void CDXUTButton::ActivateByHotkey() {
  if (dialog) dialog->RaiseEvent(GuiEventButtonClicked, true, this);
}

bool CDXUTButton::HandleKeyMessage(UINT msg, WPARAM key, LPARAM) {
  bool released = false;
  const bool used = HandleSpacePress(this, pressed, msg, key, released);
  if (released && dialog) dialog->RaiseEvent(GuiEventButtonClicked, true, this);
  return used;
}

bool CDXUTButton::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  return HandlePressAndClick(this, pressed, msg, px, py);
}

void CDXUTButton::Draw(Device*, float elapsed) {
  if (!dialog) return;
  const int state = StateOf(this, pressed);
  const float rate = state == kStatePressed ? 0.0f : 0.8f;
  // Pressed buttons draw with elements 3 to 5 and every other state with 0 to 2; each triple is
  // left cap, middle and right cap.
  const int first = state == kStatePressed ? 3 : 0;
  sGuiElement* left = GetElement(first);
  sGuiElement* middle = GetElement(first + 1);
  sGuiElement* right = GetElement(first + 2);
  if (!left || !middle || !right) return;
  const RECT& b = boundingBox;
  const bool narrow = width < 10;
  // With width 8 the cap is 4, the two caps fill the button, the middle is skipped and the text
  // uses the right element; with width 20 the caps are 5 and the middle is 10 wide.
  const int cap = narrow ? width / 2 : 5;
  for (sGuiElement* e : {left, middle, right}) {
    e->textureColour.Blend(state, elapsed, rate);
    e->fontColour.Blend(state, elapsed, rate);
  }
  dialog->DrawElementSprite(left, Rect(b.left, b.top, b.left + cap, b.bottom));
  if (!narrow) dialog->DrawElementSprite(middle, Rect(b.left + cap, b.top, b.right - cap, b.bottom));
  dialog->DrawElementSprite(right, Rect(b.right - cap, b.top, b.right, b.bottom));
  dialog->DrawElementText(label.c_str(), narrow ? right : middle, b, false);
}

CDXUTIcon::CDXUTIcon(CDXUTDialog* owner) : CDXUTControl(0, kControlIcon) { dialog = owner; }

HRESULT CDXUTIcon::Initialise() {
  // No defaults for icons: the picture has an element of its own.
  auto e = std::make_unique<sGuiElement>();
  e->textureSlot = 0;
  // Starts with the normal picture; Draw replaces textureRect every frame from sourceRects.
  e->textureRect = sourceRects[1];
  e->textureColour.Init(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
  e->textureColour.states[kStateNormal] = kIconNormal;
  elements.clear();
  elements.push_back(std::move(e));
  return S_OK;
}

void CDXUTIcon::SetSourceRect(const RECT& s) {
  const int h = s.bottom - s.top;
  // For a source of (0,0,32,32) this gives (0,0,32,32), (0,32,32,64) and (0,64,32,96).
  for (int i = 0; i < 3; ++i) sourceRects[i] = Rect(s.left, s.top + i * h, s.right, s.bottom + i * h);
}

void CDXUTIcon::ActivateByHotkey() {
  if (dialog) dialog->RaiseEvent(GuiEventButtonClicked, true, this);
}

bool CDXUTIcon::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  return HandlePressAndClick(this, pressed, msg, px, py);
}

void CDXUTIcon::Draw(Device*, float elapsed) {
  if (!visible || !dialog) return;
  sGuiElement* e = GetElement(0);
  if (!e) return;
  int state, picture;
  // Pressed and focused icons show the normal picture; only hover shows the third.
  if (!enabled) state = kStateDisabled, picture = 0;
  else if (pressed) state = kStatePressed, picture = 1;
  else if (mouseOver) state = kStateMouseOver, picture = 2;
  else state = hasFocus ? kStateFocus : kStateNormal, picture = 1;
  e->textureRect = sourceRects[picture];
  e->textureColour.Blend(state, elapsed, 0.0f);
  dialog->DrawElementSprite(e, boundingBox);
}
