// Landings on the loaded demo, given as the player gives them: map clicks
// with the order marked the way the unit panel and the fleets dialog mark
// it, test screens giving the dialog's ship pick. British divisions board
// amphibious ships in a port, their fleets sail off the German coast and
// land on an empty and on a defended hex; the Channel Force's cargo ship
// puts its corps ashore in a friendly port; a German airborne division drops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/panels.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kLandingGermany = 1, kLandingBritain = 3;

// What the fleets dialog gives the map: its picked ship and selected
// fleets, with its id on top; the dialogs the orders show are recorded.
class LandingScreens : public cGameScreens {
public:
  cJednostkaMorska* SingleShipPick() override { return pick; }
  std::vector<cFleet*> SelectedFleets() override { return fleets; }
  int TopDialogId() override { return dialogId; }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int) override {
    texts.push_back(title + L"|" + body);
  }
  uint64_t ShowCombatResult(const sCombatResult&, float) override {
    ++results;
    return 0;
  }
  void ShipDestroyed(cJednostkaMorska* ship) override {
    if (pick == ship) pick = nullptr;
  }
  cJednostkaMorska* pick = nullptr;
  std::vector<cFleet*> fleets;
  int dialogId = -1;
  std::vector<std::wstring> texts;
  int results = 0;
};

class LandingDemo : public demoload::GameLoaderTest {
protected:
  void Play(cCountry* country) {
    cGame& game = *g_Game;
    for (cCountry* c : game.countries) c->humanControlled = c == country;
    game.controller.SetCurrentCountry(country);
    game.humanViewCountry = country;
    game.SetGameState(kStateHumanTurn);
  }
  // A left click on the middle of the hex, the view centred on it.
  void ClickHex(int x, int y) {
    cMap& map = *g_Game->map;
    map.viewX = static_cast<float>(83 * x + 80);
    map.viewY = static_cast<float>(98 * y + 85 + ((x & 1) ? 0 : 49));
    g_Game->ExecutePlayerAction(true, false, false, false, false, 0, 512, 384);
  }
  // The hex where a fleet's move order marks the node: a sea zone's main
  // hex, a port's own marker.
  void ClickNode(int id) {
    const sWezelGrafuMorz* n = g_Game->seaGraph.GetNode(id);
    if (n->isSeaZone)
      ClickHex(n->mainHexX, n->mainHexY);
    else
      ClickHex(n->ownMarkerX, n->ownMarkerY);
  }
  // The first marked hex that `wanted` accepts, or (-1, -1).
  static std::pair<int, int> Marked(int32_t bit, const std::function<bool(const sHex&)>& wanted) {
    for (const sHex& h : g_Game->map->hexes)
      if ((h.markBits & bit) && wanted(h)) return {h.x, h.y};
    return {-1, -1};
  }
  // The picked ship's fleets-dialog order of mode 16 on the hex.
  void UnloadOrder(cJednostkaMorska* ship, int x, int y) {
    screens_.pick = ship;
    screens_.dialogId = 550;
    g_Game->controller.ClearSelection();
    ship->MarkUnloadHexes(true);
    g_Game->controller.orderMode = ORDER_INVASION;
    ClickHex(x, y);
  }
  // A British division next to a port of the North Sea side boards an
  // amphibious ship; its fleet then sails (a turn later) into `zone`.
  cJednostkaMorska* BoardAndSail(cJednostkaLadowa* unit, int zone) {
    if (!LoadUnitOntoShip(*unit, true)) return nullptr;
    cJednostkaMorska* ship = unit->transporter;
    cFleet* fleet = ship->fleet;
    // The turns on the way; the last leg is the dialog's move order.
    for (int turn = 0; turn < 6 && fleet->seaNode != zone; ++turn) {
      fleet->moved = false;
      if (!fleet->CanReachNode(zone)) {
        fleet->MoveToward(zone);
        continue;
      }
      screens_.fleets = {fleet};
      screens_.dialogId = 550;
      fleet->MarkReachableNodes();
      g_Game->controller.orderMode = ORDER_FLEET_MOVE;
      ClickNode(zone);
      screens_.fleets.clear();
    }
    return fleet->seaNode == zone ? ship : nullptr;
  }

  LandingScreens screens_;
};

TEST_F(LandingDemo, BritishDivisionsLandOnTheGermanCoastTheChannelCorpsGoesAshoreAndGermanParatroopsDrop) {
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  SetGameScreens(&screens_);
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  g_MapScale = 1.0f;
  const float delay = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
  g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = 1000;
  cCountry* britain = game.GetCountry(kLandingBritain);
  cCountry* germany = game.GetCountry(kLandingGermany);
  Play(britain);
  SeedRandom(7);

  // Two British divisions at ports whose fleets reach a zone of the German
  // coast, and that zone.
  std::vector<cJednostkaLadowa*> divisions;
  int zone = 0;
  for (const auto& u : game.landUnits) {
    int px = -1, py = -1;
    if (u->country != kLandingBritain || u->type != UNIT_INFANTRY_DIVISION || !u->FindAdjacentFriendlyPort(px, py))
      continue;
    divisions.push_back(u.get());
  }
  ASSERT_GE(divisions.size(), 2u);
  for (const sWezelGrafuMorz& n : game.seaGraph.nodes) {
    if (!n.isSeaZone) continue;
    bool german = false;
    for (const sHex& h : game.map->hexes)
      german = german || (h.IsCoastalLand() && h.seaNode == n.id && h.controller == kLandingGermany && !h.unit);
    if (german && n.name == L"North Sea") zone = n.id;
  }
  ASSERT_GT(zone, 0);

  // The first lands on an empty hex of the coast.
  const int aipBefore = britain->amphibiousInvasionPoints;
  cJednostkaLadowa* first = divisions[0];
  const std::wstring firstName = first->name;
  cJednostkaMorska* ship = BoardAndSail(first, zone);
  ASSERT_NE(ship, nullptr);
  EXPECT_LT(britain->amphibiousInvasionPoints, aipBefore);
  EXPECT_EQ(ship->name, text::Format(TextBase().GetText("landing_task_force_#%i"), ship->id));
  EXPECT_EQ(ship->fleet->name, text::Format(TextBase().GetText("fleet_#%i"), ship->fleet->id));
  ASSERT_GT(ship->MarkUnloadHexes(false), 0);
  ship->MarkUnloadHexes(true);
  const auto [ex, ey] = Marked(0x40, [](const sHex& h) { return !h.unit; });
  ASSERT_GE(ex, 0);
  const std::wstring shipName = ship->name;
  UnloadOrder(ship, ex, ey);
  EXPECT_EQ(log_.Count(text::Format(L"Player action: Sea invasion / %s from %s on (%i, %i)", firstName, shipName, ex,
                                    ey)),
            1);
  EXPECT_EQ(game.map->GetHex(ex, ey)->unit, first);
  EXPECT_EQ(game.map->GetHex(ex, ey)->controller, kLandingBritain);
  ASSERT_EQ(screens_.texts.size(), 1u);
  EXPECT_EQ(screens_.texts[0].find(text::Format(TextBase().GetText("invasion_no_enemy_title"), game.seaGraph.GetNode(zone)->name)), 0u);
  EXPECT_EQ(screens_.pick, nullptr);  // the ship went
  EXPECT_EQ(game.controller.orderMode, ORDER_NONE);

  // The second lands where a German division stands.
  cJednostkaLadowa* second = divisions[1];
  const int secondId = second->id;
  ship = BoardAndSail(second, zone);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(log_.Count(L"Loading unit: new fleet will be created"), 2);
  ship->MarkUnloadHexes(true);
  const auto [dx, dy] = Marked(0x40, [](const sHex& h) { return !h.unit; });
  ASSERT_GE(dx, 0);
  cJednostkaLadowa* defender = nullptr;
  for (const auto& u : game.landUnits)
    if (u->country == kLandingGermany && u->IsOnMap() && !u->IsMulberry()) defender = u.get();
  ASSERT_NE(defender, nullptr);
  const int defenderId = defender->id;
  game.map->GetHex(defender->x, defender->y)->unit = nullptr;
  defender->x = dx;
  defender->y = dy;
  game.map->GetHex(dx, dy)->unit = defender;
  UnloadOrder(ship, dx, dy);
  EXPECT_EQ(screens_.results, 1);
  EXPECT_EQ(log_.Count(L"===BATTLE END==="), 1);
  bool invaderAlive = false, defenderAlive = false;
  for (const auto& u : game.landUnits) {
    invaderAlive = invaderAlive || u->id == secondId;
    defenderAlive = defenderAlive || u->id == defenderId;
  }
  EXPECT_NE(invaderAlive, defenderAlive);  // one of them holds the beach
  EXPECT_EQ(game.map->GetHex(dx, dy)->unit != nullptr, true);
  for (const auto& u : game.landUnitsOnAmphibious) EXPECT_NE(u->id, secondId);

  // The Channel Force sails into a British port; its cargo ship puts the
  // corps ashore there and the transport points come back.
  cFleet* channel = nullptr;
  for (const auto& f : game.fleets)
    if (f->name == L"Channel Force") channel = f.get();
  ASSERT_NE(channel, nullptr);
  cJednostkaMorska* cargo = nullptr;
  for (cJednostkaMorska* s : channel->ships)
    if (s->type == UNIT_CARGO_SHIP && s->carriedUnit) cargo = s;
  ASSERT_NE(cargo, nullptr);
  cJednostkaLadowa* corps = cargo->carriedUnit;
  int port = 0;
  channel->ComputeReachableNodes();
  for (int id : channel->reachableNodes) {
    const sWezelGrafuMorz* n = game.seaGraph.GetNode(id);
    if (n && !n->isSeaZone && game.map->GetHex(n->mainHexX, n->mainHexY)->controller == kLandingBritain) port = id;
  }
  ASSERT_GT(port, 0);
  channel->moved = false;
  screens_.fleets = {channel};
  channel->MarkReachableNodes();
  game.controller.orderMode = ORDER_FLEET_MOVE;
  ClickNode(port);
  ASSERT_EQ(channel->seaNode, port);
  const int stp = britain->seaTransportPoints;
  const int cost = britain->rules.Int(69, 2 + unittype::LandColumn(corps->type));
  const std::wstring cargoName = cargo->name;
  const int cargoId = cargo->id;
  cargo->MarkUnloadHexes(true);
  const auto [ux, uy] = Marked(0x40, [](const sHex&) { return true; });
  ASSERT_GE(ux, 0);
  UnloadOrder(cargo, ux, uy);
  EXPECT_EQ(log_.Count(text::Format(L"Unloading sea transport into friendly-controlled hex %d, %d with land unit %s [ID "
                                    L"%d] transported by cargo unit %s [ID %d]",
                                    ux, uy, corps->name, corps->id, cargoName, cargoId)),
            1);
  EXPECT_EQ(game.map->GetHex(ux, uy)->unit, corps);
  EXPECT_EQ(corps->visibility, 6);
  EXPECT_EQ(britain->seaTransportPoints, stp + cost);
  EXPECT_EQ(game.FindNavalUnit(cargoId), nullptr);
  EXPECT_TRUE(game.landUnitsOnTransports.empty() ||
              game.landUnitsOnTransports.front().get() != corps);

  // The Fallschirmjaeger drop from Berlin on the nearest free hex of their range.
  Play(germany);
  screens_.dialogId = -1;
  screens_.pick = nullptr;
  cJednostkaLadowa* para = nullptr;
  for (const auto& u : game.landUnits)
    if (u->country == kLandingGermany && u->type == UNIT_AIRBORNE_DIVISION) para = u.get();
  ASSERT_NE(para, nullptr);
  const std::wstring paraName = para->name;
  ClickHex(para->x, para->y);  // selects it
  ASSERT_EQ(game.controller.selectedUnit, para);
  game.map->ClearMarks(~kMarkSelected, true);
  cJednostkaLotnicza::MarkOperationalRangeOf(*para);
  game.controller.orderMode = ORDER_AIRBORNE_ASSAULT;
  const int ap = para->actionPoints;
  const auto [ax, ay] = Marked(kMarkOrderTargets, [&](const sHex& h) {
    return !h.unit && h.IsLand() && HexDistance(h.x, h.y, para->x, para->y) == 2;
  });
  ASSERT_GE(ax, 0);
  const size_t texts = screens_.texts.size();
  ClickHex(ax, ay);
  EXPECT_EQ(log_.Count(text::Format(L"Player action: Airborne assault / %s on (%i, %i)", paraName, ax, ay)), 1);
  ASSERT_EQ(screens_.texts.size(), texts + 1);
  EXPECT_EQ(screens_.texts.back().find(text::Format(TextBase().GetText("airborne_assault_title_unit%s"), paraName)),
            0u);
  EXPECT_EQ(game.map->GetHex(ax, ay)->unit, para);
  EXPECT_EQ(para->actionPoints, ap - 1);
  EXPECT_EQ(game.controller.orderMode, ORDER_NONE);

  g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = delay;
}

}  // namespace
