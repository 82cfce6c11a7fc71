// A city on one land hex: supply source, producer, holder of victory points,
// possibly a port or a resource site. Control and ownership are its hex's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cUnit;
struct sCombatResult;
struct sHex;
struct sRulesConstants;

class cCity {
public:
  enum eType : int32_t { kRegularSupply = 0, kRegular = 1, kPortSupply = 2, kPort = 3, kResources = 4 };

  cCity() = default;
  // A copy starts with empty per-country vectors and hop counts.
  cCity(const cCity& other);
  cCity& operator=(const cCity&) = delete;

  const std::wstring& GetName() const { return name; }
  // The text of the type's key; an unknown type has a text of its own.
  std::wstring GetTypeText() const;
  // The ids of the city's hex; 0 when the city lies on no hex of the game's map.
  int GetControllerId() const;
  int GetOwnerId() const;
  int GetOriginalOwnerId() const;
  bool IsPort() const { return type == kPortSupply || type == kPort; }
  // The first sea node whose main hex is the city's hex. None is a data
  // error: logged, and -1 for the caller to refuse.
  int GetSeaNodeId() const;

  // Where a unit of the country may be placed at the city: the city hex, else
  // the first neighbour in direction order that is land, held by the country
  // or an ally and empty; (-1, -1) when there is none.
  std::pair<int, int> FindFreeHexForUnit(int countryId) const;
  // False when a neighbour on the map is land and empty.
  bool AreAllLandNeighboursOccupied() const;
  // Two enemy units next to it and no empty land or other unit around.
  bool IsBesieged() const;

  // Land hops from this city to the city of every graph node, -1 unreachable.
  void ComputeHopCounts();
  // -1 (logged) for a city without a node or a node the counts do not cover.
  int GetHopsTo(const cCity& other) const;

  // The city on the map; the map drawing fills this in.
  void DrawCounter(float x, float y, bool baseAllowed, int phaseParity, const sHex* hex, int variant);

  // The war that falls on a city. The strategic bombardment and the nuclear
  // strike take their attacker from the combat result.
  void SufferStrategicBombardment(sCombatResult* result, cUnit* attacker, sHex* hex);
  void SufferNuclearStrike(sCombatResult* result);
  // The city's side of a strategic bombardment with base b and index i in
  // the attacker's rules: one die, the loss capped at the production points.
  // Returns the loss L and applies it.
  int TakeBombardmentLoss(int base, int index, const sRulesConstants& attackerRules);
  // Attacker loss column of the air combat table from the defender's air
  // superiority ratio, the attacker's level and the defender's artillery.
  static int BombardmentColumn(float airRatio, int attackerLevel, int defenderArtillery);
  // The city's side of a nuclear strike: the production loss and its line.
  int TakeNuclearStrike(const sRulesConstants& attackerRules, std::wstring& defenderLosses);
  // The siege check of a besieged city, with its report in `text`. Run on
  // the worker thread by the end of an impulse.
  void ResolveSiege(std::wstring& text);

  int32_t x = 0;
  int32_t y = 0;
  std::wstring name;
  int32_t type = 0;
  int32_t victoryPoints = 0;
  float productionPoints = 0.0f;
  int32_t supply = 0;
  std::vector<int32_t> supplyByCountry;
  std::vector<bool> convoyBits;
  int32_t bombardmentLosses = 0;
  int32_t graphNode = -1;
  std::vector<int32_t> hops;
  bool visited = false;
  // The computer's view of the city this turn: the state of the front that
  // holds it (0 holding, 1 weak, 2 critical, 3 on no front) and whether its
  // planners may pick it as an objective.
  int32_t frontState = 3;
  bool mayBeAttacked = true;
  // Strength the computer has sent against the city this turn.
  float sentStrength = 0;

private:
  const sHex* Hex() const;
};
