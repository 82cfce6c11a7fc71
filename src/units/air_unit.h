// Air units: fighters, tactical and strategic bombers. They stand on land
// hexes or wait in the reserve pool, rebase within a range set by the
// country's aircraft technology, and strike, scout and fight within their
// operational range.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "world/unit.h"

// What a rebase scan asks about enemy land units; the computer opponent,
// which keeps the list of them, answers.
class cEnemyLandQueries {
public:
  virtual ~cEnemyLandQueries() = default;
  virtual int GetDistanceToNearestEnemyLandUnit(int column, int row) const = 0;
  virtual int CountEnemyLandUnitsNear(int column, int row, int distance) const = 0;
};

// A rebase candidate of the computer opponent.
struct sAirRebaseHex {
  int32_t x = 0;
  int32_t y = 0;
  int32_t distanceToEnemy = 0;
  int32_t enemiesInRange = 0;
};

// Map marks of the air unit's scans.
constexpr int32_t kMarkRebase = 0x80;
constexpr int32_t kMarkRecon = 0x100;
constexpr int32_t kMarkLandTarget = 0x200;
constexpr int32_t kMarkBombard = 0x400;
constexpr int32_t kMarkNuclear = 0x1000;
constexpr int32_t kMarkAirfight = 0x2000;
constexpr int32_t kMarkFleetReach = 0x8000;
constexpr int32_t kMarkSeaTarget = 0x10000;

// The range factor of an aircraft technology level: row 151 by level 1..5 as
// a fraction; level 0 reads row 150 field 5 the same way. 0 (warned once)
// for a level outside 0..5.
float AirRangeFactor(const sRulesConstants& rules, int aircraftLevel);

class cJednostkaLotnicza : public cJednostka {
public:
  // Takes the next id of the game's air-unit counter.
  cJednostkaLotnicza();
  cJednostkaLotnicza(const cJednostkaLotnicza&) = default;
  ~cJednostkaLotnicza() override = default;

  bool ResolveInterception(cUnit* interceptor, sCombatResult* result) override;
  void RecalculateEffectiveness() override { effectiveness = 100; }
  int MarkDeploymentHexes(bool mark) override;
  int ComputeMovementRange(bool quiet) override { return MarkRebaseHexes(!quiet); }
  void TakeBombardment(sCombatResult* result, cUnit* attacker, sHex* hex) override;
  // Takes the unit out of whichever list holds it (map list or reserve pool)
  // and clears every pointer to it: its hex (on the map only), its
  // commander, every country's discovered list, the player controller.
  // Deletes it when the game owns it. Either thread; the list and hex change
  // is made under the lock.
  void Kill() override;

  void SetActionPoints(int value) override { actionPoints = value; }
  void ResetActionPoints() override;
  void FormatEffectivenessHint(std::wstring& out) override;
  float GetStrengthPoints() override { return static_cast<float>(strength); }
  int GetStrength() override { return strength; }
  void AddStrength(int delta) override { strength += delta; }
  float GetMaxStrengthPoints() override;
  bool IsInMovementRange(int, int) override { return false; }
  float GetEffectiveStrengthPoints() override { return static_cast<float>(strength); }
  bool MoveAside() override { return false; }
  // The counter on the map and in dialogs.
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
  bool CanAirfight(std::wstring* hint) override;
  bool CanBombard(std::wstring* hint) override;
  bool CanNuclearStrike(std::wstring* hint) override;
  bool CanAirRecon(std::wstring* hint) override;
  // Either thread; the list and hex change is made under the game lock.
  void MoveToReservePool() override;

  int GetOperationalRange() const;
  int GetRebaseRange() const;

  // The scans count what the unit may do; with `mark` the hexes are marked.
  int MarkRebaseHexes(bool mark);
  int MarkReconTargets(bool mark);
  int MarkAirfightTargets(bool mark);
  int MarkBombardmentTargets(bool mark);
  int MarkNuclearTargets(bool mark);
  void MarkOperationalRange();
  // The same range marks for any land or air unit: an airborne division's
  // drop range is measured as an aircraft's.
  static void MarkOperationalRangeOf(const cJednostka& unit);

  bool IsSeaNodeInRange(int seaNodeId) const;
  void CollectSeaNodesInRange(std::set<int>& out) const;
  // Candidates near friendly cities, scored by the computer opponent.
  void CollectRebaseHexes(std::vector<sAirRebaseHex>& out, const cEnemyLandQueries& ai) const;
  // Null when no enemy unit of the type is within the operational range.
  cJednostkaLotnicza* FindWeakestEnemyAirUnit(int type) const;

  // This unit is attacked in the air by an air unit or a carrier; an
  // attacker brought down is only flagged in the result, its caller takes it
  // out. This unit, when brought down, is killed here: nothing of it may be
  // used after the call when the result says so.
  void Airfight(sCombatResult* result, cUnit* attacker);
  // A reconnaissance of the hexes around (column, row); false when an
  // interceptor stopped it before anything was seen.
  bool ReconHex(int column, int row, sCombatResult* result);
  // A reconnaissance of a sea node, which counts the ships in a port too;
  // an id of 0 or below does nothing. False when intercepted.
  bool ReconSeaNode(int seaNodeId, sCombatResult* result);
  // Every unit within the bomb's radius dies, the cities there lose
  // production and the countries hit and their allies grow restless.
  void NuclearStrike(sHex* target, sCombatResult* result);

  // With no commander of its own or in range the rolls fail and the factor is 0.
  bool RollCommanderNoLosses() const;
  bool RollCommanderDoubleDamage() const;
  int GetCommanderSkillFactor() const;

  // The player's rebase onto a marked hex; returns the target hex.
  sHex* MoveToHex(int column, int row);
  // The computer's rebase, on the worker thread: it pauses for the player to
  // see it when shown, holding the game lock only for the hex changes.
  void RebaseTo(int column, int row);
  // The computer's level-up, on the worker thread; no lock is held while it waits.
  void AiLevelUp();

  bool reconDone = false;

private:
  // The aircraft range factor of the owner.
  float RangeFactor() const;
  int CommanderValue(int field) const;
};
