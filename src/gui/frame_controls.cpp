/*
 * Lays out and draws the frame and the tab frame. A frame's rectangles come from its bounding box
 * inset by its style's border, and each style draws its own nine consecutive elements. The tab
 * frame sizes its strip from the font of element 13 and measures each caption once in AddTab.
 * SelectTab or a click hides the old tab's range of control ids, raises the tab-changed event,
 * then shows the new tab's range. Draw walks the tabs left to right with the same widths the click
 * test uses.
 */
#include "gui/frame_controls.h"

#include <algorithm>
#include <new>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"

using gui::MakeRect;

namespace {

constexpr size_t kMaxCaption = 255;

// Border width (and height) of each frame style.
int BorderOfStyle(int style) {
  // A style outside 0..2 takes style 0's border.
  static const int borders[3] = {45, 30, 10};
  return style >= 0 && style < 3 ? borders[style] : borders[0];
}

}  // namespace

// ---- frame ----------------------------------------------------------------

CDXUTFrame::CDXUTFrame(CDXUTDialog* owner) : CDXUTControl(0, kControlFrame) { dialog = owner; }

void CDXUTFrame::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const int b = BorderOfStyle(frameStyle);
  // The centre is the bounding box inset by the style's border, which sets how thick the eight
  // edge pieces are.
  gui::NineRectsCentreFirst(boundingBox, gui::Inset(boundingBox, b, b), renderRects);
}

void CDXUTFrame::Draw(Device*, float elapsed) {
  if (!visible || !dialog) return;
  // Clamped so the element index stays within 0..26; style 2, for example, draws elements 18..26.
  const int style = std::clamp(frameStyle, 0, 2);
  for (int i = 0; i < 9; ++i) {
    if (sGuiElement* e = GetElement(9 * style + i)) {
      e->textureColour.Blend(kStateNormal, elapsed, 0.7f);
      dialog->DrawElementSprite(e, renderRects[i]);
    }
  }
}

// ---- tab frame ------------------------------------------------------------

CDXUTTabFrame::CDXUTTabFrame(CDXUTDialog* owner) : CDXUTControl(0, kControlTabFrame) { dialog = owner; }

void CDXUTTabFrame::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const int fontH = gui::ElementFontHeight(dialog, GetElement(13));
  // At least 20 pixels, else the font height plus the padding above and below: a 16-pixel font
  // with padding 5 gives 26.
  const int stripH = std::max(20, fontH + 2 * captionPadding);
  stripRect = MakeRect(boundingBox.left, boundingBox.top, boundingBox.right, boundingBox.top + stripH);
}

void CDXUTTabFrame::ShowTabControls(int tab, bool show) {
  const sTabPage* page = GetTab(tab);
  if (!page || !dialog) return;
  // The counter is wider than int so a range ending at the int maximum still stops.
  for (long long id = page->firstId; id <= page->lastId; ++id)
    if (CDXUTControl* c = dialog->FindControl(static_cast<int>(id))) c->Show(show);
}

HRESULT CDXUTTabFrame::AddTab(const wchar_t* caption, int value, int firstId, int lastId) {
  auto page = std::unique_ptr<sTabPage>(new (std::nothrow) sTabPage);
  if (!page) return E_OUTOFMEMORY;
  page->caption = caption ? std::wstring(caption).substr(0, kMaxCaption) : std::wstring();
  page->captionWidth = gui::ElementTextWidth(dialog, GetElement(13), page->caption.c_str());
  page->value = value;
  page->firstId = firstId;
  page->lastId = lastId;
  tabs.push_back(std::move(page));
  // Pointing activeTab at the new tab makes SelectTab hide the new tab's controls before showing
  // tab 0's, without an event.
  activeTab = GetTabCount() - 1;
  SelectTab(0, false);
  return S_OK;
}

void CDXUTTabFrame::SelectTab(int index, bool notify) {
  if (tabs.empty()) return;
  if (activeTab >= 0) ShowTabControls(activeTab, false);
  // Out-of-range indices clamp: 7 with three tabs selects tab 2, and -1 selects tab 0.
  activeTab = std::clamp(index, 0, GetTabCount() - 1);
  if (notify && dialog) dialog->RaiseEvent(GuiEventTabChanged, true, this, false);
  ShowTabControls(activeTab, true);
}

void CDXUTTabFrame::RemoveAllTabs() {
  // Controls shown by the active tab stay shown.
  tabs.clear();
  activeTab = -1;
}

bool CDXUTTabFrame::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  if (!enabled || !visible) return false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (tabs.empty() || !gui::InRect(stripRect, px, py)) return false;
      int left = stripRect.left;
      for (int i = 0; i < GetTabCount(); ++i) {
        // Each tab spans its caption width plus 20, the two 10-pixel end pieces Draw adds:
        // captions 40 and 60 wide give tabs at left+0..59 and left+60..139.
        const int right = left + tabs[static_cast<size_t>(i)]->captionWidth + 20;
        if (px >= left && px < right) {
          tabPressed = true;
          if (activeTab >= 0) ShowTabControls(activeTab, false);
          activeTab = i;
          if (dialog) dialog->RaiseEvent(GuiEventTabChanged, true, this, false);
          ShowTabControls(activeTab, true);
          break;
        }
        left = right;
      }
      // Every press inside the strip is consumed, even one past the last tab, and a press on the
      // active tab raises the event again.
      return true;
    }
    case WM_LBUTTONUP:
      tabPressed = false;
      return false;
    default:
      return false;
  }
}

void CDXUTTabFrame::Draw(Device*, float elapsed) {
  if (!visible || !dialog) return;
  for (int i = 0; i < 15; ++i) {
    if (sGuiElement* e = GetElement(i)) {
      e->textureColour.Blend(kStateNormal, elapsed, 0.7f);
      if (i >= 9) e->fontColour.Blend(kStateNormal, elapsed, 0.7f);
    }
  }
  RECT body = boundingBox;
  body.top = stripRect.bottom;
  RECT pieces[9];
  gui::NineRects(body, gui::Inset(body, 10, 10), pieces);
  for (int i = 0; i < 9; ++i) dialog->DrawElementSprite(GetElement(i), pieces[i]);

  int left = stripRect.left;
  // A tab starting beyond the strip's right edge ends the loop; one starting inside may run past
  // it.
  for (int i = 0; i < GetTabCount() && left <= stripRect.right; ++i) {
    const sTabPage& tab = *tabs[static_cast<size_t>(i)];
    const int first = i == activeTab ? 9 : 12;
    const int middleRight = left + 10 + tab.captionWidth;
    dialog->DrawElementSprite(GetElement(first), MakeRect(left, stripRect.top, left + 10, stripRect.bottom));
    const RECT middle = MakeRect(left + 10, stripRect.top, middleRight, stripRect.bottom);
    dialog->DrawElementSprite(GetElement(first + 1), middle);
    if (sGuiElement* e = GetElement(first + 1)) {
      // The caption element's format is overwritten on every draw.
      e->textFormat = DT_VCENTER;
      dialog->DrawElementText(tab.caption.c_str(), e, middle);
    }
    dialog->DrawElementSprite(GetElement(first + 2), MakeRect(middleRight, stripRect.top, middleRight + 10, stripRect.bottom));
    left = middleRight + 10;
  }
}
