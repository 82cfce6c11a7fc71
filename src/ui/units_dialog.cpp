/*
 * Builds and drives a dialog that lists one country's land, air or naval units, either those in
 * play or those waiting in the reserve pools, filtered by per-type check boxes. The filters are
 * bitmasks kept in globals, so they persist from one opening to the next. The constructor lays out
 * the controls and calls FillUnitList, which rebuilds the columns, type counts and rows for the
 * active type tab and mode, then hands a unit id to SelectUnit. SelectUnit records the chosen unit
 * both as a pointer and as its category, id, country and mode, and UnitsDialogSelectedUnit uses
 * that record to find the unit again in the game lists before any use. OnGuiEvent and OnKeyboard
 * turn clicks and keys into filter changes, refills, map centring and the main button, which
 * either arms a deployment or prepares orders for the unit.
 */
#include "ui/units_dialog.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/text_fit.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"

// Per-category type filters as bitmasks: bit n admits units whose type modulo 20 is n; -1 sets
// every bit, so all types show until a box is cleared.
int unitsLandTypeFilter = -1;
int unitsAirTypeFilter = -1;
int unitsNavalTypeFilter = -1;
// Nonzero when picking a list row should centre the map on the unit; it is only acted on in mode
// 0.
uint8_t unitsAutoCenter = 1;
// 0 lists units in play, 1 lists the reserve pools; FillUnitList and SelectUnit read any other
// value as 0.
int unitsDialogMode = 0;
// Raw pointer to the chosen unit; read it through UnitsDialogSelectedUnit, which checks it against
// g_chosen first.
cUnit* unitsSelectedUnit = nullptr;

namespace {

// Layout ids of the controls. The check boxes take consecutive ids: land 484 to 490, air 491 to
// 493, naval 494 to 499. A box's offset from its category's first id is its filter bit.
enum : int { kTitle = 481, kTypeTabs = 483, kFirstLandBox = 484, kFirstAirBox = 491, kFirstNavalBox = 494,
             kLastNavalBox = 499, kList = 501, kMainButton = 502, kAutoCenter = 503, kModeTabs = 504,
             kClose = 505 };

// Box counts per category; each equals the width of its id range above.
constexpr int kLandTypes = 7, kAirTypes = 3, kNavalTypes = 6;

// Who the chosen unit is, so that it is found again rather than trusted.
struct sChosenUnit {
  // Category -1 matches no listed unit, so a reset record finds nothing.
  int category = -1;
  int id = 0;
  int country = 0;
  // Which lists the unit was found in: 0 for units in play, 1 for the reserve pools.
  int mode = 0;
};
sChosenUnit g_chosen;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the layout table yields a default-constructed entry instead of an out-of-range
// read.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

template <typename T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

CDXUTListBox* List(CDXUTDialog& dialog) { return Find<CDXUTListBox>(dialog, kList, kControlListBox); }

int& FilterOf(int category) {
  return category == UNIT_CATEGORY_AIR ? unitsAirTypeFilter
         : category == UNIT_CATEGORY_NAVAL ? unitsNavalTypeFilter
                                           : unitsLandTypeFilter;
}

// Tests the bit at the unit's type modulo 20 in its category's filter; e.g. an air filter of 5
// (bits 0 and 2) admits types whose remainder is 0 or 2.
bool Admitted(const cUnit& u) { return (FilterOf(u.category) >> (u.type % 20) & 1) != 0; }

// The unit of `category` with the id and country in the lists a mode shows:
// the reserve pools in mode 1, the units in play in mode 0 (land units
// aboard ships are not listed).
cUnit* FindListedUnit(int category, int id, int countryId, int mode) {
  const cGame* game = g_Game;
  if (!game) return nullptr;
  auto match = [&](const cUnit* u) { return u && u->category == category && u->id == id && u->country == countryId; };
  auto search = [&](const auto& list) -> cUnit* {
    for (const auto& u : list)
      if (match(u.get())) return u.get();
    return nullptr;
  };
  // Reserve units sit in two pools: ships in the naval one, land and air units together in the
  // other, which is why category is matched as well.
  if (mode == 1) return category == UNIT_CATEGORY_NAVAL ? search(game->navalReservePool) : search(game->reservePool);
  switch (category) {
    case UNIT_CATEGORY_LAND: return search(game->landUnits);
    case UNIT_CATEGORY_AIR: return search(game->airUnits);
    case UNIT_CATEGORY_NAVAL: return search(game->navalUnits);
    default: return nullptr;
  }
}

// Keeps the pointer and the identity record in step; a null unit resets the record, so no stale
// identity survives.
void Choose(cUnit* unit, int mode) {
  unitsSelectedUnit = unit;
  g_chosen = unit ? sChosenUnit{unit->category, unit->id, unit->country, mode} : sChosenUnit{};
}

// A ship is shown at its fleet's node: the main hex of open sea, the own
// ships' marker hex of a port.
bool ShipHex(const cJednostkaMorska& ship, int& x, int& y) {
  // With no fleet or no sea node, x and y are left untouched and false is returned, so callers
  // skip centring.
  const sWezelGrafuMorz* node = ship.fleet ? ship.fleet->GetSeaNode() : nullptr;
  if (!node) return false;
  x = node->isSeaZone ? node->mainHexX : node->ownMarkerX;
  y = node->isSeaZone ? node->mainHexY : node->ownMarkerY;
  return true;
}

void CenterOn(int x, int y) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  // Hexes outside the map are ignored, so bad coordinates never move the view.
  if (map && map->IsInside(x, y)) map->CenterAtHex(x, y);
}

// The map centred on the unit; a land or air unit's hex becomes the selection.
void CenterAndSelect(cUnit& unit) {
  // Ships are centred through their fleet; the selection is left as it is and the lock is not
  // taken.
  if (auto* ship = dynamic_cast<cJednostkaMorska*>(&unit)) {
    int x = 0, y = 0;
    if (ShipHex(*ship, x, y)) CenterOn(x, y);
    return;
  }
  // The view and the selection change within one hold of the lock, so readers see both changes
  // together.
  cGameLockGuard lock(__FILE__, __LINE__);
  CenterOn(unit.x, unit.y);
  g_Game->controller.ClearSelection();
  g_Game->controller.SelectHex(unit.x, unit.y);
}

std::wstring Availability(const cUnit& u) {
  // Zero or fewer turns counts as available now; e.g. 3 turns picks the counted key formatted with
  // 3.
  if (u.availableInTurns < 1) return Text("units_mgr_units_list_avail_now");
  return FormatCountedTextOf("units_mgr_units_list_avail_in_%i_turns", u.availableInTurns, u.availableInTurns);
}

// Boolean flags become '+' or a blank in the list cells.
wchar_t Mark(bool on) { return on ? L'+' : L' '; }

std::wstring StrengthText(cJednostka& u) {
  const float effective = u.GetEffectiveStrengthPoints(), maximum = u.GetMaxStrengthPoints();
  // A zero maximum yields 0% rather than a division by zero; e.g. 6 of 8 points gives "75%
  // (6.0/8.0)".
  const float percent = maximum > 0.0f ? effective * 100.0f / maximum : 0.0f;
  return text::Format(L"%.0f%% (%.1f/%.1f)", percent, effective, maximum);
}

std::wstring OnMapRow(cJednostka& u) {
  const bool land = u.category == UNIT_CATEGORY_LAND;
  // Eight yes/no columns whose meaning depends on category. Land shows upgrade, level up,
  // commander, strategic move, reinforce, airborne assault, sea transport and amphibious
  // transport. Air shows level up, commander, strategic move, reinforce, airfight, bombard,
  // nuclear strike and recon.
  const bool marks[8] = {
      land ? u.CanUpgrade(nullptr) : u.CanLevelUp(nullptr),
      land ? u.CanLevelUp(nullptr) : u.commander != nullptr,
      land ? u.commander != nullptr : u.CanMoveStrategically(nullptr),
      land ? u.CanMoveStrategically(nullptr) : u.CanReinforce(nullptr),
      land ? u.CanReinforce(nullptr) : u.CanAirfight(nullptr),
      land ? u.CanAirborneAssault(nullptr) : u.CanBombard(nullptr),
      land ? u.CanSeaTransport(nullptr) : u.CanNuclearStrike(nullptr),
      land ? u.CanAmphibiousTransport(nullptr) : u.CanAirRecon(nullptr)};
  // Fourteen semicolon-separated cells, matching the kOnMap columns: name, strength, action
  // points, supply, type, level and the eight marks.
  return text::Format(L"%s;%s;%i;%i;%s;%i;%c;%c;%c;%c;%c;%c;%c;%c", u.GetName(), StrengthText(u), u.actionPoints,
                      u.supply, GetUnitTypeText(u.type), u.level, Mark(marks[0]), Mark(marks[1]), Mark(marks[2]),
                      Mark(marks[3]), Mark(marks[4]), Mark(marks[5]), Mark(marks[6]), Mark(marks[7]));
}

std::wstring NavalOnMapRow(const cJednostkaMorska& s) {
  // Hit points as a whole percent by integer division, 0 when the maximum is 0; e.g. 7 of 9 gives
  // 77%.
  const int percent = s.maxHitPoints > 0 ? s.hitPoints * 100 / s.maxHitPoints : 0;
  // The node is looked up in the sea graph by the fleet's node; a missing fleet, game or node
  // shows "-".
  const sWezelGrafuMorz* node = s.fleet && g_Game ? g_Game->seaGraph.GetNode(s.fleet->seaNode) : nullptr;
  // Six cells matching kNavalOnMap: name, hit points, type, fleet, sea node and commander mark.
  return text::Format(L"%s;%i%% (%i/%i);%s;%s;%s;%c", s.GetName(), percent, s.hitPoints, s.maxHitPoints,
                      GetUnitTypeText(s.type), s.fleet ? s.fleet->name : std::wstring(L"-"),
                      node ? node->name : std::wstring(L"-"), Mark(s.commander != nullptr));
}

// count must equal the size of both vectors and the number of cells in every row built for that
// tab and mode.
struct sColumnSet {
  int count;
  std::vector<int> widths;
  std::vector<int> sortTypes;
};

// By type tab (land, air, naval) and mode (on the map, to deploy).
const sColumnSet& ColumnsFor(int tab, int mode) {
  // Reserve rows of land and air units: name, type, level and availability.
  static const sColumnSet kToDeploy{4, {30, 18, 6, 37}, {kSortText, kSortText, kSortInteger, kSortText}};
  // Naval reserve rows carry no level: name, type and availability.
  static const sColumnSet kNavalToDeploy{3, {30, 18, 40}, {kSortText, kSortText, kSortText}};
  static const sColumnSet kOnMap{14,
                                 {27, 13, 4, 8, 17, 5, 2, 2, 2, 2, 2, 2, 2, 2},
                                 {kSortText, kSortPercentWithRatio, kSortInteger, kSortInteger, kSortText,
                                  kSortInteger, kSortText, kSortText, kSortText, kSortText, kSortText, kSortText,
                                  kSortText, kSortText}};
  // Type, fleet, sea node and the commander mark are texts and sort as such.
  static const sColumnSet kNavalOnMap{6,
                                      {20, 12, 18, 25, 23, 2},
                                      {kSortText, kSortPercentWithRatio, kSortText, kSortText, kSortText, kSortText}};
  // Tabs 0 and 1 (land and air) share their layouts; only the naval tab has its own.
  if (tab == 2) return mode == 1 ? kNavalToDeploy : kNavalOnMap;
  return mode == 1 ? kToDeploy : kOnMap;
}

}  // namespace

// Returns the chosen unit only while it is still in the list it was chosen from, matched by
// category, id, country and mode. If the unit is gone, the choice is cleared and null is returned,
// so a stale pointer is never handed out. When the unit is found, the pointer is replaced by the
// object found now.
cUnit* UnitsDialogSelectedUnit() {
  if (!unitsSelectedUnit) return nullptr;
  cUnit* found = FindListedUnit(g_chosen.category, g_chosen.id, g_chosen.country, g_chosen.mode);
  if (!found) Choose(nullptr, 0);
  unitsSelectedUnit = found;
  return found;
}

// Logs and returns null when no game is running or the game has no country with this id; an
// allocation failure also yields null through nothrow new, so callers must check.
cDialogJednostek* cDialogJednostek::Create(int countryId) {
  cCountry* c = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  if (!c) {
    LogLine(text::Format(L"ERROR: the units dialog cannot open for country %i, which is not in the game", countryId));
    return nullptr;
  }
  return new (std::nothrow) cDialogJednostek(c);
}

// Position and size come from the dialog's layout row. The id is stored next to the pointer so
// that Country() can look the country up again.
cDialogJednostek::cDialogJednostek(cCountry* country_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0),
      country(country_),
      countryId(country_->id) {
  dialog.AddTabFrameFromLayout(kTypeTabs);
  CDXUTStatic* title = nullptr;
  const std::wstring titleText = text::Format(Text("units_mgr_units_list_for_country_%s"), country->name);
  // The title is styled only when the static control was created.
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, titleText.c_str(), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = 5;
  }
  // Land boxes start unlabelled; FillUnitList gives the active tab's boxes their type names and
  // counts. Each box starts checked when its filter bit is set.
  for (int i = 0; i < kLandTypes; ++i)
    dialog.AddCheckBoxFromLayout(kFirstLandBox + i, L"", nullptr, (unitsLandTypeFilter >> i & 1) != 0);
  const char* airKeys[kAirTypes] = {"unit_type_fighters", "unit_type_tactical_bombers", "unit_type_strategic_bombers"};
  for (int i = 0; i < kAirTypes; ++i)
    dialog.AddCheckBoxFromLayout(kFirstAirBox + i, Text(airKeys[i]), nullptr, (unitsAirTypeFilter >> i & 1) != 0);
  const char* navalKeys[kNavalTypes] = {"unit_type_carrier",   "unit_type_battleship", "unit_type_cruiser",
                                        "unit_type_submarine", "unit_type_cargo",      "unit_type_amphibious"};
  for (int i = 0; i < kNavalTypes; ++i)
    dialog.AddCheckBoxFromLayout(kFirstNavalBox + i, Text(navalKeys[i]), nullptr,
                                 (unitsNavalTypeFilter >> i & 1) != 0);
  // Each type tab owns its own range of check box ids.
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kTypeTabs, kControlTabFrame)) {
    tabs->AddTab(Text("units_mgr_units_list_tab_land"), 0, kFirstLandBox, kFirstAirBox - 1);
    tabs->AddTab(Text("units_mgr_units_list_tab_air"), 1, kFirstAirBox, kFirstNavalBox - 1);
    tabs->AddTab(Text("units_mgr_units_list_tab_naval"), 2, kFirstNavalBox, kLastNavalBox);
  }
  dialog.AddTabFrameFromLayout(kModeTabs);
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kModeTabs, kControlTabFrame)) {
    // Mode tabs own no controls, hence the empty id range 0 to -1; switching them only refills the
    // list.
    tabs->AddTab(Text("units_mgr_units_list_tab_on_map"), 0, 0, -1);
    tabs->AddTab(Text("units_mgr_units_list_tab_to_deploy"), 1, 0, -1);
    tabs->SelectTab(unitsDialogMode == 1 ? 1 : 0, false);
  }
  dialog.AddListBoxFromLayout(kList, 0);
  // A long unit or fleet name ends in an ellipsis within its column; the
  // unit keeps it whole.
  if (CDXUTListBox* list = List(dialog)) list->fitCells = &FitTextToWidth;
  // The main button's label follows the mode; FillUnitList relabels it and SelectUnit resets its
  // hint.
  if (unitsDialogMode == 1) {
    dialog.AddButtonFromLayout(kMainButton, Text("units_mgr_deploy"), Text("units_mgr_deploy_hint"));
  } else {
    dialog.AddButtonFromLayout(kMainButton, Text("units_mgr_select"), Text("units_mgr_select_hint"));
  }
  dialog.AddCheckBoxFromLayout(kAutoCenter, Text("units_mgr_auto_center_view"), nullptr, unitsAutoCenter != 0);
  // Auto-centring is only offered while units in play are listed.
  if (CDXUTControl* box = dialog.FindControl(kAutoCenter)) box->Show(unitsDialogMode == 0);
  dialog.AddButtonFromLayout(kClose, Text("units_mgr_close"), Text("units_mgr_close_hint"));
  // Any earlier choice is dropped before the first fill, and the fill then selects the first row.
  Choose(nullptr, 0);
  FillUnitList(-1);
}

// Looked up by id each time, so a country the game no longer has yields null.
cCountry* cDialogJednostek::Country() const { return g_Game ? g_Game->GetCountry(countryId) : nullptr; }

// A missing tab frame reads as the land tab; other values are clamped into 0 to 2 so they can
// index the per-tab tables.
int cDialogJednostek::ActiveTypeTab() {
  auto* tabs = Find<CDXUTTabFrame>(dialog, kTypeTabs, kControlTabFrame);
  return tabs ? std::clamp(tabs->GetActiveTab(), 0, 2) : 0;
}

// Writes the inclusive id range of the active tab's check boxes; e.g. the air tab gives 491 to
// 493.
void cDialogJednostek::TypeCheckBoxRange(int& first, int& last) {
  switch (ActiveTypeTab()) {
    case 1: first = kFirstAirBox; last = kFirstNavalBox - 1; break;
    case 2: first = kFirstNavalBox; last = kLastNavalBox; break;
    default: first = kFirstLandBox; last = kFirstAirBox - 1; break;
  }
}

// Rebuilds the list for the active type tab and mode, then selects unitId, or the first row when
// the id is below 1. Does nothing if the list control or the country is missing.
void cDialogJednostek::FillUnitList(int unitId) {
  CDXUTListBox* list = List(dialog);
  cCountry* listed = Country();
  if (!list || !listed) return;
  cGameLockGuard lock;
  const int tab = ActiveTypeTab();
  const int mode = unitsDialogMode == 1 ? 1 : 0;
  list->ClearRows();

  const char* templates[] = {"units_mgr_list_land_%%s_columns", "units_mgr_list_air_%%s_columns",
                             "units_mgr_list_naval_%%s_columns"};
  // Two formatting passes: the first turns %%s into %s, the second inserts the mode word. E.g. the
  // air tab in mode 0 gives units_mgr_list_air_onmap_columns, whose text must have as many header
  // cells as the column set.
  const std::wstring columnsKey = text::Format(text::Format(text::Utf8ToWide(templates[tab])),
                                               mode == 1 ? "todeploy" : "onmap");
  const std::string key = text::WideToUtf8(columnsKey);
  const sColumnSet& set = ColumnsFor(tab, mode);
  list->SetColumns(set.count, Text(key.c_str()), set.widths);
  list->SetColumnSortTypes(set.count, set.sortTypes);
  // Column hints exist only for the on-map layouts, under the same key with _hint appended.
  if (mode == 0) list->SetColumnHints(Text((key + "_hint").c_str()));
  if (auto* button = Find<CDXUTButton>(dialog, kMainButton, kControlButton))
    button->SetLabel(Text(mode == 1 ? "units_mgr_deploy" : "units_mgr_select"));

  // Each type's units in play and in reserve on its check box.
  sUnitCounts counts;
  listed->CountUnitsByType(counts);
  int first = 0, last = 0;
  TypeCheckBoxRange(first, last);
  // Box ids map to consecutive unit type codes starting at the category's first code; e.g. the
  // third air box labels UNIT_FIGHTER + 2.
  const int firstCode = tab == 1 ? UNIT_FIGHTER : tab == 2 ? UNIT_AIRCRAFT_CARRIER : UNIT_INFANTRY_DIVISION;
  for (int boxId = first; boxId <= last; ++boxId) {
    const int code = firstCode + (boxId - first);
    const int entry = sUnitCounts::TypeEntry(code);
    auto* box = Find<CDXUTCheckBox>(dialog, boxId, kControlCheckBox);
    // Types with no count entry keep their previous label.
    if (!box || entry < 0) continue;
    const std::wstring caption =
        text::Format(L"%s (%i+[%i])", GetUnitTypeText(code), counts.counts[entry][0], counts.counts[entry][1]);
    box->SetLabel(caption.c_str());
  }

  const cGame* game = g_Game;
  const int category = tab;  // the tabs follow the categories' order
  // A unit is listed only if it belongs to this dialog's country, is of the active category and
  // passes the type filter.
  auto mine = [&](const cUnit* u) { return u && u->country == countryId && u->category == category && Admitted(*u); };
  // Each branch's cells match ColumnsFor: four for land and air reserves, three for naval
  // reserves, and OnMapRow or NavalOnMapRow for units in play. The unit id becomes the row's data,
  // which SelectUnit matches on.
  if (game && mode == 1 && category != UNIT_CATEGORY_NAVAL) {
    for (const auto& u : game->reservePool) {
      if (!mine(u.get())) continue;
      const std::wstring row = text::Format(L"%s;%s;%i;%s", u->GetName(), GetUnitTypeText(u->type), u->level,
                                            Availability(*u));
      list->AppendRow(row.c_str(), u->id);
    }
  } else if (game && mode == 1) {
    for (const auto& s : game->navalReservePool) {
      if (!mine(s.get())) continue;
      const std::wstring row = text::Format(L"%s;%s;%s", s->GetName(), GetUnitTypeText(s->type), Availability(*s));
      LogLine(row);
      list->AppendRow(row.c_str(), s->id);
    }
  } else if (game && category == UNIT_CATEGORY_LAND) {
    for (const auto& u : game->landUnits)
      if (mine(u.get())) list->AppendRow(OnMapRow(*u).c_str(), u->id);
  } else if (game && category == UNIT_CATEGORY_AIR) {
    for (const auto& u : game->airUnits)
      if (mine(u.get())) list->AppendRow(OnMapRow(*u).c_str(), u->id);
  } else if (game) {
    for (const auto& s : game->navalUnits)
      if (mine(s.get())) list->AppendRow(NavalOnMapRow(*s).c_str(), s->id);
  }
  // An empty list selects nothing, which leaves the main button disabled.
  SelectUnit(list->GetRowCount() > 0 ? unitId : -1);
}

// Selects the row whose data equals unitId and records its unit, treating an id below 1 as the
// first row. If no row matches, the choice stays empty. It then enables or disables the main
// button and sets the matching hint.
void cDialogJednostek::SelectUnit(int unitId) {
  cGameLockGuard lock;
  CDXUTListBox* list = List(dialog);
  auto* button = Find<CDXUTButton>(dialog, kMainButton, kControlButton);
  if (!list || !button) return;
  if (unitId < 1 && list->GetRowCount() > 0) unitId = list->RowAt(0)->data;
  // Cleared first, so an id not found in the list leaves no selection behind.
  Choose(nullptr, 0);
  const int mode = unitsDialogMode == 1 ? 1 : 0;
  for (int i = 0; i < list->GetRowCount(); ++i) {
    if (list->RowAt(i)->data != unitId) continue;
    list->SelectRow(i, false);
    // The active tab number doubles as the category.
    Choose(FindListedUnit(ActiveTypeTab(), unitId, countryId, mode), mode);
    break;
  }
  cUnit* unit = unitsSelectedUnit;
  const char* hint = nullptr;
  bool enable = false;
  // Checked in order: no unit disables the button, and mode 0 always enables it. In mode 1 the
  // unit must be ready (under 1 turn) and have deployment hexes.
  if (!unit) {
    hint = "units_mgr_select_hint_no_unit_selected";
  } else if (mode == 0) {
    enable = true;
    hint = "units_mgr_select_hint";
  } else if (unit->availableInTurns >= 1) {
    hint = "units_mgr_deploy_hint_not_ready_to_deploy";
  } else if (unit->MarkDeploymentHexes(false) == 0) {
    hint = "units_mgr_deploy_hint_no_destination_hexes";
  } else {
    enable = true;
    hint = "units_mgr_deploy_hint";
  }
  button->Enable(enable);
  button->SetHint(Text(hint));
}

// Acts on the revalidated choice. Mode 1 arms a deploy order and hides the dialog. Mode 0 centres
// on the unit, prepares its order and closes the dialog.
void cDialogJednostek::OnMainButton() {
  cUnit* unit = UnitsDialogSelectedUnit();
  cGame* game = g_Game;
  if (!unit || !game) return;
  cPlayerController& c = game->controller;
  if (unitsDialogMode == 1) {
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      c.ClearSelection();
      // The order kind follows the category, with land as the fallback.
      c.SetOrderMode(unit->category == UNIT_CATEGORY_AIR     ? ORDER_DEPLOY_AIR
                     : unit->category == UNIT_CATEGORY_NAVAL ? ORDER_DEPLOY_NAVAL
                                                             : ORDER_DEPLOY_LAND);
      unit->MarkDeploymentHexes(true);
    }
    // Hidden rather than closed, so the dialog object stays alive.
    dialog.SetVisible(false);
    return;
  }
  // Ships are only centred, and the order mode is reset. Land and air units get their hex selected
  // and their movement range computed before the move or rebase order is set.
  if (auto* ship = dynamic_cast<cJednostkaMorska*>(unit)) {
    int x = 0, y = 0;
    if (ShipHex(*ship, x, y)) CenterOn(x, y);
    c.SetOrderMode(ORDER_NONE);
  } else {
    cGameLockGuard lock(__FILE__, __LINE__);
    CenterOn(unit->x, unit->y);
    c.SelectHex(unit->x, unit->y);
    unit->ComputeMovementRange(false);
    c.SetOrderMode(unit->category == UNIT_CATEGORY_AIR ? ORDER_REBASE : ORDER_MOVE);
  }
  // Closing comes last, after every use of the unit and of the dialog's state.
  CloseTopDialogs(1);
}

// Stores the box's state in the global setting; turning it on centres on the current choice at
// once.
void cDialogJednostek::OnAutoCenterChanged() {
  auto* box = Find<CDXUTCheckBox>(dialog, kAutoCenter, kControlCheckBox);
  if (!box) return;
  unitsAutoCenter = box->GetChecked() ? 1 : 0;
  if (!unitsAutoCenter) return;
  if (cUnit* unit = UnitsDialogSelectedUnit()) CenterAndSelect(*unit);
}

void cDialogJednostek::OnGuiEvent(UINT, int controlId, CDXUTControl* control) {
  // The dialog's state and the world it changes are read by the frame and
  // the worker under the lock; it is recursive, so the close below may take it again.
  cGameLockGuard lock;
  // A type check box: its category comes from the id range and its bit from the offset within that
  // range. E.g. id 492 is air bit 1, so the air filter gains or loses 2, and the list is rebuilt.
  if (controlId >= kFirstLandBox && controlId <= kLastNavalBox) {
    const int category = controlId < kFirstAirBox ? UNIT_CATEGORY_LAND
                         : controlId < kFirstNavalBox ? UNIT_CATEGORY_AIR
                                                      : UNIT_CATEGORY_NAVAL;
    const int bit = controlId - (category == UNIT_CATEGORY_LAND  ? kFirstLandBox
                                 : category == UNIT_CATEGORY_AIR ? kFirstAirBox
                                                                 : kFirstNavalBox);
    auto* box = Find<CDXUTCheckBox>(dialog, controlId, kControlCheckBox);
    if (!box) return;
    int& filter = FilterOf(category);
    filter = box->GetChecked() ? (filter | 1 << bit) : (filter & ~(1 << bit));
    FillUnitList(-1);
    return;
  }
  switch (controlId) {
    case kTypeTabs:
      FillUnitList(-1);
      return;
    case kList: {
      CDXUTListBox* list = List(dialog);
      // With no list or no selected row, -1 is passed, and SelectUnit turns it into the first row.
      const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
      SelectUnit(row ? row->data : -1);
      // A row click centres the map only in mode 0 with auto-centre on.
      if (!unitsAutoCenter || unitsDialogMode != 0) return;
      if (cUnit* unit = UnitsDialogSelectedUnit()) CenterAndSelect(*unit);
      return;
    }
    case kMainButton:
      OnMainButton();
      return;
    case kAutoCenter:
      OnAutoCenterChanged();
      return;
    case kModeTabs: {
      auto* tabs = Find<CDXUTTabFrame>(dialog, kModeTabs, kControlTabFrame);
      // Any tab other than 1 means mode 0.
      unitsDialogMode = tabs && tabs->GetActiveTab() == 1 ? 1 : 0;
      if (CDXUTControl* box = dialog.FindControl(kAutoCenter)) box->Enable(unitsDialogMode == 0);
      FillUnitList(-1);
      return;
    }
    case kClose:
      CloseTopDialogs(1);
      return;
    default:
      (void)control;
      return;
  }
}

void cDialogJednostek::OnReactivated() {
  cGameLockGuard lock;
  FillUnitList(-1);
  // A delay that waits for a click would leave the dialog hidden for good:
  // it comes back at once then.
  const float delayMs = std::max(0.0f, g_DelayValues[DELAY_HUMAN_DEPLOY_AFTER]);
  // Milliseconds to seconds; e.g. a 1500 ms delay gives a countdown of 1.5, started by action 3
  // and an unpaused state.
  countdown = delayMs / 1000.0f;
  timeoutAction = 3;
  paused = false;
}

// Maps keys onto the controls a mouse uses: Enter and Escape click the main and close buttons,
// Left and Right step the type tab, Up and Down step the row. 0 and 9 clear or set all boxes of
// the active tab, 1 to 7 toggle one box, A toggles auto-centre, and D and M pick the mode. Key
// releases are ignored.
void cDialogJednostek::OnKeyboard(UINT key, bool keyDown, bool) {
  if (!keyDown) return;
  // Non-user events are switched on for this keystroke, so the changes made below are handled like
  // clicks; they are switched off at the end unless the dialog may have closed.
  dialog.EnableNonUserEvents(true);
  auto* typeTabs = Find<CDXUTTabFrame>(dialog, kTypeTabs, kControlTabFrame);
  auto* modeTabs = Find<CDXUTTabFrame>(dialog, kModeTabs, kControlTabFrame);
  CDXUTListBox* list = List(dialog);
  int first = 0, last = 0;
  TypeCheckBoxRange(first, last);
  auto setBoxes = [&](bool on) {
    for (int id = first; id <= last; ++id)
      if (auto* box = Find<CDXUTCheckBox>(dialog, id, kControlCheckBox)) box->ApplyChecked(on, false, true);
  };
  // Handlers may close the dialog: nothing of it is touched after a click.
  bool closed = false;
  switch (key) {
    case VK_RETURN:
      if (CDXUTControl* button = dialog.FindControl(kMainButton); button && button->IsEnabled()) {
        // Only in mode 0 does the main button close the dialog; in mode 1 it hides it, so the
        // switch can still be reset.
        closed = unitsDialogMode == 0;
        dialog.RaiseEvent(GuiEventButtonClicked, false, button);
      }
      break;
    case VK_ESCAPE:
      if (CDXUTControl* button = dialog.FindControl(kClose)) {
        closed = true;
        dialog.RaiseEvent(GuiEventButtonClicked, false, button);
      }
      break;
    case VK_LEFT:
      // Steps stop at the first and last tab.
      if (typeTabs) typeTabs->SelectTab(std::max(typeTabs->GetActiveTab() - 1, 0), true);
      break;
    case VK_RIGHT:
      if (typeTabs) typeTabs->SelectTab(std::min(typeTabs->GetActiveTab() + 1, typeTabs->GetTabCount() - 1), true);
      break;
    // A list that has the focus steps its own row on the same key.
    case VK_UP:
      // Skipped when the list has the focus, so the row does not move twice.
      if (list && list->GetRowCount() > 0 && CDXUTDialog::GetFocusedControl() != list)
        list->SelectRow(std::max(list->SelectedRow() - 1, 0), true);
      break;
    case VK_DOWN:
      if (list && list->GetRowCount() > 0 && CDXUTDialog::GetFocusedControl() != list)
        list->SelectRow(list->SelectedRow() + 1, true);
      break;
    case '0':
    case VK_NUMPAD0:
      setBoxes(false);
      break;
    case '9':
    case VK_NUMPAD9:
      setBoxes(true);
      break;
    case 'A':
      if (auto* box = Find<CDXUTCheckBox>(dialog, kAutoCenter, kControlCheckBox); box && box->IsEnabled())
        box->ApplyChecked(!box->GetChecked(), false, true);
      break;
    case 'D':
      if (modeTabs) modeTabs->SelectTab(1, true);
      break;
    case 'M':
      if (modeTabs) modeTabs->SelectTab(0, true);
      break;
    default: {
      int n = -1;
      // Top-row or numpad 1 to 7 give n from 0 to 6; a box past the tab's last id is ignored, e.g.
      // key 5 on the three-box air tab.
      if (key >= '1' && key <= '7') n = static_cast<int>(key - '1');
      if (key >= VK_NUMPAD0 + 1 && key <= VK_NUMPAD0 + 7) n = static_cast<int>(key - VK_NUMPAD0 - 1);
      if (n >= 0 && first + n <= last) {
        if (auto* box = Find<CDXUTCheckBox>(dialog, first + n, kControlCheckBox))
          box->ApplyChecked(!box->GetChecked(), false, true);
      }
      break;
    }
  }
  if (!closed) dialog.EnableNonUserEvents(false);
}
