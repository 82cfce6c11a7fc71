// The convoys between ports. Their records, rules and convoys.csv come with
// the convoys themselves; until then a game has an empty manager.
#pragma once

#include <string>

class cConvoyManager {
public:
  // Frees every convoy and result.
  void Clear() {}
  // Reads convoys.csv of the folder; nothing is read yet.
  void LoadConvoysCsv(const std::wstring& /*folderFormat*/) {}
  // Whether the country's convoys have results to show since the last
  // impulse; no convoy sails yet, so none has.
  bool HasConvoyResults(int /*countryId*/) const { return false; }
};
