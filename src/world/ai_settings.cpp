/*
 * Finds a sea node's patrol value by walking the list in order.
 */
#include "world/ai_settings.h"

int sCountryAISettings::GetSeaZonePatrolValue(int seaNodeId) const {
  for (const auto& [node, value] : SeaZonesToPatrol) {
    if (node == seaNodeId) return value;
  }
  return 0;
}
