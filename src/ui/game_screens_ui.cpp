#include "ui/game_screens_ui.h"

#include <SDL.h>

#include <new>

#include "gui/layout_edit.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "platform/win32_codes.h"
#include "world/assault_plan.h"
#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/combat_result_dialog.h"
#include "ui/event_dialog.h"
#include "ui/command_handler.h"
#include "ui/convoy_results_dialog.h"
#include "ui/convoys_dialog.h"
#include "ui/developer_dialog.h"
#include "ui/device_resources.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/game_dialog.h"
#include "ui/game_frame.h"
#include "ui/generic_dialogs.h"
#include "ui/pbem_dialogs.h"
#include "ui/input_routing.h"
#include "ui/loading_menu.h"
#include "ui/menu.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "ui/pause_menu.h"
#include "ui/sea_battle_menu.h"
#include "ui/settings_dialog.h"
#include "ui/units_dialog.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map_draw.h"
#include "world/sea_graph.h"

namespace {

constexpr int kScenarioSettingsWallpaperSlot = 9;
constexpr int kTextBoxLayout = 684;
constexpr int kMessageBoxSecondRow = 680;
constexpr int kDebugWarningStyle = 0;

template <typename T>
void Release(T*& panel) {
  delete panel;
  panel = nullptr;
}

// What the map draws of the player's orders: the unit on the move, the order
// mode and the assault plan's units.
void ControllerMapOrders(sMapOrders& out) {
  const cGame* game = g_Game;
  if (!game) return;
  const cPlayerController& c = game->controller;
  out.movingUnit = c.movePath.unit;
  out.orderMode = c.orderMode;
  if (const sAssaultPlan* plan = c.assaultPlan.get()) {
    out.assaultDefender = plan->defender;
    for (int i = 0; i < 6; ++i) out.assaultAttackers[i] = plan->attackers[i];
  }
}

// The sea-battle screen the worker waits for; compared, never followed.
std::atomic<cMenu*> g_seaBattleScreen{nullptr};

cSeaBattleMenu* CurrentSeaBattleScreen() { return dynamic_cast<cSeaBattleMenu*>(g_CurrentMenu.load()); }

// The fleets dialog when it is the top dialog.
cDialogFlot* TopFleetsDialog() { return dynamic_cast<cDialogFlot*>(TopDialog.load()); }

// The worker calls the refreshes at the hand-back while the frame render
// draws the same controls, so each change takes the game lock for itself.
class cUiGameScreens : public cGameScreens {
public:
  void CreatePanels() override {
    // A previous game's panels are never used again.
    ReleasePanels();
    g_InfoPanel = new (std::nothrow) cInfoPanel();
    g_UnitPanel = new (std::nothrow) cUnitPanel();
    g_AttackPanel = new (std::nothrow) cAttackPanel();
    g_DiplomacyPanel = new (std::nothrow) cDiplomacyPanel();
    g_HexPanel = new (std::nothrow) cHexPanel();
    g_MinimapPanel = new (std::nothrow) cMinimapPanel();
  }
  void ReleasePanels() override {
    Release(g_InfoPanel);
    Release(g_UnitPanel);
    Release(g_AttackPanel);
    Release(g_DiplomacyPanel);
    Release(g_HexPanel);
    Release(g_MinimapPanel);
  }
  void RenderPanels(float elapsed) override {
    cPanel* const panels[] = {g_MinimapPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
    for (cPanel* p : panels) {
      if (p) p->Render(elapsed);
    }
  }
  bool LayoutRect(int entry, int& x, int& y, int& width, int& height) override {
    if (entry < 0 || entry >= kGuiLayoutCount) return false;
    const sGuiLayoutEntry& e = g_GuiLayout[entry];
    x = e.x;
    y = e.y;
    width = e.width;
    height = e.height;
    return true;
  }
  void InstallMenuCallbacks() override {
    SetMouseCallback(&RouteMouseToMenu, true);
    SetKeyboardCallback(&RouteKeyboardToMenu);
    SetFrameMoveCallback(nullptr);
  }
  void InstallPlayCallbacks() override {
    SetMouseCallback(&OnGameMouse, true);
    SetKeyboardCallback(&OnGameKeyboard);
    ResetGameFrameClock();
    SetFrameMoveCallback(&OnGameFrameMove);
  }
  void CloseMenuForPlay() override {
    delete g_CurrentMenu.exchange(nullptr);
    g_TextureSlots[kScenarioSettingsWallpaperSlot].Release();
  }
  void OnGameCommand(unsigned event, int controlId, CDXUTControl* control) override {
    // The bar's commands exist only while its panel does.
    if (g_InfoPanel) HandleGameCommand(event, controlId, control);
  }
  void FontsLost() override { LoseDeviceFonts(); }

  // The frame render reads the hidden flags under the game lock; the worker
  // restores them at its hand-back.
  void HidePanelsForComputerTurn() override {
    cPanel* const panels[] = {g_HexPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel};
    cGameLockGuard lock;
    for (cPanel* p : panels) {
      if (!p) continue;
      p->rememberedHidden = p->hidden;
      p->hidden = 1;
      p->controlUnderMouse = nullptr;
    }
  }
  void ShowPanelsForPlayerTurn() override {
    auto restore = [](cPanel* p) {
      if (!p) return;
      p->hidden = p->rememberedHidden;
      if (p->hidden) p->controlUnderMouse = nullptr;
    };
    cGameLockGuard lock;
    restore(g_HexPanel);
    RefreshUnitPanel();
    restore(g_UnitPanel);
    restore(g_AttackPanel);
    restore(g_DiplomacyPanel);
    // The points and the war changed while the others played.
    RefreshDiplomacyPanel();
  }
  void RefreshInfoPanel() override {
    cGameLockGuard lock;
    if (g_InfoPanel) g_InfoPanel->Refresh();
  }
  void LockInfoPanel() override {
    cGameLockGuard lock;
    if (g_InfoPanel) g_InfoPanel->Lock();
  }
  void UnlockInfoPanel() override {
    cGameLockGuard lock;
    if (g_InfoPanel) g_InfoPanel->Unlock();
  }
  // The panel takes the lock around its own change.
  void UpdateDateLabel() override {
    if (g_MinimapPanel) g_MinimapPanel->UpdateDateLabel();
  }
  void RefreshUnitPanel() override {
    cGameLockGuard lock;
    if (g_UnitPanel) g_UnitPanel->Refresh();
  }
  // The panel takes the lock around its own change.
  void RefreshHexPanel() override {
    if (cHexPanel* panel = g_HexPanel) panel->Refresh();
  }
  void RefreshDiplomacyPanel() override {
    cGameLockGuard lock;
    if (g_DiplomacyPanel) g_DiplomacyPanel->Refresh();
  }
  void UpdateAttackOdds() override {
    cGameLockGuard lock;
    if (g_AttackPanel) g_AttackPanel->UpdateOdds();
  }
  bool SetInfoMessage(const std::wstring& text) override {
    // The worker writes the bar's line too (the supply pass's progress).
    cGameLockGuard lock;
    cInfoPanel* bar = g_InfoPanel;
    if (!bar) return false;
    bar->SetMessage(text);
    return true;
  }
  // The map fitted the scenario's minimap picture: the panel shows it there.
  void MinimapPlaced(int left, int top, int width, int height) override {
    cGameLockGuard lock;
    if (g_MinimapPanel) g_MinimapPanel->PlaceMinimap({left, top, width, height}, MinimapPicture());
  }

  void CloseAllDialogs() override {
    if (!ModalDialogStack.empty()) CloseTopDialogs(-1);
  }
  bool IsDialogOpen() override { return !ModalDialogStack.empty(); }
  int TopDialogId() override {
    const cDialog* top = TopDialog.load();
    return top ? top->id : -1;
  }
  // The box of the port just picked must not stand over the dialog that
  // comes back, as it does not over one that is pushed.
  void ReactivateTopDialog() override {
    ForgetMapHover();
    if (cDialog* top = TopDialog.load()) top->OnReactivated();
  }
  cUnit* UnitToDeploy() override {
    // The choice outlives the dialog; only a unit still waiting in a pool counts.
    return unitsDialogMode == 1 ? UnitsDialogSelectedUnit() : nullptr;
  }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style) override {
    cGameLockGuard lock;
    PushMessageBox(title, body, kMessageBoxSecondRow, style);
  }
  void ShowPbemHandOver(const std::wstring& title, const std::wstring& body, const std::wstring& keepWhole) override {
    cGameLockGuard lock;
    int x = 0, y = 0, width = 0, height = 0;
    LayoutRect(kMessageBoxSecondRow, x, y, width, height);
    if (auto* box = new (std::nothrow)
            cDialogPbemHandOver(body.c_str(), title.c_str(), x, y, width, height, keepWhole))
      PushDialog(box, 0);
  }
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int secondRectRow,
                          int style) override {
    cGameLockGuard lock;
    int x = 0, y = 0, width = 0, height = 0;
    LayoutRect(secondRectRow, x, y, width, height);
    auto* box = new (std::nothrow) cDialogTekstowy(body.c_str(), title.c_str(), kTextBoxLayout, x, y, width, height, style);
    return box ? PushDialog(box, 0) : 0;
  }
  bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line) override {
    return ::WaitUntilDialogClosed(serial, file, line);
  }
  // Built and pushed under the lock: the worker calls it for the computer's
  // battles while the frame render draws the stack. Its wait, if any, comes
  // after, without the lock.
  uint64_t ShowCombatResult(const sCombatResult& result, float delay) override {
    if (delay == 0.0f) return 0;
    cGameLockGuard lock;
    auto* box = new (std::nothrow) cDialogWynikuWalki(result, delay);
    return box ? PushDialog(box, 0) : 0;
  }
  // Built and pushed under the lock the events check holds; the worker waits
  // for it without the lock.
  uint64_t PushEventDialog(const cEvent& event) override {
    cGameLockGuard lock;
    auto* dialog = new (std::nothrow) cDialogEventu(event);
    return dialog ? PushDialog(dialog, 0) : 0;
  }
  // The end of the impulse pushes it from the worker, holding the lock, and
  // waits for it without.
  uint64_t PushConvoyResults(int countryId) override {
    cGameLockGuard lock;
    auto* box = new (std::nothrow) cDialogWynikuKonwojow(countryId);
    return box ? PushDialog(box, 0) : 0;
  }
  void CreatePickedConvoy() override {
    if (auto* convoys = dynamic_cast<cDialogKonwojow*>(TopDialog.load())) convoys->CreatePickedConvoy();
  }
  // The worker pushes it at its hand-back while the frame render draws the
  // stack; it never waits for the banner.
  void ShowNewTurnDialog(int countryId) override {
    cGameLockGuard lock;
    if (auto* banner = new (std::nothrow) cDialogNowejTury(countryId)) PushDialog(banner, 0);
  }
  // Pushed under the lock, from either thread, and never waited for: a unit
  // given an unknown type may be made while the worker holds the lock.
  void ShowDebugWarning(const std::wstring& text) override {
    cGameLockGuard lock;
    PushMessageBox(L"DBG WARNING", text, kMessageBoxSecondRow, kDebugWarningStyle);
  }
  void Notice(const wchar_t* message, const wchar_t* caption) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, text::WideToUtf8(caption).c_str(),
                             text::WideToUtf8(message).c_str(), nullptr);
  }
  void OpenFleetsDialog(int seaNodeId) override {
    cGameLockGuard lock;
    if (cDialogFlot* d = cDialogFlot::Create(seaNodeId)) PushDialog(d, 0);
  }
  // Any ship picked in the fleets dialog on top acts: the first one of them
  // (a bombardment or reconnaissance may use several).
  cJednostkaMorska* SingleShipPick() override {
    cDialogFlot* d = TopFleetsDialog();
    return d && !d->selectedShips.empty() ? d->GetSelectedUnit(0) : nullptr;
  }
  std::vector<cFleet*> SelectedFleets() override {
    cDialogFlot* d = TopFleetsDialog();
    return d ? d->selectedFleets : std::vector<cFleet*>{};
  }
  // Every fleets dialog on the stack lets go, not only one on top: a child
  // dialog may stand above it while a ship goes down.
  void FleetDestroyed(cFleet* fleet) override {
    cGameLockGuard lock;
    for (cDialog* d : ModalDialogStack)
      if (auto* fleets = dynamic_cast<cDialogFlot*>(d)) fleets->RemoveSelectedFleet(fleet);
  }
  void ShipDestroyed(cJednostkaMorska* ship) override {
    cGameLockGuard lock;
    for (cDialog* d : ModalDialogStack)
      if (auto* fleets = dynamic_cast<cDialogFlot*>(d)) fleets->RemoveSelectedShip(ship);
  }

  // The sea battle holds the game lock for these.
  void SeaBattleCell(int column, int row) override {
    if (cSeaBattleMenu* screen = CurrentSeaBattleScreen()) screen->ClearCellUnit(column, row);
  }
  bool OpenSeaBattleScreen(cSeaBattle& battle) override {
    auto* screen = new (std::nothrow) cSeaBattleMenu(battle);
    if (!screen) return false;
    g_seaBattleScreen = screen;
    g_CurrentMenu = screen;
    screen->AutoEndIfRequested();
    return true;
  }
  bool SeaBattleScreenCurrent() override {
    cMenu* screen = g_seaBattleScreen.load();
    return screen && g_CurrentMenu.load() == screen;
  }
  void SeaBattleEnded() override {
    if (cSeaBattleMenu* screen = CurrentSeaBattleScreen()) screen->DisableBattleButtons();
  }

  bool ShiftHeld() override { return sys::IsKeyDown(VK_SHIFT); }
  bool CursorOffTheMap() override { return ::CursorOffTheMap(); }
  void EndOrderInput() override {
    g_Cursor.SetTooltipFromControl(nullptr, false);
    g_Cursor.ClearLeftButton();
    // A click that ends an order must not leave a control dragging behind it.
    ResetLayoutDrag();
  }
  void ShowSeaNodeTooltip(std::unique_ptr<cHoverable> tooltip) override {
    g_Cursor.SetTooltipFromSeaNode(std::move(tooltip));
  }

  void LoadingProgress(int percent) override { ReportLoadingProgress(percent); }
  void LoadingFinished() override { ReportLoadingFinished(); }
};

// The layout editor's toggles on the information bar carry their panels.
void MovePanelWithToggle(int toggleId, int dx, int dy) {
  switch (toggleId) {
    case 350: if (g_UnitPanel) g_UnitPanel->MoveBy(dx, dy); break;
    case 400: if (g_HexPanel) g_HexPanel->MoveBy(dx, dy); break;
    case 450: if (g_AttackPanel) g_AttackPanel->MoveBy(dx, dy); break;
    case 600: if (g_DiplomacyPanel) g_DiplomacyPanel->MoveBy(dx, dy); break;
    default: break;
  }
}

// Wherever the screens are linked in, the game reaches them from the start.
const bool g_installed = (InstallGameScreens(), true);

}  // namespace

void InstallGameScreens() {
  SetMapOrdersSource(&ControllerMapOrders);
  SetKeyScreenOpener(VK_ESCAPE, &OpenPauseMenu);
  SetKeyScreenOpener(VK_F1, &OpenPreferencesDialog);
  SetKeyScreenOpener(VK_F12, &OpenDeveloperDialog);
  SetPanelLayoutMover(&MovePanelWithToggle);
  // Never destroyed: the worker may still reach the screens while the
  // program exits.
  static cUiGameScreens* const screens = new cUiGameScreens();
  SetGameScreens(screens);
}
