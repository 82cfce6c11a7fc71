// One computer attack carried out on the worker thread: the target softened
// from the sea and from the air, the attackers moved into place, the land
// battle fought, and each result shown to the human where he can see it.
#include <memory>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/assault_plan.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/worker_waits.h"

namespace {

// The target of the attack under way.
constexpr int32_t kMarkAttackTarget = 0x2;
// The pause before every computer land battle the human watches.
constexpr unsigned kBattlePauseMs = 1000;

unsigned Delay(int index) {
  const float ms = g_DelayValues[index];
  return ms > 0 ? static_cast<unsigned>(ms) : 0u;
}

bool Pause(unsigned ms) { return ms == 0 || SleepOnWorker(ms, __FILE__, __LINE__); }

bool ResultsShown() { return g_DelayValues[DELAY_AI_COMBAT_RESULT] != 0; }

bool StandsOn(const cUnit* u, int x, int y) { return u && u->x == x && u->y == y; }

void ClearTargetMark(cMap* map, int x, int y) {
  if (!map || !map->IsInside(x, y)) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  map->GetHex(x, y)->ClearMark(kMarkAttackTarget, true);
}

}  // namespace

void cCountryAI::ShowCombatResult(const sCombatResult& result) {
  const float delay = g_DelayValues[DELAY_AI_COMBAT_RESULT];
  if (delay == 0) return;
  // The screens push the dialog under the game lock; the wait holds none.
  const uint64_t serial = GameScreens().ShowCombatResult(result, delay);
  if (serial != 0) GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__);
}

bool cCountryAI::MoveForAttack(cJednostka* unit, int x, int y) {
  auto* land = dynamic_cast<cJednostkaLadowa*>(unit);
  if (!land || StandsOn(land, x, y)) return false;
  cMap* map = g_Game->map;
  land->ComputeMovementRange(true);
  if (!map->IsInside(x, y) || map->GetHex(x, y)->unit || !land->IsInMovementRange(x, y)) {
    LogF(L"WARNING: %s cannot reach (%i,%i) for the attack any more; it stays where it is", land->name, x, y);
    return false;
  }
  land->MoveByComputer(x, y);
  if (!StandsOn(land, x, y)) return false;
  attackChangedWorld_ = true;
  return true;
}

bool cCountryAI::ExecuteAttack(const sAIAttackPlan& chosen) {
  sAIAttackPlan plan = chosen;
  attackChangedWorld_ = false;
  cMap* map = g_Game ? g_Game->map : nullptr;
  cJednostka* target = plan.target;
  if (!map || !target || !map->IsInside(target->x, target->y)) {
    LogLine(L"WARNING: an attack without its target on the map is not made");
    return true;
  }
  // The target may die before the end; its hex is what the mark is cleared on.
  const int tx = target->x, ty = target->y;
  const bool targetIsLand = target->category == UNIT_CATEGORY_LAND;

  // 1. A unit asked both to step away and to attack from a hex that another
  // attacker holds: the plan cannot be carried out.
  for (const sReachableHex& a : plan.approaches) {
    if (!a.unit) continue;
    bool departs = false;
    for (const sReachableHex& d : plan.departures) departs = departs || d.unit == a.unit;
    if (!departs || !map->IsInside(a.x, a.y)) continue;
    const cJednostka* there = map->GetHex(a.x, a.y)->unit;
    if (!there || there == a.unit) continue;
    for (const sReachableHex& other : plan.approaches) {
      if (other.unit == there) {
        ClearTargetMark(map, tx, ty);
        return false;
      }
    }
  }

  // 2. The human sees where the blow falls.
  const bool shown = target->IsVisible() && g_Game->controller.showActions;
  if (shown) {
    map->CenterAtHex(tx, ty);
    Pause(Delay(DELAY_AI_COMBAT_BEFORE));
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      map->GetHex(tx, ty)->SetMark(kMarkAttackTarget, -1);
    }
    Pause(Delay(DELAY_AI_COMBAT_BEFORE));
  }

  // 3. Shore bombardment. Its result shows whether the human sees the
  // target or not.
  sHex* hex = map->GetHex(tx, ty);
  if (plan.oddsColumn < 7 && hex->IsLand() && hex->seaNode != 0 && targetIsLand) {
    sCombatResult bombardment;
    bool fired = false;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      if (cFleet* fleet = g_Game->FindShoreBombardmentFleet(country_->id, hex->seaNode))
        fired = fleet->ShoreBombard(hex, &bombardment, true);
    }
    if (fired) {
      attackChangedWorld_ = true;
      if (shown || ResultsShown()) Pause(Delay(DELAY_AI_COMBAT_AFTER));
      ShowCombatResult(bombardment);
    }
  }

  // 4. Air strikes while the odds are short of the best and good strikes
  // remain. Each costs a bomber one action point.
  bool targetDied = false;
  if (targetIsLand && plan.oddsColumn < 7 && !plan.airSupport.empty() && plan.goodAirStrikes > 0) {
    sAssaultPlan record;
    record.defender = target;
    record.targetX = tx;
    record.targetY = ty;
    for (int i = 0; i < 6; ++i) record.attackers[i] = plan.approaches[i].unit;
    sCombatResult bombing, interception;
    int column = plan.oddsColumn;
    while (column < 7 && plan.goodAirStrikes > 0 && !plan.airSupport.empty() && !AITurnStopped()) {
      cJednostkaLotnicza* bomber = plan.airSupport.front();
      bool intercepted = false;
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        bomber->AddActionPoints(-1);
        attackChangedWorld_ = true;
        if (!plan.interceptors.empty()) {
          // A fresh record for each interception, so its dialog tells of this one.
          interception.Reset();
          intercepted = bomber->ResolveInterception(plan.interceptors.front(), &interception);
        }
        if (intercepted) {
          LogLine(L"Przechwycenie udane, nici z ataku!");
          bombing.defenderKilled = false;
        } else {
          if (!plan.interceptors.empty()) LogLine(L"Przechwycenie nieudane, bombardujemy!");
          target->TakeBombardment(&bombing, bomber, hex);
        }
        // A bomber shot down leaves the game at once and never strikes again.
        if (bomber->strength <= 0) {
          plan.airSupport.remove(bomber);
          bomber->Kill();
        }
      }
      if (shown) ShowCombatResult(intercepted ? interception : bombing);
      if (!intercepted && bombing.defenderKilled) {
        LogLine(L"Obronca nie przezyl bombardowania... koniec ataku");
        targetDied = true;
        break;
      }
      column = record.GetOddsColumn();
      BuildUnitLists();
      plan.CollectAirSupport(*this);
      plan.CollectInterceptors(*this);
      plan.CountGoodAirStrikes();
    }
    if (!targetDied) plan.oddsColumn = column;
  }
  if (targetDied) {
    ClearTargetMark(map, tx, ty);
    return true;
  }

  // 5.
  plan.Print();

  // 6. The moves: first those that find their hex free, then the units
  // that make room followed by those taking their place, then the rest.
  if (!AITurnStopped()) {
    bool moved = true;
    for (int pass = 0; moved && pass < 7; ++pass) {
      moved = false;
      for (int s = 0; s < 6; ++s) {
        const sReachableHex& a = plan.approaches[s];
        if (!a.unit) continue;
        if (plan.departures[s].unit && !StandsOn(a.unit, a.x, a.y)) continue;
        moved = MoveForAttack(a.unit, a.x, a.y) || moved;
        for (sReachableHex& d : plan.departures) {
          if (d.unit == a.unit) d = {nullptr, -1, -1, 0, -1};
        }
      }
    }
    auto isApproachUnit = [&](const cJednostka* u) {
      for (const sReachableHex& a : plan.approaches) {
        if (a.unit == u) return true;
      }
      return false;
    };
    for (int s = 0; s < 6; ++s) {
      const sReachableHex& a = plan.approaches[s];
      const sReachableHex& d = plan.departures[s];
      if (!a.unit || !d.unit || d.unit == a.unit || isApproachUnit(d.unit)) continue;
      MoveForAttack(d.unit, d.x, d.y);
      MoveForAttack(a.unit, a.x, a.y);
    }
    for (int s = 0; s < 6; ++s) {
      const sReachableHex& a = plan.approaches[s];
      if (a.unit && plan.departures[s].unit) MoveForAttack(a.unit, a.x, a.y);
    }
  }

  // 7. The battle, with the attackers that stand where the plan put them.
  cUnit* attackers[6] = {};
  int count = 0;
  for (int s = 0; s < 6; ++s) {
    const sReachableHex& a = plan.approaches[s];
    if (!a.unit) continue;
    if (!StandsOn(a.unit, a.x, a.y)) {
      LogF(L"WARNING: %s did not reach (%i,%i) and stays out of the battle", a.unit->name, a.x, a.y);
      continue;
    }
    attackers[s] = a.unit;
    ++count;
  }
  if (count > 0 && !AITurnStopped()) {
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      if (shown) {
        for (cUnit* a : attackers) {
          if (a && !a->IsVisible()) a->visibility = 6;
        }
      }
      g_Game->controller.CreateAssaultPlan(target, tx, ty, attackers);
    }
    if (shown) Pause(kBattlePauseMs);
    std::unique_ptr<sAssaultPlan> fought;
    {
      // The battle may destroy the defender, which drops the controller's
      // plan: it is taken out for the battle.
      cGameLockGuard lock(__FILE__, __LINE__);
      fought = std::move(g_Game->controller.assaultPlan);
      g_Game->controller.DeleteAssaultPlan();
    }
    if (fought) {
      sCombatResult battle;
      if (fought->ResolveBattle(&battle)) attackChangedWorld_ = true;
      if (shown) ShowCombatResult(battle);
    }
  }

  // 8.
  ClearTargetMark(map, tx, ty);
  return true;
}
