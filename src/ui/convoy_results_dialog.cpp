/*
 * Builds a read-only report of one country's convoy results. The constructor copies that country's
 * results from the game's convoy manager, then adds the title, the flag, a seven-column list with
 * one row per result, and a details memo. It selects the first row and shows its details. Picking
 * a row puts that result's details text in the memo, and the exit button, Enter or Escape close
 * the top dialog. Each row's data is its index into the copy, and the details lookup checks that
 * index against the copy's size.
 */
#include "ui/convoy_results_dialog.h"

#include <string>

#include "gui/button_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "world/country.h"
#include "world/game.h"

namespace {

constexpr int kSecondRow = 961;
constexpr int kFrameStyle = 1;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Ids outside the layout table read as a zeroed entry, so the table is never indexed out of range.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

}  // namespace

cDialogWynikuKonwojow::cDialogWynikuKonwojow(int countryId_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, kFrameStyle, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height),
      countryId(countryId_) {
  const cGame* game = g_Game;
  // Country ids start at 1 and the results start at 0, so id 3 reads results[2]. For id 0 the
  // subtraction wraps, but the countryId >= 1 test rejects it before the index is used.
  const size_t index = static_cast<size_t>(countryId - 1);
  if (game && game->convoyManager && countryId >= 1 && index < game->convoyManager->results.size())
    results_ = game->convoyManager->results[index];

  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("convoys_result_title"), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  const cCountry* country = game ? game->GetCountry(countryId) : nullptr;
  const cTextureSlot* flag = country ? country->GetFlagTexture() : nullptr;
  dialog.AddImageFromLayout(kFlag, flag ? flag->texture() : nullptr, RECT{0, 0, 128, 85}, nullptr, 0xFFFFFFFFu);
  dialog.AddStaticFromLayout(kListTitle, Text("convoys_result_list"));
  dialog.AddListBoxFromLayout(kList, 0);
  auto* list = static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
  if (list) {
    // Seven columns, matching field for field the seven ';'-separated cells of the row format
    // below.
    list->SetColumns(7, Text("convoys_result_list_columns"), {20, 20, 20, 6, 7, 7, 20});
    for (size_t i = 0; i < results_.size(); ++i) {
      const sConvoyResult& r = results_[i];
      const std::wstring row = text::Format(L"%s;%s;%s;%i;%i;%i;%s", r.departureName, r.destinationName, r.cargo,
                                            r.stpNeeded, r.stpUsed, r.stpLost, r.result);
      // The row's data is the result's index in results_, and ShowDetails uses it to find the
      // record.
      list->AppendRow(row.c_str(), static_cast<int>(i));
    }
  }
  dialog.AddStaticFromLayout(kDetailsTitle, Text("convoys_result_details"));
  dialog.AddMemoFromLayout(kDetails, L"");
  dialog.AddButtonFromLayout(kExit, Text("convoys_result_exit"), Text("convoys_result_exit_hint"));
  // The row is selected without an event (false), so the memo is filled by the direct call that
  // follows.
  if (list && list->GetRowCount() > 0) {
    list->SelectRow(0, false);
    ShowDetails(0);
  }
}

void cDialogWynikuKonwojow::ShowDetails(int row) {
  auto* list = static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
  auto* memo = static_cast<CDXUTMemo*>(dialog.FindControlOfType(kDetails, kControlMemo));
  const sListBoxItem* item = list ? list->RowAt(row) : nullptr;
  // If the memo is missing, the row is missing, or the row's data falls outside the copy, the memo
  // keeps what it showed.
  if (!memo || !item || item->data < 0 || static_cast<size_t>(item->data) >= results_.size()) return;
  memo->SetContents(results_[static_cast<size_t>(item->data)].details.c_str());
}

void cDialogWynikuKonwojow::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  if (controlId == kList) {
    auto* list = static_cast<CDXUTListBox*>(dialog.FindControlOfType(kList, kControlListBox));
    // Any list event refreshes the memo from whichever row is selected now.
    if (list) ShowDetails(list->SelectedRow());
  } else if (controlId == kExit) {
    CloseTopDialogs(1);
  }
}

void cDialogWynikuKonwojow::OnKeyboard(UINT key, bool keyDown, bool) {
  if (keyDown && (key == VK_RETURN || key == VK_ESCAPE)) CloseTopDialogs(1);
}
