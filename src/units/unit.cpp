// The operations every unit shares: type and name, the owner and its rules,
// commanders in range, the scripted move, spotting, and the land-and-air
// operations of level, strategic movement, thawing and deployment.
#include "world/unit.h"

#include <cmath>
#include <memory>
#include <string>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/assault_plan.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

cMap* GameMap() { return g_Game ? g_Game->map : nullptr; }

// The hex of a unit on the map, or null.
sHex* HexOf(const cUnit& unit) {
  cMap* map = GameMap();
  // A unit at -1, -1, such as one in the reserve pool or aboard a ship, has no hex.
  return map && map->IsInside(unit.x, unit.y) ? map->GetHex(unit.x, unit.y) : nullptr;
}

}  // namespace

namespace unittype {

int CategoryOf(int code) {
  // Any other code returns -1. SetType uses that to warn and keep the old category.
  if ((code >= 0 && code <= 6) || code == UNIT_MULBERRY) return UNIT_CATEGORY_LAND;
  if (code >= 20 && code <= 22) return UNIT_CATEGORY_AIR;
  if (code >= 40 && code <= 45) return UNIT_CATEGORY_NAVAL;
  return -1;
}

// Callers add 2 to this value to get the rules column of a land type's cost.
int LandColumn(int code) { return code >= 0 && code <= 6 ? code : -1; }

}  // namespace unittype

std::wstring GetUnitTypeText(int type) {
  static const char* const kLandKeys[] = {"unit_subtype_infantry_size_", "unit_subtype_infantry_size_",
                                          "unit_subtype_mechanized_size_", "unit_subtype_mechanized_size_",
                                          "unit_subtype_armoured_size_", "unit_subtype_armoured_size_",
                                          "unit_subtype_airborne_size_"};
  std::string key;
  if (type >= 0 && type <= 6) {
    // Types 1, 3 and 5 use the large size and the rest use the small size. For example, a
    // largeUnitsSize of 1 gives the key "…size_2". Without a game, the sizes default to 2 for
    // large and 1 for small.
    const bool large = type == 1 || type == 3 || type == 5;
    // The game keeps the sizes one less than Info.ini writes them; the text
    // keys number them as Info.ini does.
    const int size = g_Game ? (large ? g_Game->largeUnitsSize : g_Game->smallUnitsSize) + 1 : (large ? 2 : 1);
    key = kLandKeys[type] + std::to_string(size);
  } else {
    switch (type) {
      case UNIT_FIGHTER: key = "unit_subtype_air_fighter"; break;
      case UNIT_TACTICAL_BOMBER: key = "unit_subtype_tactical_bomber"; break;
      case UNIT_STRATEGIC_BOMBER: key = "unit_subtype_strategic_bomber"; break;
      case UNIT_AIRCRAFT_CARRIER: key = "unit_subtype_aircraft_carrier"; break;
      case UNIT_BATTLESHIP: key = "unit_subtype_battleship"; break;
      case UNIT_CRUISER: key = "unit_subtype_cruiser"; break;
      case UNIT_SUBMARINE: key = "unit_subtype_submarine"; break;
      case UNIT_CARGO_SHIP: key = "unit_subtype_cargo"; break;
      case UNIT_AMPHIBIOUS_SHIP: key = "unit_subtype_amphibious"; break;
      default: key = "unit_subtype_unknown"; break;
    }
  }
  return TextBase().GetText(key);
}

float CeilFloat(float value) { return std::ceil(value); }

// --- cUnit --------------------------------------------------------------------

void cUnit::SetName(std::wstring_view text) { name.assign(text.substr(0, kNameLength)); }

// The type is stored even when it is unknown. In that case the category keeps its previous value.
void cUnit::SetType(int code) {
  type = code;
  const int cat = unittype::CategoryOf(code);
  if (cat >= 0) {
    category = cat;
    return;
  }
  const std::wstring message = text::Format(L"DBGINF: Unknown unit type (%d) for unit %s (ID=%d)", code, name, id);
  LogLine(L"DBG WARNING: " + message);
  GameScreens().ShowDebugWarning(message);
}

cCountry* cUnit::GetCountry() const {
  cCountry* c = g_Game ? g_Game->GetCountry(country) : nullptr;
  // A unit whose country cannot be found logs this warning through WarnOnce.
  if (!c) WarnOnce(text::Format(L"unit %s (ID=%d) belongs to no country (country id %d)", name, id, country));
  return c;
}

const sRulesConstants& cUnit::Rules() const {
  // With no game, a static set of default rules is returned, so callers always get a valid
  // reference. Otherwise the owner's rules are used, falling back to the game's rules.
  static const sRulesConstants kEmpty{};
  if (!g_Game) return kEmpty;
  if (cCountry* c = GetCountry()) return c->rules;
  return g_Game->rules;
}

cCommander* cUnit::GetCommanderInRange() const {
  return g_Game && commanderInRange >= 0 ? g_Game->FindCommander(commanderInRange) : nullptr;
}

void cUnit::SetCommanderInRange(const cCommander* c) { commanderInRange = c ? c->id : -1; }

float cUnit::GetCommanderBonusInRange() const {
  const cCommander* c = GetCommanderInRange();
  if (!c || !c->unit) return 0.0f;
  // The bonus depends on the hex distance to the commander's own unit; a commander with no unit
  // gives no bonus.
  return c->GetBonus(HexDistance(x, y, c->unit->x, c->unit->y));
}

int cUnit::GetDistanceToCommander() const {
  const cCommander* c = commander ? commander : GetCommanderInRange();
  // 100 stands for "no commander" when there is neither an own commander nor one in range.
  if (!c || !c->unit) return 100;
  return HexDistance(x, y, c->unit->x, c->unit->y);
}

float cUnit::GetCommandDistanceFactor() const {
  // A unit with its own commander, or with no commander in range, is not scaled. Otherwise the
  // result is the rules value divided by the distance: for example, 3 at distance 2 gives 1.5.
  if (commander || commanderInRange <= 0) return 1.0f;
  const int d = GetDistanceToCommander();
  if (d < 1) {
    // A commander's unit on this very hex: no distance to scale by.
    WarnOnce(L"command distance factor asked at distance 0; no scaling applied");
    return 1.0f;
  }
  return static_cast<float>(Rules().Int(127, 2)) / static_cast<float>(d);
}

cCity* cUnit::GetRegionCity() const {
  return g_Game ? g_Game->controller.worldGroups.NearestCity(x, y) : nullptr;
}

void cJednostka::FindCommanderInRange() {
  if (!IsOnMap() || commander || !g_Game) return;
  // The range uses the same rules row whose column 2 sets the distance factor.
  const int range = Rules().Int(127, 1);
  int best = 0;
  int result = -1;
  for (const auto& other : g_Game->landUnits) {
    const cCommander* c = other->commander;
    // Only commanders of the same country, on land units and of this unit's category, count.
    if (other->country != country || !c || c->type != category) continue;
    const int d = HexDistance(x, y, other->x, other->y);
    if (d > range) continue;
    // The bonus is scaled by 100 and truncated, and it must beat a best score that starts at 0. A
    // bonus below 0.01 never wins, and on a tie the first commander found is kept.
    const int value = tables::TruncateToInt(c->GetBonus(d) * 100.0f);
    if (value > best) {
      best = value;
      result = c->id;
    }
  }
  commanderInRange = result;
}

void cUnit::Teleport(int column, int row) {
  cMap* map = GameMap();
  // An occupied or off-map target returns without any log message.
  if (!map || !map->IsInside(column, row) || map->GetHex(column, row)->unit) return;
  // Hexes hold cJednostka pointers, so a cUnit that is not one cannot stand on a hex.
  cJednostka* self = dynamic_cast<cJednostka*>(this);
  sHex* from = HexOf(*this);
  if (!self || !from || from->unit != self) {
    // A unit in a reserve pool or aboard a ship has no hex to leave; placing
    // it on the map would leave it in two places at once.
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) is not on the map and cannot be teleported", name, id));
    return;
  }
  // The lock is taken only after every check has passed, so a refusal never waits on it.
  cGameLockGuard lock(__FILE__, __LINE__);
  from->unit = nullptr;
  x = column;
  y = row;
  map->GetHex(column, row)->unit = self;
}

void cUnit::RevealUnitsAround(bool reportSpotted) {
  if (!g_Game) return;
  // A fog value of 0 means there is no range limit.
  const int range = g_Settings.fogOfWar;
  cCountry* own = GetCountry();
  auto look = [&](cUnit& other) {
    const int d = HexDistance(x, y, other.x, other.y);
    if (range != 0 && d > range) return;
    if (reportSpotted && other.country != country && other.visibility == 0 &&
        !(own && own->IsAlliedWith(other.country))) {
      if (cJednostka* self = dynamic_cast<cJednostka*>(this)) self->enemySpotted = true;
    }
    // Every land and air unit in range becomes visible, including the unit's own and allied units,
    // and the unit itself.
    other.visibility = 6;
  };
  for (const auto& u : g_Game->landUnits) look(*u);
  for (const auto& u : g_Game->airUnits) look(*u);
}

void cUnit::UpdateVisibilityFor(const cCountry* viewer) {
  // A unit that is already visible stays visible; this call only ever raises visibility and never
  // lowers it.
  if (visibility == 5 || visibility == 6) return;
  const int range = g_Settings.fogOfWar;
  if (range == 0) {
    visibility = 6;
    return;
  }
  if (!viewer || !g_Game) return;
  auto spots = [&](const cUnit& other) {
    // The unit is seen if any land or air unit of the viewer or an ally is within fog range of it.
    return (other.country == viewer->id || viewer->IsAlliedWith(other.country)) &&
           HexDistance(x, y, other.x, other.y) <= range;
  };
  for (const auto& u : g_Game->landUnits) {
    if (spots(*u)) {
      visibility = 6;
      return;
    }
  }
  for (const auto& u : g_Game->airUnits) {
    if (spots(*u)) {
      visibility = 6;
      return;
    }
  }
}

// --- cJednostka ---------------------------------------------------------------

void cJednostka::Unfreeze() {
  freezeCounter = 0;
  ResetActionPoints();
}

void cJednostka::MoveStrategically(int column, int row) {
  cMap* map = GameMap();
  if (!map || !map->IsInside(column, row)) return;
  // A unit may move to the hex it already stands on.
  if (cJednostka* there = map->GetHex(column, row)->unit; there && there != this) {
    // Taking the hex would leave the unit standing there without a hex.
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) cannot move to the occupied hex (%i,%i)", name, id, column, row));
    return;
  }
  if (IsVisible()) PlayActionSound(SFX_STRATEGIC_DEPLOY_LAND);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (sHex* from = HexOf(*this); from && from->unit == this) from->unit = nullptr;
    x = column;
    y = row;
    map->GetHex(column, row)->unit = this;
  }
  // A strategic move uses up all of the unit's action points.
  actionPoints = 0;
  cCountry* owner = GetCountry();
  if (!owner) return;
  // Air units pay production points from row 132, in one column per air type. Land units pay
  // strategic movement points from row 68 at column 2 plus the land column. Any other type only
  // logs a warning and pays nothing.
  if (category == UNIT_CATEGORY_AIR) {
    if (type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER)
      owner->ChangeProductionPoints(-owner->rules.Int(132, 1 + type - UNIT_FIGHTER));
    else
      WarnOnce(text::Format(L"no air rebase cost for unit type %d", type));
  } else if (const int t = unittype::LandColumn(type); t >= 0) {
    owner->ChangeSMP(-owner->rules.Int(68, 2 + t));
  } else {
    WarnOnce(text::Format(L"no strategic move cost for unit type %d", type));
  }
}

// Takes ownership of the unit. g_Game must exist, because the pool is in it.
void cJednostka::ParkInReservePool(std::unique_ptr<cJednostka> self) {
  cJednostka* u = self.get();
  cMap* map = GameMap();
  // The hex is cleared only when it still points at this unit.
  if (map && map->IsInside(u->x, u->y) && map->GetHex(u->x, u->y)->unit == u) map->GetHex(u->x, u->y)->unit = nullptr;
  u->inReserve = true;
  u->x = -1;
  u->y = -1;
  g_Game->reservePool.push_back(std::move(self));
}

void cJednostka::ReleaseReferences() {
  if (!g_Game) return;
  // Every place that holds a raw pointer to the unit forgets it: the controller, each country's
  // discovered list, and the commander link.
  g_Game->controller.ForgetUnit(this);
  for (cCountry* c : g_Game->countries) {
    if (c) c->discoveredUnits.remove(this);
  }
  if (commander) {
    // A commander left without a unit is sent back to headquarters.
    commander->state = cCommander::kGoingToHeadquarters;
    commander->unit = nullptr;
    commander = nullptr;
  }
}

// Units call this as they leave play, so it lives with them.
void cPlayerController::ForgetUnit(const cUnit* unit) {
  if (!unit) return;
  // Undo history about this unit is cleared, because it could no longer be replayed.
  if (undo.unit == unit) undo.Clear();
  if (selectedUnit == unit) selectedUnit = nullptr;
  if (movePath.unit == unit) {
    movePath.unit = nullptr;
    movePath.ClearSteps();
  }
  if (assaultPlan) {
    // Losing the defender cancels the whole assault plan; losing one attacker only removes that
    // attacker.
    if (assaultPlan->defender == unit) {
      DeleteAssaultPlan();
    } else {
      assaultPlan->RemoveAttacker(unit);
    }
  }
}
