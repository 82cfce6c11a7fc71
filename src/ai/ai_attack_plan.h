// One attack the computer could make this impulse: the target, who steps
// aside and who moves in from which side, the odds that gives, and the own
// bombers and enemy fighters that could join it from the air.
#pragma once

#include <list>

#include "world/unit.h"

class cCountryAI;
class cJednostka;
class cJednostkaLotnicza;
struct sCountryAISettings;

struct sAIAttackPlan {
  // Every side empty (null, -1, -1, 0, -1), no attackers, empty lists.
  sAIAttackPlan();

  // Ready for the next target: target null, odds column 0, every side
  // (null, 0, 0, 0, 9999), no cost, no attackers and no good strikes. The
  // lists stay as they are until they are collected again.
  void Reset();

  // The own tactical bombers able to strike the (land) target, the strongest
  // first; and the enemy fighters able to intercept them.
  void CollectAirSupport(const cCountryAI& ai);
  void CollectInterceptors(const cCountryAI& ai);
  // Action points of the bombers that can strike: all of them without an
  // interceptor, else those that outclass the strongest interceptor.
  int CountGoodAirStrikes();
  // No own or allied unit covers the target's surroundings and every
  // attacker has a long way to go.
  bool IsExposed() const;

  void Print() const;
  void Log() const;

  cJednostka* target = nullptr;
  // Index = side of the target hex.
  sReachableHex departures[6];  // own units next to the target that step away first
  sReachableHex approaches[6];  // the attackers and the hex each attacks from
  int oddsColumn = 0;
  bool hasAttackers = false;
  int cost = 0;
  int goodAirStrikes = 0;
  std::list<cJednostkaLotnicza*> airSupport;
  std::list<cJednostkaLotnicza*> interceptors;
  int countryId = 0;
};

// The order of the plan list: sorted ascending, the best plan is the last
// (highest column, then a city target, then the cheapest).
bool ComparePlans(const sAIAttackPlan& a, const sAIAttackPlan& b);
// Drops every entry of the record's unit and every entry on the record's hex.
void RemoveApproaches(std::list<sReachableHex>& list, const sReachableHex& record);

// The country's thresholds: several sides at the first column of
// MultipleSideAttackPreferences, or at its second with as many good air
// strikes as its third; one side at the first of OneSideAttackPreferences.
bool QualifiesForMultiDirectionAttack(const sAIAttackPlan& plan, const sCountryAISettings& settings);
bool QualifiesForOneDirectionAttack(const sAIAttackPlan& plan, const sCountryAISettings& settings);
