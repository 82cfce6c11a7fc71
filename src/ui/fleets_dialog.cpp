/*
 * Runs the fleets dialog of one sea node: it lists the acting country's fleets lying there, lists
 * the ships of the selected fleet when exactly one is selected, and enables each order button or
 * gives its hint the reason it is refused. Data flows one way through a chain: RefillFleets
 * rebuilds the fleet rows and calls SelectFleets, which reads the selection, sets the formation,
 * active, move and rename controls and calls ReloadUnits, which rebuilds the ship rows and calls
 * SelectUnits, which marks ships, shows the picture and cargo and calls UpdateShipButtons.
 * rowFleets_ and rowShips_ map each row's data index to its object; destroyed objects are nulled
 * there rather than erased. Orders that need more input push a child dialog or hide this one for a
 * map order and record pendingAction, which OnReactivated applies when the dialog is uncovered.
 */
#include "ui/fleets_dialog.h"

#include <algorithm>
#include <list>
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/commanders_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// Ids of this dialog's controls; each is also the index of its position and size in the layout
// table read by Row.
enum : int { kTitle = 551, kPicture = 552, kFleetsCaption = 553, kFleetList = 555, kRenameFleet = 556,
             kMoveFleet = 557, kActive = 558, kFormation = 559, kRegular = 560, kRaiders = 561,
             kShipsCaption = 562, kShipsHint = 563, kShipList = 564, kNewFleet = 566, kMoveShips = 567,
             kRenameShip = 568, kCommanderButton = 569, kRepair = 570, kDisband = 571, kUnload = 572,
             kRecon = 573, kAirStrike = 574, kShoreBombardment = 575, kTransportedCaption = 576,
             kTransported = 577, kClose = 578 };
// Ids of controls in child dialogs: kQuestionYes reaches OnGuiEvent from the disband question,
// which names this dialog as its owner.
enum : int { kQuestionYes = 705, kTextEdit = 698, kPickList = 726 };

// The ship buttons in the order their refusals are set.
constexpr int kShipButtons[] = {kNewFleet, kMoveShips, kRenameShip, kRepair, kCommanderButton,
                                kDisband, kUnload, kAirStrike, kShoreBombardment, kRecon};

// Looks up the display text for a text key.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the layout table gets an all-zero entry instead of reading past the table's end.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// The cast relies on FindControlOfType matching the type constant to T; callers check the result
// for null.
template <typename T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

CDXUTListBox* List(CDXUTDialog& dialog, int id) { return Find<CDXUTListBox>(dialog, id, kControlListBox); }

// A null hintKey leaves the control's current hint in place; a missing control is ignored.
void SetButton(CDXUTDialog& dialog, int id, bool enabled, const char* hintKey) {
  CDXUTControl* c = dialog.FindControl(id);
  if (!c) return;
  c->Enable(enabled);
  if (hintKey) c->SetHint(Text(hintKey));
}

// The flag column shows '+' when set and a space when not.
wchar_t Mark(bool on) { return on ? L'+' : L' '; }

// Integer division truncates: 37 of 40 hit points gives 3700 / 40 = 92; a maximum of 0 divides by
// 1, so 0 of 0 gives 0.
int Percent(int hp, int maxHp) { return hp * 100 / (maxHp == 0 ? 1 : maxHp); }

// Cargo and amphibious ships are the only types whose carried land unit is shown and unloaded.
bool IsTransport(const cJednostkaMorska& s) { return s.type == UNIT_CARGO_SHIP || s.type == UNIT_AMPHIBIOUS_SHIP; }

// The picture folders in lookup order: the scenario's own, then the game's.
std::vector<std::wstring> PictureFolders() {
  // The scenario folder is tried only when the game has a scenario folder format, so a scenario
  // picture wins over the game's picture of the same file name.
  std::vector<std::wstring> folders;
  if (g_Game && !g_Game->scenarioFolderFormat.empty())
    folders.push_back(tables::TablePath(g_Game->scenarioFolderFormat, L"Units images\\"));
  folders.push_back(L"data\\gfx\\Units images\\");
  return folders;
}

// The ship's name as a picture file name: separators and drive colons
// become '_'; a name that is still no single file name gives none.
std::wstring NamePictureFile(const std::wstring& name) {
  // For example "A/B:C" becomes "A_B_C.png"; an empty result makes ShowShipPicture skip this
  // candidate.
  std::wstring file = name;
  std::replace_if(file.begin(), file.end(), [](wchar_t c) { return c == L'/' || c == L'\\' || c == L':'; }, L'_');
  file += L".png";
  return files::IsSafeComponent(file) ? file : std::wstring();
}

// Loads the picture when its file exists: most ships have no picture of
// their own, and the fallbacks that are missing are no error for the log.
bool LoadIfPresent(cTextureSlot& slot, const std::wstring& path) {
  // The file is resolved first and loaded only when found, so missing fallbacks are skipped
  // without a load attempt; the result is true only when the load succeeds too.
  bool found = false;
  files::ResolvePath(path, &found);
  return found && SUCCEEDED(slot.Load(path.c_str(), 1, 1));
}

// The country whose player gives orders; null without a game.
cCountry* Acting() { return g_Game ? g_Game->controller.country : nullptr; }

}  // namespace

// Checks the node before constructing, so a dialog never holds an unknown node id; returns null on
// an unknown node or a failed allocation.
cDialogFlot* cDialogFlot::Create(int seaNodeId) {
  if (!g_Game || !g_Game->seaGraph.GetNode(seaNodeId)) {
    LogF(L"ERROR: the fleets dialog cannot open for sea node %i, which is not in the game", seaNodeId);
    return nullptr;
  }
  return new (std::nothrow) cDialogFlot(seaNodeId);
}

// Builds every control from the layout, then fills both lists; the selection starts empty, so
// RefillFleets(-1) keeps nothing and SelectFleets falls back to the first row.
cDialogFlot::cDialogFlot(int seaNodeId_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0), seaNodeId(seaNodeId_) {
  const sWezelGrafuMorz* node = SeaNode();
  const std::wstring title = text::Format(Text("fleets_title"), node ? node->name : std::wstring());
  CDXUTStatic* s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, title.c_str(), &s)) && s) {
    s->elementVariant = 1;
    s->labelFormat = 5;
  }
  dialog.AddStaticFromLayout(kFleetsCaption, Text("fleets_fleets_list"));
  dialog.AddListBoxFromLayout(kFleetList, 0);
  if (CDXUTListBox* list = List(dialog, kFleetList)) {
    // Eight columns in the order of the row text built in RefillFleets: name, ship count, hit
    // point percentage, combat value, formation, activity, commander mark and hops to a friendly
    // port; the sort types follow the same order.
    list->SetColumns(8, Text("fleets_list_fleets_columns"), {28, 5, 15, 12, 15, 13, 2, 10});
    list->SetColumnSortTypes(8, {kSortText, kSortInteger, kSortPercent, kSortDecimal, kSortText, kSortText, kSortText,
                                 kSortInteger});
    list->style = CDXUTListBox::kStyleMultiSelection;
  }
  dialog.AddButtonFromLayout(kRenameFleet, Text("fleets_rename_fleet"), Text("fleets_rename_fleet_hint"));
  dialog.AddButtonFromLayout(kMoveFleet, Text("fleets_move_fleet"), Text("fleets_move_fleet_hint"));
  dialog.AddCheckBoxFromLayout(kActive, Text("fleets_active"), Text("fleets_active_hint"), false);
  dialog.AddStaticFromLayout(kFormation, Text("fleets_formation"));
  dialog.AddRadioButtonFromLayout(kRegular, 1, Text("fleets_regular"), nullptr, false);
  dialog.AddRadioButtonFromLayout(kRaiders, 1, Text("fleets_raiders"), nullptr, false);

  const sGuiLayoutEntry& at = Row(kPicture);
  CDXUTImage* picture = nullptr;
  // The image starts without a texture; ShowPicture sets one.
  dialog.AddImageAt(kPicture, nullptr, RECT{0, 0, 256, 128}, at.x, at.y, at.width, at.height, 0, false, &picture);
  if (picture) picture->Enable(true);
  // The default picture from the first folder that has it; with none the image stays empty.
  for (const std::wstring& folder : PictureFolders()) {
    if (ShowPicture(folder + L"default.png")) break;
  }

  dialog.AddStaticFromLayout(kShipsCaption, Text("fleets_units_list"));
  s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kShipsHint, Text("fleets_units_list_hint"), &s)) && s) s->labelFormat = 6;
  dialog.AddListBoxFromLayout(kShipList, 0);
  if (CDXUTListBox* list = List(dialog, kShipList)) {
    // Six columns in the order of the row text built in ReloadUnits.
    list->SetColumns(6, Text("fleets_list_units_columns"), {30, 20, 15, 23, 2, 10});
    list->SetColumnSortTypes(6, {kSortText, kSortPercent, kSortDecimal, kSortText, kSortText, kSortText});
    list->style = CDXUTListBox::kStyleMultiSelection;
  }
  struct sButton {
    int id;
    const char* text;
    const char* hint;
  };
  // Ship buttons with their label and hint keys; UpdateShipButtons replaces the hints with
  // refusals later.
  static const sButton kButtons[] = {
      {kNewFleet, "fleets_create_fleet", "fleets_create_fleet_hint"},
      {kMoveShips, "fleets_move_group", "fleets_move_group_hint"},
      {kRenameShip, "fleets_rename_group", "fleets_rename_group_hint"},
      {kCommanderButton, "fleets_group_commander", "fleets_group_commander_hint"},
      {kRepair, "fleets_repair_group", "fleets_repair_group_hint"},
      {kDisband, "fleets_disband_group", "fleets_disband_group_hint"},
      {kUnload, "fleets_unload", "fleets_unload_group_hint"},
      {kAirStrike, "fleets_attack_hex", "fleets_attack_hex_hint"},
      {kShoreBombardment, "fleets_shore_bombardment", "fleets_shore_bombardment_hint"},
      {kRecon, "fleets_recon", "fleets_recon_hint"},
  };
  for (const sButton& b : kButtons) dialog.AddButtonFromLayout(b.id, Text(b.text), Text(b.hint));
  dialog.AddStaticFromLayout(kTransportedCaption, Text("fleets_transported"));
  // The cargo's name, strength, level and commander take more than a line.
  CDXUTStatic* transported = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTransported, Text("fleets_transported_none"), &transported)) && transported)
    transported->labelFormat = DT_WORDBREAK;
  dialog.AddButtonFromLayout(kClose, Text("fleets_close"), Text("fleets_close_hint"));
  // Fills the lists and sets every button's state before the dialog first shows.
  RefillFleets(-1);
}

// Looks the node up on each call rather than keeping a pointer; null without a game.
sWezelGrafuMorz* cDialogFlot::SeaNode() const { return g_Game ? g_Game->seaGraph.GetNode(seaNodeId) : nullptr; }

// With keepSelection -1 the rows whose fleet is in selectedFleets stay selected; otherwise only
// the fleet with that id is selected. Row data holds the index into rowFleets_, so sorting rows
// does not break the mapping. Returns the row count, which OnReactivated uses to close the dialog
// when no fleet is left.
int cDialogFlot::RefillFleets(int keepSelection) {
  cGameLockGuard lock;
  CDXUTListBox* list = List(dialog, kFleetList);
  if (!list) return 0;
  list->ClearRows();
  rowFleets_.clear();
  const cCountry* acting = Acting();
  if (g_Game && acting) {
    for (const auto& owned : g_Game->fleets) {
      cFleet* f = owned.get();
      // Only the acting country's fleets at this node are listed.
      if (f->seaNode != seaNodeId || f->country != acting->id) continue;
      // Marks are set again by SelectUnits from the ship list's selection.
      f->ClearShipMarks();
      const int hp = f->GetTotalHitPoints();
      const int maxHp = f->GetTotalMaxHitPoints();
      // A fleet at 30 of 40 hit points shows "75% (30/40)"; formation 1 shows as raider, any other
      // value as regular.
      const std::wstring row = text::Format(
          L"%s;%i;%i%% (%i/%i);%.1f;%s;%s;%c;%d", f->name, static_cast<int>(f->ships.size()), Percent(hp, maxHp), hp,
          maxHp, static_cast<double>(f->GetTotalCombatValue()), Text(f->formation == 1 ? "raider" : "regular"),
          Text(f->active ? "active" : "passive"), Mark(f->GetBestCommander() != nullptr), f->GetHopsToFriendlyPort());
      // A failed row is skipped before push_back, so every row's data stays equal to its fleet's
      // index in rowFleets_.
      if (FAILED(list->AppendRow(row.c_str(), static_cast<int>(rowFleets_.size())))) continue;
      rowFleets_.push_back(f);
      const bool keep = keepSelection == -1
                            ? std::find(selectedFleets.begin(), selectedFleets.end(), f) != selectedFleets.end()
                            : f->id == keepSelection;
      if (keep) list->RowAt(list->GetRowCount() - 1)->rowSelected = true;
    }
  }
  // Rebuilds everything below the fleet list from the new rows.
  SelectFleets();
  return list->GetRowCount();
}

// Reads the selected fleet rows into selectedFleets and sets the controls that act on whole
// fleets.
void cDialogFlot::SelectFleets() {
  cGameLockGuard lock;
  LogLine(L"-- Selecting fleet");
  // Clears the old fleets' ship marks before the selection is replaced.
  for (cFleet* f : selectedFleets) f->ClearShipMarks();
  selectedFleets.clear();
  CDXUTListBox* list = List(dialog, kFleetList);
  if (!list) return;
  // SelectedRow(-1) gives the first selected row and SelectedRow(row) the next; a negative result
  // ends the loop.
  for (int row = list->SelectedRow(-1); row >= 0; row = list->SelectedRow(row)) {
    const int index = list->RowAt(row)->data;
    // Skips indexes out of range and entries nulled by RemoveSelectedFleet.
    if (index >= 0 && index < static_cast<int>(rowFleets_.size()) && rowFleets_[static_cast<size_t>(index)])
      selectedFleets.push_back(rowFleets_[static_cast<size_t>(index)]);
  }
  // With rows but no selection the first row is selected, so a fleet is always selected while the
  // list has rows.
  if (selectedFleets.empty() && list->GetRowCount() > 0) {
    const int index = list->RowAt(0)->data;
    if (index >= 0 && index < static_cast<int>(rowFleets_.size()) && rowFleets_[static_cast<size_t>(index)]) {
      selectedFleets.push_back(rowFleets_[static_cast<size_t>(index)]);
      list->RowAt(0)->rowSelected = true;
      list->SelectRow(0, false);
    }
  }

  auto* regular = Find<CDXUTRadioButton>(dialog, kRegular, kControlRadioButton);
  auto* raiders = Find<CDXUTRadioButton>(dialog, kRaiders, kControlRadioButton);
  auto* active = Find<CDXUTCheckBox>(dialog, kActive, kControlCheckBox);
  auto setRadio = [](CDXUTRadioButton* r, bool on, bool enabled) {
    if (!r) return;
    r->ApplyChecked(on, false, false);
    r->Enable(enabled);
  };
  auto setActive = [&](bool checked, bool enabled, const char* hint) {
    if (!active) return;
    active->ApplyChecked(checked, false, false);
    active->Enable(enabled);
    active->SetHint(Text(hint));
  };
  // Nothing to act on: both formation buttons and the active box are unchecked and disabled.
  if (selectedFleets.empty()) {
    setRadio(regular, false, false);
    setRadio(raiders, false, false);
    if (active) {
      active->ApplyChecked(false, false, false);
      active->Enable(false);
    }
    SetButton(dialog, kMoveFleet, false, "fleets_no_selection");
    SetButton(dialog, kRenameFleet, false, "fleets_no_selection");
  } else {
    LogLine(L"FORMATION");
    // Both buttons start unchecked; one is checked below only when all selected fleets share the
    // formation, so a mixed selection shows neither.
    setRadio(regular, false, true);
    setRadio(raiders, false, true);
    const int formation = selectedFleets.front()->formation;
    const bool same = std::all_of(selectedFleets.begin(), selectedFleets.end(),
                                  [&](const cFleet* f) { return f->formation == formation; });
    // Raiders never count for the box: they are always passive.
    const bool allActive = std::all_of(selectedFleets.begin(), selectedFleets.end(),
                                       [](const cFleet* f) { return f->formation == 1 || f->active; });
    // A selection of raiders only gets the box unchecked and disabled.
    if (same && formation == 1) {
      setRadio(raiders, true, true);
      setActive(false, false, "fleets_passive_hint");
    } else {
      if (same) setRadio(regular, true, true);
      // The box is checked only when every regular fleet in the selection is active.
      setActive(allActive, true, allActive ? "fleets_active_hint" : "fleets_passive_hint");
    }

    LogLine(L"MOVE");
    const bool anyMoved =
        std::any_of(selectedFleets.begin(), selectedFleets.end(), [](const cFleet* f) { return f->moved; });
    // One fleet that has moved blocks moving the whole selection.
    if (anyMoved) {
      SetButton(dialog, kMoveFleet, false, "fleets_move_fleet_hint_already_moved");
    } else {
      // Each fleet's reachableNodes is filled before the lists are compared.
      for (cFleet* f : selectedFleets) f->ComputeReachableNodes();
      // The nodes every selected fleet reaches, in the first fleet's order.
      std::list<int> common = selectedFleets.front()->reachableNodes;
      // For example first {3, 5, 7} and second {5, 7, 9} leave {5, 7}; an empty result means no
      // destination suits all of them.
      for (size_t i = 1; i < selectedFleets.size(); ++i) {
        const std::list<int>& other = selectedFleets[i]->reachableNodes;
        common.remove_if([&](int n) { return std::find(other.begin(), other.end(), n) == other.end(); });
      }
      if (common.empty())
        SetButton(dialog, kMoveFleet, false, "fleets_move_fleet_hint_no_destination_available");
      else
        SetButton(dialog, kMoveFleet, true, "fleets_move_fleet_hint");
    }

    LogLine(L"RENAME");
    // Renaming takes exactly one fleet.
    const bool one = selectedFleets.size() == 1;
    SetButton(dialog, kRenameFleet, one, one ? "fleets_rename_fleet_hint" : "fleets_rename_fleet_hint_multiple_selection");
  }
  // Rebuilds the ship list for the new fleet selection.
  ReloadUnits();
  LogLine(L"-- Selecting fleet done");
}

// Ships are listed only for exactly one selected fleet; otherwise the list stays empty and
// SelectUnits disables every ship button.
void cDialogFlot::ReloadUnits() {
  cGameLockGuard lock;
  LogLine(L"-- Reloading units");
  CDXUTListBox* list = List(dialog, kShipList);
  if (!list) return;
  list->ClearRows();
  rowShips_.clear();
  if (selectedFleets.size() == 1) {
    for (cJednostkaMorska* s : selectedFleets.front()->ships) {
      LogLine(L"Adding unit to list");
      const std::wstring row =
          text::Format(L"%s;%i%% (%i/%i);%.1f;%s;%c;%d", s->GetName(), Percent(s->hitPoints, s->maxHitPoints),
                       s->hitPoints, s->maxHitPoints, static_cast<double>(s->GetCombatValue()),
                       GetUnitTypeText(s->type), Mark(s->commander != nullptr), s->GetImpulsesSincePort());
      // A ship is added to rowShips_ only when its row is added, keeping row data equal to its
      // index.
      if (SUCCEEDED(list->AppendRow(row.c_str(), static_cast<int>(rowShips_.size())))) rowShips_.push_back(s);
    }
  }
  SelectUnits();
}

// Marks the selected ships, shows the picture or cargo text and sets the ship buttons.
void cDialogFlot::SelectUnits() {
  cGameLockGuard lock;
  LogLine(L"Selecting unit");
  LogLine(L"Passengers");
  selectedShips.clear();
  CDXUTListBox* list = List(dialog, kShipList);
  // Null for a missing row, an index out of range or an entry nulled by RemoveSelectedShip; called
  // only while list is non-null.
  auto shipOfRow = [&](int row) -> cJednostkaMorska* {
    const sListBoxItem* item = list->RowAt(row);
    if (!item || item->data < 0 || item->data >= static_cast<int>(rowShips_.size())) return nullptr;
    return rowShips_[static_cast<size_t>(item->data)];
  };
  if (list && selectedFleets.size() == 1) {
    for (int row = 0; row < list->GetRowCount(); ++row) {
      cJednostkaMorska* s = shipOfRow(row);
      if (!s) continue;
      // The marks follow the list selection: SplitShips and the move-ships transfer act on marked
      // ships.
      s->marked = list->RowAt(row)->rowSelected;
      if (s->marked) selectedShips.push_back(s);
    }
    // With ships listed but none selected the first is selected and marked.
    if (selectedShips.empty() && list->GetRowCount() > 0) {
      if (cJednostkaMorska* s = shipOfRow(0)) {
        list->RowAt(0)->rowSelected = true;
        list->SelectRow(0, false);
        s->marked = true;
        selectedShips.push_back(s);
      }
    }
  }
  // Carriers and gunships are counted for the recon and shore bombardment checks.
  int carriers = 0, gunships = 0;
  std::wstring passengers;
  for (const cJednostkaMorska* s : selectedShips) {
    if (s->type == UNIT_AIRCRAFT_CARRIER) ++carriers;
    if (s->type == UNIT_BATTLESHIP || s->type == UNIT_CRUISER) ++gunships;
    // The cargo names joined with ", ", shown when several ships are selected.
    if (IsTransport(*s) && s->carriedUnit) {
      if (!passengers.empty()) passengers += L", ";
      passengers += s->carriedUnit->GetName();
    }
  }
  auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage);
  auto* transported = Find<CDXUTStatic>(dialog, kTransported, kControlStatic);
  // UpdateShipButtons reads the first selected ship, so it must not run on an empty selection;
  // every ship button is refused instead.
  if (selectedShips.empty()) {
    for (int id : kShipButtons) SetButton(dialog, id, false, "fleets_no_unit_selected");
    return;
  }
  // One ship: its picture, and its cargo's name, strength, level and commander.
  if (selectedShips.size() == 1) {
    LogLine(L"Loading image");
    ShowShipPicture(*selectedShips.front());
    const cJednostkaMorska& s = *selectedShips.front();
    std::wstring text = Text("fleets_transported_none");
    if (IsTransport(s) && s.carriedUnit) {
      cJednostkaLadowa& u = *s.carriedUnit;
      const std::wstring commander =
          u.commander ? text::Format(L"commander: %s", u.commander->name) : std::wstring(L"no commander");
      text = text::Format(L"%s (strength: %.2f, level %d, %s)", u.GetName(), static_cast<double>(u.GetStrengthPoints()),
                          u.level, commander);
    }
    if (transported) transported->SetLabel(text.c_str());
  } else {
    // Several ships: no picture, only the names of their cargo.
    if (picture) picture->Show(false);
    if (transported) transported->SetLabel(passengers.c_str());
  }
  UpdateShipButtons(carriers, gunships);
}

// Tries the candidates from the most specific, the ship's own name, to "default.png"; each file is
// looked for in every folder before the next file. With none found the image shows without a
// texture.
void cDialogFlot::ShowShipPicture(const cJednostkaMorska& ship) {
  const std::wstring candidates[] = {NamePictureFile(ship.GetName()),
                                     text::Format(L"%i_1_%i.png", ship.type, ship.country),
                                     text::Format(L"%i_1.png", ship.type), text::Format(L"%i.png", ship.type),
                                     L"default.png"};
  const std::vector<std::wstring> folders = PictureFolders();
  for (const std::wstring& file : candidates) {
    if (file.empty()) continue;
    for (const std::wstring& folder : folders) {
      if (ShowPicture(folder + file)) return;
    }
  }
  picture_.Release();
  if (auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage)) {
    picture->texture = nullptr;
    picture->Show(true);
  }
}

// True when the picture is shown; on false the image keeps whatever it showed before.
bool cDialogFlot::ShowPicture(const std::wstring& path) {
  // The lists are filled again after every order; the same ship picked
  // again keeps the picture it has.
  const bool shown = picture_.texture() && picture_.fileName() == path;
  if (!shown && !LoadIfPresent(picture_, path)) return false;
  if (auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage)) {
    picture->texture = picture_.texture();
    picture->Show(true);
  }
  return true;
}

// Needs a non-empty selectedShips. Each button is set from the first failing check, whose refusal
// key becomes its hint; checks for one ship read the first selected ship.
void cDialogFlot::UpdateShipButtons(int carriers, int gunships) {
  const size_t n = selectedShips.size();
  const bool one = n == 1;
  cJednostkaMorska& first = *selectedShips.front();
  const cCountry* owner = g_Game ? g_Game->GetCountry(first.country) : nullptr;
  const sRulesConstants& rules = first.Rules();
  // The rules lookups below are indexed from this column, offset by 2 for the repair cost and 1
  // for the port size.
  const int column = first.type - UNIT_AIRCRAFT_CARRIER;  // 0..5 for a ship type
  const bool shipType = column >= 0 && column <= 5;
  const sWezelGrafuMorz* node = SeaNode();

  LogLine(L"NEW FLEET");
  SetButton(dialog, kNewFleet, true, "fleets_create_fleet_hint");

  LogLine(L"MOVE");
  const cFleet* fleet = selectedFleets.empty() ? nullptr : selectedFleets.front();
  // Another listed fleet that has not moved can take ships; OpenMoveShips offers the same fleets.
  const bool otherUnmoved = std::any_of(rowFleets_.begin(), rowFleets_.end(),
                                        [&](const cFleet* f) { return f && f != fleet && !f->moved; });
  if (!fleet || fleet->moved)
    SetButton(dialog, kMoveShips, false, "fleets_move_group_hint_fleet_already_moved");
  else if (!otherUnmoved)
    SetButton(dialog, kMoveShips, false, "fleets_move_group_hint_no_possible_destination_fleets");
  else
    SetButton(dialog, kMoveShips, true, "fleets_move_group_hint");

  LogLine(L"RENAME");
  SetButton(dialog, kRenameShip, one, one ? "fleets_rename_group_hint" : "fleets_rename_group_hint_multiple_selection");

  LogLine(L"COMMANDER");
  SetButton(dialog, kCommanderButton, one,
            one ? "fleets_group_commander_hint" : "fleets_group_commander_hint_multiple_selection");

  LogLine(L"REPAIR");
  // Stays null while every check passes, which enables the button with its normal hint.
  const char* repairRefusal = nullptr;
  if (!one) {
    repairRefusal = "fleets_repair_group_hint_multiple_selection";
  } else if (!node || node->isSeaZone) {
    repairRefusal = "fleets_repair_group_hint_move_to_port";
  } else if (first.hitPoints >= first.maxHitPoints) {
    repairRefusal = "fleets_repair_group_hint_full_hp";
  } else if (!first.canBeRepaired) {
    repairRefusal = "fleets_repair_group_hint_already_repaired";
  } else if (!owner || !shipType || static_cast<double>(rules.Float(76, column + 2)) > owner->productionPoints) {
    repairRefusal = "fleets_repair_group_hint_not_enough_pp";
  } else if (node->portSize < rules.Int(162, column + 1)) {
    repairRefusal = "fleets_repair_group_hint_port_to_small";
  }
  SetButton(dialog, kRepair, !repairRefusal, repairRefusal ? repairRefusal : "fleets_repair_group_hint");

  LogLine(L"DISBAND");
  SetButton(dialog, kDisband, true, "fleets_disband_group_hint");

  LogLine(L"UNLOAD");
  if (!one) {
    SetButton(dialog, kUnload, false, "fleets_unload_hint_multiple_selection");
  } else if (!IsTransport(first)) {
    SetButton(dialog, kUnload, false, "fleets_unload_hint_not_a_transport_unit");
  } else if (!first.carriedUnit) {
    SetButton(dialog, kUnload, false, nullptr);  // nothing aboard: the hint stays
  } else if (first.MarkUnloadHexes(false) > 0) {
    SetButton(dialog, kUnload, true, "fleets_unload_hint");
  } else if (node && node->isSeaZone) {
    // Only an amphibious ship lands from the open sea; a cargo ship needs a port.
    SetButton(dialog, kUnload, false,
              first.type == UNIT_CARGO_SHIP ? "fleets_unload_hint_move_to_port" : "fleets_unload_hint_no_hex_available");
  } else {
    SetButton(dialog, kUnload, false,
              first.type == UNIT_AMPHIBIOUS_SHIP ? "fleets_unload_hint_move_to_sea_zone"
                                                 : "fleets_unload_hint_no_hex_available");
  }

  LogLine(L"HEX ATTACK");
  const char* strikeRefusal = nullptr;
  if (!one) {
    strikeRefusal = "fleets_attack_hex_hint_multiple_selection";
  } else if (first.type != UNIT_AIRCRAFT_CARRIER) {
    strikeRefusal = "fleets_attack_hex_hint_not_a_carrier_unit";
  } else if (first.hitPoints < rules.Int(156)) {
    strikeRefusal = "fleets_attack_hex_hint_hp_to_low";
  } else if (first.airstrikeDone) {
    strikeRefusal = "fleets_attack_hex_hint_already_attacked_using_planes";
  } else if (!fleet || selectedFleets.front()->MarkAirStrikeTargets(false) <= 0) {
    strikeRefusal = "fleets_attack_hex_hint_no_target_hexes_in_range";
  }
  SetButton(dialog, kAirStrike, !strikeRefusal, strikeRefusal ? strikeRefusal : "fleets_attack_hex_hint");

  LogLine(L"SHORE BOMBARDMENT");
  // At least one selected battleship or cruiser has not bombarded yet.
  const bool gunReady = std::any_of(selectedShips.begin(), selectedShips.end(), [](const cJednostkaMorska* s) {
    return (s->type == UNIT_BATTLESHIP || s->type == UNIT_CRUISER) && !s->shoreBombardmentDone;
  });
  const char* shoreRefusal = nullptr;
  if (gunships == 0)
    shoreRefusal = "fleets_shorebombardment_hint_no_battleship_or_cruiser_selected";
  else if (!gunReady)
    shoreRefusal = "fleets_shorebombardment_hint_all_selected_battleships_and_cruisers_already_bombed";
  else if (!first.fleet || first.fleet->MarkShoreBombardmentTargets(false) <= 0)
    shoreRefusal = "fleets_shorebombardment_hint_no_target_hexes_in_range";
  SetButton(dialog, kShoreBombardment, !shoreRefusal, shoreRefusal ? shoreRefusal : "fleets_shorebombardment_hint");

  LogLine(L"RECON");
  // At least one selected carrier has not used recon yet.
  const bool reconReady = std::any_of(selectedShips.begin(), selectedShips.end(), [](const cJednostkaMorska* s) {
    return s->type == UNIT_AIRCRAFT_CARRIER && !s->reconDone;
  });
  const char* reconRefusal = nullptr;
  if (carriers == 0)
    reconRefusal = "fleets_recon_hint_no_aircraft_carrier_selected";
  else if (!reconReady)
    reconRefusal = "fleets_recon_hint_all_selected_aircraft_carriers_already_used_recon";
  else if (!first.fleet || first.fleet->MarkAirReconArea(false) <= 0)
    reconRefusal = "fleets_recon_hint_no_target_hexes_in_range";
  SetButton(dialog, kRecon, !reconRefusal, reconRefusal ? reconRefusal : "fleets_recon_hint");
}

// Nulling the fleet's row entry instead of erasing it keeps every other row's data index valid
// until the next refill.
void cDialogFlot::RemoveSelectedFleet(cFleet* fleet) {
  std::erase(selectedFleets, fleet);
  std::replace(rowFleets_.begin(), rowFleets_.end(), fleet, static_cast<cFleet*>(nullptr));
}

// Nulled like fleets, so ship row indexes stay valid until ReloadUnits rebuilds them.
void cDialogFlot::RemoveSelectedShip(cJednostkaMorska* ship) {
  std::erase(selectedShips, ship);
  std::replace(rowShips_.begin(), rowShips_.end(), ship, static_cast<cJednostkaMorska*>(nullptr));
}

// Reads selectedShips at index through PtrVectorAtClamped.
cJednostkaMorska* cDialogFlot::GetSelectedUnit(unsigned index) const {
  return PtrVectorAtClamped(selectedShips, index);
}

// Recomputes the acting country's naval visibility at this node after ships change fleets or are
// destroyed.
void cDialogFlot::RecalculateVisibility() {
  const cCountry* acting = Acting();
  if (sWezelGrafuMorz* node = SeaNode(); node && acting) node->CalculateNavalVisibilityFor(acting->id, true);
}

// The marked ships go into a new fleet; a source left empty is destroyed, and the new fleet
// becomes the only selection so RefillFleets(-1) selects its row.
void cDialogFlot::SplitShips() {
  cFleet* source = selectedFleets.front();
  cFleet* split = cFleet::CreateSplit(*source);
  if (!split) return;
  source->RemoveMarkedShips();
  if (source->ships.empty()) cFleet::Destroy(source);  // tells this dialog, which lets go of it
  selectedFleets.clear();
  selectedFleets.push_back(split);
  RecalculateVisibility();
  RefillFleets(-1);
}

// pendingAction is set before the pick list is pushed; OnReactivated reads the picked fleet from
// g_DialogPickedFleets.
void cDialogFlot::OpenMoveShips() {
  auto* pick = new (std::nothrow) cDialogPobraniaListy(Text("fleets_move_group_title"), Text("fleets_move_group_list"));
  if (!pick) return;
  pendingAction = kWaitForMoveShips;
  cFleet* source = selectedFleets.front();
  for (cFleet* f : rowFleets_) {
    if (f && f != source && !f->moved) pick->AddFleetRow(f->name.c_str(), f);
  }
  PushDialog(pick, 0);
  // The first fleet starts selected so the pick has a default.
  if (CDXUTListBox* list = pick->List(); list && list->GetRowCount() > 0) list->SelectRow(0, true);
}

// Adds one hit point, clears canBeRepaired so the button refuses a second repair, and charges the
// cost outside the lock block.
void cDialogFlot::Repair() {
  cJednostkaMorska* ship = selectedShips.front();
  cCountry* owner = g_Game ? g_Game->GetCountry(ship->country) : nullptr;
  const int column = ship->type - UNIT_AIRCRAFT_CARRIER;
  if (!owner || column < 0 || column > 5) return;
  const float cost = ship->Rules().Float(76, column + 2);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    ship->AddHitPoints(1.0f);
    ship->canBeRepaired = false;
  }
  owner->ChangeProductionPoints(-static_cast<double>(cost));
  ReloadUnits();
}

// Setting owner makes the question's yes arrive here as kQuestionYes.
void cDialogFlot::AskDisband() {
  const std::wstring question = selectedShips.size() > 1
                                    ? std::wstring(Text("disband_question_multiple_units"))
                                    : text::Format(Text("disband_question_%s"), selectedShips.front()->GetName());
  auto* ask = new (std::nothrow) cDialogPotwierdzenia(Text("disband_title"), question.c_str(), Text("disband_yes"),
                                                      Text("disband_yes_hint"), Text("disband_no"),
                                                      Text("disband_no_hint"));
  if (!ask) return;
  ask->owner = this;
  PushDialog(ask, 0);
}

// When every ship of the fleet is disbanded the fleet selection is cleared and the refill keeps
// nothing, falling back to the first row; otherwise the fleet's row is selected again by its id.
void cDialogFlot::Disband() {
  if (selectedFleets.empty() || selectedShips.empty()) return;
  cFleet* fleet = selectedFleets.front();
  const bool all = selectedShips.size() == fleet->ships.size() &&
                   std::all_of(fleet->ships.begin(), fleet->ships.end(), [&](const cJednostkaMorska* s) {
                     return std::find(selectedShips.begin(), selectedShips.end(), s) != selectedShips.end();
                   });
  const int keep = all ? -1 : fleet->id;
  if (all) selectedFleets.clear();
  // Each destruction tells this dialog, which drops the ship from its lists.
  const std::vector<cJednostkaMorska*> doomed = selectedShips;
  for (cJednostkaMorska* s : doomed) s->Destroy(true);
  selectedShips.clear();
  RecalculateVisibility();
  RefillFleets(keep);
}

// Hides the dialog, paints the targets of the order and hands the map the order mode; pending
// tells OnReactivated what the dialog waited for when it is uncovered.
void cDialogFlot::StartMapOrder(int pending, int mode) {
  cGame* game = g_Game;
  if (!game) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  // A unit selected on the map would take the order from the ship.
  game->controller.ClearSelection();
  pendingAction = pending;
  dialog.SetVisible(false);
  switch (mode) {
    case ORDER_FLEET_MOVE: selectedFleets.front()->MarkReachableNodes(); break;
    case ORDER_INVASION: selectedShips.front()->MarkUnloadHexes(true); break;
    case ORDER_RECON: selectedFleets.front()->MarkAirReconArea(true); break;
    case ORDER_AIR_BOMBARDMENT: selectedFleets.front()->MarkAirStrikeTargets(true); break;
    case ORDER_SHORE_BOMBARDMENT: selectedFleets.front()->MarkShoreBombardmentTargets(true); break;
    default: break;
  }
  game->controller.SetOrderMode(mode);
}

// Applies a click or list change; lists and the question's yes skip the enabled check below, the
// yes because its control is not in this dialog.
void cDialogFlot::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  cGameLockGuard lock;
  // A disabled button never acts, whoever raised its event.
  if (controlId != kFleetList && controlId != kShipList && controlId != kQuestionYes) {
    CDXUTControl* c = dialog.FindControl(controlId);
    if (!c || !c->IsEnabled()) return;
  }
  const bool oneFleet = selectedFleets.size() == 1;
  const bool anyShip = !selectedShips.empty();
  switch (controlId) {
    case kFleetList:
      SelectFleets();
      return;
    case kShipList:
      SelectUnits();
      return;
    case kRenameFleet:
      if (!oneFleet) return;
      if (auto* input = new (std::nothrow) cDialogPobraniaTekstu(Text("fleet_rename_title"), Text("fleet_rename_name"),
                                                                  selectedFleets.front()->name.c_str())) {
        // The name is written into the fleets table.
        input->KeepToTableName();
        pendingAction = kWaitForRenameFleet;
        PushDialog(input, 0);
      }
      return;
    case kMoveFleet:
      if (selectedFleets.empty()) return;
      // The move is carried out on the map, so nothing is applied when the dialog comes back.
      StartMapOrder(kWaitForNothing, ORDER_FLEET_MOVE);
      return;
    case kActive:
      if (selectedFleets.empty()) return;
      if (auto* box = Find<CDXUTCheckBox>(dialog, kActive, kControlCheckBox)) {
        // Only regular fleets take the box's state: raiders stay passive.
        for (cFleet* f : selectedFleets)
          if (f->formation == 0) f->active = box->GetChecked();
      }
      RefillFleets(-1);
      return;
    case kRegular:
    case kRaiders:
      if (selectedFleets.empty()) return;
      for (cFleet* f : selectedFleets) {
        // Raiders are made passive together with the formation change.
        f->formation = controlId == kRaiders ? 1 : 0;
        if (controlId == kRaiders) f->active = false;
      }
      RefillFleets(-1);
      return;
    case kNewFleet:
      if (oneFleet && anyShip) SplitShips();
      return;
    case kMoveShips:
      if (oneFleet && anyShip) OpenMoveShips();
      return;
    case kRenameShip:
      if (!oneFleet || selectedShips.size() != 1) return;
      if (auto* input = new (std::nothrow) cDialogPobraniaTekstu(
              Text("fleets_rename_group_title"), Text("fleets_rename_group_name"), selectedShips.front()->name.c_str())) {
        // The name is written into the ships table.
        input->KeepToTableName();
        pendingAction = kWaitForRenameShip;
        PushDialog(input, 0);
      }
      return;
    case kCommanderButton:
      if (!anyShip) return;
      if (cDialogDowodcow* commanders = cDialogDowodcow::Create(selectedShips.front())) {
        dialog.SetVisible(false);
        pendingAction = kWaitForCommander;
        PushDialog(commanders, 0);
      }
      return;
    case kRepair:
      if (anyShip) Repair();
      return;
    case kDisband:
      if (oneFleet && anyShip) AskDisband();
      return;
    case kUnload:
      if (oneFleet && anyShip) StartMapOrder(kWaitForUnload, ORDER_INVASION);
      return;
    case kRecon:
      if (oneFleet && anyShip) StartMapOrder(kWaitForAirRecon, ORDER_RECON);
      return;
    case kAirStrike:
      if (oneFleet && selectedShips.size() == 1) StartMapOrder(kWaitForAirStrike, ORDER_AIR_BOMBARDMENT);
      return;
    case kShoreBombardment:
      if (oneFleet && anyShip) StartMapOrder(kWaitForShoreBombardment, ORDER_SHORE_BOMBARDMENT);
      return;
    case kClose:
      // The sea zone painted when its water opened the dialog goes with it,
      // and so do the zones its ships could sail to.
      if (cGame* game = g_Game; game && game->map) {
        cGameLockGuard lock;
        game->map->ClearMarks(kMarkSeaZone | kMarkReachableSeaZones, false);
      }
      // Closes this dialog and possibly frees it, so the method returns at once.
      CloseTopDialogs(1);  // nothing of this dialog is touched after
      return;
    case kQuestionYes:
      Disband();
      return;
    default:
      return;
  }
}

// Applies the result of the child dialog or map order recorded in pendingAction, resets it,
// refills the lists and restarts the countdown.
void cDialogFlot::OnReactivated() {
  // Uncovered while the dialogs of a game already torn down are closed: its
  // fleets and ships are gone with the game.
  if (!g_Game) return;
  cGameLockGuard lock;
  // Renames only when the selection still matches what the rename dialog was opened for.
  if (pendingAction == kWaitForRenameFleet && selectedFleets.size() == 1) {
    selectedFleets.front()->SetName(g_DialogEnteredText);
  } else if (pendingAction == kWaitForRenameShip && !selectedFleets.empty() && !selectedShips.empty()) {
    selectedShips.front()->SetName(g_DialogEnteredText);
  } else if (pendingAction == kWaitForMoveShips && selectedFleets.size() == 1 && !selectedShips.empty()) {
    // The picked fleet is taken only while it is still one of the game's.
    cFleet* target = g_DialogPickedFleets.empty() ? nullptr : g_DialogPickedFleets.front();
    const bool alive = target && g_Game &&
                       std::any_of(g_Game->fleets.begin(), g_Game->fleets.end(),
                                   [&](const auto& f) { return f.get() == target; });
    if (alive) {
      cFleet* source = selectedFleets.front();
      source->TransferMarkedShipsTo(*target);
      if (source->ships.empty()) cFleet::Destroy(source);
      selectedFleets.clear();
      RecalculateVisibility();
    }
  } else if (pendingAction == kWaitForCommander && !selectedShips.empty()) {
    cJednostkaMorska* ship = selectedShips.front();
    if (ship->fleet) {
      // With a new commander the node shares the country's best commander again.
      if (sWezelGrafuMorz* node = ship->fleet->GetSeaNode()) node->ShareBestCommander(ship->country);
    }
  }
  // Clears the pick and the wait so a later uncovering applies nothing twice.
  g_DialogPickedFleets.clear();
  pendingAction = kWaitForNothing;
  // No fleet of the country left here: the dialog closes.
  if (RefillFleets(-1) == 0) {
    CloseTopDialogs(1);  // nothing of this dialog is touched after
    return;
  }
  // A delay that waits for a click would leave the dialog hidden for good:
  // it comes back at once then.
  countdown = std::max(0.0f, g_DelayValues[DELAY_HUMAN_RECON_AFTER]) / 1000.0f;
  timeoutAction = 3;
  paused = false;
}

// Enter and Escape raise the Close button's own click, so the map marks are cleared the same way
// and a disabled Close does nothing.
void cDialogFlot::OnKeyboard(UINT key, bool keyDown, bool) {
  if (!keyDown || (key != VK_RETURN && key != VK_ESCAPE)) return;
  CDXUTControl* close = dialog.FindControl(kClose);
  if (!close) return;
  dialog.EnableNonUserEvents(true);
  dialog.RaiseEvent(GuiEventButtonClicked, false, close);  // closes the dialog
}
