// The computer's turn: the order of its phases at war and at peace, its
// lists of units and the strategic (rail) move that several phases make.
#include "ai/country_ai.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/worker_waits.h"

namespace {

// Reads the delay table entry for the index. A zero or negative value gives 0, which means no
// pause.
unsigned DelayMs(int index) {
  const float ms = g_DelayValues[index];
  return ms > 0 ? static_cast<unsigned>(ms) : 0u;
}

// A pause of the computer's turn that the human watches. A stop request
// ends it early; the caller finishes its change of the world all the same.
void PauseForTheHuman(int delayIndex) {
  const unsigned ms = DelayMs(delayIndex);
  // Sleeps only for a positive delay, so a delay of 0 skips the wait altogether.
  if (ms > 0) SleepOnWorker(ms, __FILE__, __LINE__);
}

}  // namespace

bool AITurnStopped() { return WorkerStopRequested(); }

// The format takes one argument, the country's name, so each caption must hold exactly one string
// conversion.
void cCountryAI::Caption(const wchar_t* format) const { LogF(format, country_->name); }

void cCountryAI::PlayTurn() {
  if (!g_Game) return;
  // When the controller names an acting country, the turn plays that country, replacing the one
  // given at construction.
  if (cCountry* acting = g_Game->controller.country) country_ = acting;
  if (!country_) return;

  const std::wstring text = text::Format(TextBase().GetText("AI_%ls_new_turn"), country_->name);
  {
    // The lock is held only to show the text; the log line and every later phase run without it.
    cGameLockGuard lock;
    g_Game->controller.ShowInfoText(text);
  }
  LogLine(text);
  // Attack flags are reset before any phase, so the scenario's do-not-attack cities hold for the
  // whole turn.
  ResetCityAttackFlags();
  PlayDiplomacy();
  if (AITurnStopped()) return;
  // War is checked after diplomacy, so a war declared there already takes the war sequence this
  // turn.
  if (country_->IsAtWar()) {
    PlayWarSequence();
  } else {
    PlayPeaceSequence();
  }
  if (AITurnStopped()) return;
  LogLine(L"[AI]: Ending turn");
}

void cCountryAI::PlayWarSequence() {
  // Each step is a loop point: a stop request leaves the rest of the turn.
  Caption(L"[AI]: %s ma wojne");
  BuildUnitLists();
  DeclareWarsOnTargets();
  // The lists are built again because sideOf depends on IsAtWar, and the declarations just made
  // can move countries from other to enemy.
  BuildUnitLists();
  AnalyseFronts();
  AssignCommanders();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Replacements");
  // Only units at or below half strength get replacements here. A unit at 60% waits for the 0.98
  // pass at the end of the turn.
  ReplaceAirUnits(0.5f);
  ReplaceLandUnits(0.5f);
  RepairShipsRandomly();
  if (AITurnStopped()) return;
  SavePoorlyDefendedFronts();
  if (AITurnStopped()) return;
  RebalanceFronts();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Rebasing air units");
  RebaseAirUnits();
  ApplyScenarioAirRule();
  MakePurchases();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Deploying new units");
  DeployLandUnits();
  DeployAirUnits();
  DeployShips();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Air fights");
  MakeAirFights();
  if (AITurnStopped()) return;
  MakeMultiDirectionAttacks();
  MakeOneDirectionAttacks();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Checking the state of fronts (before operational planning)");
  // The fronts are analysed again so that the weak-front test below reflects the attacks just
  // made.
  AnalyseFronts();
  if (HasWeakFront()) {
    Caption(L"[AI]: %ls - Calculating line of defence...");
    CalculateLineOfDefence();
  }
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Operational planning...");
  LogLine(L"bu 1");
  AssignOperationalCases();
  LogLine(L"bu 2");
  BuildUpForCurrentTargets();
  LogLine(L"bu 3");
  MakeTacticalAirStrikes();
  LogLine(L"bu 4");
  MakeNavalAirStrikes();
  LogLine(L"bu 5");
  PlanSeaInvasion();
  LogLine(L"bu 6");
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Executing operational moves...");
  ExecuteOperationalMoves();
  if (AITurnStopped()) return;
  Caption(L"[AI]: %ls - Planning sea transport of units to front...");
  // Sea transport runs only when the country's settings ask for it; an option can switch it.
  if (country_->aiSettings.TransportsUnitsToFrontsBySea) TransportUnitsToFronts();
  if (AITurnStopped()) return;
  LogLine(L"Strategic bombardments");
  MakeStrategicBombardments();
  if (AITurnStopped()) return;
  LogLine(L"Paratroops actions");
  MakeParatroopActions();
  if (AITurnStopped()) return;
  LogLine(L"Fleets actions");
  PlayFleetActions();
  // When any idle unit got an order, the operational moves run a second time to carry it out.
  if (OrderAttacksOnNearestEnemyCities() > 0) ExecuteOperationalMoves();
  if (AITurnStopped()) return;
  LogLine(L"Convoys actions");
  PlanConvoys();
  if (AITurnStopped()) return;
  LogLine(L"Units reinforce");
  ReplaceAirUnits(0.98f);
  ReplaceLandUnits(0.98f);
}

void cCountryAI::PlayPeaceSequence() {
  Caption(L"[AI]: %s nie ma wojny");
  BuildUnitLists();
  MakePurchases();
  if (AITurnStopped()) return;
  DeployLandUnits();
  DeployAirUnits();
  DeployShips();
  if (AITurnStopped()) return;
  // The lists are rebuilt after purchases and deployment, so the fleet step reads the game's units
  // as they stand then.
  BuildUnitLists();
  PlayFleetActions();
  if (AITurnStopped()) return;
  PlanConvoys();
}

void cCountryAI::BuildUnitLists() {
  LogF(L"[AI %s] Wyznaczam listy jednostek", country_->name);
  ownLandUnits.clear();
  alliedLandUnits.clear();
  enemyLandUnits.clear();
  otherLandUnits.clear();
  ownAirUnits.clear();
  alliedAirUnits.clear();
  enemyAirUnits.clear();
  otherAirUnits.clear();
  ownNavalUnits.clear();
  const int own = country_->id;
  // Returns the list index: 0 own, 1 allied, 2 enemy, 3 other. Alliance is tested before war, so a
  // country that is allied and also at war counts as allied.
  auto sideOf = [&](int unitCountry) {
    if (unitCountry == own) return 0;
    if (country_->IsAlliedWith(unitCountry)) return 1;
    if (IsAtWar(own, unitCountry)) return 2;
    return 3;
  };
  // The main thread may splice the lists (a human's deployment is not among
  // them during a computer turn, but the frame render reads them): read them
  // under the lock, once.
  cGameLockGuard lock;
  for (const auto& unit : g_Game->landUnits) {
    // Units aboard a transporter go into no list.
    if (unit->transporter) continue;
    std::list<cJednostkaLadowa*>* lists[] = {&ownLandUnits, &alliedLandUnits, &enemyLandUnits, &otherLandUnits};
    lists[sideOf(unit->country)]->push_back(unit.get());
  }
  for (const auto& unit : g_Game->airUnits) {
    std::list<cJednostkaLotnicza*>* lists[] = {&ownAirUnits, &alliedAirUnits, &enemyAirUnits, &otherAirUnits};
    lists[sideOf(unit->country)]->push_back(unit.get());
  }
  // Only the country's own ships are listed; there are no allied or enemy naval lists.
  for (const auto& ship : g_Game->navalUnits) {
    if (ship->country == own) ownNavalUnits.push_back(ship.get());
  }
  ownLandUnits.sort(CompareUnitsByStrength);  // std::list::sort is stable
}

bool CompareUnitsByStrength(cJednostka* a, cJednostka* b) {
  // Strictly greater gives a strict ordering, as sort needs. Equal strengths compare false both
  // ways, so the stable sort keeps them in the game's order.
  return a->GetEffectiveStrengthPoints() > b->GetEffectiveStrengthPoints();
}

void cCountryAI::PrzeniesStrategicznieJednostke(cJednostkaLadowa* unit, cCity* city, int x, int y) {
  LogLine(L"[AI] PrzeniesStrategicznieJednostke");
  cMap* map = g_Game ? g_Game->map : nullptr;
  // Both the unit's hex and the target hex must lie on the map. Otherwise nothing moves and no
  // points are paid.
  if (!unit || !city || !map || !map->IsInside(x, y) || !map->IsInside(unit->x, unit->y)) {
    LogLine(L"WARNING: a strategic move without its unit, its city or a hex on the map is not made");
    return;
  }
  const bool shown = unit->IsVisible() && g_Game->controller.showActions;
  LogF(L"[AI] %s: %s - strategic move to %s (%i SMP left)", country_->name, unit->name, city->name,
       country_->strategicMovementPoints);
  if (shown) {
    map->CenterAtHex(unit->x, unit->y);
    PauseForTheHuman(DELAY_AI_MOVE_BEFORE);
  }
  {
    cGameLockGuard lock;
    // The source hex is cleared only while it still points at this unit, so another unit there is
    // left alone.
    if (sHex* from = map->GetHex(unit->x, unit->y); from->unit == unit) from->unit = nullptr;
  }
  if (shown) {
    PauseForTheHuman(DELAY_AI_MOVE_BETWEEN);
    map->CenterAtHex(x, y);
    PauseForTheHuman(DELAY_AI_MOVE_BETWEEN);
  }
  {
    cGameLockGuard lock;
    // Hex, coordinates and action points change under one lock, so a frame never sees the unit
    // half moved.
    map->GetHex(x, y)->unit = unit;
    unit->x = x;
    unit->y = y;
    unit->SetActionPoints(0);
  }
  // Every pause runs outside the lock, so the main thread can draw while the computer waits.
  if (shown) PauseForTheHuman(DELAY_AI_MOVE_AFTER);
  // The cost is a rules entry at column 2 + type, for types 0 to 6 only; type 3 reads column 5.
  // Any other type costs nothing.
  const int cost = unit->type >= 0 && unit->type <= 6 ? country_->rules.Int(68, 2 + unit->type) : 0;
  cGameLockGuard lock;
  // Passing a negative change makes ChangeSMP subtract the cost from the country's strategic
  // movement points.
  country_->ChangeSMP(-cost);
}

void cCountryAI::ResetCityAttackFlags() {
  cGameLockGuard lock;
  // All cities are first made attackable, then the scenario's list turns some off; null entries in
  // that list are skipped.
  for (const auto& city : g_Game->cities) city->mayBeAttacked = true;
  for (cCity* city : country_->aiSettings.DoNotAttackCities) {
    if (city) city->mayBeAttacked = false;
  }
}

// --- Phases of later versions ---------------------------------------------------

void cCountryAI::RebalanceFronts() {}
void cCountryAI::CalculateLineOfDefence() {}
void cCountryAI::AssignOperationalCases() {}
void cCountryAI::BuildUpForCurrentTargets() {}
void cCountryAI::ExecuteOperationalMoves() {}
int cCountryAI::OrderAttacksOnNearestEnemyCities() { return 0; }

bool cCountryAI::HasWeakFront() const {
  for (const sAIFront& f : fronts_) {
    // State 1 is weak and 2 is critical. A holding front (0), or an empty front list, gives false.
    if (f.state == 1 || f.state == 2) return true;
  }
  return false;
}
