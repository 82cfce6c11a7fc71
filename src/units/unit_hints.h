// The unit panel's predicates of air units, written against what they read
// of the unit and the few facts that come from the air operations (target
// counts, the reconnaissance flag, the level-up cost). The air unit's own
// predicates answer through these.
#pragma once

#include <string>

class cJednostka;

namespace airhints {

struct sAirFacts {
  float levelUpCost = 0.0f;
  int airfightTargets = 0;     // MarkAirfightTargets without marking
  int bombardmentTargets = 0;  // MarkBombardmentTargets without marking
  int nuclearTargets = 0;      // MarkNuclearTargets without marking
  int reconTargets = 0;        // MarkReconTargets without marking
  bool reconDone = false;
};

// Each writes the hint of the first failing test into `hint` when given.
bool CanUpgrade(const cJednostka& unit, std::wstring* hint);
bool CanLevelUp(const cJednostka& unit, const sAirFacts& facts, std::wstring* hint);
bool CanReinforce(const cJednostka& unit, std::wstring* hint);
bool CanMoveStrategically(const cJednostka& unit, std::wstring* hint);
bool CanAirborneAssault(const cJednostka& unit, std::wstring* hint);
bool CanSeaTransport(const cJednostka& unit, std::wstring* hint);
bool CanAmphibiousTransport(const cJednostka& unit, std::wstring* hint);
bool CanAirfight(const cJednostka& unit, const sAirFacts& facts, std::wstring* hint);
bool CanBombard(const cJednostka& unit, const sAirFacts& facts, std::wstring* hint);
bool CanNuclearStrike(const cJednostka& unit, const sAirFacts& facts, std::wstring* hint);
bool CanAirRecon(const cJednostka& unit, const sAirFacts& facts, std::wstring* hint);

}  // namespace airhints
