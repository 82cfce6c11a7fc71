// The statistics and reports dialog.
#include "ui/statistics_dialog.h"

#include <algorithm>
#include <string>

#include "gui/captioned_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/country_statistics.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Control ids of the reports dialog. Each id is the layout row its control is placed from, and it
// is also the id that OnGuiEvent switches on.
enum : int { kTitle = 811, kMainTabs = 813, kTypeCaption = 814, kTypes = 815, kCountryCaption = 816,
             kCountries = 817, kCounter = 818, kSlider = 819, kSubTabs = 820, kTable = 821, kDateCaption = 822,
             kDate = 823, kMemo = 824, kExit = 826 };

// Looks up a localised string by its key in the text base.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// One row of the type list: the text key of its caption, and the report type code. The code is
// stored as the row's data and becomes reportType when the row is chosen.
struct sTypeRow {
  const char* key;
  int code;
};
// Types of main tab 0. Codes 28, 29, 34 and 33 are the header's table-view types. Codes 22, 23, 24
// and 26 reach the default case of ShowContent, so choosing "reports_production" sets reportType
// to 22 and shows its stored reports with the slider.
constexpr sTypeRow kStatisticsTypes[] = {
    {"reports_general_summary", 28}, {"reports_production", 22}, {"reports_units_upkeep", 26},
    {"reports_research", 23},        {"reports_convoys", 24},    {"victory_points", 29},
    {"reports_cities", 34},          {"lost_naval_units", 33}};
// Types of main tab 1. None of these codes has a table view, so each one shows stored reports
// through the slider, memo and date.
constexpr sTypeRow kEventTypes[] = {
    {"reports_raider_activity", 18},       {"reports_battles_at_seas", 20},
    {"reports_sea_zone_attacks", 16},      {"reports_land_combat_(attack)", 0},
    {"reports_land_combat_(defence)", 1},  {"reports_air_strikes", 8},
    {"reports_air_to_air_combat", 2},      {"reports_shore_bombardment", 14},
    {"reports_strategic_bombardment", 12}, {"reports_sieges", 21},
    {"reports_event_results", 25},         {"reports_cheating", 30}};

// Finds a control by id and control type and casts it to T. Every caller checks the result for
// null before using it.
template <class T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

// Shows or hides the control with this id; does nothing when the dialog has no such control.
void ShowControl(CDXUTDialog& dialog, int id, bool on) {
  if (CDXUTControl* c = dialog.FindControl(id)) c->Show(on);
}

// A city's owner or controller that is no country reads "-".
std::wstring CountryName(int id) {
  // A missing game reads as no country, so the name is "-".
  const cCountry* c = g_Game ? g_Game->GetCountry(id) : nullptr;
  return c ? c->name : std::wstring(L"-");
}

// Country ids count from 1, so the supply of country id 3 sits at supplyByCountry[2]. An id of 0
// or below, or an index past the vector's end, gives 0. The range check comes first, so the
// wrapped index of id 0 is never read.
int SupplyFor(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

}  // namespace

// Builds every control once. The report controls (counter, slider, date, memo) and the table
// controls (sub-tabs, table) share the dialog; ShowStoredReports and ShowTableView switch which
// set is visible. With reportType still -1, the first view is the stored-reports view for the
// country FillCountryList picked.
cDialogStatystyk::cDialogStatystyk()
    : cDialog(kId, g_GuiLayout[kId].x, g_GuiLayout[kId].y, g_GuiLayout[kId].width, g_GuiLayout[kId].height, -1, 0,
              0, 0, 0) {
  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("reports_title"), &title)) && title) title->labelFormat = 5;
  dialog.AddTabFrameFromLayout(kMainTabs);
  // The tab values 0 and 1 are the mainTab values that FillTypeList receives.
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kMainTabs, kControlTabFrame)) {
    tabs->AddTab(Text("reports_main_type_tab_statistics"), 0, 0, -1);
    tabs->AddTab(Text("reports_main_type_tab_events"), 1, 0, -1);
  }
  dialog.AddStaticFromLayout(kTypeCaption, Text("reports_type"));
  dialog.AddListBoxFromLayout(kTypes, 0);
  dialog.AddStaticFromLayout(kCountryCaption, Text("reports_country"));
  dialog.AddListBoxFromLayout(kCountries, 0);
  dialog.AddMemoFromLayout(kMemo, L"");
  dialog.AddStaticFromLayout(kCounter, L"");
  dialog.AddSliderFromLayout(kSlider, 0, 0, 0);
  // The date edit box and its caption control kDateCaption are added as one pair.
  AddEditBoxWithCaption(&dialog, kDate, L"", Text("reports_date_hint"), kDateCaption, Text("reports_date"));
  dialog.AddTabFrameFromLayout(kSubTabs);
  dialog.AddListBoxFromLayout(kTable, 0);
  dialog.AddButtonFromLayout(kExit, Text("reports_exit"), Text("reports_exit_hint"));
  // The dialog opens on the statistics tab with no type chosen yet.
  FillTypeList(0);
  FillCountryList();
  ShowContent(true);
  dialog.SetVisible(true);
}

// Rebuilds the type list from scratch. Any mainTab other than 1, including the 0 used when the tab
// frame is missing, gives the statistics types.
void cDialogStatystyk::FillTypeList(int mainTab) {
  auto* list = Find<CDXUTListBox>(dialog, kTypes, kControlListBox);
  if (!list) return;
  list->ClearRows();
  // A generic lambda, so that it takes both arrays even though their lengths differ.
  auto fill = [&](const auto& rows) {
    for (const sTypeRow& r : rows) list->AppendRow(Text(r.key), r.code);
  };
  if (mainTab == 1) {
    fill(kEventTypes);
  } else {
    fill(kStatisticsTypes);
  }
}

// Rebuilds the country list and rowCountries_ in step. It keeps selectedCountry when that country
// is still listed, and it runs again after every type change because lost ships lists more
// countries.
void cDialogStatystyk::FillCountryList() {
  auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
  cGame* game = g_Game;
  if (!list) return;
  list->ClearRows();
  rowCountries_.clear();
  const cCountry* acting = game ? game->controller.country : nullptr;
  std::vector<cCountry*> shown;
  if (game) {
    for (cCountry* c : game->countries) {
      // Skips null, inactive and dummy countries, and those with negative political strength.
      if (!c || !c->isActive || c->politicalStrength < 0 || c->IsDummy()) continue;
      // For every type except lost ships, only the acting country and its allies are listed. When
      // there is no acting country, only lost ships lists anyone.
      if (reportType != kLostShipsType && !(acting && (c == acting || acting->IsAlliedWith(c->id)))) continue;
      shown.push_back(c);
    }
  }
  // A stable sort by name, so countries with equal names keep the game's order.
  std::stable_sort(shown.begin(), shown.end(), [](const cCountry* a, const cCountry* b) { return a->name < b->name; });
  // The country chosen before stays; at first the player's own.
  int row = -1, ownRow = 0;
  for (cCountry* c : shown) {
    // A row's data is its index in rowCountries_. A country is pushed only after its row was
    // appended, so data and index still agree when an append fails.
    if (FAILED(list->AppendRow(c->name.c_str(), static_cast<int>(rowCountries_.size())))) continue;
    if (c == selectedCountry) row = static_cast<int>(rowCountries_.size());
    if (c == acting) ownRow = static_cast<int>(rowCountries_.size());
    rowCountries_.push_back(c);
  }
  // When the earlier choice is no longer listed, the player's own row is used instead. ownRow
  // stays 0, the first row, when the acting country is not in the list.
  if (row < 0) row = ownRow;
  // The selection is taken here rather than through the list's event: the
  // dialog may not be on top yet to hear it, and every caller shows the
  // content next.
  selectedCountry = rowCountries_.empty() ? nullptr : rowCountries_[static_cast<size_t>(row)];
  // With an empty list, selectedCountry is null and no row is selected.
  if (!rowCountries_.empty()) list->SelectRow(row, false);
}

// Picks the view by reportType: four codes get table views, and every other code, including -1,
// shows stored reports. resetSlider matters only for the stored reports.
void cDialogStatystyk::ShowContent(bool resetSlider) {
  switch (reportType) {
    case kStatisticsType:
      ShowTableView(kStatisticsType);
      ShowStatistics();
      break;
    case kVictoryPointsType:
      ShowTableView(kVictoryPointsType);
      ShowVictoryPoints();
      break;
    case kCitiesType:
      ShowTableView(kCitiesType);
      ShowCities();
      break;
    case kLostShipsType:
      ShowTableView(kLostShipsType);
      ShowLostShips();
      break;
    default:
      ShowStoredReports(resetSlider);
      break;
  }
}

// Shows the report controls and hides the table, then fetches the reports for the chosen country
// and type again on every call.
void cDialogStatystyk::ShowStoredReports(bool reset) {
  for (int id : {kCounter, kSlider, kDateCaption, kDate, kMemo}) ShowControl(dialog, id, true);
  for (int id : {kSubTabs, kTable}) ShowControl(dialog, id, false);
  shownReports.clear();
  cGame* game = g_Game;
  // Without a country, a game or a report manager, shownReports stays empty and the no-reports
  // branch below runs.
  if (selectedCountry && game && game->reportManager)
    game->reportManager->GetReports(shownReports, selectedCountry->id, reportType);

  auto* slider = Find<CDXUTSlider>(dialog, kSlider, kControlSlider);
  auto* counter = Find<CDXUTStatic>(dialog, kCounter, kControlStatic);
  auto* date = Find<CDXUTEditBox>(dialog, kDate, kControlEditBox);
  auto* memo = Find<CDXUTMemo>(dialog, kMemo, kControlMemo);
  const int count = static_cast<int>(shownReports.size());
  // No reports: the slider is set to the range 0..0 and disabled, the date reads "-" and the memo
  // is emptied.
  if (count == 0) {
    if (slider) {
      slider->ChangeRange(0, 0);
      slider->Enable(false);
    }
    if (counter) counter->SetLabel(Text("reports_count_no_reports"));
    if (date) date->SetContents(L"-");
    if (memo) memo->EmptyText();
    return;
  }
  // Without a slider the newest report, the last one, is shown.
  int at = count - 1;
  if (slider) {
    // A single report needs no slider to move through.
    slider->Enable(count > 1);
    // A reset moves the slider to the newest report; otherwise the player's position is kept,
    // clamped in case the count shrank. Example: with 5 reports, a reset gives range 0..4 and
    // value 4, so at is 4 and the counter is given 5 and 5.
    if (reset) {
      slider->ChangeRange(0, count - 1);
      slider->ApplyValue(count - 1, false, false);
    }
    at = std::clamp(slider->GetValue(), 0, count - 1);
  }
  const sReport& r = shownReports[static_cast<size_t>(at)];
  if (counter) counter->SetLabel(text::Format(Text("reports_count"), at + 1, count).c_str());
  if (memo) memo->SetContents(r.text.c_str());
  if (date) date->SetContents(text::Format(L"%i/%i/%i - turn %i", r.day, r.month, r.year, r.turn).c_str());
}

// Shows the table controls. The sub-tabs are rebuilt only when the view changes, so repeated calls
// for the same view leave the tabs, and the active sub-tab, as they are.
void cDialogStatystyk::ShowTableView(int view) {
  for (int id : {kCounter, kSlider, kDateCaption, kDate, kMemo}) ShowControl(dialog, id, false);
  for (int id : {kSubTabs, kTable}) ShowControl(dialog, id, true);
  if (view == shownView) return;
  shownView = view;
  auto* tabs = Find<CDXUTTabFrame>(dialog, kSubTabs, kControlTabFrame);
  if (!tabs) return;
  tabs->RemoveAllTabs();
  // Tab values count from 0 in order, matching the sub-tab numbers the Show functions switch on.
  auto add = [&](const wchar_t* caption, int value) { tabs->AddTab(caption, value, 0, -1); };
  switch (view) {
    case kStatisticsType:
      add(Text("scenario_settings_tab_stats_general"), 0);
      add(Text("scenario_settings_tab_stats_resources"), 1);
      add(Text("scenario_settings_tab_stats_units"), 2);
      add(Text("scenario_settings_tab_stats_technology"), 3);
      break;
    case kVictoryPointsType:
      add(Text("reports_victory_points_tab_alliances"), 0);
      add(Text("reports_victory_points_tab_countries"), 1);
      break;
    case kCitiesType:
      add(Text("reports_cities_tab_controlled"), 0);
      add(Text("reports_cities_tab_owned"), 1);
      add(Text("reports_cities_tab_all"), 2);
      break;
    default:
      // Only kLostShipsType reaches this case, because ShowContent calls ShowTableView with the
      // four table types alone; it gets a single tab.
      add(L"Naval units", 0);
      break;
  }
}

namespace {

// The active sub-tab, or 0 when there is no tab frame or the frame reports a negative tab.
int ActiveSubTab(CDXUTDialog& dialog) {
  auto* tabs = Find<CDXUTTabFrame>(dialog, kSubTabs, kControlTabFrame);
  return tabs ? std::max(tabs->GetActiveTab(), 0) : 0;
}

// Rects are recalculated after a style change, so the row layout follows the new style, tall rows
// or normal.
void SetTableStyle(CDXUTListBox& list, int style) {
  list.style = style;
  list.RecalculateRects();
}

}  // namespace

// Sub-tabs 0 to 3 of the country statistics are filled by FillCountryStatistics for the chosen
// country.
void cDialogStatystyk::ShowStatistics() {
  auto* list = Find<CDXUTListBox>(dialog, kTable, kControlListBox);
  // Without a country the table keeps whatever it shows.
  if (!selectedCountry || !list) return;
  SetTableStyle(*list, 0);
  list->ClearRows();
  FillCountryStatistics(*list, *selectedCountry, ActiveSubTab(dialog));
}

void cDialogStatystyk::ShowVictoryPoints() {
  auto* list = Find<CDXUTListBox>(dialog, kTable, kControlListBox);
  cGame* game = g_Game;
  if (!list) return;
  SetTableStyle(*list, 0);
  list->ClearRows();
  if (!game) return;
  // Sub-tab 0 has one row for each bloc 1 to 3. The row's data is the bloc number, and blocs[bloc
  // - 1] gives its caption key, so bloc 1 reads "allies2".
  if (ActiveSubTab(dialog) == 0) {
    list->SetColumns(2, Text("reports_victory_points_alliances_columns"), {50, 50});
    list->SetColumnSortTypes(2, {kSortText, kSortInteger});
    const char* blocs[] = {"allies2", "axis2", "comintern2"};
    for (int bloc = 1; bloc <= 3; ++bloc) {
      const std::wstring row = text::Format(L"%s|%d", Text(blocs[bloc - 1]), game->GetAllianceVictoryPoints(bloc));
      list->AppendRow(row.c_str(), bloc);
    }
    return;
  }
  // Sub-tab 1 lists every active, non-dummy country, not only the chosen country's side. The row's
  // data is the country id.
  list->SetColumns(3, Text("reports_victory_points_countries_columns"), {50, 30, 20});
  list->SetColumnSortTypes(3, {kSortText, kSortText, kSortInteger});
  for (const cCountry* c : game->countries) {
    if (!c || !c->isActive || c->IsDummy()) continue;
    const std::wstring row =
        text::Format(L"%s;%s;%d", c->name, c->GetAllianceText(false), game->GetCountryVictoryPoints(c->id));
    list->AppendRow(row.c_str(), c->id);
  }
}

// Sub-tab 0 lists the cities the chosen country controls, sub-tab 1 those it owns, and sub-tab 2
// every city. A row's data is the city's index in game->cities, which CenterOnSelectedCity reads
// back.
void cDialogStatystyk::ShowCities() {
  auto* list = Find<CDXUTListBox>(dialog, kTable, kControlListBox);
  cGame* game = g_Game;
  if (!list) return;
  const int tab = ActiveSubTab(dialog);
  SetTableStyle(*list, tab == 2 ? CDXUTListBox::kStyleTallRows : 0);
  list->ClearRows();
  const char* columns[] = {"reports_cities_tab_controlled_columns", "reports_cities_tab_owned_columns",
                           "reports_cities_tab_all_columns"};
  // std::min keeps the caption index inside the three keys; ActiveSubTab never returns a negative
  // value. The column widths add up to 100, as in the other tables.
  list->SetColumns(8, Text(columns[std::min(tab, 2)]), {18, 19, 18, 5, 7, 8, 14, 11});
  list->SetColumnSortTypes(8, {kSortText, kSortText, kSortText, kSortInteger, kSortDecimal, kSortInteger,
                               kSortInteger, kSortSize});
  if (!game) return;
  // With no chosen country, wanted is 0, so tabs 0 and 1 list nothing while tab 2 is unaffected.
  const int wanted = selectedCountry ? selectedCountry->id : 0;
  for (size_t i = 0; i < game->cities.size(); ++i) {
    const cCity& city = *game->cities[i];
    const int controller = city.GetControllerId(), owner = city.GetOwnerId();
    std::wstring row;
    if (tab == 2) {
      // On the all-cities tab, owner and controller share the second cell on two lines, which is
      // why this tab uses tall rows. The row still has eight cells: name, owner and controller,
      // type, victory points, production, the controller's supply, supply, and coordinates.
      row = text::Format(L"%s;%s\n%s;%s;%d;%.1f;%d;%d;(%d, %d)", city.name, CountryName(owner),
                         CountryName(controller), city.GetTypeText(), city.victoryPoints,
                         static_cast<double>(city.productionPoints), SupplyFor(city, controller), city.supply,
                         city.x, city.y);
    } else {
      const bool controlledTab = tab == 0;
      // Tab 0 matches the controller and shows the owner; tab 1 matches the owner and shows the
      // controller. Example: a city owned by country 2 and controlled by country 5, with 5 chosen,
      // is listed on tab 0 with country 2's name, and is not listed on tab 1.
      if (wanted == 0 || (controlledTab ? controller : owner) != wanted) continue;
      // On both tabs the supply column reads the controller's entry of the city's supply.
      row = text::Format(L"%s;%s;%s;%d;%.1f;%d;%d;(%d, %d)", city.name,
                         CountryName(controlledTab ? owner : controller), city.GetTypeText(), city.victoryPoints,
                         static_cast<double>(city.productionPoints), SupplyFor(city, controller), city.supply,
                         city.x, city.y);
    }
    list->AppendRow(row.c_str(), static_cast<int>(i));
  }
}

// The lost ships reports replace shownReports. Each row holds the report text, then the date and
// turn on two lines, with 0 as its data.
void cDialogStatystyk::ShowLostShips() {
  auto* list = Find<CDXUTListBox>(dialog, kTable, kControlListBox);
  cGame* game = g_Game;
  if (!list) return;
  SetTableStyle(*list, CDXUTListBox::kStyleTallRows);
  list->ClearRows();
  list->SetColumns(4, Text("reports_killed_units_naval_columns"), {30, 30, 25, 15});
  shownReports.clear();
  if (!selectedCountry || !game || !game->reportManager) return;
  game->reportManager->GetReports(shownReports, selectedCountry->id, kLostShipsType);
  for (const sReport& r : shownReports) {
    const std::wstring row = text::Format(L"%s;%i-%i-%i\nTurn %i", r.text, r.day, r.month, r.year, r.turn);
    list->AppendRow(row.c_str(), 0);
  }
}

// Centers the map on the city of the selected table row. The row's data is checked against the
// current number of cities before it is used as an index.
void cDialogStatystyk::CenterOnSelectedCity() {
  auto* list = Find<CDXUTListBox>(dialog, kTable, kControlListBox);
  cGame* game = g_Game;
  const sListBoxItem* item = list ? list->RowAt(list->SelectedRow()) : nullptr;
  if (!item || !game || !game->map || item->data < 0 || item->data >= static_cast<int>(game->cities.size())) return;
  const cCity& city = *game->cities[static_cast<size_t>(item->data)];
  game->map->CenterAtHex(city.x, city.y);
}

void cDialogStatystyk::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  switch (controlId) {
    // Switching main tab refills the type list, clears the chosen type and refills the countries
    // for the no-type case.
    case kMainTabs: {
      auto* tabs = Find<CDXUTTabFrame>(dialog, kMainTabs, kControlTabFrame);
      FillTypeList(tabs ? tabs->GetActiveTab() : 0);
      // The other tab's type is not in the new list: none is picked yet.
      reportType = -1;
      FillCountryList();
      ShowContent(true);
      return;
    }
    case kTypes: {
      auto* list = Find<CDXUTListBox>(dialog, kTypes, kControlListBox);
      const sListBoxItem* item = list ? list->RowAt(list->SelectedRow()) : nullptr;
      if (!item) return;
      reportType = item->data;
      // The country list changes with the type, because lost ships is not limited to the acting
      // side.
      FillCountryList();
      ShowContent(true);
      return;
    }
    case kCountries: {
      auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
      const sListBoxItem* item = list ? list->RowAt(list->SelectedRow()) : nullptr;
      if (!item || item->data < 0 || item->data >= static_cast<int>(rowCountries_.size())) return;
      // A row's data is its index in rowCountries_, as FillCountryList set it.
      selectedCountry = rowCountries_[static_cast<size_t>(item->data)];
      ShowContent(true);
      return;
    }
    // Moving the slider keeps its position, since no reset is asked for; a sub-tab change rebuilds
    // the table for the new tab.
    case kSlider:
    case kSubTabs:
      ShowContent(false);
      return;
    case kTable:
      // Only the cities view stores city indexes as row data, so only there does a click center
      // the map.
      if (reportType == kCitiesType) CenterOnSelectedCity();
      return;
    case kExit:
      CloseTopDialogs(1);
      return;
    default:
      return;
  }
}

// kExit is passed for both button roles, so every key the helper handles leads to the Exit button.
void cDialogStatystyk::OnKeyboard(UINT key, bool keyDown, bool) {
  ClickDialogButtonForKey(dialog, key, keyDown, kExit, kExit);
}
