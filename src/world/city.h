// A city on one land hex: supply source, producer, holder of victory points,
// possibly a port or a resource site. Control and ownership are its hex's.
// Only the record so far; the city's own operations come with the cities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cCity {
public:
  enum eType : int32_t { kRegularSupply = 0, kRegular = 1, kPortSupply = 2, kPort = 3, kResources = 4 };

  int32_t x = 0;
  int32_t y = 0;
  std::wstring name;
  int32_t type = 0;
  int32_t victoryPoints = 0;
  float productionPoints = 0.0f;
  int32_t supply = 0;
  std::vector<int32_t> supplyByCountry;
  std::vector<bool> convoyBits;
  int32_t bombardmentLosses = 0;
  int32_t graphNode = -1;
  std::vector<int32_t> hops;
  bool visited = false;
};
