// Loading a scenario into a game and tearing it down, for the demo scenario
// and the large benchmark scenario. Goals in a Release build: the demo loads
// in under 0.1 s and the large one in under 0.5 s, with resident memory under
// 300 MB. Reading the same folder's bytes with fread is measured beside them.
// The large scenario's own folder has no skins; BM_LoadBigSkinned loads it
// with the demo's skins, as a player would, which is where most of a load's
// time goes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_main.h"
#include "files/game_loader.h"
#include "platform/text.h"
#include "ui/app_shell.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

// The game folders the build writes beside the benchmarks.
fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct sScenario {
  const char* gameFolder;
  const wchar_t* name;
};
constexpr sScenario kDemo{"game", L"Europe1939"};
constexpr sScenario kBig{"bench_game", L"BigBenchmark"};
// Made by the benchmark: the large scenario beside the demo's pictures.
constexpr sScenario kBigSkinned{"bench_game_skinned", L"BigBenchmark"};

// The skinned game folder: links to the large scenarios and the demo's pictures.
bool MakeSkinnedFolder() {
  const fs::path folder = BuildDir() / kBigSkinned.gameFolder / "data";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const auto link = [&](const fs::path& target, const char* name) {
    if (!fs::exists(folder / name)) fs::create_directory_symlink(target, folder / name, ec);
  };
  link(BuildDir() / "bench_game/data/scenarios", "scenarios");
  link(BuildDir() / "game/data/gfx", "gfx");
  return fs::exists(folder / "gfx") && fs::exists(folder / "scenarios");
}

// Resident memory in kilobytes, from the process's status.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

void LoadAndTearDown(benchmark::State& state, const sScenario& s) {
  const fs::path folder = BuildDir() / s.gameFolder;
  if (!fs::exists(folder / "data/scenarios" / fs::path(text::WideToUtf8(s.name)) / "map.hxm")) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  // The scenario-only files are named from the game folder; the teardown runs
  // back in the benchmark's own folder, so whatever it writes stays there.
  const fs::path old = fs::current_path();
  long peak = 0;
  for (auto _ : state) {
    fs::current_path(folder);
    LoadGame(MakeLoadRequest(eGameFolder::Scenario, s.name));
    fs::current_path(old);
    peak = std::max(peak, ResidentKb());
    TearDownGame();
  }
  state.counters["resident_MB"] = static_cast<double>(peak) / 1024.0;
}

// The reference: every byte of the scenario folder through fread.
void ReadFolderBytes(benchmark::State& state, const sScenario& s) {
  const fs::path folder = BuildDir() / s.gameFolder / "data/scenarios" / fs::path(text::WideToUtf8(s.name));
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::FILE* f = std::fopen(entry.path().c_str(), "rb");
      if (!f) continue;
      size_t n;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
      std::fclose(f);
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_LoadDemo(benchmark::State& state) { LoadAndTearDown(state, kDemo); }
void BM_LoadBig(benchmark::State& state) { LoadAndTearDown(state, kBig); }
void BM_LoadBigSkinned(benchmark::State& state) {
  if (!MakeSkinnedFolder()) {
    state.SkipWithError("the skinned folder cannot be made");
    return;
  }
  LoadAndTearDown(state, kBigSkinned);
}
void BM_FreadDemo(benchmark::State& state) { ReadFolderBytes(state, kDemo); }
void BM_FreadBig(benchmark::State& state) { ReadFolderBytes(state, kBig); }

BENCHMARK(BM_LoadDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBigSkinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadBig)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
