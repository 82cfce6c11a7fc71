// A fleet: the ships of one country at one node of the sea graph. The
// record that fleets.csv fills; its operations come with the fleets.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class cJednostkaMorska;

class cFleet {
public:
  static constexpr size_t kNameLength = 99;

  int32_t country = 0;
  std::list<int32_t> reachableNodes;
  int32_t id = 0;
  std::wstring name;
  int32_t seaNode = -1;
  int32_t formation = 0;  // 0 regular, 1 raiders
  std::vector<cJednostkaMorska*> ships;  // not owned; in the order they joined
  bool moved = false;
  int32_t aiOrder = 0;
  int32_t aiDestinationNode = -1;
  int32_t invasionHexX = -1, invasionHexY = -1;
  bool active = true;
};
