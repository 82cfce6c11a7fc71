#include "shell/console_log.h"
#include "world/map.h"

// Handing hexes back on peace and over on surrender comes with the capture
// and annexation of hexes. Until then the callers' success must not hide that
// the hexes stayed with the country.
void cMap::ReturnHexesToOwners(int countryId) {
  LogF(L"WARNING: returning the hexes held by country %i to their owners is not available yet; they stay as they are",
       countryId);
}

void cMap::AnnexCountryHexes(int loserId, int victorId) {
  LogF(L"WARNING: handing the hexes of country %i to country %i is not available yet; they stay as they are", loserId,
       victorId);
}
