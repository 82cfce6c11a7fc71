// The list box: splitting rows, sorting by column, header clicks, keyboard
// and mouse selection, and the selecting drag.
#include "control_fixture.h"
#include "gui/list_box.h"

namespace {

using guitest::Ev;
using guitest::g_events;
using guitest::g_keysDown;

class ListBox : public guitest::ControlTest {
protected:
  CDXUTListBox* Make(int style, int height = 300) {
    // A 400-wide list at the origin through layout slot 50; style is 0 or a selection style such
    // as kStyleMultiSelection.
    g_GuiLayout[50] = {0, 0, 400, height};
    EXPECT_EQ(dialog_->AddListBoxFromLayout(50, style), S_OK);
    return static_cast<CDXUTListBox*>(dialog_->FindControlOfType(50, kControlListBox));
  }
  std::vector<std::wstring> Column(CDXUTListBox* list, size_t column) {
    std::vector<std::wstring> out;
    // Rows close up empty fields and can be shorter than the column count, so a missing field
    // reads as empty text.
    for (const auto& row : list->rows) out.push_back(column < row->texts.size() ? row->texts[column] : L"");
    return out;
  }
  int RowY(CDXUTListBox* list, int row) {
    // The middle pixel of a row counted from the first visible row: with rowHeight 20, track
    // position 3 and row 5, it is top + 2 x 20 + 10 = top + 50.
    return list->rowsRect.top + (row - list->scrollBar.GetTrackPos()) * list->rowHeight + list->rowHeight / 2;
  }
  int HeaderY(CDXUTListBox* list) { return list->headerRect.top + 2; }
};

TEST_F(ListBox, RowsSplitAtSemicolonsAndBarsAndEmptyFieldsCloseUp) {
  CDXUTListBox* list = Make(0);
  // Both ';' and '|' split names, so "Name;Size|Share" makes three columns; a width of 50 gives
  // half the rows' width.
  ASSERT_EQ(list->SetColumns(3, L"Name;Size|Share", {50, 25, 25}), S_OK);
  EXPECT_EQ(list->columns[1].name, L"Size");
  EXPECT_EQ(list->columns[0].width, (list->rowsRect.right - list->rowsRect.left) / 2);
  EXPECT_EQ(list->columns[0].columnFormat, DT_LEFT | DT_VCENTER);
  // "a;;c" closes up to two texts, and the row keeps its data value 7; an index past the last row
  // gives nullptr.
  ASSERT_EQ(list->AppendRow(L"a;;c", 7), S_OK);
  EXPECT_EQ(list->RowAt(0)->texts, (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(list->RowAt(0)->data, 7);
  EXPECT_EQ(list->RowAt(1), nullptr);
}

TEST_F(ListBox, EachSortTypeOrdersItsTexts) {
  // Each case: a sort type, input texts and their expected ascending order; type 1 compares text,
  // so "100%" comes before "9%", while type 4 compares the numbers, and type 0 keeps the input
  // order.
  struct Case {
    int type;
    std::vector<std::wstring> texts, ascending;
  } cases[] = {
      {1, {L"10%", L"9%", L"100%"}, {L"10%", L"100%", L"9%"}},
      {3, {L" 12", L"-3", L"7 units"}, {L"-3", L"7 units", L" 12"}},
      {4, {L"10%", L"9%", L"100%"}, {L"9%", L"10%", L"100%"}},
      {5, {L"1.5", L"1.25", L"-0.5"}, {L"-0.5", L"1.25", L"1.5"}},
      {6, {L"45% (1.0/2.0)", L"5% (0.1/2.0)", L"100% (2.0/2.0)"}, {L"5% (0.1/2.0)", L"45% (1.0/2.0)", L"100% (2.0/2.0)"}},
      {7, {L"3x4", L"2x5", L"1x1"}, {L"1x1", L"2x5", L"3x4"}},
      {0, {L"b", L"a", L"c"}, {L"b", L"a", L"c"}},
  };
  CDXUTListBox* list = Make(0);
  for (const Case& c : cases) {
    list->ClearRows();
    list->SetColumns(1, L"Value", {100});
    list->SetColumnSortTypes(1, {c.type});
    for (const auto& t : c.texts) list->AppendRow(t.c_str(), 0);
    list->SortByColumn(0);
    EXPECT_EQ(Column(list, 0), c.ascending) << "type " << c.type;
  }
  // Size keys multiply the two sides, 3 x 4 = 12; decimal keys keep two places, so 12.349 becomes
  // 1234.
  EXPECT_EQ(ListSortKey(kSortSize, L"3x4"), 12);
  EXPECT_EQ(ListSortKey(kSortDecimal, L"12.349"), 1234);
}

TEST_F(ListBox, HeaderClicksSortAscendingFirstExceptColumnZeroOfANewList) {
  CDXUTListBox* list = Make(0);
  list->SetColumns(2, L"Name;Rank", {50, 50});
  list->SetColumnSortTypes(2, {1, 3});
  // A list with no rows ignores header clicks, leaving column 0's direction at 0.
  EXPECT_FALSE(Click(*dialog_, list->rowsRect.left + 5, HeaderY(list))) << "no rows, no header clicks";
  EXPECT_EQ(list->columns[0].sortDirection, 0);

  for (const wchar_t* row : {L"b;2", L"a;3", L"c;1"}) list->AppendRow(row, 0);
  Draw();
  list->SelectRow(2, false);  // "c" follows its row through the sorts
  // x inside the first and inside the second column.
  const int name = list->rowsRect.left + 5, rank = list->rowsRect.right - 5;
  struct Step {
    int x;
    std::vector<std::wstring> names;
  } steps[] = {
      {name, {L"c", L"b", L"a"}},  // column 0 counts as sorted ascending: descending
      {name, {L"a", L"b", L"c"}},
      {rank, {L"c", L"b", L"a"}},  // another column starts ascending
      {rank, {L"a", L"b", L"c"}},
      {name, {L"a", L"b", L"c"}},
  };
  // Column 1 is given a direction before its first click, yet step 3 still sorts it ascending.
  list->columns[1].sortDirection = 1;  // a stored direction does not matter
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_TRUE(Click(*dialog_, steps[i].x, HeaderY(list))) << i;
    EXPECT_EQ(Column(list, 0), steps[i].names) << i;
    EXPECT_EQ(list->RowAt(list->selected)->texts[0], L"c") << i;
  }
  EXPECT_TRUE(g_events.empty()) << "sorting raises nothing";

  // The header hints replace the list's own as the mouse crosses the columns.
  list->SetColumnHints(L"Who|Where in the order");
  // hoveredColumn follows x over a row, and the hint switches to that column's part of the
  // '|'-separated hints.
  Mouse(*dialog_, WM_MOUSEMOVE, rank, RowY(list, 0));
  EXPECT_EQ(list->hoveredColumn, 1);
  EXPECT_EQ(list->hint, L"Where in the order");
  EXPECT_EQ(g_Cursor.control, list);
  Mouse(*dialog_, WM_MOUSEMOVE, name, RowY(list, 0));
  EXPECT_EQ(list->hint, L"Who");

  list->selected = -1;
  list->ClickColumnHeader(0);
  EXPECT_EQ(list->selected, 0) << "a sort with nothing selected selects the first row";
}

TEST_F(ListBox, KeysAndShiftKeysSelectInAMultiSelectionList) {
  CDXUTListBox* list = Make(CDXUTListBox::kStyleMultiSelection);
  for (int i = 0; i < 6; ++i) list->AppendRow(std::to_wstring(i).c_str(), i);
  Draw();
  Click(*dialog_, 50, RowY(list, 1));
  EXPECT_EQ(list->SelectedRow(-1), 1);
  g_events.clear();
  // g_keysDown makes Shift read as held during the two key messages.
  g_keysDown = {VK_SHIFT};
  Key(VK_DOWN);
  Key(VK_DOWN);
  g_keysDown.clear();
  auto selectedRows = [&] {
    std::vector<int> out;
    // SelectedRow(r) returns the next selected row after r; -1 starts the walk and a negative
    // result ends it.
    for (int r = list->SelectedRow(-1); r >= 0; r = list->SelectedRow(r)) out.push_back(r);
    return out;
  };
  EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3})) << "Shift+Down extends from the anchor";
  Key(VK_DOWN);
  EXPECT_EQ(selectedRows(), (std::vector<int>{4})) << "Down alone leaves one row";
  // Events were cleared after the click, so the three key moves raise three; the first End adds
  // one, and the second End does not move.
  EXPECT_EQ(g_events.size(), 3u);
  Key(VK_END);
  Key(VK_END);
  EXPECT_EQ(selectedRows(), (std::vector<int>{5}));
  EXPECT_EQ(g_events.size(), 4u) << "no move, no event";

  // Ctrl toggles a row; a double click activates.
  Mouse(*dialog_, WM_MOUSEMOVE, 50, RowY(list, 0));
  // Ctrl with the press adds row 0 while row 5 stays selected.
  Send(*dialog_, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MakeLParam(50, RowY(list, 0)));
  Send(*dialog_, WM_LBUTTONUP, MK_CONTROL, MakeLParam(50, RowY(list, 0)));
  EXPECT_EQ(selectedRows(), (std::vector<int>{0, 5}));
  g_events.clear();
  Mouse(*dialog_, WM_LBUTTONDBLCLK, 50, RowY(list, 0));
  Mouse(*dialog_, WM_LBUTTONUP, 50, RowY(list, 0));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventListBoxActivated, 50)}));
}

TEST_F(ListBox, DraggingBelowTheLastVisibleRowScrollsOneRowPerMove) {
  // A height of 100 shows fewer than the 20 rows, so the list can scroll; the page is checked to
  // lie between 2 and 19.
  CDXUTListBox* list = Make(0, 100);
  for (int i = 0; i < 20; ++i) list->AppendRow(std::to_wstring(i).c_str(), i);
  Draw();
  const int page = list->scrollBar.GetPageSize();
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 20);
  // The press on row 0 selects it and starts the selecting drag.
  Mouse(*dialog_, WM_LBUTTONDOWN, 50, RowY(list, 0));
  g_events.clear();
  // Still over the list (its bottom border), so the focused list is also
  // the control under the mouse: it must take each move once.
  const int below = list->boundingBox.bottom - 2;
  // Each move below the last visible row scrolls one row and selects the new last visible row:
  // with a page of 4, move 1 gives track 1 and row 4.
  for (int move = 1; move <= 3; ++move) {
    Mouse(*dialog_, WM_MOUSEMOVE, 50, below);
    EXPECT_EQ(list->scrollBar.GetTrackPos(), move);
    EXPECT_EQ(list->selected, move + page - 1) << "the last visible row";
  }
  EXPECT_EQ(g_events, std::vector<std::string>(3, Ev(GuiEventListBoxSelection, 50)));
  Mouse(*dialog_, WM_LBUTTONUP, 50, below);
  EXPECT_FALSE(list->dragging);
  // A wheel at (50, 50) with value 1 brings the track from 3 back to 0.
  EXPECT_TRUE(Wheel(50, 50, 1));
  EXPECT_EQ(list->scrollBar.GetTrackPos(), 0);
}

}  // namespace
