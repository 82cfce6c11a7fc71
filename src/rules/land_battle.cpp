// One land battle of an assault plan fought to its end: action points, dice,
// overrun, losses on both sides, retreat or surrender, control of the hex
// retreated into, the combat result, two turn reports and the move undo.
#include <algorithm>
#include <cmath>
#include <string>

#include "world/assault_plan.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/land_unit.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/rules_constants.h"

namespace {

// Looks a key up in the text base; TextF below fills that text's placeholders in argument order.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

template <typename... Args>
std::wstring TextF(const char* key, const Args&... args) {
  return text::Format(Text(key), args...);
}

// Null for any unit that is not a cJednostka, so every caller checks the result.
cJednostka* AsUnit(cUnit* u) { return dynamic_cast<cJednostka*>(u); }

// A unit outside cJednostka counts as 0 strength points, which also keeps it out of the attackers'
// sum.
float StrengthPoints(cUnit* u) {
  cJednostka* j = AsUnit(u);
  return j ? j->GetStrengthPoints() : 0.0f;
}

// An unknown id gives an empty name rather than null, so the text formats always get a string.
const wchar_t* CountryName(int id) {
  const cCountry* c = g_Game->GetCountry(id);
  return c ? c->name.c_str() : L"";
}

// The action points of an attack by the attacker's land warfare doctrine.
int AttackCost(const cUnit& u) {
  const cCountry* owner = u.GetCountry();
  const int doctrine = owner ? owner->GetTechLevel(cCountry::kDoctrine) : 0;
  // Only doctrine levels 0 to 5 have a column in row 34; a unit without a country is read at level
  // 0. Example: level 2 reads column 3.
  if (doctrine < 0 || doctrine > 5) {
    WarnOnce(text::Format(L"no attack cost at land warfare doctrine %d; the attack costs nothing", doctrine));
    return 0;
  }
  // The row is read from the attacker's own rules, so each country may price an attack
  // differently.
  return u.Rules().Int(34, doctrine + 1);
}

// The battle's working state.
struct sBattle {
  // Holds references to the caller's plan and result, so both must outlive the battle; the plan's
  // defender and attacker slots are nulled here as units die.
  sBattle(sAssaultPlan& p, sCombatResult& r) : plan(p), result(r) {}

  sAssaultPlan& plan;
  sCombatResult& result;
  // reportA goes to the attacking country and reportB to the defender's; their type and country
  // are set in ResolveBattle, and lines common to both go through AppendToReports.
  sReport reportA, reportB;
  // Set from each non-null attacker slot in turn, so it ends as the last one's country.
  int attackingCountry = 0;
  int defenderCountry = 0;
  // Number of attacking units, which End checks before flagging units as having fought.
  int n = 0;
  // Sum of the attackers' strength points before any loss; AttackersLose divides by it to share
  // the losses.
  float attackersStrengthSum = 0.0f;
  sBattleOdds odds;
  // Copied from the odds in ResolveBattle; the retreat chance reads its column modifier at this
  // column.
  int column = 1;
  float t = 0.0f;  // the defender's nominal loss, even where it is not inflicted

  void AppendToReports(const std::wstring& text) {
    reportA.text += text;
    reportB.text += text;
  }
  // The slot is nulled so that later steps, such as the retreat check and End, see no defender.
  void KillDefender() {
    plan.defender->Kill();
    plan.defender = nullptr;
  }
  void WriteFigures();
  void RollDice(int& dieA, int& dieB);
  bool Overrun();
  void NonLandDefenderLoses(float a);
  void LandDefenderLoses(float a);
  void TryRetreat();
  void Retreat(cJednostkaLadowa& unit);
  void AttackersLose(float b);
  void End();
};

void sBattle::WriteFigures() {
  // The odds' modifiers are fractions shown as percents, so 1.25 prints as 125.
  const std::wstring attInfo = TextF("combatresult_land_battle_att_info", odds.armour * 100.0, odds.multiSide * 100.0,
                                     odds.attackerWeather * 100.0, odds.fortification * 100.0);
  const std::wstring defInfo = TextF("combatresult_land_battle_def_info", odds.terrain * 100.0, odds.city * 100.0,
                                     odds.defenderWeather * 100.0, odds.entrenchment * 100.0);
  // A weak attack is fought at the first column, but the defender loses
  // nothing: the box says so rather than a column that promises losses.
  const std::wstring columnText =
      odds.weak ? std::wstring(Text("combatresult_column_weak")) : TextF("combatresult_column", odds.column);
  result.attackerDetails += attInfo + L"\n" + columnText;
  result.defenderDetails += defInfo + L"\n";

  // The attackers are listed as "name [points]" joined by commas, in slot order.
  std::wstring list;
  const cUnit* first = nullptr;
  for (cUnit* a : plan.attackers) {
    if (!a) continue;
    if (!first) first = a;
    if (!list.empty()) list += L", ";
    list += text::Format(L"%s [%.2f]", a->name, static_cast<double>(StrengthPoints(a)));
  }
  cUnit& d = *plan.defender;
  const double defenderPoints = StrengthPoints(&d);
  // The attacker's report names the defender's country; the defender's report names the country of
  // the first listed attacker.
  reportA.text = TextF("combatresult_attacked_unit_on_hex_with_units", d.name, CountryName(defenderCountry),
                       defenderPoints, d.x, d.y, list);
  reportB.text = TextF("combatresult_was_attacked_at_hex_by_units", d.name, defenderPoints, d.x, d.y, list,
                       CountryName(first ? first->country : 0));
  reportA.text += attInfo + L"\n";
  reportB.text += defInfo + L"\n";
  AppendToReports(columnText);

  result.attackerDetails += TextF("combatresult_eff_strength", static_cast<double>(odds.attackStrength));
  result.defenderDetails += TextF("combatresult_eff_strength", static_cast<double>(odds.defenderStrength));
  AppendToReports(TextF("combatresult_attacker_eff_strength_defender_eff_strength",
                        static_cast<double>(odds.attackStrength), static_cast<double>(odds.defenderStrength)));
}

// Die A picks the defender's loss row, die B the attacker's. Nine battles in
// ten between a computer and a human country, the die of the human side's
// loss row is one higher.
void sBattle::RollDice(int& dieA, int& dieB) {
  dieA = RandomInt(1, 6);
  dieB = RandomInt(1, 6);
  if (RandomFraction() > 0.1f) {
    const cCountry* att = g_Game->GetCountry(attackingCountry);
    const cCountry* def = g_Game->GetCountry(defenderCountry);
    const bool attComputer = att && att->IsComputerControlled();
    const bool defComputer = def && def->IsComputerControlled();
    if (attComputer && !defComputer) ++dieA;
    if (defComputer && !attComputer) ++dieB;
    // The bonus can push a die past 6; it is capped there, so a roll of 6 gains nothing.
    dieA = std::min(dieA, 6);
    dieB = std::min(dieB, 6);
  }
}

bool sBattle::Overrun() {
  // On an overrun the defender dies whole, and because ResolveBattle then skips the loss steps,
  // the attackers lose nothing.
  if (!odds.overrun) return false;
  LogLine(L"Defender destroyed by overrun!");
  const float points = StrengthPoints(plan.defender);
  // The loss is booked against the defender's country with the defender's full remaining points.
  g_Game->relations.ChangeLosses(attackingCountry, defenderCountry, points);
  KillDefender();
  result.defenderKilled = true;
  result.defenderLosses += points;
  const std::wstring line = TextF("combatresult_defender_destroyed_by_overrun", odds.ratio);
  result.defenderDetails += line;
  AppendToReports(line);
  return true;
}

// An air unit caught on the ground holds a fixed strength and loses a
// quarter of its fighting power at most; it never retreats.
void sBattle::NonLandDefenderLoses(float a) {
  LogLine(Text("air_unit_defense_check"));
  // A weak attack leaves the air unit untouched and the result shows a loss of 0.
  if (odds.weak) {
    LogLine(Text("attack_was_weaker_than_1:1!_no_effect!"));
    t = 0.0f;
  } else {
    // Example: a = 40 gives t = 0.1, leaving 0.15 of 0.25, and the unit lives; a = 64 gives t =
    // 0.16, leaving 0.09, and it dies, as it does for any a above 60.
    t = a * 0.25f / 100.0f;
    if (0.25f - t < 0.1f) {
      KillDefender();
      result.defenderKilled = true;
    }
  }
  result.defenderLosses += t;
  result.defenderLossesText += TextF("report_looses_land_combat", static_cast<double>(t)) + L"\n";
}

void sBattle::LandDefenderLoses(float a) {
  auto& unit = static_cast<cJednostkaLadowa&>(*AsUnit(plan.defender));
  const int s = unit.GetStrength();
  // The loss in strength steps, never below 0 or above the unit's strength. Example: strength 80
  // and a = 25 give 20 steps.
  const int lossSteps = std::clamp(static_cast<int>(static_cast<float>(s) * a / 100.0f), 0, std::max(s, 0));
  // With a full strength of 10 points, those 20 steps make t = 2.0 points, the figure that also
  // sets the attackers' loss.
  t = unit.GetMaxStrengthPoints() * static_cast<float>(lossSteps) / 100.0f;
  const float before = unit.GetStrengthPoints();
  if (odds.weak) {
    LogLine(L"attack_was_weaker_than_1:1,_losses_will_be_calculated_for_defender_but_won't_be_inflicted!");
  } else {
    g_Game->relations.ChangeLosses(attackingCountry, defenderCountry, t);
    cGameLockGuard lock(__FILE__, __LINE__);
    // A harbour's strength setters restore it; the battle takes its loss directly.
    if (unit.IsMulberry())
      unit.strength -= lossSteps;
    else
      unit.AddStrength(-lossSteps);
  }
  // Measured on the unit itself, so a weak attack reports 0 lost while t keeps its nominal value.
  const float lost = before - unit.GetStrengthPoints();
  result.defenderLosses += lost;
  result.defenderLossesText += TextF("combatresult_land_combat", static_cast<double>(lost));
  const std::wstring lossLine = TextF("combatresult_losses_strength", unit.name, static_cast<double>(lost));
  reportB.text += lossLine;
  reportA.text += lossLine;
  // Under 0.1 points counts as destroyed, the same threshold the attackers use.
  if (unit.GetStrengthPoints() < 0.1f) {
    LogLine(Text("defender_destroyed!"));
    result.defenderKilled = true;
    KillDefender();
    const std::wstring destroyed = Text("combatresult_defender_destroyed");
    reportB.text += destroyed;
    reportA.text += destroyed;
  }
}

void sBattle::TryRetreat() {
  auto* unit = dynamic_cast<cJednostkaLadowa*>(plan.defender);
  // Called after the loss step, so the strength tested here is the reduced one.
  if (odds.weak || !unit || unit->category != UNIT_CATEGORY_LAND || unit->IsMulberry()) return;
  const sHex* hex = g_Game->map && g_Game->map->IsInside(unit->x, unit->y) ? g_Game->map->GetHex(unit->x, unit->y)
                                                                            : nullptr;
  // A unit in a city or a fort, or above 50 strength, always stands fast.
  if (!hex || hex->city || hex->fort != 0 || unit->GetStrength() > 50) return;

  // The defender's own rules decide how readily its troops give ground.
  const sRulesConstants& rules = unit->Rules();
  // Floored at 1 so that a unit close to row 149's value still has a base chance. Example: if row
  // 149 held 60 and the strength were 40, base is 20; a column modifier of 1.5 and terrain 1.0
  // give a chance of 30.
  const float base = static_cast<float>(std::max(rules.Int(149) - unit->GetStrength(), 1));
  const float columnModifier = rules.Float(118, column);
  float terrainModifier = 1.0f;
  if (hex->terrain <= 7) {
    terrainModifier = rules.Float(119, hex->terrain + 1);
  } else {
    WarnOnce(text::Format(L"no retreat modifier for terrain %d; 1.0 is used", static_cast<int>(hex->terrain)));
  }
  const int chance = static_cast<int>(base * columnModifier * terrainModifier);
  LogF(L"Retreat chance: Base=%.2f%% Modifiers: Column=%.2f Terrain=%.2f. CHANCE=%i%%", static_cast<double>(base),
       static_cast<double>(columnModifier), static_cast<double>(terrainModifier), chance);
  // The roll must fall below the chance: a chance of 30 retreats on 29 rolls in 100, and a chance
  // of 0 or 1 never does.
  if (RandomInt(1, 100) >= chance) {
    LogLine(Text("retreat_check_failed._defender_stands_fast."));
    return;
  }
  // The check passed but no hex can take the unit, so it surrenders and its remaining points are
  // booked as lost to the attackers.
  if (!unit->HasRetreatHex()) {
    LogLine(TextF("retreat_check_passed,_but_retreat_impossible._%s_surrenders!", unit->name));
    // Troops that lay down their arms count as lost to the side they gave up to.
    g_Game->relations.ChangeLosses(attackingCountry, defenderCountry, unit->GetStrengthPoints());
    KillDefender();
    result.surrenders = true;
    return;
  }
  Retreat(*unit);
}

void sBattle::Retreat(cJednostkaLadowa& unit) {
  const std::wstring line = TextF("%s_retreats", unit.name);
  LogLine(line);
  reportA.text += line + L"\n";
  reportB.text += line + L"\n";
  result.defenderDetails += line + L"\n";
  result.retreats = true;

  cMap& map = *g_Game->map;
  const cCountry* own = g_Game->GetCountry(unit.country);
  int best = 0, direction = -1;
  // A neighbour qualifies only if it exists, is empty and is controlled by some country that is
  // the unit's own, an ally or an enemy; neutral hexes are closed to the retreat.
  for (int i = 0; i < 6; ++i) {
    const sHex* n = map.HasNeighbour(unit.x, unit.y, i) ? map.GetNeighbourHex(unit.x, unit.y, i) : nullptr;
    if (!n || n->unit || n->controller == 0) continue;
    if (n->controller != unit.country && !(own && own->IsAlliedWith(n->controller)) &&
        !IsAtWar(unit.country, n->controller))
      continue;
    // Away from the attackers scores highest.
    int score = 0;
    for (int j = 0; j < 6; ++j) {
      if (j == i || !map.HasNeighbour(unit.x, unit.y, j) || !plan.attackers[j]) continue;
      const int apart = std::abs(j - i);
      // Scored by distance from each attacker's direction around the hex ring: opposite 100, two
      // steps 10, adjacent 1. Example: attackers in directions 0 and 1 make a retreat toward 3
      // score 100 + 10 = 110.
      score += apart == 3 ? 100 : (apart == 2 || apart == 4) ? 10 : 1;
    }
    LogF(L"Prawidłowe pole na kier %i ma wartosc %i", i, score);
    // Ties, score 0 included, are each decided by a coin toss, so a later equal hex can replace an
    // earlier one and a lone zero-scoring hex may be passed over.
    if (score > best || (score == best && RandomInt(1, 2) == 1)) {
      best = score;
      direction = i;
    }
  }
  if (direction < 0) return;  // nowhere better to go: the unit holds its hex

  sHex* from = map.GetHex(unit.x, unit.y);
  sHex* to = map.GetNeighbourHex(unit.x, unit.y, direction);
  cGameLockGuard lock(__FILE__, __LINE__);
  from->unit = nullptr;
  to->unit = &unit;
  unit.x = to->x;
  unit.y = to->y;
  // Entering an enemy hex takes it: the hex goes back to its owner when that owner is the unit's
  // ally and has lost it, and otherwise to the retreating unit's country.
  if (IsAtWar(unit.country, to->controller)) {
    if (to->owner != to->controller && to->owner != unit.country && own && own->IsAlliedWith(to->owner))
      to->SetController(to->owner);
    else
      to->SetController(unit.country);
  }
}

void sBattle::AttackersLose(float b) {
  // Example: t = 0.4 and b = 0.5 give a total of 0.2 points for the whole attack.
  const float total = b * t;
  bool warnedSum = false;
  for (int i = 0; i < 6; ++i) {
    auto* unit = dynamic_cast<cJednostkaLadowa*>(plan.attackers[i]);
    if (!unit || unit->category != UNIT_CATEGORY_LAND) continue;
    const float maxPoints = unit->GetMaxStrengthPoints();
    if (!(attackersStrengthSum > 0.0f)) {
      if (!warnedSum) LogLine(L"WARNING: the attackers have no strength points to share their losses; none lose any");
      warnedSum = true;
      continue;
    }
    if (!(maxPoints > 0.0f)) {
      LogF(L"WARNING: %s has no full strength to measure its losses by; it loses none", unit->name);
      continue;
    }
    // Each unit bears its part of the starting sum: a unit holding 3 of 6 points takes 0.1 of 0.2.
    const float share = unit->GetStrengthPoints() / attackersStrengthSum * total;
    // The share becomes steps of the unit's own full strength: with a full strength of 10, 0.1
    // points is int(0.1 * 100 / 10) = 1 step, and fractions are dropped.
    const int steps = std::max(static_cast<int>(share * 100.0f / maxPoints), 0);
    // The losses are booked with the exact share, before the steps are rounded down.
    g_Game->relations.ChangeLosses(defenderCountry, attackingCountry, share);
    const std::wstring line = text::Format(L"%s losses %.2f strength", unit->name, static_cast<double>(share));
    LogLine(line);
    AppendToReports(line + L"\n");
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      unit->AddStrength(-steps);
    }
    if (unit->GetStrengthPoints() < 0.1f) {
      const std::wstring destroyed = TextF("combatresult_destroyed", unit->name);
      reportB.text += destroyed;
      reportA.text += destroyed;
      LogLine(Text("attacker_destroyed!"));
      unit->Kill();
      // FightForTheBeach reads this nulled slot as the invader's death.
      plan.attackers[i] = nullptr;
      result.attackerKilled = true;
    }
  }
  // The whole total is recorded even when some attackers were skipped and took none of it.
  result.attackerLosses += total;
  result.attackerLossesText += TextF("combatresult_land_combat", static_cast<double>(total));
}

void sBattle::End() {
  // Units are flagged as having fought only when two or more attacked; the flags are set under the
  // game lock.
  if (n > 1) {
    cGameLockGuard lock(__FILE__, __LINE__);
    if (cJednostka* d = AsUnit(plan.defender)) d->wasAttacked = true;
    for (cUnit* a : plan.attackers) {
      if (cJednostka* j = AsUnit(a)) j->attacked = true;
    }
  }
  LogLine(L"===BATTLE END===");
  // After any battle the controller's undo history is emptied, so no earlier move can be taken
  // back.
  g_Game->controller.undo.Clear();
  LogLine(L"===UNDO WYCZYSZCZONE===");
  // Without a report manager both reports are dropped.
  if (g_Game->reportManager) {
    g_Game->reportManager->AddReport(reportA);
    g_Game->reportManager->AddReport(reportB);
  }
  LogLine(L"===REPORTS ADDED===");
}

}  // namespace

bool sAssaultPlan::ResolveBattle(sCombatResult* resultOut) {
  // A plan without its units is refused before anything is drawn or played.
  if (!defender || CountAttackers() == 0 || !g_Game) return false;
  sCombatResult local;
  // A null resultOut is allowed: the battle then writes into a local result that is discarded.
  sBattle battle(*this, resultOut ? *resultOut : local);
  sCombatResult& result = battle.result;

  if (defender->IsVisible()) PlayActionSound(SFX_LAND_COMBAT);
  GainCommanderExperience();
  result.type = 0;
  battle.defenderCountry = defender->country;
  result.defenderCountry = battle.defenderCountry;
  bool armoured = false;
  // One pass counts and sums the attackers, notes armour for the log, and charges each attack's
  // action points, floored at 0.
  for (cUnit* a : attackers) {
    if (!a) continue;
    ++battle.n;
    battle.attackingCountry = a->country;
    armoured = armoured || a->type == UNIT_ARMOURED_DIVISION || a->type == UNIT_ARMOURED_CORPS;
    battle.attackersStrengthSum += StrengthPoints(a);
    if (cJednostka* j = AsUnit(a)) {
      cGameLockGuard lock(__FILE__, __LINE__);
      j->AddActionPoints(-AttackCost(*j));
      if (j->actionPoints < 0) j->SetActionPoints(0);
    }
  }
  result.attackerCountry = battle.attackingCountry;
  battle.reportA.type = 0;
  battle.reportA.country = battle.attackingCountry;
  battle.reportB.type = 1;
  battle.reportB.country = battle.defenderCountry;
  LogF(L"%s is attacked. Directions=%i, Armor present in attack=%i", defender->name, battle.n, armoured ? 1 : 0);

  // The odds are taken after the action points are charged and before any dice are rolled.
  battle.odds = GetBattleOdds();
  battle.WriteFigures();

  int dieA = 1, dieB = 1;
  battle.RollDice(dieA, dieB);
  // The dice are rolled and both rows are read even after an overrun, but nothing below applies
  // them.
  const bool overrun = battle.Overrun();
  battle.column = battle.odds.column;
  const sRulesConstants& tables = g_Game->rules;
  // a, read from the row chosen by die A, and b, from the row chosen by die B, come from the
  // game's global tables at the odds column plus one.
  const float a = tables.Float(18 + dieA, battle.column + 1);
  float b = tables.Float(24 + dieB, battle.column + 1);

  if (!overrun) {
    cJednostka* d = AsUnit(defender);
    // The attackers' loss scales with the defender's effectiveness, capped at 100: a defender at
    // 50 halves it, and one that is not a cJednostka counts as 100.
    b *= static_cast<float>(std::min(d ? d->effectiveness : 100, 100)) / 100.0f;
    // A defender that is not a land unit only takes losses: it never retreats, and the attackers
    // lose nothing.
    if (defender->category != UNIT_CATEGORY_LAND || !dynamic_cast<cJednostkaLadowa*>(defender)) {
      battle.NonLandDefenderLoses(a);
    } else {
      battle.LandDefenderLoses(a);
      // The defender may have died in the loss step, which nulls it.
      if (defender) battle.TryRetreat();
      // The attackers lose b times the defender's nominal t, even when the defender was destroyed,
      // retreated or surrendered.
      battle.AttackersLose(b);
    }
  }
  battle.End();
  return true;
}
