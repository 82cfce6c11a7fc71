// Enemy fleets and raiders attacking a convoy as it passes a sea node, each
// attack reported to the attacker after the first turn.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/console_log.h"
#include "shell/helpers.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/game.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// consts.csv: row 121 holds the attack base, the multipliers for up to 10,
// 11 to 20 and more sea transport points, and the raider factor; field 2
// of row 180 what a commander's skill adds.
constexpr int kConvoyAttackRow = 121;
constexpr int kRaiderFactorField = 5;
constexpr int kCommanderRow = 180;
constexpr int kCommanderField = 2;
constexpr int kAttackReport = 18;

int Remaining(const sConvoyResult& convoy) { return std::max(0, convoy.stpUsed - convoy.stpLost); }

// What the ship's own commander adds to its side's chance.
int CommanderBonus(const cJednostkaMorska* ship) {
  if (!ship || !ship->commander) return 0;
  return ship->commander->skill * ship->Rules().Int(kCommanderRow, kCommanderField);
}

// A loss taken from what the convoy still carries, written into its route
// and reported to the attacker after the first turn.
void TakeLoss(const cGame& game, sConvoyResult& convoy, int loss, const std::wstring& routeText, int attackerId,
              const std::wstring& attackerName, const std::wstring& nodeName) {
  convoy.stpLost += loss;
  convoy.details += routeText;
  if (game.turnCounter <= 0 || !game.reportManager) return;
  sReport r;
  r.type = kAttackReport;
  r.country = attackerId;
  r.text = text::Format(L"%s attacked convoys on %s, inflicted %d STP loss", attackerName, nodeName, loss);
  game.reportManager->AddReport(r);
}

}  // namespace

int cSeaGraph::GetConvoyAttackChance(const sConvoyResult& convoy) const {
  if (!g_Game) return 0;
  const sRulesConstants& rules = g_Game->rules;
  const int carried = convoy.stpUsed - convoy.stpLost;
  const int field = carried <= 10 ? 2 : carried <= 20 ? 3 : 4;
  const float base = static_cast<float>(static_cast<int>(rules.Float(kConvoyAttackRow, 1)));
  return static_cast<int>(base * rules.Float(kConvoyAttackRow, field));
}

void cSeaGraph::AttackConvoyInNode(int countryId, int nodeId, sConvoyResult& convoy, bool lastNode) {
  const sWezelGrafuMorz* node = GetNode(nodeId);
  if (!node || !g_Game) return;
  const cGame& game = *g_Game;
  convoy.details += L"\n>>> " + node->name;
  // The route text ends with its last node, whatever happened there.
  struct sEndRoute {
    sConvoyResult& convoy;
    bool last;
    ~sEndRoute() {
      if (last) convoy.details += L"\n";
    }
  } endRoute{convoy, lastNode};
  if (!node->isSeaZone || Remaining(convoy) <= 0) return;

  std::vector<const cFleet*> enemies;
  for (const auto& f : game.fleets) {
    if (f->seaNode == nodeId && game.relations.IsAtWar(f->country, countryId)) enemies.push_back(f.get());
  }
  if (!enemies.empty()) {
    const int pick = std::clamp(RandomInt(1, static_cast<int>(enemies.size())), 1, static_cast<int>(enemies.size()));
    const cFleet* fleet = enemies[static_cast<size_t>(pick - 1)];
    int chance = GetConvoyAttackChance(convoy);
    if (!fleet->ships.empty()) chance += CommanderBonus(fleet->ships.front());
    if (chance >= RandomInt(1, 100)) {
      const int loss = std::clamp(fleet->RollConvoyDamage(), 0, Remaining(convoy));
      const int ships = static_cast<int>(fleet->ships.size());
      TakeLoss(game, convoy, loss,
               text::Format(ships == 1 ? L"[ATTACKED by enemy FLEET (%i ship), lost %i STP] "
                                       : L"[ATTACKED by enemy FLEET (%i ships), lost %i STP] ",
                            ships, loss),
               fleet->country, fleet->name, node->name);
    }
  }

  const float raiderFactor = game.rules.Float(kConvoyAttackRow, kRaiderFactorField);
  for (const auto& ship : game.navalUnits) {
    if (Remaining(convoy) <= 0) break;
    const cFleet* fleet = ship->fleet;
    if (!fleet || fleet->seaNode != nodeId || fleet->formation != 1) continue;
    if (!game.relations.IsAtWar(ship->country, countryId)) continue;
    const int chance =
        static_cast<int>(static_cast<float>(GetConvoyAttackChance(convoy)) * raiderFactor) + CommanderBonus(ship.get());
    if (chance >= RandomInt(1, 100)) {
      const int loss = std::clamp(ship->RollConvoyDamage(), 0, Remaining(convoy));
      TakeLoss(game, convoy, loss, text::Format(L"[ATTACKED by enemy RAIDER, lost %i STP] ", loss), ship->country,
               ship->name, node->name);
    }
  }
}
