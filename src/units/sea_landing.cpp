// Land units on the way over the sea and through the air: boarding a new
// cargo or amphibious ship, the hexes a loaded ship may put its unit on,
// unloading onto a friendly hex, and the airborne drop.
#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// These are rows of the rules table. The two cost rows are read at column 2 plus the land column
// of the unit type. The hit-point row is read at column 5 for a cargo ship and column 6 for an
// amphibious ship. kMarkUnload is the mark bit that MarkUnloadHexes sets.
constexpr int kTransportCostRow = 69, kInvasionCostRow = 70, kShipHitPointsRow = 73;
constexpr int kParatroopLossRow = 116;
constexpr int32_t kMarkUnload = 0x40;

using LandList = std::list<std::unique_ptr<cJednostkaLadowa>>;

// Moves the unit's owner from one list to the end of another; false when
// it is not in `from`.
bool MoveBetween(LandList& from, LandList& to, const cJednostkaLadowa* unit) {
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& u) { return u.get() == unit; });
  if (it == from.end()) return false;
  // splice relinks the list node and keeps the same object, so raw pointers to the unit held by
  // ships and hexes stay valid after the move.
  to.splice(to.end(), from, it);
  return true;
}

int CitySupplyAt(const cCity& city, int countryId) {
  // Country ids are 1-based, so country 3 reads index 2. The countryId >= 1 test has to be checked
  // before the index is used, because id 0 would wrap to a huge size_t. An id with no entry gives
  // 0 supply.
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

// A land hex nobody stands on, held by the country or an ally.
bool IsFreeFriendlyLand(const sHex& hex, int countryId) {
  return hex.IsLand() && !hex.unit && hex.IsControlledByCountryOrAlly(countryId);
}

std::wstring Text(const char* key) { return TextBase().GetText(key); }

// Both ways of boarding refuse the same things before anything moves or is paid.
bool MayBoard(const cJednostkaLadowa& unit, int shipType, int seaNodeId) {
  // Only cargo and amphibious ships carry a land unit. A refusal here happens before the lock is
  // taken, so nothing has changed yet.
  if (shipType != UNIT_CARGO_SHIP && shipType != UNIT_AMPHIBIOUS_SHIP) {
    LogF(L"WARNING: %s cannot board a ship of type %i; it stays where it is", unit.name, shipType);
    return false;
  }
  if (!g_Game->seaGraph.GetNode(seaNodeId)) {
    LogF(L"ERROR: %s cannot board at sea node %i, which the sea graph does not hold; nothing is paid", unit.name,
         seaNodeId);
    return false;
  }
  return true;
}

// The one-unit ship a boarding makes, with the hit points of the rules of
// the country it sails for.
std::unique_ptr<cJednostkaMorska> NewBoardingShip(cJednostkaLadowa* unit, int shipType, int32_t country,
                                                  const sRulesConstants& rules) {
  auto ship = std::make_unique<cJednostkaMorska>();
  // The id is set here so that StepAboard can copy it into the unit's transporterId later.
  ship->id = NewShipId(*g_Game);
  ship->country = country;
  ship->carriedUnit = unit;
  ship->canBeRepaired = true;
  // The ship has no fleet yet. Both boarding paths attach it before the lock is released.
  ship->fleetId = -1;
  ship->availableInTurns = 0;
  ship->commander = nullptr;
  ship->commanderInRange = -1;
  ship->SetType(shipType);
  // Hit points and maximum hit points start equal, so a newly boarded ship is at full strength.
  ship->hitPoints = ship->maxHitPoints = rules.Int(kShipHitPointsRow, shipType == UNIT_AMPHIBIOUS_SHIP ? 6 : 5);
  return ship;
}

// The unit leaves its hex for the boat that carries it; under the game lock.
// Off the map's list into the list aboard; false, logged and nothing paid,
// for a unit the map's list does not hold.
bool LeaveTheMapToBoard(cJednostkaLadowa& unit, bool amphibious) {
  // Which list the unit goes to depends on the ship type. UnloadCargoAt later searches this same
  // list first.
  auto& aboard = amphibious ? g_Game->landUnitsOnAmphibious : g_Game->landUnitsOnTransports;
  if (MoveBetween(g_Game->landUnits, aboard, &unit)) return true;
  LogF(L"WARNING: %s (ID=%d) is not on the map and cannot board; nothing is paid", unit.name, unit.id);
  return false;
}

void StepAboard(cJednostkaLadowa& unit, cJednostkaMorska* boat) {
  cMap* map = g_Game->map;
  // The hex is cleared only when it points at this unit, so a different unit standing there is
  // never removed.
  if (map && map->IsInside(unit.x, unit.y) && map->GetHex(unit.x, unit.y)->unit == &unit)
    map->GetHex(unit.x, unit.y)->unit = nullptr;
  unit.inReserve = false;
  unit.visibility = 0;
  // -1, -1 marks a unit as off the map; HexOf and every IsInside test treat it as having no hex.
  unit.x = unit.y = -1;
  unit.transporter = boat;
  unit.transporterId = boat->id;
}

// Paid only once the ship and its fleet exist.
void PayForBoarding(cCountry* owner, int landType, bool amphibious) {
  // A missing owner or a non-land type means no charge. Amphibious boarding costs invasion points
  // and cargo boarding costs sea transport points, both read at column 2 plus the land column.
  const int column = unittype::LandColumn(landType);
  if (!owner || column < 0) return;
  if (amphibious)
    owner->ChangeAIP(-owner->rules.Int(kInvasionCostRow, 2 + column));
  else
    owner->ChangeSTP(-owner->rules.Int(kTransportCostRow, 2 + column));
}

}  // namespace

// --- Boarding --------------------------------------------------------------------------

cFleet* cJednostkaLadowa::LoadOntoTransport(int shipType, int seaNodeId, int fleetAiOrder) {
  // Every refusal returns null before anything moves or is paid.
  if (!g_Game || !MayBoard(*this, shipType, seaNodeId)) return nullptr;
  const bool amphibious = shipType == UNIT_AMPHIBIOUS_SHIP;
  cCountry* owner = GetCountry();
  LogLine(text::Format(Text("loading_%s_onto_transport/amphibious_fleet..."), name));

  cFleet* fleet = nullptr;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The early return here releases the guard on the way out, so nothing is left locked and the
    // new ship is never built.
    if (!LeaveTheMapToBoard(*this, amphibious)) return nullptr;
    // With no owner country, the game's own rules give the hit points and the type name stays
    // empty.
    auto ship = NewBoardingShip(this, shipType, country, owner ? owner->rules : g_Game->rules);
    const std::wstring typeName = owner ? owner->GetUnitName(shipType) : std::wstring();
    ship->SetName(text::Format(L"#%i %s %s", ship->id, name, typeName));
    // The raw pointer stays valid after the unique_ptr moves into navalUnits, because only
    // ownership moves and the object does not.
    cJednostkaMorska* boat = ship.get();
    g_Game->navalUnits.push_back(std::move(ship));
    LogLine(L"Loading unit: new fleet will be created");

    // This path always makes a new fleet, even if other fleets of the same country are already at
    // the node, and it passes the caller's AI order on to that fleet.
    fleet = cFleet::CreateNew(country, seaNodeId, 0, true);
    fleet->SetName(text::Format(Text(amphibious ? "fleet_amphibious_#%i" : "fleet_transporter_#%i"), fleet->id));
    fleet->ships.push_back(boat);
    fleet->aiOrder = fleetAiOrder;
    boat->fleet = fleet;
    boat->fleetId = fleet->id;
    // StepAboard runs last, because it needs the ship's id, and the ship must already be in its
    // fleet when the unit points at it.
    StepAboard(*this, boat);
  }
  // Payment happens after the lock is released, and only once boarding has fully succeeded.
  PayForBoarding(owner, type, amphibious);
  return fleet;
}

// Unlike LoadOntoTransport, this path gives the ship the acting country and that country's rules.
// It joins a fleet that has already moved at the node if there is one, and it leaves the fleet's
// AI order unchanged. The price is still paid by the unit's owner.
cFleet* cJednostkaLadowa::BoardShipFromPanel(int shipType, int seaNodeId, int actingCountryId) {
  if (!g_Game || !MayBoard(*this, shipType, seaNodeId)) return nullptr;
  const bool amphibious = shipType == UNIT_AMPHIBIOUS_SHIP;
  const cCountry* acting = g_Game->GetCountry(actingCountryId);
  cCountry* owner = GetCountry();
  cFleet* fleet = nullptr;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (!LeaveTheMapToBoard(*this, amphibious)) return nullptr;
    auto ship = NewBoardingShip(this, shipType, actingCountryId, acting ? acting->rules : g_Game->rules);
    ship->SetName(text::Format(Text(amphibious ? "landing_task_force_#%i" : "transport_#%i"), ship->id));
    cJednostkaMorska* boat = ship.get();
    g_Game->navalUnits.push_back(std::move(ship));

    // A found fleet just gains one more ship. Only when there is none does a new fleet get made.
    fleet = g_Game->FindMovedFleetInSeaNode(seaNodeId, actingCountryId);
    if (fleet) {
      LogLine(L"Loading unit: transport will be added to existing fleet");
    } else {
      LogLine(L"Loading unit: new fleet will be created");
      fleet = cFleet::CreateNew(country, seaNodeId, 0, true);
    }
    fleet->ships.push_back(boat);
    boat->fleet = fleet;
    boat->fleetId = fleet->id;
    StepAboard(*this, boat);
  }
  PayForBoarding(owner, type, amphibious);
  return fleet;
}

// --- Unloading -------------------------------------------------------------------------

int cJednostkaMorska::MarkUnloadHexes(bool mark) {
  // Returns how many hexes qualify. When mark is false, it only counts and leaves the map's marks
  // unchanged, which lets callers test whether any landing exists.
  if (!g_Game || !g_Game->map) return 0;
  cMap& map = *g_Game->map;
  if (mark) map.ClearMarks(-1, true);
  // A ship outside a fleet, or a fleet at an unknown node, has no landing hexes.
  const sWezelGrafuMorz* node = fleet ? g_Game->seaGraph.GetNode(fleet->seaNode) : nullptr;
  if (!node) return 0;
  const cCountry* own = g_Game->GetCountry(country);
  int count = 0;
  auto take = [&](sHex& hex) {
    ++count;
    if (mark) hex.SetMark(kMarkUnload, -1);
  };
  if (node->isSeaZone) {
    // In a sea zone, only an amphibious ship whose country exists can land. A cargo ship there
    // gets 0.
    if (type != UNIT_AMPHIBIOUS_SHIP || !own) return 0;
    // The last column and row are left out: landings there are never offered.
    for (int y = 0; y < map.GetHeight() - 1; ++y) {
      for (int x = 0; x < map.GetWidth() - 1; ++x) {
        sHex& hex = *map.GetHex(x, y);
        if (!hex.IsLand() || hex.seaNode != node->id || !hex.IsCoastalLand()) continue;
        // A coastal hex qualifies only if the ship's country is at war with its controller or its
        // owner.
        if (!own->HasWarWithCountry(hex.controller) && !own->HasWarWithCountry(hex.owner)) continue;
        // A hex held by a unit that is not an enemy is skipped; a hex held by an enemy unit still
        // counts as a landing target.
        if (hex.unit && !IsAtWar(country, hex.unit->country)) continue;
        take(hex);
      }
    }
    return count;
  }
  // In a port node, the ship type is not checked. The port's main hex and its up to six neighbours
  // count when they are empty land held by the ship's country or an ally.
  if (!map.IsInside(node->mainHexX, node->mainHexY)) return 0;
  sHex& port = *map.GetHex(node->mainHexX, node->mainHexY);
  if (IsFreeFriendlyLand(port, country)) take(port);
  for (int d = 0; d < 6; ++d) {
    if (!map.HasNeighbour(port.x, port.y, d)) continue;
    sHex& n = *map.GetNeighbourHex(port.x, port.y, d);
    if (IsFreeFriendlyLand(n, country)) take(n);
  }
  return count;
}

bool cJednostkaMorska::UnloadCargoInPort(bool checkOnly) {
  if (!g_Game || !g_Game->map) return false;
  if (!carriedUnit) {
    LogLine(L"ERROR! Trying to unload non-existing unit from transport!");
    return false;
  }
  const cCountry* acting = g_Game->controller.country;
  // The side is the controlling player's country when there is one, otherwise the ship's own
  // country. This decides whose land counts as friendly.
  const int side = acting ? acting->id : country;
  const sHex* chosen = fleet ? FreeLandingHexAtPort(fleet->seaNode, side) : nullptr;
  if (!chosen) return false;
  // The dereference cannot fail here: FreeLandingHexAtPort returns a hex only after it has found
  // this node.
  const sWezelGrafuMorz& node = *g_Game->seaGraph.GetNode(fleet->seaNode);
  // With checkOnly set, it answers whether unloading would be possible, without moving anything.
  if (!checkOnly) return UnloadCargoAt(chosen->x, chosen->y, node.mainHexX, node.mainHexY);
  return true;
}

const sHex* cJednostkaMorska::FreeLandingHexAtPort(int nodeId, int countryId) {
  if (!g_Game || !g_Game->map) return nullptr;
  const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId);
  cMap& map = *g_Game->map;
  if (!node || !map.IsInside(node->mainHexX, node->mainHexY)) return nullptr;
  const sHex& port = *map.GetHex(node->mainHexX, node->mainHexY);
  // The port hex itself comes first, then the neighbours in direction order 0 to 5. The first free
  // friendly hex wins, so the result for a given map is always the same.
  if (IsFreeFriendlyLand(port, countryId)) return &port;
  for (int d = 0; d < 6; ++d) {
    if (!map.HasNeighbour(port.x, port.y, d)) continue;
    const sHex* n = map.GetNeighbourHex(port.x, port.y, d);
    if (IsFreeFriendlyLand(*n, countryId)) return n;
  }
  return nullptr;
}

bool cJednostkaMorska::UnloadCargoAt(int column, int row, int portColumn, int portRow) {
  if (!g_Game || !g_Game->map) return false;
  cJednostkaLadowa* unit = carriedUnit;
  if (!unit) {
    LogLine(L"ERROR! Trying to unload non-existing unit from transport!");
    return false;
  }
  const bool amphibious = type == UNIT_AMPHIBIOUS_SHIP;
  if (type != UNIT_CARGO_SHIP && !amphibious) {
    // A running game goes on: the ship simply keeps its cargo.
    LogLine(L"ERR: Trying to unload sea transport from sea unit of subtype of neither cargo nor amphibious! Details "
            L"below");
    LogF(L"ERR: Unloading sea transport into friendly-controlled hex %d, %d with land unit %s [ID %d] transported by "
         L"sea unit %s [ID %d] of subtype %d (INVALID SUBTYPE FOR THIS ACTION!)",
         column, row, unit->name, unit->id, name, id, type);
    return false;
  }
  cMap& map = *g_Game->map;
  // An occupied or off-map target leaves the unit aboard and the ship still carrying it.
  if (!map.IsInside(column, row) || map.GetHex(column, row)->unit) {
    LogF(L"WARNING: %s cannot go ashore at (%i, %i): the hex is off the map or taken", unit->name, column, row);
    return false;
  }
  LogF(L"Unloading sea transport into friendly-controlled hex %d, %d with land unit %s [ID %d] transported by %s "
       L"unit %s [ID %d]",
       column, row, unit->name, unit->id, amphibious ? L"amphibious" : L"cargo", name, id);
  const sHex* port = map.IsInside(portColumn, portRow) ? map.GetHex(portColumn, portRow) : nullptr;
  // Supply comes from the ship's country's entry in the city on the port hex. A port hex off the
  // map or with no city gives 0.
  const int supply = port && port->city ? CitySupplyAt(*port->city, country) : 0;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The landed unit has no action points left for the rest of the turn.
    unit->SetActionPoints(0);
    unit->SetSupply(supply);
    unit->RecalculateEffectiveness();
    unit->x = column;
    unit->y = row;
    unit->SetSupplySourceX(portColumn);
    unit->SetSupplySourceY(portRow);
    unit->transporter = nullptr;
    unit->transporterId = -1;
    map.GetHex(column, row)->unit = unit;
    auto& aboard = amphibious ? g_Game->landUnitsOnAmphibious : g_Game->landUnitsOnTransports;
    // The unit moves back into landUnits without being destroyed, so the pointer just stored in
    // the hex stays valid.
    if (!MoveBetween(aboard, g_Game->landUnits, unit)) {
      // Aboard the other kind's list by some older mistake: the unit still
      // belongs on the map.
      MoveBetween(amphibious ? g_Game->landUnitsOnTransports : g_Game->landUnitsOnAmphibious, g_Game->landUnits, unit);
    }
    // Only the link to the cargo is cleared; the ship stays in its fleet and in navalUnits.
    carriedUnit = nullptr;
  }
  // Runs outside the lock. With reportSpotted false, nearby units become visible but the unit's
  // enemySpotted flag is not set.
  unit->RevealUnitsAround(false);
  // Unloading a cargo ship gives back exactly the sea transport points that boarding charged for
  // this land type. Amphibious invasion points are not returned.
  if (!amphibious) {
    const int column0 = unittype::LandColumn(unit->type);
    if (cCountry* own = g_Game->GetCountry(country); own && column0 >= 0)
      own->ChangeSTP(own->rules.Int(kTransportCostRow, 2 + column0));
  }
  return true;
}

// --- The airborne drop -----------------------------------------------------------------

void cJednostkaLadowa::AirborneLanding(int column, int row, std::wstring& message, bool* landed) {
  // The outputs are reset first, so every early return reports "not landed" with an empty message.
  if (landed) *landed = false;
  message.clear();
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(column, row)) return;
  if (IsVisible()) PlayActionSound(SFX_PARADROP);
  // The controlling player's country judges the air situation; without one, the unit's owner does.
  // A ratio of -1, or having no country at all, takes the no-air-forces branch.
  const cCountry* acting = g_Game->controller.country ? g_Game->controller.country : GetCountry();
  const float r = acting ? acting->GetAirSuperiorityRatio(column, row) : -1.0f;
  if (r != -1.0f) {
    const char* line;
    int m;
    // A lower ratio makes the modifier higher, and the modifier feeds the activity roll. For
    // example, r = 0.4 gives "an enemy superiority" and m = 1.
    if (r < 0.33333334f) {
      line = "enemy_has_total_air_superiority_over_target_hex", m = 2;
    } else if (r < 0.5f) {
      line = "enemy_has_an_air_superiority_over_target_hex", m = 1;
    } else if (r < 2.0f) {
      line = "neither_side_has_an_air_superiority_over_target_hex", m = 0;
    } else if (r < 3.0f) {
      line = "you_have_an_air_superiority_over_target_hex", m = -1;
    } else {
      line = "you_have_total_air_superiority_over_target_hex", m = -2;
    }
    // One line for each part of the report.
    message = Text(line) + L"\n";
    // The roll is pushed by m and clamped to 1..6. With m = 2, a roll of 6 gives 8, which becomes
    // 6. With m = -2, a roll of 1 gives -1, which becomes 1.
    const int a = std::clamp(m + RandomInt(1, 6), 1, 6);
    static const char* const kActivity[] = {"none", "very_low", "low", "medium", "high", "very_high"};
    message += Text("enemy_air_activity:_") + L" " + Text(kActivity[a - 1]) + L"\n";
    // Losses are read at column a + 1, so columns 2 to 7 of the rules row correspond to the six
    // activity levels.
    const int o = g_Game->rules.Int(kParatroopLossRow, a + 1);
    // A loss of 40, for example, falls in 33..65 and is reported as "medium".
    const char* size = o <= 0 ? "none" : o <= 32 ? "light" : o <= 65 ? "medium" : "high";
    message += Text("paratroops_losses:_") + L" " + Text(size) + L"\n";
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      // A negative loss counts as 0, and strength never goes below 0.
      SetStrength(std::max(strength - std::max(o, 0), 0));
    }
    // An eliminated unit stays on its old hex with landed left false. Removing it is not done
    // here.
    if (GetStrengthPoints() < 0.1f) {
      message += Text("airborne_unit_eliminated");
      return;
    }
    message += Text("troops_have_landed");
  } else {
    message = Text("enemy_has_no_air_forces_over_this_hexlanding_was_successful");
  }
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The old hex is cleared only when it still points at this unit.
    if (map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
    x = column;
    y = row;
    sHex& target = *map->GetHex(column, row);
    target.unit = this;
    // The landing takes control of the hex only from a controller the unit's country is at war
    // with.
    if (IsAtWar(target.controller, country)) target.SetController(country);
    AddActionPoints(-1);
  }
  if (landed) *landed = true;
  // Called with true, so spotting a previously unseen foreign, non-allied unit sets this unit's
  // enemySpotted flag.
  RevealUnitsAround(true);
}
