/*
 * Builds the hotkeys dialog from the GUI layout table: a centred title, a two-column list, and an
 * exit button. The constructor takes its place and size from the layout row of kId and then calls
 * FillHotkeys. FillHotkeys reloads the list from a fixed table of "key|description" rows. A click
 * on the exit button and the keys that OnKeyboard passes to ClickDialogButtonForKey both end in
 * closing the top dialog.
 */
#include "ui/hotkeys_dialog.h"

#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"

namespace {

// These are the ids of the title, list and exit button in the layout table.
enum : int { kTitle = 665, kList = 672, kExit = 673 };

const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  // An id outside the table yields an empty entry instead of reading past the end of g_GuiLayout.
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// Key, then what it does; the same in every language.
constexpr const wchar_t* kHotkeyRows[] = {
    L"F1|Preferences",
    L"F2|Show/hide grid",
    L"F3|Show/hide weather",
    L"F4|Show/hide city names",
    L"F5|Show/hide unit names",
    L"F6|Change border draw mode",
    L"F7|Change hex ownership draw mode",
    L"F8|Show/hide AP left",
    L"Esc|Save/Menu Options",
    L"+|Zoom in",
    L"-|Zoom out",
    L"Arrows|Move view",
    L"P|Open purchase window",
    L"C|Open convoys manager",
    L"T|Open research window",
    L"R|Open reports window",
    L"U|Open unit manager",
    L"Q|End turn",
    L"I|Open hotkey window",
    L"Tab|Show next active unit",
};

}  // namespace

cDialogSkrotowKlawiszowych::cDialogSkrotowKlawiszowych()
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0) {
  CDXUTStatic* title = nullptr;
  // The centring and style are applied only if the title was actually created.
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, L"Hotkeys", &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  dialog.AddListBoxFromLayout(kList, 0);
  if (auto* list = static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox)))
    list->SetColumns(2, L"Hotkey|Description", {20, 80});
  dialog.AddButtonFromLayout(kExit, TextBase().GetText("exit"), TextBase().GetText("return_to_map"));
  FillHotkeys();
}

void cDialogSkrotowKlawiszowych::FillHotkeys() {
  auto* list = static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
  if (!list) return;
  // Clearing the list first means that calling FillHotkeys again does not add the rows twice.
  list->ClearRows();
  for (const wchar_t* row : kHotkeyRows) list->AppendRow(row, 0);
}

void cDialogSkrotowKlawiszowych::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  if (controlId == kExit) CloseTopDialogs(1);
}

void cDialogSkrotowKlawiszowych::OnKeyboard(UINT key, bool keyDown, bool) {
  // The same exit button is given for both keys that ClickDialogButtonForKey handles.
  ClickDialogButtonForKey(dialog, key, keyDown, kExit, kExit);
}
