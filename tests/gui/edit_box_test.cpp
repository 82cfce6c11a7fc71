// The edit box and the memo driven by characters, keys, the clipboard and
// the wheel.
#include "control_fixture.h"
#include "gui/edit_box.h"
#include "gui/memo.h"

namespace {

using guitest::Ev;
using guitest::g_clipboard;
using guitest::g_events;
using guitest::g_keysDown;

// Every test starts with edit box 8 focused, so characters and keys sent to the dialog reach it.
class EditBox : public guitest::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(dialog_->AddEditBoxAt(8, L"", 10, 10, 200, 30, false, &edit_), S_OK);
    CDXUTDialog::FocusControl(edit_);
  }
  // The text and where the caret and the selection end stand, as "ab[c|d]":
  // '[' the lower end, '|' the caret (also when nothing is selected).
  std::wstring State() const {
    std::wstring s = edit_->GetText();
    // Example: "abcd" with caret 3 and selectionStart 1 gives lo 1 and hi 3. The marker at hi is
    // inserted first so that index lo stays valid: "abc|]d" becomes "a[bc|]d".
    const int lo = std::min(edit_->caret, edit_->selectionStart), hi = std::max(edit_->caret, edit_->selectionStart);
    if (lo == hi) return s.insert(static_cast<size_t>(lo), L"|");
    s.insert(static_cast<size_t>(hi), edit_->caret == hi ? L"|]" : L"]");
    s.insert(static_cast<size_t>(lo), edit_->caret == lo ? L"[|" : L"[");
    return s;
  }
  // The selection anchor is assigned after the caret move, so the case's selectionStart is what
  // the step starts from.
  void Set(const wchar_t* text, int caret, int selectionStart) {
    edit_->SetContents(text);
    edit_->MoveCaretTo(caret);
    edit_->selectionStart = selectionStart;
  }
  CDXUTEditBox* edit_ = nullptr;
};

TEST_F(EditBox, TypingDeletingAndTheClipboardChangeTheTextAndRaiseTheirEvents) {
  // Semicolon and bar are kept out of the text.
  edit_->SetExcludedCharacters(L";|");
  const std::string changed = Ev(GuiEventEditBoxChanged, 8);
  struct Case {
    const char* what;
    const wchar_t* text;
    int caret, selectionStart;
    std::function<void()> act;
    const wchar_t* after;
    int changes;
  } cases[] = {
      {"typing", L"", 0, 0, [&] { Type(L"ab"); }, L"ab|", 2},
      {"an excluded character", L"ab", 2, 2, [&] { Char(L';'); }, L"ab|", 0},
      {"a typed character replaces the selection", L"abcd", 3, 1, [&] { Char(L'x'); }, L"ax|d", 1},
      {"Backspace at the start", L"ab", 0, 0, [&] { Char(8); }, L"|ab", 0},
      {"Backspace", L"ab", 1, 1, [&] { Char(8); }, L"|b", 1},
      {"Delete at the end", L"ab", 2, 2, [&] { Key(VK_DELETE); }, L"ab|", 0},
      {"Delete", L"ab", 0, 0, [&] { Key(VK_DELETE); }, L"|b", 1},
      {"Delete a selection", L"abcd", 1, 3, [&] { Key(VK_DELETE); }, L"a|d", 1},
      {"Ctrl+A selects all", L"abc", 1, 1, [&] { Char(1); }, L"[abc|]", 0},
      {"Ctrl+A with a selection does nothing", L"abc", 2, 1, [&] { Char(1); }, L"a[b|]c", 0},
      {"Ctrl+X", L"abcd", 1, 3, [&] { Char(24); }, L"a|d", 1},
      {"half of a surrogate pair types nothing", L"ab", 1, 1, [&] { Char(0xD83D); }, L"a|b", 0},
      {"Ctrl+V leaves out excluded and control characters and halves of pairs", L"ab", 1, 1,
       [&] {
         // The clipboard holds x, an excluded semicolon, a full surrogate pair, a lone low
         // surrogate and y. Only x, the pair and y are pasted.
         g_clipboard = L"x;\U0001F3B2\xDE00y";
         Char(22);
       },
       L"ax\U0001F3B2y|b", 1},
      {"Ctrl+V leaves out excluded and control characters", L"ab", 1, 1,
       [&] {
         // The CR, LF and tab are control characters and are dropped along with the excluded
         // characters.
         g_clipboard = L"x;y\r\n|z\t";
         Char(22);
       },
       L"axyz|b", 1},
      {"Shift+Insert pastes without an event", L"ab", 2, 0,
       [&] {
         g_clipboard = L"q";
         // The selection spans the whole "ab", so the paste replaces it with "q". This case
         // expects no changed event.
         g_keysDown = {VK_SHIFT};
         Key(VK_INSERT);
         g_keysDown.clear();
       },
       L"q|", 0},
      {"overwrite", L"abc", 1, 1,
       [&] {
         // The first Insert turns overwrite on, so X replaces b; the second turns it off again.
         Key(VK_INSERT);
         Char(L'X');
         Key(VK_INSERT);
       },
       L"aX|c", 1},
      {"Shift+Home selects back to the start", L"abc", 2, 2,
       [&] {
         g_keysDown = {VK_SHIFT};
         Key(VK_HOME);
         g_keysDown.clear();
       },
       L"[|ab]c", 0},
      {"Ctrl+Right to the next word", L"one two", 0, 0,
       [&] {
         g_keysDown = {VK_CONTROL};
         Key(VK_RIGHT);
         g_keysDown.clear();
       },
       L"one |two", 0},
  };
  for (const Case& c : cases) {
    Set(c.text, c.caret, c.selectionStart);
    g_events.clear();
    c.act();
    EXPECT_EQ(State(), c.after) << c.what;
    // A character kept out is told to the owner first, so that it can say why.
    std::vector<std::string> want(static_cast<size_t>(c.changes), changed);
    if (std::string_view(c.what).find("excluded") != std::string_view::npos)
      want.insert(want.begin(), Ev(GuiEventEditBoxRefused, 8));
    EXPECT_EQ(g_events, want) << c.what;
  }
  Set(L"name", 4, 0);
  Char(3);
  EXPECT_EQ(g_clipboard, L"name") << "Ctrl+C copies the selection";
  g_events.clear();
  Char(13);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventEditBoxEnter, 8)}));
  g_events.clear();
  // The focused edit box keeps the dialog from treating Z as a hot key.
  EXPECT_FALSE(Send(*dialog_, WM_KEYUP, 'Z')) << "no hot key while typing";
}

TEST_F(EditBox, ALongTextScrollsToShowTheCaretsCharacterAndHomeScrollsBack) {
  edit_->SetContents(L"a text much longer than the box it is typed into, by far");
  // The width available for text; the whole string must be wider than this.
  const int width = edit_->textRect.right - edit_->textRect.left;
  ASSERT_GT(edit_->buffer.CharToX(edit_->buffer.GetLength(), false), width) << "the text must not fit";
  // A text set into the box leaves the view scrolled past its start.
  EXPECT_GT(edit_->firstVisible, 0);
  // Character i counts as shown when its left edge is at or right of the first visible character
  // and its right edge lies within the width.
  auto shown = [&](int i) {
    const int x0 = edit_->buffer.CharToX(edit_->firstVisible, false);
    return edit_->buffer.CharToX(i, false) >= x0 && edit_->buffer.CharToX(i, true) - x0 <= width;
  };
  EXPECT_TRUE(shown(edit_->buffer.GetLength() - 1));
  EXPECT_FALSE(shown(edit_->firstVisible - 1));
  Key(VK_HOME);
  EXPECT_EQ(edit_->firstVisible, 0);
  // A click lands the caret on the nearer edge of the character under it.
  const int x = edit_->textRect.left + edit_->buffer.CharToX(2, false) + 1;
  Click(*dialog_, x, 25);
  EXPECT_EQ(edit_->caret, 2);
}

TEST_F(EditBox, ADisabledBoxDrawsItsTextCentredWithoutCaretOrSelection) {
  // The two fills expected below are the selection and the caret of the focused box.
  edit_->SetContents(L"abc", true);
  Draw();
  EXPECT_EQ(rec_.OfKind(DrawRecord::kFill).size(), 2u) << "selection and caret while focused";
  rec_.Clear();
  CDXUTDialog::ReleaseFocus();
  edit_->Enable(false);
  Draw();
  const auto texts = rec_.OfKind(DrawRecord::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"abc");
  // Both flags must be set: the disabled text is centred horizontally and vertically.
  EXPECT_EQ(texts[0].flags & (DT_CENTER | DT_VCENTER), DT_CENTER | DT_VCENTER);
  EXPECT_TRUE(rec_.OfKind(DrawRecord::kFill).empty());
}

class Memo : public guitest::ControlTest {};

TEST_F(Memo, ScrollsByLinesAndScrollsToTheEnd) {
  const int h = FontHeight();
  ASSERT_GT(h, 0);
  std::wstring text;
  for (int i = 0; i < 30; ++i) text += L"line " + std::to_wstring(i) + L"\n";
  text.pop_back();
  CDXUTMemo* memo = nullptr;
  // Ten lines of text inside the 5-pixel border.
  ASSERT_EQ(dialog_->AddMemoAt(9, text.c_str(), 10, 10, 300, 10 * h + 10, false, &memo), S_OK);
  EXPECT_EQ(memo->scrollBar.start, 0);
  EXPECT_EQ(memo->scrollBar.end, 30);
  EXPECT_EQ(memo->scrollBar.GetPageSize(), 10);
  memo->ScrollToEnd();
  EXPECT_EQ(memo->scrollBar.GetTrackPos(), 20) << "lines 20 to 29";
  memo->scrollBar.ScrollBy(-20);
  EXPECT_TRUE(Wheel(50, 50, -1));
  EXPECT_EQ(memo->scrollBar.GetTrackPos(), 3) << "one notch towards the user, three lines down";
  Draw();
  const auto texts = rec_.OfKind(DrawRecord::kText);
  ASSERT_FALSE(texts.empty());
  // The last text is drawn 3 * h above the text area's top, one line height for each line
  // scrolled.
  EXPECT_EQ(texts.back().rect.top, memo->textRect.top - 3 * h) << "the text is raised by the lines scrolled";

  memo->SetContents(L"short");
  EXPECT_FALSE(memo->scrollBar.showThumb) << "nothing to scroll";
  EXPECT_EQ(memo->scrollBar.GetTrackPos(), 0);
  // Empties the text, after which GetText returns an empty string.
  CDXUTMemo::EmptyText(memo);
  EXPECT_STREQ(memo->GetText(), L"");
}

}  // namespace
