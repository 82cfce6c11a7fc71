// Unit counters on the map and in dialogs: the order of the sprite-set
// entries each category's table holds.
#pragma once

namespace counters {

// Land tables: sprites 0..8, labels 9..11, flag 12, base 13.
enum eLandEntry {
  kLandFrame = 0, kLandLevel, kLandSize, kLandActionPoints, kLandLowSupply, kLandReinforce, kLandFrozen,
  kLandCommander, kLandAttack, kLandName, kLandApText, kLandStrength, kLandFlag, kLandBase,
};
// Air tables: sprites 0..6, labels 7..9, flag 10, base 11.
enum eAirEntry {
  kAirFrame = 0, kAirLevel, kAirActionPoints, kAirAttack, kAirReinforce, kAirLowSupply, kAirCommander,
  kAirName, kAirApText, kAirStrength, kAirFlag, kAirBase,
};
// Naval tables (1.03 layout): sprites 0..3, bar 4, labels 5..6, flag 7, base 8.
enum eNavalEntry {
  kNavalFrame = 0, kNavalCommander, kNavalMayFire, kNavalActiveFleet, kNavalBar, kNavalShipName,
  kNavalFleetName, kNavalFlag, kNavalBase,
};

// Counters drawn into a rectangle sit at this depth: every element is drawn
// a little nearer than the base, and nearer than 0 would leave the depth range.
constexpr float kRectDepth = 0.01f;

}  // namespace counters
