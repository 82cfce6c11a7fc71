// Naval units: carriers, battleships, cruisers, submarines, cargo and
// amphibious ships. A ship never stands on a hex: it sails in a fleet at a
// node of the sea graph, or waits in the naval reserve pool.
#pragma once

#include <cstdint>
#include <string>

#include "world/unit.h"

class cFleet;
class cJednostkaLadowa;

// Map mark of the ports where a ship may be deployed.
constexpr int32_t kMarkShipDeploy = 0x40;

class cJednostkaMorska : public cUnit {
public:
  // The id is the creator's to give (tables, purchases, boarding).
  cJednostkaMorska() { category = UNIT_CATEGORY_NAVAL; }
  cJednostkaMorska(const cJednostkaMorska&) = default;
  ~cJednostkaMorska() override = default;

  bool ResolveInterception(cUnit* interceptor, sCombatResult* result) override;
  void UpdateCommanderInRange() override {}
  void RecalculateEffectiveness() override {}
  int MarkDeploymentHexes(bool mark) override;
  int ComputeMovementRange(bool) override { return 0; }
  void TakeBombardment(sCombatResult* result, cUnit* attacker, sHex* hex) override;
  // Ships leave play only through Destroy.
  void Kill() override {}

  // Hit points stay within 0 .. maximum.
  void AddHitPoints(float delta);
  void RestoreMinimumHitPoints();
  float GetCombatValue() const;
  int RollConvoyDamage() const;
  int GetImpulsesSincePort() const;
  int GetHopsBeyondRange() const;
  int GetAttackChance() const;
  int RollHit() const;
  int GetSurpriseAttackChance() const;
  void PrepareForSeaBattle();

  // A carrier's or raiding submarine's strike on an enemy ship in its sea
  // zone before the sea battles. `message` gets "wait..." first, then the
  // outcome; true when a target was attacked. A sunk target stays for the
  // sea battles to remove.
  bool LaunchSurpriseAttack(std::wstring& message);
  // The ship looks at the ships of a sea node, ports included.
  void ReconSeaNode(int seaNodeId);
  // A carrier's aircraft look at the hexes around (column, row) as far as
  // the country's aircraft technology reaches.
  void ReconHex(int column, int row);

  // Counts, and with `mark` marks (0x40, value -1), the hexes the carried
  // land unit may be put ashore on: for an amphibious ship at sea every
  // coastal hex of its zone that an enemy holds or owns and no friendly
  // unit stands on; in port the port's hex and its free friendly
  // neighbours. The map's last column and row are never offered.
  int MarkUnloadHexes(bool mark);
  // In port: the carried unit goes ashore on the port's hex or its first
  // free friendly neighbour (only looked for with `checkOnly`). True when
  // there is such a hex. The caller destroys the emptied ship.
  bool UnloadCargoInPort(bool checkOnly);
  // The first free hex of the side's land at the port of `nodeId` (its city
  // hex, then its neighbours in direction order); null when none is free.
  static const sHex* FreeLandingHexAtPort(int nodeId, int countryId);
  // Puts the carried unit on (column, row), supplied from the port city at
  // (portColumn, portRow); a cargo ship's country gets its sea transport
  // points back. False, nothing changed, without cargo, for a ship that
  // carries no troops or a hex that is taken or off the map. The caller
  // destroys the emptied ship.
  bool UnloadCargoAt(int column, int row, int portColumn, int portRow);

  // The player's and the computer's placing of a ship of the reserve pool:
  // it joins the last own fleet at the node that has not moved, or a new one.
  void DeployAtSeaNode(int seaNodeId);
  // A scripted event's placing: any own fleet at the node takes the ship.
  // A node id outside the graph is logged and the ship stays in the pool.
  void AssignToSeaNode(int seaNodeId);
  // Takes the ship out of the game and deletes it, with its fleet when it is
  // the last ship. Its cargo is killed, or left aboard without a carrier.
  // Every pointer to it goes: the sea-battle grid, the nodes' shown ships,
  // its fleet, its commander, the cargo's carrier, the naval list. Either
  // thread; the whole run holds the game lock.
  void Destroy(bool killCarriedUnit);

  // With `battleIcons` the sea-battle grid's icons show for `side` (0 or 1).
  // On the map a ship shows neither battle icons nor a side.
  void DrawCounter(float x, float y, float depth, int phase) override;
  void DrawCounter(float x, float y, float depth, bool battleIcons, int side);
  void DrawBattleCounter(float x, float y, float depth, int side) override { DrawCounter(x, y, depth, true, side); }
  void DrawCounterInRect(float left, float top, float right, float bottom);

  // The technology that acts as the ship's level: submarine technology for a
  // submarine, naval technology for the others.
  int GetTechLevel() const;
  bool IsTooLongAtSea() const;

  int32_t fleetId = -1;
  // The ship's place in its fleet as a save has it (-1: none); orders the
  // fleet's ships while the game loads.
  int32_t placeInFleet = -1;
  cFleet* fleet = nullptr;  // not owned
  int32_t hitPoints = 0;
  int32_t maxHitPoints = 0;
  cJednostkaLadowa* carriedUnit = nullptr;  // not owned
  bool marked = false;
  bool mayFire = false;
  bool movedInBattle = false;
  bool fleetActiveInBattle = false;
  bool shoreBombardmentDone = false;
  bool airstrikeDone = false;
  bool reconDone = false;
  bool canBeRepaired = false;
  int32_t seaZoneAssignment = -1;
  int32_t lastImpulseInPort = 0;

private:
  // Column of a per-type ship table (0..5); -1 (warned once) for another type.
  int ShipColumn() const;
  void PlaceIntoFleet(int seaNodeId, bool unmovedOnly);
};
