// Helpers of the computer's operations that stand apart from its object:
// the path search of the line of defence, the line's neighbour tests, the
// ring search for an enemy city and the current targets list.
#pragma once

#include <functional>
#include <list>
#include <vector>

#include "world/ai_settings.h"
#include "world/map.h"

class cCity;
class cCountry;

// Every path from (x, y) to the target over land of the country, its allies
// and its enemies that never moves away from the target nor folds back, at
// most maxLength + 1 hexes long; `visit` sees each in a fixed order. `path`
// is the path so far, restored on return.
void EnumerateDefencePaths(cMap& map, cCountry* country, int x, int y, int targetX, int targetY,
                           std::vector<HexCoord>& path, const std::function<void(const std::vector<HexCoord>&)>& visit,
                           int maxLength);
// The hex's neighbours marked 3 in the byte grid; `last` the last of them.
int CountLineNeighbours(cMap& map, int x, int y, HexCoord& last);
// Exactly two neighbours marked 3, in consecutive directions (5 and 0 are
// not): the two bridge the hex.
bool IsLineCorner(cMap& map, int x, int y);
// The first city at war with the country found ring by ring up to `radius`
// from the start; a resource site only when nothing else is in reach.
cCity* FindNearestEnemyCity(int x, int y, const cCountry* country, int radius);
// Removes every entry equal to `entry`.
void RemoveCurrentTarget(std::list<sAiTarget>& targets, sAiTarget entry);
