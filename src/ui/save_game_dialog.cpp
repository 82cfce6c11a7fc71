// The save-game dialog.
#include "ui/save_game_dialog.h"

#include <cwctype>
#include <new>
#include <string_view>

#include "files/game_saver.h"
#include "files/save_list.h"
#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "gui/edit_box.h"
#include "gui/gui_input.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/text_fit.h"
#include "world/game.h"
#include "world/game_screens.h"

namespace {

enum : int { kTitle = 250, kSecondRow = 251, kListCaption = 253, kList = 254, kNameCaption = 255, kName = 256,
             kExit = 257, kSave = 258 };

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

const sGuiLayoutEntry& Row(int id) { return g_GuiLayout[id]; }

CDXUTListBox* List(CDXUTDialog& dialog) {
  return static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
}

CDXUTEditBox* NameBox(CDXUTDialog& dialog) {
  return static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kName, kControlEditBox));
}

void ResumePlay() {
  if (cGame* game = g_Game) game->EnterPlayState();
}

}  // namespace

cDialogZapisuGry::cDialogZapisuGry()
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, 17, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height) {
  if (cGame* game = g_Game; game && game->GetGameState() != kStatePauseMenu) game->EnterMenuState();
  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("save_game_title"), &title)) && title) {
    title->elementVariant = 2;
    title->labelFormat = 5;
  }
  dialog.AddStaticFromLayout(kListCaption, Text("save_game_list"));
  dialog.AddListBoxFromLayout(kList, 0);
  if (CDXUTListBox* list = List(dialog)) {
    list->SetColumns(4, Text("save_list_saved_game_columns"), {35, 40, 5, 20});
    // A save's name ends in an ellipsis where it is longer than its column;
    // the row keeps it whole for the save over it.
    list->fitCells = &FitTextToWidth;
  }
  dialog.AddStaticFromLayout(kNameCaption, Text("save_game_new_name"));
  dialog.AddEditBoxFromLayout(kName, Text("save_game_default_name"), Text("save_game_new_name_hint"));
  // The name box has the keys from the start, its default name selected, so
  // a name typed at once replaces it.
  if (CDXUTEditBox* name = NameBox(dialog)) {
    name->SetExcludedCharacters(kExcludedNameCharacters);
    // What is typed is what is saved: the box takes no more than the saver keeps.
    name->maxLength = static_cast<int>(cGameSaver::kMaxSaveName);
    name->SetContents(Text("save_game_default_name"), true);
    CDXUTDialog::FocusControl(name);
  }
  dialog.AddNoteUnder(kNameNote, kName, kExit);
  dialog.AddButtonFromLayout(kSave, Text("save_game_save"), Text("save_game_save_hint"));
  dialog.AddButtonFromLayout(kExit, Text("save_game_exit"), Text("save_game_exit_hint"));
  FillSaveList();
  dialog.SetVisible(true);
}

void cDialogZapisuGry::FillSaveList() {
  CDXUTListBox* list = List(dialog);
  if (!list) return;
  const int kept = list->SelectedRow();
  list->ClearRows();
  rowFolders_.clear();
  for (const sSavedGameEntry& e : ReadSavedGameList(L"data\\save")) {
    const std::wstring row = text::Format(L"%s;%s;%i;%s", e.folder, e.scenarioName, e.turn, e.date);
    if (SUCCEEDED(list->AppendRow(row.c_str(), static_cast<int>(rowFolders_.size())))) rowFolders_.push_back(e.folder);
  }
  if (kept >= 0 && kept < list->GetRowCount()) list->SelectRow(kept, false);
}

std::wstring cDialogZapisuGry::RowFolder(int row) {
  CDXUTListBox* list = List(dialog);
  const sListBoxItem* item = list ? list->RowAt(row) : nullptr;
  if (!item || item->data < 0 || item->data >= static_cast<int>(rowFolders_.size())) return {};
  return rowFolders_[static_cast<size_t>(item->data)];
}

std::wstring cDialogZapisuGry::TypedName() {
  CDXUTEditBox* name = NameBox(dialog);
  return name ? std::wstring(name->GetText()) : std::wstring();
}

bool cDialogZapisuGry::NameSavable(const std::wstring& name) {
  const std::wstring folder = cGameSaver::SaveFolderName(name);
  if (folder.empty()) {
    LogF(L"The save name \"%s\" is refused: it cannot be a folder name", name);
    GameScreens().ShowTextDialog(Text("save_game"), text::Format(Text("save_game_invalid_name_%s"), name), 0);
    return false;
  }
  // Only a folder put there by hand can be longer: saved over, it would be
  // cut into another save's name.
  std::wstring_view trimmed = name;
  while (!trimmed.empty() && std::iswspace(static_cast<wint_t>(trimmed.front()))) trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::iswspace(static_cast<wint_t>(trimmed.back()))) trimmed.remove_suffix(1);
  if (trimmed != folder) {
    LogF(L"The save name \"%s\" is refused: it is longer than %i characters", name,
         static_cast<int>(cGameSaver::kMaxSaveName));
    GameScreens().ShowTextDialog(Text("save_game"),
                                 text::Format(Text("save_game_name_too_long_%s_%i"), name,
                                              static_cast<int>(cGameSaver::kMaxSaveName)),
                                 0);
    return false;
  }
  return true;
}

void cDialogZapisuGry::ShowKeptOut() {
  CDXUTEditBox* box = NameBox(dialog);
  auto* note = static_cast<CDXUTStatic*>(dialog.FindControlOfType(kNameNote, kControlStatic));
  if (!box || !note) return;
  if (box->refusedFull) {
    note->SetLabel(text::Format(Text("save_game_name_full_%i"), static_cast<int>(cGameSaver::kMaxSaveName)).c_str());
  } else if (box->lastRefused) {
    note->SetLabel(text::Format(Text("save_game_char_kept_out_%s"), std::wstring(1, box->lastRefused)).c_str());
  }
  note->Show(true);
  box->lastRefused = 0;
  box->refusedFull = false;
}

void cDialogZapisuGry::TrySave(const std::wstring& name, bool overwrite) {
  if (!NameSavable(name)) return;
  if (!overwrite && cGameSaver::SaveFolderExists(name)) {
    // The question names the save that is there, as the list shows it.
    auto* question = new (std::nothrow) cDialogPotwierdzenia(
        Text("save_overwrite_title"),
        text::Format(Text("save_overwrite_question_%s"), cGameSaver::SaveFolderName(name)).c_str(),
        Text("save_overwrite_yes"), Text("save_overwrite_yes_hint"), Text("save_overwrite_no"),
        Text("save_overwrite_no_hint"));
    if (!question) return;
    PushDialog(question, 0);
    overwriteWait = 1;
    return;
  }
  cGameSaver().SaveGame(name, overwrite);
}

void cDialogZapisuGry::OnGuiEvent(UINT event, int controlId, CDXUTControl*) {
  switch (controlId) {
    case kList: {
      CDXUTListBox* list = List(dialog);
      const std::wstring folder = list ? RowFolder(list->SelectedRow()) : std::wstring();
      if (folder.empty()) return;
      // Only a click with Ctrl down at that very moment saves at once: a
      // key that moves the selection never overwrites a save.
      const UINT msg = CDXUTDialog::MessageInHand();
      const bool click = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
      if (click && GuiKeyDown(VK_CONTROL)) {
        // A failed save leaves the dialog open under its message.
        if (!NameSavable(folder) || !cGameSaver().SaveGame(folder, true)) return;
        CloseTopDialogs(1);
        ResumePlay();
        return;
      }
      if (CDXUTEditBox* name = NameBox(dialog)) name->SetContents(folder.c_str());
      return;
    }
    case kName:
      if (event == GuiEventEditBoxRefused) ShowKeptOut();
      return;
    case kSave:
      TrySave(TypedName(), false);
      FillSaveList();
      return;
    case kExit:
      CloseTopDialogs(1);
      ResumePlay();
      return;
    default:
      return;
  }
}

void cDialogZapisuGry::OnKeyboard(UINT key, bool keyDown, bool) {
  // The name box's own Enter is left unheard: the key is answered here once.
  ClickDialogButtonForKey(dialog, key, keyDown, kSave, kExit);
}

void cDialogZapisuGry::OnReactivated() {
  if (overwriteWait == 1 && g_DialogAnswer) {
    cGameSaver().SaveGame(TypedName(), false);
    FillSaveList();
  }
  overwriteWait = 0;
  // Back from the question or a message, the name box has the keys again.
  if (CDXUTEditBox* name = NameBox(dialog)) CDXUTDialog::FocusControl(name);
}
