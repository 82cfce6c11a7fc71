// Scripted reinforcements: land and air units on a hex or in the reserve
// pool, partisans near an occupied city, ships in the naval reserve or at
// sea, troops already embarked, artificial harbours and commanders. Every
// new record gets the defaults the rest of the game expects and is hung into
// exactly one of the game's lists.
#include <cmath>
#include <iterator>
#include <memory>

#include "events/event_effects.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "world/topography.h"

namespace {

// How many tries partisans get at finding a hex, and how far from the city.
constexpr int kPartisanTries = 30;
constexpr int kPartisanReach = 5;
// The computer's fleet order of an amphibious invasion.
constexpr int kOrderInvasion = 2;

bool IsLandType(int type) { return type >= UNIT_INFANTRY_DIVISION && type <= UNIT_AIRBORNE_DIVISION; }
bool IsAirType(int type) { return type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER; }
bool IsShipType(int type) { return type >= UNIT_AIRCRAFT_CARRIER && type <= UNIT_AMPHIBIOUS_SHIP; }
bool IsCarrierShipType(int type) { return type == UNIT_CARGO_SHIP || type == UNIT_AMPHIBIOUS_SHIP; }

// A type the effect cannot make is refused: a harbour made as a plain land
// unit, or a land type aboard a warship, would break what the game assumes
// of its lists.
bool TypeFits(const sEventEffect& effect, int type, bool (*fits)(int), const wchar_t* kind) {
  if (fits(type)) return true;
  LogF(L"ERROR: %s at line %i: unit type %i is no %s; the effect is skipped", effect.method, effect.line, type, kind);
  return false;
}

// The arguments of a new land or air unit, checked.
struct sUnitArgs {
  cCountry* owner = nullptr;
  int type = 0;
  int level = 0;
  int strength = 0;
};

bool ReadUnitArgs(const sEventEffect& effect, int countryIndex, int typeIndex, bool (*fits)(int), const wchar_t* kind,
                  sUnitArgs& out) {
  out.owner = CountryArgument(effect, countryIndex);
  return out.owner && IntArgument(effect, typeIndex, out.type) && IntArgument(effect, typeIndex + 1, out.level) &&
         IntArgument(effect, typeIndex + 2, out.strength) && TypeFits(effect, out.type, fits, kind);
}

// The record every new land or air unit starts from; the unit's own
// constructor has drawn its id.
void FillNewUnit(cJednostka& u, const sEventEffect& effect, const sUnitArgs& args, int x, int y) {
  u.country = args.owner->id;
  u.SetName(effect.paramString[0]);
  u.x = x;
  u.y = y;
  u.SetType(args.type);
  u.level = args.level;
  u.strength = args.strength;
  u.actionPoints = u.startingActionPoints = 0;
  u.attacked = u.wasAttacked = false;
  u.supplySourceX = u.supplySourceY = -1;
  u.commander = nullptr;
  u.SetCommanderInRange(nullptr);
  u.inReserve = false;
  u.visibility = 6;
  u.availableInTurns = 0;
  u.freezeCounter = 0;
  u.SetSupply(args.owner->rules.Int(48));
}

std::unique_ptr<cJednostkaLadowa> MakeLandUnit(const sEventEffect& effect, const sUnitArgs& args, int x, int y) {
  auto u = std::make_unique<cJednostkaLadowa>();
  FillNewUnit(*u, effect, args, x, y);
  u->shoreBombardmentEffect = 0.0f;
  u->transporter = nullptr;
  u->transporterId = -1;
  u->ClearAiOrder();
  u->RecalculateEffectiveness();
  return u;
}

// On the map: the unit stands on its hex and nothing else holds it.
void PutLandUnitOnMap(std::unique_ptr<cJednostkaLadowa> u, sHex& hex) {
  u->inReserve = false;
  u->SetSupplySourceX(-1);
  u->SetSupplySourceY(-1);
  u->SetActionPoints(0);
  hex.unit = u.get();
  g_Game->landUnits.push_back(std::move(u));
}

// In the pool a unit stands on no hex: the loader refuses one that claims a hex.
void PutIntoReservePool(std::unique_ptr<cJednostka> u) {
  u->x = u->y = -1;
  u->inReserve = true;
  g_Game->reservePool.push_back(std::move(u));
}

// Both -1: no hex, the reserve pool. Anything else must be a hex of the map.
bool IsReserveHex(const sEventEffect& effect, int xIndex, int yIndex) {
  int x = 0, y = 0;
  return TruncatedArgument(effect.param[static_cast<size_t>(xIndex)], x) &&
         TruncatedArgument(effect.param[static_cast<size_t>(yIndex)], y) && x == -1 && y == -1;
}

void RefuseWater(const sEventEffect& effect, int x, int y, const wchar_t* outcome) {
  LogF(L"WARNING: %s at line %i: hex (%i, %i) is water, where no land unit stands; %s", effect.method, effect.line, x, y,
       outcome);
}

void AddLandUnit(const sEventEffect& effect) {
  sUnitArgs args;
  if (!ReadUnitArgs(effect, 2, 3, IsLandType, L"land unit", args)) return;
  if (IsReserveHex(effect, 0, 1)) {
    PutIntoReservePool(MakeLandUnit(effect, args, -1, -1));
    return;
  }
  int x = 0, y = 0;
  sHex* hex = HexArgument(effect, 0, 1, x, y);
  if (!hex || hex->unit) return;
  if (!hex->IsLand()) {
    RefuseWater(effect, x, y, L"no unit is made");
    return;
  }
  PutLandUnitOnMap(MakeLandUnit(effect, args, x, y), *hex);
}

void AddUnitAndPassControl(const sEventEffect& effect) {
  int x = 0, y = 0;
  if (!IntArgument(effect, 0, x) || !IntArgument(effect, 1, y) || x == -1 || y == -1) return;
  sUnitArgs args;
  if (!ReadUnitArgs(effect, 2, 3, IsLandType, L"land unit", args)) return;
  sHex* hex = HexArgument(effect, 0, 1, x, y);
  if (!hex || hex->unit) return;
  if (!hex->IsLand()) {
    // A water hex would get a controller too, which no sea hex may have.
    RefuseWater(effect, x, y, L"no unit is made and the hex keeps its controller");
    return;
  }
  PutLandUnitOnMap(MakeLandUnit(effect, args, x, y), *hex);
  hex->SetController(args.owner->id);
}

// The partisans rise on a random free hex of the city's controller near the
// city, never in its own column or row, over land joined to it.
void FirePartisans(const sEventEffect& effect) {
  int x = 0, y = 0;
  if (!IntArgument(effect, 0, x) || !IntArgument(effect, 1, y) || x == -1 || y == -1) return;
  sUnitArgs args;
  if (!ReadUnitArgs(effect, 2, 3, IsLandType, L"land unit", args)) return;
  sHex* city = HexArgument(effect, 0, 1, x, y);
  if (!city || city->controller == args.owner->id) return;
  cMap& map = *g_Game->map;
  const int colLow = static_cast<int>(std::trunc(effect.param[0] - kPartisanReach));
  const int colHigh = static_cast<int>(std::trunc(effect.param[0] + kPartisanReach + 1));
  const int rowLow = static_cast<int>(std::trunc(effect.param[1] - kPartisanReach));
  const int rowHigh = static_cast<int>(std::trunc(effect.param[1] + kPartisanReach + 1));
  for (int attempt = 0; attempt < kPartisanTries; ++attempt) {
    const int col = RandomInt(colLow, colHigh);
    const int row = RandomInt(rowLow, rowHigh);
    if (!map.IsInside(col, row)) continue;
    sHex* hex = map.GetHex(col, row);
    if (hex->unit || hex->controller != city->controller) continue;
    if (col == x || row == y) continue;
    if (HexDistance(col, row, x, y) > kPartisanReach || !hex->IsLand()) continue;
    if (!AreHexesInSameLandGroup(x, y, col, row)) continue;
    PutLandUnitOnMap(MakeLandUnit(effect, args, col, row), *hex);
    hex->SetController(args.owner->id);
    return;
  }
}

void AddAirUnit(const sEventEffect& effect) {
  sUnitArgs args;
  if (!ReadUnitArgs(effect, 0, 3, IsAirType, L"air unit", args)) return;
  const bool reserve = IsReserveHex(effect, 1, 2);
  int x = -1, y = -1;
  sHex* hex = reserve ? nullptr : HexArgument(effect, 1, 2, x, y);
  if (!reserve && !hex) return;
  auto u = std::make_unique<cJednostkaLotnicza>();
  FillNewUnit(*u, effect, args, x, y);
  u->RecalculateEffectiveness();
  if (hex && !hex->unit && !hex->IsLand()) {
    LogF(L"WARNING: %s at line %i: hex (%i, %i) is water; the air unit goes to the reserve pool", effect.method,
         effect.line, x, y);
  }
  if (!hex || hex->unit || !hex->IsLand()) {
    PutIntoReservePool(std::move(u));
    return;
  }
  u->inReserve = false;
  u->SetSupplySourceX(-1);
  u->SetSupplySourceY(-1);
  u->SetActionPoints(0);
  hex->unit = u.get();
  g_Game->airUnits.push_back(std::move(u));
}

// The maximum hit points of a ship type by the owner's rules.
int MaxHitPointsOf(const cCountry& owner, int type) { return owner.rules.Int(73, 1 + type - UNIT_AIRCRAFT_CARRIER); }

// A new ship, in no list yet; the effect draws its id from the game's counter.
std::unique_ptr<cJednostkaMorska> MakeShip(const sEventEffect& effect, const cCountry& owner, int type, int hitPoints) {
  auto s = std::make_unique<cJednostkaMorska>();
  s->id = NewShipId(*g_Game);
  s->country = owner.id;
  s->SetName(effect.paramString[0]);
  s->SetType(type);
  s->fleet = nullptr;
  s->fleetId = -1;
  s->hitPoints = s->maxHitPoints = hitPoints;
  s->carriedUnit = nullptr;
  s->shoreBombardmentDone = s->airstrikeDone = s->reconDone = false;
  s->canBeRepaired = true;
  s->commander = nullptr;
  s->commanderInRange = -1;
  s->availableInTurns = 0;
  return s;
}

void AddNavalUnitToReserve(const sEventEffect& effect) {
  cCountry* owner = CountryArgument(effect, 0);
  int type = 0;
  if (!owner || !IntArgument(effect, 1, type) || !TypeFits(effect, type, IsShipType, L"ship")) return;
  auto s = MakeShip(effect, *owner, type, MaxHitPointsOf(*owner, type));
  s->inReserve = true;
  g_Game->navalReservePool.push_back(std::move(s));
}

// The controller of a port's city hex; 0 when the hex is off the map.
int PortController(const sWezelGrafuMorz& node) {
  cMap* map = g_Game->map;
  if (!map || !map->IsInside(node.mainHexX, node.mainHexY)) return 0;
  return map->GetHex(node.mainHexX, node.mainHexY)->controller;
}

void AddNavalUnitAtSea(const sEventEffect& effect) {
  sWezelGrafuMorz* node = SeaZoneArgument(effect, 0);
  cCountry* owner = node ? CountryArgument(effect, 1) : nullptr;
  int type = 0;
  if (!owner || !IntArgument(effect, 2, type) || !TypeFits(effect, type, IsShipType, L"ship")) return;
  const int maximum = MaxHitPointsOf(*owner, type);
  int hitPoints = maximum;
  if (effect.param[3] == kEventDoubleNotSet) {
    LogF(L"ERROR: param%i for effect at line %i is not defined!", 3, effect.line);
  } else if (int asked = 0; IntArgument(effect, 3, asked)) {
    hitPoints = asked < maximum ? asked : maximum;
  } else {
    return;
  }
  if (hitPoints < 1) {
    // A ship without hit points would sink at the first look at it.
    LogF(L"WARNING: %s at line %i: %i hit points make no ship; it gets 1", effect.method, effect.line, hitPoints);
    hitPoints = 1;
  }
  auto owned = MakeShip(effect, *owner, type, hitPoints);
  cJednostkaMorska* ship = owned.get();
  ship->inReserve = true;
  g_Game->navalReservePool.push_back(std::move(owned));
  if (node->isSeaZone == 0 && PortController(*node) == owner->id) {
    ship->DeployAtSeaNode(node->id);
  } else if (node->isSeaZone == 1) {
    ship->AssignToSeaNode(node->id);
  }
  node->CalculateNavalVisibility(false);
}

enum class eFleetRule { kJoin, kAlwaysNew, kByLandingHex };

// A fleet made for troops put to sea by an event.
cFleet* NewTransporterFleet(int countryId, int seaNodeId) {
  cFleet* f = cFleet::CreateNew(countryId, seaNodeId, 0, false);
  if (f) f->SetName(text::Format(TextBase().GetText("new_transporter_fleet_#%i"), f->id));
  return f;
}

// A land unit put to sea aboard a new transport or amphibious ship, in a
// fleet chosen by `rule`.
void AddEmbarkedLandUnit(const sEventEffect& effect, eFleetRule rule) {
  sWezelGrafuMorz* node = SeaZoneArgument(effect, 0);
  if (!node) return;
  int shipType = 0;
  sUnitArgs args;
  int extra[2] = {-1, -1};
  if (!IntArgument(effect, 1, shipType) || !TypeFits(effect, shipType, IsCarrierShipType, L"transport or amphibious ship") ||
      !ReadUnitArgs(effect, 2, 3, IsLandType, L"land unit", args))
    return;
  sHex* landingHex = nullptr;
  if (rule == eFleetRule::kAlwaysNew && (!IntArgument(effect, 6, extra[0]) || !IntArgument(effect, 7, extra[1]))) return;
  if (rule == eFleetRule::kByLandingHex && !(landingHex = HexArgument(effect, 6, 7, extra[0], extra[1]))) return;

  const int c = args.owner->id;
  if (node->isSeaZone == 1 || (node->isSeaZone == 0 && PortController(*node) == c)) {
    auto unit = MakeLandUnit(effect, args, -1, -1);
    auto ship = MakeShip(effect, *args.owner, shipType, MaxHitPointsOf(*args.owner, shipType));
    ship->inReserve = false;
    ship->carriedUnit = unit.get();
    unit->transporter = ship.get();
    unit->transporterId = ship->id;

    cFleet* fleet = nullptr;
    if (rule == eFleetRule::kJoin) {
      for (const auto& f : g_Game->fleets) {
        if (f->country == c && f->seaNode == node->id) {
          fleet = f.get();
          break;
        }
      }
    } else if (rule == eFleetRule::kByLandingHex) {
      for (const auto& f : g_Game->fleets) {
        if (f->country == c && f->seaNode == node->id && f->aiOrder == kOrderInvasion && f->invasionHexX == extra[0] &&
            f->invasionHexY == extra[1]) {
          fleet = f.get();
          break;
        }
      }
    }
    if (!fleet) {
      fleet = NewTransporterFleet(c, node->id);
      if (!fleet) return;
      if (rule == eFleetRule::kAlwaysNew) {
        fleet->aiDestinationNode = extra[0];
        fleet->aiOrder = extra[1];
      } else if (rule == eFleetRule::kByLandingHex) {
        fleet->aiOrder = kOrderInvasion;
        fleet->invasionHexX = extra[0];
        fleet->invasionHexY = extra[1];
        fleet->aiDestinationNode = landingHex->seaNode != 0 ? landingHex->seaNode : -1;
        if (landingHex->seaNode == 0) {
          LogF(L"Nieprawidłowy event SeaNode.AddLandingLandUnit: chce inwazji na hex %d, %d ktory jest srodladowy",
               extra[0], extra[1]);
        }
      }
    }
    fleet->ships.push_back(ship.get());
    ship->fleet = fleet;
    ship->fleetId = fleet->id;
    auto& aboard = shipType == UNIT_CARGO_SHIP ? g_Game->landUnitsOnTransports : g_Game->landUnitsOnAmphibious;
    aboard.push_back(std::move(unit));
    g_Game->navalUnits.push_back(std::move(ship));
  }

  if (rule != eFleetRule::kByLandingHex) {
    node->CalculateNavalVisibility(false);
  } else if (cCountry* next = g_Game->controller.GetNextHumanCountry(g_Game->countries)) {
    node->CalculateNavalVisibilityFor(next->id, false);
  } else {
    LogF(L"WARNING: %s at line %i: no human country is left to see sea zone %i; its view is not recomputed",
         effect.method, effect.line, node->id);
  }
}

void AddMulberry(const sEventEffect& effect) {
  cCountry* owner = CountryArgument(effect, 0);
  int x = 0, y = 0;
  sHex* hex = owner ? HexArgument(effect, 1, 2, x, y) : nullptr;
  if (!hex) return;
  if (hex->unit || !hex->IsCoastalLand()) {
    // The harbour was paid for; what cannot be built is half refunded.
    owner->ChangeProductionPoints(0.5 * static_cast<double>(owner->rules.Float(135, 1)));
    return;
  }
  auto m = std::make_unique<cMulberry>();
  m->country = owner->id;
  m->SetName(effect.paramString[0]);
  m->x = x;
  m->y = y;
  m->SetType(UNIT_MULBERRY);
  m->level = 1;
  m->strength = static_cast<int>(std::trunc(owner->rules.Float(135, 3)));
  m->monthsLeft = static_cast<int>(std::trunc(owner->rules.Float(135, 4)));
  m->actionPoints = m->startingActionPoints = 0;
  m->commander = nullptr;
  m->SetCommanderInRange(nullptr);
  m->inReserve = false;
  m->visibility = 6;
  m->ClearAiOrder();
  m->SetSupply(owner->rules.Int(48));
  m->RecalculateEffectiveness();
  m->SetSupplySourceX(-1);
  m->SetSupplySourceY(-1);
  m->SetActionPoints(0);
  m->ResetActionPoints();
  LogF(L"Mulberry  \"%s\" created at (%d, %d) for country %s", m->name, x, y, owner->name);
  hex->unit = m.get();
  g_Game->landUnits.push_back(std::move(m));
}

void AddCommander(const sEventEffect& effect) {
  cCountry* owner = CountryArgument(effect, 0);
  int skill = 0, experience = 0;
  if (!owner || !IntArgument(effect, 1, skill) || !IntArgument(effect, 2, experience)) return;
  auto c = std::make_unique<cCommander>();
  // The last id plus one, even when a lower id is free.
  c->id = g_Game->commanders.empty() ? 1 : g_Game->commanders.back()->id + 1;
  c->country = owner->id;
  c->skill = skill;
  c->experience = experience;
  c->type = 0;
  c->state = cCommander::kInHeadquarters;
  c->unit = nullptr;
  c->name = effect.paramString[0].substr(0, cUnit::kNameLength);
  g_Game->commanders.push_back(std::move(c));
}

}  // namespace

bool ExecuteNewUnitEffect(const sEventEffect& effect) {
  static const sEffectBlock kBlocks[] = {
      {L"Hex.AddLandUnit", AddLandUnit},
      {L"Hex.AddUnitAndPassControlOverHexIfEmpty", AddUnitAndPassControl},
      {L"City.FirePartisans", FirePartisans},
      {L"Hex.AddAirUnit", AddAirUnit},
      {L"Hex.AddNavalUnit", AddNavalUnitToReserve},
      {L"SeaNode.AddNavalUnit", AddNavalUnitAtSea},
      {L"SeaNode.AddLandUnit", [](const sEventEffect& e) { AddEmbarkedLandUnit(e, eFleetRule::kJoin); }},
      {L"SeaNode.AddLandUnitWithDest", [](const sEventEffect& e) { AddEmbarkedLandUnit(e, eFleetRule::kAlwaysNew); }},
      {L"SeaNode.AddLandingLandUnit",
       [](const sEventEffect& e) { AddEmbarkedLandUnit(e, eFleetRule::kByLandingHex); }},
      {L"Hex.AddMulberry", AddMulberry},
      {L"Commander.AddNew", AddCommander},
  };
  return RunEffectBlock(kBlocks, std::size(kBlocks), effect);
}
