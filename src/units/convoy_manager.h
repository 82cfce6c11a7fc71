// The convoys between ports. Convoys are executed by their own code; until
// then the manager keeps every country's convoys as convoys.csv gives them,
// so that a saved game carries them on unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/supply_record.h"
#include "world/topography.h"

// One standing order to ship supplies or production points between two ports.
struct sConvoy {
  int32_t id = 0;
  int32_t owner = 0;
  int32_t type = 0;  // 0 supplies, 1 production points
  int32_t value = 0;
  int32_t departureNode = 0;  // sea node ids of the two ports
  int32_t destinationNode = 0;
  int32_t departurePortSize = 0;
};

class cConvoyManager {
public:
  // Frees every convoy.
  void Clear() { convoys.clear(); }
  // Reads convoys.csv of the folder format ("%s" for the file name) into the
  // emptied manager, one list per country of the one game. A missing file,
  // a sea node that does not exist or is no port, or an owner that is no
  // country ends loading.
  void LoadConvoysCsv(const std::wstring& folderFormat);
  // Writes "<folder>\convoys.csv": every country's convoys in id order of the
  // countries. False (logged) when the file could not be written.
  bool SaveConvoysCsv(std::wstring_view folder) const;

  // Sails every convoy of the country, inside the supply calculation: the
  // side's city groups and supply sources say where the cargo can go on by
  // land. Convoys sail with their own rules; until then this changes nothing.
  void ExecuteCountryConvoys(int countryId, const TopographyGroups& groups, const SupplySources& sources);

  // Whether the country's convoys have results to show since the last
  // impulse; convoys sail with their own rules, so none has yet.
  bool HasConvoyResults(int /*countryId*/) const { return false; }

  // Index: country id - 1.
  std::vector<std::vector<sConvoy>> convoys;
};
