// The player's orders reach the panels, the dialog stack, the keyboard and
// the cursor through these. The worker calls the refreshes at the hand-back
// while the frame render draws the same controls, so each change takes the
// game lock for itself.
#include "ui/controller_screens_ui.h"

#include <new>

#include "gui/dxut_dialog.h"
#include "rules/controller_screens.h"
#include "shell/app_shell.h"
#include "shell/dialog_stack.h"
#include "shell/game_lock.h"
#include "ui/game_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"

namespace {

constexpr int kTextBoxLayout = 684;

template <typename Fn>
void Locked(Fn fn) {
  AcquireGameLock(nullptr, 0);
  fn();
  ReleaseGameLock(nullptr, 0);
}

class cPanelScreens : public cControllerScreens {
public:
  void RefreshHexPanel() override {
    // The panel takes the lock around its own change.
    if (cHexPanel* panel = g_HexPanel) panel->Refresh();
  }
  void RefreshUnitPanel() override {
    Locked([] {
      if (g_UnitPanel) g_UnitPanel->Refresh();
    });
  }
  void RefreshDiplomacyPanel() override {
    Locked([] {
      if (g_DiplomacyPanel) g_DiplomacyPanel->Refresh();
    });
  }
  void RefreshInfoBar() override {
    Locked([] {
      if (g_InfoPanel) g_InfoPanel->Refresh();
    });
  }
  void UpdateAttackOdds() override {
    Locked([] {
      if (g_AttackPanel) g_AttackPanel->UpdateOdds();
    });
  }
  bool SetInfoMessage(const std::wstring& text) override {
    cInfoPanel* bar = g_InfoPanel;
    if (!bar) return false;
    bar->SetMessage(text);
    return true;
  }
  int TopDialogId() override {
    const cDialog* top = TopDialog.load();
    return top ? top->id : -1;
  }
  void ReactivateTopDialog() override {
    if (cDialog* top = TopDialog.load()) top->OnReactivated();
  }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style) override {
    Locked([&] {
      if (auto* box = new (std::nothrow) cDialogTekstowy(body.c_str(), title.c_str(), kTextBoxLayout, 0, 0, 0, 0, style))
        PushDialog(box, 0);
    });
  }
  void EndOrderInput() override {
    cControllerScreens::EndOrderInput();
    // A click that ends an order must not leave a control dragging behind it.
    ResetLayoutDrag();
  }
};

}  // namespace

void InstallControllerScreens() {
  // Never destroyed: the worker may still reach the screens while the
  // program exits.
  static cPanelScreens* const screens = new cPanelScreens();
  SetControllerScreens(screens);
}
