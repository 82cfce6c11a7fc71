// The cities linked by the scenario's land and sea connections: land-unit
// orders, the cities' hop counts and the computer's fronts run on it.
// Nodes are built once after loading; the edges come from cities_diagram.csv.
#pragma once

#include <list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class cCity;
struct sCityGraphNode;

struct sCityGraphEdge {
  sCityGraphNode* target = nullptr;  // the node vector never changes once built
  int type = 0;                      // 0 land, 1 sea
};

struct sCityGraphNode {
  cCity* city = nullptr;  // not owned
  std::list<sCityGraphEdge> edges;
  unsigned char visited = 0;
  // The computer's fronts, filled anew at each analysis of a turn: the
  // strengths gathered around the city. "Friendly" is own and allied.
  unsigned char frontFlag = 0;  // taken into a front during this rebuild
  float friendlyLandStrength = 0;
  float ownLandStrength = 0;
  float enemyLandStrength = 0;
  int friendlyAirCount = 0;
  int ownAirCount = 0;
  int enemyAirCount = 0;
  int ownUnitCount = 0;
  int friendlyAirStrength = 0;
  int ownAirStrength = 0;
  int enemyAirStrength = 0;

  // Zeroes the front flag and the strengths.
  void ResetScratch();

  void Assign(const sCityGraphNode& other);
};

class cCityGraph {
public:
  cCityGraph() = default;

  // One node per city that is not a resource site, in list order; each city
  // learns its node index.
  void BuildNodes(const std::vector<std::unique_ptr<cCity>>& cities);
  // cities_diagram.csv of the scenario folder "data\scenarios\<name>".
  void LoadCitiesDiagram(std::wstring_view scenarioName);
  void LoadCitiesDiagramFrom(std::wstring_view path);

  // Null for an index that is no node.
  sCityGraphNode* GetNode(int index);
  const sCityGraphNode& GetNode(int index) const { return graphNodes[index]; }
  int GetNodeCount() const { return static_cast<int>(graphNodes.size()); }

  // The cities after `start` up to `destination` over land through cities
  // held by the country or its allies.
  bool FindCityPath(const cCity* start, const cCity* destination, int countryId, std::list<cCity*>& path);
  bool HasSeaConnectionToFriendlyCity(int nodeIndex, int countryId) const;
  void ResetNodeScratch();

  std::vector<sCityGraphNode> graphNodes;
  std::list<std::pair<int, cCity*>> cityNodeIndex;
};
