// One whole computer impulse: every country's computer turn in the order the
// impulse gives them, then the end of the impulse, for the large benchmark
// scenario and for the demo. Every country is the computer's but the dummy,
// whose seat stays human so that the impulse ends as in play and not in a
// game over. The AI's delays are 0, nothing is shown and the log is written
// to its file as in play. Goal in a Release build: under 1 s for the large
// scenario. The counters give the countries' turns and the end of the
// impulse apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "headless_main.h"
#include "files/game_loader.h"
#include "platform/text.h"
#include "rules/move_path.h"
#include "rules/turn_order.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "world/computer_player.h"
#include "world/country.h"
#include "world/game.h"
#include "world/worker_waits.h"

namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;

fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct sScenario {
  const char* gameFolder;
  const wchar_t* name;
};
constexpr sScenario kDemo{"game", L"Europe1939"};
constexpr sScenario kBig{"bench_game", L"BigBenchmark"};

bool Load(const sScenario& s) {
  const fs::path old = fs::current_path();
  fs::current_path(BuildDir() / s.gameFolder);
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, s.name));
  fs::current_path(old);
  cGame* game = g_Game;
  if (!game || !game->map) return false;
  for (cCountry* c : game->countries) {
    c->humanControlled = c->IsDummy();
    if (c->IsDummy()) game->humanViewCountry = c;
  }
  game->controller.showActions = false;
  return true;
}

// The countries' turns of one impulse on this thread, in the impulse's
// order, as the worker plays them.
void PlayComputerTurns(cGame& game) {
  game.SetGameState(kStateComputerPhase);
  for (;;) {
    cCountry* next = DetermineCurrentCountry(game.countries);
    if (!next) break;
    SetActingCountry(next);
    const size_t index = static_cast<size_t>(next->id) - 1;
    if (next->politicalStrength != -1 && next->isActive && !next->humanControlled &&
        index < game.countryAIs.size() && game.countryAIs[index])
      game.countryAIs[index]->PlayTurn();
    next->finishedTurn = true;
  }
  for (cCountry* c : game.countries) c->finishedTurn = false;
  SetActingCountry(DetermineCurrentCountry(game.countries));
}

void ComputerImpulse(benchmark::State& state, const sScenario& s) {
  if (!fs::exists(BuildDir() / s.gameFolder / "data/scenarios" / fs::path(text::WideToUtf8(s.name)) / "map.hxm")) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  float saved[kDelayCount];
  std::copy(g_DelayValues, g_DelayValues + kDelayCount, saved);
  std::fill(g_DelayValues, g_DelayValues + kDelayCount, 0.0f);
  CreateGameLock();
  // Moves nobody watches are walked where the turn is played, as on the worker.
  SetComputerMoveWalk(&WalkComputerMoveHere);
  double turnsSeconds = 0, endSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool loaded = Load(s);
    SeedRandom(1939);
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("the scenario did not load");
      break;
    }
    cGame& game = *g_Game;
    const auto start = tClock::now();
    PlayComputerTurns(game);
    const auto turnsDone = tClock::now();
    game.SetGameState(kStateTurnEnded);
    game.EndImpulse(true);
    const auto end = tClock::now();
    turnsSeconds += std::chrono::duration<double>(turnsDone - start).count();
    endSeconds += std::chrono::duration<double>(end - turnsDone).count();
    state.PauseTiming();
    TearDownGame();
    state.ResumeTiming();
  }
  SetComputerMoveWalk(nullptr);
  DeleteGameLock();
  std::copy(saved, saved + kDelayCount, g_DelayValues);
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["turns_ms"] = turnsSeconds * 1000.0 / n;
    state.counters["end_of_impulse_ms"] = endSeconds * 1000.0 / n;
  }
}

void BM_ComputerImpulse_Large(benchmark::State& state) { ComputerImpulse(state, kBig); }
void BM_ComputerImpulse_Demo(benchmark::State& state) { ComputerImpulse(state, kDemo); }

BENCHMARK(BM_ComputerImpulse_Large)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComputerImpulse_Demo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
