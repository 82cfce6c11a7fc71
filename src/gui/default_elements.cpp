// The default display elements of every control type, cut from GUI.png,
// which each new control of the dialog copies.
#include "gui/dxut_dialog.h"
#include "gui/gui_resources.h"
#include "shell/gui_layout.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFaded = 0x46FFFFFFu;    // dimmed range controls
constexpr uint32_t kVanished = 0x00FFFFFFu;  // disabled scroll bars disappear

RECT R(int l, int t, int r, int b) {
  RECT x;
  x.left = l, x.top = t, x.right = r, x.bottom = b;
  return x;
}

RECT Cell(int ox, int oy, int size, int col, int row) {
  return R(ox + col * size, oy + row * size, ox + (col + 1) * size, oy + (row + 1) * size);
}

// Nine-piece orders as (column, row) of a 3 x 3 grid.
constexpr int kReadingOrder[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
constexpr int kCentreFirst[9][2] = {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

struct Builder {
  CDXUTDialog* d;
  uint32_t text, highlight;

  // A fresh element: GUI.png, white, font slot 1 in the text colour.
  sGuiElement Base(const RECT& rect, uint32_t format) const {
    sGuiElement e;
    e.SetTexture(0, rect, kWhite);
    e.SetFont(1, text, format);
    return e;
  }
  void Store(int type, int index, const sGuiElement& e) { d->StoreDefaultElement(type, index, e); }
};

void Highlight(sBlendColour& c, uint32_t colour, std::initializer_list<int> states) {
  for (int s : states) c.states[s] = colour;
}

}  // namespace

void CDXUTDialog::SetUpDefaultElements() {
  AssignTexture(0, L"data\\gfx\\GUI.png");
  for (int k = 0; k < kGuiFontCount; ++k) {
    AssignFont(k, g_GuiFonts[k].face, g_GuiFonts[k].height, g_GuiFonts[k].weight);
    g_GuiFonts[k].slot = k;
  }
  Builder b{this, g_GuiFonts[1].colour1, g_GuiFonts[1].colour2};
  const uint32_t text = b.text, hi = b.highlight;

  // Static: text only.
  for (int i = 0; i < 3; ++i) {
    sGuiElement e = b.Base(R(0, 0, 0, 0), 0x5);
    const uint32_t colour = i == 2 ? g_GuiFonts[3].colour1 : text;
    if (i == 2) e.fontSlot = 3;
    e.fontColour.Init(colour, colour);
    b.Store(kControlStatic, i, e);
  }

  // Button: three 5-pixel slices, normal then pressed.
  for (int i = 0; i < 6; ++i) {
    const int left = i < 3 ? 135 + 5 * i : 151 + 5 * (i - 3);
    sGuiElement e = b.Base(R(left, 1926, left + 5, 1956), 0x5);
    e.textureColour.Init(kWhite, kWhite);
    Highlight(e.fontColour, hi, {kStateMouseOver, kStateFocus});
    b.Store(kControlButton, i, e);
  }

  // Check box and radio button: unchecked, checked.
  for (int i = 0; i < 2; ++i) {
    for (int type : {kControlCheckBox, kControlRadioButton}) {
      const int top = type == kControlCheckBox ? 1921 : 1947;
      sGuiElement e = b.Base(R(290 + 26 * i, top, 315 + 26 * i, top + 25), 0x104);
      e.fontColour.Init(text, text);
      b.Store(type, i, e);
    }
  }

  // Combo box: caps and middle, hover bar, the drop-down's nine pieces.
  const RECT comboMain[3] = {R(199, 1926, 229, 1956), R(259, 1926, 289, 1956), R(229, 1926, 259, 1956)};
  for (int i = 0; i < 3; ++i) {
    sGuiElement e = b.Base(comboMain[i], 0x5);
    e.textureColour.Init(kWhite, kFaded);
    e.fontColour.Init(text, text);
    Highlight(e.fontColour, hi, {kStateMouseOver, kStatePressed});
    b.Store(kControlComboBox, i, e);
  }
  {
    sGuiElement e = b.Base(R(212, 2033, 287, 2045), 0x100);
    e.fontColour.Init(hi, hi);
    b.Store(kControlComboBox, 3, e);
  }
  for (int i = 0; i < 9; ++i) {
    sGuiElement e = b.Base(Cell(212, 1957, 25, kReadingOrder[i][0], kReadingOrder[i][1]), 0);
    if (i == 8) {
      e.textFormat = 0x100;
      e.fontColour.Init(hi, text);
      e.fontColour.states[kStateNormal] = text;
    }
    b.Store(kControlComboBox, 4 + i, e);
  }

  // Slider: track slices, thumb, pressed thumb.
  for (int i = 0; i < 5; ++i) {
    const RECT r = i < 3 ? R(136 + 10 * i, 1900, 146 + 10 * i, 1925) : R(167 + 11 * (i - 3), 1900, 177 + 11 * (i - 3), 1925);
    sGuiElement e = b.Base(r, 0x5);
    if (i < 3) e.textureColour.Init(kWhite, kFaded);
    b.Store(kControlSlider, i, e);
  }

  // Progress bar: empty slices, then filled ones a row lower.
  for (int i = 0; i < 6; ++i) {
    const int col = i % 3, top = i < 3 ? 1885 : 1910;
    sGuiElement e = b.Base(R(350 + 5 * col, top, 355 + 5 * col, top + 25), 0x5);
    e.textureColour.Init(kWhite, kFaded);
    b.Store(kControlProgressBar, i, e);
  }

  // Scroll bar: up, track, down, thumb.
  const RECT scroll[4] = {R(290, 1973, 315, 1998), R(290, 1998, 315, 2023), R(290, 2023, 315, 2048),
                          R(316, 1973, 341, 2048)};
  for (int i = 0; i < 4; ++i) {
    sGuiElement e = b.Base(scroll[i], 0x5);
    if (i < 3) e.textureColour.Init(kWhite, kVanished);
    b.Store(kControlScrollBar, i, e);
  }

  // Edit box and memo: nine 10-pixel pieces, centre first.
  for (int type : {kControlEditBox, kControlMemo}) {
    for (int i = 0; i < 9; ++i) {
      sGuiElement e = b.Base(Cell(168, 1926, 10, kCentreFirst[i][0], kCentreFirst[i][1]), 0x5);
      if (i == 0) Highlight(e.fontColour, hi, {kStateMouseOver, kStateFocus});
      b.Store(type, i, e);
    }
  }

  // List box: frame, plain and sorted column separators, row and header highlights.
  for (int i = 0; i < 20; ++i) {
    RECT r;
    if (i < 9) r = Cell(350, 1936, 25, kReadingOrder[i][0], kReadingOrder[i][1]);
    else if (i < 18) r = Cell(425 + 25 * ((i - 9) / 3), 1936, 25, 0, (i - 9) % 3);
    else r = Cell(350 + 25 * (i - 18), 2011, 25, 0, 0);
    sGuiElement e = b.Base(r, 0);
    if (i >= 8 && i <= 17) {
      e.fontColour.Init(text, text);
      Highlight(e.fontColour, hi, {kStateFocus, kStateMouseOver, kStatePressed});
    } else if (i >= 18) {
      e.fontColour.Init(hi, hi);
    }
    b.Store(kControlListBox, i, e);
  }

  // Frame: nine pieces, centre first, for each of the three styles.
  struct Style {
    int x, y, size;
  };
  const Style styles[3] = {{0, 1913, 45}, {1130, 370, 30}, {221, 1895, 10}};
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 9; ++i) {
      const RECT r = Cell(styles[s].x, styles[s].y, styles[s].size, kCentreFirst[i][0], kCentreFirst[i][1]);
      b.Store(kControlFrame, 9 * s + i, b.Base(r, 0x5));
    }
  }

  // Tab frame: nine pieces, then active and inactive tab slices.
  for (int i = 0; i < 15; ++i) {
    RECT r;
    if (i < 9) r = Cell(190, 1895, 10, kReadingOrder[i][0], kReadingOrder[i][1]);
    else r = R(65 + 10 * (i - 9), 1885, 75 + 10 * (i - 9), 1905);
    sGuiElement e = b.Base(r, 0x4);
    if (i >= 9) {
      const uint32_t c = i < 12 ? text : hi;
      e.fontColour.Init(c);
    }
    b.Store(kControlTabFrame, i, e);
  }
}

void CDXUTDialog::AssignFont(int slot, std::wstring_view face, int height, int weight) {
  if (slot < 0) return;
  if (static_cast<int>(fontSlots.size()) <= slot) fontSlots.resize(slot + 1, -1);
  cGuiResourceManager* rm = GetGuiResourceManager();
  fontSlots[slot] = rm ? rm->RegisterFont(face, height, weight) : -1;
}

void CDXUTDialog::AssignTexture(int slot, std::wstring_view fileName) {
  if (slot < 0) return;
  if (static_cast<int>(textureSlots.size()) <= slot) textureSlots.resize(slot + 1, -1);
  cGuiResourceManager* rm = GetGuiResourceManager();
  textureSlots[slot] = rm ? rm->RegisterTexture(fileName) : -1;
}

HRESULT CDXUTDialog::StoreDefaultElement(int type, int index, const sGuiElement& element) {
  for (sGuiElementDefault& d : defaultElements) {
    if (d.type == type && d.index == index) {
      d.element = element;
      return S_OK;
    }
  }
  defaultElements.push_back({type, index, element});
  return S_OK;
}

sGuiElement* CDXUTDialog::LookupDefaultElement(int type, int index) {
  for (sGuiElementDefault& d : defaultElements)
    if (d.type == type && d.index == index) return &d.element;
  return nullptr;
}
