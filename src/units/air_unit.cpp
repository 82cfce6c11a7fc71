// Air units: action points, strength and levels, ranges, the scans that
// count and mark what a unit may do, the computer's searches, commander
// rolls, rebasing, the reserve pool and killing.
#include "units/air_unit.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/id_counter.h"
#include "units/sea_marks.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// Gives air units their action points, strength, level-up cost, operational and rebase ranges, map
// scans, commander rolls, rebasing, reserve-pool parking and killing. Ranges come from a per-type
// rules value scaled by the owner's aircraft-technology factor, and every scan walks the hexes
// within such a range through ForHexesWithin. Each scan returns the number of hexes or targets
// that qualify; with `mark` set it also sets a map bit on them, and some scans first clear the old
// marks. Map and list changes that the render thread also reads are made under cGameLockGuard, and
// pauses for the shown computer moves are taken outside the lock.
constexpr int32_t kMarkDeploy = 0x40;
constexpr int kAircraftTech = 3;  // index of the aircraft field in a country's research levels
constexpr int32_t kMarkRangeNear = 0x4;
constexpr int32_t kMarkRangeLast = 0x10;

cMap* GameMap() { return g_Game ? g_Game->map : nullptr; }


// False when there is no game or country, and always false for an `other` of 0.
bool Allied(int countryId, int other) {
  const cCountry* c = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  return c && other != 0 && c->IsAlliedWith(other);
}

// A hex with no controller (0) never counts; otherwise it counts when held by the country itself
// or by one of its allies.
bool ControlledByCountryOrAlly(const sHex& hex, int countryId) {
  if (hex.controller == 0) return false;
  return hex.controller == countryId || Allied(hex.controller, countryId);
}

// Column of a per-type air table (1..3); 0 (warned once) for another type.
int AirField(int type) {
  if (type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER) return type - UNIT_FIGHTER + 1;
  WarnOnce(text::Format(L"no air unit table column for unit type %d", type));
  return 0;
}

// Calls `visit` for every hex of the map within distance r of (cx, cy).
template <typename Fn>
void ForHexesWithin(cMap& map, int cx, int cy, int r, Fn visit) {
  if (r < 0) return;
  // The loop bounds clamp the square around the centre to the map, and HexDistance then trims that
  // square to the hex radius.
  for (int y = std::max(0, cy - r); y <= std::min(map.GetHeight() - 1, cy + r); ++y) {
    for (int x = std::max(0, cx - r); x <= std::min(map.GetWidth() - 1, cx + r); ++x) {
      if (HexDistance(cx, cy, x, y) <= r) visit(*map.GetHex(x, y));
    }
  }
}

// Per-country city arrays are indexed by country id minus one, so country 1 reads index 0; an id
// below 1 or past the array gives 0.
int CitySupplyFor(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

// Same indexing as CitySupplyFor; a missing entry reads as no bit.
bool CityConvoyBitFor(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.convoyBits.size() && city.convoyBits[i];
}

// A hex an air unit of the country may fly a mission over: no seen unit on
// it, land but no mountain, held by nobody, a friend or an enemy.
bool IsAirOperationTargetFor(const sHex& hex, int countryId) {
  if (hex.unit && hex.unit->visibility != 0) return false;
  if (!hex.IsLand() || hex.terrain == TERRAIN_MOUNTAIN) return false;
  // A hex held by a third country that is neither an ally nor at war with this one is left out.
  if (hex.controller == 0 || hex.controller == countryId) return true;
  return Allied(countryId, hex.controller) || IsAtWar(countryId, hex.controller);
}



}  // namespace

float AirRangeFactor(const sRulesConstants& rules, int aircraftLevel) {
  // The rules value is a percentage: a stored 120 gives a factor of 1.2.
  if (aircraftLevel >= 1 && aircraftLevel <= 5) return rules.Float(151, aircraftLevel) / 100.0f;
  // Technology 0 has no field of its own: it takes the value that stands
  // before row 151's first field.
  if (aircraftLevel == 0) return rules.Float(150, 5) / 100.0f;
  WarnOnce(text::Format(L"no air range factor for aircraft technology level %d", aircraftLevel));
  return 0.0f;
}

// The id is drawn only when a game exists; a unit built without a game keeps the default id.
cJednostkaLotnicza::cJednostkaLotnicza() {
  if (g_Game) id = NewAirUnitId(*g_Game);
  category = UNIT_CATEGORY_AIR;
  turnsWithoutSupply = 0;
}

// With no owner country the technology level is taken as 0, which reads the level-0 factor.
float cJednostkaLotnicza::RangeFactor() const {
  const cCountry* owner = g_Game ? g_Game->GetCountry(country) : nullptr;
  const int tech = owner ? owner->GetTechLevel(kAircraftTech) : 0;
  return AirRangeFactor(Rules(), tech);
}

int cJednostkaLotnicza::GetOperationalRange() const {
  // Rules row 47 is read at field 3 for strategic bombers and field 1 for the other types, and the
  // scaled value is truncated: a factor of 1.2 and a value of 7 give 8.4, so 8.
  return static_cast<int>(RangeFactor() * static_cast<float>(Rules().Int(47, type == UNIT_STRATEGIC_BOMBER ? 3 : 1)));
}

// The fighters that reach the hex, friendly against enemy; -1 when no enemy
// fighter does.
float cCountry::GetAirSuperiorityRatio(int hx, int hy) const {
  // Only fighters on the map with a real country count, each measured against its own operational
  // range from the hex; countries that are neither allied nor at war are ignored. The sums are
  // 64-bit so large strength totals do not overflow; 30 friendly against 20 enemy gives 1.5.
  if (!g_Game) return -1.0f;
  long long friendly = 0, enemy = 0;
  for (const auto& u : g_Game->airUnits) {
    if (u->type != UNIT_FIGHTER || !u->IsOnMap() || u->country <= 0) continue;
    if (HexDistance(u->x, u->y, hx, hy) > u->GetOperationalRange()) continue;
    if (u->country == id || IsAlliedWith(u->country))
      friendly += u->strength;
    else if (HasWarWithCountry(u->country))
      enemy += u->strength;
  }
  if (enemy <= 0) return -1.0f;
  return static_cast<float>(friendly) / static_cast<float>(enemy);
}

int cJednostkaLotnicza::GetRebaseRange() const {
  // Same as the operational range but reads fields 4 and 2 of row 47.
  return static_cast<int>(RangeFactor() * static_cast<float>(Rules().Int(47, type == UNIT_STRATEGIC_BOMBER ? 4 : 2)));
}

void cJednostkaLotnicza::ResetActionPoints() {
  const int f = AirField(type);
  // A unit with no supply, or of a type with no air column, starts the turn with 0 points.
  const int a = supply > 0 && f > 0 ? Rules().Int(8, f) : 0;
  actionPoints = a;
  startingActionPoints = a;
}

float cJednostkaLotnicza::GetMaxStrengthPoints() {
  const int f = AirField(type);
  return f > 0 ? static_cast<float>(Rules().Int(14, f)) : 0.0f;
}

// --- Levels ---------------------------------------------------------------------

float cJednostkaLotnicza::GetLevelUpCost() {
  // The cost is the step between two consecutive levels of the linear value c + c·p·l/100, so it
  // equals c·p/100 whatever the level: c = 100 and p = 10 give 10.
  const int f = AirField(type);
  if (f == 0) return 0.0f;
  const sRulesConstants& r = Rules();
  const float c = static_cast<float>(r.Int(14, f)) * r.Float(81, f + 1);
  const float p = static_cast<float>(r.Int(83));
  auto value = [&](int l) { return c + c * p * static_cast<float>(l) / 100.0f; };
  return value(level) - value(level - 1);
}

void cJednostkaLotnicza::LevelUp() {
  const float cost = GetLevelUpCost();
  // The cost is charged to the owner's production points; with no owner the level still rises.
  // Setting action points to 0 uses up the unit's turn.
  if (cCountry* owner = GetCountry()) owner->ChangeProductionPoints(-cost);
  level += 1;
  actionPoints = 0;
}

// Same change as LevelUp, but it also logs and, when shown, centres the map and pauses before and
// after.
void cJednostkaLotnicza::AiLevelUp() {
  const float cost = GetLevelUpCost();
  cCountry* owner = GetCountry();
  LogLine(text::Format(L"[AI]: %s - upgrading %s (level up)", owner ? owner->name : std::wstring(), name));
  // The computer pauses only for what the human is shown.
  const bool show = IsVisible() && g_Game && g_Game->controller.showActions;
  if (show && GameMap()) GameMap()->CenterAtHex(x, y);
  if (show) TracedSleep(static_cast<unsigned>(g_DelayValues[DELAY_AI_REPLACEMENT_BEFORE]), __FILE__, __LINE__);
  {
    // Only the cost, level and action-point change is locked, so the pauses never hold the game
    // lock.
    cGameLockGuard lock(__FILE__, __LINE__);
    if (owner) owner->ChangeProductionPoints(-cost);
    level += 1;
    actionPoints = 0;
  }
  if (show) TracedSleep(static_cast<unsigned>(g_DelayValues[DELAY_AI_REPLACEMENT_AFTER]), __FILE__, __LINE__);
}

// Always 0; it only logs an error line.
float cJednostkaLotnicza::GetUpgradeCost() {
  LogLine(L"Error: jednostek lotniczych nie da sie upgradeowac na korpus");
  return 0.0f;
}

// Only logs an error line; the unit is not changed.
void cJednostkaLotnicza::Upgrade() { LogLine(L"Error: jednostek lotniczych nie da sie upgradeowac na korpus"); }

// --- Scans ----------------------------------------------------------------------

int cJednostkaLotnicza::MarkRebaseHexes(bool mark) {
  cMap* map = GameMap();
  if (!map) return 0;
  if (mark) {
    // When marking, every hex first gets the global bit, and the hexes that qualify then have it
    // cleared and get the rebase bit instead.
    for (sHex& hex : map->hexes) hex.markBits |= kMarkGlobal;
  }
  // A rebase is only offered to a unit on the map that has not spent any action points this turn.
  if (actionPoints != startingActionPoints || !IsOnMap()) return 0;
  const int f = AirField(type);
  // The supply needed is a percentage from row 177 of the value in row 48: 50 and 10 give 5. A
  // type with no air column needs 0.
  const int needed = f > 0 ? static_cast<int>(static_cast<float>(Rules().Int(177, f)) / 100.0f *
                                               static_cast<float>(Rules().Int(48)))
                           : 0;
  if (supply < needed) return 0;
  // Hexes are judged by the country whose turn it is, not by the unit's owner.
  const cCountry* acting = g_Game->controller.country;
  if (!acting) return 0;
  int count = 0;
  ForHexesWithin(*map, x, y, GetRebaseRange(), [&](sHex& hex) {
    if (!hex.IsLand() || hex.unit || !ControlledByCountryOrAlly(hex, acting->id)) return;
    ++count;
    if (mark) {
      hex.ClearMark(kMarkGlobal, false);
      hex.SetMark(kMarkRebase, -1);
    }
  });
  return count;
}

int cJednostkaLotnicza::MarkDeploymentHexes(bool mark) {
  cMap* map = GameMap();
  if (!map) return 0;
  // Old deployment marks are cleared only when marking.
  if (mark) map->ClearMarks(kMarkDeploy, true);
  const cCountry* own = GetCountry();
  // In wartime a city qualifies only with at least half of row 48 in supply for this country
  // (integer half, so 7 gives 3) and with its convoy bit unset.
  const bool atWar = own && own->IsAtWar();
  const int maxSupply = Rules().Int(48);
  // Both controller and owner must be this country, so captured or lost hexes do not count.
  auto held = [&](const sHex& hex) { return hex.controller == country && hex.owner == country; };
  int count = 0;
  for (const auto& city : g_Game->cities) {
    if (city->type == cCity::kResources || !map->IsInside(city->x, city->y)) continue;
    sHex* hex = map->GetHex(city->x, city->y);
    if (!held(*hex)) continue;
    if (atWar && (CitySupplyFor(*city, country) < maxSupply / 2 || CityConvoyBitFor(*city, country))) continue;
    auto count1 = [&](sHex& h) {
      ++count;
      if (mark) h.SetMark(kMarkDeploy, -1);
    };
    if (!hex->unit) count1(*hex);
    // Each empty held neighbour of a qualifying city is counted. A hex next to two such cities is
    // counted, and marked, once for each.
    for (int d = 0; d < 6; ++d) {
      sHex* n = map->GetNeighbourHex(city->x, city->y, d);
      if (n && !n->unit && held(*n)) count1(*n);
    }
  }
  return count;
}

int cJednostkaLotnicza::MarkReconTargets(bool mark) {
  cMap* map = GameMap();
  if (!map) return 0;
  // Marking first clears every bit except the selection.
  if (mark) map->ClearMarks(~kMarkSelected, true);
  // A unit that has already scouted this turn, or is off the map, has no targets.
  if (reconDone || !IsOnMap()) return 0;
  int count = 0;
  ForHexesWithin(*map, x, y, GetOperationalRange(), [&](sHex& hex) {
    if (hex.IsLand()) {
      // A land hex counts only when its controller is at war with the unit's owner.
      if (IsAtWar(hex.controller, country)) {
        ++count;
        if (mark) hex.SetMark(kMarkRecon, -1);
      }
    } else if (!(hex.markBits & kMarkSeaZone)) {
      ++count;
      if (mark) MarkWaterOfSeaNode(*map, hex.seaNode, kMarkSeaZone);
    }
  });
  return count;
}

int cJednostkaLotnicza::MarkAirfightTargets(bool mark) {
  cMap* map = GameMap();
  // This scan clears no earlier marks and stops at once for a unit without action points or off
  // the map.
  if (!map || actionPoints <= 0 || !IsOnMap()) return 0;
  int count = 0;
  ForHexesWithin(*map, x, y, GetOperationalRange(), [&](sHex& hex) {
    const cJednostka* u = hex.unit;
    if (!hex.IsLand() || !u || u->category != UNIT_CATEGORY_AIR) return;
    // Only enemy air units with a visibility value from 3 to 6 are targets.
    if (u->visibility < 3 || u->visibility > 6 || !IsAtWar(country, u->country)) return;
    ++count;
    if (mark) hex.SetMark(kMarkAirfight, -1);
  });
  return count;
}

int cJednostkaLotnicza::MarkBombardmentTargets(bool mark) {
  cMap* map = GameMap();
  if (!map) return 0;
  if (mark) map->ClearMarks(~kMarkSelected, true);
  if (actionPoints <= 0 || !IsOnMap()) return 0;
  int count = 0;
  ForHexesWithin(*map, x, y, GetOperationalRange(), [&](sHex& hex) {
    if (!hex.IsLand()) return;
    const cJednostka* u = hex.unit;
    // A land hex counts if it holds a visible enemy land unit (visibility 3 to 6), or if it has a
    // city whose controller is at war with the owner.
    const bool unitTarget = u && u->category == UNIT_CATEGORY_LAND && u->visibility >= 3 && u->visibility <= 6 &&
                            IsAtWar(u->country, country);
    if (unitTarget || (hex.city && IsAtWar(hex.controller, country))) {
      ++count;
      if (mark) hex.SetMark(kMarkBombard, -1);
    }
  });
  // Sea targets use the separate radius from row 145, not the operational range. Each sea node
  // with at least one visible enemy ship is counted and marked once when marking, through the
  // sea-zone bit.
  ForHexesWithin(*map, x, y, Rules().Int(145), [&](sHex& hex) {
    if (hex.IsLand() || hex.seaNode == 0 || (hex.markBits & kMarkSeaZone)) return;
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(hex.seaNode);
    if (!node || node->CountVisibleEnemyShips() < 1) return;
    ++count;
    if (mark) MarkWaterOfSeaNode(*map, hex.seaNode, kMarkSeaTarget);
  });
  return count;
}

int cJednostkaLotnicza::MarkNuclearTargets(bool mark) {
  cMap* map = GameMap();
  if (!map) return 0;
  if (mark) map->ClearMarks(~kMarkSelected, true);
  if (actionPoints <= 0 || !IsOnMap()) return 0;
  int count = 0;
  ForHexesWithin(*map, x, y, GetOperationalRange(), [&](sHex& hex) {
    // Every land hex whose controller is at war with the owner counts, whether or not it holds a
    // unit or city.
    if (!hex.IsLand() || !IsAtWar(hex.controller, country)) return;
    ++count;
    if (mark) hex.SetMark(kMarkNuclear, -1);
  });
  return count;
}

void cJednostkaLotnicza::MarkOperationalRange() { MarkOperationalRangeOf(*this); }

// Works on any unit: the factor comes from the unit's own country, the radius from field 5 of row
// 47, and the target test from the country whose turn it is.
void cJednostkaLotnicza::MarkOperationalRangeOf(const cJednostka& unit) {
  cMap* map = GameMap();
  const cCountry* acting = g_Game ? g_Game->controller.country : nullptr;
  if (!map || !acting || !unit.IsOnMap()) return;
  const cCountry* owner = g_Game->GetCountry(unit.country);
  const float factor = AirRangeFactor(unit.Rules(), owner ? owner->GetTechLevel(kAircraftTech) : 0);
  const int r = static_cast<int>(factor * static_cast<float>(unit.Rules().Int(47, 5)));
  // A unit with 2 or more action points gets the near bit; one with fewer gets the last bit.
  const int32_t bit = unit.actionPoints >= 2 ? kMarkRangeNear : kMarkRangeLast;
  ForHexesWithin(*map, unit.x, unit.y, r, [&](sHex& hex) {
    if (IsAirOperationTargetFor(hex, acting->id)) hex.SetMark(bit, -1);
  });
}

bool cJednostkaLotnicza::IsSeaNodeInRange(int seaNodeId) const {
  cMap* map = GameMap();
  if (!map || !IsOnMap()) return false;
  bool found = false;
  // The scan covers the whole radius and has no early exit once the node is found.
  ForHexesWithin(*map, x, y, Rules().Int(145), [&](const sHex& hex) {
    if (!hex.IsLand() && hex.seaNode == seaNodeId) found = true;
  });
  return found;
}

void cJednostkaLotnicza::CollectSeaNodesInRange(std::set<int>& out) const {
  cMap* map = GameMap();
  if (!map || !IsOnMap()) return;
  // Adds every water hex's node id, 0 included, to `out` without clearing it; the set keeps each
  // id once.
  ForHexesWithin(*map, x, y, Rules().Int(145), [&](const sHex& hex) {
    if (!hex.IsLand()) out.insert(hex.seaNode);
  });
}

cJednostkaLotnicza* cJednostkaLotnicza::FindWeakestEnemyAirUnit(int wantedType) const {
  if (!g_Game) return nullptr;
  const int r = GetOperationalRange();
  cJednostkaLotnicza* best = nullptr;
  int bestScore = 0;
  for (const auto& u : g_Game->airUnits) {
    // Units are not required to be on the map; only the type, war status and distance are checked.
    if (u->type != wantedType || !IsAtWar(country, u->country)) continue;
    if (HexDistance(x, y, u->x, u->y) > r) continue;
    // A lower score means weaker: the supply band plus strength plus level. On a tie the unit
    // found first is kept.
    const int score =
        g_Game->rules.SupplyBand(sRulesConstants::eSupplyTable::C, u->supply) + u->strength + u->level;
    if (!best || score < bestScore) {
      best = u.get();
      bestScore = score;
    }
  }
  return best;
}

void cJednostkaLotnicza::CollectRebaseHexes(std::vector<sAirRebaseHex>& out, const cEnemyLandQueries& ai) const {
  out.clear();
  cMap* map = GameMap();
  if (!map || !IsOnMap()) return;
  // A city is used only when it lies strictly closer than two hexes short of the rebase range: a
  // range of 10 takes cities up to 7 away.
  const int reach = GetRebaseRange() - 2;
  const int opRange = GetOperationalRange();
  auto friendly = [&](int controller) {
    return controller != 0 && (controller == country || Allied(country, controller));
  };
  const cCity* scanned = nullptr;
  auto consider = [&](const sHex* h) {
    if (!h || !h->IsLand() || h->unit || !friendly(h->controller)) return;
    // The second ring around a city reaches back onto the city hex, so that hex is skipped here.
    if (h->x == scanned->x && h->y == scanned->y) return;  // the city's own hex is no candidate
    out.push_back({h->x, h->y, ai.GetDistanceToNearestEnemyLandUnit(h->x, h->y),
                   ai.CountEnemyLandUnitsNear(h->x, h->y, opRange)});
  };
  for (const auto& city : g_Game->cities) {
    if (city->type == cCity::kResources || !map->IsInside(city->x, city->y)) continue;
    if (!friendly(map->GetHex(city->x, city->y)->controller)) continue;
    if (HexDistance(x, y, city->x, city->y) >= reach) continue;
    scanned = city.get();
    // The two rings are walked by neighbours of neighbours, so a hex reached along several paths,
    // or from several cities, is pushed once for each path. Every candidate asks `ai` for its
    // distance to the nearest enemy land unit and for the enemy count within the operational
    // range.
    for (int d = 0; d < 6; ++d) {
      const sHex* ring1 = map->GetNeighbourHex(city->x, city->y, d);
      consider(ring1);
      if (!ring1) continue;
      for (int e = 0; e < 6; ++e) consider(map->GetNeighbourHex(ring1->x, ring1->y, e));
    }
  }
}

// --- Commander rolls ----------------------------------------------------------------

int cJednostkaLotnicza::CommanderValue(int field) const {
  // The unit's own commander comes first, then one in range; -1 means there is none. A distance
  // factor of 0.5, a skill of 3 and a rules value of 20 give 30.
  const cCommander* c = commander ? commander : GetCommanderInRange();
  if (!c) return -1;
  const float f = GetCommandDistanceFactor();
  return static_cast<int>(f * static_cast<float>(c->skill * Rules().Int(179, field)));
}

bool cJednostkaLotnicza::RollCommanderNoLosses() const {
  const int v = CommanderValue(1);
  // With no commander, v is -1 and the roll always fails.
  return v >= 0 && RandomInt(1, 100) < v;
}

bool cJednostkaLotnicza::RollCommanderDoubleDamage() const {
  const int v = CommanderValue(2);
  return v >= 0 && RandomInt(1, 100) < v;
}

// Turns the -1 of a missing commander into 0.
int cJednostkaLotnicza::GetCommanderSkillFactor() const { return std::max(0, CommanderValue(3)); }

// --- Moves ----------------------------------------------------------------------

sHex* cJednostkaLotnicza::MoveToHex(int column, int row) {
  cMap* map = GameMap();
  if (!map || !map->IsInside(column, row)) return nullptr;
  sHex* target = map->GetHex(column, row);
  // An occupied target is returned as it is: the unit does not move and keeps its action points.
  if (target->unit && target->unit != this) {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) cannot rebase to the occupied hex (%i,%i)", name, id, column, row));
    return target;
  }
  PlayActionSound(SFX_PLANE_FLYING);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The old hex is cleared only if it still points to this unit, so another unit's hex is never
    // emptied.
    if (map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
    target->unit = this;
    x = column;
    y = row;
  }
  actionPoints = 0;
  return target;
}

void cJednostkaLotnicza::RebaseTo(int column, int row) {
  cMap* map = GameMap();
  // An off-map target, or a missing map, leaves everything unchanged.
  if (!map || !map->IsInside(column, row)) return;
  sHex* target = map->GetHex(column, row);
  if (target->unit && target->unit != this) {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) cannot rebase to the occupied hex (%i,%i)", name, id, column, row));
    return;
  }
  const bool shown = IsVisible() && g_Game->controller.showActions;
  auto sleep = [](int delay) { TracedSleep(static_cast<unsigned>(g_DelayValues[delay]), __FILE__, __LINE__); };
  auto leave = [&] {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
  };
  // When shown, the unit leaves its hex before the pauses and reaches the target only after them,
  // so for that time it stands on no hex. All pauses are taken outside the lock.
  if (shown) {
    PlayActionSound(SFX_PLANE_FLYING);
    map->CenterAtHex(x, y);
    sleep(DELAY_AI_MOVE_BEFORE);
    leave();
    sleep(DELAY_AI_MOVE_BETWEEN);
    map->CenterAtHex(column, row);
    sleep(DELAY_AI_MOVE_BETWEEN);
  } else {
    leave();
  }
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    target->unit = this;
    x = column;
    y = row;
  }
  if (shown) sleep(DELAY_AI_MOVE_AFTER);
  actionPoints = 0;
}

void cJednostkaLotnicza::MoveToReservePool() {
  if (!g_Game) return;
  LogLine(text::Format(L"map --> reserve pool: %s", name));
  // The lock is held for the whole hand-over, so the render thread never sees the unit halfway
  // between the map list and the pool.
  cGameLockGuard lock(__FILE__, __LINE__);
  auto it = std::find_if(g_Game->airUnits.begin(), g_Game->airUnits.end(),
                         [&](const auto& u) { return u.get() == this; });
  if (it == g_Game->airUnits.end()) {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) is not on the map and stays where it is", name, id));
    return;
  }
  // Ownership is released before the list entry is erased so that erasing does not delete the
  // unit; the pointer then passes to the pool.
  std::unique_ptr<cJednostka> owned(it->release());
  g_Game->airUnits.erase(it);
  // No order, plan or undo record may act on a unit in the pool.
  g_Game->controller.ForgetUnit(this);
  ParkInReservePool(std::move(owned));
}

void cJednostkaLotnicza::Kill() {
  if (!g_Game) return;
  std::unique_ptr<cJednostka> owned;
  {
    // The frame render reads the selection and the commanders too.
    cGameLockGuard lock(__FILE__, __LINE__);
    // References are dropped first, while the unit is still whole. The map list is searched before
    // the reserve pool.
    ReleaseReferences();
    auto& list = g_Game->airUnits;
    if (auto it = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == this; });
        it != list.end()) {
      owned.reset(it->release());
      list.erase(it);
    } else {
      auto& pool = g_Game->reservePool;
      if (auto p = std::find_if(pool.begin(), pool.end(), [&](const auto& u) { return u.get() == this; });
          p != pool.end()) {
        owned = std::move(*p);
        pool.erase(p);
      }
    }
    cMap* map = GameMap();
    // Only a hex that still points to this unit is cleared.
    if (map && map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
  }
  // When neither list held the unit, `owned` is empty and the unit is not deleted. Otherwise it is
  // deleted as the function returns.
  if (!owned) LogLine(text::Format(L"WARNING: unit %s (ID=%d) was killed but is in none of the game's lists", name, id));
  // `owned` deletes the unit here; nothing of it is touched after.
}

// The interception, the air fight and the strikes are with the rules
// (rules/air_operations.cpp): they write the combat result and the reports.

void cJednostkaLotnicza::FormatEffectivenessHint(std::wstring& out) {
  // An air unit always fights at full effectiveness: the hint has no figures.
  out = TextBase().GetText("unitpanel_effectiveness_air_hint");
}

// The panel predicates answer through the air hint tables (unit_hints.cpp).
