// The reports window on a small game of six countries and four cities: the
// no-report state, stored reports with their counter, date and slider, the
// country list of each type, and the statistics, victory-points and cities
// tables.
#include "ui/statistics_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/report_manager.h"

namespace {

using tTexts = std::vector<std::wstring>;

// Builds a six-country game with four cities, opens the reports dialog on the real screens and
// drives it through its controls by id, as a player would. Tests file reports with File, open the
// dialog with Open, then pick a type with PickType and a country on list 817, each followed by the
// dialog's own OnGuiEvent. Rows, labels, the date box and the memo are read back through the
// static helpers. TearDown closes the dialogs, frees pending screens and the game lock, and clears
// the text base, so no test sees another's state.
class StatisticsDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    cGame& g = game_.game();
    g.SetGameState(kStateHumanTurn);
    const wchar_t* names[] = {L"Britain", L"Australia", L"Germany", L"Dummy", L"Gone", L"Sweden"};
    // Ids map to names by id - 1: id 1 is Britain and id 6 is Sweden.
    for (int id = 1; id <= 6; ++id) game_.country(id).name = names[id - 1];
    // Gone is inactive, so every country list below leaves it out.
    game_.country(5).isActive = false;
    // Britain is the player's country; the dialog falls back to it when the picked country is not
    // offered.
    g.controller.country = &game_.country(1);
    // The victory points 5, 7, 1 and 2 give the allied bloc 13 (London, Berlin and Sydney);
    // Nowhere's 2 is not counted, because no country holds it.
    game_.AddCity(0, 0, 1, 10.0f, 1, 1, 1).victoryPoints = 5;
    game_.AddCity(1, 0, 1, 4.5f, 1, 3, 3).victoryPoints = 7;
    game_.AddCity(2, 0, 1, 2.0f, 2, 2, 2).victoryPoints = 1;
    game_.AddCity(3, 0, 1, 1.0f, 0, 0, 0).victoryPoints = 2;
    const wchar_t* cities[] = {L"London", L"Berlin", L"Sydney", L"Nowhere"};
    // Names follow AddCity order, so cities[0] is London at (0, 0) and cities[3] is Nowhere at (3,
    // 0).
    for (size_t i = 0; i < 4; ++i) g.cities[i]->name = cities[i];
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    // The next test finds the texts as it would in a process of its own.
    TextBase().Clear();
    GuiTest::TearDown();
  }

  cDialogStatystyk* Open() {
    PushDialog(new cDialogStatystyk(), 0);
    // Returns nullptr when the top dialog is not a reports dialog; each test asserts against that.
    return dynamic_cast<cDialogStatystyk*>(TopDialog.load());
  }
  template <class T>
  static T* Get(cDialog& d, int id, int type) {
    // The cast is unchecked beyond the type filter; a missing control gives nullptr, which the
    // callers dereference.
    return static_cast<T*>(d.dialog.FindControlOfType(id, type));
  }
  static CDXUTListBox* ListOf(cDialog& d, int id) { return Get<CDXUTListBox>(d, id, kControlListBox); }
  // The texts of every row of a list.
  static std::vector<tTexts> Rows(cDialog& d, int id) {
    std::vector<tTexts> out;
    CDXUTListBox* list = ListOf(d, id);
    // A missing list yields no rows rather than a crash.
    for (int i = 0; list && i < list->GetRowCount(); ++i) out.push_back(list->RowAt(i)->texts);
    return out;
  }
  // The first column of every row.
  static tTexts Column0(cDialog& d, int id) {
    tTexts out;
    // An empty row still adds an entry, so positions stay aligned with Rows.
    for (const tTexts& r : Rows(d, id)) out.push_back(r.empty() ? L"" : r[0]);
    return out;
  }
  // Picks the type row with the code on main tab 0 or 1, as the player does.
  static void PickType(cDialogStatystyk& d, int mainTab, int code) {
    // Refills list 815 for the main tab first, so the code is searched among that tab's rows.
    d.FillTypeList(mainTab);
    CDXUTListBox* list = ListOf(d, 815);
    for (int i = 0; i < list->GetRowCount(); ++i) {
      if (list->RowAt(i)->data != code) continue;
      // Selects without notification, then sends the list's event by hand, as a click would.
      list->SelectRow(i, false);
      d.OnGuiEvent(0, 815, list);
      return;
    }
    // Non-fatal: the test goes on, and its later checks show what the missing type left behind.
    ADD_FAILURE() << "no type row " << code;
  }
  static void PickSubTab(cDialogStatystyk& d, int tab) {
    Get<CDXUTTabFrame>(d, 820, kControlTabFrame)->SelectTab(tab, false);
    d.OnGuiEvent(0, 820, nullptr);
  }
  static std::wstring Label(cDialog& d, int id) { return Get<CDXUTStatic>(d, id, kControlStatic)->GetLabel(); }
  static std::wstring Date(cDialog& d) { return Get<CDXUTEditBox>(d, 823, kControlEditBox)->GetText(); }
  static std::wstring Memo(cDialog& d) { return Get<CDXUTMemo>(d, 824, kControlMemo)->GetText(); }
  static bool Shown(cDialog& d, int id) { return d.dialog.FindControl(id)->IsShown(); }
  void File(int country, int type, const wchar_t* textIn, int turn) {
    sReport r;
    r.type = type;
    r.country = country;
    r.text = textIn;
    // The turn counter is set before filing, so the report carries that turn; the date box later
    // reads back "turn 6" or "turn 3".
    game_.game().turnCounter = turn;
    game_.game().reportManager->AddReport(r);
  }

  // Six country specs and a map of two rows of six cells; the cities at x 0 to 3 on row 0 lie
  // inside it.
  worldtest::TestGame game_{{{4, 0, true}, {1}, {2}, {1, 0, false, 1, 1}, {3}, {0}}, {"......", "......"}};
};

TEST_F(StatisticsDialog, WithoutReportsItShowsTheEmptyStateAndADisabledSlider) {
  // Germany is not among the countries offered for this type, so its report must not show.
  File(3, 0, L"for Germany", 1);  // a country not offered here
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    auto* slider = Get<CDXUTSlider>(*d, 819, kControlSlider);
    EXPECT_FALSE(slider->IsEnabled());
    EXPECT_EQ(slider->minimum, 0);
    EXPECT_EQ(slider->maximum, 0);
    // The empty state has no count, a "-" date, an empty memo, and the memo shown in place of
    // table 821.
    EXPECT_EQ(Label(*d, 818), TextBase().GetText("reports_count_no_reports"));
    EXPECT_EQ(Date(*d), L"-");
    EXPECT_EQ(Memo(*d), L"");
    EXPECT_TRUE(Shown(*d, 824));
    EXPECT_FALSE(Shown(*d, 821));
  };
  check("before any type is chosen");
  PickType(*d, 1, 0);
  // The list sorts Australia before Britain, yet the player's country is chosen.
  EXPECT_EQ(d->selectedCountry, &game_.country(1)) << "the player's own country, though Australia sorts first";
  check("a type only Germany has reports of");
  // A slider without a range draws without dividing by zero.
  d->Render(0.1f);
}

TEST_F(StatisticsDialog, StoredReportsOpenOnTheLastAndTheSliderStepsThroughThem) {
  // Three type-0 reports for Britain on turns 3, 5 and 6, and one type-1 report on turn 4.
  File(1, 0, L"first battle", 3);
  File(1, 1, L"a defence", 4);
  File(1, 0, L"second battle", 5);
  File(1, 0, L"third battle", 6);
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  PickType(*d, 1, 0);
  // Row 1, because the allied list reads Australia, Britain.
  ListOf(*d, 817)->SelectRow(1, false);  // Britain
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  ASSERT_EQ(d->selectedCountry, &game_.country(1));
  ASSERT_EQ(d->shownReports.size(), 3u);
  auto* slider = Get<CDXUTSlider>(*d, 819, kControlSlider);
  EXPECT_TRUE(slider->IsEnabled());
  // The maximum is the report count minus one (3 - 1 = 2), and the slider opens on the newest
  // report.
  EXPECT_EQ(slider->maximum, 2);
  EXPECT_EQ(slider->GetValue(), 2);
  EXPECT_EQ(Label(*d, 818), text::Format(TextBase().GetText("reports_count"), 3, 3));
  EXPECT_EQ(Memo(*d), L"third battle");
  const sReport& third = d->shownReports[2];
  EXPECT_EQ(Date(*d), text::Format(L"%i/%i/%i - turn %i", third.day, third.month, third.year, 6));

  // Moving to 0 shows the oldest report: count 1 of 3, the first battle, turn 3.
  slider->ApplyValue(0, false, false);
  d->OnGuiEvent(0, 819, slider);
  EXPECT_EQ(Label(*d, 818), text::Format(TextBase().GetText("reports_count"), 1, 3));
  EXPECT_EQ(Memo(*d), L"first battle");
  EXPECT_NE(Date(*d).find(L"turn 3"), std::wstring::npos);

  // One report: shown, but nothing to slide through.
  PickType(*d, 1, 1);
  EXPECT_EQ(Memo(*d), L"a defence");
  // A single report gives a range of 0 to 0, so the slider is disabled.
  EXPECT_FALSE(slider->IsEnabled());
}

TEST_F(StatisticsDialog, CountriesAreTheAlliesExceptForLostShipsWhichOfferEveryActiveCountry) {
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  // By default only the player's allies are offered, sorted by name.
  EXPECT_EQ(Column0(*d, 817), (tTexts{L"Australia", L"Britain"}));
  PickType(*d, 0, cDialogStatystyk::kLostShipsType);
  // Lost ships offer Germany and Sweden too; inactive Gone and Dummy are not offered.
  EXPECT_EQ(Column0(*d, 817), (tTexts{L"Australia", L"Britain", L"Germany", L"Sweden"}));
  // The chosen country stays chosen while the new list offers it, else the
  // first row is taken.
  ListOf(*d, 817)->SelectRow(1, false);
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  PickType(*d, 0, cDialogStatystyk::kStatisticsType);
  // Britain was offered by both lists, so it stays chosen.
  EXPECT_EQ(d->selectedCountry, &game_.country(1));
  PickType(*d, 0, cDialogStatystyk::kLostShipsType);
  // Row 2 of the lost-ships list is Germany.
  ListOf(*d, 817)->SelectRow(2, false);
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  PickType(*d, 0, cDialogStatystyk::kStatisticsType);
  EXPECT_EQ(d->selectedCountry, &game_.country(1)) << "Germany is not offered: the player's own country is";
  // Changing the main tab drops the type: no table stands before a row of
  // the new list is chosen.
  Get<CDXUTTabFrame>(*d, 813, kControlTabFrame)->SelectTab(1, false);
  d->OnGuiEvent(0, 813, nullptr);
  EXPECT_EQ(d->reportType, -1);
  // Main tab 1 offers 12 type rows, and with none picked the memo stands in for the table.
  EXPECT_EQ(ListOf(*d, 815)->GetRowCount(), 12);
  EXPECT_FALSE(Shown(*d, 821));
  EXPECT_TRUE(Shown(*d, 824));
}

TEST_F(StatisticsDialog, LostShipsListTheReportsOfTheChosenCountry) {
  // The text splits at ';' into ship and class columns, followed by a date column of
  // "day-month-year" and "Turn 9" on two lines.
  File(3, 33, L"Bismarck;battleship", 9);
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  PickType(*d, 0, cDialogStatystyk::kLostShipsType);
  ListOf(*d, 817)->SelectRow(2, false);  // Germany
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  const std::vector<tTexts> rows = Rows(*d, 821);
  ASSERT_EQ(rows.size(), 1u);
  const sReport& r = d->shownReports.at(0);
  EXPECT_EQ(rows[0], (tTexts{L"Bismarck", L"battleship", text::Format(L"%i-%i-%i\nTurn %i", r.day, r.month, r.year, 9)}));
  EXPECT_TRUE(Shown(*d, 821));
  EXPECT_FALSE(Shown(*d, 819));
}

// A ship sunk in a sea battle, reported as the battle files it: each part of
// its row stands under the header that names it.
TEST_F(StatisticsDialog, LostShipsHeadersNameTheirColumns) {
  // The battle's report text is formatted from the text base's template, so the row is parsed from
  // the same wording a battle files.
  File(3, 33,
       text::Format(TextBase().GetText("seabattle_regular_battle"), L"Bismarck", L"Battle Group", L"Rodney",
                    L"Britain", L"North Sea")
           .c_str(),
       9);
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  PickType(*d, 0, cDialogStatystyk::kLostShipsType);
  ListOf(*d, 817)->SelectRow(2, false);  // Germany
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  const std::vector<tTexts> rows = Rows(*d, 821);
  ASSERT_EQ(rows.size(), 1u);
  CDXUTListBox* list = ListOf(*d, 821);
  ASSERT_EQ(list->GetColumnCount(), 4);
  ASSERT_EQ(rows[0].size(), 4u);
  const sReport& r = d->shownReports.at(0);
  const struct {
    std::wstring cell, header;
  } expected[] = {{L"Bismarck\nBattle Group", L"Ship"},
                  {L"Rodney\nBritain", L"Sunk by"},
                  {L"North Sea\nSea battle", L"Place"},
                  {text::Format(L"%i-%i-%i\nTurn %i", r.day, r.month, r.year, 9), L"Date"}};
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(rows[0][c], expected[c].cell) << "column " << c;
    EXPECT_EQ(list->columns[c].name, expected[c].header) << "column " << c;
  }
}

TEST_F(StatisticsDialog, TheStatisticsViewFillsOnlyForAChosenCountry) {
  // With no player country nothing is selected: the four sub-tabs and the table show, but the
  // table stays empty.
  game_.game().controller.country = nullptr;
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  PickType(*d, 0, cDialogStatystyk::kStatisticsType);
  EXPECT_EQ(d->selectedCountry, nullptr);
  EXPECT_TRUE(Shown(*d, 820));
  EXPECT_TRUE(Shown(*d, 821));
  EXPECT_EQ(Get<CDXUTTabFrame>(*d, 820, kControlTabFrame)->GetTabCount(), 4);
  EXPECT_EQ(ListOf(*d, 821)->GetRowCount(), 0);

  game_.game().controller.country = &game_.country(1);
  PickType(*d, 0, cDialogStatystyk::kStatisticsType);
  // Once a country is chosen, sub-tab 0 has 8 rows and sub-tab 2 has 16.
  EXPECT_EQ(ListOf(*d, 821)->GetRowCount(), 8);
  PickSubTab(*d, 2);
  EXPECT_EQ(ListOf(*d, 821)->GetRowCount(), 16) << "one row per unit type";
}

TEST_F(StatisticsDialog, VictoryPointsPerBlocAndForEveryActiveCountryThatIsNoDummy) {
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  PickType(*d, 0, cDialogStatystyk::kVictoryPointsType);
  EXPECT_EQ(Get<CDXUTTabFrame>(*d, 820, kControlTabFrame)->GetTabCount(), 2);
  const std::wstring allies = TextBase().GetText("allies2"), axis = TextBase().GetText("axis2"),
                     comintern = TextBase().GetText("comintern2");
  // Allies 13 = 5 + 7 + 1; the axis and comintern blocs hold no city.
  EXPECT_EQ(Rows(*d, 821), (std::vector<tTexts>{{allies, L"13"}, {axis, L"0"}, {comintern, L"0"}}));
  PickSubTab(*d, 1);
  // The last country (id 6 of 6) is listed too.
  const std::vector<tTexts> rows = Rows(*d, 821);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Column0(*d, 821), (tTexts{L"Britain", L"Australia", L"Germany", L"Sweden"}));
  // Britain holds London and Berlin (5 + 7 = 12); Australia holds Sydney (1).
  EXPECT_EQ(rows[0][2], L"12");
  EXPECT_EQ(rows[1][2], L"1");
  EXPECT_EQ(rows[3][1], game_.country(6).GetAllianceText(false));
}

TEST_F(StatisticsDialog, CitiesControlledOwnedAndAllAndARowCentresTheMap) {
  cDialogStatystyk* d = Open();
  ASSERT_NE(d, nullptr);
  // Britain, as row 1 of the allied list.
  ListOf(*d, 817)->SelectRow(1, false);  // Britain
  d->OnGuiEvent(0, 817, ListOf(*d, 817));
  PickType(*d, 0, cDialogStatystyk::kCitiesType);
  EXPECT_EQ(Get<CDXUTTabFrame>(*d, 820, kControlTabFrame)->GetTabCount(), 3);
  const std::wstring type = game_.game().cities[0]->GetTypeText();
  // The controlled tab lists both cities Britain holds; Berlin shows Germany in its second column.
  EXPECT_EQ(Rows(*d, 821), (std::vector<tTexts>{{L"London", L"Britain", type, L"5", L"10.0", L"0", L"0", L"(0, 0)"},
                                                {L"Berlin", L"Germany", type, L"7", L"4.5", L"0", L"0", L"(1, 0)"}}));
  PickSubTab(*d, 1);
  EXPECT_EQ(Column0(*d, 821), (tTexts{L"London"}));
  PickSubTab(*d, 2);
  const std::vector<tTexts> all = Rows(*d, 821);
  ASSERT_EQ(all.size(), 4u);
  // All-cities cells stack two countries on two lines; for Berlin that is Germany over Britain.
  EXPECT_EQ(all[1][1], L"Germany\nBritain");
  EXPECT_EQ(all[3][1], L"-\n-") << "a city held by no country";
  EXPECT_TRUE(ListOf(*d, 821)->style & CDXUTListBox::kStyleTallRows);

  // The log's count of CenterAtHex rises by one per row picked, which shows that the map was asked
  // to centre.
  const int before = folder_.Count(L"CenterAtHex");
  ListOf(*d, 821)->SelectRow(2, false);
  d->OnGuiEvent(0, 821, ListOf(*d, 821));
  EXPECT_EQ(folder_.Count(L"CenterAtHex"), before + 1);
}

TEST_F(StatisticsDialog, EnterEscapeAndExitClose) {
  // Key 0 stands for a click on the centre of exit button 826 instead of a key.
  for (UINT key : {VK_RETURN, VK_ESCAPE, 0u}) {
    SCOPED_TRACE(key);
    cDialogStatystyk* d = Open();
    ASSERT_NE(d, nullptr);
    if (key) {
      d->OnKeyboard(key, true, false);
    } else {
      CDXUTControl* exit = d->dialog.FindControl(826);
      Click(d->dialog, exit->x + exit->width / 2, exit->y + exit->height / 2);
    }
    // Frees the closed dialog before the stack is checked, so each round of the loop opens onto an
    // empty stack.
    DeletePendingScreens();
    EXPECT_TRUE(ModalDialogStack.empty());
  }
}

}  // namespace
