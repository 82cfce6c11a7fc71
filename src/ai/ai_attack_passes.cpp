// The computer's two attack passes (several units on one target, then one
// unit at a time) and the obvious moves into empty enemy cities that come
// before them.
#include <algorithm>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/ai_settings.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/worker_waits.h"

namespace {

constexpr int kObviousMoveOrder = 7;
// A pass restarts after every attack that changed the map; an attack that
// costs no action points could change it forever.
constexpr int kRestartsPerOwnLandUnit = 4;

const wchar_t kNoMultiDirectionAttack[] =
    L"Nie było mozliwosci zrobienia ataku wielokier. na 5:1 lub lepiej, kończe wiec";

}  // namespace

bool QualifiesForMultiDirectionAttack(const sAIAttackPlan& plan, const sCountryAISettings& settings) {
  const int32_t* t = settings.MultipleSideAttackPreferences;
  return plan.oddsColumn >= t[0] || (plan.oddsColumn >= t[1] && plan.goodAirStrikes >= t[2]);
}

bool QualifiesForOneDirectionAttack(const sAIAttackPlan& plan, const sCountryAISettings& settings) {
  return plan.oddsColumn >= settings.OneSideAttackPreferences[0];
}

bool cCountryAI::FindObviousMoves(const std::list<sReachableHex>& positions) {
  LogLine(L"[AI-RO] SZUKANIE RUCHÓW OCZYWISTYCH");
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map) return false;
  const sReachableHex* best = nullptr;
  for (const sReachableHex& p : positions) {
    if (!p.unit || !map->IsInside(p.x, p.y) || !map->IsInside(p.unit->x, p.unit->y)) continue;
    const sHex* hex = map->GetHex(p.x, p.y);
    if (!hex->city || hex->city->type >= cCity::kResources || hex->unit) continue;
    if (!IsAtWar(hex->controller, country_->id)) continue;
    if (map->GetHex(p.unit->x, p.unit->y)->city) continue;
    if (!best || p.cost < best->cost) best = &p;
  }
  if (!best) return false;
  auto* unit = dynamic_cast<cJednostkaLadowa*>(best->unit);
  if (!unit) return false;
  const int x = best->x, y = best->y;
  if (unit->IsVisible() && g_Game->controller.showActions) {
    map->CenterAtHex(x, y);
    const float ms = g_DelayValues[DELAY_AI_MOVE_BEFORE];
    if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
  }
  unit->ComputeMovementRange(true);
  if (!unit->IsInMovementRange(x, y)) return false;
  unit->MoveByComputer(x, y);
  if (unit->x != x || unit->y != y) return false;
  unit->aiOrder = kObviousMoveOrder;
  unit->aiTargetX = x;
  unit->aiTargetY = y;
  unit->aiUltimateTargetX = unit->aiUltimateTargetY = -1;
  return true;
}

namespace {

// Walks the collected reach into empty enemy cities until nothing more is
// there to take; each move leaves one more unit on a city, so the walk ends.
void TakeObviousMoves(cCountryAI& ai) {
  ai.CollectReachablePositions(false);
  for (size_t n = 0; n <= ai.ownLandUnits.size() && !AITurnStopped(); ++n) {
    if (!ai.FindObviousMoves(ai.reachablePositions)) break;
    ai.CollectReachablePositions(false);
  }
}

}  // namespace

void cCountryAI::MakeMultiDirectionAttacks() {
  // With no enemy there is neither a plan nor an enemy city to take.
  if (!country_->IsAtWar()) return;
  LogLine(L"[AI] ATAKI WIELOKIERUNKOWE");
  // The phases before may have left the lists behind the map.
  BuildUnitLists();
  const int cap = kRestartsPerOwnLandUnit * std::max<int>(1, static_cast<int>(ownLandUnits.size()));
  for (int restarts = 0;; ++restarts) {
    if (AITurnStopped()) return;
    if (restarts >= cap) {
      LogF(L"WARNING: %s's multi-direction attacks stop after %i restarts; its attacks cost no action points?",
           country_->name, cap);
      return;
    }
    TakeObviousMoves(*this);
    CollectReachablePositions(true);
    ClearEnemyApproachLists();
    BuildApproachLists();
    attackPlans.clear();
    BuildMultiDirectionPlans();
    if (attackPlans.empty()) {
      LogLine(kNoMultiDirectionAttack);
      return;
    }
    attackPlans.sort(ComparePlans);  // stable
    LogLine(L"================= LISTA ATAKÓW WIELOKIER SORT !!!!=============");
    for (const sAIAttackPlan& p : attackPlans) p.Log();
    bool again = false;
    for (auto it = attackPlans.rbegin(); it != attackPlans.rend() && !AITurnStopped(); ++it) {
      if (!QualifiesForMultiDirectionAttack(*it, country_->aiSettings) || it->IsExposed()) continue;
      const bool done = ExecuteAttack(*it);
      BuildUnitLists();
      // An attack that changed nothing would be chosen again: try the next.
      if (done && attackChangedWorld_) {
        again = true;
        break;
      }
    }
    if (!again) {
      LogLine(kNoMultiDirectionAttack);
      return;
    }
  }
}

void cCountryAI::MakeOneDirectionAttacks() {
  if (!country_->IsAtWar()) return;
  LogLine(L"[AI] ATAKI JEDNOKIERUNKOWE");
  BuildUnitLists();
  const int cap = kRestartsPerOwnLandUnit * std::max<int>(1, static_cast<int>(ownLandUnits.size()));
  for (int restarts = 0;; ++restarts) {
    if (AITurnStopped()) return;
    if (restarts >= cap) {
      LogF(L"WARNING: %s's one-direction attacks stop after %i restarts; its attacks cost no action points?",
           country_->name, cap);
      return;
    }
    TakeObviousMoves(*this);
    CollectReachablePositions(false);
    ClearEnemyApproachLists();
    BuildApproachLists();
    attackPlans.clear();
    BuildOneDirectionPlans();
    if (attackPlans.empty()) return;
    attackPlans.sort(ComparePlans);
    LogLine(L"================= LISTA ATAKÓW JEDN. SORT !!!!=============");
    for (const sAIAttackPlan& p : attackPlans) p.Log();
    bool again = false;
    for (auto it = attackPlans.rbegin(); it != attackPlans.rend() && !AITurnStopped(); ++it) {
      if (!QualifiesForOneDirectionAttack(*it, country_->aiSettings) || it->IsExposed()) continue;
      const bool done = ExecuteAttack(*it);
      BuildUnitLists();
      if (done && attackChangedWorld_) {
        again = true;
        break;
      }
    }
    if (!again) return;
  }
}
