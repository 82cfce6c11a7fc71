// The scenario designer's instructions to the computer opponent of one
// country, filled from ai_data.csv; a key the file leaves out keeps the
// default set here.
#pragma once

#include <cstdint>
#include <list>
#include <utility>

class cCity;

struct sAiTarget {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wantedStrength = -1;  // -1: unlimited
};

struct sAiPurchaseData {
  int32_t code = 99;
  float value = -1.0f;
};

struct sCountryAISettings {
  sCountryAISettings() = default;
  sCountryAISettings(const sCountryAISettings&) = default;
  sCountryAISettings& operator=(const sCountryAISettings&) = default;

  // The value stored for a sea node in SeaZonesToPatrol; 0 when absent.
  int GetSeaZonePatrolValue(int seaNodeId) const;

  bool MakesSeaInvasions = false;
  int32_t MaxNumberOfFrontsForSeaInvasion = 2;
  int32_t CurrentSeaInvasionTarget = -1;
  // City lists hold cities of the game; they are not owned.
  std::list<cCity*> ObligatorySeaInvasionTargets;
  std::list<sAiTarget> CurrentTargets;
  std::list<cCity*> DoNotAttackCities;
  std::list<cCity*> ExtraCitiesToGarrison;
  std::list<std::pair<int32_t, int32_t>> SeaZonesToPatrol;  // sea node id, value
  std::list<int32_t> PurchaseQueue;
  int32_t FortLevelToHoldAtAllCost = 5;
  int32_t DesiredLandForcesStructure[5] = {10, 20, 30, 20, 10};
  int32_t DesiredTechLevels[7] = {1, 1, 1, 1, 1, 1, 0};
  int32_t DesiredStrategicMovementPoints = 0;
  int32_t NewUnitPurchasePreferences[14] = {10, 10, 5, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
  sAiPurchaseData NewUnitPurchaseData[3];
  int32_t MultipleSideAttackPreferences[3] = {5, 3, 4};
  int32_t OneSideAttackPreferences[3] = {4, 2, 2};
  int32_t AllianceEntryPolicy = 0;
  std::list<int32_t> CountriesToPress;
  bool TransportsUnitsToFrontsBySea = false;
  float MinRatioToPatchFront = 2.5f;
  int32_t MaxUnitCountOnFront = 15;
  int32_t MaxCoveringUnitDistance = 3;
  int32_t MaxSafeMoveCost = 5;
  float ShoreBombardmentSingleUse[2] = {1.0f, 1.0f};  // fractions; the file holds percentages
  int32_t CarrierTargetsPriorities[9] = {90, 80, 70, 60, 50, 40, 30, 20, 10};
};
