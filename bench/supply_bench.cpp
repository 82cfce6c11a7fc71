// The supply passes of an end of impulse (the calculation over land, then
// the Mulberry and the ship passes) for every country, on the demo scenario
// and on the large benchmark scenario. Goal in a Release build: under 50 ms
// on the large scenario with the log written as in play. The same passes
// with the log closed show what the log itself costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "headless_main.h"
#include "files/game_loader.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "rules/supply_calculator.h"
#include "shell/console_log.h"
#include "ui/app_shell.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct sScenario {
  const char* gameFolder;
  const wchar_t* name;
};
constexpr sScenario kDemo{"game", L"Europe1939"};
constexpr sScenario kBig{"bench_game", L"BigBenchmark"};

void SupplyPasses(benchmark::State& state, const sScenario& s, bool muted) {
  const fs::path folder = BuildDir() / s.gameFolder;
  if (!fs::exists(folder / "data/scenarios" / fs::path(text::WideToUtf8(s.name)) / "map.hxm")) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  const fs::path old = fs::current_path();
  fs::current_path(folder);
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, s.name));
  fs::current_path(old);
  if (!g_Game || !g_Game->controller.supplyCalculator) {
    state.SkipWithError("the scenario did not load");
    return;
  }
  cSupplyCalculator& supply = *g_Game->controller.supplyCalculator;
  if (muted) ConsoleLog().Close();
  for (auto _ : state) {
    supply.Run();
    supply.DrawMulberrySupply();
    supply.DrawShipSupply();
  }
  if (muted) ConsoleLog().Restart();
  state.counters["land_units"] = static_cast<double>(g_Game->landUnits.size());
  state.counters["air_units"] = static_cast<double>(g_Game->airUnits.size());
  state.counters["cities"] = static_cast<double>(g_Game->cities.size());
  TearDownGame();
}

void BM_SupplyDemo(benchmark::State& state) { SupplyPasses(state, kDemo, false); }
void BM_SupplyDemoMuted(benchmark::State& state) { SupplyPasses(state, kDemo, true); }
void BM_SupplyBig(benchmark::State& state) { SupplyPasses(state, kBig, false); }
void BM_SupplyBigMuted(benchmark::State& state) { SupplyPasses(state, kBig, true); }

BENCHMARK(BM_SupplyDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyDemoMuted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyBig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyBigMuted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
