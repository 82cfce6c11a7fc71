// What the computer looks for at sea: carrier targets, sea nodes with enemy
// ships, and the order of its fronts for shipping units to them.
#pragma once

#include <set>
#include <vector>

class cFleet;
struct sAIFront;
struct sHex;

// The hexes of one carrier target kind (0..8; 1..4 never give any) around
// the fleet's node. The sea graph counts the ships as the fleet's country
// sees them only during the search; afterwards the counters are what they
// were, so the human's view never shows the computer's.
void CollectCarrierTargets(cFleet* fleet, std::vector<sHex*>& targets, int kind);
// The nodes of `nodes` holding a ship of a country at war with the country,
// appended in the set's order.
void CollectSeaNodesWithEnemyShips(const std::set<int>& nodes, std::vector<int>& out, int countryId);
// A ship of a country at war with the country is in a fleet at the node.
bool HasEnemyShipsAtNode(int countryId, int nodeId);
// The weaker front first.
bool CompareFrontsByRatio(const sAIFront& a, const sAIFront& b);
