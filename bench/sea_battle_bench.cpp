// The sea-battle phase of an end of impulse on the large benchmark scenario,
// with every fleet sailed out of its port to meet a fleet of a country at war
// with it, so that they fight. Ships are given hit
// points enough that none sinks, and are restored between runs, so every
// run fights the same meetings. Goal in a Release build: under 100 ms, with
// the log written as in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_main.h"
#include "files/game_loader.h"
#include "platform/text.h"
#include "rules/sea_battles.h"
#include "shell/helpers.h"
#include "ui/app_shell.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/game.h"
#include "world/relations.h"
#include "world/report_manager.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

constexpr int kUnsinkable = 1000;

void BM_SeaBattlesBig(benchmark::State& state) {
  const fs::path folder = BuildDir() / "bench_game";
  if (!fs::exists(folder / "data/scenarios/BigBenchmark/map.hxm")) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  const fs::path old = fs::current_path();
  fs::current_path(folder);
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"BigBenchmark"));
  fs::current_path(old);
  if (!g_Game) {
    state.SkipWithError("the scenario did not load");
    return;
  }
  cGame& game = *g_Game;
  // Each fleet sails into the sea zone beside its own port or beside the port
  // of the first fleet of a country at war with it, whichever comes first in
  // the list, so that enemies gather in the same zones.
  std::vector<int> ports;
  for (const auto& f : game.fleets) ports.push_back(f->seaNode);
  size_t i = 0;
  for (const auto& f : game.fleets) {
    size_t j = 0;
    for (const auto& g : game.fleets) {
      if (IsAtWar(f->country, g->country)) break;
      ++j;
    }
    const int zone = game.seaGraph.FindAdjacentSeaZone(ports[std::min(i, j)]);
    if (zone > 0) f->seaNode = zone;
    ++i;
  }
  SeedRandom(1);
  int64_t battles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& s : game.navalUnits) s->hitPoints = s->maxHitPoints = kUnsinkable;
    delete game.reportManager;
    game.reportManager = new cReportManager();
    state.ResumeTiming();
    game.SetGameState(kStateSeaBattles);
    RunSeaBattles();
    state.PauseTiming();
    for (const sReport& r : game.reportManager->Reports())
      if (r.type == 20 && r.country > 0) ++battles;
    state.ResumeTiming();
  }
  state.counters["ships"] = static_cast<double>(game.navalUnits.size());
  state.counters["fleets"] = static_cast<double>(game.fleets.size());
  // Broadcasts and end reports of type 20 per run: a measure of the fighting.
  state.counters["type20_reports_per_run"] =
      benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kAvgIterations);
  TearDownGame();
}

BENCHMARK(BM_SeaBattlesBig)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
