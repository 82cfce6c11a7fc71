// What the release check costs per allocation: a plain malloc/free pair
// against the same pair with the tracker's lookup in between.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "shell/memory_tracker.h"

static void BM_PlainMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(64);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_PlainMallocFree);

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

BENCHMARK_MAIN();
