// The computer's aircraft and airborne troops at war: fighters hunt enemy
// aircraft, bombers strike front units and rich cities, paratroopers drop on
// empty enemy cities. Combat itself is the units' and cities' own.
#include <algorithm>
#include <vector>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/worker_waits.h"

namespace {

// The hex under attack, as the land attacks mark it.
constexpr int32_t kMarkAirTarget = 0x2;
constexpr int kAircraftTech = 3;  // the aircraft field of a country's research levels
constexpr int kParatroopDialogSecondRect = -1, kParatroopDialogStyle = -1;

// Reads the delay for the given index and sleeps on the worker only when it is positive, so a zero
// or negative delay returns at once; the milliseconds are truncated, so 250.7 sleeps 250.
void Pause(int delayIndex) {
  const float ms = g_DelayValues[delayIndex];
  if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
}

// Any nonzero result delay counts as shown, a negative one included; ShowCombatResult reads the
// same entry as its dialog time.
bool ResultsShown() { return g_DelayValues[DELAY_AI_COMBAT_RESULT] != 0; }

// Does nothing without a map or off it; the game lock is held only while the hex's mark changes.
void SetTargetMark(int x, int y) {
  cMap* map = g_Game->map;
  if (!map || !map->IsInside(x, y)) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  map->GetHex(x, y)->SetMark(kMarkAirTarget, -1);
}

void ClearTargetMark(int x, int y) {
  cMap* map = g_Game->map;
  if (!map || !map->IsInside(x, y)) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  map->GetHex(x, y)->ClearMark(kMarkAirTarget, true);
}

void CenterOn(int x, int y) {
  if (g_Game->map && g_Game->map->IsInside(x, y)) g_Game->map->CenterAtHex(x, y);
}

bool ActionsShown() { return g_Game->controller.showActions; }

// An unknown country id gives false, so nobody is told.
bool HumanSees(int countryId) {
  const cCountry* c = g_Game->GetCountry(countryId);
  return c && !c->IsComputerControlled();
}

}  // namespace

// Appends to `out` without clearing it, in the order of `units`.
void cCountryAI::CollectFighters(const std::list<cJednostkaLotnicza*>& units, std::list<cJednostkaLotnicza*>& out) {
  for (cJednostkaLotnicza* u : units) {
    if (u->type == UNIT_FIGHTER) out.push_back(u);
  }
}

// Fighters, then strategic bombers, then tactical bombers are hunted; a pass that changed anything
// rebuilds the unit lists, so the next pass starts from the survivors.
void cCountryAI::MakeAirFights() {
  for (const int type : {UNIT_FIGHTER, UNIT_STRATEGIC_BOMBER, UNIT_TACTICAL_BOMBER}) {
    if (AITurnStopped()) return;
    if (FightEnemyAirOfType(ownAirUnits, type)) BuildUnitLists();
  }
}

bool cCountryAI::FightEnemyAirOfType(std::list<cJednostkaLotnicza*>& ownAir, int targetType) {
  if (!g_Game || !g_Game->map) return false;
  bool changed = false;
  std::list<cJednostkaLotnicza*> fighters;
  CollectFighters(ownAir, fighters);
  // Only the fighter that flies can fall, and it is never looked at again
  // after its own fight; the enemy's units are found afresh for each one.
  for (cJednostkaLotnicza* fighter : fighters) {
    if (AITurnStopped()) break;
    // A fighter with no action points or a strength of 2 or less does not fight; strength 3 is the
    // least that does.
    if (fighter->actionPoints <= 0 || fighter->strength <= 2) continue;
    cJednostkaLotnicza* target = fighter->FindWeakestEnemyAirUnit(targetType);
    if (!target) continue;
    // Each fight has a record of its own: the dialog tells of this fight only.
    sCombatResult result;
    // Position and owner are copied first because the target may be gone after the fight, and the
    // mark and the dialog still need them.
    const int tx = target->x, ty = target->y;
    const int targetCountry = target->country;
    const bool visible = fighter->IsVisible() || target->IsVisible();
    // The target's human owner always watches; anyone else watches only visible fights with
    // actions shown.
    const bool shown = (visible && ActionsShown()) || HumanSees(targetCountry);
    if (shown) {
      CenterOn(tx, ty);
      Pause(DELAY_AI_COMBAT_BEFORE);
      SetTargetMark(tx, ty);
      Pause(DELAY_AI_COMBAT_BEFORE);
    }
    bool intercepted = false;
    // Only bombers can be covered by an interceptor; a fighter against a fighter goes straight to
    // the airfight.
    if (targetType != UNIT_FIGHTER) {
      const cCountry* defender = g_Game->GetCountry(targetCountry);
      cGameLockGuard lock(__FILE__, __LINE__);
      if (cUnit* interceptor = defender ? defender->FindBestInterceptor(tx, ty) : nullptr) {
        intercepted = fighter->ResolveInterception(interceptor, &result);
      }
    }
    // An interception counts as a change even when nobody falls.
    if (intercepted) {
      changed = true;
    } else {
      cGameLockGuard lock(__FILE__, __LINE__);
      target->Airfight(&result, fighter);  // a target shot down is gone from here on
      changed = changed || result.attackerKilled || result.defenderKilled;
    }
    // The fighter leaves the caller's list before Kill, so the later passes and BuildUnitLists
    // never see it.
    if (result.attackerKilled || fighter->strength <= 0) {
      ownAir.remove(fighter);
      fighter->Kill();
      changed = true;
    }
    // The result of an interception is shown only for a visible fight with actions shown; an
    // ordinary airfight's result is shown whenever results are shown.
    if (intercepted) {
      if (visible && ActionsShown() && ResultsShown()) {
        Pause(DELAY_AI_COMBAT_AFTER);
        ShowCombatResult(result);
      }
    } else if (ResultsShown()) {
      Pause(DELAY_AI_COMBAT_AFTER);
      ShowCombatResult(result);
    }
    // The mark goes wherever it was set, also when only the target's human owner watched.
    if (shown) ClearTargetMark(tx, ty);
  }
  return changed;
}

// The iterator moves on only past bombers that cannot strike, so a bomber keeps striking while it
// has action points and a target; after any loss the lists are rebuilt and the walk starts again
// from the first bomber.
void cCountryAI::MakeTacticalAirStrikes() {
  if (!g_Game || !g_Game->map) return;
  auto it = ownAirUnits.begin();
  while (it != ownAirUnits.end()) {
    if (AITurnStopped()) break;
    cJednostkaLotnicza* bomber = *it;
    // A tactical bomber needs at least one action point and strength 4.
    if (bomber->type != UNIT_TACTICAL_BOMBER || bomber->actionPoints < 1 || bomber->strength < 4 ||
        enemyLandUnits.empty()) {
      ++it;
      continue;
    }
    const int range = bomber->GetOperationalRange();
    cJednostkaLadowa* target = nullptr;
    float best = 0;
    for (cJednostkaLadowa* u : enemyLandUnits) {
      // A unit exactly at the operational range is out of reach.
      if (HexDistance(bomber->x, bomber->y, u->x, u->y) >= range) continue;
      const float strength = u->GetEffectiveStrengthPoints();
      // A unit below half its maximum is passed over: with a maximum of 10, 4.9 is skipped and 5
      // counts.
      if (strength < u->GetMaxStrengthPoints() / 2) continue;
      // The strongest unit in reach is chosen; on a tie the first one in the list stays.
      if (!target || strength > best) {
        target = u;
        best = strength;
      }
    }
    if (!target) {
      ++it;
      continue;
    }
    const int tx = target->x, ty = target->y;
    cMap* map = g_Game->map;
    // The mark is set only for a visible target with actions shown, but it is cleared after every
    // strike.
    if (target->visibility != 0 && ActionsShown()) {
      SetTargetMark(tx, ty);
      CenterOn(tx, ty);
    }
    LogLine(L"bu bu bu petla 2.5");
    const cCountry* defender = g_Game->GetCountry(target->country);
    cUnit* interceptor = nullptr;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      interceptor = defender ? defender->FindBestInterceptor(tx, ty) : nullptr;
    }
    LogLine(L"bu bu bu petla 3");
    bool attackerKilled = false, defenderKilled = false;
    // With an interceptor the action point is spent before the interception, so a bomber turned
    // back still pays it; a successful interception means no bombing.
    if (interceptor) {
      sCombatResult interception, bombing;
      bool intercepted = false;
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        bomber->AddActionPoints(-1);
        intercepted = bomber->ResolveInterception(interceptor, &interception);
      }
      if (intercepted) {
        LogLine(L"bu bu bu petla 4");
        LogLine(L"Przechwycenie udane, nici z ataku!");
        if (ResultsShown()) {
          LogLine(L"bu bu bu petla 5");
          LogLine(L"bu bu bu petla 6");
          const uint64_t serial = GameScreens().ShowCombatResult(interception, g_DelayValues[DELAY_AI_COMBAT_RESULT]);
          LogLine(L"bu bu bu petla 7");
          // A serial of 0 means no dialog was pushed, so there is nothing to wait for.
          if (serial != 0) GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__);
          LogLine(L"bu bu bu petla 8");
        }
      } else {
        LogLine(L"bu bu bu petla 9");
        // Visibility is read before the bombardment, which may destroy the target.
        const bool targetSeen = target->visibility != 0;
        {
          cGameLockGuard lock(__FILE__, __LINE__);
          target->TakeBombardment(&bombing, bomber, map->GetHex(tx, ty));
        }
        LogLine(L"bu bu bu petla 10");
        if (targetSeen && ResultsShown()) {
          LogLine(L"bu bu bu petla 11");
          LogLine(L"bu bu bu petla 12");
          const uint64_t serial = GameScreens().ShowCombatResult(bombing, g_DelayValues[DELAY_AI_COMBAT_RESULT]);
          LogLine(L"bu bu bu petla 13");
          if (serial != 0) GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__);
          LogLine(L"bu bu bu petla 14");
        }
      }
      ClearTargetMark(tx, ty);
      LogLine(L"bu bu bu petla 15");
      // The losses of both records are joined, whichever of them was used.
      attackerKilled = interception.attackerKilled || bombing.attackerKilled;
      defenderKilled = interception.defenderKilled || bombing.defenderKilled;
    } else {
      LogLine(L"bu bu bu petla 20");
      sCombatResult bombing;
      const bool targetSeen = target->visibility != 0;
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        bomber->AddActionPoints(-1);
        target->TakeBombardment(&bombing, bomber, map->GetHex(tx, ty));
      }
      if (targetSeen && ResultsShown()) {
        ShowCombatResult(bombing);
        LogLine(L"bu bu bu petla 27");
      }
      LogLine(L"bu bu bu petla 28");
      ClearTargetMark(tx, ty);
      LogLine(L"bu bu bu petla 29");
      attackerKilled = bombing.attackerKilled;
      defenderKilled = bombing.defenderKilled;
    }
    // A bomber shot down leaves the game before anything looks at it again.
    if (attackerKilled || bomber->strength <= 0) {
      // Set so that a bomber brought to zero strength without a reported loss also makes the lists
      // rebuild below.
      attackerKilled = true;
      bomber->Kill();
    }
    if (attackerKilled || defenderKilled) {
      LogLine(L"bu bu bu petla 16");
      BuildUnitLists();
      LogLine(L"bu bu bu petla 17");
      // The rebuilt lists replace the ones the iterator walked, so it is restarted; with no
      // bombers or no targets left the walk ends.
      if (ownAirUnits.empty() || enemyLandUnits.empty()) break;
      LogLine(L"bu bu bu petla 18");
      it = ownAirUnits.begin();
    }
    LogLine(L"bu bu bu petla 19");
  }
  LogLine(L"bu bu bu koniec");
}

// Each bomber makes at most one strike per call, and the lists are rebuilt once at the end if any
// bomber died.
void cCountryAI::MakeStrategicBombardments() {
  if (!g_Game || !g_Game->map) return;
  cMap* map = g_Game->map;
  const float threshold = g_Game->rules.Float(153);
  // Half of this value, rounded down, is the least strength that flies: the default 3 lets
  // strength 1 fly.
  const int fullStrength = country_->rules.Int(14, 3);
  bool killed = false;
  // A copy: a bomber shot down leaves the own list.
  const std::vector<cJednostkaLotnicza*> bombers(ownAirUnits.begin(), ownAirUnits.end());
  for (cJednostkaLotnicza* bomber : bombers) {
    if (AITurnStopped()) break;
    if (bomber->type != UNIT_STRATEGIC_BOMBER || bomber->strength < fullStrength / 2 || bomber->actionPoints < 1)
      continue;
    const int range = bomber->GetOperationalRange();
    cCity* choice = nullptr;
    for (const auto& city : g_Game->cities) {
      if (!map->IsInside(city->x, city->y)) continue;
      // Only a city richer than the current choice replaces it, so the richest city in reach wins
      // and the first of equals stays.
      if (city->productionPoints <= 0 || (choice && city->productionPoints <= choice->productionPoints)) continue;
      if (!country_->HasWarWithCountry(city->GetControllerId())) continue;
      if (HexDistance(bomber->x, bomber->y, city->x, city->y) >= range) continue;
      const float ratio = country_->GetAirSuperiorityRatio(city->x, city->y);
      // No enemy fighter over the city: nothing stops the bombers.
      if (static_cast<int>(ratio) != -1 && ratio < threshold) continue;
      choice = city.get();
    }
    if (!choice) continue;
    sCombatResult result;
    // The controller is taken before the strike, and the dialog goes to that controller if human.
    const int controller = choice->GetControllerId();
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      choice->SufferStrategicBombardment(&result, bomber, map->GetHex(choice->x, choice->y));
    }
    if (result.attackerKilled || bomber->strength <= 0) {
      bomber->Kill();
      killed = true;
    }
    if (ResultsShown() && HumanSees(controller)) ShowCombatResult(result);
  }
  if (killed) BuildUnitLists();
}

void cCountryAI::MakeParatroopActions() {
  if (!g_Game || !g_Game->map) return;
  cMap* map = g_Game->map;
  const int own = country_->id;
  std::vector<cCity*> candidates;
  for (const auto& city : g_Game->cities) {
    if (city->mayBeAttacked && map->IsInside(city->x, city->y) && IsAtWar(own, city->GetControllerId()))
      candidates.push_back(city.get());
  }
  // Equal cities keep the city list's order, the same every turn.
  std::stable_sort(candidates.begin(), candidates.end(), [](const cCity* a, const cCity* b) {
    if (a->victoryPoints != b->victoryPoints) return a->victoryPoints > b->victoryPoints;
    if (a->productionPoints != b->productionPoints) return a->productionPoints > b->productionPoints;
    return a->sentStrength < b->sentStrength;
  });
  // The product is truncated: a factor of 1.5 with the default 5 gives a drop range of 7.
  const int dropRange = static_cast<int>(AirRangeFactor(country_->rules, country_->GetTechLevel(kAircraftTech)) *
                                         static_cast<float>(country_->rules.Int(47, 5)));

  // The walk is over a copy: a drop that fails takes its unit out of the
  // game's list.
  std::vector<cJednostkaLadowa*> paratroopers;
  {
    // The units are gathered under the game lock; carried and off-map units are left out.
    cGameLockGuard lock(__FILE__, __LINE__);
    for (const auto& u : g_Game->landUnits) {
      if (u->country == own && u->type == UNIT_AIRBORNE_DIVISION && !u->transporter && u->IsOnMap())
        paratroopers.push_back(u.get());
    }
  }
  bool killed = false;
  for (cJednostkaLadowa* p : paratroopers) {
    if (AITurnStopped()) break;
    p->ComputeMovementRange(true);
    // A unit that has spent any action points this turn, or has none, does not drop.
    const bool ready = p->actionPoints == p->startingActionPoints && p->actionPoints != 0;
    // As for the player's drops: the unit must have had its time to prepare
    // since the last one.
    if (!candidates.empty() && ready && p->turnsSinceParadrop >= p->Rules().Int(134)) {
      cCity* city = nullptr;
      for (cCity* c : candidates) {
        // The best-ranked city within drop range whose hex holds no unit is chosen; a city exactly
        // at the range counts.
        if (HexDistance(p->x, p->y, c->x, c->y) <= dropRange && !map->GetHex(c->x, c->y)->unit) {
          city = c;
          break;
        }
      }
      // A ready unit with no city in reach neither drops nor moves to a front this turn.
      if (!city) continue;
      // The city changes hands with a landing: whom to tell is asked first.
      const bool tell = HumanSees(city->GetControllerId());
      const std::wstring title = text::Format(L"Paratroop drop - %.150s", city->name);
      std::wstring message;
      bool landed = false;
      p->AirborneLanding(city->x, city->y, message, &landed);
      // A landing restarts the unit's wait for the next drop; a failed drop that leaves less than
      // 0.1 strength kills the unit.
      if (landed) {
        cGameLockGuard lock(__FILE__, __LINE__);
        p->turnsSinceParadrop = 0;
      } else if (p->GetStrengthPoints() < 0.1f) {
        p->KillWhileCarried();
        killed = true;
      }
      if (tell) {
        ShowMessageBoxAndWait(title, message, kParatroopDialogSecondRect, kParatroopDialogStyle, __FILE__, __LINE__,
                              __LINE__, __LINE__);
      }
      // After any drop attempt the unit does not go on to a front.
      continue;
    }
    // Not dropping: it joins the nearest front.
    const cCity* nearest = nullptr;
    int nearestDistance = 0;
    // The nearest city of all fronts by hex distance is chosen, ties keeping the first found;
    // empty nodes are skipped.
    for (const sAIFront& front : fronts_) {
      for (const sCityGraphNode* node : front.cities) {
        const cCity* c = node ? node->city : nullptr;
        if (!c) continue;
        const int d = HexDistance(p->x, p->y, c->x, c->y);
        if (!nearest || d < nearestDistance) {
          nearest = c;
          nearestDistance = d;
        }
      }
    }
    // Without front cities the unit stays where it is.
    if (nearest) p->MoveTo(nearest->x, nearest->y);
  }
  if (killed) BuildUnitLists();
}
