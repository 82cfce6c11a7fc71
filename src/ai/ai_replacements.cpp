// The computer's care for its forces: free commanders go to its strongest
// units, damaged units buy replacements and damaged ships mend at random.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ai/country_ai.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/warnings_given.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/worker_waits.h"

namespace {

// Sums strength and level, so the sort in ReplaceAirUnits visits weak, inexperienced units first.
// A fighter at strength 2 and level 1 (sum 3) comes before a bomber at strength 3 and level 1 (sum
// 4), and it is offered production points first.
bool CompareAirUnitsForReplacement(cJednostkaLotnicza* a, cJednostkaLotnicza* b) {
  return a->strength + a->level < b->strength + b->level;
}

// Ascending effective strength, so ReplaceLandUnits spends production points on the weakest land
// units before stronger ones.
bool CompareByEffectiveStrengthAscending(cJednostkaLadowa* a, cJednostkaLadowa* b) {
  return a->GetEffectiveStrengthPoints() < b->GetEffectiveStrengthPoints();
}

// Sleeps the worker for the configured delay in milliseconds. A delay of zero or below skips the
// sleep, so the computer's turn then runs without pauses.
void Pause(int delayIndex) {
  const float ms = g_DelayValues[delayIndex];
  if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
}

// The whole points the production points pay for, held to the int range.
int Affordable(double productionPoints, float price) {
  // Worked example: 25.5 production points at a price of 4 gives floor(6.375) = 6 points.
  const double n = std::floor(productionPoints / static_cast<double>(price));
  // Written as !(n > 0) so that zero, a negative quotient and a NaN quotient all give 0.
  if (!(n > 0)) return 0;
  // Quotients at or above INT_MAX, infinity included, are clamped so the cast to int stays
  // defined.
  return n >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

// The unit gains the points and pays for them, the view on it and the
// pauses made only when the human sees it.
void Reinforce(cCountry& country, cJednostka* unit, int points, float price) {
  const bool shown = unit->IsVisible() && g_Game->controller.showActions;
  if (shown) {
    // With no map the centring is skipped, but the pauses are still made.
    if (g_Game->map) g_Game->map->CenterAtHex(unit->x, unit->y);
    Pause(DELAY_AI_REPLACEMENT_BEFORE);
  }
  {
    // Zeroing action points, adding strength and paying all happen under one hold of the game
    // lock, and the unit spends its turn on the replacements.
    cGameLockGuard lock;
    unit->SetActionPoints(0);
    unit->AddStrength(points);
    // The cost is points times price: 3 points at 12.5 each take 37.5 production points.
    country.ChangeProductionPoints(-static_cast<double>(points) * static_cast<double>(price));
  }
  if (shown) Pause(DELAY_AI_REPLACEMENT_AFTER);
}

}  // namespace

void cCountryAI::CollectFreeCommanders(std::list<cCommander*>& out) {
  // Cleared first, so a reused list never carries commanders from an earlier call.
  out.clear();
  for (const auto& c : g_Game->commanders) {
    if (c->country == country_->id && c->state == cCommander::kInHeadquarters) out.push_back(c.get());
  }
}

// Walks the free commanders from highest skill down. Each one gets the first commander-less unit
// in the order CompareUnitsByStrength gives ownLandUnits. Once no such unit remains, the rest stay
// in headquarters.
void cCountryAI::AssignCommanders() {
  std::list<cCommander*> commanders;
  CollectFreeCommanders(commanders);
  ownLandUnits.sort(CompareUnitsByStrength);
  commanders.sort([](const cCommander* a, const cCommander* b) { return a->skill > b->skill; });
  for (cCommander* c : commanders) {
    auto it = std::find_if(ownLandUnits.begin(), ownLandUnits.end(),
                           [](const cJednostkaLadowa* u) { return u->commander == nullptr; });
    if (it == ownLandUnits.end()) return;
    cJednostkaLadowa* unit = *it;
    {
      cGameLockGuard lock;
      unit->commander = c;
      unit->commanderInRange = -1;
      c->unit = unit;
      c->state = cCommander::kAssigned;
      // Recalculated only after the commander is set, so the unit's effectiveness includes the new
      // commander.
      unit->RecalculateEffectiveness();
    }
    LogF(L"%s has been assigned to command %s", c->name, unit->name);
  }
}

void cCountryAI::ReplaceAirUnits(float fraction) {
  ownAirUnits.sort(CompareAirUnitsForReplacement);
  const sRulesConstants& r = country_->rules;
  for (cJednostkaLotnicza* unit : ownAirUnits) {
    // Only types from UNIT_FIGHTER through UNIT_STRATEGIC_BOMBER are handled; a is their offset
    // into the rules columns.
    if (unit->type < UNIT_FIGHTER || unit->type > UNIT_STRATEGIC_BOMBER) continue;
    const int a = unit->type - UNIT_FIGHTER;
    const float full = static_cast<float>(r.Int(14, 1 + a));
    // A unit above full strength times fraction is skipped. With full 8 and fraction 0.5, strength
    // 5 is skipped and strength 4 is reinforced.
    if (static_cast<float>(unit->strength) > full * fraction || !unit->CanReinforce(nullptr)) continue;
    // The base price per point grows by r.Int(83) percent for each level above 1. A base of 10
    // with 20 percent at level 3 gives 10 × 1.4 = 14.
    const float price = r.Float(80, 2 + a) * (1.0f + static_cast<float>(r.Int(83) * (unit->level - 1)) / 100.0f);
    // Catches zero, negative and NaN prices before Affordable divides by them.
    if (!(price > 0.0f)) {
      WarnOnce(text::Format(L"replacements for air type %i cost %.2f PP a point: the computer buys none",
                            unit->type, static_cast<double>(price)));
      continue;
    }
    int cap = r.SupplyBand(sRulesConstants::eSupplyTable::F, unit->supply);
    // Integer halving for fighters: a band of 3 allows 1 point.
    if (unit->type == UNIT_FIGHTER) cap /= 2;
    const int top = unit->type == UNIT_FIGHTER ? 4 : 8;
    // Takes the least of what is affordable, the supply cap and the room below the ceiling. With
    // 30 PP at price 14 that is 2, cap 4 and room 8 - 5 = 3, so 2 points are bought.
    const int points = std::min({Affordable(country_->productionPoints, price), cap, top - unit->strength});
    if (points > 0) Reinforce(*country_, unit, points, price);
    // Checked after each unit, so a stop request ends the purchases between units.
    if (AITurnStopped()) return;
  }
}

void cCountryAI::ReplaceLandUnits(float fraction) {
  ownLandUnits.sort(CompareByEffectiveStrengthAscending);
  const sRulesConstants& r = country_->rules;
  // Land strength is in percent. Fraction 0.6 gives a threshold of 60, and units at 60 or above
  // are skipped.
  const long threshold = std::lround(fraction * 100.0f);
  for (cJednostkaLadowa* unit : ownLandUnits) {
    // A negative column means the type has no replacement entry in the rules.
    const int t = unittype::LandColumn(unit->type);
    if (t < 0 || unit->strength >= threshold || !unit->CanReinforce(nullptr)) continue;
    // The price per percent is maximum strength points times the rule percentage over 100, scaled
    // by level. Maximum 10 with rule 30 costs 3 PP a percent at level 1.
    const float price = unit->GetMaxStrengthPoints() * r.Float(78, 2 + t) / 100.0f *
                        (1.0f + static_cast<float>(r.Int(82) * (unit->level - 1)) / 100.0f);
    if (!(price > 0.0f)) {
      WarnOnce(text::Format(L"replacements for land type %i cost %.2f PP a percent: the computer buys none",
                            unit->type, static_cast<double>(price)));
      continue;
    }
    // Land units take their cap from table E with no halving, and their room is 100 minus
    // strength.
    const int cap = r.SupplyBand(sRulesConstants::eSupplyTable::E, unit->supply);
    const int points = std::min({Affordable(country_->productionPoints, price), cap, 100 - unit->strength});
    if (points > 0) Reinforce(*country_, unit, points, price);
    if (AITurnStopped()) return;
  }
}

void cCountryAI::RepairShipsRandomly() {
  std::vector<cJednostkaMorska*> ships;
  {
    // The country's ships are gathered under the lock; sorting and the random rolls happen after
    // it is released.
    cGameLockGuard lock;
    for (const auto& s : g_Game->navalUnits) {
      if (s->country == country_->id) ships.push_back(s.get());
    }
  }
  // Most damaged ships come first, which fixes the order in which they take the random draws.
  std::stable_sort(ships.begin(), ships.end(),
                   [](const cJednostkaMorska* a, const cJednostkaMorska* b) { return a->hitPoints < b->hitPoints; });
  const float chance = country_->rules.Float(185);
  for (cJednostkaMorska* ship : ships) {
    if (ship->hitPoints >= ship->maxHitPoints) continue;
    // A damaged ship is mended when the chance rule is at least the drawn fraction. Each ship
    // gains at most one hit point per call.
    if (chance >= RandomFraction()) {
      cGameLockGuard lock;
      ship->hitPoints += 1;
    }
  }
}
