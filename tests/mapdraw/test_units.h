// Air units and ships that can be made before their classes are complete:
// only their counters are of interest to the drawing tests.
#pragma once

#include <string>

#include "units/air_unit.h"
#include "units/naval_unit.h"

namespace mapdrawtest {

// Every override is a stub. The predicates refuse, costs and ranges are zero, and strength is
// fixed at 7 out of a maximum of 10, so a drawing test gets stable counters without any rule code
// running. SetActionPoints is the one override that writes state, storing into actionPoints.
// Effective strength is the strength field as a float, so it follows that field while the fixed
// getters do not.
struct TestAirUnit : cJednostkaLotnicza {
  void RecalculateEffectiveness() override {}
  int MarkDeploymentHexes(bool) override { return 0; }
  int ComputeMovementRange(bool) override { return 0; }
  void SetActionPoints(int v) override { actionPoints = v; }
  void ResetActionPoints() override {}
  void FormatEffectivenessHint(std::wstring&) override {}
  float GetStrengthPoints() override { return 7; }
  int GetStrength() override { return 7; }
  void AddStrength(int) override {}
  float GetMaxStrengthPoints() override { return 10; }
  bool IsInMovementRange(int, int) override { return false; }
  float GetEffectiveStrengthPoints() override { return static_cast<float>(strength); }
  bool MoveAside() override { return false; }
  bool CanUpgrade(std::wstring*) override { return false; }
  float GetUpgradeCost() override { return 0; }
  void Upgrade() override {}
  bool CanLevelUp(std::wstring*) override { return false; }
  float GetLevelUpCost() override { return 0; }
  void LevelUp() override {}
  bool CanReinforce(std::wstring*) override { return false; }
  bool CanMoveStrategically(std::wstring*) override { return false; }
  bool CanAirborneAssault(std::wstring*) override { return false; }
  bool CanSeaTransport(std::wstring*) override { return false; }
  bool CanAmphibiousTransport(std::wstring*) override { return false; }
  bool CanAirfight(std::wstring*) override { return false; }
  bool CanBombard(std::wstring*) override { return false; }
  bool CanNuclearStrike(std::wstring*) override { return false; }
  bool CanAirRecon(std::wstring*) override { return false; }
  void MoveToReservePool() override {}
};

// Only deployment marking and movement range are replaced, both reporting zero; everything else
// comes from the naval base class.
struct TestShip : cJednostkaMorska {
  int MarkDeploymentHexes(bool) override { return 0; }
  int ComputeMovementRange(bool) override { return 0; }
};

}  // namespace mapdrawtest
