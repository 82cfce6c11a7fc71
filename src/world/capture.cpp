#include "world/map.h"

// Handing hexes back on peace and over on surrender comes with the capture
// and annexation of hexes.
void cMap::ReturnHexesToOwners(int /*countryId*/) {}
void cMap::AnnexCountryHexes(int /*loserId*/, int /*victorId*/) {}
