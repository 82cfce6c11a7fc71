// The computer's purchase phase: what it buys with its production points,
// through the queue kept in its settings, and the new units it makes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "ai/ai_economy.h"
#include "ai/country_ai.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "units/purchase_prices.h"

namespace {

// Index of the tech field whose level, clamped to 0..5, caps the unit levels that
// FindLandUnitToLevelUpByStructure weighs.
constexpr int kTechArtillery = 0;
constexpr int kWeightCount = 14;
// A phase buys one thing a step; no country affords this many, so more
// means prices too small to end it.
constexpr int kMaxPurchaseSteps = 10000;
// More steps than this in a row without production points falling end the phase.
constexpr int kMaxUnpaidSteps = 10;

// Price of nothing or less would buy forever: refused, with a line in the log.
bool PriceUsable(float price, const wchar_t* what, const cCountry& country) {
  // A NaN price also fails this comparison, so it is refused too.
  if (price > 0.0f) return true;
  LogLine(text::Format(L"WARNING: %s of %s costs %.2f PP: the computer does not buy it", what, country.name,
                       static_cast<double>(price)));
  return false;
}

// The unit has spent no action points this turn and has some to spend. A unit at 0 of 0 does not
// count.
bool FullAndAble(const cJednostka& u) { return u.actionPoints == u.startingActionPoints && u.actionPoints != 0; }

std::wstring NewUnitName(const cCountry& country, int type) {
  return country.NumberedUnitName(RandomInt(10, 99), type);
}

// The land or air unit of a purchase, as the reserve pool receives it.
void SetUpNewUnit(cJednostka& u, const cCountry& country, int type, int strength) {
  u.country = country.id;
  u.SetName(NewUnitName(country, type));
  // The unit starts off the map at (-1, -1), with no action points, commander or supply source. It
  // sits in the reserve and is available at once.
  u.x = u.y = -1;
  u.SetType(type);
  u.level = 1;
  u.strength = strength;
  u.actionPoints = u.startingActionPoints = 0;
  u.supplySourceX = u.supplySourceY = -1;
  u.commander = nullptr;
  u.commanderInRange = -1;
  u.inReserve = true;
  u.visibility = 0;
  u.availableInTurns = 0;
  // Supply starts at rules value 48, the same figure FindConvoyDestination uses as a port's full
  // supply.
  u.SetSupply(country.rules.Int(48));
  u.RecalculateEffectiveness();
}

// Codes 0..7 plus the SMP code are the only ones QueuePurchaseFirst accepts.
bool IsPurchaseCode(int code) { return (code >= 0 && code <= 7) || code == cCountryAI::kBuySMP; }

}  // namespace

// Putting the code at the front makes the next ExecutePurchase walk it before everything else
// already queued.
void cCountryAI::QueuePurchaseFirst(int code) {
  if (!IsPurchaseCode(code)) {
    LogLine(text::Format(L"WARNING: purchase code %i is not one the computer knows; not queued", code));
    return;
  }
  cGameLockGuard lock;
  country_->aiSettings.PurchaseQueue.push_front(code);
}

void cCountryAI::MakePurchases() {
  std::list<int32_t>& queue = country_->aiSettings.PurchaseQueue;
  {
    // Their units and research live only in one phase's decision.
    cGameLockGuard lock;
    queue.remove_if([](int32_t c) { return c == kBuyAirLevelUp || c == kBuyLandLevelUp || c == kBuyResearch; });
  }
  // This counts consecutive steps in which production points did not drop.
  int unpaidSteps = 0;
  for (int step = 0;; ++step) {
    if (step == kMaxPurchaseSteps) {
      LogLine(text::Format(L"WARNING: %s made %i purchases in one phase; the rest waits for the next turn",
                           country_->name, step));
      return;
    }
    sAIPurchaseChoice choice;
    // DecidePurchase adds a code only when the queue is empty, so queued entries are worked off
    // before anything new is decided. The choice is rebuilt each step, which is why level-up and
    // research codes cannot outlive a phase.
    DecidePurchase(choice);
    const double before = country_->productionPoints;
    // False means a price was unusable, an allocation failed, or no queued entry could be bought.
    // Any of these ends the phase.
    if (!ExecutePurchase(choice)) return;
    if (AITurnStopped()) return;
    // Dropping entries costs nothing, but each code can be dropped only
    // once: more steps in a row without paying means a purchase that never
    // happens, such as a level-up the unit refuses.
    unpaidSteps = country_->productionPoints < before ? 0 : unpaidSteps + 1;
    if (unpaidSteps > kMaxUnpaidSteps) {
      LogLine(text::Format(L"WARNING: %s keeps deciding purchases that are never paid; the phase ends",
                           country_->name));
      return;
    }
  }
}

// Tries in order: an air level-up, an armour level-up, a level-up that fills out the land force
// structure, research, SMP up to the desired count, and finally a weighted random new unit. The
// unit, tech and cost go into `choice`, because ExecutePurchase reads them from there and not from
// the queue.
void cCountryAI::DecidePurchase(sAIPurchaseChoice& choice) {
  std::list<int32_t>& queue = country_->aiSettings.PurchaseQueue;
  if (!queue.empty()) return;
  int code = -1;
  if (cJednostkaLotnicza* air = FindAirUnitToLevelUp()) {
    choice.airUnit = air;
    choice.airCost = air->GetLevelUpCost();
    code = kBuyAirLevelUp;
  } else if (cJednostkaLadowa* armour = FindArmourUnitToLevelUp()) {
    choice.landUnit = armour;
    choice.landCost = armour->GetLevelUpCost();
    code = kBuyLandLevelUp;
  } else if (cJednostkaLadowa* land = FindLandUnitToLevelUpByStructure()) {
    choice.landUnit = land;
    choice.landCost = land->GetLevelUpCost();
    code = kBuyLandLevelUp;
  } else if (const int tech = ChooseTechToResearch(); tech >= 0) {
    choice.tech = tech;
    choice.researchCost = country_->rules.Float(90, 2 + tech);
    code = kBuyResearch;
  } else if (country_->smpMaximum < country_->aiSettings.DesiredStrategicMovementPoints) {
    code = kBuySMP;
  } else {
    const int index = DrawUnitPurchaseCategory();
    if (index < 0) return;
    // Land 0..6, air 20..22, ships 40..43, each at level 1.
    const int slot = index <= 6 ? 0 : index <= 9 ? 1 : 2;
    const int type = slot == 0 ? index : slot == 1 ? index + 13 : index + 30;
    cGameLockGuard lock;
    // ExecutePurchase builds from this slot for code kBuyLandUnit + slot, at the stored level-1
    // price.
    country_->aiSettings.NewUnitPurchaseData[slot] = {type, purchase::UnitPrice(*country_, type, 1)};
    // ExecutePurchase turns the code back into the slot with code - kBuyLandUnit, so the three
    // unit codes must stay consecutive.
    code = kBuyLandUnit + slot;
  }
  if (code < 0) return;
  cGameLockGuard lock;
  queue.push_back(code);
}

// Returns the first air unit in list order that is below level 5, untouched this turn, and
// accepted by CanLevelUp.
cJednostkaLotnicza* cCountryAI::FindAirUnitToLevelUp() {
  for (cJednostkaLotnicza* u : ownAirUnits) {
    if (u->level < 5 && FullAndAble(*u) && u->CanLevelUp(nullptr)) return u;
  }
  return nullptr;
}

// Same test as for air units, but only for the two armoured types.
cJednostkaLadowa* cCountryAI::FindArmourUnitToLevelUp() {
  for (cJednostkaLadowa* u : ownLandUnits) {
    if (u->type != UNIT_ARMOURED_DIVISION && u->type != UNIT_ARMOURED_CORPS) continue;
    if (u->level < 5 && FullAndAble(*u) && u->CanLevelUp(nullptr)) return u;
  }
  return nullptr;
}

cJednostkaLadowa* cCountryAI::FindLandUnitToLevelUpByStructure() {
  // Lists are indexed by level 1..5; index 0 stays empty.
  std::list<cJednostkaLadowa*> byLevel[6];
  for (cJednostkaLadowa* u : ownLandUnits) {
    // Harbours are no troops: they shape no structure.
    if (u->type == UNIT_ARMOURED_DIVISION || u->type == UNIT_ARMOURED_CORPS || u->IsMulberry()) continue;
    if (u->level >= 1 && u->level <= 5) byLevel[u->level].push_back(u);
  }
  // A tech level of 0 or 1 leaves the loop at 211 with no pass, so nothing is returned.
  const int j = std::clamp(country_->GetTechLevel(kTechArtillery), 0, 5);
  double desiredSum = 0, actualSum = 0;
  for (int level = 1; level <= j; ++level) {
    desiredSum += country_->aiSettings.DesiredLandForcesStructure[level - 1];
    actualSum += static_cast<double>(byLevel[level].size());
  }
  // This avoids dividing by zero. With no units at the counted levels, every actual share becomes
  // 0.
  if (desiredSum == 0) desiredSum = 0.00001;
  if (actualSum == 0) actualSum = 0.00001;
  // The loop walks from the highest gap down. It compares the desired and actual shares of level +
  // 1 and, if too few, raises a unit from `level`. Example: j = 3, desired weights 1, 2, 1, and
  // units 6, 2, 0 at levels 1..3. At level 2 the desired share is 1/4 and the actual share is 0/8,
  // so a level-2 unit is chosen.
  for (int level = j - 1; level >= 1; --level) {
    const double desired = country_->aiSettings.DesiredLandForcesStructure[level] / desiredSum;
    const double actual = static_cast<double>(byLevel[level + 1].size()) / actualSum;
    if (desired <= actual) continue;
    for (cJednostkaLadowa* u : byLevel[level]) {
      // Unlike FullAndAble, a frozen unit with 0 action points still qualifies here.
      const bool ableOrFrozen = u->actionPoints != 0 || u->freezeCounter > 0;
      if (u->level < 5 && u->actionPoints == u->startingActionPoints && ableOrFrozen && u->CanLevelUp(nullptr))
        return u;
    }
  }
  return nullptr;
}

// Fields are tried in kOrder, so field 2 is never researched. A field qualifies only below both
// the rules' cap and the desired level, and only while its investments are under a limit that
// shrinks as progress grows. Example: at 30% of the target the limit is 2, so a field that already
// has 2 investments is passed over.
int cCountryAI::ChooseTechToResearch() {
  static constexpr int kOrder[] = {0, 1, 3, 4, 5, 6};
  const sRulesConstants& r = country_->rules;
  for (int i : kOrder) {
    const int level = country_->techLevel[i];
    if (level >= r.Int(89, 2 + i) || level >= country_->aiSettings.DesiredTechLevels[i]) continue;
    const int target = r.Int(88, 2 + i);
    // A target of zero or less would make the progress ratio meaningless, so the field is skipped
    // with a single warning.
    if (target <= 0) {
      WarnOnce(text::Format(L"technology %i needs %i research points a level: the computer does not research it", i,
                            target));
      continue;
    }
    const double ratio = static_cast<double>(country_->techProgress[i]) / target;
    const int limit = ratio < 0.25 ? 3 : ratio < 0.5 ? 2 : ratio < 0.75 ? 1 : 0;
    if (country_->techInvestment[i] < limit) return i;
  }
  return -1;
}

// Roulette draw over the 14 weights, with negative weights counted as 0. Example: weights 1 and 3
// and the rest 0 give sum 4. A draw of 0.2 is at most 0.25 and returns 0; a draw of 0.6 returns 1.
int cCountryAI::DrawUnitPurchaseCategory() {
  const int32_t* w = country_->aiSettings.NewUnitPurchasePreferences;
  int64_t sum = 0;
  // A 64-bit sum cannot overflow when fourteen large 32-bit weights are added.
  for (int i = 0; i < kWeightCount; ++i) sum += std::max(w[i], 0);
  const double draw = static_cast<double>(RandomRaw()) / 32767.0;
  // Whole-number sums, so that the largest draw meets the last weight exactly.
  int64_t cumulated = 0;
  for (int i = 0; i < kWeightCount && sum > 0; ++i) {
    cumulated += std::max(w[i], 0);
    if (draw <= static_cast<double>(cumulated) / static_cast<double>(sum)) return i;
  }
  // Every weight 0, as a scenario event may set them: the country buys no unit.
  LogLine(text::Format(L"Error in determining purchase. Random no = %.2f. Cumulated chance = %.2f", draw,
                       sum > 0 ? static_cast<double>(cumulated) / static_cast<double>(sum) : 0.0));
  return -1;
}

// Walks the queue in order and acts on the first entry it can. It returns true after a purchase,
// or after dropping an unaffordable AIP or STP entry. It returns false on an unusable price, a
// failed allocation, or when no entry bought anything. Unaffordable SMP, level-up, research and
// unit entries stay queued, and the walk moves to the next entry.
bool cCountryAI::ExecutePurchase(sAIPurchaseChoice& choice) {
  std::list<int32_t>& queue = country_->aiSettings.PurchaseQueue;
  const double pp = country_->productionPoints;
  cGame* game = g_Game;
  auto removeAll = [&](int code) {
    cGameLockGuard lock;
    queue.remove(code);
  };
  auto pay = [&](double price) { country_->ChangeProductionPoints(-price); };
  // Walks a copy: entries are removed while it walks.
  const std::list<int32_t> entries = queue;
  for (const int32_t code : entries) {
    switch (code) {
      case kBuyAIP:
      case kBuySTP: {
        const float price = code == kBuyAIP ? purchase::AipPrice(*country_) : purchase::StpPrice(*country_);
        if (!PriceUsable(price, code == kBuyAIP ? L"an amphibious invasion point" : L"sea transport", *country_)) {
          removeAll(code);
          return false;
        }
        // When unaffordable, these two entries are dropped and the step counts as done. Nothing is
        // paid, so MakePurchases' unpaid counter rises.
        if (price > pp) {
          removeAll(code);
          return true;
        }
        cGameLockGuard lock;
        if (code == kBuyAIP) {
          ++country_->aipMaximum;
          country_->ChangeAIP(1);
        } else {
          // Sea transport comes in steps of 10. An AIP or STP entry stays queued after a purchase,
          // so it is bought again each step until it becomes unaffordable.
          country_->ChangeSTP(10);
        }
        pay(price);
        return true;
      }
      case kBuySMP: {
        const float price = purchase::SmpPrice(*country_);
        if (!PriceUsable(price, L"a strategic movement point", *country_)) {
          removeAll(code);
          return false;
        }
        // break leaves the entry queued and moves on to the next one.
        if (price > pp) break;
        {
          cGameLockGuard lock;
          ++country_->smpMaximum;
          country_->ChangeSMP(1);
          pay(price);
        }
        removeAll(code);
        return true;
      }
      case kBuyAirLevelUp:
      case kBuyLandLevelUp: {
        cJednostka* unit = code == kBuyAirLevelUp ? static_cast<cJednostka*>(choice.airUnit) : choice.landUnit;
        const float cost = code == kBuyAirLevelUp ? choice.airCost : choice.landCost;
        // A null unit cannot be levelled, so every entry of the code is dropped and the walk goes
        // on.
        if (!unit) {
          removeAll(code);
          break;
        }
        if (!PriceUsable(cost, L"a level-up", *country_)) {
          removeAll(code);
          return false;
        }
        if (cost > pp) break;
        // The unit pays and pauses for the human itself.
        if (code == kBuyAirLevelUp) {
          choice.airUnit->AiLevelUp();
        } else {
          choice.landUnit->AiLevelUp();
        }
        removeAll(code);
        return true;
      }
      case kBuyResearch: {
        const int tech = choice.tech;
        // This bounds the index into techInvestment before it is used.
        if (tech < 0 || tech >= cCountry::kTechFields) {
          removeAll(code);
          break;
        }
        if (!PriceUsable(choice.researchCost, L"research", *country_)) {
          removeAll(code);
          return false;
        }
        if (choice.researchCost > pp) break;
        {
          cGameLockGuard lock;
          ++country_->techInvestment[tech];
          pay(choice.researchCost);
        }
        removeAll(code);
        return true;
      }
      case kBuyLandUnit:
      case kBuyAirUnit:
      case kBuyShip: {
        const int slot = code - kBuyLandUnit;
        const sAiPurchaseData pending = country_->aiSettings.NewUnitPurchaseData[slot];
        const int category = unittype::CategoryOf(pending.code);
        // A slot whose type is of another category, the mulberry, or 99 is dropped with a warning
        // rather than built.
        const bool fits = pending.code != 99 && category == slot && pending.code != UNIT_MULBERRY;
        if (!fits) {
          LogLine(text::Format(L"WARNING: %s has purchase code %i queued without a unit of its kind (type %i): "
                               L"the entry is dropped",
                               country_->name, code, pending.code));
          removeAll(code);
          break;
        }
        if (!PriceUsable(pending.value, L"a new unit", *country_)) {
          removeAll(code);
          return false;
        }
        // Without a game there is no reserve pool to receive the unit, so the entry stays queued.
        if (pending.value > pp || !game) break;
        const sRulesConstants& r = country_->rules;
        {
          cGameLockGuard lock;
          if (code == kBuyLandUnit) {
            std::unique_ptr<cJednostkaLadowa> u(new (std::nothrow) cJednostkaLadowa());
            // A failed allocation ends the phase with nothing paid and the entry still queued.
            if (!u) return false;
            SetUpNewUnit(*u, *country_, pending.code, 100);
            game->reservePool.push_back(std::move(u));
          } else if (code == kBuyAirUnit) {
            std::unique_ptr<cJednostkaLotnicza> u(new (std::nothrow) cJednostkaLotnicza());
            if (!u) return false;
            // Land units start at strength 100. Air strength comes from rules entry 14, indexed by
            // the type's offset from UNIT_FIGHTER plus one.
            SetUpNewUnit(*u, *country_, pending.code, r.Int(14, 1 + pending.code - UNIT_FIGHTER));
            game->reservePool.push_back(std::move(u));
          } else {
            std::unique_ptr<cJednostkaMorska> s(new (std::nothrow) cJednostkaMorska());
            if (!s) return false;
            s->country = country_->id;
            // Ships get an id from the game's counter, and their hit points start full from rules
            // entry 73.
            s->id = NewShipId(*game);
            s->SetName(NewUnitName(*country_, pending.code));
            s->SetType(pending.code);
            s->hitPoints = s->maxHitPoints = r.Int(73, 1 + pending.code - UNIT_AIRCRAFT_CARRIER);
            s->carriedUnit = nullptr;
            s->fleet = nullptr;
            s->fleetId = -1;
            s->canBeRepaired = true;
            s->shoreBombardmentDone = s->airstrikeDone = s->reconDone = false;
            s->inReserve = true;
            s->availableInTurns = 0;
            game->navalReservePool.push_back(std::move(s));
          }
          // Paid once the unit exists.
          pay(pending.value);
          // This removes every entry of the code while the lock above is still held.
          queue.remove(code);
        }
        return true;
      }
      default:
        break;
    }
  }
  // Reached when no entry led to a purchase. MakePurchases then ends the phase, and any
  // unaffordable entries wait for the next phase.
  return false;
}
