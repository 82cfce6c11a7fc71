// The loaded demo's convoys sail at the end of the first impulse, run by the
// worker thread: every convoy leaves a result and a turn report, and the
// human player's results are handed to the screens.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "files/demo_load_fixture.h"
#include "rules/turn_order.h"
#include "shell/text_base.h"
#include "turn_fixture.h"
#include "ui/game_frame.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/report_manager.h"
#include "worker_stop.h"

namespace {

class DemoConvoys : public demoload::GameLoaderTest {
protected:
  // The convoy results the rules hand to the screens, by country.
  struct ConvoyScreens : cGameScreens {
    uint64_t PushConvoyResults(int countryId) override {
      std::lock_guard lk(m);
      shown.push_back(countryId);
      return 0;
    }
    std::mutex m;
    std::vector<int> shown;
  } convoyScreens_;

  static size_t ConvoyReports(int countryId) {
    std::vector<sReport> out;
    g_Game->reportManager->GetReports(out, countryId, 24);
    return out.size();
  }
};

}  // namespace

TEST_F(DemoConvoys, EveryConvoySailsAtTheEndOfTheFirstImpulseWithResultsAndReports) {
  turntest::LiveGameLock lock;
  // The game's own texts, so that the results read as the player reads them.
  struct sTexts {
    sTexts() { TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true); }
    ~sTexts() { TextBase().Clear(); }
  } texts;
  ASSERT_EQ(Load(), -1);
  SetGameScreens(&convoyScreens_);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  ASSERT_TRUE(germany->humanControlled);
  game.countryAIs.clear();
  for (cCountry* c : game.countries) game.countryAIs.push_back(new turntest::ScriptedAI(c));

  // The demo's convoys: France's supplies to Algiers, Britain's to the
  // Gibraltar garrison, Germany's to East Prussia.
  const cConvoyManager& convoys = *game.convoyManager;
  ASSERT_EQ(convoys.convoys.size(), game.countries.size());
  const std::vector<std::pair<int, std::wstring>> expected = {{4, L"Algiers"}, {3, L"Gibraltar"}, {1, L"Koenigsberg"}};
  for (const auto& [owner, to] : expected) {
    ASSERT_EQ(convoys.convoys[owner - 1].size(), 1u) << owner;
    EXPECT_EQ(convoys.convoys[owner - 1][0].destination->name, to);
  }
  // Loading closed the impulse before the first without a turn report.
  for (const auto& [owner, to] : expected) {
    EXPECT_EQ(convoys.results[owner - 1].size(), 1u) << "the load sailed them once";
    EXPECT_EQ(ConvoyReports(owner), 0u);
  }
  const int turn = game.turnCounter;
  const int germanStp = germany->seaTransportPoints + germany->stpUsedByConvoys;

  game.controller.country = germany;
  germany->finishedTurn = false;
  game.SetGameState(kStateHumanTurn);
  StartWorkerThread();
  EndPlayerTurn();
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  while ((game.GetGameState() != kStateHumanTurn || game.turnCounter == turn) &&
         std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(testutil::WorkerStops());
  ASSERT_EQ(game.turnCounter, turn + 1);

  for (const auto& [owner, to] : expected) {
    SCOPED_TRACE(owner);
    ASSERT_EQ(convoys.results[owner - 1].size(), 1u);
    const sConvoyResult& r = convoys.results[owner - 1][0];
    EXPECT_EQ(r.destinationName, to);
    EXPECT_FALSE(r.result.empty());
    EXPECT_FALSE(r.details.empty());
    EXPECT_EQ(ConvoyReports(owner), 1u);
    // The end of the turn starts the log afresh.
    EXPECT_EQ(log_.Count(L"Executing all convoys of " + game.countries[owner - 1]->name), 1);
  }
  // Britain's supplies reach the Rock, whose port has none of its own.
  EXPECT_EQ(convoys.results[2][0].result, L"Success") << convoys.results[2][0].details;
  // Germany's supplies reach East Prussia: its points are lent, not spent.
  const sConvoyResult& german = convoys.results[0][0];
  EXPECT_EQ(german.result, L"Success") << german.details;
  EXPECT_GT(german.stpUsed, 0);
  EXPECT_EQ(germany->seaTransportPoints + germany->stpUsedByConvoys, germanStp);
  EXPECT_EQ(germany->stpUsedByConvoys, german.stpUsed);
  EXPECT_NE(german.details.find(L">>> Central Baltic"), std::wstring::npos) << german.details;
  std::vector<sReport> reports;
  game.reportManager->GetReports(reports, 1, 24);
  ASSERT_EQ(reports.size(), 1u);
  // The header keeps the value ordered; the result says what arrived.
  const std::wstring header = L"Convoy with " + std::to_wstring(convoys.convoys[0][0].value) +
                              L" of supply from Stettin to Koenigsberg\n\nResult: Success, " +
                              std::to_wstring(german.carried) + L" of supply arrived\n\n";
  EXPECT_EQ(reports[0].text.rfind(header, 0), 0u) << reports[0].text;
  EXPECT_EQ(log_.Count(L"Dodawanie raportu o wykonanym konwoju (indeks 0)"), 3);
  // Only the human player's results are shown.
  std::lock_guard lk(convoyScreens_.m);
  EXPECT_EQ(convoyScreens_.shown, std::vector<int>{1});
}
