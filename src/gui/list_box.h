// The list box: rows of texts in columns under a header that sorts them,
// with single or multiple selection, keyboard moves, a selecting drag, a
// double click that activates a row, and its own scroll bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/scroll_controls.h"

struct sListBoxColumn {
  int width = 0;           // pixels
  std::wstring name;       // under 50 characters
  std::wstring headerHint; // under 256 characters
  uint32_t columnFormat = 0x5;
  int sortType = 0;
  int sortDirection = 0;  // 0 ascending, 1 descending
};

struct sListBoxItem {
  std::vector<std::wstring> texts;  // one per column
  int data = 0;
  RECT activeRect{};
  bool rowSelected = false;
};

// Sort types of a column: how a row's text in it becomes its key.
enum eListSortType {
  kSortNone = 0,
  kSortText = 1,
  kSortInteger = 3,
  kSortPercent = 4,
  kSortDecimal = 5,
  kSortPercentWithRatio = 6,
  kSortSize = 7
};

// The key a text gets for a sort type; texts that do not read as the type
// get the lowest key, so they gather at the top of an ascending sort.
long long ListSortKey(int sortType, const std::wstring& text);

class CDXUTListBox : public CDXUTControl {
public:
  static constexpr int kStyleMultiSelection = 1;
  static constexpr int kStyleTallRows = 2;

  explicit CDXUTListBox(CDXUTDialog* owner);
  HRESULT Initialise() override;
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void EndHover() override;
  void RecalculateRects() override;

  // Names and hints are one string split at ';' and '|'; widths are
  // percentages of the rows' width.
  HRESULT SetColumns(int count, const wchar_t* names, const std::vector<int>& widthPercents);
  void SetColumnSortTypes(int count, const std::vector<int>& types);
  void SetColumnHints(const wchar_t* hints);
  // The texts split at ';' and '|'; separators in a row count as one.
  HRESULT AppendRow(const wchar_t* texts, int data);
  void ClearRows();
  sListBoxItem* RowAt(int index);
  // Single selection: the selected row. Multiple: the first selected row
  // after `previous` (-1 starts at row 0), -1 when none.
  int SelectedRow(int previous = -1);
  void SelectRow(int index, bool notify);
  void SortByColumn(int column);
  void ClickColumnHeader(int column);
  // What the row draws in the column: its text, cut to the column when
  // `fitCells` is given. The picture and its checks read the same.
  std::wstring CellShown(int index, size_t column);
  int GetRowCount() const { return static_cast<int>(rows.size()); }
  int GetColumnCount() const { return static_cast<int>(columns.size()); }

  RECT headerRect{}, rowsRect{}, selectionRect{};
  int hoveredColumn = -1;
  int hoveredRow = -1;
  CDXUTScrollBar scrollBar;
  int scrollBarWidth = 16;
  int border = 6;
  int margin = 5;
  int rowHeight = 0;
  int style = 0;
  int selected = -1;
  int anchor = 0;
  bool dragging = false;
  int sortedColumn = 0;
  std::vector<sListBoxColumn> columns;
  std::vector<std::unique_ptr<sListBoxItem>> rows;
  // Cuts what a cell draws; the rows keep their whole texts, which the
  // sorting and the screens' lookups use.
  TextFitter fitCells = nullptr;

private:
  bool Multi() const { return (style & kStyleMultiSelection) != 0; }
  int FontHeight(int element);
  // The row's element that draws its text, and the width it is drawn in.
  sGuiElement* RowElement(bool isSelected);
  int CellWidth(size_t column) const;
  std::wstring Fit(const std::wstring& text, const sGuiElement& element, int width);
  int RowUnderPoint(int py) const;
  int ColumnUnderPoint(int px) const;
  void ApplyAnchorStateBetween(int from, int to, bool inclusiveTo);
  void SelectionEvent(bool withSound);
};
