// Naval units: hit points, the values and chances the sea rules take from a
// ship, its deployment into a fleet, and its destruction.
#include "units/naval_unit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// Technology indices: aircraft for recon reach, submarine for a submarine's level, naval for the
// other ships.
constexpr int kAircraftTech = 3;
constexpr int kSubmarineTech = 4;
constexpr int kNavalTech = 5;


}  // namespace


int cJednostkaMorska::ShipColumn() const {
  // Relies on the types from carrier to amphibious ship being consecutive values: a carrier gets
  // column 0.
  if (type >= UNIT_AIRCRAFT_CARRIER && type <= UNIT_AMPHIBIOUS_SHIP) return type - UNIT_AIRCRAFT_CARRIER;
  WarnOnce(text::Format(L"no naval table column for unit type %d", type));
  return -1;
}

int cJednostkaMorska::GetTechLevel() const {
  const cCountry* owner = g_Game ? g_Game->GetCountry(country) : nullptr;
  if (!owner) return 0;
  return owner->GetTechLevel(type == UNIT_SUBMARINE ? kSubmarineTech : kNavalTech);
}

void cJednostkaMorska::AddHitPoints(float delta) {
  // The sum is truncated toward zero, e.g. 5 + (−1.5) gives 3; the result stays within 0..maximum,
  // and a negative maximum holds it at 0.
  const int hp = static_cast<int>(static_cast<float>(hitPoints) + delta);
  hitPoints = std::clamp(hp, 0, std::max(maxHitPoints, 0));
}

void cJednostkaMorska::RestoreMinimumHitPoints() {
  // Floor of maximum × row 155 percent, e.g. 10 at 30 gives 3; hit points are only raised, never
  // lowered.
  const int m = static_cast<int>(std::floor(static_cast<float>(maxHitPoints) * Rules().Float(155) / 100.0f));
  hitPoints = std::max(hitPoints, m);
}

float cJednostkaMorska::GetCombatValue() const {
  const int c = ShipColumn();
  if (c < 0) return 0.0f;
  // Integer average of rows 74 and 75 at field c+2, scaled by 0.5 + 0.1 × (tech − 1): values 8 and
  // 11 give 9, and technology 3 makes it 6.3.
  const int base = (Rules().Int(74, c + 2) + Rules().Int(75, c + 2)) / 2;
  return static_cast<float>(base) * (0.5f + 0.1f * static_cast<float>(GetTechLevel() - 1));
}

int cJednostkaMorska::RollConvoyDamage() const {
  const int c = ShipColumn();
  if (c < 0) return 0;
  // Damage falls between row 123 (low) and row 122 (high) for the ship's column.
  return RandomInt(Rules().Int(123, c + 2), Rules().Int(122, c + 2));
}

int cJednostkaMorska::GetImpulsesSincePort() const {
  return (g_Game ? g_Game->turnCounter : 0) - lastImpulseInPort;
}

int cJednostkaMorska::GetHopsBeyondRange() const {
  if (!fleet) return 0;
  const int h = fleet->GetHopsToFriendlyPort();
  // Formation 1 reads its range from row 191, other formations from row 190; 7 hops with a range
  // of 4 give 3.
  const int r = Rules().Int(fleet->formation == 1 ? 191 : 190);
  return std::max(0, h - r);
}

bool cJednostkaMorska::IsTooLongAtSea() const {
  if (!fleet) return false;
  // Only strictly more impulses than the row allows count as too long.
  return GetImpulsesSincePort() > Rules().Int(fleet->formation == 1 ? 187 : 186);
}

int cJednostkaMorska::GetAttackChance() const {
  // 30 plus 10 per technology level, e.g. 60 at level 3, less row 189 × 100 when too long at sea,
  // then less row 193 × 100 per hop beyond range.
  float a = static_cast<float>(GetTechLevel() * 10 + 30);
  if (IsTooLongAtSea()) a = static_cast<float>(static_cast<int>(a - Rules().Float(189) * 100.0f));
  return static_cast<int>(a - Rules().Float(193) * 100.0f * static_cast<float>(GetHopsBeyondRange()));
}

// The die runs 0..100, so technology 2 hits 70 times in 101.
int cJednostkaMorska::RollHit() const { return RandomInt(0, 100) < GetTechLevel() * 10 + 50 ? 1 : 0; }

int cJednostkaMorska::GetSurpriseAttackChance() const {
  const int col = ShipColumn();
  // Row 72 at field col+1, so a carrier reads field 1; the result may be negative.
  const int v = col >= 0 ? Rules().Int(72, col + 1) : 0;
  const int c = IsTooLongAtSea() ? static_cast<int>(Rules().Float(188) * 1000.0f) : 0;
  const int hops = GetHopsBeyondRange();
  const int d = hops >= 1 ? static_cast<int>(Rules().Float(192) * 1000.0f * static_cast<float>(hops)) : 0;
  return v - d - c;
}

void cJednostkaMorska::PrepareForSeaBattle() {
  mayFire = true;
  movedInBattle = false;
  // Carriers at or below row 156 hit points, and every cargo and amphibious ship, hold their fire.
  if ((type == UNIT_AIRCRAFT_CARRIER && hitPoints <= Rules().Int(156)) || type == UNIT_CARGO_SHIP ||
      type == UNIT_AMPHIBIOUS_SHIP)
    mayFire = false;
}

int cJednostkaMorska::MarkDeploymentHexes(bool mark) {
  if (!g_Game) return 0;
  cMap* map = g_Game->map;
  // Every mark but the selection is cleared before new ones are set.
  if (mark && map) map->ClearMarks(~kMarkSelected, true);
  const int col = ShipColumn();
  if (col < 0) return 0;
  // Row 162 gives the port size the ship's type needs.
  const int needed = Rules().Int(162, col + 1);
  int count = 0;
  for (sWezelGrafuMorz& node : g_Game->seaGraph.nodes) {
    // Only ports, not sea zones, of at least that size whose main hex the ship's country controls
    // count; the mark goes on the node's own marker hex.
    if (node.isSeaZone || node.portSize < needed || !map || !map->IsInside(node.mainHexX, node.mainHexY)) continue;
    if (map->GetHex(node.mainHexX, node.mainHexY)->controller != country) continue;
    ++count;
    if (mark && map->IsInside(node.ownMarkerX, node.ownMarkerY))
      map->GetHex(node.ownMarkerX, node.ownMarkerY)->SetMark(kMarkShipDeploy, -1);
  }
  return count;
}

void cJednostkaMorska::PlaceIntoFleet(int seaNodeId, bool unmovedOnly) {
  auto& pool = g_Game->navalReservePool;
  auto inPool = std::find_if(pool.begin(), pool.end(), [&](const auto& s) { return s.get() == this; });
  if (inPool == pool.end()) {
    // Only the pool's ships are free to join a fleet; any other is already in play.
    LogLine(text::Format(L"WARNING: ship %s (ID = %i) is not in the naval reserve pool and cannot be placed", name, id));
    return;
  }
  cGameLockGuard lock(__FILE__, __LINE__);
  cFleet* chosen = nullptr;
  for (const auto& f : g_Game->fleets) {
    // The last matching fleet in the list wins; with `unmovedOnly` fleets that have moved are
    // passed over.
    if (f->country == country && f->seaNode == seaNodeId && !(unmovedOnly && f->moved)) chosen = f.get();
  }
  if (!chosen) chosen = cFleet::CreateNew(country, seaNodeId, 0, !unmovedOnly);
  chosen->ships.push_back(this);
  fleet = chosen;
  // Ownership moves from the pool into the naval list before the pool entry is erased; the ship
  // object itself does not move, so `this` stays valid.
  g_Game->navalUnits.push_back(std::move(*inPool));
  pool.erase(inPool);
  inReserve = false;
}

void cJednostkaMorska::DeployAtSeaNode(int seaNodeId) {
  if (!g_Game) return;
  if (!g_Game->seaGraph.GetNode(seaNodeId)) {
    LogLine(text::Format(L"WARNING: Could not find sea node with ID = %i while deploying ship %s (ID = %i)", seaNodeId,
                         name, id));
    return;
  }
  // The computer deploys on the worker: the screen sees the ship and its
  // markers change together. No trace line: the worker deploys many.
  cGameLockGuard lock;
  PlaceIntoFleet(seaNodeId, true);
  // Visibility is recalculated only when the placing succeeded and cleared `inReserve`.
  if (!inReserve) g_Game->seaGraph.CalculateNavalVisibilityAll(country, false);
}

void cJednostkaMorska::AssignToSeaNode(int seaNodeId) {
  if (!g_Game) return;
  if (!g_Game->seaGraph.GetNode(seaNodeId)) {
    LogLine(text::Format(L"WARNING: Could not find sea node with ID = %i while assigning ship %s (ID = %i)", seaNodeId,
                         name, id));
    return;
  }
  PlaceIntoFleet(seaNodeId, false);
}

void cJednostkaMorska::Destroy(bool killCarriedUnit) {
  if (!g_Game) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  LogLine(text::Format(TextBase().GetText("killing_%s_naval_unit"), name));
  GameScreens().ShipDestroyed(this);

  if (g_Game->GetGameState() == kStateSeaBattleScreen && x >= 0 && y >= 0) {
    GameScreens().SeaBattleCell(x, y);
  }

  struct sShown {
    sWezelGrafuMorz* node;
    bool own;
    bool enemy;
  };
  // Remembers the nodes that showed this ship, so new marker ships are chosen only after it has
  // left the naval list.
  std::vector<sShown> shown;
  for (sWezelGrafuMorz& node : g_Game->seaGraph.nodes) {
    const bool own = node.shownOwnShip == this, enemy = node.shownEnemyShip == this;
    if (!own && !enemy) continue;
    if (own) node.shownOwnShip = nullptr;
    if (enemy) node.shownEnemyShip = nullptr;
    shown.push_back({&node, own, enemy});
  }

  if (cJednostkaLadowa* cargo = carriedUnit) {
    carriedUnit = nullptr;
    if (killCarriedUnit) {
      LogLine(text::Format(TextBase().GetText("killing_%s_carried_by_transport/amph."), cargo->name));
      cargo->transporter = nullptr;
      cargo->Kill();
    } else {
      // The unit stays in its list of units aboard, carried by nothing.
      cargo->transporter = nullptr;
    }
  }
  // No unit aboard keeps pointing at the ship, whatever the ship's own record says.
  for (auto* list : {&g_Game->landUnitsOnTransports, &g_Game->landUnitsOnAmphibious}) {
    for (const auto& u : *list) {
      if (u->transporter == this) u->transporter = nullptr;
    }
  }

  const int nodeId = fleet ? fleet->seaNode : -1;
  // A sole ship takes its fleet with it; otherwise it is only removed from the fleet.
  if (fleet && fleet->ships.size() == 1 && fleet->ships.front() == this) {
    cFleet::Destroy(fleet);
  } else if (fleet) {
    std::erase(fleet->ships, this);
  }
  // A split leaves marked ships in two fleets for a moment.
  for (const auto& f : g_Game->fleets) std::erase(f->ships, this);
  fleet = nullptr;

  if (commander) {
    commander->state = cCommander::kGoingToHeadquarters;
    commander->unit = nullptr;
    commander = nullptr;
  }
  // `nodeId` was read before the fleet went; the node where the ship sat, when found, shares its
  // best commander again.
  if (sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId)) node->ShareBestCommander(country);
  // An assault plan or a move in progress may still name the ship.
  g_Game->controller.ForgetUnit(this);
  for (cCountry* c : g_Game->countries) {
    if (c) c->discoveredUnits.remove(this);
  }

  std::unique_ptr<cJednostkaMorska> owned;
  auto& list = g_Game->navalUnits;
  // `owned` keeps the ship alive to the end, so `name` and `id` stay readable for the warning
  // below.
  if (auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == this; });
      it != list.end()) {
    owned = std::move(*it);
    list.erase(it);
  }
  for (const sShown& s : shown) s.node->ChooseMarkerShips(s.own, s.enemy);
  if (!owned) LogLine(text::Format(L"WARNING: ship %s (ID = %i) was destroyed but is not in play", name, id));
  // `owned` deletes the ship here; nothing of it is touched after.
}

// --- Reconnaissance --------------------------------------------------------------------

void cJednostkaMorska::ReconSeaNode(int seaNodeId) {
  if (!g_Game) return;
  sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNodeId);
  if (!node) {
    LogLine(text::Format(L"WARNING: %s cannot reconnoitre sea node %i, which the sea graph does not hold", name,
                         seaNodeId));
    return;
  }
  if (IsVisible()) PlayActionSound(SFX_AIR_RECON);
  {
    // The computer reconnoitres on the worker thread while the map is drawn.
    cGameLockGuard lock(__FILE__, __LINE__);
    // The ship looks into ports too, for this count only.
    cSeaGraph::portRestriction.store(false);
    // Runs with the port restriction lowered under the lock; it is raised again before the lock is
    // released.
    node->CalculateNavalVisibility(false);
    cSeaGraph::portRestriction.store(true);
  }
  reconDone = true;
}

void cJednostkaMorska::ReconHex(int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(column, row)) return;
  if (IsVisible()) PlayActionSound(SFX_AIR_RECON);
  cCountry* finder = GetCountry();
  // The search radius is the aircraft technology level; a radius of 0 looks at the given hex only.
  const int r = finder ? finder->GetTechLevel(kAircraftTech) : 0;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (int y = std::max(0, row - r); y <= std::min(map->GetHeight() - 1, row + r); ++y) {
      for (int x = std::max(0, column - r); x <= std::min(map->GetWidth() - 1, column + r); ++x) {
        // A square around the hex, clipped to the map, is trimmed to a circle by hex distance.
        if (HexDistance(column, row, x, y) > r) continue;
        cJednostka* u = map->GetHex(x, y)->unit;
        // Only units with visibility 0 are found; each becomes 3 and joins the finder's discovered
        // list.
        if (!u || u->visibility != 0) continue;
        u->visibility = 3;
        if (finder) finder->discoveredUnits.push_back(u);
      }
    }
  }
  reconDone = true;
}

// Ships carry their cargo's points along: each loaded amphibious ship gives
// the carried unit's value of row 70.
void cCountry::AddAIPOfLoadedAmphibiousShips() {
  if (!g_Game) return;
  for (const auto& ship : g_Game->navalUnits) {
    if (ship->country != id || ship->type != UNIT_AMPHIBIOUS_SHIP || !ship->carriedUnit) continue;
    // Row 70 is read at the carried unit's type plus 2.
    aipMaximum += rules.Int(70, ship->carriedUnit->type + 2);
  }
}

int cCountry::GetTotalSTP() const {
  // Free sea transport points plus those used by convoys, plus row 69's value for each loaded
  // cargo ship's carried unit.
  int total = seaTransportPoints + stpUsedByConvoys;
  if (!g_Game) return total;
  for (const auto& ship : g_Game->navalUnits) {
    if (ship->country != id || ship->type != UNIT_CARGO_SHIP || !ship->carriedUnit) continue;
    total += rules.Int(69, ship->carriedUnit->type + 2);
  }
  return total;
}
