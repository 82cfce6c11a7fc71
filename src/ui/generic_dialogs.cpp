/*
 * Builds the game's small modal dialogs from fixed rows of g_GuiLayout, whose indices double as
 * control ids: an information box sized to its measured text, a yes/no question, an end-turn
 * confirmation, a one-line text input and a unit or fleet pick list. Each button handler writes
 * its result into one of the four globals below before it calls the owner's OnGuiEvent, so the
 * owner can read the result there. It then closes the top dialog with CloseTopDialogs(1). Enter
 * and Esc go through ClickDialogButtonForKey, which raises a button click, so keys and mouse share
 * one path.
 */
#include "ui/generic_dialogs.h"

#include <algorithm>

#include "gui/button_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/gfx_font.h"
#include "platform/gfx_types.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/text_fit.h"
#include "ui/turn_entry.h"

bool g_DialogAnswer = false;
std::wstring g_DialogEnteredText;
// Raw pointers copied from the pick list's rows; both vectors are cleared on every OK or Cancel of
// a pick list.
std::vector<cJednostkaLadowa*> g_DialogPickedUnits;
std::vector<cFleet*> g_DialogPickedFleets;

namespace {

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the table yields a zero-filled entry rather than reading past g_GuiLayout; for
// example, layoutIndex + 4 past the end gives a row whose fields are all 0. The entry is static so
// the returned reference stays valid.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// The text's extent in the GUI's second font; nothing is measured before
// the device (and with it the font) exists.
RECT Measure(const wchar_t* text, int wrapWidth) {
  // A negative wrap width is clamped to 0. With no font or no text the rectangle comes back with
  // zero height, so a missing title never widens the box.
  RECT r{0, 0, std::max(wrapWidth, 0), 0};
  Font* font = g_GuiFonts[1].font.get();
  if (!font || !text) return r;
  // DT_CALCRECT only grows r to the text's extent without drawing, and a count of -1 means the
  // text ends at its terminator. Words wrap only when a width is given; otherwise the text is
  // measured as one line.
  font->DrawText(nullptr, text, -1, &r, DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE), 0);
  return r;
}

// Each dialog's own id and its second layout row, which feeds cDialog's second rectangle; the ids
// on the next lines are rows read through Row and also serve as control ids.
enum : int { kQuestionId = 701, kQuestionSecondRow = 703 };
enum : int { kQuestionTitle = 702, kQuestionText = 704, kYes = 705, kNo = 706, kDontAsk = 707 };
enum : int { kTextId = 694, kTextSecondRow = 696, kTextTitle = 695, kTextPrompt = 697, kTextEdit = 698,
             kTextOk = 699, kTextCancel = 700 };
enum : int { kListId = 722, kListSecondRow = 724, kListTitle = 723, kListPrompt = 725, kList = 726, kListOk = 727,
             kListCancel = 728 };

// A dialog title: centred both ways in the titles' font variant.
void AddTitle(CDXUTDialog& dialog, int id, const wchar_t* text) {
  CDXUTStatic* s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(id, text, &s)) && s) {
    s->elementVariant = 1;
    // 5 is DT_CENTER | DT_VCENTER.
    s->labelFormat = 5;
  }
}

// The body's long words cut to the line, but those of the words that hold
// `keepWhole` (from the blank before it to the blank after it) broken over
// lines.
std::wstring FitBody(Font& font, const std::wstring& body, int width, const std::wstring& keepWhole) {
  // An empty keepWhole or one not found in the body falls back to fitting the whole body the
  // ordinary way.
  const size_t at = keepWhole.empty() ? std::wstring::npos : body.find(keepWhole);
  if (at == std::wstring::npos) return FitWordsToWidth(font, body, width);
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r'; };
  // The span grows outwards to whole words: in "Saved in C:\Games\Foo now", keepWhole "Games"
  // widens to "C:\Games\Foo". The surrounding blanks stay in the outer pieces, so joining the
  // three pieces keeps the spacing.
  size_t begin = at, end = at + keepWhole.size();
  while (begin > 0 && !blank(body[begin - 1])) --begin;
  while (end < body.size() && !blank(body[end])) ++end;
  return FitWordsToWidth(font, body.substr(0, begin), width) +
         BreakWordsToWidth(font, body.substr(begin, end - begin), width) +
         FitWordsToWidth(font, body.substr(end), width);
}

// A question longer than one line of its box wraps inside it.
void AddQuestionText(CDXUTDialog& dialog, const wchar_t* text) {
  CDXUTStatic* s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kQuestionText, text, &s)) && s) s->labelFormat = DT_WORDBREAK | DT_VCENTER;
}

}  // namespace

// Enter and Esc map to their ids on key down only. Any other key, or a zero id, does nothing. The
// two ids may be the same, as in the information box.
void ClickDialogButtonForKey(CDXUTDialog& dialog, UINT key, bool keyDown, int enterId, int escapeId) {
  if (!keyDown) return;
  const int id = key == VK_RETURN ? enterId : key == VK_ESCAPE ? escapeId : 0;
  if (id == 0) return;
  CDXUTControl* button = dialog.FindControl(id);
  if (!button) return;
  // The click is raised as a non-user event, so non-user events are enabled first; otherwise it
  // would not reach the dialog's own OnGuiEvent.
  dialog.EnableNonUserEvents(true);
  dialog.RaiseEvent(GuiEventButtonClicked, false, button);
}

// --- Information box ---------------------------------------------------------

cDialogTekstowy::cDialogTekstowy(const wchar_t* body, const wchar_t* title, int layoutIndex_, int x2, int y2,
                                 int width2, int height2, int style, const std::wstring& keepWhole)
    : cDialog(8000, Row(layoutIndex_).x, Row(layoutIndex_).y, Row(layoutIndex_).width, Row(layoutIndex_).height,
              style, x2, y2, width2, height2),
      layoutIndex(layoutIndex_) {
  // Four rows follow layoutIndex: the frame at +0, the title at +1, the body at +3 and the OK
  // button at +4.
  const sGuiLayoutEntry& f = Row(layoutIndex);
  const sGuiLayoutEntry& t = Row(layoutIndex + 1);
  const sGuiLayoutEntry& b = Row(layoutIndex + 3);
  const sGuiLayoutEntry& k = Row(layoutIndex + 4);
  // Rows hold margins here, not rectangles: x left, y top, width right, height the title's height.
  int fx = f.x, fy = f.y, fw = f.width;
  const RECT titleExtent = Measure(title, 0);
  const int tw = titleExtent.right - titleExtent.left;
  // The frame widens equally on both sides when the title plus its margins does not fit. With fw
  // 300, tw 280 and margins of 20 and 20, a = (320 - 300) / 2 = 10, so fx moves 10 left and fw
  // becomes 320.
  if (fw < tw + t.width + t.x) {
    const int a = (tw + t.width + t.x - fw) / 2;
    fx -= a;
    fw += 2 * a;
  }
  // The body's width is the frame's width less the body row's left (x) and right (width) margins.
  const int bodyWidth = fw - b.width - b.x;
  // No line can break a word wider than the box (a long game name, a path
  // that holds it): it is cut to the box rather than run past its edges.
  std::wstring fitted = body ? body : L"";
  // With no font yet, the body is left unfitted, and Measure below then gives it zero height.
  if (Font* font = g_GuiFonts[1].font.get()) fitted = FitBody(*font, fitted, bodyWidth, keepWhole);
  const RECT bodyExtent = Measure(fitted.c_str(), bodyWidth);
  const int bh = bodyExtent.bottom - bodyExtent.top;
  titleRect = {fx + t.x, fy + t.y, fw - t.width - t.x, t.height};
  bodyRect = {fx + b.x, titleRect.y + b.y + t.height, bodyWidth, bh};
  // The frame's height stacks the title's top margin and height, the gap b.y, the body, the gap
  // b.height under it, then the button's height and the margin k.y below it. This matches where
  // the button is placed below.
  const int fh = k.height + k.y + bh + b.height + b.y + t.y + t.height;
  frameRect = {fx, fy, fw, fh};
  // cDialog made frame 8000 at the row's size; it is replaced with the computed rectangle.
  dialog.DeleteControl(8000);
  dialog.AddFrameAt(8000, fx, fy, fw, fh, 0);

  CDXUTStatic* s = nullptr;
  if (SUCCEEDED(dialog.AddStaticAt(layoutIndex + 1, title, titleRect.x, titleRect.y, titleRect.width,
                                   titleRect.height, false, &s)) && s) {
    s->elementVariant = 1;
    // 37 is DT_CENTER | DT_VCENTER | DT_SINGLELINE; 16 below is DT_WORDBREAK.
    s->labelFormat = 37;
  }
  s = nullptr;
  if (SUCCEEDED(dialog.AddStaticAt(layoutIndex + 3, fitted.c_str(), bodyRect.x, bodyRect.y, bodyRect.width,
                                   bodyRect.height, false, &s)) && s) {
    s->labelFormat = 16;
  }
  CDXUTButton* ok = nullptr;
  // The button sits b.height below the body; its x, width and height come straight from row k.
  if (SUCCEEDED(dialog.AddButtonAt(layoutIndex + 4, Text("info_dialog_ok"), k.x, bodyRect.y + bh + b.height,
                                   k.width, k.height, 0, false, &ok)) && ok) {
    ok->SetHint(Text("info_dialog_ok_hint"));
  }
  // A body too long for the screen (the end of the game with its scores)
  // lifts the box, so that its button stays on the screen.
  const int overflow = frameRect.y + frameRect.height - g_Settings.resolutionY;
  if (overflow > 0) {
    // The lift is capped at the frame's y so the box never rises above the top. For example, a
    // frame at y 100 and 900 tall on a 768-line screen overflows by 232 but moves only 100. Every
    // control and all three stored rectangles move together so they stay in step.
    const int dy = std::min(overflow, frameRect.y);
    for (auto& control : dialog.controls) control->SetLocation(control->x, control->y - dy);
    frameRect.y -= dy;
    titleRect.y -= dy;
    bodyRect.y -= dy;
  }
}

void cDialogTekstowy::OnGuiEvent(UINT event, int controlId, CDXUTControl*) {
  // Only the OK button closes the box; Enter and Esc both map to it below.
  if (event == GuiEventButtonClicked && controlId == layoutIndex + 4) CloseTopDialogs(1);
}

void cDialogTekstowy::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, layoutIndex + 4, layoutIndex + 4);
}

// --- Question ------------------------------------------------------------------

cDialogPotwierdzenia::cDialogPotwierdzenia(sBare)
    : cDialog(kQuestionId, Row(kQuestionId).x, Row(kQuestionId).y, Row(kQuestionId).width,
              Row(kQuestionId).height, -1, Row(kQuestionSecondRow).x, Row(kQuestionSecondRow).y,
              Row(kQuestionSecondRow).width, Row(kQuestionSecondRow).height) {
  // The answer starts false, so it is false unless Yes is clicked.
  g_DialogAnswer = false;
}

cDialogPotwierdzenia::cDialogPotwierdzenia(const wchar_t* title, const wchar_t* question, const wchar_t* yes,
                                           const wchar_t* yesHint, const wchar_t* no, const wchar_t* noHint)
    : cDialogPotwierdzenia(sBare{}) {
  AddTitle(dialog, kQuestionTitle, title);
  AddQuestionText(dialog, question);
  dialog.AddButtonFromLayout(kYes, yes, yesHint);
  dialog.AddButtonFromLayout(kNo, no, noHint);
}

void cDialogPotwierdzenia::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  // The answer is set before the owner is told, so the owner reads it in its own handler.
  if (controlId != kYes && controlId != kNo) return;
  g_DialogAnswer = controlId == kYes;
  if (owner) owner->OnGuiEvent(event, controlId, control);
  CloseTopDialogs(1);
}

void cDialogPotwierdzenia::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, kYes, kNo);
}

// --- End-turn confirmation ------------------------------------------------------

cDialogPotwKoncaTury::cDialogPotwKoncaTury() : cDialogPotwierdzenia(sBare{}) {
  AddTitle(dialog, kQuestionTitle, Text("end_turn_title"));
  AddQuestionText(dialog, Text("ent_turn_confirm_question"));
  dialog.AddButtonFromLayout(kYes, Text("end_turn_yes"), Text("end_turn_yes_hint"));
  dialog.AddButtonFromLayout(kNo, Text("end_turn_no"), Text("end_turn_no_hint"));
  dialog.AddCheckBoxFromLayout(kDontAsk, Text("end_turn_dont_ask"), Text("end_turn_dont_ask_hint"), false);
}

void cDialogPotwKoncaTury::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  if (controlId == kYes) {
    // The setting is stored inverted: ConfirmEndTurn is written true while the question should
    // still be asked. The box is closed before the turn-end request is made.
    auto* box = static_cast<CDXUTCheckBox*>(dialog.FindControlOfType(kDontAsk, kControlCheckBox));
    const bool dontAsk = box && box->GetChecked();
    g_Settings.skipEndTurnConfirmation = dontAsk;
    SettingsStore().SetBool("InterfaceSettings/ConfirmEndTurn", !dontAsk);
    SaveZoomSetting();
    CloseTopDialogs(1);
    RequestEndPlayerTurn();
  } else if (controlId == kNo) {
    CloseTopDialogs(1);
  }
}

// --- Text input -------------------------------------------------------------------

cDialogPobraniaTekstu::cDialogPobraniaTekstu(const wchar_t* title, const wchar_t* prompt, const wchar_t* initialText)
    : cDialog(kTextId, Row(kTextId).x, Row(kTextId).y, Row(kTextId).width, Row(kTextId).height, -1,
              Row(kTextSecondRow).x, Row(kTextSecondRow).y, Row(kTextSecondRow).width, Row(kTextSecondRow).height) {
  // The initial text is stored up front, so Cancel leaves it as the result.
  g_DialogEnteredText = initialText ? initialText : L"";
  AddTitle(dialog, kTextTitle, title);
  dialog.AddStaticFromLayout(kTextPrompt, prompt);
  dialog.AddEditBoxFromLayout(kTextEdit, initialText, nullptr);
  // The note under the edit box stays hidden until a typed character is refused.
  dialog.AddNoteUnder(kNote, kTextEdit, kTextOk);
  dialog.AddButtonFromLayout(kTextOk, Text("get_text_dialog_ok"), Text("get_text_dialog_ok_hint"));
  dialog.AddButtonFromLayout(kTextCancel, Text("get_text_dialog_cancel"), Text("get_text_dialog_cancel_hint"));
  if (auto* edit = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kTextEdit, kControlEditBox))) {
    // What is typed is what is kept, never cut at OK.
    edit->maxLength = static_cast<int>(kMaxEnteredText);
    CDXUTDialog::FocusControl(edit);
  }
}

// This must be called after construction, since it changes the edit box the constructor added. If
// the box is missing, it does nothing.
void cDialogPobraniaTekstu::KeepToTableName() {
  auto* edit = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kTextEdit, kControlEditBox));
  if (!edit) return;
  // ';' and '|' would split the table's columns.
  edit->SetExcludedCharacters(L";|");
  // Characters are also checked with text::Cp1250Holds, on top of the excluded list.
  edit->holds = &text::Cp1250Holds;
}

void cDialogPobraniaTekstu::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  if (controlId == kTextEdit && event == GuiEventEditBoxRefused) {
    auto* edit = static_cast<CDXUTEditBox*>(control);
    auto* note = static_cast<CDXUTStatic*>(dialog.FindControlOfType(kNote, kControlStatic));
    if (!note) return;
    // A full box takes precedence over a refused character. With neither flag set, the note is
    // shown with whatever label it already had.
    if (edit->refusedFull)
      note->SetLabel(text::Format(Text("name_full_%i"), static_cast<int>(kMaxEnteredText)).c_str());
    else if (edit->lastRefused)
      note->SetLabel(text::Format(Text("name_char_not_in_table"), std::wstring(1, edit->lastRefused)).c_str());
    note->Show(true);
    return;
  }
  if (controlId != kTextOk && controlId != kTextCancel) return;
  if (controlId == kTextOk) {
    auto* edit = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kTextEdit, kControlEditBox));
    // Cancel skips this, so the result keeps the initial or previous text.
    g_DialogEnteredText = edit ? std::wstring(edit->GetText()).substr(0, kMaxEnteredText) : std::wstring();
  }
  if (owner) owner->OnGuiEvent(event, controlId, control);
  CloseTopDialogs(1);
}

void cDialogPobraniaTekstu::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, kTextOk, kTextCancel);
}

// --- Pick list ----------------------------------------------------------------------

cDialogPobraniaListy::cDialogPobraniaListy(const wchar_t* title, const wchar_t* prompt)
    : cDialog(kListId, Row(kListId).x, Row(kListId).y, Row(kListId).width, Row(kListId).height, -1,
              Row(kListSecondRow).x, Row(kListSecondRow).y, Row(kListSecondRow).width, Row(kListSecondRow).height) {
  AddTitle(dialog, kListTitle, title);
  dialog.AddStaticFromLayout(kListPrompt, prompt);
  dialog.AddListBoxFromLayout(kList, 0);
  dialog.AddButtonFromLayout(kListOk, Text("get_list_dialog_ok"), Text("get_list_dialog_ok"));
  dialog.AddButtonFromLayout(kListCancel, Text("get_list_dialog_cancel"), Text("get_list_dialog_cancel_hint"));
}

CDXUTListBox* cDialogPobraniaListy::List() {
  return static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
}

void cDialogPobraniaListy::AddRow(const wchar_t* texts, const sPickRow& row) {
  CDXUTListBox* list = List();
  if (!list) return;
  // Each row's data is its index into rows_. The row is kept only when the append succeeds, so
  // indices and rows_ stay aligned.
  if (SUCCEEDED(list->AppendRow(texts, static_cast<int>(rows_.size())))) rows_.push_back(row);
}

void cDialogPobraniaListy::AddUnitRow(const wchar_t* texts, cJednostkaLadowa* unit) { AddRow(texts, {unit, nullptr}); }

void cDialogPobraniaListy::AddFleetRow(const wchar_t* texts, cFleet* fleet) { AddRow(texts, {nullptr, fleet}); }

void cDialogPobraniaListy::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  if (controlId != kListOk && controlId != kListCancel) return;
  // Both are cleared on Cancel too, so a cancelled pick leaves them empty.
  g_DialogPickedUnits.clear();
  g_DialogPickedFleets.clear();
  CDXUTListBox* list = List();
  if (controlId == kListOk && list) {
    auto pick = [&](int row) {
      const sListBoxItem* item = list->RowAt(row);
      // Rows without a valid index into rows_ are skipped.
      if (!item || item->data < 0 || item->data >= static_cast<int>(rows_.size())) return;
      const sPickRow& picked = rows_[static_cast<size_t>(item->data)];
      if (picked.unit) g_DialogPickedUnits.push_back(picked.unit);
      if (picked.fleet) g_DialogPickedFleets.push_back(picked.fleet);
    };
    if (list->style & CDXUTListBox::kStyleMultiSelection) {
      // SelectedRow(prev) returns the next selected row after prev; -1 starts the scan, and a
      // negative result ends it. Picks are therefore collected in row order.
      for (int row = list->SelectedRow(-1); row >= 0; row = list->SelectedRow(row)) pick(row);
    } else if (list->SelectedRow() >= 0) {
      pick(list->SelectedRow());
    }
  }
  if (owner) owner->OnGuiEvent(event, controlId, control);
  CloseTopDialogs(1);
}

void cDialogPobraniaListy::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, kListOk, kListCancel);
}
