// Land units (divisions and corps of infantry, mechanized and armoured troops,
// airborne divisions) and the Mulberry harbour, which stands on a hex like a
// land unit but never moves or fights.
#pragma once

#include <array>

#include "world/unit.h"

class cFleet;

// The computer's standing order of a land unit; the numbers are saved with it.
enum eAIOrder : int32_t {
  AI_ORDER_NONE = 0,
  AI_ORDER_GARRISON = 1,
  AI_ORDER_TEMPORARY_GARRISON = 2,  // until the right unit arrives
  AI_ORDER_IDLE = 3,
  AI_ORDER_ATTACK_CITY = 4,
  AI_ORDER_REINFORCE = 5,
  AI_ORDER_GO_TO_FRONT = 6,
  AI_ORDER_OBVIOUS_MOVE = 7,
  AI_ORDER_STAY_IN_REGION = 8,
  AI_ORDER_HOLD = 9,
  AI_ORDER_TO_TRANSPORT_PORT = 10,
  AI_ORDER_WAIT_FOR_TRANSPORT = 11,
  AI_ORDER_BUILD_UP = 12,
  AI_ORDER_BUILD_UP_ARRIVED = 13,
  AI_ORDER_TO_INVASION_PORT = 14,
  AI_ORDER_READY_TO_EMBARK = 15,
};

class cJednostkaLadowa : public cJednostka {
public:
  // Takes the next id of the game's land-unit counter.
  cJednostkaLadowa();
  cJednostkaLadowa(const cJednostkaLadowa&) = default;
  ~cJednostkaLadowa() override = default;

  void RecalculateEffectiveness() override;
  int MarkDeploymentHexes(bool mark) override;
  int ComputeMovementRange(bool quiet) override;
  void TakeBombardment(sCombatResult* result, cUnit* attacker, sHex* hex) override;
  // The fleet's unused battleships and cruisers (the marked ones, or all with
  // `allShips`) fire on the unit: its effectiveness falls, never its strength.
  void SufferShoreBombardment(cFleet* fleet, sCombatResult* result, bool allShips);
  // Takes the unit out of whichever list holds it and clears every pointer
  // to it: its hex (on the map only), its carrier, its commander, every
  // country's discovered list, the player controller (selection, move,
  // assault plan, undo record). Deletes it when the game owns it. Runs on
  // either thread; the list and hex change is made under the game lock.
  void Kill() override;

  void SetActionPoints(int value) override { actionPoints = value; }
  void ResetActionPoints() override;
  void FormatEffectivenessHint(std::wstring& out) override;
  float GetStrengthPoints() override;
  int GetStrength() override { return strength; }
  void AddStrength(int delta) override { strength += delta; }
  float GetMaxStrengthPoints() override;
  bool IsInMovementRange(int column, int row) override;
  float GetEffectiveStrengthPoints() override;
  bool MoveAside() override;
  void DrawCounter(float x, float y, float depth, int phase) override;
  void DrawCounterInRect(float left, float top, float right, float bottom) override;
  bool CanUpgrade(std::wstring* hint) override;
  float GetUpgradeCost() override;
  void Upgrade() override;
  bool CanLevelUp(std::wstring* hint) override;
  float GetLevelUpCost() override;
  void LevelUp() override;
  bool CanReinforce(std::wstring* hint) override;
  bool CanMoveStrategically(std::wstring* hint) override;
  bool CanAirborneAssault(std::wstring* hint) override;
  bool CanSeaTransport(std::wstring* hint) override;
  bool CanAmphibiousTransport(std::wstring* hint) override;
  // Never for land units; the hint says why.
  bool CanAirfight(std::wstring* hint) override;
  bool CanBombard(std::wstring* hint) override;
  bool CanNuclearStrike(std::wstring* hint) override;
  bool CanAirRecon(std::wstring* hint) override;
  // Either thread; the list and hex change is made under the game lock.
  void MoveToReservePool() override;
  virtual void SetStrength(int value) { strength = value; }

  // The computer's level-up, on the worker thread: it pauses for the player
  // to see it, holding no lock while it waits.
  void AiLevelUp();
  void KillWhileCarried();

  // --- The computer's orders, on the worker thread ---------------------------
  // Every computer move of the unit to a hex of its computed range: it leaves
  // its hex and its path is built under the game lock. A move the player sees
  // (the unit visible to him, the acting country's actions shown) has the
  // view follow it, sets state 10 and waits, holding no lock, while the main
  // thread walks it, then pauses "Delay/AIMoveAfter"; any other move is
  // walked here at once, step by step under the lock. False when the worker
  // is stopped meanwhile.
  bool MoveByComputer(int column, int row);
  //
  // To the hex when it is in the computed movement range and free, else to
  // the free entry nearest to it that is strictly nearer than the unit (the
  // first on ties); false when there is none or it is the unit's own hex.
  bool MoveTo(int column, int row);
  // Computes the range and moves to the entry, among those that leave action
  // points, nearest to the hex, the costlier on equal distance.
  void MoveToward(int column, int row);
  // A walk over friendly or enemy land from the unit toward its ultimate
  // target, each step nearer; only when it reaches the target does the unit
  // move (MoveTo the target). False, nothing moved, otherwise.
  bool TryMoveToUltimateTarget();
  // The cheapest free entry of the range that is not next to the hex and not
  // one of the taken hexes; copied to `out` and taken as hex `index` (0..5).
  // Unused taken slots hold (-1, -1).
  bool FindApproachHex(int column, int row, std::array<sReachableHex, 6>& taken, sReachableHex& out, int index);
  // Gives order `order` toward (column, row): over the city graph from the
  // supply city (else the region city) when `hops` is above 1, the first
  // city of the path as the target; directly otherwise. No path clears it.
  void BuildOrderPath(int order, int column, int row, int hops);
  // The path BuildOrderPath would follow, over cities the unit's side holds;
  // an empty path when the start is the destination. False when none.
  bool FindOrderPath(int column, int row, std::list<cCity*>& path) const;
  // Whether an order with `hops` toward (column, row) would find its way.
  bool HasOrderPath(int column, int row, int hops) const;
  // Land hops from the region city to the city on the hex; -1 when either is
  // missing (the order is cleared when the hex has no city).
  int CountHopsToCity(int column, int row);
  // Chooses the hex of a strategic move next to `city` (the city's own hex
  // or its first free friendly neighbour); the caller moves and pays.
  bool TransferStrategically(const cCity* city, int& outColumn, int& outRow);
  // No order: code 0 and every target (-1, -1).
  void ClearAiOrder();
  bool CanSwapWith(const cJednostkaLadowa* other) const;
  void SwapWith(cJednostkaLadowa* other);
  bool HasRetreatHex() const;
  bool IsFrozen() const { return freezeCounter > 0; }
  bool IsMulberry() const { return type == UNIT_MULBERRY; }
  // --- At sea and in the air ---------------------------------------------------
  // Boards a new ship of `shipType` (cargo or amphibious) in its own new
  // fleet at the port node `seaNodeId`, the fleet given the computer's order
  // `fleetAiOrder`. The country pays its sea transport or amphibious
  // invasion points once ship and fleet exist. Null, nothing paid or moved,
  // for a node outside the graph, another ship type or a unit off the map.
  // Either thread; the changes are made under the game lock.
  cFleet* LoadOntoTransport(int shipType, int seaNodeId, int fleetAiOrder);
  // The player's boarding from the unit panel: a new ship of the acting
  // country, named "transport_#%i" or "landing_task_force_#%i", joins that
  // country's moved fleet in the node, or else a new fleet "fleet_#%i" of
  // the unit's country. The unit's country pays once the ship is aboard a
  // fleet. Null, nothing paid or moved, as for LoadOntoTransport.
  cFleet* BoardShipFromPanel(int shipType, int seaNodeId, int actingCountryId);
  // The player's landing from the unit's ship on a coastal hex: a battle
  // with the unit there, or the risk of an unopposed landing. A hex held by
  // a unit not at war is refused with a log line, the unit still aboard.
  // True when the unit stands on the hex; a failed invader is killed and
  // must not be touched afterwards. Main thread.
  bool InvadeEmptyHex(int column, int row);
  // The computer's landing, on the worker thread: shown to the player with
  // the delays when he sees it, every wait made without the game lock. True
  // when the unit landed; a failed invader is killed.
  bool AmphibiousAssault(int column, int row);
  // A drop on the hex: `message` gets the air situation, the enemy's
  // activity, the losses and the outcome. `landed` (when given) tells
  // whether the unit stands on the hex now. An eliminated unit is left for
  // the caller to kill, since the caller still needs its name.
  void AirborneLanding(int column, int row, std::wstring& message, bool* landed = nullptr);

  // While a game loads: goes aboard the ship its transporter id names, from
  // the map's list into the ship's list of units aboard. A ship that cannot
  // carry it ends loading.
  void LoadIntoStartTransporter();

  // Strength points at a level for a land type; 0 (warned once) outside the table.
  float StrengthPointsAt(int level, int landType) const;

  cJednostkaMorska* transporter = nullptr;  // not owned
  int32_t eventsEffect = 0;
  int32_t aiOrder = AI_ORDER_NONE;  // eAIOrder
  int32_t aiTargetX = -1, aiTargetY = -1;
  int32_t aiUltimateTargetX = -1, aiUltimateTargetY = -1;
  int32_t turnsSinceParadrop = 0;
  bool movedWithoutActionPoints = false;
  int32_t entrenchment = 0;
  int32_t lastX = -1, lastY = -1;
  int32_t transporterId = -1;
};

class cMulberry : public cJednostkaLadowa {
public:
  cMulberry() = default;
  cMulberry(const cMulberry&) = default;

  void SetSupplySourceX(int) override { supplySourceX = -1; }
  void SetSupplySourceY(int) override { supplySourceY = -1; }
  void SetSupply(int level) override;
  void AddActionPoints(int) override { actionPoints = 0; }
  void SetMaxActionPoints(int) override { startingActionPoints = 0; }
  void SetActionPoints(int) override { actionPoints = 0; }
  void ResetActionPoints() override { actionPoints = 0; }
  void AddStrength(int delta) override;
  void SetStrength(int value) override;
  // A harbour has no strength-point column: its points are its stored strength.
  float GetStrengthPoints() override { return static_cast<float>(strength); }
  float GetMaxStrengthPoints() override { return static_cast<float>(strength); }

  int32_t monthsLeft = 0;

private:
  void RestoreStrength();
};
