// Land units and the Mulberry harbour: strength and action points,
// effectiveness, level-up and upgrade with their costs, swapping, the move
// into the reserve pool and killing.
#include "units/land_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/id_counter.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

cMap* GameMap() { return g_Game ? g_Game->map : nullptr; }

using LandList = std::list<std::unique_ptr<cJednostkaLadowa>>;

// Takes the unit's owner out of a list of owners; null when it is not there.
template <typename List, typename T>
std::unique_ptr<T> TakeFrom(List& list, const cUnit* unit) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == unit) {
      std::unique_ptr<T> owned(it->release());
      list.erase(it);
      return owned;
    }
  }
  return nullptr;
}

// Every map mark but the selection goes.
void ClearAllMarksButSelection() {
  if (cMap* map = GameMap()) map->ClearMarks(~kMarkSelected, true);
}

int DoctrineLevel(const cUnit& unit) {
  const cCountry* owner = g_Game ? g_Game->GetCountry(unit.country) : nullptr;
  return owner ? owner->GetTechLevel(cCountry::kDoctrine) : 0;
}

// The scaling of a unit that has been cut off for some impulses; the
// divisor comes from data, so a 0 skips the step (the load has named it).
bool TurnsWithoutSupplyFactor(const cUnit& unit, float& factor) {
  if (unit.turnsWithoutSupply <= 0) return false;
  const int u = unit.Rules().Int(137);
  if (u == 0) return false;
  factor = 1.0f - static_cast<float>(unit.turnsWithoutSupply) / static_cast<float>(u);
  return true;
}

}  // namespace

// The ship keeps no pointer to a unit that dies aboard it.
static void DetachFromCarrier(cJednostkaMorska* ship, const cJednostkaLadowa* unit) {
  if (ship->carriedUnit == unit) ship->carriedUnit = nullptr;
}

cJednostkaLadowa::cJednostkaLadowa() {
  if (g_Game) {
    id = NewLandUnitId(*g_Game);
    turnsSinceParadrop = g_Game->rules.Int(134);
  }
  turnsWithoutSupply = 1;
}

float cJednostkaLadowa::StrengthPointsAt(int lvl, int landType) const {
  if (lvl < 1 || lvl > 5 || landType < 0) {
    WarnOnce(text::Format(L"no strength points for level %d of unit type %d", lvl, type));
    return 0.0f;
  }
  return Rules().Float(8 + lvl, 2 + landType);
}

float cJednostkaLadowa::GetMaxStrengthPoints() { return StrengthPointsAt(level, unittype::LandColumn(type)); }

float cJednostkaLadowa::GetStrengthPoints() { return GetMaxStrengthPoints() * static_cast<float>(strength) / 100.0f; }

float cJednostkaLadowa::GetEffectiveStrengthPoints() {
  return GetStrengthPoints() * static_cast<float>(effectiveness) / 100.0f;
}

void cJednostkaLadowa::ResetActionPoints() {
  if (freezeCounter > 0) {
    actionPoints = 0;
    return;
  }
  const sRulesConstants& c = Rules();
  const int doctrine = DoctrineLevel(*this);
  const int t = unittype::LandColumn(type);
  int base = 0;
  if (t < 0 || doctrine < 0 || doctrine > 5)
    WarnOnce(text::Format(L"no action points for unit type %d at doctrine level %d", type, doctrine));
  else
    base = c.Int(2 + doctrine, 2 + t);
  // Saved games and consts.csv may hold any int: the products are made in
  // 64 bits and held to the int range, never wrapped.
  int ap = tables::ClampToInt((100 - static_cast<int64_t>(c.SupplyBand(sRulesConstants::eSupplyTable::B, supply))) *
                              base / 100);
  if (float f; TurnsWithoutSupplyFactor(*this, f)) ap = tables::TruncateToInt(f * static_cast<float>(ap));
  if (ap < 0) ap = 0;
  if (ap == 0 && (type == UNIT_INFANTRY_DIVISION || type == UNIT_INFANTRY_CORPS || type == UNIT_AIRBORNE_DIVISION))
    ap = 1;
  actionPoints = ap;
  startingActionPoints = ap;
  movedWithoutActionPoints = false;
}

void cJednostkaLadowa::RecalculateEffectiveness() {
  const sRulesConstants& c = Rules();
  float x = 1.0f + static_cast<float>(c.Int(18)) * static_cast<float>(DoctrineLevel(*this)) / 100.0f;
  if (commander)
    x *= commander->GetBonus(0);
  else
    x *= 1.0f + GetCommanderBonusInRange() / 100.0f;
  const float y = static_cast<float>(c.SupplyBand(sRulesConstants::eSupplyTable::A, supply)) / 100.0f * x;
  // A saved game may hold any events effect, shore bombardment effect or
  // commander's skill: the sum is made in floats and every truncation held to
  // the int range, so extreme values give extreme effectiveness, not wrapping.
  const float z = y * (static_cast<float>(eventsEffect) + 100.0f) / 100.0f;
  int e = tables::TruncateToInt(static_cast<float>(tables::TruncateToInt(100.0f * z)) - 100.0f * shoreBombardmentEffect);
  if (float f; TurnsWithoutSupplyFactor(*this, f)) e = tables::TruncateToInt(f * static_cast<float>(e));
  effectiveness = std::max(e, 1);
}

float cJednostkaLadowa::GetLevelUpCost() {
  const sRulesConstants& c = Rules();
  const int t = unittype::LandColumn(type);
  if (t < 0 || level < 1 || level >= 5) {
    WarnOnce(text::Format(L"no level-up cost for unit type %d at level %d", type, level));
    return 0.0f;
  }
  const float perPoint = c.Float(79, 2 + t);
  const float p = static_cast<float>(c.Int(82));
  const float a = StrengthPointsAt(level + 1, t) * perPoint;
  const float b = StrengthPointsAt(level, t) * perPoint;
  const float upper = a + p * a * static_cast<float>(level) / 100.0f;
  const float lower = b + p * b * static_cast<float>(level - 1) / 100.0f;
  return upper - lower;
}

namespace {

// The percent that keeps a unit's strength points and adds the difference of
// the new table value; false when the new value is 0 and nothing can change.
bool StrengthAfterGrowth(float a, float b, int strength, float& out) {
  if (a <= 0.0f) {
    WarnOnce(L"a level-up or upgrade met a strength-point table value of 0 and was skipped");
    return false;
  }
  out = (a - b) * 100.0f / a + b * static_cast<float>(strength) / a;
  return true;
}

}  // namespace

void cJednostkaLadowa::LevelUp() {
  const int t = unittype::LandColumn(type);
  if (t < 0 || level < 1 || level >= 5) {
    WarnOnce(text::Format(L"unit type %d at level %d cannot level up", type, level));
    return;
  }
  float grown = 0.0f;
  if (!StrengthAfterGrowth(StrengthPointsAt(level + 1, t), StrengthPointsAt(level, t), strength, grown)) return;
  const float cost = GetLevelUpCost();
  if (cCountry* owner = GetCountry()) owner->ChangeProductionPoints(-cost);
  level += 1;
  strength = static_cast<int>(std::ceil(grown));
  actionPoints = 0;
  ClearReachableHexes();
  ClearAllMarksButSelection();
}

void cJednostkaLadowa::AiLevelUp() {
  const int t = unittype::LandColumn(type);
  if (t < 0 || level < 1 || level >= 5) {
    WarnOnce(text::Format(L"unit type %d at level %d cannot level up", type, level));
    return;
  }
  float grown = 0.0f;
  if (!StrengthAfterGrowth(StrengthPointsAt(level + 1, t), StrengthPointsAt(level, t), strength, grown)) return;
  const float cost = GetLevelUpCost();
  cCountry* owner = GetCountry();
  LogLine(text::Format(L"[AI]: %s - upgrading %s (level up)", owner ? owner->name : std::wstring(), name));
  // The computer pauses only for what the human is shown.
  const bool show = visibility != 0 && g_Game && g_Game->controller.showActions;
  if (show && GameMap()) GameMap()->CenterAtHex(x, y);
  if (show) TracedSleep(static_cast<unsigned>(g_DelayValues[DELAY_AI_REPLACEMENT_BEFORE]), __FILE__, __LINE__);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (owner) owner->ChangeProductionPoints(-cost);
    level += 1;
    strength = static_cast<int>(std::ceil(grown));
    actionPoints = 0;
  }
  if (show) TracedSleep(static_cast<unsigned>(g_DelayValues[DELAY_AI_REPLACEMENT_AFTER]), __FILE__, __LINE__);
}

float cJednostkaLadowa::GetUpgradeCost() {
  if (type != UNIT_INFANTRY_DIVISION && type != UNIT_MECHANIZED_DIVISION && type != UNIT_ARMOURED_DIVISION) {
    // The unit panel never offers this; a running game goes on.
    LogLine(text::Format(
        TextBase().GetText("error:_wrong_land_unit_type_(%i)_while_calculating_upgrade_to_corps_cost"), type));
    return 0.0f;
  }
  const sRulesConstants& c = Rules();
  const float gain = StrengthPointsAt(level, type + 1) - StrengthPointsAt(level, type);
  const float extra = c.Float(79, 3 + type) - c.Float(79, 2 + type);
  const float first = c.Float(79, 3 + type) * gain;
  const float second = extra * GetStrengthPoints();
  const float base = first + second;
  return base + static_cast<float>(c.Int(82)) * base * static_cast<float>(level - 1) / 100.0f;
}

void cJednostkaLadowa::Upgrade() {
  if (type != UNIT_INFANTRY_DIVISION && type != UNIT_MECHANIZED_DIVISION && type != UNIT_ARMOURED_DIVISION) {
    GetUpgradeCost();  // logs the refusal
    return;
  }
  float grown = 0.0f;
  if (!StrengthAfterGrowth(StrengthPointsAt(level, type + 1), StrengthPointsAt(level, type), strength, grown)) return;
  const float cost = GetUpgradeCost();
  if (cCountry* owner = GetCountry()) owner->ChangeProductionPoints(-cost);
  type += 1;
  strength = static_cast<int>(grown);
  actionPoints = 0;
  ClearReachableHexes();
  ClearAllMarksButSelection();
}

bool cJednostkaLadowa::CanSwapWith(const cJednostkaLadowa* other) const {
  if (!other || other == this) return false;
  if (HexDistance(x, y, other->x, other->y) != 1 || other->country != country) return false;
  auto fresh = [](const cJednostkaLadowa& u) {
    return u.actionPoints == u.startingActionPoints && u.actionPoints > 0 && u.freezeCounter < 1;
  };
  return fresh(*this) && fresh(*other);
}

void cJednostkaLadowa::SwapWith(cJednostkaLadowa* other) {
  cMap* map = GameMap();
  if (!other || !map || !map->IsInside(x, y) || !map->IsInside(other->x, other->y)) return;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    std::swap(map->GetHex(x, y)->unit, map->GetHex(other->x, other->y)->unit);
    std::swap(x, other->x);
    std::swap(y, other->y);
  }
  SetActionPoints(0);
  other->SetActionPoints(0);
}

bool cJednostkaLadowa::HasRetreatHex() const {
  cMap* map = GameMap();
  if (!map) return false;
  const cCountry* own = g_Game->GetCountry(country);
  for (int d = 0; d < 6; ++d) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (!map->IsInside(nx, ny)) continue;
    const sHex* hex = map->GetHex(nx, ny);
    if (hex->unit || hex->controller == 0) continue;
    if (hex->controller == country || g_Game->relations.IsAtWar(country, hex->controller) ||
        (own && own->IsAlliedWith(hex->controller)))
      return true;
  }
  return false;
}

void cJednostkaLadowa::MoveToReservePool() {
  if (!g_Game) return;
  LogLine(text::Format(L"map --> reserve pool: %s", name));
  cGameLockGuard lock(__FILE__, __LINE__);
  std::unique_ptr<cJednostkaLadowa> owned = TakeFrom<LandList, cJednostkaLadowa>(g_Game->landUnits, this);
  if (!owned) {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) is not on the map and stays where it is", name, id));
    return;
  }
  // No order, plan or undo record may act on a unit in the pool.
  g_Game->controller.ForgetUnit(this);
  ParkInReservePool(std::move(owned));
}

void cJednostkaLadowa::LoadIntoStartTransporter() {
  if (!g_Game) return;
  cJednostkaMorska* ship = g_Game->FindNavalUnit(transporterId);
  if (!ship) {
    LogLine(text::Format(L"ERROR: unit %s (ID=%d) is aboard ship %d, which is not in the game", name, id, transporterId));
    tables::FatalLoadExit();
  }
  LogLine(text::Format(TextBase().GetText("loading_%s_into_%s"), name, ship->name));
  const bool cargo = ship->type == UNIT_CARGO_SHIP, amphibious = ship->type == UNIT_AMPHIBIOUS_SHIP;
  // A ship holds one unit: a second one would be lost aboard it.
  if ((!cargo && !amphibious) || ship->carriedUnit) {
    LogLine(text::Format(TextBase().GetText("%s_is_supposed_to_be_loaded_into_%s"), name, ship->name));
    LogLine(TextBase().GetText("but_this_isn't_transport_or_amphib._fleet._data_integrity_error!_game_terminated."));
    tables::FatalLoadExit();
  }
  std::unique_ptr<cJednostkaLadowa> owned = TakeFrom<LandList, cJednostkaLadowa>(g_Game->landUnits, this);
  if (!owned) return;
  cMap* map = GameMap();
  if (map && map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
  ship->carriedUnit = this;
  transporter = ship;
  inReserve = false;
  x = -1;
  y = -1;
  visibility = 0;
  (cargo ? g_Game->landUnitsOnTransports : g_Game->landUnitsOnAmphibious).push_back(std::move(owned));
}

void cJednostkaLadowa::Kill() {
  if (!g_Game) return;
  std::unique_ptr<cJednostka> owned;
  {
    // The frame render reads the selection and the commanders too.
    cGameLockGuard lock(__FILE__, __LINE__);
    ReleaseReferences();
    if (transporter) {
      DetachFromCarrier(transporter, this);
      transporter = nullptr;
    }
    if (auto u = TakeFrom<LandList, cJednostkaLadowa>(g_Game->landUnitsOnTransports, this)) {
      owned = std::move(u);
    } else if (auto a = TakeFrom<LandList, cJednostkaLadowa>(g_Game->landUnitsOnAmphibious, this)) {
      owned = std::move(a);
    } else if (auto m = TakeFrom<LandList, cJednostkaLadowa>(g_Game->landUnits, this)) {
      owned = std::move(m);
    } else {
      owned = TakeFrom<decltype(g_Game->reservePool), cJednostka>(g_Game->reservePool, this);
    }
    cMap* map = GameMap();
    if (map && map->IsInside(x, y) && map->GetHex(x, y)->unit == this) map->GetHex(x, y)->unit = nullptr;
  }
  if (!owned) {
    // Not the game's to delete (a prototype, or a unit already taken out).
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) was killed but is in none of the game's lists", name, id));
  }
  // `owned` deletes the unit here; nothing of it is touched after.
}

void cJednostkaLadowa::KillWhileCarried() { Kill(); }

// TakeBombardment lives with the other bombardment results, in bombardment.cpp.

// --- cMulberry -------------------------------------------------------------------

void cMulberry::SetSupply(int) { supply = Rules().Int(48); }

void cMulberry::RestoreStrength() { strength = Rules().Int(135, 3); }

void cMulberry::AddStrength(int) { RestoreStrength(); }

void cMulberry::SetStrength(int) { RestoreStrength(); }
