// The monthly economy of a country: unit upkeep, production, research and
// the land warfare doctrine.
#include <cstdint>
#include <list>
#include <utility>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Looks up a localisation key in the shared text base. Every report string below is built from
// these keys.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

}  // namespace

// Each unit's upkeep is strength × rules.Float(136) × unitUpkeepCostModifier. It is taken off one
// unit at a time through ChangeProductionPoints, land units first and then air units, each list
// walked from its back. For example, strength 10 at 0.5 per point with a modifier of 1 costs 5 PP.
// A null report still pays the upkeep and only skips the summary.
void cCountry::PayUpkeepForStrengths(const std::list<float>& landStrengths, const std::list<float>& airStrengths,
                                     sReportText* report) {
  // Kept so the report can show the computed balance (before − total) next to the productionPoints
  // value actually held after the charges.
  const double before = productionPoints;
  const float perPoint = rules.Float(136);
  float totalStrength = 0.0f;
  float totalUpkeep = 0.0f;
  for (const std::list<float>* group : {&landStrengths, &airStrengths}) {
    for (auto it = group->rbegin(); it != group->rend(); ++it) {
      totalStrength += *it;
      const float upkeep = *it * perPoint * unitUpkeepCostModifier;
      totalUpkeep += upkeep;
      ChangeProductionPoints(-upkeep);
    }
  }
  if (!report) return;
  report->headline = text::Format(Text("unit_upkeep_summary_for_%s"), name);
  report->body = text::Format(Text("total_units'_strength:_%.2f"), totalStrength) +
                 text::Format(Text("total_upkeep:_%.2f"), totalUpkeep) +
                 text::Format(Text("pp_after_upkeep_substraction:_%.2f"), before - totalUpkeep) +
                 text::Format(Text("current_pp:_%.2f"), productionPoints);
}

// Sorts every city on the map into one of five sums. The sum is then scaled by war economy, civil
// order (100 − unrest) and, for a human player only, difficulty, and the result is added to
// productionPoints. For example, 100 PP with warEconomy 80, unrest 20 and difficulty 2 gives 100 ×
// 80 × 80 / 100 / 100 × 100 / 100 = 64 PP collected.
void cCountry::CalculateProduction(sReportText& report) {
  float resources = 0, own = 0, occupied = 0, annexed = 0, annexedShare = 0;
  if (g_Game && g_Game->map) {
    cMap& map = *g_Game->map;
    cRelations& rel = g_Game->relations;
    for (const auto& city : g_Game->cities) {
      // Cities whose coordinates fall off the map are ignored, so GetHex is only called inside it.
      if (!map.IsInside(city->x, city->y)) continue;
      const sHex& hex = *map.GetHex(city->x, city->y);
      const float pp = city->productionPoints;
      const bool controlled = hex.controller == id;
      // Resource cities count in full, with no rules factor, and only while this country controls
      // their hex.
      if (city->type == cCity::kResources) {
        if (controlled) resources += pp;
      } else if (controlled && hex.originalOwner == id) {
        own += pp;
      } else if (controlled && hex.owner != id) {
        occupied += pp * rules.Float(115, 1);
      } else if (controlled) {
        annexed += pp * rules.Float(115, 2);
        annexedShare += rel.GetLossesShare(id, hex.originalOwner) * pp * rules.Float(115, 3);
      } else if (hex.controller != 0 && hex.controller == hex.owner && hex.originalOwner != hex.owner &&
                 hex.originalOwner != 0 && IsAlliedWith(hex.controller)) {
        // A city an ally controls and owns but that was originally a third country's. This country
        // gets only the losses-share part.
        annexedShare += rel.GetLossesShare(id, hex.originalOwner) * pp * rules.Float(115, 3);
      }
    }
  }
  const float total = resources + own + occupied + annexed + annexedShare;
  const float civilOrder = 100.0f - socialUnrest;
  float difficultyPercent = 100.0f;
  // Difficulty 2 and any unlisted value stay at 100%. Computer players always use 100%.
  if (humanControlled) {
    switch (difficulty) {
      case 0: difficultyPercent = 50.0f; break;
      case 1: difficultyPercent = 75.0f; break;
      case 3: difficultyPercent = 150.0f; break;
      case 4: difficultyPercent = 200.0f; break;
      default: break;
    }
  }
  const float modifier = warEconomy * civilOrder / 100.0f / 100.0f * difficultyPercent / 100.0f;
  const float collected = total * modifier;
  ChangeProductionPoints(collected);
  report.headline = Text("report_production_main_content");
  report.body = text::Format(
      L"Resources: %.1f PP\nOwn cities: %.1f PP\nOccupied cities: %.1f PP\nAnnexed cities: %.1f PP\n"
      L"Share from annexed cities: %.1f PP\n\nTotal production: %.1f PP\n\n\nModifiers:\nCivil Order: %.1f%%\n"
      L"War Economy: %.1f%%\nDifficulty level: %.1f%%\n\nTotal modifier: %.1f%%\n\n\nCollected: %.1f PP",
      resources, own, occupied, annexed, annexedShare, total, civilOrder, warEconomy, difficultyPercent,
      modifier * 100.0f, collected);
}

// Walks six research fields, skipping index 2, whose key is empty. The maximum level comes from
// rules row 89 and the points per level from row 88, both at column f + 2. A field with no
// investment or at its maximum gains nothing.
void cCountry::CalculateResearch(sReportText& report) {
  static constexpr int kFields[] = {0, 1, 3, 4, 5, 6};
  static const char* const kKeys[7] = {"artillery:_", "tanks:_", "", "aircrafts:_", "submarines:_", "warships:_",
                                       "nuclear_bomb:_"};
  report.headline = text::Format(Text("monthly_research_report_for_%s"), name);
  report.body.clear();
  for (int f : kFields) {
    report.body += Text(kKeys[f]);
    // Once the nuclear field reaches rules.Int(89, 8), every call grants one bomb and skips the
    // progress roll entirely.
    if (f == kNuclear && techLevel[f] >= rules.Int(89, 8)) {
      report.body += text::Format(Text("_%s_aquires_new_nuclear_bomb."), name);
      ++nuclearBombs;
      continue;
    }
    if (techInvestment[f] <= 0) {
      report.body += Text("no_investments.");
      continue;
    }
    if (techLevel[f] >= rules.Int(89, f + 2)) {
      report.body += Text("maximum_level_reached.");
      continue;
    }
    const int old = techProgress[f];
    // The progress roll grows with the investment.
    techProgress[f] += RollDiceSum(techInvestment[f], 1, 6);
    const int perLevel = rules.Int(88, f + 2);
    if (techProgress[f] < perLevel) {
      // The estimate divides the remaining points by investment × 3.5, the mean of a roll from 1
      // to 6, and rounds to nearest. For example, 70 remaining points with an investment of 4
      // gives 70 / 14 + 0.5 = 5.5, which truncates to 5 months.
      const int months =
          static_cast<int>((perLevel - techProgress[f]) / (techInvestment[f] * 3.5) + 0.5);
      report.body += FormatCountedTextOf("progress_increased_from_%i_to_%i._estimated_completion_time:_%i_months.",
                                         months, old, techProgress[f], months);
    } else {
      // On a new level, investment and progress both go back to 0, so any points past the
      // threshold are lost.
      ++techLevel[f];
      techInvestment[f] = 0;
      techProgress[f] = 0;
      report.body += text::Format(Text("level_%i_reached!"), techLevel[f]);
      if (f == kNuclear) {
        report.body += text::Format(Text("_%s_aquires_new_nuclear_bomb."), name);
        ++nuclearBombs;
      }
    }
  }
}

// Every call counts down all five month counters. In each of the five passes it also checks the
// counter of the current doctrine level and raises the level when that counter is below 1. Several
// levels can therefore be gained in one call, up to level 5. A level-up message is queued only for
// a human-controlled country.
void cCountry::CheckDoctrineLevelUp(std::vector<std::wstring>& levelUpTexts) {
  for (int k = 0; k < 5; ++k) {
    // A count at the int's floor stays there rather than wrap around.
    if (doctrineLevelMonths[k] > INT32_MIN) --doctrineLevelMonths[k];
    const int level = techLevel[kDoctrine];
    // Only levels 0..4 can rise. Level 5 is the top, and a negative level is left alone.
    if (level < 0 || level >= 5 || doctrineLevelMonths[level] >= 1) continue;
    techLevel[kDoctrine] = level + 1;
    if (humanControlled) {
      levelUpTexts.push_back(text::Format(
          Text("%s_reached_level_%i_of_land_warfare_doctrine._all_land_units_will_now_have_higher_effectivity."),
          name, level + 1));
    }
  }
}
