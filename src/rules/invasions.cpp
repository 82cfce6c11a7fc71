// Landings from the sea: the player's invasion from the unit's ship and the
// computer's, on the worker thread. A defended hex is fought for with the
// land battle; an empty one risks the unopposed-landing losses.
#include <algorithm>
#include <string>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/assault_plan.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/sea_graph.h"
#include "world/worker_waits.h"

namespace {

constexpr int kMaxSupplyRow = 48, kLandingLossRow = 77, kInvasionPenaltyRow = 159, kInvasionRatioRow = 160;
constexpr int32_t kMarkInvasionTarget = 0x2;

bool Pause(float ms) { return ms <= 0.0f || SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__); }

// The unit leaves its ship's list for the map's list and the ship goes,
// without its cargo. Under the game lock.
void Disembark(cJednostkaLadowa& unit) {
  cGameLockGuard lock(__FILE__, __LINE__);
  auto take = [&](auto& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      if (it->get() != &unit) continue;
      g_Game->landUnits.splice(g_Game->landUnits.end(), from, it);
      return true;
    }
    return false;
  };
  if (!take(g_Game->landUnitsOnAmphibious)) take(g_Game->landUnitsOnTransports);
  cJednostkaMorska* ship = unit.transporter;
  unit.transporter = nullptr;
  unit.transporterId = -1;
  if (ship) {
    ship->carriedUnit = nullptr;
    ship->Destroy(false);
  }
}

// The invader stands on the hex, which its country now holds.
void Land(cJednostkaLadowa& unit, sHex& hex) {
  cGameLockGuard lock(__FILE__, __LINE__);
  if (const cCountry* own = unit.GetCountry()) unit.SetSupply(own->rules.Int(kMaxSupplyRow));
  unit.RecalculateEffectiveness();
  unit.transporter = nullptr;
  unit.x = hex.x;
  unit.y = hex.y;
  hex.unit = &unit;
  hex.SetController(unit.country);
  unit.ResetActionPoints();
}

// The landing against the unit on the hex; true when the invader won. A
// lost invader is killed here, and `invader` must not be used afterwards.
bool FightForTheBeach(cJednostkaLadowa* invader, sHex& hex, sCombatResult& result) {
  cJednostka* defender = hex.unit;
  const cCountry* defenders = defender->GetCountry();
  const sRulesConstants& rules = defenders ? defenders->rules : g_Game->rules;
  invader->effectiveness = static_cast<int>(100.0f - 100.0f * rules.Float(kInvasionPenaltyRow));
  sAssaultPlan plan;
  plan.defender = defender;
  plan.targetX = hex.x;
  plan.targetY = hex.y;
  plan.attackers[0] = invader;
  plan.ResolveBattle(&result);
  if (!plan.attackers[0]) return false;  // killed in the battle
  // A defender killed, or one that retreated and lives on where it went,
  // leaves the beach to the invader.
  if (!plan.defender || hex.unit != defender) {
    invader->effectiveness = 100;
    return true;
  }
  // Neither fell: the landing holds only against a clearly weaker defence.
  const int ratio = rules.Int(kInvasionRatioRow);
  if (static_cast<float>(ratio) * defender->GetEffectiveStrengthPoints() <= invader->GetEffectiveStrengthPoints()) {
    LogF(L"%s is overwhelmed by the landing", defender->name);
    result.defenderKilled = true;
    defender->Kill();
    return true;
  }
  LogF(L"%s is thrown back into the sea", invader->name);
  result.attackerKilled = true;
  invader->Kill();
  return false;
}

// A unit on the hex that is not at war with the invader cannot be attacked.
bool RefusedTarget(const cJednostkaLadowa& unit, const sHex& hex) {
  if (!hex.unit || IsAtWar(unit.country, hex.unit->country)) return false;
  LogLine(L"Critical Error: Cannot assault with a friendly unit during the amphibious invasion!");
  return true;
}

}  // namespace

bool cJednostkaLadowa::InvadeEmptyHex(int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(column, row)) return false;
  sHex& hex = *map->GetHex(column, row);
  if (RefusedTarget(*this, hex)) return false;
  Disembark(*this);
  visibility = 6;
  cGameScreens& screens = GameScreens();
  const float resultDelay = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
  bool success = false;
  if (hex.unit) {
    PlayActionSound(SFX_INVASION);
    sCombatResult result;
    success = FightForTheBeach(this, hex, result);
    if (resultDelay != 0) screens.ShowCombatResult(result, resultDelay);
  } else {
    const float before = GetStrengthPoints();
    if (!hex.IsHeldByAlliance(country)) {
      const int die = RandomInt(1, 6);
      const int loss = Rules().Int(kLandingLossRow, die + 1);
      cGameLockGuard lock(__FILE__, __LINE__);
      AddStrength(-loss);
    }
    const float after = std::max(GetStrengthPoints(), 0.0f);
    success = after >= 0.1f;
    const std::wstring body =
        text::Format(TextBase().GetText(success ? "invasion_no_enemy_success_unit_losses_strength"
                                                : "invasion_no_enemy_fail_unit_losses_strength"),
                     name, static_cast<double>(before - after));
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(hex.seaNode);
    const std::wstring title =
        text::Format(TextBase().GetText("invasion_no_enemy_title"), node ? node->name : std::wstring());
    // Off the map, the killed invader touches no hex.
    if (!success) Kill();
    screens.ShowTextDialog(title, body, 0);
  }
  if (success) {
    Land(*this, hex);
    RevealUnitsAround(true);
  }
  g_Game->controller.ClearSelection();
  return success;
}

bool cJednostkaLadowa::AmphibiousAssault(int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(column, row)) return false;
  sHex& hex = *map->GetHex(column, row);
  if (RefusedTarget(*this, hex)) return false;
  Disembark(*this);
  bool seen = false;
  {
    // Put on the target for a moment, for the player's eyes only.
    cGameLockGuard lock(__FILE__, __LINE__);
    visibility = 0;
    x = column;
    y = row;
    UpdateVisibilityFor(g_Game->humanViewCountry);
    seen = IsVisible();
  }
  const bool shown = seen && g_Game->controller.showActions;
  if (shown) {
    map->CenterAtHex(column, row);
    if (!Pause(g_DelayValues[DELAY_AI_MOVE_BEFORE])) seen = false;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      visibility = 6;
    }
    Pause(g_DelayValues[DELAY_AI_MOVE_AFTER]);
  }
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    x = y = -1;
  }
  bool success = false;
  if (hex.unit) {
    if (seen) {
      Pause(g_DelayValues[DELAY_AI_COMBAT_BEFORE]);
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        hex.SetMark(kMarkInvasionTarget, -1);
      }
      PlayActionSound(SFX_INVASION);
    }
    sCombatResult result;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      success = FightForTheBeach(this, hex, result);
      hex.ClearMark(kMarkInvasionTarget, true);
    }
    if (seen) {
      Pause(g_DelayValues[DELAY_AI_COMBAT_AFTER]);
      // A computer action's result: the computer's own delay decides.
      const float delay = g_DelayValues[DELAY_AI_COMBAT_RESULT];
      if (delay != 0) {
        // The push takes the game lock; the wait holds none.
        const uint64_t serial = GameScreens().ShowCombatResult(result, delay);
        if (serial != 0) GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__);
      }
    }
  } else {
    const int die = RandomInt(1, 6);
    const int loss = Rules().Int(kLandingLossRow, die + 1);
    cGameLockGuard lock(__FILE__, __LINE__);
    AddStrength(-loss);
    success = GetStrengthPoints() >= 0.1f;
    // The computer's landing costs strength only when it fails.
    if (success) AddStrength(loss);
    if (!success) {
      LogF(L"%s is lost in the landing", name);
      Kill();
    }
  }
  if (!success) return false;
  Land(*this, hex);
  if (seen) Pause(g_DelayValues[DELAY_AI_MOVE_AFTER]);
  return true;
}
