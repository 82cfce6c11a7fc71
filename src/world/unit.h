// The unit family's root: the record every land, air and naval unit shares,
// the record land and air units add, and the virtual operations through which
// the rest of the game treats a unit without knowing its class.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

class cCity;
class cCommander;
class cCountry;
class cJednostka;
class cJednostkaMorska;
struct sCombatResult;
struct sHex;
struct sRulesConstants;

// Unit type codes.
enum eUnitType : int32_t {
  UNIT_INFANTRY_DIVISION = 0,
  UNIT_INFANTRY_CORPS = 1,
  UNIT_MECHANIZED_DIVISION = 2,
  UNIT_MECHANIZED_CORPS = 3,
  UNIT_ARMOURED_DIVISION = 4,
  UNIT_ARMOURED_CORPS = 5,
  UNIT_AIRBORNE_DIVISION = 6,
  UNIT_FIGHTER = 20,
  UNIT_TACTICAL_BOMBER = 21,
  UNIT_STRATEGIC_BOMBER = 22,
  UNIT_AIRCRAFT_CARRIER = 40,
  UNIT_BATTLESHIP = 41,
  UNIT_CRUISER = 42,
  UNIT_SUBMARINE = 43,
  UNIT_CARGO_SHIP = 44,
  UNIT_AMPHIBIOUS_SHIP = 45,
  UNIT_MULBERRY = 60,
};

enum eUnitCategory : int32_t { UNIT_CATEGORY_LAND = 0, UNIT_CATEGORY_AIR = 1, UNIT_CATEGORY_NAVAL = 2 };

namespace unittype {
// The category of a type code; -1 for a code the game does not know.
int CategoryOf(int code);
// 0..6 for the land types that the per-type tables have a column for; -1 else.
int LandColumn(int code);
}  // namespace unittype

// The translated display name of a type code.
std::wstring GetUnitTypeText(int type);
float CeilFloat(float value);

// One hex of a movement range: `direction` points back to the hex it was
// reached from (for a one-hex move, from the unit's hex to this one).
struct sReachableHex {
  cJednostka* unit = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
  int32_t cost = 0;
};

class cUnit {
public:
  static constexpr size_t kNameLength = 99;

  // Defined out of line so that the world library, which calls units
  // through this class, holds its type information.
  virtual ~cUnit();

  virtual void UpdateCommanderInRange() = 0;
  // True when the interceptor stops the attack.
  virtual bool ResolveInterception(cUnit* interceptor, sCombatResult* result);
  virtual void RecalculateEffectiveness() {}
  // The number of hexes where the unit may be placed from the reserve pool.
  virtual int MarkDeploymentHexes(bool mark) = 0;
  // The number of reachable hexes; unless quiet they are marked on the map.
  virtual int ComputeMovementRange(bool quiet) = 0;
  // The attacker is an air unit or a carrier.
  virtual void TakeBombardment(sCombatResult* /*result*/, cUnit* /*attacker*/, sHex* /*hex*/) {}
  // Takes the unit out of the game and deletes it: nothing of it may be used
  // after the call.
  virtual void Kill() {}
  // The counter on the map at (x, y) and `depth`; the parity of the
  // animation phase (0..5) makes the markers blink.
  virtual void DrawCounter(float x, float y, float depth, int phase) = 0;
  // The counter on a cell of the sea-battle grid, with the battle icons seen
  // by `side` (0 or 1); only ships stand there.
  virtual void DrawBattleCounter(float x, float y, float depth, int side) { DrawCounter(x, y, depth, side); }
  // Where the unit draws its supply from; (-1, -1) for a unit without one.
  virtual void GetSupplySource(int& x, int& y) const { x = y = -1; }

  // At most 99 characters, kept as they stand ("%d" included).
  void SetName(std::wstring_view text);
  const std::wstring& GetName() const { return name; }
  // An unknown code is stored and warned about; the category stays.
  void SetType(int code);
  bool IsVisible() const { return visibility == 5 || visibility == 6; }
  bool IsCorps() const { return type == 1 || type == 3 || type == 5; }
  bool IsOnMap() const { return x >= 0 && y >= 0; }
  // Null (warned once) when the id names no country.
  cCountry* GetCountry() const;
  // The owner's rules, or the game's when the owner is unknown.
  const sRulesConstants& Rules() const;

  cCommander* GetCommanderInRange() const;
  void SetCommanderInRange(const cCommander* c);
  float GetCommanderBonusInRange() const;
  int GetDistanceToCommander() const;
  float GetCommandDistanceFactor() const;
  cCity* GetRegionCity() const;

  // The scripted move: only onto a free hex of the map, and only for a land
  // or air unit standing on the map.
  void Teleport(int column, int row);
  // A port city held by the unit's country or an ally on the unit's hex,
  // else on the first such neighbour in direction order; false and (-1, -1)
  // when there is none.
  bool FindAdjacentFriendlyPort(int& outX, int& outY) const;
  void RevealUnitsAround(bool reportSpotted);
  void UpdateVisibilityFor(const cCountry* viewer);

  int32_t category = UNIT_CATEGORY_LAND;
  int32_t type = 0;
  std::wstring name;
  int32_t country = 0;
  cCommander* commander = nullptr;  // not owned
  int32_t commanderInRange = -1;
  int32_t id = 0;
  int32_t x = -1, y = -1;
  bool inReserve = false;
  int32_t visibility = 0;
  int32_t turnsWithoutSupply = 0;
  int32_t availableInTurns = 0;

protected:
  cUnit() = default;
  cUnit(const cUnit&) = default;
  cUnit& operator=(const cUnit&) = default;
};

// A land or air unit.
class cJednostka : public cUnit {
public:
  ~cJednostka() override = default;

  void RecalculateEffectiveness() override = 0;
  // Inline, like every virtual of this class, so that its type information
  // lives wherever it is used and the world needs nothing of the units for it.
  void UpdateCommanderInRange() override { FindCommanderInRange(); }
  int MarkDeploymentHexes(bool mark) override = 0;
  int ComputeMovementRange(bool quiet) override = 0;

  void GetSupplySource(int& x, int& y) const override {
    x = supplySourceX;
    y = supplySourceY;
  }
  virtual void SetSupplySourceX(int column) { supplySourceX = column; }
  virtual void SetSupplySourceY(int row) { supplySourceY = row; }
  virtual void SetSupply(int level) { supply = level; }
  virtual void AddActionPoints(int delta) { actionPoints += delta; }
  virtual void SetMaxActionPoints(int value) { startingActionPoints = value; }
  virtual void SetActionPoints(int value) = 0;
  virtual void ResetActionPoints() = 0;
  virtual void FormatEffectivenessHint(std::wstring& out) = 0;
  virtual float GetStrengthPoints() = 0;
  virtual int GetStrength() = 0;
  virtual void AddStrength(int delta) = 0;
  virtual float GetMaxStrengthPoints() = 0;
  virtual bool IsInMovementRange(int column, int row) = 0;
  virtual float GetEffectiveStrengthPoints() = 0;
  virtual bool MoveAside() = 0;
  // The same counter scaled into a dialog's rectangle.
  virtual void DrawCounterInRect(float left, float top, float right, float bottom) = 0;
  // The predicates write their hint into `hint` when it is given.
  virtual bool CanUpgrade(std::wstring* hint) = 0;
  virtual float GetUpgradeCost() = 0;
  virtual void Upgrade() = 0;
  virtual bool CanLevelUp(std::wstring* hint) = 0;
  virtual float GetLevelUpCost() = 0;
  virtual void LevelUp() = 0;
  virtual bool CanReinforce(std::wstring* hint) = 0;
  virtual bool CanMoveStrategically(std::wstring* hint) = 0;
  virtual bool CanAirborneAssault(std::wstring* hint) = 0;
  virtual bool CanSeaTransport(std::wstring* hint) = 0;
  virtual bool CanAmphibiousTransport(std::wstring* hint) = 0;
  virtual bool CanAirfight(std::wstring* hint) = 0;
  virtual bool CanBombard(std::wstring* hint) = 0;
  virtual bool CanNuclearStrike(std::wstring* hint) = 0;
  virtual bool CanAirRecon(std::wstring* hint) = 0;
  virtual void MoveToReservePool() = 0;

  // The best commander of the unit's own category within range of it.
  void FindCommanderInRange();
  // Adds the delta when the level stays above 0.
  void ChangeLevel(int delta) {
    if (level + delta > 0) level += delta;
    RecalculateEffectiveness();
  }
  void MoveStrategically(int column, int row);
  void Unfreeze();
  void ClearReachableHexes() { movementRange.clear(); }
  // Places a unit of the reserve pool on a hex next to or on a supplying
  // city; false (logged) when the hex is not a place to deploy on. Either
  // thread; the list and hex change is made under the game lock.
  bool DeployAt(int column, int row);

  int32_t supplySourceX = -1, supplySourceY = -1;
  int32_t level = 1;
  int32_t effectiveness = 100;
  int32_t actionPoints = 0;
  int32_t startingActionPoints = 0;
  int32_t supply = 0;
  bool attacked = false;
  bool wasAttacked = false;
  std::list<sReachableHex> movementRange;
  std::list<sReachableHex> aiHexes;
  float shoreBombardmentEffect = 0.0f;
  bool enemySpotted = false;
  // Land: percent of full strength; air: points.
  int32_t strength = 100;
  // Land units only; the freeze counter lives here so that the family's
  // shared operations can read it.
  int32_t freezeCounter = 0;

protected:
  // The first step of a land or air unit's Kill, under its game lock: the
  // controller's selection, plan, move and undo record, every country's
  // discovered list and the commander let go of it.
  void ReleaseReferences();
  // The last step of a move to the reserve pool, under the caller's game
  // lock: `self` (this unit, taken from its list) leaves its hex for the pool.
  static void ParkInReservePool(std::unique_ptr<cJednostka> self);

  cJednostka() = default;
  cJednostka(const cJednostka&) = default;
  cJednostka& operator=(const cJednostka&) = default;
};
