// Which cities are joined over land: per country through friendly ground for
// strategic movement, and world-wide for neutrals and the computer, with the
// nearest city of every land hex.
#pragma once

#include <list>
#include <memory>
#include <vector>

class cCity;
class cMap;
class cUnit;

struct sTopographyGroup {
  std::list<cCity*> cities;  // not owned, in the order found

  bool Contains(const cCity* city) const;
};

using TopographyGroups = std::list<sTopographyGroup>;

// The world-wide grouping that the player controller keeps.
class cWorldLandGroups {
public:
  // Every city but resource sites starts a group unless its hex is already
  // in one; a group takes every city on land joined to it, whoever holds it.
  void ComputeWorldLandGroups(const std::vector<std::unique_ptr<cCity>>& cities, cMap& map);
  // Every land hex gets the city fewest steps away; ties go to the city that
  // reached it first (list order, then direction order).
  void AssignHexesToNearestCities(const std::vector<std::unique_ptr<cCity>>& cities, cMap& map);

  // Null off the grid and for water and unreached hexes.
  cCity* NearestCity(int x, int y) const;
  // The first group holding the first hex's city decides.
  bool AreHexesInSameLandGroup(int x1, int y1, int x2, int y2) const;

  TopographyGroups groups;
  std::vector<cCity*> nearestCity;  // row-major
  std::vector<int> grid;            // scratch of the grouping
  int width = 0, height = 0;
};

class cStrategicMovesManager {
public:
  // One entry per country of the game; entries already there are kept.
  void Init();
  void SetCountryGroups(int countryId, const TopographyGroups& groups);
  // An empty list for an id that has no entry.
  const TopographyGroups& GetCountryGroups(int countryId) const;
  bool CanReachByStrategicMove(const cUnit* unit, const cCity* target) const;
  bool AreCitiesInSameGroup(int countryId, const cCity* a, const cCity* b) const;
  // Marks (bit 5) the empty city hexes and their empty friendly land
  // neighbours that the unit may reach by a strategic move.
  void MarkStrategicMoveDestinations(const cUnit* unit);

  std::vector<TopographyGroups> countryGroups;  // index id - 1
};

// With the player controller's world groups.
bool AreHexesInSameLandGroup(int x1, int y1, int x2, int y2);
