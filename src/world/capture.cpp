#include "world/map.h"

// Annexation on surrender comes with the capture of hexes.
void cMap::AnnexCountryHexes(int /*loserId*/, int /*victorId*/) {}
