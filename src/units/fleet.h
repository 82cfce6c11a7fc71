// A fleet: the ships of one country at one node of the sea graph. It moves
// from node to node within a hop limit per impulse and is what shore
// bombardment, carrier strikes and naval reconnaissance act from.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class cCommander;
class cJednostkaMorska;
struct sCombatResult;
struct sHex;
struct sWezelGrafuMorz;

// Map marks of the fleet's target areas and reach.
constexpr int32_t kMarkFleetRecon = 0x100;
constexpr int32_t kMarkFleetLandTarget = 0x200;
constexpr int32_t kMarkFleetSeaTarget = 0x4000;
constexpr int32_t kMarkReachableNode = 0x8000;

class cFleet;

class cFleet {
public:
  static constexpr size_t kNameLength = 99;

  // Empty lists, no AI order or destination, active. The creator sets id,
  // name, country, node, formation and moved.
  cFleet() = default;
  // A new fleet at the source's node with the source's marked ships, which
  // stay in the source's list until the caller removes them.
  static cFleet* CreateSplit(cFleet& source);
  ~cFleet() = default;
  cFleet(const cFleet&) = delete;
  cFleet& operator=(const cFleet&) = delete;

  // Takes the fleet out of the game's list and deletes it; its ships are not
  // touched. Either thread; the list change is made under the game lock.
  static void Destroy(cFleet* fleet);

  // Makes a fleet with the next fleet id, named "fleet_#%i", and appends it
  // to the game's list. Under the game lock.
  static cFleet* CreateNew(int countryId, int seaNodeId, int formation, bool moved);

  void SetName(const std::wstring& text) { name = text.substr(0, kNameLength); }

  // Null (logged as fatal) for a node id outside the graph.
  sWezelGrafuMorz* GetSeaNode() const;
  int GetHopsToFriendlyPort() const;
  // Also forgets every ship's sea-zone assignment.
  int GetTotalHitPoints();
  int GetTotalMaxHitPoints() const;
  float GetTotalCombatValue() const;
  int RollConvoyDamage() const;
  cCommander* GetBestCommander() const;
  bool HaveSameSeaZoneAssignment(int& outId) const;

  void ClearShipMarks();
  void MarkShipsAssignedTo(int seaNodeId);
  void RemoveMarkedShips();
  void TransferMarkedShipsTo(cFleet& other);

  int ComputeReachableNodes();
  bool CanReachNode(int seaNodeId);
  void MarkReachableNodes();
  void MoveToward(int seaNodeId);
  // Out of a port that became enemy into the first neighbouring sea zone;
  // false when there is none.
  bool LeaveEnemyPort();

  bool ShoreBombard(sHex* hex, sCombatResult* result, bool allShips);
  int MarkAirStrikeTargets(bool mark);
  int MarkShoreBombardmentTargets(bool mark);
  int MarkAirReconArea(bool mark);

  int32_t country = 0;
  std::list<int32_t> reachableNodes;
  int32_t id = 0;
  std::wstring name;
  int32_t seaNode = -1;
  int32_t formation = 0;  // 0 regular, 1 raiders
  std::vector<cJednostkaMorska*> ships;  // not owned; in the order they joined
  bool moved = false;
  int32_t aiOrder = 0;
  int32_t aiDestinationNode = -1;
  int32_t invasionHexX = -1, invasionHexY = -1;
  bool active = true;

private:
  void MoveToNode(int seaNodeId);
  // The land hexes within r of the node's coast, each once, not yet carrying `mask`.
  template <typename Fn>
  void ForCoastalReach(int r, int32_t mask, Fn visit) const;
  // Row 157 or 158 scaled by the owner's aircraft range factor.
  int ScaledRange(int row) const;
};

// The element at min(index, size - 1); null for an empty vector.
template <typename T>
T* PtrVectorAtClamped(const std::vector<T*>& v, size_t index) {
  if (v.empty()) return nullptr;
  return v[index < v.size() ? index : v.size() - 1];
}
