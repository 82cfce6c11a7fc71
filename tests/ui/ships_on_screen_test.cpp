// Ship orders in the started demo game, given through the real entry and
// frame loop. Test screens stand in for the fleets and units dialogs: they
// give the picked ship, the selected fleets and the reserve ship as those
// dialogs will, and the order's targets are marked as the dialog marks them.
// A British fleet bombards a German coastal unit (its result dialog is
// written to <build>/screenshots/shore_bombardment_result.png), a British
// carrier strikes a German port and a sea zone, a German ship reconnoitres,
// a German fleet moves and a German reserve ship deploys.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gui/memo.h"
#include "rules/player_controller.h"
#include "world/report_manager.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kShipsGermany = 1, kShipsBritain = 3;

// The real screens, with the picks of the dialogs that are not built yet.
class cShipPickScreens : public cGameScreens {
public:
  explicit cShipPickScreens(cGameScreens& real) : real_(real) {}

  std::atomic<cJednostkaMorska*> shipPick{nullptr};
  std::atomic<cUnit*> toDeploy{nullptr};
  std::atomic<int> topDialog{0};  // 0: the real stack's
  void SetFleets(std::vector<cFleet*> fleets) {
    std::lock_guard<std::mutex> lock(mutex_);
    fleets_ = std::move(fleets);
  }

  cJednostkaMorska* SingleShipPick() override { return shipPick.load(); }
  std::vector<cFleet*> SelectedFleets() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return fleets_;
  }
  cUnit* UnitToDeploy() override { return toDeploy.load(); }
  int TopDialogId() override { return topDialog.load() != 0 ? topDialog.load() : real_.TopDialogId(); }

  void CreatePanels() override { real_.CreatePanels(); }
  void ReleasePanels() override { real_.ReleasePanels(); }
  void RenderPanels(float elapsed) override { real_.RenderPanels(elapsed); }
  bool LayoutRect(int entry, int& x, int& y, int& width, int& height) override {
    return real_.LayoutRect(entry, x, y, width, height);
  }
  void InstallMenuCallbacks() override { real_.InstallMenuCallbacks(); }
  void InstallPlayCallbacks() override { real_.InstallPlayCallbacks(); }
  void CloseMenuForPlay() override { real_.CloseMenuForPlay(); }
  void OnGameCommand(unsigned event, int controlId, CDXUTControl* control) override {
    real_.OnGameCommand(event, controlId, control);
  }
  void FontsLost() override { real_.FontsLost(); }
  void HidePanelsForComputerTurn() override { real_.HidePanelsForComputerTurn(); }
  void ShowPanelsForPlayerTurn() override { real_.ShowPanelsForPlayerTurn(); }
  void RefreshInfoPanel() override { real_.RefreshInfoPanel(); }
  void LockInfoPanel() override { real_.LockInfoPanel(); }
  void UnlockInfoPanel() override { real_.UnlockInfoPanel(); }
  void UpdateDateLabel() override { real_.UpdateDateLabel(); }
  void RefreshUnitPanel() override { real_.RefreshUnitPanel(); }
  void RefreshHexPanel() override { real_.RefreshHexPanel(); }
  void RefreshDiplomacyPanel() override { real_.RefreshDiplomacyPanel(); }
  void UpdateAttackOdds() override { real_.UpdateAttackOdds(); }
  bool SetInfoMessage(const std::wstring& text) override { return real_.SetInfoMessage(text); }
  void MinimapPlaced(int left, int top, int width, int height) override {
    real_.MinimapPlaced(left, top, width, height);
  }
  void CloseAllDialogs() override { real_.CloseAllDialogs(); }
  bool IsDialogOpen() override { return real_.IsDialogOpen(); }
  void ReactivateTopDialog() override { real_.ReactivateTopDialog(); }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style) override {
    real_.ShowTextDialog(title, body, style);
  }
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int secondRectRow, int style) override {
    return real_.PushMessageBox(title, body, secondRectRow, style);
  }
  bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line) override {
    return real_.WaitUntilDialogClosed(serial, file, line);
  }
  uint64_t PushConvoyResults(int countryId) override { return real_.PushConvoyResults(countryId); }
  void CreatePickedConvoy() override { real_.CreatePickedConvoy(); }
  void ShowNewTurnDialog(int countryId) override { real_.ShowNewTurnDialog(countryId); }
  void ShowDebugWarning(const std::wstring& text) override { real_.ShowDebugWarning(text); }
  void Notice(const wchar_t* text, const wchar_t* caption) override { real_.Notice(text, caption); }
  uint64_t ShowCombatResult(const sCombatResult& result, float delay) override {
    return real_.ShowCombatResult(result, delay);
  }
  void OpenFleetsDialog(int seaNodeId) override { real_.OpenFleetsDialog(seaNodeId); }
  void FleetDestroyed(cFleet* fleet) override { real_.FleetDestroyed(fleet); }
  void SeaBattleCell(int column, int row) override { real_.SeaBattleCell(column, row); }
  bool ShiftHeld() override { return real_.ShiftHeld(); }
  bool CursorOffTheMap() override { return real_.CursorOffTheMap(); }
  void EndOrderInput() override { real_.EndOrderInput(); }
  void ShowSeaNodeTooltip(std::unique_ptr<cHoverable> tooltip) override {
    real_.ShowSeaNodeTooltip(std::move(tooltip));
  }
  void LoadingProgress(int percent) override { real_.LoadingProgress(percent); }
  void LoadingFinished() override { real_.LoadingFinished(); }

private:
  cGameScreens& real_;
  std::mutex mutex_;
  std::vector<cFleet*> fleets_;
};

cJednostkaMorska* ShipNamed(const std::wstring& name) {
  for (const auto& s : g_Game->navalUnits)
    if (s->name == name) return s.get();
  for (const auto& s : g_Game->navalReservePool)
    if (s->name == name) return s.get();
  return nullptr;
}

// An order as the dialog gives it: under the game lock the selection goes,
// the targets are marked and the mode set; the count of targets.
struct sShipOrder {
  int mode;
  std::function<int()> mark;
};

int ShipsArm(const sShipOrder& order) {
  g_Game->controller.ClearSelection();
  g_Game->map->ClearMarks(~kMarkSelected, true);
  const int n = order.mark();
  g_Game->controller.orderMode = order.mode;
  return n;
}

// The marked hex that `wanted` accepts nearest to (x, y), or (-1, -1).
std::pair<int, int> ShipsTarget(int32_t bit, int x, int y, const std::function<bool(const sHex&)>& wanted) {
  std::pair<int, int> best{-1, -1};
  for (const sHex& h : g_Game->map->hexes) {
    if (!(h.markBits & bit) || !wanted(h)) continue;
    if (best.first < 0 || HexDistance(x, y, h.x, h.y) < HexDistance(x, y, best.first, best.second)) best = {h.x, h.y};
  }
  return best;
}

// Arms the order and clicks the hex until `done` (read under the lock) says
// it ran; a click a busy frame lost is given again with the order re-armed.
template <typename F>
bool ShipsOrderClick(const sShipOrder& order, int x, int y, F done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    {
      cGameLockGuard lock;
      if (ShipsArm(order) <= 0) return false;
    }
    screendriver::CenterAndClickHex(x, y);
    if (screendriver::WaitUnderGameLock([&] { return done() || g_Game->controller.orderMode != order.mode; }, 50) &&
        screendriver::WaitUnderGameLock(done, 20))
      return true;
  }
  return false;
}

bool ShipsResultShown() { return TopDialog.load() && TopDialog.load()->id == 900; }

bool ShipsCloseResult() {
  if (!screendriver::WaitUnderGameLock(ShipsResultShown, 100)) return false;
  screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  return screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50);
}

int ShipsReportCount(int type, int country) {
  int n = 0;
  for (const sReport& r : g_Game->reportManager->Reports()) n += r.type == type && r.country == country ? 1 : 0;
  return n;
}

TEST(ShipsOnScreen, FleetsBombardStrikeReconnoitreMoveAndDeployOnTheMarkedHexes) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // Results wait for the player, so that a screenshot can be taken; every
  // ship is seen, so the sea zone strike has its targets.
  screendriver::AddSettings(log,
                            "[Delay]\r\nHumanCombatResult=-1\r\n[Gameplay]\r\nFogOfWar=0\r\n");

  std::atomic<int> reached{0}, steps{0};
  bool shot = false, strengthKept = false, shipsSpent = false, bombardReported = false, shoreNamesUnit = false;
  bool portReported = false, zoneReported = false, reconDone = false, moved = false, deployed = false;
  std::string closedResults;
  std::wstring fleetName;
  int fleetFrom = 0;
  // Kept for the whole run: the worker may still reach the screens while the
  // program exits.
  cGameScreens& real = GameScreens();
  static cShipPickScreens pickScreens(real);
  cShipPickScreens* const screens = &pickScreens;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();
    cJednostkaMorska *resolution = nullptr, *arkRoyal = nullptr, *scharnhorst = nullptr, *reserve = nullptr;
    cJednostkaLadowa* coastal = nullptr;
    int zone = 0, portX = -1, portY = -1;
    {
      cGameLockGuard lock;
      SetGameScreens(screens);
      resolution = ShipNamed(L"HMS Resolution");
      arkRoyal = ShipNamed(L"HMS Ark Royal");
      scharnhorst = ShipNamed(L"Scharnhorst");
      reserve = ShipNamed(L"U-99");
      if (!resolution || !arkRoyal || !scharnhorst || !reserve || !resolution->fleet || !arkRoyal->fleet) return;
      // A German port on the coast of a sea zone, with no unit on its hex.
      for (const sWezelGrafuMorz& n : g_Game->seaGraph.nodes) {
        if (n.isSeaZone || !g_Game->map->IsInside(n.mainHexX, n.mainHexY)) continue;
        const sHex& h = *g_Game->map->GetHex(n.mainHexX, n.mainHexY);
        const int z = g_Game->seaGraph.FindAdjacentSeaZone(n.id);
        if (h.controller != kShipsGermany || h.unit || z <= 0) continue;
        zone = z;
        portX = n.mainHexX;
        portY = n.mainHexY;
        break;
      }
      if (zone <= 0) return;
      // The British fleets sail into that zone, and a German squadron with them.
      resolution->fleet->seaNode = zone;
      arkRoyal->fleet->seaNode = zone;
      // Enough hit points that the strikes' losses cannot sink the carrier.
      arkRoyal->hitPoints = arkRoyal->maxHitPoints = 30;
      cJednostkaMorska* squadron = ShipNamed(L"Schleswig-Holstein");
      if (!squadron || !squadron->fleet) return;
      squadron->fleet->seaNode = zone;
      g_Game->seaGraph.CalculateNavalVisibilityAll(kShipsBritain, false);
      // A German division on a free coastal hex of the zone, and German
      // fighters too worn to intercept.
      for (const auto& u : g_Game->landUnits)
        if (u->country == kShipsGermany && u->IsOnMap()) coastal = u.get();
      if (!coastal) return;
      for (const HexCoord& q : g_Game->map->GetCoastalHexes(zone)) {
        const sHex& h = *g_Game->map->GetHex(q.first, q.second);
        if (h.IsLand() && !h.unit && !h.city && h.controller == kShipsGermany) {
          coastal->Teleport(q.first, q.second);
          break;
        }
      }
      coastal->visibility = 6;
      for (const auto& u : g_Game->airUnits)
        if (u->country == kShipsGermany && u->type == UNIT_FIGHTER) u->strength = 1;
    }
    ++steps;  // 1: the scene

    // The Channel Force bombards the German division with its marked ships.
    cFleet* bombarding = resolution->fleet;
    int strength = 0;
    std::pair<int, int> t;
    {
      cGameLockGuard lock;
      strength = coastal->strength;
      for (cJednostkaMorska* s : bombarding->ships) s->marked = true;
      screens->shipPick = resolution;
    }
    const sShipOrder shore{ORDER_SHORE_BOMBARDMENT, [&] { return bombarding->MarkShoreBombardmentTargets(true); }};
    {
      cGameLockGuard lock;
      ShipsArm(shore);
      t = ShipsTarget(kMarkFleetLandTarget, coastal->x, coastal->y,
                      [&](const sHex& h) { return h.unit == coastal; });
    }
    if (t.first < 0) return;
    if (!ShipsOrderClick(shore, t.first, t.second, ShipsResultShown)) return;
    shot = screendriver::FrameShot("shore_bombardment_result.png");
    {
      // Both sides of the result name the unit the guns found.
      cGameLockGuard lock;
      cDialog* result = TopDialog.load();
      auto memo = [&](int id) {
        auto* m = result ? static_cast<CDXUTMemo*>(result->dialog.FindControlOfType(id, kControlMemo)) : nullptr;
        return std::wstring(m ? m->GetText() : L"");
      };
      const std::wstring named = L"Target: " + GetUnitTypeText(coastal->type) + L" " + coastal->name;
      shoreNamesUnit = memo(907).find(named) != std::wstring::npos && memo(914).find(named) != std::wstring::npos;
    }
    closedResults += ShipsCloseResult() ? "y" : "n";
    {
      cGameLockGuard lock;
      strengthKept = coastal->strength == strength;
      shipsSpent = true;
      for (cJednostkaMorska* s : bombarding->ships) shipsSpent = shipsSpent && s->shoreBombardmentDone;
      bombardReported = ShipsReportCount(14, kShipsBritain) == 1 && ShipsReportCount(15, kShipsGermany) == 1;
    }
    ++steps;  // 2

    // The carrier strikes the German port, then the German ships in the zone.
    cFleet* carrierFleet = arkRoyal->fleet;
    {
      cGameLockGuard lock;
      screens->shipPick = arkRoyal;
    }
    const sShipOrder strike{ORDER_AIR_BOMBARDMENT, [&] { return carrierFleet->MarkAirStrikeTargets(true); }};
    {
      cGameLockGuard lock;
      ShipsArm(strike);
      t = ShipsTarget(kMarkFleetLandTarget, portX, portY, [&](const sHex& h) { return h.x == portX && h.y == portY; });
    }
    if (t.first < 0) return;
    if (!ShipsOrderClick(strike, t.first, t.second, ShipsResultShown)) return;
    closedResults += ShipsCloseResult() ? "y" : "n";
    {
      cGameLockGuard lock;
      portReported = ShipsReportCount(16, kShipsBritain) == 1;
      ShipsArm(strike);
      t = ShipsTarget(kMarkFleetSeaTarget, portX, portY, [&](const sHex& h) { return !h.IsLand() && h.seaNode == zone; });
    }
    ++steps;  // 3
    if (t.first < 0) return;
    if (!ShipsOrderClick(strike, t.first, t.second, ShipsResultShown)) return;
    closedResults += ShipsCloseResult() ? "y" : "n";
    {
      cGameLockGuard lock;
      zoneReported = ShipsReportCount(16, kShipsBritain) == 2;
    }
    ++steps;  // 4

    // A German ship looks over the neighbouring sea.
    cFleet* german = scharnhorst->fleet;
    {
      cGameLockGuard lock;
      screens->shipPick = scharnhorst;
    }
    const sShipOrder recon{ORDER_RECON, [&] { return german->MarkAirReconArea(true); }};
    {
      cGameLockGuard lock;
      ShipsArm(recon);
      t = ShipsTarget(kMarkFleetSeaTarget, portX, portY, [](const sHex& h) { return !h.IsLand() && !h.unit; });
    }
    if (t.first < 0) return;
    reconDone = ShipsOrderClick(recon, t.first, t.second, [&] { return scharnhorst->reconDone; });
    ++steps;  // 5

    // The German fleet moves, as the fleets dialog's selection says.
    {
      cGameLockGuard lock;
      screens->shipPick = nullptr;
      screens->SetFleets({german});
      screens->topDialog = 550;
      fleetName = german->name;
      fleetFrom = german->seaNode;
    }
    const sShipOrder move{ORDER_FLEET_MOVE, [&] {
                            const int n = german->ComputeReachableNodes();
                            german->MarkReachableNodes();
                            return n;
                          }};
    {
      cGameLockGuard lock;
      ShipsArm(move);
      t = ShipsTarget(kMarkReachableNode, portX, portY, [](const sHex&) { return true; });
    }
    if (t.first < 0) return;
    moved = ShipsOrderClick(move, t.first, t.second, [&] { return german->moved; });
    {
      cGameLockGuard lock;
      screens->SetFleets({});
      screens->topDialog = 0;
    }
    ++steps;  // 6

    // U-99 leaves the reserve for a German port.
    {
      cGameLockGuard lock;
      screens->toDeploy = reserve;
    }
    const sShipOrder deploy{ORDER_DEPLOY_NAVAL, [&] { return reserve->MarkDeploymentHexes(true); }};
    {
      cGameLockGuard lock;
      ShipsArm(deploy);
      t = ShipsTarget(kMarkShipDeploy, portX, portY, [](const sHex&) { return true; });
    }
    if (t.first < 0) return;
    deployed = ShipsOrderClick(deploy, t.first, t.second, [&] { return !reserve->inReserve && reserve->fleet; });
    {
      cGameLockGuard lock;
      screens->toDeploy = nullptr;
    }
    ++steps;  // 7
    screendriver::RemoveFrameShots();
  });
  SetGameScreens(&real);

  EXPECT_EQ(code, 0);
  if (steps.load() != 7) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 7) << "1 scene, 2 shore bombardment, 3 port strike, 4 zone strike, 5 recon, 6 move, 7 deploy";
  EXPECT_TRUE(shot);
  EXPECT_EQ(closedResults, "yyy") << "shore bombardment, port, sea zone";
  EXPECT_TRUE(strengthKept);
  EXPECT_TRUE(shipsSpent);
  EXPECT_TRUE(bombardReported);
  EXPECT_TRUE(shoreNamesUnit) << "the shore bombardment's result names the unit it hit";
  EXPECT_TRUE(portReported);
  EXPECT_TRUE(zoneReported);
  EXPECT_TRUE(reconDone);
  bool reconLogged = false;
  for (const std::wstring& line : log.Lines())
    reconLogged = reconLogged || line.rfind(L"Calculating naval units visibility for zone", 0) == 0;
  EXPECT_TRUE(reconLogged);
  EXPECT_TRUE(moved);
  bool moveLogged = false;
  for (const std::wstring& line : log.Lines())
    moveLogged = moveLogged || line.rfind(L"Fleet " + fleetName + L" going: node " + std::to_wstring(fleetFrom) + L" -> ", 0) == 0;
  EXPECT_TRUE(moveLogged);
  EXPECT_TRUE(deployed);
}

}  // namespace
