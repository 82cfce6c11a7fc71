// A refused convoy's report as a player reads it in the started demo game,
// through the real entry and frame loop: a production-point convoy between
// two of Germany's own ports, ordered by clicks with a value taken down by
// one from the full hold, is refused at the end of the impulse. The convoy
// results (<build>/screenshots/convoy_refused_results.png) and the reports
// window's convoy report (<build>/screenshots/convoy_refused_report.png) keep
// the value ordered and say that nothing arrived and why; the report of the
// demo's own supply convoy, which arrives, says what arrived.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/convoy_results_dialog.h"
#include "ui/convoys_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/new_turn_dialog.h"
#include "ui/statistics_dialog.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/player_controller.h"
#include "world/sea_graph.h"

namespace {

constexpr int kCrsGermany = 1;
constexpr int32_t kCrsPortMark = 0x8000;
// The reports window's controls: the type list, the counter, the slider, the
// memo and the exit button; the bar's reports button (layout row 340).
constexpr int kCrsReportTypes = 815, kCrsReportCounter = 818, kCrsReportSlider = 819, kCrsReportMemo = 824,
              kCrsReportExit = 826, kCrsConvoyReportRow = 4, kCrsConvoyReportType = 24;
constexpr int kCrsReportsButtonX = 808, kCrsReportsButtonY = 728;

template <class T>
T* CrsTopControl(int id, int type) {
  cDialog* top = TopDialog.load();
  return top ? static_cast<T*>(top->dialog.FindControlOfType(id, type)) : nullptr;
}

std::vector<sConvoy>& CrsGermanConvoys() { return g_Game->convoyManager->convoys[kCrsGermany - 1]; }

// The window pixel of a row's middle in a list of the top dialog; (-1, -1)
// when the list or the row is not shown. Read under the game lock.
std::pair<int, int> CrsListRowOnScreen(int listId, int row) {
  cDialog* top = TopDialog.load();
  auto* list = CrsTopControl<CDXUTListBox>(listId, kControlListBox);
  if (!list || row < 0 || row >= list->GetRowCount() || list->rowHeight <= 0) return {-1, -1};
  return {top->dialog.x + list->x + 30,
          top->dialog.y + list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2};
}

// A port whose convoy mark stands on the map and whose city Germany holds,
// other than `skip`: its marker hex and its city's name. False when none is.
bool CrsGermanMarkedPort(const std::wstring& skip, int& x, int& y, std::wstring& city) {
  cGameLockGuard lock;
  cMap& map = *g_Game->map;
  for (const sWezelGrafuMorz& node : g_Game->seaGraph.nodes) {
    if (node.isSeaZone != 0 || !map.IsInside(node.mainHexX, node.mainHexY) ||
        !map.IsInside(node.ownMarkerX, node.ownMarkerY))
      continue;
    const sHex* port = map.GetHex(node.mainHexX, node.mainHexY);
    if (!port->city || port->controller != kCrsGermany || port->city->name == skip) continue;
    if ((map.GetHex(node.ownMarkerX, node.ownMarkerY)->markBits & kCrsPortMark) == 0) continue;
    x = node.ownMarkerX;
    y = node.ownMarkerY;
    city = port->city->name;
    return true;
  }
  return false;
}

TEST(ConvoyReportOnScreen, ARefusedConvoyKeepsTheOrderedValueAndSaysNothingArrivedAndWhyAnArrivalWhatArrived) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  std::string stuck;
  // What the player ordered, as the convoy record holds it after the clicks.
  int ordered = -1, fullHold = -1, orderedType = -1;
  std::wstring from, to;
  // The convoy results' row of the refused convoy and its details.
  std::vector<std::wstring> refusedRow;
  std::wstring refusedDetails;
  bool resultsShot = false, reportShot = false;
  // The reports window: the refused convoy's report, then the demo convoy's.
  std::wstring refusedCounter, refusedReport, arrivedCounter, arrivedReport;
  int supplyCarried = -1;
  screendriver::Player player;

  auto convoysDialog = [] { return screendriver::ShownTopDialog<cDialogKonwojow>(); };

  const int code = player.Run([&](screendriver::Player& p) {
    const screendriver::RunAtExit closeAtEnd{screendriver::CloseEveryDialog};
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();

    // C, New, and two of Germany's own ports picked on the map.
    if (!screendriver::PressUntil(SDLK_c, SDL_SCANCODE_C, [&] { return convoysDialog() != nullptr; })) {
      stuck = "C opened no convoys dialog";
      return;
    }
    size_t before = 0;
    {
      cGameLockGuard lock;
      before = CrsGermanConvoys().size();
    }
    // A click given again while the dialog hides would land on the map.
    bool picking = false;
    for (int attempt = 0; attempt < 5 && !picking; ++attempt) {
      if (!screendriver::ClickTopDialogControl(cDialogKonwojow::kNew, [] { return true; })) break;
      picking = screendriver::WaitUnderGameLock(
          [] { return g_Game->controller.orderMode == ORDER_CONVOY_SOURCE; }, 150);
    }
    if (!picking) {
      stuck = "New started no picking";
      return;
    }
    for (int pick = 0; pick < 2; ++pick) {
      const int wanted = pick == 0 ? ORDER_CONVOY_DESTINATION : ORDER_NONE;
      std::wstring& city = pick == 0 ? from : to;
      const std::wstring skip = pick == 0 ? std::wstring() : from;
      bool taken = false;
      for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
        int x = 0, y = 0;
        if (!CrsGermanMarkedPort(skip, x, y, city)) {
          stuck = "no marked port of Germany's";
          return;
        }
        screendriver::CenterAndClickHex(x, y);
        taken = screendriver::WaitUnderGameLock([&] { return g_Game->controller.orderMode == wanted; }, 150);
      }
      if (!taken) {
        stuck = pick == 0 ? "the departure was not taken" : "the destination was not taken";
        return;
      }
    }
    if (!screendriver::WaitUnderGameLock([&] { return convoysDialog() && CrsGermanConvoys().size() == before + 1; },
                                         50)) {
      stuck = "no new convoy in a shown dialog";
      return;
    }
    steps = 1;

    // Its row, production points, and the slider's track left of the thumb:
    // one point less than the full hold.
    bool selected = false;
    for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
      std::pair<int, int> row;
      {
        cGameLockGuard lock;
        row = CrsListRowOnScreen(cDialogKonwojow::kList, static_cast<int>(before));
      }
      if (row.first < 0) break;
      screendriver::PushClick(row.first, row.second);
      selected = screendriver::WaitUnderGameLock(
          [&] { return convoysDialog() && convoysDialog()->selectedConvoyRow == static_cast<int>(before); }, 50);
    }
    if (!selected) {
      stuck = "the new convoy's row was not selected";
      return;
    }
    if (!screendriver::ClickTopDialogControl(cDialogKonwojow::kTypePp, [&] {
          const sConvoy& c = CrsGermanConvoys().back();
          return c.type == sConvoy::kProductionPoints && c.value > 1;
        })) {
      stuck = "the convoy did not take production points worth more than 1";
      return;
    }
    {
      cGameLockGuard lock;
      fullHold = CrsGermanConvoys().back().value;
    }
    int sliderX = -1, sliderY = -1;
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      if (auto* slider = CrsTopControl<CDXUTSlider>(cDialogKonwojow::kValue, kControlSlider)) {
        sliderX = top->dialog.x + slider->x + 3;
        sliderY = top->dialog.y + slider->y + slider->height / 2;
      }
    }
    if (sliderX < 0) return;
    screendriver::PushClick(sliderX, sliderY);
    if (!screendriver::WaitUnderGameLock([&] { return CrsGermanConvoys().back().value < fullHold; }, 50)) {
      stuck = "the slider did not lower the value";
      return;
    }
    {
      cGameLockGuard lock;
      ordered = CrsGermanConvoys().back().value;
      orderedType = CrsGermanConvoys().back().type;
    }
    steps = 2;
    if (!screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return ModalDialogStack.empty(); })) return;

    // Q and its question end the turn until the end of the impulse shows
    // the convoy results; the demo's event is answered on the way.
    stuck = screendriver::EndTurnsUntilConvoyResults();
    if (!stuck.empty()) return;
    steps = 3;

    // The refused convoy's row, clicked for its details.
    const int refusedIndex = static_cast<int>(before);
    const auto details = [] {
      auto* memo = CrsTopControl<CDXUTMemo>(cDialogWynikuKonwojow::kDetails, kControlMemo);
      return memo ? std::wstring(memo->GetText()) : std::wstring();
    };
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      std::pair<int, int> row;
      {
        cGameLockGuard lock;
        row = CrsListRowOnScreen(cDialogWynikuKonwojow::kList, refusedIndex);
      }
      if (row.first < 0) break;
      screendriver::PushClick(row.first, row.second);
      shown = screendriver::WaitUnderGameLock([&] {
        const auto& mine = g_Game->convoyManager->results[kCrsGermany - 1];
        return static_cast<int>(mine.size()) > refusedIndex && details() == mine[refusedIndex].details;
      }, 50);
    }
    {
      cGameLockGuard lock;
      auto* list = CrsTopControl<CDXUTListBox>(cDialogWynikuKonwojow::kList, kControlListBox);
      if (const sListBoxItem* item = list ? list->RowAt(refusedIndex) : nullptr) refusedRow = item->texts;
      refusedDetails = details();
    }
    if (!shown) {
      stuck = "the refused convoy's details were not shown";
      return;
    }
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    resultsShot = screendriver::FrameShot("convoy_refused_results.png");
    if (!screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN,
                    [] { return dynamic_cast<cDialogWynikuKonwojow*>(TopDialog.load()) == nullptr; }))
      return;
    steps = 4;

    // Back in Germany's turn, past whatever the new impulse asks first.
    screendriver::cImpulseDialogAnswerer answer;
    if (!screendriver::WaitUnderGameLock([&] {
          if (answer()) return false;
          if (screendriver::ShownTopDialog<cDialogNowejTury>()) {
            screendriver::PushClick(100, 100);
            return false;
          }
          return ModalDialogStack.empty() && g_Game->GetGameState() == kStateHumanTurn &&
                 g_Game->controller.country && g_Game->controller.country->id == kCrsGermany;
        }, 1800)) {
      stuck = "Germany's turn did not come back";
      return;
    }

    // The bar's reports button, then the convoys row of the statistics tab:
    // the last report shows first, the refused convoy's.
    auto reportsWindow = [] { return screendriver::ShownTopDialog<cDialogStatystyk>(); };
    bool open = false;
    for (int attempt = 0; attempt < 5 && !open; ++attempt) {
      screendriver::PushClick(kCrsReportsButtonX, kCrsReportsButtonY);
      open = screendriver::WaitUnderGameLock([&] { return reportsWindow() != nullptr; }, 50);
    }
    if (!open) {
      stuck = "the reports button opened no reports window";
      return;
    }
    bool convoyReports = false;
    for (int attempt = 0; attempt < 5 && !convoyReports; ++attempt) {
      std::pair<int, int> row{-1, -1};
      {
        cGameLockGuard lock;
        auto* types = CrsTopControl<CDXUTListBox>(kCrsReportTypes, kControlListBox);
        const sListBoxItem* item = types ? types->RowAt(kCrsConvoyReportRow) : nullptr;
        if (item && item->data == kCrsConvoyReportType) row = CrsListRowOnScreen(kCrsReportTypes, kCrsConvoyReportRow);
      }
      if (row.first < 0) break;
      screendriver::PushClick(row.first, row.second);
      convoyReports = screendriver::WaitUnderGameLock([&] {
        cDialogStatystyk* d = reportsWindow();
        return d && d->reportType == kCrsConvoyReportType && d->shownReports.size() == 2;
      }, 50);
    }
    if (!convoyReports) {
      stuck = "the convoys row showed no two convoy reports";
      return;
    }
    const auto readReport = [](std::wstring& counter, std::wstring& memo) {
      if (auto* s = CrsTopControl<CDXUTStatic>(kCrsReportCounter, kControlStatic)) counter = s->GetLabel();
      if (auto* m = CrsTopControl<CDXUTMemo>(kCrsReportMemo, kControlMemo)) memo = m->GetText();
    };
    {
      cGameLockGuard lock;
      readReport(refusedCounter, refusedReport);
      supplyCarried = g_Game->convoyManager->results[kCrsGermany - 1][0].carried;
    }
    steps = 5;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    reportShot = screendriver::FrameShot("convoy_refused_report.png");

    // The slider's track left of the thumb: the report before, the demo's
    // supply convoy's.
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      if (auto* slider = CrsTopControl<CDXUTSlider>(kCrsReportSlider, kControlSlider)) {
        sliderX = top->dialog.x + slider->x + 3;
        sliderY = top->dialog.y + slider->y + slider->height / 2;
      }
    }
    screendriver::PushClick(sliderX, sliderY);
    if (!screendriver::WaitUnderGameLock([&] {
          auto* s = CrsTopControl<CDXUTStatic>(kCrsReportCounter, kControlStatic);
          return s && std::wstring(s->GetLabel()) != refusedCounter;
        }, 50)) {
      stuck = "the slider showed no other report";
      return;
    }
    {
      cGameLockGuard lock;
      readReport(arrivedCounter, arrivedReport);
    }
    steps = 6;
    screendriver::ClickTopDialogControl(kCrsReportExit, [] { return ModalDialogStack.empty(); });
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 6) << "1 a convoy between two German ports, 2 its production points set, 3 the results, "
                                "4 closed, 5 the refused convoy's report, 6 the arrived one's; "
                             << stuck;
  EXPECT_TRUE(resultsShot);
  EXPECT_TRUE(reportShot);
  ASSERT_EQ(orderedType, sConvoy::kProductionPoints);
  EXPECT_EQ(ordered, fullHold - 1);
  ASSERT_GT(ordered, 0);

  const std::wstring value = std::to_wstring(ordered);
  const std::wstring why =
      L"Convoy not executed: both " + from + L" and " + to + L" are held by Germany. Resources need no convoy within "
      L"one country.";
  // The results list: from, to, cargo, the points needed, used and lost, and
  // the result.
  const std::vector<std::wstring> row = {from, to, L"Resources (" + value + L" PP)", L"0", L"0", L"0",
                                         L"Convoy not executed"};
  EXPECT_EQ(refusedRow, row);
  EXPECT_EQ(refusedDetails, why);

  EXPECT_EQ(refusedCounter, L"Report 2 of 2");
  EXPECT_EQ(refusedReport, L"Convoy with " + value + L" of PP from " + from + L" to " + to +
                               L"\n\nResult: Convoy not executed, nothing arrived\n\nDetails: " + why);
  // The demo's own convoy of 10 supply reaches East Prussia.
  EXPECT_EQ(arrivedCounter, L"Report 1 of 2");
  ASSERT_GT(supplyCarried, 0);
  const std::wstring arrived = L"Convoy with 10 of supply from Stettin to Koenigsberg\n\nResult: Success, " +
                               std::to_wstring(supplyCarried) + L" of supply arrived\n\nDetails: ";
  EXPECT_EQ(arrivedReport.rfind(arrived, 0), 0u) << text::WideToUtf8(arrivedReport);
}

}  // namespace
