/*
 * A developer dialog for changing the game while it runs. It lists the active countries with the
 * acting one selected, and lets the player switch the selected country between AI and human
 * control, set its production and diplomacy points, and fire an event by id. Each change is
 * announced as a report to every country and then written under the game lock. Point changes also
 * refresh the info and diplomacy panels. The event id lives in EventIdToFire, outside the dialog,
 * and firing hands the event to the worker thread instead of resolving it here.
 */
#include "ui/developer_dialog.h"

#include <climits>
#include <cwctype>
#include <new>

#include "events/event_manager.h"
#include "gui/button_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/list_box.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/table_io.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "world/country.h"
#include "world/game.h"
#include "world/report_manager.h"

// Kept outside the dialog, so a reopened dialog shows the last id that was accepted.
int EventIdToFire = 1000;

namespace {

enum : int { kCountries = 632, kAi = 634, kHuman = 635, kProduction = 636, kDiplomacy = 637, kEventId = 638,
             kFire = 639, kClose = 640 };

template <class T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

std::wstring EditText(CDXUTDialog& dialog, int id) {
  auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox);
  return edit ? std::wstring(edit->GetText()) : std::wstring();
}

void SetEdit(CDXUTDialog& dialog, int id, long long value) {
  if (auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox))
    edit->SetContents(std::to_wstring(value).c_str());
}

// The typed number: a text without digits counts as 0; a number beyond the
// int range is refused (false) with a WARNING.
bool TypedNumber(const std::wstring& textIn, int& out) {
  int64_t v = 0;
  if (tables::ParseInt64(std::wstring_view(textIn), &v)) {
    // The text parsed as a 64-bit number but may still not fit an int; for example, 5000000000 is
    // refused.
    if (v < INT_MIN || v > INT_MAX) {
      LogF(L"WARNING: the number %s does not fit; nothing changed", textIn);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  // If parsing failed, leading spaces and one sign are skipped. A digit in that position means the
  // text starts like a number ParseInt64 would not take, so it is refused. Text such as "abc"
  // becomes 0.
  size_t i = 0;
  while (i < textIn.size() && std::iswspace(textIn[i])) ++i;
  if (i < textIn.size() && (textIn[i] == L'+' || textIn[i] == L'-')) ++i;
  if (i < textIn.size() && std::iswdigit(textIn[i])) {
    LogF(L"WARNING: the number %s does not fit; nothing changed", textIn);
    return false;
  }
  out = 0;
  return true;
}

}  // namespace

void OpenDeveloperDialog() {
  // Only one developer dialog can be on the stack; a second request does nothing.
  if (FindStackedDialogById(cDialogCheatow::kId)) return;
  PushDialog(new (std::nothrow) cDialogCheatow(), 0);
}

void ReportToAllCountries(const std::wstring& text) {
  cGame* game = g_Game;
  if (!game || !game->reportManager) return;
  cGameLockGuard lock;
  const int count = static_cast<int>(game->countries.size());
  // Country ids run from 1 to count, and each one gets its own report.
  for (int id = 1; id <= count; ++id) {
    sReport report;
    report.type = 30;
    report.flag = 1;
    report.country = id;
    report.text = text;
    game->reportManager->AddReport(report);
  }
}

cDialogCheatow::cDialogCheatow()
    : cDialog(kId, g_GuiLayout[kId].x, g_GuiLayout[kId].y, g_GuiLayout[kId].width, g_GuiLayout[kId].height, -1, 0,
              0, 0, 0) {
  dialog.AddButtonFromLayout(kClose, L"Close", L"Close this dialog");
  dialog.AddButtonFromLayout(kFire, L"Fire", L"Fire event with given ID");
  dialog.AddListBoxFromLayout(kCountries, 0);
  dialog.AddEditBoxFromLayout(kProduction, L"", L"Production points");
  dialog.AddEditBoxFromLayout(kDiplomacy, L"", L"Diplomacy points");
  dialog.AddEditBoxFromLayout(kEventId, L"", L"Event ID to fire");
  dialog.AddRadioButtonFromLayout(kAi, 1, L"AI", L"AI controlled", true);
  dialog.AddRadioButtonFromLayout(kHuman, 1, L"Human", L"Human controlled", false);

  int selectedRow = -1;
  // Inactive countries and those with negative political strength are left out. Each row's data is
  // the country's id, which is used when a row is picked.
  if (auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox); list && g_Game) {
    const cCountry* acting = g_Game->controller.country;
    for (cCountry* c : g_Game->countries) {
      if (!c || !c->isActive || c->politicalStrength < 0) continue;
      list->AppendRow(c->name.c_str(), c->id);
      if (c == acting) {
        selectedCountry = c;
        selectedRow = list->GetRowCount() - 1;
      }
    }
    // The row is selected without an event; Refresh below fills the controls for the acting
    // country.
    if (selectedRow >= 0) list->SelectRow(selectedRow, false);
  }
  Refresh();
  dialog.SetVisible(true);
}

void cDialogCheatow::Refresh() {
  cCountry* c = selectedCountry;
  // With no country selected, for example when the acting country is not listed, the controls stay
  // as they were built.
  if (!c) return;
  // Checking Human clears AI; clearing it leaves AI as it was, so a computer
  // country after a human one shows neither checked.
  if (auto* human = Find<CDXUTRadioButton>(dialog, kHuman, kControlRadioButton))
    human->ApplyCheckedInGroup(c->humanControlled, true, false, false);
  // The production points are cast to an integer for display, so the fractional part is dropped.
  SetEdit(dialog, kProduction, static_cast<long long>(c->productionPoints));
  SetEdit(dialog, kDiplomacy, c->diplomaticPoints);
  SetEdit(dialog, kEventId, EventIdToFire);
}

void cDialogCheatow::ChangePoints(int editId, bool production) {
  cCountry* c = selectedCountry;
  int v = 0;
  if (!c || !TypedNumber(EditText(dialog, editId), v)) return;
  const int old = production ? static_cast<int>(c->productionPoints) : c->diplomaticPoints;
  const wchar_t* format = production ? L"%s PP changed from %d to %d (%d added)"
                                     : L"%s DP changed from %d to %d (%d added)";
  // Example: with diplomacy at 40 and 25 typed, the report says "from 40 to 25 (-15 added)". The
  // difference is computed in long long so it cannot overflow. The report goes out before the
  // value is written.
  ReportToAllCountries(text::Format(format, c->name, old, v, static_cast<long long>(v) - old));
  {
    cGameLockGuard lock;
    if (production) {
      c->productionPoints = v;
    } else {
      c->diplomaticPoints = v;
    }
  }
  if (g_InfoPanel) g_InfoPanel->Refresh();
  // The diplomacy panel's buttons and hints weigh the points anew.
  if (g_DiplomacyPanel) g_DiplomacyPanel->Refresh();
}

void cDialogCheatow::OnKeyboard(UINT key, bool keyDown, bool) {
  // Enter belongs to the edit boxes, whose every change acts already.
  ClickDialogButtonForKey(dialog, key, keyDown, 0, kClose);
}

void cDialogCheatow::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  switch (controlId) {
    case kCountries:
      if (auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox)) {
        sListBoxItem* row = list->RowAt(list->SelectedRow());
        // A row whose id matches no country keeps the previous selection.
        cCountry* c = row && g_Game ? g_Game->GetCountry(row->data) : nullptr;
        if (c) selectedCountry = c;
      }
      Refresh();
      break;
    case kAi:
    case kHuman:
      if (cCountry* c = selectedCountry) {
        const bool human = controlId == kHuman;
        ReportToAllCountries(text::Format(human ? L"%s controller changed to Human" : L"%s controller changed to AI",
                                          c->name));
        // The guard's scope is this if block, so the lock covers only the write.
        cGameLockGuard lock;
        c->humanControlled = human;
      }
      break;
    case kProduction: ChangePoints(kProduction, true); break;
    case kDiplomacy: ChangePoints(kDiplomacy, false); break;
    case kEventId: {
      int v = 0;
      // A refused number leaves EventIdToFire unchanged.
      if (TypedNumber(EditText(dialog, kEventId), v)) EventIdToFire = v;
      break;
    }
    case kFire: {
      int v = 0;
      // The box is read again so Fire uses what it shows; a refused number falls back to the last
      // id kept.
      if (TypedNumber(EditText(dialog, kEventId), v)) EventIdToFire = v;
      cGame* game = g_Game;
      if (game && game->eventManager && game->eventManager->SelectEventForForcedFiring(EventIdToFire)) {
        // The worker resolves it as the events check would, so this thread
        // never waits for the event dialog it may open.
        g_FireEventRequested.store(true);
        WakeWorkerThread();
      }
      // This report is written whether or not the event manager accepted the id.
      ReportToAllCountries(text::Format(L"Fired event %d", EventIdToFire));
      break;
    }
    case kClose: CloseTopDialogs(1); break;
    default: break;
  }
}
