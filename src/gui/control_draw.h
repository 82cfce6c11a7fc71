// Small helpers the control families share for their state and pieces.
#pragma once

#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_element.h"

namespace gui {

inline RECT MakeRect(int l, int t, int r, int b) {
  RECT x;
  x.left = l, x.top = t, x.right = r, x.bottom = b;
  return x;
}

inline bool InRect(const RECT& r, int px, int py) {
  return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

inline RECT Inset(const RECT& r, int dx, int dy) { return MakeRect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy); }

// Hidden, disabled, pressed, mouse-over, focus, normal: the first that holds.
inline int StateOf(const CDXUTControl* c, bool pressed) {
  if (!c->visible) return kStateHidden;
  if (!c->enabled) return kStateDisabled;
  if (pressed) return kStatePressed;
  if (c->mouseOver) return kStateMouseOver;
  if (c->hasFocus) return kStateFocus;
  return kStateNormal;
}

// Nine rectangles around `inner` inside `outer`, in reading order:
// top-left, top, top-right, left, centre, right, bottom-left, bottom,
// bottom-right.
inline void NineRects(const RECT& outer, const RECT& inner, RECT out[9]) {
  const int xs[4] = {outer.left, inner.left, inner.right, outer.right};
  const int ys[4] = {outer.top, inner.top, inner.bottom, outer.bottom};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[row * 3 + col] = MakeRect(xs[col], ys[row], xs[col + 1], ys[row + 1]);
}

// The same nine, centre first (the order of the edit box, memo and frame).
inline void NineRectsCentreFirst(const RECT& outer, const RECT& inner, RECT out[9]) {
  RECT r[9];
  NineRects(outer, inner, r);
  const int order[9] = {4, 0, 1, 2, 3, 5, 6, 7, 8};
  for (int i = 0; i < 9; ++i) out[i] = r[order[i]];
}

// Height of the font an element draws with; 0 when there is none.
int ElementFontHeight(CDXUTDialog* dialog, const sGuiElement* element);
// Width of `count` characters of `text` in the element's font.
int ElementTextWidth(CDXUTDialog* dialog, const sGuiElement* element, const wchar_t* text, int count = -1);

}  // namespace gui
