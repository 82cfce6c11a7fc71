// One events check at an impulse's end over 2,000 events of which none
// fires: each event of an active country is checked, its date range tested
// and its condition (an "or" of two comparisons that both fail) decided, with
// the log lines a check writes. Goal in a Release build: under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "events/event_check.h"
#include "events/event_manager.h"
#include "shell/console_log.h"
#include "world/country.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 2000;
constexpr int kCountries = 24;

sEventExpression BenchComparison(const wchar_t* method, int p0, const wchar_t* op, double value) {
  sEventExpression e;
  e.left.line = e.right.line = e.operatorLine = 1;
  e.left.method = method;
  e.left.param[0] = p0;
  e.right.constValue = value;
  e.operatorText = op;
  return e;
}

// A scratch folder for the log, and a game of 24 countries whose events
// never hold.
class cCheckBenchGame {
public:
  cCheckBenchGame() : old_(fs::current_path()) {
    dir_ = fs::temp_directory_path() / ("corvanel-check-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    ConsoleLog().Restart();
    game_ = new cGame();
    for (int i = 1; i <= kCountries; ++i) {
      auto* country = new cCountry();
      country->id = i;
      country->isActive = true;
      country->productionPoints = 40.0f;
      game_->countries.push_back(country);
    }
    g_Game = game_;
    for (int id = 1; id <= kEvents; ++id) {
      cEvent e;
      e.eventID = id;
      e.countryID = 1 + id % kCountries;
      e.visibleByPlayer = 1;
      e.oneTimeChecking = 1;
      e.title = L"Event " + std::to_wstring(id);
      e.beginDay = 1;
      e.beginMonth = 9;
      e.beginYear = 1939;
      e.condition.combine = sEventCondition::kAny;
      e.condition.expressions = {BenchComparison(L"Flag.GetValue", id, L"equals", 1),
                                 BenchComparison(L"Country.GetProductionPoints", e.countryID, L"greater", 50)};
      e.options.resize(2);
      game_->eventManager->events.push_back(e);
    }
    game_->scriptedEvents = MakeScriptedEvents(*game_);
  }
  ~cCheckBenchGame() {
    g_Game = nullptr;
    delete game_;
    fs::current_path(old_);
    ConsoleLog().Restart();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  cGame& game() { return *game_; }

private:
  fs::path old_, dir_;
  cGame* game_ = nullptr;
};

void BM_EventsCheckWithoutFiring(benchmark::State& state) {
  cCheckBenchGame bench;
  for (auto _ : state) bench.game().CheckEvents();
  const auto& flags = bench.game().eventManager->checkedFlags;
  if (flags.size() <= kEvents || !flags[kEvents]) state.SkipWithError("the events were not all checked");
  state.counters["events"] = kEvents;
}
BENCHMARK(BM_EventsCheckWithoutFiring)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
