/*
 * A drop-down list control. Closed, it draws left cap, middle and right cap with the selected
 * item's text. Opened, it also draws a nine-piece panel below with the rows that fit, plus its own
 * embedded scroll bar, which must be prepared through Initialise. selected is the committed pick
 * and focusedItem the row the open list points at; opening and every close reset focusedItem to
 * selected. Draw records each item's itemVisible and activeRect, and mouse handling reads them, so
 * hit tests follow the last drawn frame.
 */
#include "gui/combo_box.h"

#include <algorithm>
#include <new>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_input.h"

using gui::InRect;
using gui::MakeRect;

namespace {
// Longer item texts are cut to this many characters.
constexpr size_t kMaxItemText = 255;
}

CDXUTComboBox::CDXUTComboBox(CDXUTDialog* owner) : CDXUTButton(owner), scrollBar(owner) { type = kControlComboBox; }

// Prepares the embedded scroll bar through the owner; without a dialog it fails with E_INVALIDARG.
HRESULT CDXUTComboBox::Initialise() { return dialog ? dialog->PrepareControl(&scrollBar) : E_INVALIDARG; }

void CDXUTComboBox::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const RECT& b = boundingBox;
  const int h = b.bottom - b.top;
  buttonRect = b;
  // The text area leaves a square as wide as the height for the right cap; e.g. bounds
  // (0,0)-(200,20) give textRect (0,0)-(180,20).
  textRect = MakeRect(b.left, b.top, b.right - h, b.bottom);
  // The list hangs one box height below, is dropHeight tall and leaves scrollBarWidth for the bar;
  // e.g. with width 16 and dropHeight 100 the above gives (0,20)-(164,120).
  dropdownRect = MakeRect(textRect.left, textRect.top + h, textRect.right - scrollBarWidth, textRect.bottom + h + dropHeight);
  // The text area is inset by a tenth of each dimension, e.g. 16 and 10 for the list above.
  const int dx = (dropdownRect.right - dropdownRect.left) / 10, dy = (dropdownRect.bottom - dropdownRect.top) / 10;
  dropdownTextRect = gui::Inset(dropdownRect, dx, dy);
  // The bar sits against the list's right edge, 2 pixels lower and 2 pixels shorter than the list.
  scrollBar.SetLocation(dropdownRect.right, dropdownRect.top + 2);
  scrollBar.SetSize(scrollBarWidth, dropdownRect.bottom - dropdownRect.top - 2);
  const int fontH = gui::ElementFontHeight(dialog, GetElement(2));
  // No font yet (or an empty one): one item a page rather than a division by zero.
  scrollBar.ChangePageSize(fontH > 0 ? std::max(1, static_cast<int>(dropdownTextRect.bottom - dropdownTextRect.top) / fontH) : 1);
  // Keeps the committed pick in view after every layout change.
  scrollBar.ScrollToItem(selected);
}

HRESULT CDXUTComboBox::AppendItem(const wchar_t* text, int data) {
  if (!text) return E_INVALIDARG;
  // The nothrow new turns an allocation failure into E_OUTOFMEMORY instead of an exception.
  auto item = std::unique_ptr<sComboBoxItem>(new (std::nothrow) sComboBoxItem);
  if (!item) return E_OUTOFMEMORY;
  item->text = std::wstring(text).substr(0, kMaxItemText);
  item->data = data;
  items.push_back(std::move(item));
  scrollBar.ChangeTrackRange(0, GetItemCount());
  // The first item becomes the selection and raises a non-user event; later items leave the
  // selection alone.
  if (items.size() == 1) {
    selected = focusedItem = 0;
    if (dialog) dialog->RaiseEvent(GuiEventComboSelectionChanged, false, this);
  }
  return S_OK;
}

void CDXUTComboBox::ClearItems() {
  // No event is raised, and the selection becomes -1, so SelectedItem returns what GetItem gives
  // for -1.
  items.clear();
  scrollBar.ChangeTrackRange(0, 1);
  selected = focusedItem = -1;
}

int CDXUTComboBox::FindItemByText(const wchar_t* text, int from) const {
  if (!text) return -1;
  // A negative start is treated as 0; matching is on the whole (possibly cut) text.
  for (int i = std::max(0, from); i < GetItemCount(); ++i)
    if (items[static_cast<size_t>(i)]->text == text) return i;
  return -1;
}

HRESULT CDXUTComboBox::SelectByIndex(int item) {
  // Raises a non-user event even when the item was already selected.
  if (item < 0 || item >= GetItemCount()) return E_INVALIDARG;
  selected = focusedItem = item;
  if (dialog) dialog->RaiseEvent(GuiEventComboSelectionChanged, false, this);
  return S_OK;
}

HRESULT CDXUTComboBox::SelectByData(int data) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (items[static_cast<size_t>(i)]->data == data) return SelectByIndex(i);
  return E_FAIL;
}

sComboBoxItem* CDXUTComboBox::SelectedItem() { return GetItem(selected); }

std::wstring CDXUTComboBox::Fit(const std::wstring& text, int element, int width) {
  const sGuiElement* e = GetElement(element);
  Font* font = fitItems && dialog && e ? dialog->FontOfSlot(e->fontSlot) : nullptr;
  // Without a fit callback, dialog, element or font the text is returned whole.
  return font ? fitItems(*font, text, width) : text;
}

// The selection is drawn with the right cap's element, as the box always has.
std::wstring CDXUTComboBox::SelectionShown() {
  const sComboBoxItem* item = GetItem(selected);
  return item ? Fit(item->text, 1, textRect.right - textRect.left) : std::wstring();
}

// The focused row is drawn in the highlight's font, the others in the rows'.
std::wstring CDXUTComboBox::ItemShown(int i) {
  const sComboBoxItem* item = GetItem(i);
  return item ? Fit(item->text, i == focusedItem ? 3 : 12, dropdownTextRect.right - dropdownTextRect.left)
              : std::wstring();
}

int CDXUTComboBox::SelectedItemData() {
  const sComboBoxItem* item = SelectedItem();
  // Returns 0 when nothing is selected, which looks the same as an item whose data is 0.
  return item ? item->data : 0;
}

void CDXUTComboBox::SetFontColour(uint32_t argb) {
  // Only elements 0 and 2 change; the right cap element, which draws the selection text, keeps its
  // colour.
  for (int i : {0, 2})
    if (sGuiElement* e = GetElement(i)) e->fontColour.states[kStateNormal] = argb;
}

void CDXUTComboBox::LoseFocus() {
  hasFocus = false;
  // Losing focus closes the list without committing the row it pointed at.
  CloseKeepingPick();
}

// The open list only points at an item: the pick stays what it was until
// Enter, F4 or a click on an item makes it, so whatever closes the list
// otherwise leaves the box showing what the owner holds.
void CDXUTComboBox::CloseKeepingPick() {
  opened = false;
  focusedItem = selected;
}

void CDXUTComboBox::Open() {
  opened = true;
  focusedItem = selected;
  RecalculateRects();
}

void CDXUTComboBox::PickFocused() {
  // Commits only an in-range row and raises a user event; closing then resets focusedItem to the
  // new pick.
  if (focusedItem >= 0 && focusedItem < GetItemCount()) {
    selected = focusedItem;
    UserSelected();
  }
  CloseKeepingPick();
  ReleaseFocusWithoutKeyboard();
}

bool CDXUTComboBox::TakesKeyFirst(UINT key) const {
  // Reports the navigation keys only while the list is open and the dialog takes keyboard input.
  if (!opened || !enabled || !visible || !dialog || !dialog->keyboardInput) return false;
  switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_F4:
      return true;
    default:
      return false;
  }
}

void CDXUTComboBox::UserSelected() {
  if (dialog) dialog->RaiseEvent(GuiEventComboSelectionChanged, true, this);
}

void CDXUTComboBox::ReleaseFocusWithoutKeyboard() {
  if (dialog && !dialog->keyboardInput) CDXUTDialog::ReleaseFocus();
}

void CDXUTComboBox::ActivateByHotkey() {
  // Cycles the pick forward with wrap-around, e.g. 3 items with selected 2 go to 0; ignored while
  // open, when empty or with no selection.
  if (opened || selected < 0 || items.empty()) return;
  selected = focusedItem = (selected + 1) % GetItemCount();
  UserSelected();
}

bool CDXUTComboBox::HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) {
  if (!enabled || !visible) return false;
  // The scroll bar sees keys before the list does.
  if (scrollBar.HandleKeyMessage(msg, key, lParam)) return true;
  if (msg != WM_KEYDOWN) return false;
  switch (key) {
    case VK_RETURN:
      if (!opened) return false;
      PickFocused();
      return true;
    case VK_ESCAPE:
      if (!opened) return false;
      CloseKeepingPick();
      ReleaseFocusWithoutKeyboard();
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const int step = key == VK_LEFT || key == VK_UP ? -1 : 1;
      if (opened) {
        const int to = focusedItem + step;
        // At either end nothing moves, but the key is still consumed.
        if (to >= 0 && to < GetItemCount()) {
          focusedItem = to;
          scrollBar.ScrollToItem(focusedItem);
        }
        return true;
      }
      // On the closed box each key is a pick of its own.
      const int to = selected + step;
      if (to >= 0 && to < GetItemCount()) {
        selected = focusedItem = to;
        UserSelected();
      }
      return true;
    }
    case VK_F4:
      // Auto-repeats of a held F4, flagged in lParam, are swallowed so the list does not flip open
      // and shut.
      if (lParam & KF_REPEAT_BIT) return true;
      if (opened) PickFocused();
      else Open();
      return true;
    default:
      return false;
  }
}

bool CDXUTComboBox::HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) {
  if (!enabled || !visible) return false;
  // The scroll bar only gets mouse input while the list is open.
  if (opened && scrollBar.HandleMouseMessage(msg, px, py, wParam, lParam)) return true;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!opened || !InRect(dropdownRect, px, py)) return false;
      for (int i = 0; i < GetItemCount(); ++i) {
        const sComboBoxItem& item = *items[static_cast<size_t>(i)];
        // Rows come from the last Draw; if several contain the point, the last one wins.
        if (item.itemVisible && InRect(item.activeRect, px, py)) focusedItem = i;
      }
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsPointInside(px, py)) {
        pressed = true;
        if (!hasFocus) CDXUTDialog::FocusControl(this);
        // If the dialog did not give this control the focus, the click is consumed without opening
        // the list.
        if (!hasFocus) return true;
        if (opened) {
          CloseKeepingPick();
          ReleaseFocusWithoutKeyboard();
        } else {
          Open();
        }
        return true;
      }
      if (!opened) return false;
      if (InRect(dropdownRect, px, py)) {
        // The walk starts at the scroll position, since rows above it are not drawn.
        for (int i = scrollBar.GetTrackPos(); i < GetItemCount(); ++i) {
          const sComboBoxItem& item = *items[static_cast<size_t>(i)];
          if (!item.itemVisible || !InRect(item.activeRect, px, py)) continue;
          focusedItem = i;
          PickFocused();
          return true;
        }
        // Between the rows: the list stays as it was, and goes.
        CloseKeepingPick();
        return true;
      }
      // A click elsewhere closes the list with the pick it had, and goes on
      // to whatever it was aimed at.
      CloseKeepingPick();
      pressed = false;
      ReleaseFocusWithoutKeyboard();
      return false;
    case WM_LBUTTONUP:
      if (!pressed) return false;
      pressed = false;
      return IsPointInside(px, py);
    case WM_MOUSEWHEEL: {
      // The signed high word of wParam divided by WHEEL_DELTA; e.g. 240 gives 2 and -120 gives -1.
      const int notches = static_cast<int16_t>(HighWord(wParam)) / WHEEL_DELTA;
      if (opened) {
        scrollBar.ScrollBy(-notches * GuiInput().wheelScrollLines);
        return true;
      }
      // Closed, one wheel message moves the pick by one row whatever the notch count; wheel up
      // moves toward item 0.
      const int to = notches > 0 ? selected - 1 : selected + 1;
      if (to >= 0 && to < GetItemCount()) {
        selected = focusedItem = to;
        UserSelected();
      }
      return true;
    }
    default:
      return false;
  }
}

void CDXUTComboBox::Draw(Device* device, float elapsed) {
  if (!dialog) return;
  if (opened) {
    scrollBar.Draw(device, elapsed);
    // The panel is cut into nine pieces drawn with elements 4 to 12, leaving a 25-pixel border.
    RECT inner = gui::Inset(dropdownRect, 25, 25);
    RECT pieces[9];
    gui::NineRects(dropdownRect, inner, pieces);
    for (int i = 0; i < 9; ++i) {
      if (sGuiElement* e = GetElement(4 + i)) {
        e->textureColour.Blend(kStateNormal, elapsed, 0.8f);
        e->fontColour.Blend(kStateNormal, elapsed, 0.8f);
        dialog->DrawElementSprite(e, pieces[i]);
      }
    }
    sGuiElement* highlight = GetElement(3);
    sGuiElement* itemElement = GetElement(12);
    if (highlight && itemElement) {
      highlight->fontColour.Blend(kStateNormal, elapsed, 0.0f);
      itemElement->fontColour.Blend(kStateNormal, elapsed, 0.0f);
      const int rowH = gui::ElementFontHeight(dialog, itemElement);
      int top = dropdownTextRect.top;
      for (int i = 0; i < GetItemCount(); ++i) {
        sComboBoxItem& item = *items[static_cast<size_t>(i)];
        // A row shows only at or past the scroll position and when it fits fully; e.g. a 60-pixel
        // area with 16-pixel rows shows 3. A zero font height hides every row.
        const bool fits = rowH > 0 && i >= scrollBar.GetTrackPos() && top + rowH <= dropdownTextRect.bottom;
        item.itemVisible = fits;
        if (!fits) continue;
        item.activeRect = MakeRect(dropdownTextRect.left, top, dropdownTextRect.right, top + rowH);
        top += rowH;
        sGuiElement* text = itemElement;
        if (i == focusedItem) {
          highlight->textureColour.Blend(kStateNormal, elapsed, 0.0f);
          // The highlight spans the whole list width and reaches 2 pixels above and below the row.
          dialog->DrawElementSprite(highlight, MakeRect(dropdownRect.left, item.activeRect.top - 2, dropdownRect.right,
                                                        item.activeRect.bottom + 2));
          text = highlight;
        }
        dialog->DrawElementText(ItemShown(i).c_str(), text, item.activeRect);
      }
    }
  }

  // The box draws as pressed while it is pressed or open.
  const int state = gui::StateOf(this, pressed || opened);
  sGuiElement* left = GetElement(0);
  sGuiElement* right = GetElement(1);
  sGuiElement* middle = GetElement(2);
  if (!left || !right || !middle) return;
  for (sGuiElement* e : {left, right, middle}) {
    e->textureColour.Blend(state, elapsed, 0.8f);
    e->fontColour.Blend(state, elapsed, 0.8f);
  }
  const int h = textRect.bottom - textRect.top;
  const RECT& b = boundingBox;
  // When the box is less than twice as wide as it is tall, the caps each take half the width and
  // the middle is skipped; e.g. width 30 with height 20 gives caps of 15.
  const bool narrow = width < 2 * h;
  const int cap = narrow ? width / 2 : h;
  dialog->DrawElementSprite(left, MakeRect(b.left, b.top, b.left + cap, b.top + h));
  if (!narrow) dialog->DrawElementSprite(middle, MakeRect(b.left + cap, b.top, b.right - cap, b.top + h));
  dialog->DrawElementSprite(right, MakeRect(b.right - cap, b.top, b.right, b.top + h));
  // The selection text is drawn only when a selected item exists.
  if (GetItem(selected)) dialog->DrawElementText(SelectionShown().c_str(), right, textRect);
}
