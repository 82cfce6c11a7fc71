/*
 * Runs the commanders dialog for one unit. Create refuses a null unit, and the constructor builds
 * the commander field, the two lists with their columns and sort types, and the buttons before
 * Refresh fills them. Refresh shows the unit's commander, decides which buttons may be used and
 * calls FillCommanderLists. OnGuiEvent links or unlinks the unit and a commander under the game
 * lock, recalculates the unit's effectiveness and refreshes. Every handler but exit first checks
 * that the game still holds the unit.
 */
#include "ui/commanders_dialog.h"

#include <algorithm>
#include <new>
#include <vector>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

enum : int { kTitle = 862, kCommanderCaption = 863, kCommanderField = 864, kRecall = 865, kAvailableCaption = 866,
             kAvailable = 867, kUnavailableCaption = 868, kUnavailable = 869, kAssign = 870, kExit = 871 };

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the layout table gets an empty default entry.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// Finds a control by id and type; the cast trusts that T matches the type passed.
template <typename T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

CDXUTListBox* List(CDXUTDialog& dialog, int id) { return Find<CDXUTListBox>(dialog, id, kControlListBox); }

// Looks for the unit among the entries by comparing their get() address with it.
template <typename List>
bool Holds(const List& list, const cUnit* unit) {
  return std::any_of(list.begin(), list.end(), [unit](const auto& u) { return u.get() == unit; });
}

// With no game, or a hex outside the map, the view stays as it is.
void CenterOn(int x, int y) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (map && map->IsInside(x, y)) map->CenterAtHex(x, y);
}

}  // namespace

cDialogDowodcow* cDialogDowodcow::Create(cUnit* unit) {
  // The error is logged and nothing is built.
  if (!unit) {
    LogLine(L"ERROR: Critical error: cannot create commander assignment dialog - unit is NULL. Exiting.");
    return nullptr;
  }
  // Also null when the nothrow allocation fails.
  return new (std::nothrow) cDialogDowodcow(unit);
}

cDialogDowodcow::cDialogDowodcow(cUnit* unit_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0), unit(unit_) {
  AddEditBoxWithCaption(&dialog, kCommanderField, L"-", Text("commander_selected_unit_commander_hint"),
                        kCommanderCaption, Text("commander_selected_unit_commander"));
  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("commander_title"), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = 5;
  }
  dialog.AddButtonFromLayout(kRecall, Text("commander_recall"), Text("commander_recall_hint"));
  dialog.AddStaticFromLayout(kAvailableCaption, Text("commander_available_commanders"));
  dialog.AddListBoxFromLayout(kAvailable, 0);
  // Available rows have four columns: name, skill, experience and status, with the first and last
  // sorted as text.
  if (CDXUTListBox* list = List(dialog, kAvailable)) {
    list->SetColumns(4, Text("commander_list_available_columns"), {40, 10, 10, 40});
    list->SetColumnSortTypes(4, {kSortText, kSortInteger, kSortInteger, kSortText});
  }
  dialog.AddStaticFromLayout(kUnavailableCaption, Text("commander_unavailable_commanders"));
  dialog.AddListBoxFromLayout(kUnavailable, 0);
  // Unavailable rows add the commanded unit's name and its position; the last column cannot be
  // sorted.
  if (CDXUTListBox* list = List(dialog, kUnavailable)) {
    list->SetColumns(6, Text("commander_list_unavailable_columns"), {20, 5, 5, 20, 35, 15});
    list->SetColumnSortTypes(6, {kSortText, kSortInteger, kSortInteger, kSortText, kSortText, kSortNone});
  }
  dialog.AddButtonFromLayout(kAssign, Text("commander_assign"), Text("commander_assign_hint"));
  dialog.AddButtonFromLayout(kExit, Text("commander_exit"), Text("commander_exit_hint"));
  // The lists are filled at once, so the dialog is complete when Create returns it.
  Refresh();
}

bool cDialogDowodcow::UnitInGame() const {
  const cGame* game = g_Game;
  if (!game || !unit) return false;
  // Searches every unit list of the game, including units on transports, amphibious units and both
  // reserve pools. A unit in none of them counts as gone.
  return Holds(game->landUnits, unit) || Holds(game->airUnits, unit) || Holds(game->navalUnits, unit) ||
         Holds(game->landUnitsOnTransports, unit) || Holds(game->landUnitsOnAmphibious, unit) ||
         Holds(game->reservePool, unit) || Holds(game->navalReservePool, unit);
}

cCommander* cDialogDowodcow::SelectedCommander(int listId) {
  CDXUTListBox* list = List(dialog, listId);
  // Each row stores its commander's id as data, so the commander is found again by id, not by row
  // position. A row whose commander has left the game gives null.
  const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
  if (!row || !g_Game) return nullptr;
  for (const auto& c : g_Game->commanders) {
    if (c->id == row->data) return c.get();
  }
  return nullptr;
}

void cDialogDowodcow::Refresh() {
  // Holds the game lock while the commander is read and the lists are filled.
  cGameLockGuard lock;
  const cCommander* c = unit ? unit->commander : nullptr;
  if (auto* field = Find<CDXUTEditBox>(dialog, kCommanderField, kControlEditBox)) {
    const std::wstring text =
        c ? text::Format(Text("%s_(%i_/_%i)"), c->name, c->skill, c->experience) : Text("commander_no_commander_assigned");
    field->SetContents(text.c_str());
  }
  if (CDXUTControl* recall = dialog.FindControl(kRecall)) recall->Enable(c != nullptr);
  FillCommanderLists();
  CDXUTListBox* available = List(dialog, kAvailable);
  // Assign is allowed only for a unit without a commander and with an available row selected.
  // FillCommanderLists selects the first row when there is one.
  const bool assignable = available && available->GetRowCount() > 0 && available->SelectedRow() >= 0 && !c;
  if (CDXUTControl* assign = dialog.FindControl(kAssign)) assign->Enable(assignable);
}

void cDialogDowodcow::FillCommanderLists() {
  CDXUTListBox* available = List(dialog, kAvailable);
  CDXUTListBox* unavailable = List(dialog, kUnavailable);
  if (!available || !unavailable) return;
  const cGame* game = g_Game;
  const cCountry* acting = game ? game->controller.country : nullptr;
  std::vector<const cCommander*> listed;
  // Only the acting country's commanders whose type matches the unit's category are listed.
  // Without an acting country or a unit, both lists end up empty.
  if (acting && unit) {
    for (const auto& c : game->commanders) {
      if (c->country == acting->id && c->type == unit->category) listed.push_back(c.get());
    }
  }
  // Highest skill first. The sort is stable, so skills 5, 7, 5 become 7 followed by the two 5s in
  // the game's order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const cCommander* a, const cCommander* b) { return a->skill > b->skill; });

  available->ClearRows();
  unavailable->ClearRows();
  for (const cCommander* c : listed) {
    std::wstring row;
    // Fields are joined with ';' to match the list's columns. Commanders in any other state are
    // not listed.
    switch (c->state) {
      case cCommander::kInHeadquarters:
        row = text::Format(L"%s;%i;%i;%s", c->name, c->skill, c->experience, Text("commander_status_in_hq"));
        available->AppendRow(row.c_str(), c->id);
        break;
      case cCommander::kGoingToHeadquarters:
        // A commander heading to headquarters has no unit and no position.
        row = text::Format(L"%s;%i;%i;%s;-;-", c->name, c->skill, c->experience, Text("commander_status_heading_to_hq"));
        unavailable->AppendRow(row.c_str(), c->id);
        break;
      case cCommander::kAssigned: {
        const cUnit* commanded = c->unit;
        const std::wstring unitName = commanded ? commanded->GetName() : L"-";
        // Naval commanders and commanders without a unit show no position; the others show their
        // unit's hex.
        if (c->type == UNIT_CATEGORY_NAVAL || !commanded) {
          row = text::Format(L"%s;%i;%i;%s;%s;-", c->name, c->skill, c->experience, Text("commander_status_assigned"),
                             unitName);
        } else {
          row = text::Format(L"%s;%i;%i;%s;%s;(%i, %i)", c->name, c->skill, c->experience,
                             Text("commander_status_assigned"), unitName, commanded->x, commanded->y);
        }
        unavailable->AppendRow(row.c_str(), c->id);
        break;
      }
      default:
        break;
    }
  }
  // The unavailable list is re-sorted by name, which drops the skill order; the available list
  // keeps it.
  unavailable->SortByColumn(0);
  if (available->GetRowCount() > 0) available->SelectRow(0, true);
}

void cDialogDowodcow::OnGuiEvent(UINT event, int controlId, CDXUTControl* /*control*/) {
  // The unit went while the dialog was open (it never should): nothing to
  // act on but closing.
  if (controlId != kExit && !UnitInGame()) return;
  switch (controlId) {
    case kRecall: {
      cCommander* c = unit->commander;
      if (!c) return;
      {
        // Both sides of the link are cleared together under the lock, and commanderInRange is
        // reset to -1.
        cGameLockGuard lock(__FILE__, __LINE__);
        c->state = cCommander::kGoingToHeadquarters;
        c->unit = nullptr;
        unit->commander = nullptr;
        unit->commanderInRange = -1;
      }
      // Recalculated after the guarded block ends. Refresh, called next, takes the game lock
      // itself.
      unit->RecalculateEffectiveness();
      Refresh();
      return;
    }
    case kAvailable: {
      CDXUTListBox* list = List(dialog, kAvailable);
      // Selecting an available row enables assign unless the unit already has a commander.
      if (CDXUTControl* assign = dialog.FindControl(kAssign))
        assign->Enable(list && list->GetRowCount() > 0 && !unit->commander);
      return;
    }
    case kUnavailable: {
      // A row in the unavailable list cannot be assigned, so assign is disabled. Picking an
      // assigned non-naval commander centers the map on his unit.
      if (CDXUTControl* assign = dialog.FindControl(kAssign)) assign->Enable(false);
      const cCommander* c = SelectedCommander(kUnavailable);
      if (c && c->state == cCommander::kAssigned && c->type != UNIT_CATEGORY_NAVAL && c->unit)
        CenterOn(c->unit->x, c->unit->y);
      return;
    }
    case kAssign: {
      CDXUTControl* assign = dialog.FindControl(kAssign);
      cCommander* c = SelectedCommander(kAvailable);
      // Everything is checked again on the click: the button must be enabled, the selected
      // commander still at headquarters and the unit still without a commander.
      if (!assign || !assign->IsEnabled() || !c || c->state != cCommander::kInHeadquarters || unit->commander) return;
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        // Links both ways under the lock, in reverse of the recall above.
        unit->commander = c;
        unit->commanderInRange = -1;
        c->unit = unit;
        c->state = cCommander::kAssigned;
      }
      unit->RecalculateEffectiveness();
      Refresh();
      return;
    }
    case kExit: {
      // Centers the map on the unit before closing, if the unit is still in the game.
      if (UnitInGame()) CenterOn(unit->x, unit->y);
      // The owner hears of the close once this dialog is off the stack, and
      // straight from here: a dialog part that routes its events to the top
      // dialog would bring them back to this one, and the button may be gone
      // with its dialog by then.
      cDialog* const ownerDialog = owner;
      CloseTopDialogs(1);
      if (ownerDialog) ownerDialog->OnGuiEvent(event, kExit, nullptr);
      return;
    }
    default:
      return;
  }
}

void cDialogDowodcow::OnKeyboard(UINT key, bool keyDown, bool) {
  // Only Escape is handled; it goes to the exit button, so closing takes the exit path in
  // OnGuiEvent.
  if (key == VK_ESCAPE) ClickDialogButtonForKey(dialog, key, keyDown, 0, kExit);
}
