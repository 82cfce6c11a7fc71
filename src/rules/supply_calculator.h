// Supply at the end of an impulse: cities are grouped by the side that holds
// the land between them, every land and air unit draws from the nearest city
// it reaches over friendly land, units that reach none are cut off in time,
// and Mulberry harbours and ships at sea add supply around them.
#pragma once

#include <cstdint>
#include <vector>

#include "world/supply_record.h"
#include "world/topography.h"

class cCity;
class cCountry;
class cUnit;
struct sHex;
struct sRulesConstants;

class cSupplyCalculator {
public:
  cSupplyCalculator() = default;
  cSupplyCalculator(const cSupplyCalculator&) = delete;
  cSupplyCalculator& operator=(const cSupplyCalculator&) = delete;

  // One cell per hex, reused by every phase; a new size drops the old grid.
  void SizeGrid(int width, int height);
  // Every city's value for each country 0 and no convoy bit, one entry per
  // country of the game. Under the game lock.
  void ResetCitySupplyInfo();

  // The whole calculation over land, the convoys included. The end of the
  // impulse follows it with the Mulberry and the ship passes. Runs on the
  // worker thread (the main thread while loading) and takes the game lock
  // for each change of cities, units and the strategic-move groups.
  void Run();
  // Friendly units around each harbour, within the harbour country's range.
  void DrawMulberrySupply();
  // Land units near a coast whose sea zone holds own (or enemy) ships.
  void DrawShipSupply();

  // --- The steps of Run ----------------------------------------------------
  // "Side or country": a side 1..3 with country -1, or side -1 with a
  // country id.
  void DetermineCityGroups(int side, int country, TopographyGroups& out);
  // Every city joined to `start` over land held by the side (or country)
  // that no earlier group took; the cells it covers are marked 1.
  void FloodFillCityGroup(cCity* start, int side, int country, sTopographyGroup& group);
  void DetermineSupplySources(int side, int country, SupplySources& out);
  // The cheapest city of a supplying type (0 to 3) the unit reaches within
  // its country's full supply value in path cost; leaves the grid clear.
  sUnitSupplyRecord FindNearestSupplyCity(cUnit* unit, int side, int country);
  // City values for the country from its side's groups, its convoys, then
  // its units' levels from their nearest cities.
  void CalculateCountrySupply(int countryId);
  // One coastal land hex per sea zone reached from (x, y) over land held by
  // the country or its allies, the nearest of each zone; in zone id order.
  std::vector<sHex*> FindSeaZonesInRange(int x, int y, int range, int countryId);

  // What the last run built, for the convoys and the tests.
  const TopographyGroups& Groups(int side) const;
  const SupplySources& Sources(int side) const;

private:
  // Friendly units on the harbour's land, raised by distance from it.
  void SpreadMulberrySupply(int x, int y, cUnit& harbour);
  // The side of every controller id, for Matches; the searches of side
  // mode read it, so the two phases that start them refresh it.
  void RefreshControllerSides();
  // Whether the hex's controller is the country (country mode) or one of
  // the side (side mode).
  bool Matches(const sHex& hex, int side, int country) const;
  void ClearGrid();
  void ClearTouchedCells();
  int32_t& Cell(int x, int y) { return grid_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_]; }

  std::vector<int32_t> grid_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  // Index 0 the neutrals, 1 to 3 the sides.
  TopographyGroups groups_[4];
  SupplySources sources_[4];
  // The cells a search set, cleared when it ends.
  std::vector<int32_t> touched_;
  // Side of every controller id 0..255 (0: none), built at each run.
  uint8_t sideOfController_[256] = {};
};
