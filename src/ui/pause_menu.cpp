#include "ui/pause_menu.h"

#include <new>

#include "gui/simple_controls.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/save_game_dialog.h"
#include "ui/scenario_menu.h"
#include "ui/settings_dialog.h"
#include "world/game.h"

namespace {

enum : int { kFrame = 270, kResume = 272, kSave = 273, kPreferences = 274, kAbort = 275, kExit = 276, kVersion = 7001 };

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// What was played since the last save goes with the game: the player says
// so first, whether he leaves for the scenario list or quits. Yes leaves;
// no stays in the pause menu.
class cLeaveGameQuestion : public cDialogPotwierdzenia {
public:
  enum class eWay { kToScenarios, kQuit };
  explicit cLeaveGameQuestion(eWay way)
      : cDialogPotwierdzenia(Text(way == eWay::kQuit ? "pause_exit_title" : "pause_abort_title"),
                             Text(way == eWay::kQuit ? "pause_exit_question" : "pause_abort_question"),
                             Text(way == eWay::kQuit ? "pause_exit_yes" : "pause_abort_yes"),
                             Text(way == eWay::kQuit ? "pause_exit_yes_hint" : "pause_abort_yes_hint"),
                             Text("pause_abort_no"), Text("pause_abort_no_hint")),
        way_(way) {}
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override {
    cDialogPotwierdzenia::OnGuiEvent(event, controlId, control);
    if (!g_DialogAnswer) return;
    TearDownGame();
    if (way_ == eWay::kQuit) {
      if (cMenu* menu = g_CurrentMenu.load()) {
        g_CurrentMenu = nullptr;
        DeleteScreen(menu);
      }
      ShutdownFramework();
      return;
    }
    // The new menu takes the pause menu's place and deletes it.
    CreateScenarioMenu();
  }

private:
  eWay way_;
};

}  // namespace

void OpenPauseMenu() { g_CurrentMenu = new cPauseMenu(); }

cPauseMenu::cPauseMenu() {
  LogLine(L"----- Pause Menu -----");
  if (cGame* game = g_Game) game->EnterMenuState();
  const sGuiLayoutEntry& frame = g_GuiLayout[kFrame];
  dialog.AddFrameAt(kFrame, frame.x, frame.y, frame.width, frame.height, 0);
  dialog.AddButtonFromLayout(kResume, Text("pause_resume"), Text("pause_resume_hint"));
  dialog.AddButtonFromLayout(kSave, Text("pause_save"), Text("pause_save_hint"));
  dialog.AddButtonFromLayout(kPreferences, Text("pause_preferences"), Text("pause_preferences_hint"));
  dialog.AddButtonFromLayout(kAbort, Text("pause_abort"), Text("pause_abort_hint"));
  dialog.AddButtonFromLayout(kExit, Text("pause_exit"), Text("pause_exit_hint"));
  AddVersionLine(kVersion);
  // Under the frame: at the foot of the screen it would cover the
  // information bar's country name, which stays drawn beneath the menu.
  if (auto* version = static_cast<CDXUTStatic*>(dialog.FindControlOfType(kVersion, kControlStatic))) {
    version->SetLocation(frame.x, frame.y + frame.height + 8);
    version->SetSize(frame.width, 30);
    version->labelFormat = DT_CENTER | DT_VCENTER;
  }
  // A dialog left open (the new-turn banner) would sit over the menu.
  if (TopDialog.load()) CloseTopDialogs(1);
  dialog.SetVisible(true);
}

// The map stays drawn beneath; the menu has no wallpaper.
void cPauseMenu::OnFrameRender(float elapsed) { dialog.Draw(elapsed); }

void cPauseMenu::OnKeyboard(UINT key, bool keyDown, bool) {
  if (keyDown && key == VK_ESCAPE) OnGuiEvent(0, kResume, nullptr);
}

void cPauseMenu::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  // The question over the menu is answered first.
  if (dynamic_cast<cLeaveGameQuestion*>(TopDialog.load())) return;
  switch (controlId) {
    case kResume: {
      g_CurrentMenu = nullptr;
      if (cGame* game = g_Game) game->EnterPlayState();
      DeleteScreen(this);
      break;
    }
    case kSave:
      // The game stays paused until the save dialog goes back to play.
      g_CurrentMenu = nullptr;
      DeleteScreen(this);
      PushDialog(new (std::nothrow) cDialogZapisuGry(), 0);
      break;
    case kPreferences:
      g_CurrentMenu = nullptr;
      DeleteScreen(this);
      PushDialog(new (std::nothrow) cDialogUstawien(), 0);
      break;
    case kAbort:
      PushDialog(new (std::nothrow) cLeaveGameQuestion(cLeaveGameQuestion::eWay::kToScenarios), 0);
      break;
    case kExit:
      PushDialog(new (std::nothrow) cLeaveGameQuestion(cLeaveGameQuestion::eWay::kQuit), 0);
      break;
    default:
      break;
  }
}
