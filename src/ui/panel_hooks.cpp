/*
 * Forwards the turn hand-over to the panels: each hook calls a process-wide panel only when its
 * pointer is set. InstallPanelTurnHooks registers the one static instance, and only when no hooks
 * are installed yet.
 */
#include "ui/panel_hooks.h"

#include "shell/app_shell.h"
#include "shell/game_lock.h"
#include "ui/panels.h"

namespace {

cPanelTurnHooks g_panelHooks;

// The worker calls these too; the frame render draws the same controls
// under the lock.
template <typename Fn>
void Locked(Fn fn) {
  AcquireGameLock(nullptr, 0);
  fn();
  ReleaseGameLock(nullptr, 0);
}

}  // namespace

void cPanelTurnHooks::RefreshInfoPanel() {
  Locked([] {
    if (g_InfoPanel) g_InfoPanel->Refresh();
  });
}

void cPanelTurnHooks::LockInfoPanel() {
  Locked([] {
    if (g_InfoPanel) g_InfoPanel->Lock();
  });
}

void cPanelTurnHooks::UnlockInfoPanel() {
  Locked([] {
    if (g_InfoPanel) g_InfoPanel->Unlock();
  });
}

void cPanelTurnHooks::UpdateDateLabel() {
  // Runs without the game lock, unlike the other four hooks.
  if (g_MinimapPanel) g_MinimapPanel->UpdateDateLabel();
}

void cPanelTurnHooks::RefreshUnitPanel() {
  Locked([] {
    if (g_UnitPanel) g_UnitPanel->Refresh();
  });
}

void InstallPanelTurnHooks() {
  if (!TurnHooksInstalled()) SetTurnHooks(&g_panelHooks);
}
