// Finds the texts a dialog draws in less room than they need: a label,
// button, check box, read-only box, list header or cell, combo box's
// selection or drop-down row, or tab strip whose text, measured with the
// font that draws it, is wider (or, word-wrapped, taller) than the rectangle
// it is drawn in; and two labels of one dialog
// whose drawn texts cover each other; and a framed dialog's control that
// leaves its frame. Read under the game lock, once the fonts exist.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/gfx_font.h"
#include "platform/gfx_types.h"
#include "platform/text.h"

namespace labelfit {

// A pixel of slack: the fonts round glyph advances.
constexpr int kSlack = 1;

struct sExtent {
  int width = 0, height = 0;
  bool measured = false;
};

inline sExtent Measure(CDXUTDialog& d, const sGuiElement* e, const std::wstring& text, uint32_t format, int wrapWidth) {
  sExtent x;
  Font* font = e ? d.FontOfSlot(e->fontSlot) : nullptr;
  if (!font || text.empty()) return x;
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  RECT r{0, 0, wrap ? wrapWidth : 0, 0};
  font->DrawText(nullptr, text.c_str(), -1, &r, (format | DT_CALCRECT) & ~DT_NOCLIP, 0);
  x.width = r.right - r.left;
  x.height = r.bottom - r.top;
  x.measured = true;
  return x;
}

// Where the text lands in its box, by the format's alignment.
inline RECT InkRect(const RECT& box, const sExtent& x, uint32_t format) {
  RECT r;
  const int bw = box.right - box.left, bh = box.bottom - box.top;
  r.left = (format & DT_CENTER) ? box.left + (bw - x.width) / 2 : (format & DT_RIGHT) ? box.right - x.width : box.left;
  r.top = (format & DT_VCENTER) ? box.top + (bh - x.height) / 2 : (format & DT_BOTTOM) ? box.bottom - x.height : box.top;
  r.right = r.left + x.width;
  r.bottom = r.top + x.height;
  return r;
}

inline std::string Quote(const std::wstring& text) {
  std::wstring one = text;
  std::replace(one.begin(), one.end(), L'\n', L'|');
  return "\"" + text::WideToUtf8(one.substr(0, 60)) + "\"";
}

struct sInk {
  RECT rect;
  std::string name;
};

class cChecker {
public:
  std::vector<std::string> faults;

  // Every shown control of the dialog with a text; `where` names the screen.
  // The drawn texts go to `screen` too, in screen pixels.
  void Check(CDXUTDialog& d, const std::string& where, std::vector<sInk>* screen = nullptr) {
    if (!d.GetVisible() || d.minimised) return;
    std::vector<sInk> inks;
    for (auto& owned : d.controls) {
      CDXUTControl* c = owned.get();
      if (!c->visible) continue;
      switch (c->type) {
        case kControlStatic: {
          auto* s = static_cast<CDXUTStatic*>(c);
          Label(d, where, *c, s->label, c->GetElement(s->elementVariant), s->labelFormat, c->boundingBox, &inks);
          break;
        }
        case kControlButton: {
          auto* b = static_cast<CDXUTButton*>(c);
          const sGuiElement* e = c->GetElement(1);
          Label(d, where, *c, b->label, e, e ? e->textFormat : 0u, c->boundingBox, nullptr);
          break;
        }
        case kControlCheckBox:
        case kControlRadioButton: {
          auto* b = static_cast<CDXUTCheckBox*>(c);
          const sGuiElement* e = c->GetElement(0);
          Label(d, where, *c, b->label, e, e ? e->textFormat : 0u, b->labelRect, &inks);
          break;
        }
        case kControlEditBox: {
          // A value shown in a disabled box (the panels' fields) must fit its
          // text area; a box the player types into scrolls instead. A box
          // that cuts what it shows is measured by what it draws.
          auto* b = static_cast<CDXUTEditBox*>(c);
          if (b->enabled) break;
          const std::wstring text = b->fitWhenDisabled ? b->ShownText() : std::wstring(b->GetText());
          const sExtent x = Measure(d, c->GetElement(0), text, DT_VCENTER, 0);
          const int room = b->textRect.right - b->textRect.left;
          if (x.measured && x.width > room + kSlack)
            faults.push_back(where + ": " + Name(*c, text) + " is " + std::to_string(x.width) + " px wide in " +
                             std::to_string(room));
          break;
        }
        case kControlListBox:
          List(d, where, *static_cast<CDXUTListBox*>(c));
          break;
        case kControlComboBox:
          Combo(d, where, *static_cast<CDXUTComboBox*>(c));
          break;
        case kControlTabFrame:
          Tabs(where, *static_cast<CDXUTTabFrame*>(c));
          break;
        default:
          break;
      }
    }
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j) {
        if (Overlap(inks[i].rect, inks[j].rect)) faults.push_back(where + ": " + inks[i].name + " overlaps " + inks[j].name);
      }
    if (screen)
      for (sInk ink : inks) {
        ink.rect.left += d.x, ink.rect.right += d.x, ink.rect.top += d.y, ink.rect.bottom += d.y;
        ink.name = where + " " + ink.name;
        screen->push_back(ink);
      }
  }

  // Every shown control of a framed dialog lies within the frame: a control
  // beyond it is drawn over the map, away from its dialog.
  void Inside(CDXUTDialog& d, int frameId, const std::string& where) {
    const CDXUTControl* frame = d.FindControlOfType(frameId, kControlFrame);
    if (!d.GetVisible() || !frame) return;
    for (auto& owned : d.controls) {
      const CDXUTControl* c = owned.get();
      if (c == frame || !c->visible) continue;
      if (c->x < frame->x || c->y < frame->y || c->x + c->width > frame->x + frame->width ||
          c->y + c->height > frame->y + frame->height)
        faults.push_back(where + ": control " + std::to_string(c->id) + " at (" + std::to_string(c->x) + ", " +
                         std::to_string(c->y) + ", " + std::to_string(c->width) + " x " + std::to_string(c->height) +
                         ") leaves its frame (" + std::to_string(frame->x) + ", " + std::to_string(frame->y) + ", " +
                         std::to_string(frame->width) + " x " + std::to_string(frame->height) + ")");
    }
  }

  // Texts of two dialogs drawn over each other.
  void CrossOverlaps(const std::string& where, const std::vector<sInk>& a, const std::vector<sInk>& b) {
    for (const sInk& x : a)
      for (const sInk& y : b)
        if (Overlap(x.rect, y.rect)) faults.push_back(where + ": " + x.name + " overlaps " + y.name);
  }

private:
  // Ink boxes include the line's leading: a few pixels of touch is no overlap.
  static bool Overlap(const RECT& a, const RECT& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 2 && h > 3;
  }

  static std::string Name(const CDXUTControl& c, const std::wstring& text) {
    return "control " + std::to_string(c.id) + " " + Quote(text);
  }

  void Label(CDXUTDialog& d, const std::string& where, const CDXUTControl& c, const std::wstring& text,
             const sGuiElement* e, uint32_t format, const RECT& box, std::vector<sInk>* inks) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    const sExtent x = Measure(d, e, text, format, bw);
    if (!x.measured) return;
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    if (x.width > bw + kSlack) {
      faults.push_back(where + ": " + Name(c, text) + " is " + std::to_string(x.width) + " px wide in " +
                       std::to_string(bw));
    } else if (wrap && x.height > bh + kSlack) {
      faults.push_back(where + ": " + Name(c, text) + " wraps to " + std::to_string(x.height) + " px high in " +
                       std::to_string(bh));
    }
    if (inks) inks->push_back({InkRect(box, x, format), Name(c, text)});
  }

  void List(CDXUTDialog& d, const std::string& where, CDXUTListBox& list) {
    const std::string name = "list " + std::to_string(list.id);
    if (list.columns.empty()) {
      const sGuiElement* e = list.GetElement(8);
      const int room = list.rowsRect.right - list.rowsRect.left;
      for (int r = 0; r < list.GetRowCount(); ++r) {
        const std::wstring shown = list.CellShown(r, 0);
        const sExtent x = Measure(d, e, shown, DT_LEFT | DT_VCENTER, 0);
        if (x.measured && x.width > room + kSlack)
          faults.push_back(where + ": " + name + " row " + Quote(shown) + " is " + std::to_string(x.width) +
                           " px wide in " + std::to_string(room));
      }
      return;
    }
    const sGuiElement* e = list.GetElement(9);
    const bool tall = (list.style & CDXUTListBox::kStyleTallRows) != 0;
    for (size_t c = 0; c < list.columns.size(); ++c) {
      const sListBoxColumn& col = list.columns[c];
      const int headerRoom = col.width;
      const sExtent h = Measure(d, e, col.name, col.columnFormat, 0);
      if (h.measured && h.width > headerRoom + kSlack)
        faults.push_back(where + ": " + name + " header " + Quote(col.name) + " is " + std::to_string(h.width) +
                         " px wide in " + std::to_string(headerRoom));
      if (list.columns.size() < 2) continue;
      for (int r = 0; r < list.GetRowCount(); ++r) {
        // What the cell draws, which a list that cuts its cells ends in "…".
        const std::wstring shown = list.CellShown(r, c);
        const sExtent x = Measure(d, e, shown, col.columnFormat, 0);
        if (!x.measured) continue;
        if (x.width > col.width + kSlack) {
          faults.push_back(where + ": " + name + " cell " + Quote(shown) + " under " + Quote(col.name) + " is " +
                           std::to_string(x.width) + " px wide in " + std::to_string(col.width));
        } else if (!tall && x.height > list.rowHeight + kSlack) {
          faults.push_back(where + ": " + name + " cell " + Quote(shown) + " is " + std::to_string(x.height) +
                           " px high in a row of " + std::to_string(list.rowHeight));
        }
      }
    }
  }

  // The selection in the box and every row of the drop-down, open or not,
  // as the box draws them.
  void Combo(CDXUTDialog& d, const std::string& where, CDXUTComboBox& combo) {
    const std::string name = "combo " + std::to_string(combo.id);
    const sGuiElement* box = combo.GetElement(1);
    const int boxRoom = combo.textRect.right - combo.textRect.left;
    const std::wstring selection = combo.SelectionShown();
    const sExtent s = Measure(d, box, selection, box ? box->textFormat : 0u, 0);
    if (s.measured && s.width > boxRoom + kSlack)
      faults.push_back(where + ": " + name + " selection " + Quote(selection) + " is " + std::to_string(s.width) +
                       " px wide in " + std::to_string(boxRoom));
    const int rowRoom = combo.dropdownTextRect.right - combo.dropdownTextRect.left;
    for (int i = 0; i < combo.GetItemCount(); ++i) {
      const std::wstring shown = combo.ItemShown(i);
      const sGuiElement* e = combo.GetElement(i == combo.focusedItem ? 3 : 12);
      const sExtent x = Measure(d, e, shown, e ? e->textFormat : 0u, 0);
      if (x.measured && x.width > rowRoom + kSlack)
        faults.push_back(where + ": " + name + " row " + Quote(shown) + " is " + std::to_string(x.width) +
                         " px wide in " + std::to_string(rowRoom));
    }
  }

  void Tabs(const std::string& where, CDXUTTabFrame& tabs) {
    int strip = 0;
    for (int i = 0; i < tabs.GetTabCount(); ++i) strip += tabs.GetTab(i)->captionWidth + 20;
    const int room = tabs.stripRect.right - tabs.stripRect.left;
    if (strip > room + kSlack)
      faults.push_back(where + ": tabs " + std::to_string(tabs.id) + " need " + std::to_string(strip) +
                       " px in " + std::to_string(room));
  }
};

}  // namespace labelfit
