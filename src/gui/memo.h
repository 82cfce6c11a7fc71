// The memo: a long, word-wrapped, read-only text in a framed box with a
// vertical scroll bar that counts lines.
#pragma once

#include "gui/edit_box.h"
#include "gui/scroll_controls.h"

class CDXUTMemo : public CDXUTControl {
public:
  explicit CDXUTMemo(CDXUTDialog* owner);
  HRESULT Initialise() override;
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void RecalculateRects() override;

  // Keeps the scroll position, clamped to the new text's lines.
  void SetContents(const wchar_t* text);
  const wchar_t* GetText() const { return buffer.GetText(); }
  // Leaves the scroll range as it was.
  void EmptyText();
  // Empties the text of a memo or an edit box; other controls are left alone.
  static void EmptyText(CDXUTControl* control);
  void ScrollToEnd();

  cGuiTextBuffer buffer;
  int border = 5;
  RECT renderRects[9]{};
  RECT textRect{};
  int lineHeight = 0;
  uint32_t memoFormat = DT_WORDBREAK;
  CDXUTScrollBar scrollBar;
  int scrollBarWidth = 16;

private:
  sGuiElement* TextElement() { return GetElement(elementVariant); }
  int LineHeight();
};
