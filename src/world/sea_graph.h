// The seas as a graph: sea zones and ports as nodes, one-way edges between
// them, some guarded by a passage hex whose controller decides who may pass.
// Fleets, convoys and sea battles move on it; its shape never changes in play.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/cursor.h"

class cFleet;
class cJednostkaMorska;
class cUnit;
struct sCombatResult;
struct sConvoyResult;
struct sHex;

struct sSeaEdge {
  int target = 0;
  int passX = -1;  // -1: no passage hex
  int passY = -1;
};

// Ship counts by type 40..45: carrier, battleship, cruiser, submarine,
// cargo ship, amphibious ship.
constexpr int kShipTypeCount = 6;

// What a node's tooltip box shows, copied from the node when the cursor
// comes over it: the rows of ship counts the viewer may know of (own,
// allied, enemy), each shown or not.
class cSeaNodeTooltip final : public cHoverable {
public:
  void GetTooltipSize(int* width, int* height) override;
  void DrawTooltip(int x, int y) override;

  std::wstring name;
  bool isSeaZone = false;
  int portSize = 0;
  int maxPortSize = 0;
  bool rowShown[3] = {};
  int rows[3][kShipTypeCount] = {};
};

struct sWezelGrafuMorz {
  int id = 0;
  int isSeaZone = 0;
  int maxPortSize = 0;
  int portSize = 0;
  std::wstring name;
  int mainHexX = 0, mainHexY = 0;
  cUnit* shownOwnShip = nullptr;  // not owned
  int ownMarkerX = 0, ownMarkerY = 0;
  cUnit* shownEnemyShip = nullptr;  // not owned
  int enemyMarkerX = 0, enemyMarkerY = 0;
  std::list<sSeaEdge> edges;
  std::set<int> convoyCountries;
  int ownShips[kShipTypeCount] = {};
  int alliedShips[kShipTypeCount] = {};
  int enemyShips[kShipTypeCount] = {};
  int searchDistance = 0;
  int searchPredecessor = 0;

  // 0 for a port; else hops to the nearest port held by the country or an
  // ally over edges it may use; -1 when none is reachable.
  int GetDistanceToFriendlyPort(int countryId) const;
  void GetFleets(std::list<cFleet*>& out) const;
  void AddConvoyCountry(int countryId) { convoyCountries.insert(countryId); }
  bool HadConvoyInSeaZone(int countryId) const { return convoyCountries.count(countryId) != 0; }
  int CountOwnShips() const;
  int CountVisibleEnemyShips() const;
  // Spot mode keeps the enemy counts.
  void ResetShipCounters(bool spotMode);
  // Ships of a country without their own commander borrow the best one of
  // the country's fleets here; 0 or below does it for every country present.
  void ShareBestCommander(int countryId);

  // What the graph's viewing country sees here. Spot mode (a fleet entering,
  // a reconnaissance) may only reveal more enemy ships; full mode rolls each
  // enemy ship's sighting again.
  void CalculateNavalVisibility(bool spotMode);
  void CalculateNavalVisibilityFor(int countryId, bool spotMode);
  // The displayed ships are chosen again from the ships now here.
  void ChooseMarkerShips(bool pickOwn, bool pickEnemy);
  // A fleet of the viewing country left: its ships leave the own counts.
  void RemoveFleetFromCounts(const cFleet* fleet);
  // The strongest carrier here or fighter in reach at war with the
  // attacker; carriers are tried first and keep their place on equal power.
  cUnit* FindInterceptor(int attackerCountryId);

  // What falls on the node itself, and its drawing; they come with the
  // sea-zone actions and the map drawing.
  void SufferNuclearStrike(sCombatResult* result);
  // This node's pictures that lie on the hex (column, row) drawn at (x, y):
  // the shown ships on the marker hexes, the port, the sea zone and its name.
  // Nothing with `skip`.
  void DrawOnHex(float x, float y, int column, int row, bool shipsOnly, bool skip);
  // An air or carrier strike on this port or sea zone, aimed at a hex of it.
  void SufferBombardment(sCombatResult* result, cUnit* attacker, sHex* target);
  // The tooltip box of the node as the graph's viewing country sees it now.
  std::unique_ptr<cHoverable> MakeTooltip() const;
};

class cSeaGraph {
public:
  // sea_nodes.csv from the folder format (one "%s" for the file name).
  // Errors in the table end loading.
  void LoadSeaNodes(std::wstring_view folderFormat);
  // sea_edges.csv of the scenario folder "data\scenarios\<name>".
  void LoadSeaEdges(std::wstring_view scenarioName);
  // The same from a given path; the scenario form joins its path and calls this.
  void LoadSeaEdgesFrom(std::wstring_view path);
  // sea_nodes.csv into a save folder; false when it could not be written.
  bool SaveSeaNodes(std::wstring_view folder) const;

  // Null for an id that is no node.
  sWezelGrafuMorz* GetNode(int id);
  const sWezelGrafuMorz* GetNode(int id) const;
  int GetNodeCount() const { return static_cast<int>(nodes.size()); }

  int FindNodeAtMainHex(int x, int y) const;
  int FindAdjacentSeaZone(int nodeId) const;
  bool HasUsableEdge(int fromId, int toId, int countryId) const;
  // Breadth-first route from `from` to `to`: the start first, the destination
  // last. Friendly-only admits only ports held by the country or an ally;
  // otherwise a port is refused only when the country is at war with its holder.
  bool FindSeaRoute(int from, int to, int countryId, bool friendlyOnly, std::list<int>& route);
  // The percentage chance that an enemy attacks the convoy, from the sea
  // transport points it still carries. Defined with the convoy attacks
  // (units), which know the fleets and ships.
  int GetConvoyAttackChance(const sConvoyResult& convoy) const;
  // Enemy fleets and raiders at the node may attack the country's convoy
  // passing it: the losses and the route text go into `convoy`. Defined with
  // the convoy attacks (units).
  void AttackConvoyInNode(int countryId, int nodeId, sConvoyResult& convoy, bool lastNode);
  void ClearConvoyCountries();
  // Every node in id order, seen by the country.
  void CalculateNavalVisibilityAll(int countryId, bool spotMode);

  // While on (its normal state), allied and enemy ships in a port are
  // neither counted nor shown; reconnaissance lifts it for its own look.
  static std::atomic<bool> portRestriction;

  std::vector<sWezelGrafuMorz> nodes;
  int viewingCountry = 0;

private:
  bool EdgeOpen(const sSeaEdge& edge, int countryId) const;
};
