// Route search on a lattice of sea zones, the shape on which a queue that
// keeps every equal-length path grows exponentially. Goal: a corner-to-corner
// search on the 20 x 20 lattice stays well under a millisecond. The queue as
// first written is measured beside it on lattices small enough to finish.
#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "world/sea_graph.h"

namespace {

// n x n sea zones, each linked both ways to its right and lower neighbour.
cSeaGraph Lattice(int n) {
  cSeaGraph g;
  for (int id = 1; id <= n * n; ++id) {
    g.nodes.emplace_back();
    g.nodes.back().id = id;
    g.nodes.back().isSeaZone = 1;
  }
  auto link = [&](int a, int b) {
    g.nodes[a - 1].edges.push_back({b, -1, -1});
    g.nodes[b - 1].edges.push_back({a, -1, -1});
  };
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const int id = r * n + c + 1;
      if (c + 1 < n) link(id, id + 1);
      if (r + 1 < n) link(id, id + n);
    }
  }
  return g;
}

// One entry per admission, never shortened.
size_t UnshortenedQueue(cSeaGraph& g, int from) {
  for (auto& node : g.nodes) node.searchDistance = node.searchPredecessor = -1;
  g.nodes[from - 1].searchDistance = g.nodes[from - 1].searchPredecessor = 0;
  std::vector<int> queue{from};
  for (size_t i = 0; i < queue.size(); ++i) {
    sWezelGrafuMorz& cur = g.nodes[queue[i] - 1];
    for (const sSeaEdge& e : cur.edges) {
      sWezelGrafuMorz& t = g.nodes[e.target - 1];
      if (t.searchDistance != -1 && cur.searchDistance >= t.searchDistance) continue;
      queue.push_back(t.id);
      t.searchPredecessor = cur.id;
      t.searchDistance = cur.searchDistance + 1;
    }
  }
  return queue.size();
}

void BM_FindSeaRoute(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cSeaGraph g = Lattice(n);
  std::list<int> route;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.FindSeaRoute(1, n * n, 1, false, route));
  }
  state.counters["route_length"] = static_cast<double>(route.size());
}
BENCHMARK(BM_FindSeaRoute)->Arg(6)->Arg(8)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_UnshortenedQueueReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cSeaGraph g = Lattice(n);
  size_t entries = 0;
  for (auto _ : state) {
    entries = UnshortenedQueue(g, 1);
    benchmark::DoNotOptimize(entries);
  }
  state.counters["queue_entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_UnshortenedQueueReference)->Arg(6)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
