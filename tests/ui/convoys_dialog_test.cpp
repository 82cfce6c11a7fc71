// The convoys dialog on the small sea: a new convoy picked by two clicks on
// the map, the picks that end without one, the cargo radios and the value
// slider held to the departure port, moving and deleting convoys, the bar's
// command; and the convoy results, pushed by the end of the impulse from
// another thread and waited for until the player closes them.
#include "ui/convoys_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../units/navy_fixture.h"
#include "gui/button_controls.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "platform/sys.h"
#include "real_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/convoy_results_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/input_routing.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

constexpr int kCdtPpPerLevel = 10, kCdtSupplyPerLevel = 4;
constexpr int32_t kCdtPortMark = 0x8000;

// Ports A (0,2, size 3), B (1,3, size 1) and C (7,3, size 3) of country 1;
// nodes 1-3 are open sea. Country 1 keeps two convoys: A to C (supplies)
// and B to C (production points).
class ConvoysDialogTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    cGame& g = sea_.game();
    g.convoyManager = new cConvoyManager();
    g.SetGameState(kStateHumanTurn);
    g_MapScale = 1.0f;
    g.map->viewX = 512;
    g.map->viewY = 384;
    g.controller.SetCurrentCountry(&sea_.country(1));
    ASSERT_NE(g.convoyManager->AddConvoy(1, sConvoy::kSupplies, 5, 0, 2, 7, 3), -1);
    ASSERT_NE(g.convoyManager->AddConvoy(1, sConvoy::kProductionPoints, 2, 1, 3, 7, 3), -1);
    // Convoys of an event know no port size; these sail from their ports.
    Convoys()[0].departurePortSize = 3;
    Convoys()[1].departurePortSize = 1;
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  std::vector<sConvoy>& Convoys() { return sea_.game().convoyManager->convoys.at(0); }
  cDialogKonwojow* Open() {
    PushDialog(cDialogKonwojow::Create(1), 0);
    return dynamic_cast<cDialogKonwojow*>(TopDialog.load());
  }
  static CDXUTControl* Control(cDialog& d, int id) { return d.dialog.FindControl(id); }
  static CDXUTListBox* List(cDialog& d, int id = cDialogKonwojow::kList) {
    return static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(id, kControlListBox));
  }
  static CDXUTSlider* Slider(cDialog& d) {
    return static_cast<CDXUTSlider*>(d.dialog.FindControlOfType(cDialogKonwojow::kValue, kControlSlider));
  }
  static CDXUTRadioButton* Radio(cDialog& d, int id) {
    return static_cast<CDXUTRadioButton*>(d.dialog.FindControlOfType(id, kControlRadioButton));
  }
  // As the player's clicks raise them.
  static void SelectRow(cDialog& d, int row) { List(d)->SelectRow(row, true); }
  static void Press(cDialog& d, int id) {
    d.dialog.RaiseEvent(GuiEventButtonClicked, true, Control(d, id));
    DeletePendingScreens();
  }
  static void ChooseRadio(cDialog& d, int id) { Radio(d, id)->ApplyCheckedInGroup(true, true, true, true); }
  static std::wstring Text(const char* key) { return TextBase().GetText(key); }
  // A left press on the middle of a hex, with the view above.
  static void ClickHex(int x, int y) {
    OnGameMouse(true, false, false, false, false, 0, 83 * x + 80, 98 * y + 85 + ((x & 1) ? 0 : 49));
    DeletePendingScreens();
  }
  bool PortMarked(int x, int y) { return (sea_.hex(x, y).markBits & kCdtPortMark) != 0; }
  std::vector<int> Ids() {
    std::vector<int> out;
    for (const sConvoy& c : Convoys()) out.push_back(c.id);
    return out;
  }

  navytest::NavyGame sea_{unittest::Rules({{163, std::to_string(kCdtPpPerLevel) + ";production convoy"},
                                           {164, std::to_string(kCdtSupplyPerLevel) + ";supply convoy"}})};
};

TEST_F(ConvoysDialogTest, TwoPortsPickedOnTheMapMakeANewSupplyConvoyAtTheEndWithNoRowSelected) {
  cDialogKonwojow* d = Open();
  ASSERT_TRUE(d);
  ASSERT_EQ(List(*d)->GetRowCount(), 2);
  EXPECT_EQ(List(*d)->SelectedRow(), -1);
  SelectRow(*d, 1);
  ASSERT_EQ(d->selectedConvoyRow, 1);

  Press(*d, cDialogKonwojow::kNew);
  EXPECT_FALSE(d->dialog.GetVisible());
  EXPECT_EQ(sea_.game().controller.orderMode, ORDER_CONVOY_SOURCE);
  EXPECT_TRUE(PortMarked(0, 2) && PortMarked(1, 3) && PortMarked(7, 3));

  ClickHex(0, 2);
  EXPECT_EQ(sea_.game().controller.orderMode, ORDER_CONVOY_DESTINATION);
  EXPECT_EQ(sea_.game().controller.convoyDepartureNode, 4);
  EXPECT_FALSE(PortMarked(0, 2)) << "no convoy to its own port";
  EXPECT_TRUE(PortMarked(7, 3));
  EXPECT_FALSE(d->dialog.GetVisible());

  ClickHex(7, 3);
  ASSERT_EQ(Convoys().size(), 3u);
  const sConvoy& made = Convoys().back();
  EXPECT_EQ(made.departure, sea_.hex(0, 2).city);
  EXPECT_EQ(made.destination, sea_.hex(7, 3).city);
  EXPECT_EQ(made.type, sConvoy::kSupplies);
  EXPECT_EQ(made.value, 0);
  EXPECT_TRUE(d->dialog.GetVisible());
  EXPECT_EQ(sea_.game().controller.orderMode, ORDER_NONE);
  EXPECT_FALSE(PortMarked(7, 3) || PortMarked(1, 3));
  CDXUTListBox* list = List(*d);
  ASSERT_EQ(list->GetRowCount(), 3);
  EXPECT_EQ(list->RowAt(2)->texts.at(3), L"0");
  EXPECT_EQ(list->SelectedRow(), -1);
  // The controls stay as the convoy chosen before left them; it is no longer the last.
  EXPECT_EQ(d->selectedConvoyRow, 1);
  EXPECT_TRUE(Control(*d, cDialogKonwojow::kMoveDown)->IsEnabled());
}

TEST_F(ConvoysDialogTest, AClickOffTheMarkedPortsEndsThePickingWithoutAConvoy) {
  struct Case {
    const char* name;
    int departureX, departureY;  // -1: no departure picked first
    int x, y;
  };
  const Case cases[] = {{"a land hex instead of the departure", -1, -1, 3, 2},
                        {"open sea instead of the departure", -1, -1, 4, 0},
                        {"a land hex instead of the destination", 0, 2, 3, 2},
                        {"the departure again as destination", 0, 2, 0, 2}};
  for (const Case& k : cases) {
    cDialogKonwojow* d = Open();
    ASSERT_TRUE(d);
    Press(*d, cDialogKonwojow::kNew);
    if (k.departureX >= 0) ClickHex(k.departureX, k.departureY);
    ClickHex(k.x, k.y);
    EXPECT_EQ(Convoys().size(), 2u) << k.name;
    EXPECT_TRUE(d->dialog.GetVisible()) << k.name;
    EXPECT_EQ(sea_.game().controller.orderMode, ORDER_NONE) << k.name;
    EXPECT_EQ(List(*d)->SelectedRow(), -1) << k.name;
    for (auto [x, y] : {std::pair{0, 2}, {1, 3}, {7, 3}}) EXPECT_FALSE(PortMarked(x, y)) << k.name;
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
}

TEST_F(ConvoysDialogTest, APickedNodeWithoutAPortCityIsLoggedAndAddsNothing) {
  testutil::LogCapture log;
  cDialogKonwojow* d = Open();
  ASSERT_TRUE(d);
  d->dialog.SetVisible(false);
  sea_.game().controller.convoyDepartureNode = 1;  // open sea
  sea_.game().controller.convoyDestinationNode = 6;
  d->CreatePickedConvoy();
  EXPECT_EQ(log.Count(L"ERROR: New convoy has departure sea node with ID=1, there's no port city for this sea node!"),
            1);
  EXPECT_EQ(Convoys().size(), 2u);
  EXPECT_EQ(List(*d)->GetRowCount(), 2);
  EXPECT_EQ(d->selectedConvoyRow, -1);
}

TEST_F(ConvoysDialogTest, TheCargoRadiosSetTheFullValueOfThePortAndTheSliderCannotPassIt) {
  cDialogKonwojow* d = Open();
  ASSERT_TRUE(d);
  SelectRow(*d, 0);  // A to C, port size 3
  EXPECT_TRUE(Radio(*d, cDialogKonwojow::kTypeSupply)->GetChecked());
  EXPECT_FALSE(Radio(*d, cDialogKonwojow::kTypePp)->GetChecked());
  EXPECT_EQ(Slider(*d)->maximum, 3 * kCdtSupplyPerLevel);
  EXPECT_EQ(Slider(*d)->GetValue(), 5);

  ChooseRadio(*d, cDialogKonwojow::kTypePp);
  EXPECT_EQ(Convoys()[0].type, sConvoy::kProductionPoints);
  EXPECT_EQ(Convoys()[0].value, 3 * kCdtPpPerLevel);
  EXPECT_EQ(List(*d)->RowAt(0)->texts.at(2), Text("convoys_type_production"));
  EXPECT_EQ(List(*d)->RowAt(0)->texts.at(3), L"30");
  EXPECT_EQ(List(*d)->SelectedRow(), 0);
  EXPECT_EQ(Slider(*d)->maximum, 30);
  EXPECT_EQ(Control(*d, cDialogKonwojow::kValueText)->IsShown(), true);

  Slider(*d)->ApplyValue(50, true, true);
  EXPECT_EQ(Convoys()[0].value, 30);
  Slider(*d)->ApplyValue(12, true, true);
  EXPECT_EQ(Convoys()[0].value, 12);
  EXPECT_EQ(static_cast<CDXUTStatic*>(Control(*d, cDialogKonwojow::kValueText))->GetLabel(), L"Value: 12");

  ChooseRadio(*d, cDialogKonwojow::kTypeSupply);
  EXPECT_EQ(Convoys()[0].type, sConvoy::kSupplies);
  EXPECT_EQ(Convoys()[0].value, 3 * kCdtSupplyPerLevel);

  // Showing the other convoy sets the radios and the slider without
  // touching either convoy.
  SelectRow(*d, 1);
  EXPECT_TRUE(Radio(*d, cDialogKonwojow::kTypePp)->GetChecked());
  EXPECT_EQ(Slider(*d)->maximum, kCdtPpPerLevel);
  EXPECT_EQ(Convoys()[0].value, 12);
  EXPECT_EQ(Convoys()[0].type, sConvoy::kSupplies);
  EXPECT_EQ(Convoys()[1].value, 2);

  // A port of size 0 leaves the slider nothing to slide: its thumb stays left.
  Convoys()[1].departurePortSize = 0;
  ChooseRadio(*d, cDialogKonwojow::kTypeSupply);
  EXPECT_EQ(Convoys()[1].value, 0);
  EXPECT_EQ(Slider(*d)->maximum, 0);
  EXPECT_EQ(Slider(*d)->thumbOffset, 0);
}

// The player presses the slider's thumb and lets it go where it stands, or
// drags it `by` pixels first.
void TouchSlider(cDialog& d, CDXUTSlider& slider, int by = 0) {
  const int x = d.dialog.x + slider.thumbRect.left + 5, y = d.dialog.y + (slider.thumbRect.top + slider.thumbRect.bottom) / 2;
  RouteWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), nullptr);
  if (by != 0) RouteWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x + by, y), nullptr);
  RouteWindowMessage(WM_LBUTTONUP, 0, MakeLParam(x + by, y), nullptr);
  DeletePendingScreens();
}

TEST_F(ConvoysDialogTest, ATouchOfTheSliderKeepsAValueItCannotShowAndADragSetsOne) {
  // Above the port's reach (4 a level x size 3), and with no reach at all.
  Convoys()[0].value = 40;
  Convoys()[1].type = sConvoy::kSupplies;
  Convoys()[1].value = 10;
  Convoys()[1].departurePortSize = 0;
  cDialogKonwojow* d = Open();
  ASSERT_TRUE(d);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    SelectRow(*d, row);
    const int before = Convoys()[static_cast<size_t>(row)].value;
    TouchSlider(*d, *Slider(*d));
    EXPECT_EQ(Convoys()[static_cast<size_t>(row)].value, before);
    EXPECT_EQ(static_cast<CDXUTStatic*>(Control(*d, cDialogKonwojow::kValueText))->GetLabel(),
              L"Value: " + std::to_wstring(before));
  }
  // Moved off its end, the thumb sets what it shows.
  SelectRow(*d, 0);
  CDXUTSlider& slider = *Slider(*d);
  TouchSlider(*d, slider, -slider.width / 2);
  EXPECT_LT(Convoys()[0].value, 3 * kCdtSupplyPerLevel);
  EXPECT_EQ(Convoys()[0].value, slider.GetValue());
}

TEST_F(ConvoysDialogTest, UpDownAndDeleteKeepTheSelectionOnTheConvoyAndTheHintsSayWhy) {
  ASSERT_NE(sea_.game().convoyManager->AddConvoy(1, sConvoy::kSupplies, 1, 7, 3, 0, 2), -1);
  const std::vector<int> start = Ids();
  cDialogKonwojow* d = Open();
  ASSERT_TRUE(d);
  auto hint = [&](int id) { return Control(*d, id)->hint; };
  auto enabled = [&](int id) { return Control(*d, id)->IsEnabled(); };

  SelectRow(*d, 0);
  EXPECT_FALSE(enabled(cDialogKonwojow::kMoveUp));
  EXPECT_EQ(hint(cDialogKonwojow::kMoveUp), Text("convoys_moveup_hint_is_topmost"));
  EXPECT_TRUE(enabled(cDialogKonwojow::kMoveDown));
  EXPECT_EQ(hint(cDialogKonwojow::kMoveDown), Text("convoys_movedown_hint"));
  Press(*d, cDialogKonwojow::kMoveUp);
  EXPECT_EQ(Ids(), start);

  Press(*d, cDialogKonwojow::kMoveDown);
  Press(*d, cDialogKonwojow::kMoveDown);
  EXPECT_EQ(Ids(), (std::vector<int>{start[1], start[2], start[0]}));
  EXPECT_EQ(d->selectedConvoyRow, 2);
  EXPECT_EQ(List(*d)->SelectedRow(), 2);
  EXPECT_EQ(d->SelectedConvoy()->id, start[0]);
  EXPECT_FALSE(enabled(cDialogKonwojow::kMoveDown));
  EXPECT_EQ(hint(cDialogKonwojow::kMoveDown), Text("convoys_movedown_hint_is_bottommost"));
  Press(*d, cDialogKonwojow::kMoveDown);
  EXPECT_EQ(Ids(), (std::vector<int>{start[1], start[2], start[0]}));
  Press(*d, cDialogKonwojow::kMoveUp);
  EXPECT_EQ(Ids(), (std::vector<int>{start[1], start[0], start[2]}));
  EXPECT_EQ(List(*d)->SelectedRow(), 1);

  Press(*d, cDialogKonwojow::kDelete);
  EXPECT_EQ(Ids(), (std::vector<int>{start[1], start[2]}));
  EXPECT_EQ(d->selectedConvoyRow, -1);
  EXPECT_EQ(List(*d)->SelectedRow(), -1);
  for (int id : {cDialogKonwojow::kDelete, cDialogKonwojow::kMoveUp, cDialogKonwojow::kMoveDown,
                 cDialogKonwojow::kTypePp, cDialogKonwojow::kTypeSupply, cDialogKonwojow::kValue})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_FALSE(Radio(*d, cDialogKonwojow::kTypePp)->GetChecked() ||
               Radio(*d, cDialogKonwojow::kTypeSupply)->GetChecked());
  EXPECT_FALSE(Control(*d, cDialogKonwojow::kValueText)->IsShown());
  EXPECT_EQ(hint(cDialogKonwojow::kDelete), Text("convoys_delete_hint_no_selection"));
  EXPECT_EQ(hint(cDialogKonwojow::kMoveUp), Text("convoys_moveup_hint_no_selection"));
  EXPECT_EQ(hint(cDialogKonwojow::kMoveDown), Text("convoys_movedown_hint_no_selection"));
}

TEST_F(ConvoysDialogTest, TheBarsCommandTogglesTheDialogOnlyInThePlayersTurn) {
  for (int state : {0, 5, 9}) {
    sea_.game().SetGameState(state);
    HandleGameCommand(GuiEventButtonClicked, 341, nullptr);
    EXPECT_EQ(FindStackedDialogById(cDialogKonwojow::kId), nullptr) << state;
  }
  sea_.game().SetGameState(kStateHumanTurn);
  HandleGameCommand(GuiEventButtonClicked, 341, nullptr);
  auto* d = dynamic_cast<cDialogKonwojow*>(FindStackedDialogById(cDialogKonwojow::kId));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->countryId, 1);
  HandleGameCommand(GuiEventButtonClicked, 341, nullptr);
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(cDialogKonwojow::kId), nullptr);
}

TEST_F(ConvoysDialogTest, TheResultsListEveryConvoyAndTheSelectedRowsDetails) {
  auto& results = sea_.game().convoyManager->results;
  results.resize(4);
  results[0] = {sConvoyResult{L"A", L"C", L"Supplies", 3, 2, 1, L"Partial success", L"first details"},
                sConvoyResult{L"B", L"C", L"Resources (2 PP)", 1, 1, 0, L"Success", L"second details"}};
  auto* box = new cDialogWynikuKonwojow(1);
  PushDialog(box, 0);
  CDXUTListBox* list = List(*box, cDialogWynikuKonwojow::kList);
  auto* memo = static_cast<CDXUTMemo*>(box->dialog.FindControlOfType(cDialogWynikuKonwojow::kDetails, kControlMemo));
  ASSERT_TRUE(list && memo);
  ASSERT_EQ(list->GetColumnCount(), 7);
  EXPECT_EQ(list->columns[3].name, L"Need");
  ASSERT_EQ(list->GetRowCount(), 2);
  EXPECT_EQ(list->RowAt(0)->texts,
            (std::vector<std::wstring>{L"A", L"C", L"Supplies", L"3", L"2", L"1", L"Partial success"}));
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_STREQ(memo->GetText(), L"first details");
  list->SelectRow(1, true);
  EXPECT_STREQ(memo->GetText(), L"second details");
  OnGameKeyboard(VK_RETURN, true, false);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());

  // A country without results: nothing to list or tell.
  PushDialog(new cDialogWynikuKonwojow(2), 0);
  cDialog* empty = TopDialog.load();
  EXPECT_EQ(List(*empty, cDialogWynikuKonwojow::kList)->GetRowCount(), 0);
  EXPECT_STREQ(static_cast<CDXUTMemo*>(empty->dialog.FindControlOfType(cDialogWynikuKonwojow::kDetails,
                                                                       kControlMemo))->GetText(),
               L"");
  OnGameKeyboard(VK_ESCAPE, true, false);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());
}

// The end of the impulse runs on the worker: it pushes each human country's
// results under the lock and waits, without it, for the player to close them
// while the frames go on (ThreadSanitizer runs this too).
TEST_F(ConvoysDialogTest, TheEndOfTheImpulseWaitsForEachHumanCountrysResultsToBeClosed) {
  cGame& g = sea_.game();
  auto& results = g.convoyManager->results;
  results.resize(4);
  for (int id : {1, 3, 4}) results[id - 1] = {sConvoyResult{L"A", L"C", L"Supplies", 1, 1, 0, L"Success", L"-"}};
  sea_.country(1).humanControlled = true;
  sea_.country(4).humanControlled = true;  // country 3 is the computer's: not shown
  // Each case: the countries whose results the player at this machine sees.
  auto showAndClose = [&] {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    g.ShowConvoyResults();
    done = true;
  });
  std::vector<int> shown;
  for (int frames = 0; !done && frames < 3000; ++frames) {
    RenderFrame(&device_, 10.0 + frames * 0.01, 0.01f);
    rec_.Clear();
    bool onTop = false;
    {
      cGameLockGuard lock;
      if (auto* box = dynamic_cast<cDialogWynikuKonwojow*>(TopDialog.load())) {
        shown.push_back(box->countryId);
        onTop = true;
      }
    }
    if (onTop) {
      OnGameKeyboard(VK_ESCAPE, true, false);
      DeletePendingScreens();
    }
    sys::SleepMs(2);
  }
  worker.join();
  EXPECT_TRUE(ModalDialogStack.empty());
  return shown;
  };
  EXPECT_EQ(showAndClose(), (std::vector<int>{1, 4}));
  // By e-mail, only the local player's own: not the other player's, not a
  // computer country's (player 0), whatever country the view was left on.
  g.isPbemGame = true;
  sea_.country(1).pbemPlayerId = 1;
  sea_.country(4).pbemPlayerId = 2;
  g.localPbemPlayerId = 2;
  g.humanViewCountry = &sea_.country(3);
  EXPECT_EQ(showAndClose(), (std::vector<int>{4}));
}

}  // namespace
