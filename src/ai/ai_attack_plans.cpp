// The computer's attack plans: where its land units can get to, which of
// those hexes face an enemy, and for each target the attackers it would send
// from which sides, with the air support and the interceptors in reach.
#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/assault_plan.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"

namespace {

constexpr int kAircraftTech = 3;  // the aircraft field of a country's research levels
constexpr int kFighter = 20, kTacticalBomber = 21;

const sReachableHex kNoMove{nullptr, -1, -1, 0, -1};
const sReachableHex kResetMove{nullptr, 0, 0, 0, 9999};

// Null when no game is loaded, so callers check the result before reading hexes.
cMap* PlanMap() { return g_Game ? g_Game->map : nullptr; }

bool HexHasCity(int x, int y) {
  cMap* map = PlanMap();
  return map && map->IsInside(x, y) && map->GetHex(x, y)->city;
}

bool IsLand(const cUnit* u) { return u && u->category == UNIT_CATEGORY_LAND; }

// How far the acting country's bombers reach to support an attack.
int StrikeRange(const cCountry& c) {
  // The range factor for the country's aircraft research level times a rules value; the cast to
  // int truncates the product toward zero.
  return static_cast<int>(AirRangeFactor(c.rules, c.GetTechLevel(kAircraftTech)) *
                          static_cast<float>(c.rules.Int(47, 1)));
}

// Strength plus level, the greater first; the list's sort keeps equal ones
// in their order.
bool StrongerAircraft(const cJednostkaLotnicza* a, const cJednostkaLotnicza* b) {
  return a->strength + a->level > b->strength + b->level;
}

// The side of the target hex that faces (x, y); -1 when not next to it.
int SideFacing(int tx, int ty, int x, int y) { return cMap::GetDirectionCode(tx, ty, x, y) - 1; }

}  // namespace

// --- The plan ----------------------------------------------------------------------

sAIAttackPlan::sAIAttackPlan() {
  for (int i = 0; i < 6; ++i) departures[i] = approaches[i] = kNoMove;
}

void sAIAttackPlan::Reset() {
  target = nullptr;
  oddsColumn = 0;
  for (int i = 0; i < 6; ++i) departures[i] = approaches[i] = kResetMove;
  // A plan reused for the next target must not carry the last one's
  // attackers or cost into it.
  cost = 0;
  hasAttackers = false;
  goodAirStrikes = 0;
}

void sAIAttackPlan::CollectAirSupport(const cCountryAI& ai) {
  airSupport.clear();
  // Only a land target gets air support; an air target or a missing country leaves the list empty,
  // which the clear above ensures even for a plan reused from another target.
  if (!IsLand(target) || !ai.country()) return;
  const int range = StrikeRange(*ai.country());
  for (cJednostkaLotnicza* a : ai.ownAirUnits) {
    // A bomber needs action points left and strength above 2; distance runs from the bomber's hex
    // to the target's hex.
    if (a->type != kTacticalBomber || a->actionPoints <= 0 || a->strength <= 2) continue;
    if (HexDistance(a->x, a->y, target->x, target->y) <= range) airSupport.push_back(a);
  }
  airSupport.sort(StrongerAircraft);
}

void sAIAttackPlan::CollectInterceptors(const cCountryAI& ai) {
  interceptors.clear();
  if (!IsLand(target) || !ai.country()) return;
  const int range = StrikeRange(*ai.country());
  for (cJednostkaLotnicza* a : ai.enemyAirUnits) {
    // A fighter counts only with strength above half the rules value, halved by integer division:
    // with 9 it needs strength 5 or more. The range used is the acting country's strike range, not
    // the enemy's.
    if (a->type != kFighter || a->strength <= a->Rules().Int(14, 1) / 2) continue;
    if (HexDistance(a->x, a->y, target->x, target->y) <= range) interceptors.push_back(a);
  }
  interceptors.sort(StrongerAircraft);
}

int sAIAttackPlan::CountGoodAirStrikes() {
  goodAirStrikes = 0;
  // Only the strongest interceptor is compared, since the list is sorted strongest first; with no
  // interceptor every bomber counts.
  const cJednostkaLotnicza* best = interceptors.empty() ? nullptr : interceptors.front();
  for (const cJednostkaLotnicza* b : airSupport) {
    if (best) {
      // Example: a bomber of level 3 and strength 5 against a fighter of strength 6 and level 2
      // gives 8 / 8 = 1.0, so it counts when the rules threshold is at most 1.0.
      const double ratio = static_cast<double>(b->level + b->strength) / static_cast<double>(best->strength + best->level);
      if (!(static_cast<double>(b->Rules().Float(148)) <= ratio)) continue;
    }
    // Action points are summed, not bombers: two bombers with 2 points each give 4.
    goodAirStrikes += b->actionPoints;
  }
  return goodAirStrikes;
}

bool sAIAttackPlan::IsExposed() const {
  cMap* map = PlanMap();
  // Without a map or an on-map target the plan is never treated as exposed.
  if (!map || !target || !map->IsInside(target->x, target->y)) return false;
  const cCountry* own = g_Game->GetCountry(countryId);
  const int tx = target->x, ty = target->y;
  const int reach = own ? own->aiSettings.MaxCoveringUnitDistance : 0;
  const int width = map->GetWidth();
  // One flag per hex, indexed x + y * width, so each hex enters the search once.
  std::vector<bool> seen(static_cast<size_t>(width) * map->GetHeight(), false);
  std::vector<std::pair<int, int>> open{{tx, ty}};
  seen[static_cast<size_t>(tx + ty * width)] = true;
  // Hexes are taken from the back of the stack; the target hex is looked at first, and any own or
  // allied unit found on the way ends the search with false.
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    const cJednostka* u = map->GetHex(x, y)->unit;
    if (u && (u->country == countryId || (own && own->IsAlliedWith(u->country)))) return false;
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
      // With a covering distance of 0 only the target hex is looked at.
      if (!map->IsInside(nx, ny) || HexDistance(nx, ny, tx, ty) > reach) continue;
      if (seen[static_cast<size_t>(nx + ny * width)]) continue;
      seen[static_cast<size_t>(nx + ny * width)] = true;
      open.emplace_back(nx, ny);
    }
  }
  int cheapest = 666;
  // Sides without an attacker count as 9999, so they never lower the minimum.
  for (const sReachableHex& a : approaches) cheapest = std::min(cheapest, a.unit ? a.cost : 9999);
  // Exposed only when no covering unit was found and even the cheapest attacker's move costs at
  // least the country's safe move cost; without a country the result is false.
  return own && cheapest >= own->aiSettings.MaxSafeMoveCost;
}

void sAIAttackPlan::Print() const {
  const cCountry* own = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  LogF(L"[AI %s] == Wydruk planu ataku ==", own ? own->name : std::wstring());
  if (target) LogF(L"Cel: %s (%i,%i). KOSZT=%i, KOL=%i:1", target->name, target->x, target->y, cost, oddsColumn);
  LogLine(L"Ruchy:");
  for (int i = 0; i < 6; ++i) {
    const sReachableHex& d = departures[i];
    if (d.unit) LogF(L"Odejscie %s -> (%i,%i), kier %i, koszt %i", d.unit->name, d.x, d.y, i, d.cost);
  }
  for (int i = 0; i < 6; ++i) {
    const sReachableHex& a = approaches[i];
    if (a.unit) LogF(L"Podejscie %s -> (%i,%i), kier %i, koszt %i", a.unit->name, a.x, a.y, i, a.cost);
  }
  LogLine(L"Własne jednostki zdolne do wspomagającego air-strike'u:");
  for (const cJednostkaLotnicza* b : airSupport)
    LogF(L"%s: sila=%i, level=%i, PA=%i", b->name, b->strength, b->level, b->actionPoints);
  LogLine(L"Wrogie jednostki zdolne do intercepcji air-strike'u:");
  for (const cJednostkaLotnicza* f : interceptors)
    LogF(L"%s: sila=%i, level=%i, PA=%i", f->name, f->strength, f->level, f->actionPoints);
  LogF(L"Ilosc dobrych nalotow = %i", goodAirStrikes);
  LogLine(L"[AI] == Koniec wydruku planu ataku ==");
}

void sAIAttackPlan::Log() const {
  if (!target) return;
  LogF(L"Cel=%s Kolumna=%i:1 Miasto=%s Koszt=%i", target->name, oddsColumn,
       HexHasCity(target->x, target->y) ? L"TAK" : L"NIE", cost);
}

// Example: two plans at the same column, one on a city: the other sorts first, so the city plan
// sits later and is tried earlier by the passes that walk the list from the back. At equal column
// and city status, cost 4 sorts before cost 2.
bool ComparePlans(const sAIAttackPlan& a, const sAIAttackPlan& b) {
  if (a.oddsColumn != b.oddsColumn) return a.oddsColumn < b.oddsColumn;
  const bool cityA = a.target && HexHasCity(a.target->x, a.target->y);
  const bool cityB = b.target && HexHasCity(b.target->x, b.target->y);
  if (cityA != cityB) return !cityA;
  return a.cost > b.cost;
}

void RemoveApproaches(std::list<sReachableHex>& list, const sReachableHex& record) {
  // Removing the unit's entries keeps it from being chosen again, and removing the hex's entries
  // keeps a second attacker off that hex.
  list.remove_if([&](const sReachableHex& e) {
    return e.unit == record.unit || (e.x == record.x && e.y == record.y);
  });
}

// --- Reach and approaches ---------------------------------------------------------------

void cCountryAI::CollectReachablePositions(bool multiSide) {
  // Rebuilt from scratch on each call, so it reflects the positions after the latest moves.
  reachablePositions.clear();
  for (cJednostkaLadowa* u : ownLandUnits) {
    // Units off the map and units standing in a city add no positions.
    if (!u->IsOnMap() || HexHasCity(u->x, u->y)) continue;
    // The multi-direction pass leaves out units that have already attacked.
    if (multiSide && u->attacked) continue;
    // Quietly: the worker never touches the map's marks through a range.
    u->ComputeMovementRange(true);
    reachablePositions.insert(reachablePositions.end(), u->movementRange.begin(), u->movementRange.end());
    // A unit with action points left can also attack from the hex it stands on.
    if (u->actionPoints > 0) reachablePositions.push_back({u, u->x, u->y, 0, 0});
  }
}

void cCountryAI::ClearEnemyApproachLists() {
  // Must run before BuildApproachLists, which only appends; without it, entries from the previous
  // restart would stay in the lists.
  for (cJednostkaLadowa* u : enemyLandUnits) u->aiHexes.clear();
  for (cJednostkaLotnicza* u : enemyAirUnits) u->aiHexes.clear();
}

void cCountryAI::BuildApproachLists() {
  cMap* map = PlanMap();
  if (!map) return;
  for (const sReachableHex& p : reachablePositions) {
    // Skipped when reaching the hex needs at least all the unit's action points: cost 3 with 3
    // points is left out, cost 2 is kept.
    if (!p.unit || p.cost >= p.unit->actionPoints) continue;
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(p.x, p.y, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      cJednostka* enemy = map->GetHex(nx, ny)->unit;
      // A hex next to two enemies goes into both their lists; units not at war with this country
      // get nothing.
      if (enemy && IsAtWar(country_->id, enemy->country)) enemy->aiHexes.push_back(p);
    }
  }
}

void cCountryAI::ScanTargetSides(const cJednostka* target, int codes[6], sReachableHex departures[6]) {
  cMap* map = PlanMap();
  // The same array is passed to every side's FindApproachHex call, so all six searches share it.
  std::array<sReachableHex, 6> taken;
  taken.fill(kNoMove);
  for (int d = 0; d < 6; ++d) {
    // Code 0: off the map, no map, or held by a unit that does not step aside; 2: empty; 1: an own
    // land unit with a hex to step to, kept in departures.
    codes[d] = 0;
    departures[d] = kNoMove;
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(target->x, target->y, d, nx, ny);
    if (!map || !map->IsInside(nx, ny)) continue;
    cJednostka* there = map->GetHex(nx, ny)->unit;
    if (!there) {
      codes[d] = 2;
      continue;
    }
    // Only this country's own land units are asked to step aside; allied and enemy neighbours
    // leave the side at 0.
    auto* own = there->country == country_->id ? dynamic_cast<cJednostkaLadowa*>(there) : nullptr;
    sReachableHex out;
    if (own && own->FindApproachHex(target->x, target->y, taken, out, d)) {
      codes[d] = 1;
      departures[d] = out;
    }
  }
}

bool cCountryAI::ChooseApproach(sAIAttackPlan& plan, sAssaultPlan& record, const int codes[6],
                                const sReachableHex departures[6], std::list<sReachableHex>& approaches) {
  const cJednostka* target = plan.target;
  const int tx = target->x, ty = target->y;
  for (int d = 0; d < 6; ++d) {
    // A side coded 0 is blocked, so every approach ending on that neighbour is dropped.
    if (codes[d] == 0) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(tx, ty, d, nx, ny);
      approaches.remove_if([&](const sReachableHex& e) { return e.x == nx && e.y == ny; });
    } else if (codes[d] == 1) {
      // The own unit that must step aside first is recorded in the plan for this side.
      plan.departures[d] = departures[d];
    }
  }
  cMap* map = PlanMap();
  const sHex* targetHex = map && map->IsInside(tx, ty) ? map->GetHex(tx, ty) : nullptr;
  // Each approach weighs its unit's effective strength, scaled by this rules value when a river
  // runs along the side of the target hex it attacks across.
  const float river = target->Rules().Float(31, 12);
  const sReachableHex* best = nullptr;
  float bestWeight = 0.0f;
  for (const sReachableHex& e : approaches) {
    const int side = SideFacing(tx, ty, e.x, e.y);
    if (side < 0 || !e.unit) continue;
    float weight = e.unit->GetEffectiveStrengthPoints();
    if (targetHex && targetHex->HasRiverOnSide(side)) weight *= river;
    // The heaviest approach wins, the cheaper move on equal weight; a best weight at or below zero
    // leaves nothing chosen.
    if (!best || weight > bestWeight || (weight == bestWeight && e.cost < best->cost)) {
      best = &e;
      bestWeight = weight;
    }
  }
  const bool chosen = best && bestWeight > 0.0f;
  if (chosen) {
    const int side = SideFacing(tx, ty, best->x, best->y);
    record.SetAttacker(side, best->unit);
    plan.cost += best->cost;
    plan.hasAttackers = true;
    plan.approaches[side] = *best;
  }
  // The odds are read after every call, so the column always matches the attackers recorded so
  // far.
  plan.oddsColumn = record.GetOddsColumn();
  if (chosen) {
    // Copied out before the caller drops the entry from its list.
    const sReachableHex taken = *best;
    RemoveApproaches(approaches, taken);
  }
  return chosen;
}

// --- Plans --------------------------------------------------------------------------------

void cCountryAI::BuildOneDirectionPlans() {
  // One plan is reset and filled per target; push_back stores a copy, so reusing it leaves the
  // plans already listed unchanged.
  sAIAttackPlan plan;
  plan.countryId = country_->id;
  for (cJednostkaLadowa* target : enemyLandUnits) {
    if (!target->IsOnMap()) continue;
    int codes[6];
    sReachableHex departures[6];
    ScanTargetSides(target, codes, departures);
    plan.Reset();
    plan.target = target;
    sAssaultPlan record;
    record.defender = target;
    record.targetX = target->x;
    record.targetY = target->y;
    // A copy, so dropping entries here leaves the target's own list intact.
    std::list<sReachableHex> approaches = target->aiHexes;
    // One call only, so a one-direction plan has at most one attacker.
    ChooseApproach(plan, record, codes, departures, approaches);
    // Targets that no approach with weight can reach get no plan.
    if (!plan.hasAttackers) continue;
    plan.CollectAirSupport(*this);
    plan.CollectInterceptors(*this);
    plan.CountGoodAirStrikes();
    // Printed once its support is known, so the lines describe this plan.
    plan.Print();
    attackPlans.push_back(plan);
  }
}

void cCountryAI::BuildAdjacentAttackPlan(cJednostka* target) {
  cMap* map = PlanMap();
  // Uses only units already next to the target, so no attacker has to move.
  if (!map || !target || !target->IsOnMap()) return;
  sAIAttackPlan plan;
  plan.countryId = country_->id;
  plan.Reset();
  plan.target = target;
  sAssaultPlan record;
  record.defender = target;
  record.targetX = target->x;
  record.targetY = target->y;
  for (int d = 0; d < 6 && plan.oddsColumn < 7; ++d) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(target->x, target->y, d, nx, ny);
    if (!map->IsInside(nx, ny)) continue;
    cJednostka* u = map->GetHex(nx, ny)->unit;
    // Only own land units that have not attacked and still have action points join.
    if (!IsLand(u) || u->country != country_->id || u->attacked || u->actionPoints <= 0) continue;
    plan.approaches[d] = {u, nx, ny, d, 0};
    plan.hasAttackers = true;
    record.SetAttacker(d, u);
    plan.oddsColumn = record.GetOddsColumn();
  }
  if (!plan.hasAttackers) return;
  plan.CollectAirSupport(*this);
  plan.CollectInterceptors(*this);
  plan.CountGoodAirStrikes();
  plan.Print();
  attackPlans.push_back(plan);
}

void cCountryAI::BuildMultiDirectionPlans() {
  // Enemy air units are targets as well as land units.
  std::list<cJednostka*> targets(enemyLandUnits.begin(), enemyLandUnits.end());
  targets.insert(targets.end(), enemyAirUnits.begin(), enemyAirUnits.end());
  for (cJednostka* target : targets) {
    // A target already attacked gets no plan.
    if (target->wasAttacked || !target->IsOnMap()) continue;
    // A target can yield two plans, this one from adjacent units and the one built below with
    // moves; the sort then decides between them.
    BuildAdjacentAttackPlan(target);
    int codes[6];
    sReachableHex departures[6];
    ScanTargetSides(target, codes, departures);
    sAIAttackPlan plan;
    plan.countryId = country_->id;
    plan.Reset();
    plan.target = target;
    sAssaultPlan record;
    record.defender = target;
    record.targetX = target->x;
    record.targetY = target->y;
    std::list<sReachableHex> approaches = target->aiHexes;
    // Ends when no approach weighs anything: nothing else would change.
    while (!approaches.empty() && plan.oddsColumn < 7) {
      if (!ChooseApproach(plan, record, codes, departures, approaches)) break;
    }
    if (!plan.hasAttackers) continue;
    // An air target's plan carries no bombers, interceptors or good strikes.
    if (IsLand(target)) {
      plan.CollectAirSupport(*this);
      plan.CollectInterceptors(*this);
      plan.CountGoodAirStrikes();
    } else {
      plan.airSupport.clear();
      plan.interceptors.clear();
      plan.goodAirStrikes = 0;
    }
    plan.Print();
    attackPlans.push_back(plan);
  }
}
