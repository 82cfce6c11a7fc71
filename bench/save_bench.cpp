// Saving a loaded game, flushes and the swap included, for the demo scenario
// and the large benchmark scenario. Goal in a Release build: the large one
// saves in under 0.2 s. Beside each, the reference: the same bytes written
// with fwrite into a folder and flushed the same way.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "headless_main.h"
#include "files/game_loader.h"
#include "files/game_saver.h"
#include "platform/text.h"
#include "ui/app_shell.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct sSaveScenario {
  const char* gameFolder;
  const wchar_t* name;
};
constexpr sSaveScenario kSaveDemo{"game", L"Europe1939"};
constexpr sSaveScenario kSaveBig{"bench_game", L"BigBenchmark"};

// A scratch game folder whose scenarios are the built ones: the saves go
// into its own data/save, never into the build's game folders.
class cScratchFolder {
public:
  explicit cScratchFolder(const sSaveScenario& s)
      : root_(fs::temp_directory_path() / ("corvanel-save-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "data");
    std::error_code ec;
    fs::create_directory_symlink(BuildDir() / s.gameFolder / "data/scenarios", root_ / "data/scenarios", ec);
  }
  ~cScratchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

private:
  fs::path root_;
};

bool Built(const sSaveScenario& s) {
  return fs::exists(BuildDir() / s.gameFolder / "data/scenarios" / fs::path(text::WideToUtf8(s.name)) / "map.hxm");
}

void SaveLoadedGame(benchmark::State& state, const sSaveScenario& s) {
  if (!Built(s)) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  cScratchFolder scratch(s);
  const fs::path old = fs::current_path();
  fs::current_path(scratch.root());
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, s.name));
  cGameSaver saver;
  size_t bytes = 0;
  for (auto _ : state) {
    if (!saver.SaveGame(L"bench", true)) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  for (const auto& e : fs::directory_iterator(scratch.root() / "data/save/bench")) bytes += fs::file_size(e.path());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  TearDownGame();
  fs::current_path(old);
}

// The reference: a save's bytes put into a folder with fwrite, each file and
// the folder flushed.
void WriteSaveBytes(benchmark::State& state, const sSaveScenario& s) {
  if (!Built(s)) {
    state.SkipWithError("the scenario is not built");
    return;
  }
  cScratchFolder scratch(s);
  const fs::path old = fs::current_path();
  fs::current_path(scratch.root());
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, s.name));
  cGameSaver saver;
  saver.SaveGame(L"bench", true);
  TearDownGame();
  fs::current_path(old);
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(scratch.root() / "data/save/bench")) {
    std::FILE* f = std::fopen(e.path().c_str(), "rb");
    std::string& bytes = files[e.path().filename().string()];
    char buffer[1 << 16];
    for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    if (f) std::fclose(f);
  }
  const fs::path target = scratch.root() / "reference";
  fs::create_directories(target);
  for (auto _ : state) {
    for (const auto& [name, bytes] : files) {
      const std::string path = (target / name).string();
      std::FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fflush(f);
      ::fsync(::fileno(f));
      std::fclose(f);
    }
    const int dir = ::open(target.c_str(), O_RDONLY);
    ::fsync(dir);
    ::close(dir);
  }
}

void BM_SaveDemo(benchmark::State& state) { SaveLoadedGame(state, kSaveDemo); }
void BM_SaveBig(benchmark::State& state) { SaveLoadedGame(state, kSaveBig); }
void BM_FwriteDemoSave(benchmark::State& state) { WriteSaveBytes(state, kSaveDemo); }
void BM_FwriteBigSave(benchmark::State& state) { WriteSaveBytes(state, kSaveBig); }

BENCHMARK(BM_SaveDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteDemoSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteBigSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
