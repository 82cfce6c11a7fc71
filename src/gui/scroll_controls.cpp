/*
 * Holds three range controls. The scroll bar keeps `start`, `end`, `pageSize` and `position`, and
 * every change passes through Clamp and then UpdateThumb, which places the thumb within the track.
 * Arrow presses step once and arm a repeat that Draw drives each frame through AutoRepeat. Track
 * clicks page, and a thumb drag maps the thumb's top back to a position, with the drag state
 * shared by every scroll bar. The slider maps `value` to a thumb over width - 20 pixels and raises
 * a change event through the dialog. The progress bar turns `value` into a fill over width - 10
 * pixels.
 */
#include "gui/scroll_controls.h"

#include <algorithm>
#include <cstdint>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_input.h"
#include "platform/text.h"
#include "shell/warnings_given.h"

using gui::InRect;
using gui::MakeRect;

namespace {

// Waited before the first repeat of a held arrow. Repeats then come every kRepeatInterval, both
// compared with differences of GuiNow.
constexpr double kRepeatDelay = 0.33;
constexpr double kRepeatInterval = 0.05;

// An empty range gives a thumb and a fill nothing to divide by; say so
// once. A slider over one value (an empty list's 0 to 0) is no fault.
void WarnEmptyRange(const wchar_t* what, int id) {
  // The key names only the kind of control, not its id, so later controls of the same kind share
  // it.
  WarnOnceFor("empty range of a " + text::WideToUtf8(what),
              text::Format(L"%s %i has an empty range; it shows its minimum", what, id));
}

}  // namespace

// ---- scroll bar -----------------------------------------------------------

bool CDXUTScrollBar::thumbDragging = false;
// Static, so one drag state and offset serve every scroll bar.
int CDXUTScrollBar::thumbDragOffset = 0;

CDXUTScrollBar::CDXUTScrollBar(CDXUTDialog* owner) : CDXUTControl(0, kControlScrollBar) { dialog = owner; }

void CDXUTScrollBar::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const RECT& b = boundingBox;
  const int side = b.right - b.left;
  // The arrow buttons are squares of the bar's width. Example: 16 by 200 gives buttons at 0–16 and
  // 184–200 and a track from 16 to 184.
  upButtonRect = MakeRect(b.left, b.top, b.right, b.top + side);
  downButtonRect = MakeRect(b.left, b.bottom - side, b.right, b.bottom);
  trackRect = MakeRect(b.left, upButtonRect.bottom, b.right, downButtonRect.top);
  thumbRect.left = trackRect.left;
  thumbRect.right = trackRect.right;
  UpdateThumb();
}

void CDXUTScrollBar::Clamp() {
  // A page that covers the whole range pins the position at `start`. Otherwise the last page ends
  // at `end`: with 0 to 20 and a page of 12, a position of 15 becomes 8.
  if (position < start || pageSize >= end - start) position = start;
  else if (position + pageSize > end) position = end - pageSize;
}

void CDXUTScrollBar::ChangeTrackRange(int newStart, int newEnd) {
  start = newStart;
  end = newEnd;
  Clamp();
  UpdateThumb();
}

void CDXUTScrollBar::ChangePageSize(int items) {
  pageSize = items;
  Clamp();
  UpdateThumb();
}

void CDXUTScrollBar::ScrollBy(int delta) {
  position += delta;
  Clamp();
  UpdateThumb();
}

void CDXUTScrollBar::ScrollToItem(int item) {
  // The item is clamped to 0 through end - 1, not to `start`. It is brought to the top if above
  // the page, or to the bottom if below: position 0, page 10 and item 14 give 5.
  item = std::clamp(item, 0, std::max(0, end - 1));
  if (item < position) position = item;
  else if (item >= position + pageSize) position = item - pageSize + 1;
  Clamp();
  UpdateThumb();
}

void CDXUTScrollBar::UpdateThumb() {
  const int span = end - start;
  const int trackH = trackRect.bottom - trackRect.top;
  if (span > pageSize) {
    // The thumb is at least 8 pixels long. Example: a 168-pixel track, a page of 12 and a span of
    // 20 give 100. A position of 8 then puts its top 8 * 68 / 8 = 68 below the track's top,
    // touching the bottom. The products are taken in 64 bits.
    const int thumbH = std::max(8, static_cast<int>(static_cast<int64_t>(trackH) * pageSize / span));
    const int travel = span - pageSize;  // above 0 here
    thumbRect.top = trackRect.top + static_cast<int>(static_cast<int64_t>(position - start) * (trackH - thumbH) / travel);
    thumbRect.bottom = thumbRect.top + thumbH;
    showThumb = true;
  } else {
    // When everything fits, the thumb shrinks to nothing at the track's top and is not drawn.
    thumbRect.top = thumbRect.bottom = trackRect.top;
    showThumb = false;
  }
}

bool CDXUTScrollBar::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  // With no thumb the bar ignores all mouse input, so the owner handles clicks, wheel and button
  // up itself.
  if (!showThumb) return false;
  lastMouseX = px;
  lastMouseY = py;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InRect(upButtonRect, px, py)) {
        // Arrow state 1 or 2 marks a held up or down arrow. AutoRepeat moves it to 3 or 4 once
        // repeating starts.
        if (position > start) ScrollBy(-1);
        arrowState = 1;
        arrowTime = GuiNow();
        return true;
      }
      if (InRect(downButtonRect, px, py)) {
        if (position + pageSize < end) ScrollBy(1);
        arrowState = 2;
        arrowTime = GuiNow();
        return true;
      }
      if (InRect(thumbRect, px, py)) {
        thumbDragging = true;
        thumbDragOffset = py - thumbRect.top;
        return true;
      }
      if (px >= thumbRect.left && px < thumbRect.right && InRect(trackRect, px, py)) {
        // A click above the thumb goes back one less than a page, and a click below goes forward
        // the same.
        ScrollBy(py < thumbRect.top ? 1 - pageSize : pageSize - 1);
        return true;
      }
      return false;
    case WM_LBUTTONUP:
      // Returns false so the owner also sees the button up. The list box ends its own drag there.
      // UpdateThumb snaps the freely dragged thumb back to its position.
      thumbDragging = false;
      UpdateThumb();
      arrowState = 0;
      return false;
    case WM_MOUSEMOVE: {
      if (!thumbDragging) return false;
      const int thumbH = thumbRect.bottom - thumbRect.top;
      // The thumb follows the pointer pixel by pixel, kept inside the track. Only button up snaps
      // it back to `position`.
      const int top = std::clamp(py - thumbDragOffset, static_cast<int>(trackRect.top),
                                 std::max(static_cast<int>(trackRect.top), static_cast<int>(trackRect.bottom) - thumbH));
      thumbRect.top = top;
      thumbRect.bottom = top + thumbH;
      const int maxThumb = (trackRect.bottom - trackRect.top) - thumbH;
      const int maxFirst = end - start - pageSize;
      // A thumb as long as its track has no travel to divide by.
      if (maxThumb > 0 && maxFirst > 0) {
        // Adding half a step's pixels rounds to the nearest position. Example: 68 pixels of travel
        // over 8 positions, with the thumb 34 pixels down, gives (34 + 4) * 8 / 68 = 4.
        position = start + ((top - trackRect.top) + maxThumb / (2 * maxFirst)) * maxFirst / maxThumb;
      } else {
        position = start;
      }
      return true;
    }
    default:
      return false;
  }
}

void CDXUTScrollBar::AutoRepeat() {
  const double now = GuiNow();
  // Uses the last pointer position the mouse handler saw. Moving off the arrow pauses the repeat
  // until the pointer returns or the button comes up.
  const bool onUp = InRect(upButtonRect, lastMouseX, lastMouseY);
  const bool onDown = InRect(downButtonRect, lastMouseX, lastMouseY);
  if ((arrowState == 1 && onUp) || (arrowState == 2 && onDown)) {
    if (now - arrowTime > kRepeatDelay) {
      ScrollBy(arrowState == 1 ? -1 : 1);
      arrowState += 2;
      arrowTime = now;
    }
  } else if ((arrowState == 3 && onUp) || (arrowState == 4 && onDown)) {
    if (now - arrowTime > kRepeatInterval) {
      ScrollBy(arrowState == 3 ? -1 : 1);
      arrowTime = now;
    }
  }
}

void CDXUTScrollBar::Draw(Device*, float elapsed) {
  if (!dialog) return;
  // Repeats run from Draw, so they happen at most once per frame.
  AutoRepeat();
  int state;
  if (!visible) state = kStateHidden;
  else if (!enabled || !showThumb) state = kStateDisabled;
  else if (mouseOver) state = kStateMouseOver;
  else if (hasFocus) state = kStateFocus;
  else state = kStateNormal;
  // The track, element 1, is drawn first so the buttons (0 and 2) and the thumb (3) cover it. A
  // hidden thumb still blends its colour but is not drawn.
  const int order[4] = {1, 0, 2, 3};
  const RECT* rects[4] = {&trackRect, &upButtonRect, &downButtonRect, &thumbRect};
  for (int i = 0; i < 4; ++i) {
    sGuiElement* e = GetElement(order[i]);
    if (!e) continue;
    e->textureColour.Blend(state, elapsed, 0.8f);
    if (order[i] == 3 && !showThumb) continue;
    dialog->DrawElementSprite(e, *rects[i]);
  }
}

// ---- slider ---------------------------------------------------------------

CDXUTSlider::CDXUTSlider(CDXUTDialog* owner) : CDXUTControl(0, kControlSlider) { dialog = owner; }

void CDXUTSlider::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const int range = maximum - minimum;
  if (range > 0) {
    // Example: width 120 from 0 to 50 with value 25 gives 100 * 25 / 50 = 50. The 10-pixel thumb
    // then runs 55 to 65 pixels from the left, inside 5-pixel ends.
    thumbOffset = static_cast<int>(static_cast<int64_t>(width - 20) * (value - minimum) / range);
  } else {
    thumbOffset = 0;
    // A range of zero is allowed silently; only a maximum below the minimum warns.
    if (range < 0) WarnEmptyRange(L"slider", id);
  }
  const int left = boundingBox.left + 5 + thumbOffset;
  thumbRect = MakeRect(left, boundingBox.top, left + 10, boundingBox.bottom);
}

int CDXUTSlider::ValueFromX(int px) const {
  const int travel = width - 20;
  if (travel <= 0 || maximum <= minimum) return minimum;
  // In double and held to the range: a range near the int limits (a value
  // from a data file) must not wrap or leave the int range.
  const double perPixel = (static_cast<double>(maximum) - minimum) / travel;
  // The caller's -5 and the +5 here cancel, so the pointer's distance from the box maps straight
  // to a value. The +0.5 then rounds before truncation.
  const double at = minimum + 0.5 + perPixel * (static_cast<double>(px) - boundingBox.left + 5);
  return static_cast<int>(std::clamp(at, static_cast<double>(minimum), static_cast<double>(maximum)));
}

void CDXUTSlider::ApplyValue(int newValue, bool byUser, bool notify) {
  newValue = std::max(minimum, std::min(newValue, maximum));
  // An unchanged value raises no event, though keys and clicks still report themselves handled.
  if (newValue == value) return;
  value = newValue;
  RecalculateRects();
  if (notify && dialog) dialog->RaiseEvent(GuiEventSliderChanged, byUser, this);
}

void CDXUTSlider::ChangeRange(int newMinimum, int newMaximum) {
  minimum = newMinimum;
  maximum = newMaximum;
  const int old = value;
  value = std::max(minimum, std::min(value, maximum));
  RecalculateRects();
  // Only a value pushed by the new range raises an event, marked as not by the user.
  if (value != old && dialog) dialog->RaiseEvent(GuiEventSliderChanged, false, this);
}

bool CDXUTSlider::HandleKeyMessage(UINT msg, WPARAM key, LPARAM) {
  if (!enabled || !visible || msg != WM_KEYDOWN) return false;
  int to;
  switch (key) {
    case VK_HOME: to = minimum; break;
    case VK_END: to = maximum; break;
    // Page keys step by one, the same as the arrows.
    case VK_RIGHT: case VK_DOWN: case VK_NEXT: to = value < maximum ? value + 1 : maximum; break;
    case VK_LEFT: case VK_UP: case VK_PRIOR: to = value > minimum ? value - 1 : minimum; break;
    default: return false;
  }
  ApplyValue(to, true, true);
  return true;
}

bool CDXUTSlider::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  if (!enabled || !visible) return false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InRect(thumbRect, px, py)) {
        pressed = true;
        dragX = px;
        // The offset between the thumb and the press point keeps the thumb from jumping to the
        // pointer while it is dragged.
        dragOffset = thumbOffset - px;
        CDXUTDialog::FocusControl(this);
        return true;
      }
      // A click beside the thumb steps one value toward the click. A click exactly on its left
      // edge does nothing.
      if (!IsPointInside(px, py) || px == thumbRect.left) return false;
      ApplyValue(px > thumbRect.left ? (value < maximum ? value + 1 : maximum) : (value > minimum ? value - 1 : minimum),
                 true, true);
      return true;
    case WM_MOUSEMOVE:
      if (!pressed) return false;
      ApplyValue(ValueFromX(x + dragOffset + px - 5), true, true);
      return true;
    case WM_LBUTTONUP:
      if (!pressed) return false;
      pressed = false;
      CDXUTDialog::ReleaseFocus();
      // Button up always raises a final event, changed value or not.
      if (dialog) dialog->RaiseEvent(GuiEventSliderChanged, true, this);
      return true;
    default:
      return false;
  }
}

void CDXUTSlider::Draw(Device*, float elapsed) {
  if (!dialog) return;
  const int state = gui::StateOf(this, pressed);
  const float rate = state == kStatePressed ? 0.0f : 0.8f;
  sGuiElement* left = GetElement(0);
  sGuiElement* middle = GetElement(1);
  sGuiElement* right = GetElement(2);
  sGuiElement* thumb = GetElement(pressed ? 4 : 3);
  if (!left || !middle || !right || !thumb) return;
  for (sGuiElement* e : {left, middle, right, thumb}) e->textureColour.Blend(state, elapsed, rate);
  const RECT& b = boundingBox;
  // Under 20 pixels each end cap takes half the width and no middle is drawn.
  const bool narrow = width < 20;
  const int cap = narrow ? width / 2 : 10;
  dialog->DrawElementSprite(left, MakeRect(b.left, b.top, b.left + cap, b.bottom));
  if (!narrow) dialog->DrawElementSprite(middle, MakeRect(b.left + cap, b.top, b.right - cap, b.bottom));
  dialog->DrawElementSprite(right, MakeRect(b.right - cap, b.top, b.right, b.bottom));
  dialog->DrawElementSprite(thumb, thumbRect);
}

// ---- progress bar ---------------------------------------------------------

CDXUTProgressBar::CDXUTProgressBar(CDXUTDialog* owner) : CDXUTControl(0, kControlProgressBar) { dialog = owner; }

void CDXUTProgressBar::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const int range = maximum - minimum;
  if (range > 0) {
    // Example: 0 to 200 with value 50 in a bar 110 wide gives 0.25 * 100 = 25 pixels of fill
    // between the 5-pixel caps.
    fillWidth = static_cast<int>(static_cast<double>(value - minimum) / range * (width - 10));
  } else {
    fillWidth = 0;
    // Unlike the slider, a minimum equal to the maximum warns here too.
    WarnEmptyRange(L"progress bar", id);
  }
}

void CDXUTProgressBar::SetProgress(int newValue) {
  value = std::max(minimum, std::min(newValue, maximum));
  RecalculateRects();
}

void CDXUTProgressBar::SetRange(int newMinimum, int newMaximum) {
  minimum = newMinimum;
  maximum = newMaximum;
  // The current value is clamped into the new range and the fill redone.
  SetProgress(value);
}

void CDXUTProgressBar::Draw(Device*, float elapsed) {
  if (!dialog) return;
  int state;
  if (!visible) state = kStateHidden;
  else if (!enabled) state = kStateDisabled;
  else if (mouseOver) state = kStateMouseOver;
  else if (hasFocus) state = kStateFocus;
  else state = kStateNormal;
  const bool started = value > minimum;
  // An empty range shows an empty bar, right cap included.
  const bool full = maximum > minimum && value >= maximum;
  // The left cap switches to element 3 once progress passes the minimum, and the right cap to 5
  // when the bar is full.
  sGuiElement* left = GetElement(started ? 3 : 0);
  sGuiElement* middle = GetElement(1);
  sGuiElement* right = GetElement(full ? 5 : 2);
  sGuiElement* fill = GetElement(4);
  if (!left || !middle || !right || !fill) return;
  for (sGuiElement* e : {left, middle, right, fill}) e->textureColour.Blend(state, elapsed, 0.0f);
  const RECT& b = boundingBox;
  const bool narrow = width < 10;
  const int cap = narrow ? width / 2 : 5;
  dialog->DrawElementSprite(left, MakeRect(b.left, b.top, b.left + cap, b.bottom));
  dialog->DrawElementSprite(right, MakeRect(b.right - cap, b.top, b.right, b.bottom));
  // Under 10 pixels only the two caps are drawn.
  if (narrow) return;
  dialog->DrawElementSprite(middle, MakeRect(b.left + cap, b.top, b.right - cap, b.bottom));
  if (fillWidth > 0) dialog->DrawElementSprite(fill, MakeRect(b.left + cap, b.top, b.left + cap + fillWidth, b.bottom));
}
