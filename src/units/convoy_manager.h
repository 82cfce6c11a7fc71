// The convoys between ports: every country's standing orders to ship
// supplies or production points each impulse, the result each left at its
// last sailing, the operations that make and remove them, and convoys.csv.
// The sailing itself is in convoy_execution.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/supply_record.h"
#include "world/topography.h"

class cCity;
class cCountry;

// What one sailing of a convoy came to, for the results dialog and the
// turn report.
struct sConvoyResult {
  std::wstring departureName;
  std::wstring destinationName;
  std::wstring cargo;
  int32_t stpNeeded = 0;
  int32_t stpUsed = 0;
  int32_t stpLost = 0;
  std::wstring result;
  std::wstring details;
  // What reached the destination: the production points delivered or the
  // supply level given; 0 when the convoy stayed in port or was sunk.
  int32_t carried = 0;
};

// One standing order to ship supplies or production points between two ports.
struct sConvoy {
  static constexpr int kSupplies = 0;
  static constexpr int kProductionPoints = 1;

  // A record to fill in (convoys.csv): no id, no cities.
  sConvoy() = default;
  // A new convoy of the one game: the next convoy id (the game's counter is
  // raised), value 0, and the port size of the departure's sea node now.
  sConvoy(int ownerId, int convoyType, cCity* from, cCity* to);

  // The sea node whose main hex is each city's hex; -1 when there is none
  // (a city named by an event need not be a port).
  int DepartureNode() const;
  int DestinationNode() const;

  // Sails this convoy once into `result`: the side's city groups and supply
  // sources say which units the supplies reach.
  void Execute(sConvoyResult& result, const TopographyGroups& groups, const SupplySources& sources);

  int32_t id = 0;
  int32_t owner = 0;
  cCity* departure = nullptr;    // not owned
  cCity* destination = nullptr;  // not owned
  int32_t type = kSupplies;
  int32_t value = 0;  // PP to carry, or the supply shortfall a supply convoy was made for
  int32_t departurePortSize = 0;  // when made or loaded; 0 for an event's convoy
  // What the supply convoy served at its last sailing. The group belongs to
  // the supply calculation and is good only while that runs.
  int32_t unitsServed = 0;
  float supplyCost = 0.0f;
  const sTopographyGroup* routeGroup = nullptr;
};

class cConvoyManager {
public:
  // Frees every convoy and result.
  void Clear() {
    convoys.clear();
    results.clear();
  }
  // Reads convoys.csv of the folder format ("%s" for the file name) into the
  // emptied manager, one list per country of the one game. A missing file,
  // a sea node that does not exist or is no port, or an owner that is no
  // country ends loading.
  void LoadConvoysCsv(const std::wstring& folderFormat);
  // Writes "<folder>\convoys.csv": every country's convoys in id order of the
  // countries. False (logged) when the file could not be written.
  bool SaveConvoysCsv(std::wstring_view folder) const;

  // A scripted event's convoy between the cities on two hexes (any city
  // type); the new id, or -1 when either hex holds no city.
  int AddConvoy(int countryId, int type, int value, int fromX, int fromY, int toX, int toY);
  // The convoy dialog's order: a supply convoy of value 0 between the port
  // cities of two sea nodes; -1 (logged) for a node that is none or no port.
  int AddConvoyBetweenPorts(int departureNodeId, int destinationNodeId, int countryId);
  // The computer's supply convoy, worth what the destination lacks of the
  // country's full supply; -1 unless both cities are ports.
  int AddSupplyConvoy(cCity* departure, cCity* destination, int countryId);
  // Every convoy of the country with that type between the cities on the
  // two hexes goes; the others keep their order. Nothing when either hex
  // holds no city.
  void RemoveConvoy(int countryId, int type, int fromX, int fromY, int toX, int toY);
  // Only the country's first convoy goes (a surrender, the computer).
  void RemoveFirstConvoy(int countryId);
  bool HasConvoyTo(const cCity* destination, int countryId) const;
  // For the convoy dialog: mark 0x8000 on the own marker hex of every port
  // whose holder is in the country's bloc. Returns the number of sea nodes.
  int MarkDeparturePorts(const cCountry& country);
  // Whether the dialog would mark any port for the country to sail from.
  bool HasDeparturePort(const cCountry& country) const;
  // The same for the ports the convoy may go to from the departure: in the
  // bloc, or for a country of no bloc, held by a country it is not at war with.
  int MarkDestinationPorts(const cCountry& country, int departureNodeId);

  // Sails every convoy of the country, inside the supply calculation, after
  // giving back the sea transport points its convoys borrowed last time.
  // Runs on the worker thread (the main thread while loading) and takes the
  // game lock for each change.
  void ExecuteCountryConvoys(int countryId, const TopographyGroups& groups, const SupplySources& sources);

  // Whether the country's convoys left results at their last sailing.
  bool HasConvoyResults(int countryId) const;

  // The country's list, both vectors grown to the game's countries first;
  // null (logged) for an id that is no country.
  std::vector<sConvoy>* CountryList(int countryId);

  // Index: country id - 1.
  std::vector<std::vector<sConvoy>> convoys;
  std::vector<std::vector<sConvoyResult>> results;
};
