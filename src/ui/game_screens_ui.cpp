#include "ui/game_screens_ui.h"

#include <SDL.h>

#include <new>

#include "platform/text.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "shell/app_shell.h"
#include "shell/dialog_stack.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/input_routing.h"
#include "shell/texture_slot.h"
#include "ui/controller_screens_ui.h"
#include "ui/game_frame.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "rules/assault_plan.h"
#include "rules/move_path.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map_draw.h"

namespace {

constexpr int kScenarioSettingsWallpaperSlot = 9;
constexpr int kPauseWallpaperSlot = 10;

template <typename T>
void Release(T*& panel) {
  delete panel;
  panel = nullptr;
}

void ReleasePanels() {
  Release(g_InfoPanel);
  Release(g_UnitPanel);
  Release(g_AttackPanel);
  Release(g_DiplomacyPanel);
  Release(g_HexPanel);
  Release(g_MinimapPanel);
}

void CreatePanels() {
  // A previous game's panels are never used again.
  ReleasePanels();
  g_InfoPanel = new (std::nothrow) cInfoPanel();
  g_UnitPanel = new (std::nothrow) cUnitPanel();
  g_AttackPanel = new (std::nothrow) cAttackPanel();
  g_DiplomacyPanel = new (std::nothrow) cDiplomacyPanel();
  g_HexPanel = new (std::nothrow) cHexPanel();
  g_MinimapPanel = new (std::nothrow) cMinimapPanel();
}

void RenderPanels(float elapsed) {
  cPanel* const panels[] = {g_MinimapPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
  for (cPanel* p : panels) {
    if (p) p->Render(elapsed);
  }
}

bool LayoutRect(int entry, int& x, int& y, int& width, int& height) {
  if (entry < 0 || entry >= kGuiLayoutCount) return false;
  const sGuiLayoutEntry& e = g_GuiLayout[entry];
  x = e.x;
  y = e.y;
  width = e.width;
  height = e.height;
  return true;
}

void InstallMenuCallbacks() {
  SetMouseCallback(&RouteMouseToMenu, true);
  SetKeyboardCallback(&RouteKeyboardToMenu);
  SetFrameMoveCallback(nullptr);
}

void InstallPlayCallbacks() {
  SetMouseCallback(&OnGameMouse, true);
  SetKeyboardCallback(&OnGameKeyboard);
  ResetGameFrameClock();
  SetFrameMoveCallback(&OnGameFrameMove);
}

void CloseMenuForPlay() {
  delete g_CurrentMenu.exchange(nullptr);
  g_TextureSlots[kScenarioSettingsWallpaperSlot].Release();
}

void LoadPauseWallpaper() {
  g_TextureSlots[kPauseWallpaperSlot].Release();
  g_TextureSlots[kPauseWallpaperSlot].Load(L"data\\gfx\\wallpaper_pause.png", 1, 1);
}

cPanel* const* TurnPanels(cPanel* (&out)[4]) {
  out[0] = g_HexPanel;
  out[1] = g_UnitPanel;
  out[2] = g_AttackPanel;
  out[3] = g_DiplomacyPanel;
  return out;
}

// The frame render reads the hidden flags under the game lock; the worker
// restores them at its hand-back.
void HidePanelsForComputerTurn() {
  cPanel* panels[4];
  TurnPanels(panels);
  AcquireGameLock(nullptr, 0);
  for (cPanel* p : panels) {
    if (!p) continue;
    p->rememberedHidden = p->hidden;
    p->hidden = 1;
    p->controlUnderMouse = nullptr;
  }
  ReleaseGameLock(nullptr, 0);
}

void ShowPanelsForPlayerTurn() {
  auto restore = [](cPanel* p) {
    if (!p) return;
    p->hidden = p->rememberedHidden;
    if (p->hidden) p->controlUnderMouse = nullptr;
  };
  AcquireGameLock(nullptr, 0);
  restore(g_HexPanel);
  TurnHooks().RefreshUnitPanel();
  restore(g_UnitPanel);
  restore(g_AttackPanel);
  restore(g_DiplomacyPanel);
  ReleaseGameLock(nullptr, 0);
}

// The map fitted the scenario's minimap picture: the panel shows it there.
void PlaceMinimapOnPanel(int left, int top, int width, int height) {
  AcquireGameLock(nullptr, 0);
  if (g_MinimapPanel) g_MinimapPanel->PlaceMinimap({left, top, width, height}, MinimapPicture());
  ReleaseGameLock(nullptr, 0);
}

void CloseAllDialogs() {
  if (!ModalDialogStack.empty()) CloseTopDialogs(-1);
}

void Notice(const wchar_t* message, const wchar_t* caption) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, text::WideToUtf8(caption).c_str(),
                           text::WideToUtf8(message).c_str(), nullptr);
}

// Wherever the screens are linked in, the game reaches them from the start.
const bool g_installed = (InstallGameScreenHooks(), true);

}  // namespace

namespace {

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

}  // namespace

void InstallGameScreenHooks() {
  SetMapOrdersSource(&ControllerMapOrders);
  SetMinimapPlacedHook(&PlaceMinimapOnPanel);
  sGameScreenHooks hooks;
  hooks.createPanels = &CreatePanels;
  hooks.releasePanels = &ReleasePanels;
  hooks.renderPanels = &RenderPanels;
  hooks.layoutRect = &LayoutRect;
  hooks.installMenuCallbacks = &InstallMenuCallbacks;
  hooks.installPlayCallbacks = &InstallPlayCallbacks;
  hooks.closeMenuForPlay = &CloseMenuForPlay;
  hooks.loadPauseWallpaper = &LoadPauseWallpaper;
  hooks.hidePanelsForComputerTurn = &HidePanelsForComputerTurn;
  hooks.showPanelsForPlayerTurn = &ShowPanelsForPlayerTurn;
  hooks.closeAllDialogs = &CloseAllDialogs;
  hooks.notice = &Notice;
  SetGameScreenHooks(hooks);
  InstallControllerScreens();
}
