/*
 * Shows a text buffer word-wrapped in a nine-piece frame, with a scroll bar whose positions are
 * lines. RecalculateRects sets the frame, the text area and a page of whole lines. SetContents
 * then measures the wrapped text in the centre piece's width to set the line range, so the rects
 * must be laid out first. Draw moves the text up by the track position times the line height.
 */
#include "gui/memo.h"

#include <algorithm>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_input.h"

using gui::MakeRect;

CDXUTMemo::CDXUTMemo(CDXUTDialog* owner) : CDXUTControl(0, kControlMemo), scrollBar(owner) {
  dialog = owner;
  buffer.dialog = owner;
  // An empty range with a page of 1 hides the thumb until text is set.
  scrollBar.ChangeTrackRange(0, 1);
  scrollBar.ChangePageSize(1);
}

HRESULT CDXUTMemo::Initialise() { return dialog ? dialog->PrepareControl(&scrollBar) : E_INVALIDARG; }

int CDXUTMemo::LineHeight() { return gui::ElementFontHeight(dialog, TextElement()); }

void CDXUTMemo::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  lineHeight = LineHeight();
  gui::NineRectsCentreFirst(boundingBox, gui::Inset(boundingBox, 10, 10), renderRects);
  renderRects[0].right -= scrollBarWidth;  // the text is measured beside the bar
  textRect = gui::Inset(boundingBox, border, border);
  textRect.right -= scrollBarWidth;
  scrollBar.SetLocation(boundingBox.right - scrollBarWidth, boundingBox.top);
  scrollBar.SetSize(scrollBarWidth, height);
  // Without a font the page is one line, not a division by zero.
  scrollBar.ChangePageSize(lineHeight > 0 ? std::max(1, static_cast<int>(textRect.bottom - textRect.top) / lineHeight) : 1);
}

void CDXUTMemo::SetContents(const wchar_t* text) {
  buffer.AssignText(text);
  sGuiElement* e = TextElement();
  lineHeight = LineHeight();
  const RECT& centre = renderRects[0];
  // A zero-height rect of the centre's width, which the measure grows to the wrapped text's
  // height. Without a text element it stays 0, and the range collapses.
  RECT measured = MakeRect(0, 0, centre.right - centre.left, 0);
  if (e) {
    sGuiElement format = *e;
    format.textFormat = memoFormat;
    dialog->MeasureText(buffer.GetText(), &format, &measured);
  }
  const int textHeight = measured.bottom - measured.top;
  // Example: 320 pixels of text in 16-pixel lines gives a range of 0 to 20. Text that fits gets 0
  // to 0, which hides the thumb and puts the position back at 0.
  if (textHeight > centre.bottom - centre.top && lineHeight > 0) {
    scrollBar.ChangeTrackRange(0, textHeight / lineHeight);
  } else {
    scrollBar.ChangeTrackRange(0, 0);
  }
}

void CDXUTMemo::EmptyText() { buffer.Clear(); }

void CDXUTMemo::EmptyText(CDXUTControl* control) {
  if (!control) return;
  // Chooses by the `type` field, not by a runtime type check.
  if (control->type == kControlMemo) static_cast<CDXUTMemo*>(control)->EmptyText();
  else if (control->type == kControlEditBox) static_cast<CDXUTEditBox*>(control)->SetContents(L"");
}

// Scrolls until the last line is at the bottom of the page. With a range of 20 and a page of 12
// the position becomes 8. The index is capped at 99999.
void CDXUTMemo::ScrollToEnd() { scrollBar.ScrollToItem(std::min(scrollBar.end - 1, 99999)); }

// Every key goes to the scroll bar, whatever the memo's enabled or visible state.
bool CDXUTMemo::HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) {
  return scrollBar.HandleKeyMessage(msg, key, lParam);
}

bool CDXUTMemo::HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) {
  if (!enabled || !visible) return false;
  if (msg == WM_LBUTTONDOWN && !hasFocus) CDXUTDialog::FocusControl(this);
  if (scrollBar.HandleMouseMessage(msg, px, py, wParam, lParam)) return true;
  if (msg != WM_MOUSEWHEEL) return false;
  // Same wheel step as the list box: a forward notch scrolls up by the system's line count.
  const int notches = static_cast<int16_t>(HighWord(wParam)) / WHEEL_DELTA;
  scrollBar.ScrollBy(-notches * GuiInput().wheelScrollLines);
  return true;
}

void CDXUTMemo::Draw(Device* device, float elapsed) {
  if (!visible || !dialog) return;
  // Frame pieces are elements 0 to 8, each drawn in its render rect.
  for (int i = 0; i < 9; ++i) {
    if (sGuiElement* e = GetElement(i)) {
      e->textureColour.Blend(kStateNormal, elapsed, 0.7f);
      dialog->DrawElementSprite(e, renderRects[i]);
    }
  }
  if (sGuiElement* e = TextElement()) {
    e->fontColour.Blend(kStateNormal, elapsed, 0.7f);
    // Set every frame, so memoFormat wins over whatever the shared element held.
    e->textFormat = memoFormat;
    RECT r = textRect;
    // Scrolled lines move the text's top edge above textRect.
    r.top -= scrollBar.GetTrackPos() * lineHeight;
    dialog->DrawElementText(buffer.GetText(), e, r, true, -1, &textRect);
  }
  scrollBar.Draw(device, elapsed);
}
