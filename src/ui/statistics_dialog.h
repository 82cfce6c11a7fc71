// The reports window, opened from the information bar: the stored turn
// reports of a country and type one at a time, or a table made on the spot
// (the country's statistics, victory points, cities, lost ships).
#pragma once

#include <vector>

#include "ui/game_dialog.h"
#include "world/report_manager.h"

class cCountry;

class cDialogStatystyk : public cDialog {
public:
  static constexpr int kId = 810;
  // Report types with a table view of their own.
  static constexpr int kStatisticsType = 28, kVictoryPointsType = 29, kCitiesType = 34, kLostShipsType = 33;

  cDialogStatystyk();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  // The report types of main tab 0 (statistics) or 1 (events).
  void FillTypeList(int mainTab);
  // The countries the selected type may be read for.
  void FillCountryList();
  void ShowContent(bool resetSlider);

  std::vector<sReport> shownReports;
  cCountry* selectedCountry = nullptr;  // not owned
  int reportType = -1;                  // no type until a row is chosen
  int shownView = -1;

private:
  void ShowStoredReports(bool resetSlider);
  // Shows the table controls and builds the view's sub-tabs when it changed.
  void ShowTableView(int view);
  void ShowStatistics();
  void ShowVictoryPoints();
  void ShowCities();
  void ShowLostShips();
  void CenterOnSelectedCity();

  // The countries of list 817; a row's data is its index here.
  std::vector<cCountry*> rowCountries_;
};
