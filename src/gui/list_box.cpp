/*
 * Keeps a table of rows under a header of columns and draws it with its own scroll bar. The scroll
 * bar's track range is the row count and its page is how many rows fit, so its track position is
 * always the first drawn row. Sorting turns each row's text in one column into a key with
 * ListSortKey, stable-sorts the rows and keeps the selected row selected where it lands. The key
 * and mouse handlers move `selected`, and in multiple selection each row's `rowSelected` flag,
 * around `anchor`, then raise a selection event through the dialog. Draw also stores each visible
 * row's `activeRect`.
 */
#include "gui/list_box.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <new>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_input.h"
#include "shell/cursor.h"

using gui::InRect;
using gui::MakeRect;

namespace {

// Column names are cut to this many characters.
constexpr size_t kMaxColumnName = 49;
// Header hints are cut to this many characters.
constexpr size_t kMaxHeaderHint = 255;
// Key for a text that does not read as its sort type. ScanInt stays within the int range,
// ScanHundredths stays near 1e13 and a size key is a product of two ints, so this is below every
// parsed key.
constexpr long long kNoKey = LLONG_MIN;

// Pieces between ';' and '|'; runs of separators count as one.
std::vector<std::wstring> SplitFields(const wchar_t* s) {
  // A null string gives no pieces. Empty pieces are dropped: "a;;b|" gives {"a", "b"}, so a field
  // cannot be kept empty.
  std::vector<std::wstring> out;
  if (!s) return out;
  std::wstring piece;
  for (const wchar_t* p = s;; ++p) {
    if (*p == L';' || *p == L'|' || *p == 0) {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*p == 0) break;
    } else {
      piece.push_back(*p);
    }
  }
  return out;
}

// Reads an integer the way a "%i" conversion does: white space, a sign,
// then decimal, octal after a leading 0 or hexadecimal after 0x.
bool ScanInt(const std::wstring& s, size_t& i, long long& out) {
  while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
  // White space and the sign are used up even when no digits follow, so `i` moves forward on
  // failure too.
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
  int base = 10;
  // A leading 0 switches to octal: "017" reads 15, and "08" reads 0 and stops at the 8.
  if (i < s.size() && s[i] == L'0') {
    base = 8;
    // 0x counts only when a hex digit follows, so "0x" alone reads as 0 and stops at the x.
    if (i + 2 < s.size() && (s[i + 1] == L'x' || s[i + 1] == L'X') && std::iswxdigit(static_cast<wint_t>(s[i + 2]))) {
      base = 16;
      i += 2;
    }
  }
  auto digit = [&](wchar_t c) -> int {
    if (c >= L'0' && c <= L'9') return c - L'0' < base ? c - L'0' : -1;
    if (base == 16 && c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (base == 16 && c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  // `first` marks where the digits begin, so a text with no digit returns false.
  const size_t first = i;
  long long v = 0;
  // The value is capped at INT_MAX + 1 while reading, so long digit runs cannot overflow. The
  // clamp below then gives "-2147483648" INT_MIN and "2147483648" INT_MAX.
  for (int d; i < s.size() && (d = digit(s[i])) >= 0; ++i) v = std::min(v * base + d, static_cast<long long>(INT_MAX) + 1);
  if (i == first) return false;
  v = negative ? -v : v;
  out = std::clamp(v, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
  return true;
}

// The decimal number at the start of the text, in hundredths, cut (not
// rounded) after the second decimal.
bool ScanHundredths(const std::wstring& s, long long& out) {
  size_t i = 0;
  while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
  // Examples: "12.345" gives 1234, "3.5" gives 350, ".5" gives 50 and "-1.25" gives -125.
  long long whole = 0, fraction = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i, any = true)
    whole = std::min(whole * 10 + (s[i] - L'0'), 100000000000LL);
  // The loop runs twice even when digits are missing, so each absent place still multiplies by
  // ten: "3.5" gets fraction 50.
  if (i < s.size() && s[i] == L'.') {
    ++i;
    for (int k = 0; k < 2; ++k) {
      fraction *= 10;
      if (i < s.size() && s[i] >= L'0' && s[i] <= L'9') fraction += s[i++] - L'0', any = true;
    }
  }
  // `any` is set by a digit on either side of the point, so "." alone or an empty text fails.
  if (!any) return false;
  out = (negative ? -1 : 1) * (whole * 100 + fraction);
  return true;
}

}  // namespace

// Integer and percent types read only the leading integer, so "45%" gives 45. A size reads
// "800x600" as 480000, while "800 x 600" fails because the x must follow the first number at once.
// Text, none and any other type value give 0, because text sorting compares strings and not keys.
long long ListSortKey(int sortType, const std::wstring& text) {
  size_t i = 0;
  long long a = 0, b = 0;
  switch (sortType) {
    case kSortInteger:
    case kSortPercent:
    case kSortPercentWithRatio:
      return ScanInt(text, i, a) ? a : kNoKey;
    case kSortDecimal:
      return ScanHundredths(text, a) ? a : kNoKey;
    case kSortSize:
      if (!ScanInt(text, i, a) || i >= text.size() || text[i] != L'x') return kNoKey;
      ++i;
      return ScanInt(text, i, b) ? a * b : kNoKey;
    default:
      return 0;
  }
}

// The scroll bar gets the same owner dialog as the list box.
CDXUTListBox::CDXUTListBox(CDXUTDialog* owner) : CDXUTControl(0, kControlListBox), scrollBar(owner) { dialog = owner; }

// The scroll bar is prepared through the dialog. Without a dialog this fails with E_INVALIDARG.
HRESULT CDXUTListBox::Initialise() { return dialog ? dialog->PrepareControl(&scrollBar) : E_INVALIDARG; }

int CDXUTListBox::FontHeight(int element) { return gui::ElementFontHeight(dialog, GetElement(element)); }

// The header is one line of element 0's font. The rows sit below it, narrowed by `margin` on both
// sides, and the scroll bar takes the right edge.
void CDXUTListBox::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  const int h = FontHeight(0);
  selectionRect = boundingBox;
  selectionRect.right -= scrollBarWidth;
  selectionRect = gui::Inset(selectionRect, border, border);
  headerRect = MakeRect(selectionRect.left, selectionRect.top, selectionRect.right, selectionRect.top + h);
  rowsRect = MakeRect(selectionRect.left + margin, headerRect.bottom, selectionRect.right - margin, selectionRect.bottom);
  scrollBar.SetLocation(boundingBox.right - scrollBarWidth, boundingBox.top);
  scrollBar.SetSize(scrollBarWidth, height);
  // The page is measured in element 0's font height. With tall rows, 16 pixels give 40, and rows
  // 200 pixels high give a page of 5.
  const int line = (style & kStyleTallRows) ? static_cast<int>(h * 2.5) : h;
  // Without a font the page is one row, not a division by zero.
  scrollBar.ChangePageSize(line > 0 ? std::max(1, static_cast<int>(rowsRect.bottom - rowsRect.top) / line) : 1);
  // Rows use element 9 once columns exist and element 8 without them. Draw recomputes `rowHeight`
  // the same way each frame.
  const int rowFont = FontHeight(columns.empty() ? 8 : 9);
  rowHeight = (style & kStyleTallRows) ? static_cast<int>(rowFont * 2.5) : rowFont;
  // A resize keeps the selected row in view.
  if (selected >= 0) scrollBar.ScrollToItem(selected);
}

// Replaces every column, which resets sort types and hints, so set those afterwards. Missing names
// stay empty and missing percents give width 0. Widths come from the rows' width at this call and
// are not redone on a later resize.
HRESULT CDXUTListBox::SetColumns(int count, const wchar_t* names, const std::vector<int>& widthPercents) {
  columns.clear();
  const std::vector<std::wstring> split = SplitFields(names);
  const int rowsWidth = rowsRect.right - rowsRect.left;
  for (int i = 0; i < count; ++i) {
    sListBoxColumn c;
    if (i < static_cast<int>(split.size())) c.name = split[static_cast<size_t>(i)].substr(0, kMaxColumnName);
    const int percent = i < static_cast<int>(widthPercents.size()) ? widthPercents[static_cast<size_t>(i)] : 0;
    // Example: rows 400 pixels wide at 25 percent give 100. The product is taken in long long so
    // it cannot overflow.
    c.width = static_cast<int>(static_cast<long long>(rowsWidth) * percent / 100);
    // The first column is drawn left-aligned and the others centred.
    c.columnFormat = i == 0 ? (DT_LEFT | DT_VCENTER) : (DT_CENTER | DT_VCENTER);
    columns.push_back(c);
  }
  RecalculateRects();  // rows take the header's font now
  return S_OK;
}

// Only the first columns covered by `count`, the columns and `types` all at once are set; the rest
// keep their type.
void CDXUTListBox::SetColumnSortTypes(int count, const std::vector<int>& types) {
  for (int i = 0; i < count && i < GetColumnCount() && i < static_cast<int>(types.size()); ++i)
    columns[static_cast<size_t>(i)].sortType = types[static_cast<size_t>(i)];
}

// Every column is reset, and columns past the last hint get an empty one.
void CDXUTListBox::SetColumnHints(const wchar_t* hints) {
  const std::vector<std::wstring> split = SplitFields(hints);
  for (size_t i = 0; i < columns.size(); ++i)
    columns[i].headerHint = i < split.size() ? split[i].substr(0, kMaxHeaderHint) : std::wstring();
}

// The allocation does not throw, so running out of memory returns E_OUTOFMEMORY. The selection is
// left as it was.
HRESULT CDXUTListBox::AppendRow(const wchar_t* texts, int data) {
  auto row = std::unique_ptr<sListBoxItem>(new (std::nothrow) sListBoxItem);
  if (!row) return E_OUTOFMEMORY;
  row->texts = SplitFields(texts);
  row->data = data;
  rows.push_back(std::move(row));
  // The track range follows the row count, so the thumb and the page clamp track the rows.
  scrollBar.ChangeTrackRange(0, GetRowCount());
  return S_OK;
}

void CDXUTListBox::ClearRows() {
  rows.clear();
  // A range of 0 to 1 fits within any page of at least one, so the thumb hides and the position
  // returns to 0.
  scrollBar.ChangeTrackRange(0, 1);
  selected = -1;
}

// Gives null for any index out of range, including -1, which callers use as their bounds check.
sListBoxItem* CDXUTListBox::RowAt(int index) {
  return index >= 0 && index < GetRowCount() ? rows[static_cast<size_t>(index)].get() : nullptr;
}

// In multiple selection, pass -1, then each result back in, to walk every selected row until -1
// comes back. In single selection `previous` is ignored.
int CDXUTListBox::SelectedRow(int previous) {
  if (!Multi()) return selected;
  // Any value below -1 gives -1 at once and does not wrap into the list.
  if (previous < -1) return -1;
  for (int i = previous + 1; i < GetRowCount(); ++i)
    if (rows[static_cast<size_t>(i)]->rowSelected) return i;
  return -1;
}

void CDXUTListBox::SelectionEvent(bool withSound) {
  if (dialog) dialog->RaiseEvent(GuiEventListBoxSelection, true, this, withSound);
}

// The index is clamped, so 99 in a list of 5 selects row 4 and -1 selects row 0. In multiple
// selection the row joins the selection without clearing the others, and it becomes the anchor.
void CDXUTListBox::SelectRow(int index, bool notify) {
  if (rows.empty()) return;
  index = std::clamp(index, 0, GetRowCount() - 1);
  if (index != selected) {
    selected = index;
    if (Multi()) {
      rows[static_cast<size_t>(selected)]->rowSelected = true;
      anchor = selected;
    }
    scrollBar.ScrollToItem(selected);
  }
  // Owners ask for this event whatever the dialog's program-event flag says.
  if (notify) SelectionEvent(true);
}

void CDXUTListBox::SortByColumn(int column) {
  if (column < 0 || column >= GetColumnCount()) return;
  const sListBoxColumn& col = columns[static_cast<size_t>(column)];
  if (col.sortType == kSortNone || rows.empty()) return;
  // Each record keeps the row's old index, its text in the column, the row itself (moved out) and
  // its key. The rows vector holds empty pointers until the loop below moves every row back.
  struct sListBoxSortKey {
    int oldIndex;
    std::wstring text;
    std::unique_ptr<sListBoxItem> row;
    long long key;
  };
  std::vector<sListBoxSortKey> records;
  records.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& texts = rows[i]->texts;
    std::wstring text = static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : std::wstring();
    const long long key = ListSortKey(col.sortType, text);
    records.push_back({static_cast<int>(i), std::move(text), std::move(rows[i]), key});
  }
  // Text compares code units, so it is case-sensitive. A stable sort keeps rows with equal texts
  // or keys in their previous order. Other type values such as 2 leave the order alone, though
  // descending still reverses it.
  if (col.sortType == kSortText) {
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.text < b.text; });
  } else if (col.sortType >= kSortInteger && col.sortType <= kSortSize) {
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  }
  // Descending reverses the ascending result, so unreadable texts, which hold kNoKey, end at the
  // bottom and ties come out in reverse order.
  if (col.sortDirection == 1) std::reverse(records.begin(), records.end());
  // `newSelected` stays 0 when nothing was selected, so sorting then selects the first row.
  int newSelected = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (selected >= 0 && records[i].oldIndex == selected) newSelected = static_cast<int>(i);
    rows[i] = std::move(records[i].row);
  }
  if (newSelected != selected) {
    selected = newSelected;
    // Flags of multiple selection travel with their rows. Only the anchor moves to the new place.
    if (Multi()) {
      rows[static_cast<size_t>(selected)]->rowSelected = true;
      anchor = selected;
    }
    scrollBar.ScrollToItem(selected);
  }
  // Recorded only once a sort has run, so Draw shows its arrow on this column.
  sortedColumn = column;
}

// A -1 from ColumnUnderPoint, for a click right of the last column, is ignored here.
void CDXUTListBox::ClickColumnHeader(int column) {
  if (column < 0 || column >= GetColumnCount()) return;
  sListBoxColumn& col = columns[static_cast<size_t>(column)];
  // Another column starts ascending; the sorted one flips.
  col.sortDirection = (col.sortDirection == 1 || column != sortedColumn) ? 0 : 1;
  SortByColumn(column);
}

// Example: rows start at 40 and are 20 pixels tall, with the track at 3, so y 85 gives (45 / 20) +
// 3 = 5. The result can pass the last row, so callers check it. A zero row height gives -1 instead
// of a division by zero.
int CDXUTListBox::RowUnderPoint(int py) const {
  if (rowHeight <= 0 || py < rowsRect.top) return -1;
  return (py - rowsRect.top) / rowHeight + scrollBar.GetTrackPos();
}

// Column edges add up from rowsRect.left, so a point in the left margin still counts as column 0.
// Example: widths 100 and 50 from x 10 put 110 in column 0, 111 in column 1 and 161 in none.
int CDXUTListBox::ColumnUnderPoint(int px) const {
  int right = rowsRect.left;
  for (int i = 0; i < GetColumnCount(); ++i) {
    right += columns[static_cast<size_t>(i)].width;
    if (px <= right) return i;
  }
  return -1;
}

// Copies the anchor row's flag onto the rows strictly between `from` and `to`, and onto `to` too
// when asked. Both must be row indices. Without a valid anchor nothing changes.
void CDXUTListBox::ApplyAnchorStateBetween(int from, int to, bool inclusiveTo) {
  const sListBoxItem* anchorRow = RowAt(anchor);
  if (!anchorRow) return;
  const bool state = anchorRow->rowSelected;
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int i = lo + 1; i < hi; ++i) rows[static_cast<size_t>(i)]->rowSelected = state;
  if (inclusiveTo)
    if (sListBoxItem* r = RowAt(to)) r->rowSelected = state;
}

// Clearing both lets Draw drop the hover band and header highlight.
void CDXUTListBox::EndHover() {
  CDXUTControl::EndHover();
  hoveredRow = hoveredColumn = -1;
}

bool CDXUTListBox::HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) {
  if (!enabled || !visible) return false;
  // The scroll bar sees the key first.
  if (scrollBar.HandleKeyMessage(msg, key, lParam)) return true;
  if (msg != WM_KEYDOWN || rows.empty()) return false;
  const int page = scrollBar.GetPageSize();
  int to;
  switch (key) {
    // Page keys move one less than a page: with a page of 10, PgDn from 15 goes to 24.
    case VK_PRIOR: to = selected - page + 1; break;
    case VK_NEXT: to = selected + page - 1; break;
    case VK_END: to = GetRowCount() - 1; break;
    case VK_HOME: to = 0; break;
    case VK_UP: to = selected - 1; break;
    case VK_DOWN: to = selected + 1; break;
    default: return false;
  }
  // From no selection (-1), Up gives -2 and Down gives 0, and both clamp to row 0.
  to = std::clamp(to, 0, GetRowCount() - 1);
  // At an edge the key is still used up, but no event is raised.
  if (to == selected) return true;
  selected = to;
  if (Multi()) {
    // Every key move rebuilds the whole selection. Shift with a valid anchor selects anchor to row
    // inclusive and keeps the anchor; without Shift, one row is selected and the anchor follows
    // it.
    for (auto& r : rows) r->rowSelected = false;
    if (GuiKeyDown(VK_SHIFT) && RowAt(anchor)) {
      const int lo = std::min(anchor, selected), hi = std::max(anchor, selected);
      for (int i = lo; i <= hi; ++i) rows[static_cast<size_t>(i)]->rowSelected = true;
    } else {
      rows[static_cast<size_t>(selected)]->rowSelected = true;
      anchor = selected;
    }
  } else {
    anchor = selected;
  }
  scrollBar.ScrollToItem(selected);
  SelectionEvent(true);
  return true;
}

bool CDXUTListBox::HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) {
  if (!enabled || !visible) return false;
  // Focus is taken before the scroll bar sees the click, so clicking the bar also focuses the
  // list.
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && !hasFocus) CDXUTDialog::FocusControl(this);
  if (scrollBar.HandleMouseMessage(msg, px, py, wParam, lParam)) return true;
  const int first = scrollBar.GetTrackPos(), page = scrollBar.GetPageSize();
  switch (msg) {
    case WM_MOUSEMOVE: {
      // During a drag only `selected` moves. Multiple-selection flags are applied on button up,
      // and Draw shows the range until then.
      if (dragging) {
        if (rows.empty()) return false;
        const int r = RowUnderPoint(py);
        const int lastVisible = std::min(first + page, GetRowCount()) - 1;
        if (r >= first && r <= lastVisible) {
          selected = r;
        } else if (r > lastVisible) {
          scrollBar.ScrollBy(1);
          selected = std::min(scrollBar.GetTrackPos() + page, GetRowCount()) - 1;
        } else {
          scrollBar.ScrollBy(-1);
          selected = scrollBar.GetTrackPos();
        }
        SelectionEvent(false);
        return false;
      }
      if (!IsPointInside(px, py)) {
        hoveredRow = hoveredColumn = -1;
        return false;
      }
      hoveredRow = RowUnderPoint(py);
      const int column = ColumnUnderPoint(px);
      if (column < 0) {
        hoveredColumn = -1;
      } else if (column != hoveredColumn) {
        hoveredColumn = column;
        SetHint(columns[static_cast<size_t>(column)].headerHint.c_str());
        g_Cursor.SetTooltipFromControl(this, true);
      }
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (rows.empty() || !InRect(selectionRect, px, py)) return false;
      // The header band sits above rowsRect.top, so a click there sorts instead of selecting.
      if (py < rowsRect.top) {
        ClickColumnHeader(ColumnUnderPoint(px));
        return true;
      }
      const int r = RowUnderPoint(py);
      // Only visible rows that exist can be clicked. The space below the last row does nothing.
      if (r < first || r >= first + page || r >= GetRowCount()) return false;
      // Set before the double-click branch, so a double click also runs the button-up code.
      dragging = true;
      // A double click raises activation and leaves the selection as it was.
      if (msg == WM_LBUTTONDBLCLK) {
        if (dialog) dialog->RaiseEvent(GuiEventListBoxActivated, true, this);
        return true;
      }
      const bool shift = (wParam & MK_SHIFT) != 0, ctrl = (wParam & MK_CONTROL) != 0;
      selected = r;
      // Shift keeps the old anchor so the range grows from it. Any other click makes the clicked
      // row the anchor.
      if (!shift) anchor = r;
      if (Multi()) {
        // Ctrl toggles one row, Shift replaces the selection with anchor to row, and both together
        // copy the anchor's flag up to the row, mark the row and put `selected` back on the
        // anchor. A plain click keeps only the clicked row.
        if (ctrl && !shift) {
          rows[static_cast<size_t>(r)]->rowSelected = !rows[static_cast<size_t>(r)]->rowSelected;
        } else if (shift && !ctrl) {
          const int lo = std::min(anchor, r), hi = std::max(anchor, r);
          for (int i = 0; i < GetRowCount(); ++i) rows[static_cast<size_t>(i)]->rowSelected = i >= lo && i <= hi;
        } else if (shift && ctrl) {
          ApplyAnchorStateBetween(anchor, r, false);
          rows[static_cast<size_t>(r)]->rowSelected = true;
          if (RowAt(anchor)) selected = anchor;
        } else {
          for (auto& row : rows) row->rowSelected = false;
          rows[static_cast<size_t>(r)]->rowSelected = true;
        }
      }
      SelectionEvent(true);
      return true;
    }
    case WM_LBUTTONUP: {
      if (!dragging) return false;
      dragging = false;
      // After a drag this fills anchor to `selected` with the anchor's flag. After a plain click
      // the two are equal and nothing changes.
      if (Multi() && RowAt(selected)) ApplyAnchorStateBetween(anchor, selected, true);
      // The event is raised only when the button comes up away from the anchor, as after a drag or
      // a Shift click.
      if (anchor != selected && RowAt(selected)) SelectionEvent(false);
      return false;
    }
    case WM_MOUSEWHEEL: {
      // The high word is the signed wheel delta. Example: 240 with 3 lines per notch scrolls by
      // -6, up the list. Deltas under WHEEL_DELTA give 0 notches.
      const int notches = static_cast<int16_t>(HighWord(wParam)) / WHEEL_DELTA;
      scrollBar.ScrollBy(-notches * GuiInput().wheelScrollLines);
      return true;
    }
    default:
      return false;
  }
}

// Element 18 draws selected rows. Other rows use 8 in a list without columns and 9 with columns,
// matching RecalculateRects.
sGuiElement* CDXUTListBox::RowElement(bool isSelected) {
  return GetElement(isSelected ? 18 : columns.empty() ? 8 : 9);
}

// With one column or none, the cell takes the whole width of the rows, as in Draw's single-text
// branch.
int CDXUTListBox::CellWidth(size_t column) const {
  if (columns.size() > 1) return column < columns.size() ? columns[column].width : 0;
  return rowsRect.right - rowsRect.left;
}

std::wstring CDXUTListBox::Fit(const std::wstring& text, const sGuiElement& element, int width) {
  // Without a fitter, a dialog or a font for the element's slot, the whole text is returned.
  Font* font = fitCells && dialog ? dialog->FontOfSlot(element.fontSlot) : nullptr;
  return font ? fitCells(*font, text, width) : text;
}

std::wstring CDXUTListBox::CellShown(int index, size_t column) {
  const sListBoxItem* row = RowAt(index);
  // A list of one column draws its first text alone.
  if (!row || column >= row->texts.size() || (columns.size() <= 1 && column > 0)) return {};
  // Picks the element the same way Draw does for the row's selection state, so the cut matches the
  // picture.
  const sGuiElement* e = RowElement(Multi() ? row->rowSelected : index == selected);
  return e ? Fit(row->texts[column], *e, CellWidth(column)) : row->texts[column];
}

void CDXUTListBox::Draw(Device* device, float elapsed) {
  if (!visible || !dialog) return;
  // Every element's colours blend toward the normal state. The list box has no hover or pressed
  // colouring.
  for (auto& e : elements) {
    e->textureColour.Blend(kStateNormal, elapsed, 0.7f);
    e->fontColour.Blend(kStateNormal, elapsed, 0.7f);
  }
  const RECT& b = boundingBox;
  const int bodyBottom = b.bottom - 25;
  {
    // A three-by-three frame: corners are 25 pixels wide, the top band is the header's height and
    // the bottom band is 25 pixels. Element index is row * 3 + column, giving 0 to 8.
    const int xs[4] = {b.left, b.left + 25, b.right - 25, b.right};
    const int ys[4] = {b.top, headerRect.bottom, bodyBottom, b.bottom};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        dialog->DrawElementSprite(GetElement(row * 3 + col), MakeRect(xs[col], ys[row], xs[col + 1], ys[row + 1]));
  }

  if (!columns.empty()) {
    int left = rowsRect.left;
    // Element 19 lights the hovered column's header cell, drawn before the dividers and names so
    // they stay on top.
    if (hoveredColumn >= 0 && hoveredColumn < GetColumnCount()) {
      int cellLeft = rowsRect.left;
      for (int i = 0; i < hoveredColumn; ++i) cellLeft += columns[static_cast<size_t>(i)].width;
      dialog->DrawElementSprite(GetElement(19),
                                MakeRect(cellLeft, headerRect.top, cellLeft + columns[static_cast<size_t>(hoveredColumn)].width,
                                         headerRect.bottom));
    }
    for (int i = 0; i < GetColumnCount(); ++i) {
      const sListBoxColumn& c = columns[static_cast<size_t>(i)];
      const int right = left + c.width;
      // The divider at each column's right edge is 25 pixels wide, from right - 12 to right + 13,
      // in three pieces down the control. The pieces use elements 9 to 11, or 12 to 14 for the
      // sorted column ascending and 15 to 17 descending.
      int first = 9;
      if (i == sortedColumn && c.sortType != kSortNone) first = c.sortDirection == 0 ? 12 : 15;
      dialog->DrawElementSprite(GetElement(first), MakeRect(right - 12, b.top, right + 13, headerRect.bottom));
      dialog->DrawElementSprite(GetElement(first + 1), MakeRect(right - 12, headerRect.bottom, right + 13, bodyBottom));
      dialog->DrawElementSprite(GetElement(first + 2), MakeRect(right - 12, bodyBottom, right + 13, b.bottom));
      // Element 9 also draws the names, so its text format is set per column before each name.
      if (sGuiElement* e = GetElement(9)) {
        e->textFormat = c.columnFormat;
        dialog->DrawElementText(c.name.c_str(), e, MakeRect(left, headerRect.top, right, headerRect.bottom));
      }
      left = right;
    }
  }

  sGuiElement* rowFont = RowElement(false);
  sGuiElement* highlight = RowElement(true);
  const int fontH = gui::ElementFontHeight(dialog, rowFont);
  // Recomputed each frame from the row element, so a font change shows without a relayout.
  rowHeight = (style & kStyleTallRows) ? static_cast<int>(fontH * 2.5) : fontH;
  if (rowFont && highlight && rowHeight > 0) {
    const int lo = std::min(anchor, selected), hi = std::max(anchor, selected);
    const sListBoxItem* anchorRow = RowAt(anchor);
    int top = rowsRect.top;
    // Only whole rows are drawn: the loop stops when the next row would pass rowsRect.bottom.
    // `activeRect` is refreshed only for drawn rows.
    for (int i = scrollBar.GetTrackPos(); i < GetRowCount() && top + rowHeight <= rowsRect.bottom; ++i, top += rowHeight) {
      sListBoxItem& row = *rows[static_cast<size_t>(i)];
      row.activeRect = MakeRect(rowsRect.left, top, rowsRect.right, top + rowHeight);
      bool isSelected = Multi() ? row.rowSelected : i == selected;
      // While dragging, rows strictly between anchor and `selected` show the anchor's flag, which
      // is what button up will apply.
      if (Multi() && dragging && anchorRow && i > lo && i < hi) isSelected = anchorRow->rowSelected;
      // The highlight band spans selectionRect, past the margins of the text area.
      const RECT band = MakeRect(selectionRect.left, top, selectionRect.right, top + rowHeight);
      if (i == hoveredRow || isSelected) dialog->DrawElementSprite(highlight, band);
      // A copy, so the per-column formats below do not change the shared element.
      sGuiElement text = isSelected ? *highlight : *rowFont;
      if (columns.size() > 1) {
        int left = rowsRect.left;
        // A row with fewer texts than columns leaves the last cells empty, and extra texts are not
        // drawn.
        for (size_t c = 0; c < columns.size() && c < row.texts.size(); ++c) {
          text.textFormat = columns[c].columnFormat;
          dialog->DrawElementText(Fit(row.texts[c], text, CellWidth(c)).c_str(), &text,
                                  MakeRect(left, top, left + columns[c].width, top + rowHeight));
          left += columns[c].width;
        }
      } else if (!row.texts.empty()) {
        text.textFormat = DT_LEFT | DT_VCENTER;
        dialog->DrawElementText(Fit(row.texts[0], text, CellWidth(0)).c_str(), &text, row.activeRect);
      }
    }
  }
  // The scroll bar is drawn last, over the right edge of the frame.
  scrollBar.Draw(device, elapsed);
}
