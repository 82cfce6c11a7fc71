/*
 * Holds a dialog's controls and routes window messages to them. The focused control hears each
 * message first; key messages then go to hot keys and focus moves, and mouse messages go to the
 * topmost control under the pointer. Focus is one static pointer shared by every dialog, so most
 * paths check the focused control's dialog before using it. Hover is tracked per dialog and kept
 * in step with the cursor's tooltip, which is cleared before a control it points at is unhovered
 * or freed. Controls enter through PrepareControl, which copies the dialog's default elements for
 * their type and then initialises them. Drawing runs in one sprite batch, offset by the dialog's x
 * and y, and puts the device's scissor state back afterwards.
 */
#include "gui/dxut_dialog.h"

#include <cstdlib>
#include <new>

#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/sys.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/sound_effects.h"

sLayoutDrag g_LayoutDrag;
// One focused control across all dialogs; a dialog acts on it through FocusedHere only when the
// control's dialog pointer names that dialog.
CDXUTControl* CDXUTDialog::focusedControl = nullptr;

void ResetLayoutDrag() { g_LayoutDrag = sLayoutDrag{}; }

namespace {

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONDBLCLK; }
bool IsKeyMessage(UINT msg) {
  return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

RECT Offset(const RECT& r, int dx, int dy) {
  RECT o;
  o.left = r.left + dx, o.top = r.top + dy, o.right = r.right + dx, o.bottom = r.bottom + dy;
  return o;
}

}  // namespace

CDXUTDialog::CDXUTDialog() {
  fontSlots.reserve(5);
  // The tooltip asks the toolkit for a control's hint. Wired once: dialogs
  // are also built on the worker thread.
  static const bool hintsWired = (g_Cursor.SetHintSource(&ControlHintText), true);
  (void)hintsWired;
  // The default-element table must be filled before any control is added, because PrepareControl
  // copies from it.
  SetUpDefaultElements();
}

// DeleteAllControls drops this dialog's focus and any tooltip pointing here before the controls
// are freed.
CDXUTDialog::~CDXUTDialog() { DeleteAllControls(); }

// ---- events ---------------------------------------------------------------

void CDXUTDialog::RaiseEvent(UINT event, bool byUser, CDXUTControl* control, bool playSound) {
  // Without a callback nothing happens, not even the sound. User events may play their sound and
  // always reach the callback; programmatic ones never play a sound and reach it only when
  // sendProgrammaticEvents is set.
  if (!eventCallback) return;
  // A null control reports id 0.
  const int id = control ? control->id : 0;
  if (byUser) {
    if (playSound) PlayGuiEventSound(static_cast<int>(event), id, control);
  } else if (!sendProgrammaticEvents) {
    return;
  }
  eventCallback(event, id, control);
}

// ---- showing --------------------------------------------------------------

void CDXUTDialog::SetShown(bool on) {
  // Hiding ends the hover so the hovered control leaves its hover state and the tooltip lets go of
  // it; showing only sets the flag.
  if (visible && !on) LetGoOfHover();
  visible = on;
}

void CDXUTDialog::AcceptMouseInput(bool on) {
  mouseInput = on;
  // Turning mouse input off also clears the tooltip, whatever control it was showing.
  if (!on) {
    LetGoOfHover();
    g_Cursor.SetTooltipFromControl(nullptr, false);
  }
}

void CDXUTDialog::LetGoOfHover() {
  if (!hoveredControl) return;
  hoveredControl->EndHover();
  // The tooltip is cleared only while it still points at this control; a control of another dialog
  // may own it by now.
  if (g_Cursor.control == hoveredControl) g_Cursor.SetTooltipFromControl(nullptr, false);
  hoveredControl = nullptr;
}

// ---- controls -------------------------------------------------------------

CDXUTControl* CDXUTDialog::FindControl(int id) const {
  // With duplicate ids, the earliest added control wins.
  for (const auto& c : controls)
    if (c->id == id) return c.get();
  return nullptr;
}

CDXUTControl* CDXUTDialog::FindControlOfType(int id, int type) const {
  for (const auto& c : controls)
    if (c->id == id && c->type == type) return c.get();
  return nullptr;
}

void CDXUTDialog::DeleteControl(int id) {
  for (size_t i = 0; i < controls.size(); ++i) {
    CDXUTControl* c = controls[i].get();
    if (c->id != id) continue;
    // ReleaseFocus drops the shared focus, whichever control holds it, so the pointer is never
    // left naming the erased control.
    ReleaseFocus();
    if (c == hoveredControl) {
      hoveredControl = nullptr;
      g_Cursor.SetTooltipFromControl(nullptr, false);
    }
    // A tooltip of a control not hovered here must not outlive it either.
    if (g_Cursor.control == c) g_Cursor.SetTooltipFromControl(nullptr, false);
    // Erasing frees the control. Later controls shift down one place, so their index is renumbered
    // to keep index equal to position, which MoveFocus walks by.
    controls.erase(controls.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t k = i; k < controls.size(); ++k) controls[k]->index = static_cast<int>(k);
    return;
  }
}

void CDXUTDialog::DeleteAllControls() {
  // Only focus held by one of this dialog's controls is cleared; focus in another dialog stays.
  if (focusedControl && focusedControl->dialog == this) focusedControl = nullptr;
  // Every tooltip naming one of these controls is cleared before clear() frees them.
  if (hoveredControl) g_Cursor.SetTooltipFromControl(nullptr, false);
  hoveredControl = nullptr;
  for (const auto& c : controls)
    if (g_Cursor.control == c.get()) g_Cursor.SetTooltipFromControl(nullptr, false);
  controls.clear();
}

CDXUTControl* CDXUTDialog::HitTestControls(int px, int py) {
  if (!visible) return nullptr;
  // Walks from the last added control, which draws over the earlier ones, so among overlapping
  // controls the topmost wins. A minimised dialog answers with null.
  for (size_t i = controls.size(); i-- > 0;) {
    if (minimised) return nullptr;
    CDXUTControl* c = controls[i].get();
    if (c->IsPointInside(px, py) && c->IsShown()) return c;
  }
  return nullptr;
}

void CDXUTDialog::TrackMouseOver(int px, int py) {
  // During a layout drag the hover stays put, because HandleLayoutEditor moves the hovered
  // control.
  if (g_LayoutDrag.dragging) return;
  CDXUTControl* c = HitTestControls(px, py);
  // Nothing changes while the pointer stays on the same control, or on none.
  if (c == hoveredControl) return;
  if (hoveredControl) {
    hoveredControl->EndHover();
    // Only this dialog's own control leaves the cursor: a control of another
    // dialog that the mouse has moved onto keeps it, so its click does not
    // fall through to the map.
    if (g_Cursor.control == hoveredControl) g_Cursor.SetTooltipFromControl(nullptr, false);
  }
  hoveredControl = c;
  if (c) {
    c->StartHover();
    g_Cursor.SetTooltipFromControl(c, false);
  }
}

HRESULT CDXUTDialog::PrepareControl(CDXUTControl* control) {
  if (!control) return E_INVALIDARG;
  control->dialog = this;
  // The index is the position the control takes when AddControl appends it.
  control->index = static_cast<int>(controls.size());
  for (const sGuiElementDefault& d : defaultElements) {
    if (d.type != control->type) continue;
    // For each default of this type, elements grows to index + 1 with fresh elements; defaults at
    // 0 and 3, for example, give four elements, with 1 and 2 left default-constructed.
    while (static_cast<int>(control->elements.size()) <= d.index) {
      auto e = std::unique_ptr<sGuiElement>(new (std::nothrow) sGuiElement);
      // On a failed allocation E_OUTOFMEMORY is returned instead of throwing; elements already
      // added stay.
      if (!e) return E_OUTOFMEMORY;
      control->elements.push_back(std::move(e));
    }
    *control->elements[d.index] = d.element;
  }
  // Initialise runs after the elements are copied, so it can read them; if it fails, AddControl
  // drops the control.
  return control->Initialise();
}

CDXUTControl* CDXUTDialog::AddControl(std::unique_ptr<CDXUTControl> control) {
  // On failure the unique_ptr frees the control, null is returned and the list is unchanged.
  if (!control || FAILED(PrepareControl(control.get()))) return nullptr;
  controls.push_back(std::move(control));
  return controls.back().get();
}

// ---- focus ----------------------------------------------------------------

CDXUTControl* CDXUTDialog::FocusedHere() const {
  CDXUTControl* f = focusedControl;
  // A disabled focused control still holds focusedControl, but this dialog sends it nothing.
  return f && f->dialog == this && f->enabled ? f : nullptr;
}

void CDXUTDialog::FocusControl(CDXUTControl* control) {
  // A null control, one already focused or one that refuses focus leaves focus as it is.
  if (!control || control->hasFocus || !control->AcceptsFocus()) return;
  if (focusedControl) focusedControl->LoseFocus();
  control->GainFocus();
  focusedControl = control;
}

void CDXUTDialog::ReleaseFocus() {
  if (focusedControl) focusedControl->LoseFocus();
  focusedControl = nullptr;
}

void CDXUTDialog::FocusInitialControl() {
  for (const auto& c : controls) {
    // The first control marked isDefault gets focus without being asked AcceptsFocus; with none
    // marked, nothing changes.
    if (!c->isDefault) continue;
    if (focusedControl) focusedControl->LoseFocus();
    c->GainFocus();
    focusedControl = c.get();
    return;
  }
}

void CDXUTDialog::MoveFocus(bool forward) {
  CDXUTControl* from = focusedControl;
  // Only moves focus held by this dialog.
  if (!from || from->dialog != this || controls.empty()) return;
  const int n = static_cast<int>(controls.size());
  int i = from->index;
  // Steps by index, wrapping both ways. With 4 controls and focus at 0, going back visits 3, 2, 1
  // and then returns to 0 and stops, so the 65535 cap only bounds the loop.
  for (int step = 0; step < 65535; ++step) {
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    CDXUTControl* c = controls[i].get();
    if (c == from) return;
    // With keyboard input off no control qualifies, so the walk comes round to the start and focus
    // stays.
    if (!keyboardInput || !c->AcceptsFocus()) continue;
    from->LoseFocus();
    c->GainFocus();
    focusedControl = c;
    return;
  }
}

// ---- messages -------------------------------------------------------------

bool CDXUTDialog::HandleLayoutEditor(UINT msg, LPARAM lParam) {
  CDXUTControl* c = hoveredControl;
  // Only the hovered control of this dialog, and only when movable, can be dragged. The raw lParam
  // coordinates suffice here, because only differences are used.
  if (!c || !c->movable || c->dialog != this) return false;
  const int px = LowWordSigned(lParam), py = HighWordSigned(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      // startX 0 means no press is recorded; the press notes its point and still lets the click
      // through.
      if (g_LayoutDrag.startX == 0) {
        g_LayoutDrag.startX = px;
        g_LayoutDrag.startY = py;
      }
      return false;
    case WM_LBUTTONUP: {
      // A release ends any drag and is swallowed only when a drag happened, so a plain click
      // reaches the control.
      const bool wasDragging = g_LayoutDrag.dragging;
      ResetLayoutDrag();
      return wasDragging;
    }
    case WM_MOUSEMOVE: {
      if (g_LayoutDrag.startX == 0) return false;
      // Moves go in 5-pixel steps, and a drag starts only after at least 10 pixels on one axis.
      // From 100 to 112, sx = 2: the control moves 10, the start becomes 110, and the remaining 2
      // pixels count toward the next step.
      const int sx = (px - g_LayoutDrag.startX) / 5, sy = (py - g_LayoutDrag.startY) / 5;
      if (!g_LayoutDrag.dragging && std::abs(sx) <= 1 && std::abs(sy) <= 1) return false;
      g_LayoutDrag.dragging = true;
      // A refused move leaves the control, but the start still follows the mouse.
      c->MoveBy(5 * sx, 5 * sy);
      g_LayoutDrag.startX += 5 * sx;
      g_LayoutDrag.startY += 5 * sy;
      return true;
    }
    default:
      return false;
  }
}

// The message being routed is saved and restored around each call, so a nested dispatch sees its
// own message and the outer one comes back after.
UINT CDXUTDialog::messageInHand = 0;

bool CDXUTDialog::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT outer = messageInHand;
  messageInHand = msg;
  const bool used = RouteMessage(msg, wParam, lParam);
  messageInHand = outer;
  return used;
}

bool CDXUTDialog::RouteMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The layout editor goes first, even in hidden or minimised dialogs.
  if (HandleLayoutEditor(msg, lParam)) return true;
  if (!visible || minimised) return false;
  if (CDXUTControl* f = FocusedHere()) {
    // This dialog's focused control sees every message before any other handling.
    if (f->HandleWindowMessage(msg, wParam, lParam)) return true;
  }

  // Activation is passed on as gain or loss of focus, without changing focusedControl, and the
  // message is not consumed.
  if (msg == WM_ACTIVATEAPP) {
    if (CDXUTControl* f = FocusedHere()) {
      if (wParam) f->GainFocus();
      else f->LoseFocus();
    }
    return false;
  }

  if (IsKeyMessage(msg)) {
    if (!keyboardInput) return false;
    if (CDXUTControl* f = FocusedHere()) {
      if (f->HandleKeyMessage(msg, wParam, lParam)) return true;
    }
    const UINT key = static_cast<UINT>(wParam);
    if (msg == WM_KEYUP) {
      // Typing into an edit box must never fire a hot key.
      const CDXUTControl* f = focusedControl;
      // The shared focus is checked, so an edit box focused in any dialog blocks this dialog's hot
      // keys.
      if (f && f->type == kControlEditBox) return false;
      for (size_t i = 0; i < controls.size(); ++i) {
        CDXUTControl* c = controls[i].get();
        // The first shown, enabled control in add order whose hotkey matches takes the key; a
        // hotkey of 0 means none.
        if (c->hotkey != 0 && c->hotkey == key && c->IsShown() && c->IsEnabled()) {
          c->ActivateByHotkey();
          return true;
        }
      }
      return false;
    }
    if (msg != WM_KEYDOWN) return false;
    switch (key) {
      case VK_TAB:
        // Shift+Tab moves focus back. With no focus anywhere, Tab focuses the default control;
        // when focus belongs to another dialog, MoveFocus does nothing but the key is still
        // consumed.
        if (focusedControl) MoveFocus(!sys::IsKeyDown(VK_SHIFT));
        else FocusInitialControl();
        return true;
      case VK_LEFT:
      case VK_UP:
        if (!focusedControl) return false;
        MoveFocus(false);
        return true;
      case VK_RIGHT:
      case VK_DOWN:
        if (!focusedControl) return false;
        MoveFocus(true);
        return true;
      default:
        return false;
    }
  }

  if (IsMouseMessage(msg)) {
    if (!mouseInput) return false;
    // Signed words keep positions left of or above the window; subtracting the dialog's position
    // makes them dialog-relative.
    const int px = LowWordSigned(lParam) - x, py = HighWordSigned(lParam) - y;
    CDXUTControl* focused = FocusedHere();
    if (focused && focused->HandleMouseMessage(msg, px, py, wParam, lParam)) return true;
    CDXUTControl* c = HitTestControls(px, py);
    if (c && c->enabled) {
      // The focused control has had this message already: twice would make a
      // drag step or a wheel notch count double.
      if (c != focused && c->HandleMouseMessage(msg, px, py, wParam, lParam)) return true;
    } else if (msg == WM_LBUTTONDOWN) {
      // A left press on empty space or on a disabled control clears this dialog's focus and passes
      // through.
      if (CDXUTControl* f = FocusedHere()) {
        f->LoseFocus();
        focusedControl = nullptr;
      }
      return false;
    }
    // Hover is tracked only for moves that no control consumed.
    if (msg == WM_MOUSEMOVE) TrackMouseOver(px, py);
    return false;
  }
  return false;
}

// ---- drawing --------------------------------------------------------------

void CDXUTDialog::Draw(float elapsed) {
  if (!visible) return;
  cGuiResourceManager* rm = GetGuiResourceManager();
  Device* device = rm ? rm->GetDevice() : nullptr;
  Sprite* sprite = rm ? rm->GetSprite() : nullptr;
  // Without a device or sprite, nothing is drawn.
  if (!device || !sprite) return;
  // The frame's clip is the only state the GUI changes; it comes back after.
  const bool scissorWas = device->ScissorEnabled();
  const RECT clipWas = device->ScissorRect();
  // The sprite saves no device state, so the scissor is saved and restored by hand.
  sprite->Begin(SPRITE_DONOTSAVESTATE | SPRITE_ALPHABLEND);
  sprite->SetTransform(Matrix::Identity());
  // A minimised dialog still opens and closes the batch but draws no controls.
  if (!minimised) {
    CDXUTControl* focused = focusedControl;
    // By index: drawing never changes the list, but stays safe if it did.
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].get() != focused) controls[i]->Draw(device, elapsed);
    }
    // The focused control lies on top of its neighbours.
    if (focused && focused->dialog == this) focused->Draw(device, elapsed);
  }
  sprite->End();
  device->SetScissorRect(clipWas);
  device->EnableScissor(scissorWas);
}

Texture* CDXUTDialog::TextureOfSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(textureSlots.size())) return nullptr;
  cGuiResourceManager* rm = GetGuiResourceManager();
  // An out-of-range slot or a resource id with no node gives null.
  sGuiTextureNode* n = rm ? rm->GetTextureNode(textureSlots[slot]) : nullptr;
  return n ? n->texture.get() : nullptr;
}

Font* CDXUTDialog::FontOfSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(fontSlots.size())) return nullptr;
  cGuiResourceManager* rm = GetGuiResourceManager();
  sGuiFontNode* n = rm ? rm->GetFontNode(fontSlots[slot]) : nullptr;
  return n ? n->font.get() : nullptr;
}

void CDXUTDialog::DrawElementSprite(sGuiElement* element, const RECT& rect, float depth) {
  // A fully transparent colour skips the draw.
  if (!element || element->textureColour.CurrentAlpha() == 0.0f) return;
  DrawTextureRect(TextureOfSlot(element->textureSlot), element->textureRect, rect, depth,
                  element->textureColour.CurrentArgb());
}

void CDXUTDialog::DrawTextureRect(Texture* texture, const RECT& src, const RECT& rect, float depth, uint32_t argb) {
  cGuiResourceManager* rm = GetGuiResourceManager();
  Sprite* sprite = rm ? rm->GetSprite() : nullptr;
  if (!texture || !sprite) return;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  if (sw <= 0 || sh <= 0) return;
  const float sx = static_cast<float>(rect.right - rect.left) / static_cast<float>(sw);
  // Scales the source cell to the target: a 5 x 30 button slice drawn into 40 x 30 gives sx = 8,
  // sy = 1.
  const float sy = static_cast<float>(rect.bottom - rect.top) / static_cast<float>(sh);
  // Scale then move, rather than dividing the position by the scale: the
  // same place without rounding, and no division by a zero scale.
  sprite->SetTransform(Matrix::Multiply(Matrix::Scaling(sx, sy),
                                        Matrix::Translation(static_cast<float>(rect.left + x),
                                                            static_cast<float>(rect.top + y))));
  const Vec3 position{0.0f, 0.0f, depth};
  sprite->Draw(texture, &src, nullptr, &position, argb);
  // Reset so the next draw in the batch is not scaled.
  sprite->SetTransform(Matrix::Identity());
}

void CDXUTDialog::DrawElementText(const wchar_t* text, sGuiElement* element, const RECT& rect, bool shadow,
                                  int count, const RECT* clip) {
  if (!text || !element || element->fontColour.CurrentAlpha() == 0.0f) return;
  cGuiResourceManager* rm = GetGuiResourceManager();
  Sprite* sprite = rm ? rm->GetSprite() : nullptr;
  Device* device = rm ? rm->GetDevice() : nullptr;
  Font* font = FontOfSlot(element->fontSlot);
  if (!sprite || !device || !font) return;
  const uint32_t flags = sprite->Flags();
  const bool scissorWas = device->ScissorEnabled();
  const RECT clipWas = device->ScissorRect();
  if (clip) {
    // Clipping needs the batch split: ending it draws the queued sprites under the old scissor,
    // the clip moves by x and y into screen space, and the batch restarts with the same flags.
    sprite->End();
    device->SetScissorRect(Offset(*clip, x, y));
    device->EnableScissor(true);
    sprite->Begin(flags);
  }
  sprite->SetTransform(Matrix::Identity());
  RECT r = Offset(rect, x, y);
  if (shadow) {
    RECT s = Offset(r, 1, 1);
    // The shadow is black at the text's current alpha, one pixel down and right, and drawn first
    // so the text lies over it; alpha 0.5 gives 127, colour 0x7F000000.
    const uint32_t alpha = static_cast<uint32_t>(element->fontColour.CurrentAlpha() * 255.0f) & 0xFF;
    font->DrawText(sprite, text, count, &s, element->textFormat, alpha << 24);
  }
  font->DrawText(sprite, text, count, &r, element->textFormat, element->fontColour.CurrentArgb());
  // Draws the text under the clip, then puts back the earlier scissor and restarts the batch.
  if (clip) {
    sprite->End();
    device->SetScissorRect(clipWas);
    device->EnableScissor(scissorWas);
    sprite->Begin(flags);
  }
}

void CDXUTDialog::MeasureText(const wchar_t* text, sGuiElement* element, RECT* rect, int count) {
  if (!text || !element || !rect) return;
  if (Font* font = FontOfSlot(element->fontSlot)) {
    // DT_CALCRECT only measures into rect, which stays dialog-relative; with no font, rect is left
    // unchanged.
    font->DrawText(nullptr, text, count, rect, element->textFormat | DT_CALCRECT, 0);
  }
}

void CDXUTDialog::FillRect(const RECT& rect, uint32_t argb) {
  cGuiResourceManager* rm = GetGuiResourceManager();
  Device* device = rm ? rm->GetDevice() : nullptr;
  if (!device) return;
  // Queued sprites are flushed first, so the fill lands over what was drawn before it.
  if (Sprite* sprite = rm->GetSprite()) sprite->Flush();
  device->FillRect(Offset(rect, x, y), argb);
}
