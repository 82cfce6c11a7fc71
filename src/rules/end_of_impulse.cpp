// The end of an impulse, once every country has acted: harbours age, the
// weather turns, units dig in and recover, the checks run, supply is worked
// out, units and countries are refreshed for the next impulse, the sea
// battles are fought and the calendar moves on.
#include <vector>

#include "rules/player_controller.h"
#include "rules/sea_battles.h"
#include "rules/supply_calculator.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Freeze counters this high stand for a unit frozen for good.
constexpr int kFrozenForGood = 10000;
// The once-per-turn diplomacy flags; the elections (index 2) hold for the
// whole game.
constexpr int kElectionsFlag = 2;

void ShowBarText(cGame& game, const char* key) { game.controller.ShowInfoText(TextBase().GetText(key)); }

// Levels 1, 3 and 5 last one impulse; 2, 4 and 6 stay.
void ForgetImpulseSightings(cUnit& unit) {
  if (unit.visibility == 1 || unit.visibility == 3 || unit.visibility == 5) unit.visibility = 0;
}

void AgeMulberries(cGame& game) {
  LogLine(L"Zmniejszam liczniki zycia mulberry");
  cGameLockGuard lock;
  // Recording the month here makes EndImpulse age harbours at most once a month, because it calls
  // this only while the date's month differs from this field.
  game.lastMulberryAgeingMonth = game.date.month;
  std::vector<cMulberry*> expired;
  for (const auto& unit : game.landUnits) {
    auto* harbour = dynamic_cast<cMulberry*>(unit.get());
    if (!harbour || unit->type != UNIT_MULBERRY) continue;
    // The decrement comes first, so a harbour with one month left expires in this call, and so
    // does one already at zero or below.
    if (--harbour->monthsLeft <= 0) expired.push_back(harbour);
  }
  // Killed after the walk: each takes itself out of the list walked above.
  for (cMulberry* harbour : expired) harbour->Kill();
}

void UpdateEntrenchment(cGame& game) {
  LogLine(L"Modyfikuje jednostkam bonusy z okopania");
  cGameLockGuard lock;
  for (const auto& unit : game.landUnits) {
    cJednostkaLadowa& u = *unit;
    // A unit with no starting action points that did not move, or one that spent none of its
    // points, digs in one level. A unit that spent points and changed hex loses its whole bonus. A
    // unit that spent points without leaving its hex keeps its level.
    if (u.startingActionPoints == 0 && !u.movedWithoutActionPoints) {
      ++u.entrenchment;
    } else if (u.actionPoints == u.startingActionPoints && u.startingActionPoints > 0) {
      ++u.entrenchment;
    } else if (u.x != u.lastX || u.y != u.lastY) {
      u.entrenchment = 0;
    }
    // The position is stored at every impulse end, so the next comparison is against where the
    // unit stood at this one.
    u.lastX = u.x;
    u.lastY = u.y;
    // The cap comes from the unit's own rules table. For example, with a cap of 3, a unit at 3
    // that stays still remains at 3.
    const int most = u.Rules().Int(143, 1);
    if (u.entrenchment > most) u.entrenchment = most;
  }
}

void ResetCountryTurnFlags(cGame& game) {
  LogLine(L"Zaznaczam kazdemu panstwu rozne pierdoly");
  cGameLockGuard lock;
  for (cCountry* c : game.countries) {
    if (!c->isActive) continue;
    // Clearing this lets each active country act again in the next impulse.
    c->finishedTurn = false;
    // All seven flags are cleared except the elections, which stay set for the rest of the game.
    for (int i = 0; i < 7; ++i) {
      if (i != kElectionsFlag) c->diplomacyFlags[i] = false;
    }
  }
}

void RepairCitiesAndPorts(cGame& game) {
  LogLine(L"Odbudowuje zniszczenia produkcji");
  {
    cGameLockGuard lock;
    for (const auto& city : game.cities) {
      if (city->bombardmentLosses <= 0) continue;
      // Each impulse gives back one lost production point per city; a city with 3 losses recovers
      // fully after three impulse ends.
      --city->bombardmentLosses;
      city->productionPoints += 1.0f;
    }
  }
  LogLine(L"Odbudowuje zniszczenia z portow");
  cGameLockGuard lock;
  for (sWezelGrafuMorz& node : game.seaGraph.nodes) {
    // Only port nodes grow, by one size per impulse, up to their maximum; sea zones are skipped.
    if (!node.isSeaZone && node.portSize < node.maxPortSize) ++node.portSize;
  }
  for (sWezelGrafuMorz& node : game.seaGraph.nodes) node.ShareBestCommander(-1);
}

void RefreshLandUnits(cGame& game) {
  LogLine(L"Refreshuje wspolczynniki dla jednostek ladowych");
  cGameLockGuard lock;
  for (const auto& unit : game.landUnits) {
    cJednostkaLadowa& u = *unit;
    if (u.IsMulberry()) {
      const cCountry* owner = game.GetCountry(u.country);
      // When the owner id matches no country, the game's rules give the cap instead of the
      // owner's.
      const float cap = (owner ? owner->rules : game.rules).Float(135, 3);
      // A harbour's SetStrength ignores its argument and takes the cap.
      if (u.GetStrengthPoints() > cap) u.SetStrength(-1);
    }
    // Counters of kFrozenForGood or more never count down, and zero stays zero; a counter of 3
    // becomes 2.
    if (u.freezeCounter < kFrozenForGood && u.freezeCounter > 0) --u.freezeCounter;
    u.shoreBombardmentEffect = 0.0f;
    u.ResetActionPoints();
    u.UpdateCommanderInRange();
    u.RecalculateEffectiveness();
    u.attacked = false;
    u.wasAttacked = false;
    u.enemySpotted = false;
    ForgetImpulseSightings(u);
  }
}

void RefreshAirUnits(cGame& game) {
  LogLine(L"Refreshuje wspolczynniki dla jednostek lotniczych");
  cGameLockGuard lock;
  for (const auto& unit : game.airUnits) {
    cJednostkaLotnicza& u = *unit;
    u.ResetActionPoints();
    u.UpdateCommanderInRange();
    u.RecalculateEffectiveness();
    u.attacked = false;
    u.wasAttacked = false;
    u.enemySpotted = false;
    // Unlike land units, air units also get their reconnaissance flag cleared here.
    u.reconDone = false;
    ForgetImpulseSightings(u);
  }
}

void RefreshShipsAndFleets(cGame& game) {
  LogLine(L"Refreshuje wspolczynniki dla jednostek morskich");
  {
    cGameLockGuard lock;
    for (const auto& ship : game.navalUnits) {
      ship->shoreBombardmentDone = false;
      ship->airstrikeDone = false;
      ship->reconDone = false;
      ship->canBeRepaired = true;
      const sWezelGrafuMorz* node = ship->fleet ? game.seaGraph.GetNode(ship->fleet->seaNode) : nullptr;
      // turnCounter is incremented only at the very end of EndImpulse, so the value plus one is
      // the number of the impulse about to start.
      if (node && !node->isSeaZone) ship->lastImpulseInPort = game.turnCounter + 1;
    }
  }
  LogLine(L"Refreshuje wspolczynniki dla flot");
  cGameLockGuard lock;
  for (const auto& fleet : game.fleets) fleet->moved = false;
}

void CountDownReserves(cGame& game) {
  LogLine(L"Zmniejszam czas produkcji...");
  cGameLockGuard lock;
  for (const auto& unit : game.reservePool) {
    // Reserves count down only on a full end, and a counter never goes below zero.
    if (unit->availableInTurns > 0) --unit->availableInTurns;
  }
  for (const auto& ship : game.navalReservePool) {
    if (ship->availableInTurns > 0) --ship->availableInTurns;
  }
}

void RefreshCountries(cGame& game, bool full) {
  LogLine(L"Odswiezam rozne wspolczynniki dla wszystkich krajow");
  // The war economy grows once a month, on its first impulse.
  const bool monthStarts = (game.turnCounter - 1) % sGameDate::ImpulsesInMonth(game.rules, game.date.month) == 0;
  cGameLockGuard lock;
  for (cCountry* c : game.countries) {
    if (!c->isActive) continue;
    const sRulesConstants& r = c->rules;
    c->socialUnrest -= r.Float(115, 6);
    // Unrest drops by a rules amount each impulse and is then held within 0..100.
    if (c->socialUnrest <= 0.0f) c->socialUnrest = 0.0f;
    if (c->socialUnrest >= 100.0f) c->socialUnrest = 100.0f;
    c->strategicMovementPoints = c->smpMaximum;
    c->aipMaximum = c->amphibiousInvasionPoints;
    c->AddAIPOfLoadedAmphibiousShips();
    // Unrest and the movement and invasion points refresh on every end; the war economy grows only
    // on a full end, at a month's start, for a country at war.
    if (!full || !monthStarts || !c->IsAtWar()) continue;
    if (c->warEconomy < 100.0f) {
      const bool regime = c->orientation == 1 || c->orientation == 2;
      c->warEconomy += r.Float(115, regime ? 5 : 4);
      // Below 100, growth stops at 100; for example, 97 plus a step of 5 gives 100.
      if (c->warEconomy > 100.0f) c->warEconomy = 100.0f;
    } else {
      c->warEconomy += r.Float(115, 7);
    }
  }
}

}  // namespace

// Each step takes the game lock for itself, so the frame can draw between steps. The return value
// is 0 on every path.
int cGame::EndImpulse(bool full) {
  LogLine(L"Zaczynam wykonywanie konca impulsu");
  ShowBarText(*this, "end_of_turn");

  if (date.month != lastMulberryAgeingMonth) AgeMulberries(*this);

  LogLine(L"Losuje pogode");
  if (map) {
    cGameLockGuard lock;
    map->RollWeather(date.month - 1);
  }

  UpdateEntrenchment(*this);

  LogLine(L"Dow\u00f3dcy w drodze do sztabu docieraja do nich");
  {
    cGameLockGuard lock;
    for (const auto& c : commanders) {
      if (c->state == cCommander::kGoingToHeadquarters) c->state = cCommander::kInHeadquarters;
    }
  }

  ResetCountryTurnFlags(*this);
  RepairCitiesAndPorts(*this);

  LogLine(L"Zeruje efektywnosci z eventu dla jedn ladowych");
  {
    cGameLockGuard lock;
    for (const auto& u : landUnits) u->eventsEffect = 0;
  }

  // Only a full end runs surrenders, sieges, the economy, events and the game-over check; a short
  // end goes straight to supply and the refresh.
  if (full) {
    CheckSurrenders();
    CheckSieges();
    CalculateProduction();
    CalculateUpkeep();
    CalculateResearch();
    // A play-by-e-mail game runs its events on the dummy country's turn.
    if (!isPbemGame) CheckEvents();
    CheckGameOver();
    // A finished game returns here, before supply, the unit refresh, the sea battles and the date
    // change.
    if (gameOver.load()) return 0;
  }

  {
    cGameLockGuard lock;
    // The convoy countries are cleared before the supply calculator runs.
    seaGraph.ClearConvoyCountries();
  }
  if (cSupplyCalculator* supply = controller.supplyCalculator.get()) {
    supply->Run();
    supply->DrawMulberrySupply();
    supply->DrawShipSupply();
  }
  if (map) map->AbsorbHexesWithoutSupply();

  if (full) {
    LogLine(L"Rozgrywam dodatkowe");
    ShowBarText(*this, "statusbar_hint_convoys_results");
    ShowConvoyResults();
  }

  RefreshLandUnits(*this);
  RefreshAirUnits(*this);
  RefreshShipsAndFleets(*this);
  if (full) CountDownReserves(*this);

  LogLine(L"Czyszcze listy odkrytych jednostek");
  {
    cGameLockGuard lock;
    // Discovered-unit lists are emptied after the units have been refreshed, so every country
    // starts the next impulse seeing nothing.
    for (cCountry* c : countries) c->discoveredUnits.clear();
  }

  RefreshCountries(*this, full);

  if (full) {
    LogLine(L"Rozgrywam bitwy morskie");
    ShowBarText(*this, "statusbar_hint_determining_sea_battles");
    SetGameState(kStateSeaBattles);
    RunSeaBattles();
  }

  {
    cGameLockGuard lock;
    --turnsLeft;
    // The counter and the date move last, so every step above used the numbers of the impulse that
    // is ending.
    ++turnCounter;
    LogLine(L"Zmieniam date");
    date.Advance(rules);
  }
  LogLine(L"Koniec impulsu wykonany");
  return 0;
}
