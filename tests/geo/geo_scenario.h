// The two-island fixture loaded the way a scenario loads: cities, the sea
// graph, the city graph with hop counts, and the world groups.
#pragma once

#include <memory>

#include "geo_fixture.h"
#include "world/city_graph.h"
#include "world/sea_graph.h"

namespace geotest {

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The west island is held by 1, the east one by 2 except its port, held by
// the neutral 3. Countries 1 and 2 lead two blocs and are at war.
inline std::unique_ptr<GeoGame> LoadTwoIslands() {
  auto g = std::make_unique<GeoGame>(ReadMapRows(FixturePath("map.txt")), std::vector<int>{4, 5, 0});
  g->War(1, 2);
  g->LoadCities(FixturePath("cities.csv"));
  cGame& game = g->game();
  game.seaGraph.LoadSeaNodes(Wide(FixturePath("%s")));
  game.seaGraph.LoadSeaEdgesFrom(Wide(FixturePath("sea_edges.csv")));
  game.cityGraph.BuildNodes(game.cities);
  game.cityGraph.LoadCitiesDiagramFrom(Wide(FixturePath("cities_diagram.csv")));
  for (const auto& city : game.cities) {
    if (city->type != cCity::kResources) city->ComputeHopCounts();
  }
  game.controller.ComputeWorldLandGroups();
  game.controller.AssignHexesToNearestCities();
  return g;
}

inline cCity* CityNamed(cGame& game, const std::wstring& name) {
  for (const auto& c : game.cities) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

}  // namespace geotest
