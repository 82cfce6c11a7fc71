// Where one land or air unit draws its supply from: the nearest city it
// reaches over friendly land and the path cost to it. The supply calculator
// builds these per side; the convoys read them.
#pragma once

#include <cstdint>
#include <vector>

class cCity;
class cUnit;

struct sUnitSupplyRecord {
  cUnit* unit = nullptr;  // not owned
  cCity* city = nullptr;  // not owned; null when no city is reached
  int32_t distance = 0;   // path cost; the longest accepted path plus 1 without a city
};

using SupplySources = std::vector<sUnitSupplyRecord>;
