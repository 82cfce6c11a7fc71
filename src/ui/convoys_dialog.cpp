/*
 * Lets the player edit one country's standing convoys, which live in the game's convoy manager. A
 * list selection sets selectedConvoyRow. UpdateConvoyControls then shows that convoy in the type
 * radios, the value slider and label, and the Delete and Move buttons. Every edit writes straight
 * into the manager's vector, which Convoys() looks up again each time, and is followed by
 * FillConvoyList and UpdateConvoyControls. New hides the dialog and puts the controller in the
 * convoy-source order mode. CreatePickedConvoy adds the convoy once both ports are picked, and
 * OnReactivated shows the dialog again.
 */
#include "ui/convoys_dialog.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/list_box.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/player_controller.h"

namespace {

// Both type radios share this group, so checking one of them is meant to clear the other.
constexpr int kTypeGroup = 1;
// The rules rows of the largest production and supply convoy per port level.
constexpr int kProductionPerPortRow = 163, kSupplyPerPortRow = 164;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// The cast is unchecked, so the caller must pass the control-type constant that matches T.
template <typename T>
T* Find(const CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

// Sets the enabled state and the hint together, so a button's hint follows each change of its
// state. A missing control is skipped.
void SetButton(CDXUTDialog& dialog, int id, bool enabled, const char* hintKey) {
  if (CDXUTControl* button = dialog.FindControl(id)) {
    button->Enable(enabled);
    button->SetHint(Text(hintKey));
  }
}

}  // namespace

cDialogKonwojow* cDialogKonwojow::Create(int countryId) {
  // The checks and the later building of the dialog hold the lock the constructor's fills take
  // again. Create returns null, with a log line, when the game, the country, the manager or the
  // country's list is missing.
  cGameLockGuard lock;
  cGame* game = g_Game;
  if (!game || !game->GetCountry(countryId) || !game->convoyManager ||
      !game->convoyManager->CountryList(countryId)) {
    LogF(L"ERROR: the convoys dialog cannot open for country %i, which is not in the game", countryId);
    return nullptr;
  }
  return new (std::nothrow) cDialogKonwojow(countryId);
}

cDialogKonwojow::cDialogKonwojow(int countryId_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0), countryId(countryId_) {
  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("convoys_title"), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  // The picture keeps its square shape in the corner of its rectangle.
  const sGuiLayoutEntry& picture = Row(kImage);
  // For example, a 200x120 layout entry gives side 120, so the image is placed at x+80, y+0, in
  // the bottom-right corner.
  const int side = std::min(picture.width, picture.height);
  dialog.AddImageAt(kImage, dialog.TextureOfSlot(0), RECT{1898, 1898, 2048, 2048},
                    picture.x + picture.width - side, picture.y + picture.height - side, side, side);
  dialog.AddStaticFromLayout(kListTitle, Text("convoys_list"));
  dialog.AddListBoxFromLayout(kList, 0);
  if (auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox))
    list->SetColumns(4, Text("convoys_list_columns"), {30, 30, 30, 10});
  dialog.AddButtonFromLayout(kNew, Text("convoys_new"), Text("convoys_new_hint"));
  dialog.AddButtonFromLayout(kDelete, Text("convoys_delete"), Text("convoys_delete_hint_no_selection"));
  dialog.AddButtonFromLayout(kMoveUp, Text("convoys_moveup"), Text("convoys_moveup_hint_no_selection"));
  dialog.AddButtonFromLayout(kMoveDown, Text("convoys_movedown"), Text("convoys_movedown_hint_no_selection"));
  // Nothing is selected at first, so these three buttons start greyed.
  for (int id : {kDelete, kMoveUp, kMoveDown})
    if (CDXUTControl* button = dialog.FindControl(id)) button->Enable(false);
  dialog.AddStaticFromLayout(kTypeTitle, Text("convoys_type"));
  dialog.AddRadioButtonFromLayout(kTypePp, kTypeGroup, Text("convoys_type_pp"), Text("convoys_type_pp_hint"), false);
  // The range 0–300 and the value 150 are placeholders until a convoy is selected;
  // UpdateConvoyControls then sets both and keeps the slider disabled while none is.
  dialog.AddSliderFromLayout(kValue, 0, 300, 150);
  dialog.AddStaticFromLayout(kValueText, L"");
  dialog.AddRadioButtonFromLayout(kTypeSupply, kTypeGroup, Text("convoys_type_supply"),
                                  Text("convoys_type_supply_hint"), false);
  dialog.AddButtonFromLayout(kExit, Text("convoys_exit"), Text("convoys_exit_hint"));
  // Passing -1 fills the list without selecting a row, so all the convoy controls start off.
  FillConvoyList(-1);
  UpdateConvoyControls();
  UpdateNewButton();
}

cCountry* cDialogKonwojow::Country() const { return g_Game ? g_Game->GetCountry(countryId) : nullptr; }

std::vector<sConvoy>* cDialogKonwojow::Convoys() const {
  cGame* game = g_Game;
  if (!game || !game->convoyManager || !game->GetCountry(countryId)) return nullptr;
  return game->convoyManager->CountryList(countryId);
}

sConvoy* cDialogKonwojow::SelectedConvoy() const {
  std::vector<sConvoy>* convoys = Convoys();
  if (!convoys || selectedConvoyRow < 0 || selectedConvoyRow >= static_cast<int>(convoys->size())) return nullptr;
  return &(*convoys)[static_cast<size_t>(selectedConvoyRow)];
}

int cDialogKonwojow::FullValue(const sConvoy& convoy, int type) const {
  const cCountry* country = Country();
  if (!country) return 0;
  const int perLevel =
      country->rules.Int(type == sConvoy::kProductionPoints ? kProductionPerPortRow : kSupplyPerPortRow);
  // Both come from data files: the product is made wide and held to the
  // slider's range, never wrapped, and no convoy is worth less than nothing.
  return std::max(0, tables::ClampToInt(int64_t{perLevel} * convoy.departurePortSize));
}

int cDialogKonwojow::FillConvoyList(int convoyId) {
  cGameLockGuard lock;
  // Each row's data is the convoy's id. Because rows follow the vector's order, the index i found
  // below is also the row number.
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  if (!list) return 0;
  list->ClearRows();
  std::vector<sConvoy>* convoys = Convoys();
  int select = 0;
  for (size_t i = 0; convoys && i < convoys->size(); ++i) {
    const sConvoy& c = (*convoys)[i];
    const std::wstring row =
        text::Format(L"%s;%s;%s;%i", c.departure ? c.departure->name : std::wstring(L"-"),
                     c.destination ? c.destination->name : std::wstring(L"-"),
                     Text(c.type == sConvoy::kProductionPoints ? "convoys_type_production" : "convoys_type_supply"),
                     c.value);
    list->AppendRow(row.c_str(), c.id);
    if (c.id == convoyId) select = static_cast<int>(i);
  }
  const int rows = list->GetRowCount();
  // The selection is made with an event. OnGuiEvent's kList case reads it back into
  // selectedConvoyRow, but returns early while the dialog is hidden. An id not in the list leaves
  // select at 0, so row 0 gets selected.
  if (convoyId != -1 && rows > 0) list->SelectRow(select, true);
  return rows;
}

void cDialogKonwojow::UpdateConvoyControls() {
  cGameLockGuard lock;
  auto* pp = Find<CDXUTRadioButton>(dialog, kTypePp, kControlRadioButton);
  auto* supply = Find<CDXUTRadioButton>(dialog, kTypeSupply, kControlRadioButton);
  auto* slider = Find<CDXUTSlider>(dialog, kValue, kControlSlider);
  auto* valueText = Find<CDXUTStatic>(dialog, kValueText, kControlStatic);
  const sConvoy* convoy = SelectedConvoy();
  // With no convoy selected, both radios are unchecked and disabled, the slider is off, the label
  // is hidden, and every edit button is greyed with its no-selection hint.
  if (!convoy) {
    SetButton(dialog, kDelete, false, "convoys_delete_hint_no_selection");
    for (CDXUTRadioButton* radio : {pp, supply}) {
      if (!radio) continue;
      radio->Enable(false);
      radio->ApplyCheckedInGroup(false, false, false, true);
    }
    if (slider) slider->Enable(false);
    if (valueText) valueText->Show(false);
    SetButton(dialog, kMoveUp, false, "convoys_moveup_hint_no_selection");
    SetButton(dialog, kMoveDown, false, "convoys_movedown_hint_no_selection");
    return;
  }
  SetButton(dialog, kDelete, true, "convoys_delete_hint");
  // The dialog's own changes raise no event it would act on: it leaves the
  // program's events switched off.
  const bool production = convoy->type == sConvoy::kProductionPoints;
  if (pp) {
    pp->Enable(true);
    if (production) pp->ApplyCheckedInGroup(true, true, false, true);
  }
  if (supply) {
    supply->Enable(true);
    if (!production) supply->ApplyCheckedInGroup(true, true, false, true);
  }
  if (slider) {
    slider->Enable(true);
    slider->ChangeRange(0, FullValue(*convoy, convoy->type));
    slider->ApplyValue(convoy->value, false, true);
  }
  if (valueText) {
    valueText->SetLabel(text::Format(Text("convoys_value_%i"), convoy->value).c_str());
    valueText->Show(true);
  }
  // Convoys() is not null here, because SelectedConvoy found a record in it.
  const int last = static_cast<int>(Convoys()->size()) - 1;
  // Example: with three convoys and row 2 selected, last is 2, so Up is enabled and Down is greyed
  // with the bottommost hint.
  if (selectedConvoyRow >= 1)
    SetButton(dialog, kMoveUp, true, "convoys_moveup_hint");
  else
    SetButton(dialog, kMoveUp, false, "convoys_moveup_hint_is_topmost");
  if (selectedConvoyRow < last)
    SetButton(dialog, kMoveDown, true, "convoys_movedown_hint");
  else
    SetButton(dialog, kMoveDown, false, "convoys_movedown_hint_is_bottommost");
}

void cDialogKonwojow::UpdateNewButton() {
  cGameLockGuard lock;
  const cGame* game = g_Game;
  const cCountry* country = Country();
  const char* refusal = nullptr;
  // A country in bloc 0 is refused as neutral before the port check. game is only dereferenced
  // when Country() found a country, which needs g_Game, and a missing country falls to the no-port
  // reason.
  if (country && alliance::BlocOf(country->alliance) == 0)
    refusal = "convoys_new_hint_neutral";
  else if (!country || !game->convoyManager || !game->convoyManager->HasDeparturePort(*country))
    refusal = "convoys_new_hint_no_port";
  SetButton(dialog, kNew, !refusal, refusal ? refusal : "convoys_new_hint");
}

void cDialogKonwojow::CreatePickedConvoy() {
  cGameLockGuard lock;
  cGame* game = g_Game;
  if (!game || !game->convoyManager) return;
  const cPlayerController& c = game->controller;
  // A node id of 0 or less means that port was never picked; the kNew case resets both to 0.
  if (c.convoyDepartureNode <= 0 || c.convoyDestinationNode <= 0) return;
  const int id = game->convoyManager->AddConvoyBetweenPorts(c.convoyDepartureNode, c.convoyDestinationNode, countryId);
  // The new convoy's id is passed on so its row gets selected.
  FillConvoyList(id);
  UpdateConvoyControls();
}

void cDialogKonwojow::MoveSelected(int step) {
  std::vector<sConvoy>* convoys = Convoys();
  const sConvoy* convoy = SelectedConvoy();
  if (!convoys || !convoy) return;
  const int to = selectedConvoyRow + step;
  if (to < 0 || to >= static_cast<int>(convoys->size())) return;
  // The record is copied before the erase, because the erase invalidates the convoy pointer.
  // Example: with [A,B,C], row 2 and step -1, erasing gives [A,B], inserting at 1 gives [A,C,B],
  // and the selected row becomes 1.
  const sConvoy moved = *convoy;
  convoys->erase(convoys->begin() + selectedConvoyRow);
  convoys->insert(convoys->begin() + to, moved);
  selectedConvoyRow = to;
  // The refill selects the moved convoy with an event, and that event's handler updates the
  // controls.
  FillConvoyList(moved.id);
}

void cDialogKonwojow::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  // The convoys are read by the worker at the end of the impulse and the
  // dialog by the frame, both under the lock; it is recursive.
  cGameLockGuard lock;
  switch (controlId) {
    case kList: {
      // Only the player's own choice counts: a refill while the dialog hides
      // for the picks on the map leaves the selection as it was.
      if (!dialog.GetVisible()) return;
      auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
      selectedConvoyRow = list ? list->SelectedRow() : -1;
      UpdateConvoyControls();
      return;
    }
    case kNew: {
      cGame* game = g_Game;
      cCountry* country = Country();
      if (!game || !country) return;
      cPlayerController& c = game->controller;
      // Both nodes are zeroed so CreatePickedConvoy finds no ports until both are picked again.
      c.convoyDepartureNode = 0;
      c.convoyDestinationNode = 0;
      // Only the ports' marks stand on the map while the player picks.
      c.ClearSelection();
      dialog.SetVisible(false);
      if (game->convoyManager) game->convoyManager->MarkDeparturePorts(*country);
      c.SetOrderMode(ORDER_CONVOY_SOURCE);
      return;
    }
    case kMoveUp: MoveSelected(-1); return;
    case kMoveDown: MoveSelected(1); return;
    case kDelete: {
      std::vector<sConvoy>* convoys = Convoys();
      // The erase happens only when the selection names a real record; the selection is cleared
      // either way.
      if (convoys && SelectedConvoy()) convoys->erase(convoys->begin() + selectedConvoyRow);
      selectedConvoyRow = -1;
      FillConvoyList(-1);
      UpdateConvoyControls();
      return;
    }
    case kTypePp:
    case kTypeSupply:
    case kValue: {
      sConvoy* convoy = SelectedConvoy();
      if (!convoy) return;
      if (controlId == kValue) {
        auto* slider = Find<CDXUTSlider>(dialog, kValue, kControlSlider);
        if (!slider) return;
        // A value beyond the slider's reach sits at its nearest end; a touch
        // that leaves the thumb there keeps the value the slider cannot show.
        const int shown = std::clamp(convoy->value, 0, std::max(0, FullValue(*convoy, convoy->type)));
        // Example: with a full value of 120 and a stored value of 150, the slider shows 120. A
        // touch that leaves it at 120 keeps 150, and a move to 100 stores 100. When the stored
        // value fits the slider, whatever the slider shows is stored.
        if (slider->GetValue() != shown || shown == convoy->value) convoy->value = slider->GetValue();
      } else {
        convoy->type = controlId == kTypePp ? sConvoy::kProductionPoints : sConvoy::kSupplies;
        // Switching the type resets the value to a full load of the new type.
        convoy->value = FullValue(*convoy, convoy->type);
      }
      FillConvoyList(convoy->id);
      UpdateConvoyControls();
      return;
    }
    case kExit: CloseTopDialogs(1); return;
    default: return;
  }
}

void cDialogKonwojow::OnKeyboard(UINT key, bool keyDown, bool) {
  if (keyDown && key == VK_ESCAPE) CloseTopDialogs(1);
}

void cDialogKonwojow::OnReactivated() {
  cGameLockGuard lock;
  dialog.SetVisible(true);
  // The list is refilled with -1 because new convoys may have been added while the dialog was
  // hidden.
  FillConvoyList(-1);
  UpdateNewButton();
}
