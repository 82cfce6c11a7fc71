// The combo box: a button showing the selected item, with a drop-down list
// of items and its own scroll bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"

struct sComboBoxItem {
  std::wstring text;  // at most 255 characters
  int data = 0;
  RECT activeRect{};
  bool itemVisible = false;
};

class CDXUTComboBox : public CDXUTButton {
public:
  explicit CDXUTComboBox(CDXUTDialog* owner);
  HRESULT Initialise() override;
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  void ActivateByHotkey() override;
  bool TakesKeyFirst(UINT key) const override;
  void LoseFocus() override;
  void SetFontColour(uint32_t argb) override;
  void RecalculateRects() override;

  // The first item added becomes the selection (a programmatic event).
  HRESULT AppendItem(const wchar_t* text, int data);
  void ClearItems();
  int FindItemByText(const wchar_t* text, int from = 0) const;
  bool HasItem(const wchar_t* text, int from = 0) const { return FindItemByText(text, from) >= 0; }
  HRESULT SelectByIndex(int item);
  HRESULT SelectByData(int data);
  sComboBoxItem* SelectedItem();
  int SelectedItemData();
  int GetItemCount() const { return static_cast<int>(items.size()); }
  sComboBoxItem* GetItem(int i) {
    return i >= 0 && i < GetItemCount() ? items[static_cast<size_t>(i)].get() : nullptr;
  }
  // What the box draws of the selection, and of an item in the drop-down:
  // the text, cut to its room when `fitItems` is given. The picture and its
  // checks read the same.
  std::wstring SelectionShown();
  std::wstring ItemShown(int i);

  int selected = -1;
  int focusedItem = -1;
  int dropHeight = 100;
  CDXUTScrollBar scrollBar;
  int scrollBarWidth = 25;
  bool opened = false;
  RECT textRect{}, buttonRect{}, dropdownRect{}, dropdownTextRect{};
  std::vector<std::unique_ptr<sComboBoxItem>> items;
  // Cuts what the box draws; the items keep their whole texts, which the
  // lookups by text use.
  TextFitter fitItems = nullptr;

private:
  std::wstring Fit(const std::wstring& text, int element, int width);
  void UserSelected();
  void ReleaseFocusWithoutKeyboard();
  void Open();
  void CloseKeepingPick();
  // The focused item becomes the pick, which the owner hears of.
  void PickFocused();
};
