// What the release check costs per allocation: a plain malloc/free pair
// against the same pair with the tracker's check in between, on one and two
// threads, with nothing tracked (the game's case) and with records in the
// table (every release then looks its bucket up).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "shell/memory_tracker.h"

static void BM_PlainMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(64);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_PlainMallocFree)->Threads(1)->Threads(2);

static void BM_TrackedRelease(benchmark::State& state) {
  static XMEMORY_MANAGER tracker;
  static bool ready = tracker.Init(2048, XMEMORY_MANAGER::kKey32, 0);
  benchmark::DoNotOptimize(ready);
  for (auto _ : state) {
    void* p = std::malloc(64);
    benchmark::DoNotOptimize(p);
    tracker.Release(p, false);
  }
}
BENCHMARK(BM_TrackedRelease)->Threads(1)->Threads(2);

// A thousand registered allocations stay in the table while both threads
// release memory of their own.
static void BM_TrackedReleaseWithRecords(benchmark::State& state) {
  static XMEMORY_MANAGER tracker;
  static std::vector<void*> kept = [] {
    tracker.Init(2048, XMEMORY_MANAGER::kKey32, 0);
    std::vector<void*> v;
    for (int i = 0; i < 1000; ++i) {
      v.push_back(std::malloc(16));
      tracker.Track(v.back(), 16, false, "bench", i);
    }
    return v;
  }();
  benchmark::DoNotOptimize(kept.data());
  for (auto _ : state) {
    void* p = std::malloc(64);
    benchmark::DoNotOptimize(p);
    tracker.Release(p, false);
  }
}
BENCHMARK(BM_TrackedReleaseWithRecords)->Threads(1)->Threads(2);

BENCHMARK_MAIN();
