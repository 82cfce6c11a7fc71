// Land units (divisions and corps of infantry, mechanized and armoured troops,
// airborne divisions) and the Mulberry harbour, which stands on a hex like a
// land unit but never moves or fights.
#pragma once

#include "units/unit.h"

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
  bool CanSwapWith(const cJednostkaLadowa* other) const;
  void SwapWith(cJednostkaLadowa* other);
  bool HasRetreatHex() const;
  bool IsFrozen() const { return freezeCounter > 0; }
  bool IsMulberry() const { return type == UNIT_MULBERRY; }
  // While a game loads: goes aboard the ship its transporter id names, from
  // the map's list into the ship's list of units aboard. A ship that cannot
  // carry it ends loading.
  void LoadIntoStartTransporter();

  // Strength points at a level for a land type; 0 (warned once) outside the table.
  float StrengthPointsAt(int level, int landType) const;

  cJednostkaMorska* transporter = nullptr;  // not owned
  int32_t eventsEffect = 0;
  int32_t aiOrder = 0;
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
