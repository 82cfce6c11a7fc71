/*
 * Two text boxes for the end of a play-by-e-mail turn. The hand-over box turns the text box's OK
 * button into a way back to the menus and adds a quit button beside it. Either click tears the
 * game down, then builds the scenario menu or shuts the framework down. The saved-to-leave box
 * closes itself on OK and requests the exit that follows the event save.
 */
#include "ui/pbem_dialogs.h"

#include "gui/simple_controls.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/scenario_menu.h"

namespace {

constexpr int kTextBoxLayout = 684;
// The OK button's id comes from the text box's layout id: 684 + 4 = 688.
constexpr int kOk = kTextBoxLayout + 4;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

}  // namespace

cDialogPbemHandOver::cDialogPbemHandOver(const wchar_t* body, const wchar_t* title, int x2, int y2, int width2,
                                         int height2, const std::wstring& keepWhole)
    : cDialogTekstowy(body, title, kTextBoxLayout, x2, y2, width2, height2, 0, keepWhole) {
  auto* menus = static_cast<CDXUTButton*>(dialog.FindControlOfType(kOk, kControlButton));
  // Without an OK button, nothing is relabelled and no quit button is added.
  if (!menus) return;
  menus->SetLabel(Text("pbem_turn_end_menus"));
  menus->SetHint(Text("pbem_turn_end_menus_hint"));
  // The two buttons side by side, centred under the text.
  const int gap = 8;
  // For a frame at x 100 and width 400, middle is 300: the menus button ends at 292 and quit
  // starts at 308, leaving a 16-pixel gap.
  const int middle = frameRect.x + frameRect.width / 2;
  menus->SetLocation(middle - gap - menus->width, menus->y);
  CDXUTButton* quit = nullptr;
  if (SUCCEEDED(dialog.AddButtonAt(kQuit, Text("pbem_turn_end_quit"), middle + gap, menus->y, menus->width,
                                   menus->height, 0, false, &quit)) &&
      quit) {
    quit->SetHint(Text("pbem_turn_end_quit_hint"));
  }
}

void cDialogPbemHandOver::OnGuiEvent(UINT event, int controlId, CDXUTControl*) {
  if (event != GuiEventButtonClicked) return;
  if (controlId == kOk) {
    LogLine(L"The play-by-e-mail turn is handed over; back to the menus");
    TearDownGame();
    // The new menu takes the screen; this box went with the game's dialogs.
    CreateScenarioMenu();
  } else if (controlId == kQuit) {
    LogLine(L"The play-by-e-mail turn is handed over; the program ends");
    TearDownGame();
    ShutdownFramework();
  }
}

void cDialogPbemHandOver::OnKeyboard(UINT key, bool keyDown, bool) {
  // Only kOk is given as the keys' target, so a key can lead back to the menus but never to
  // quitting.
  ClickDialogButtonForKey(dialog, key, keyDown, kOk, kOk);
}

cDialogPbemSavedToLeave::cDialogPbemSavedToLeave(const wchar_t* body, const wchar_t* title, int x2, int y2,
                                                 int width2, int height2)
    : cDialogTekstowy(body, title, kTextBoxLayout, x2, y2, width2, height2, 0) {}

void cDialogPbemSavedToLeave::OnGuiEvent(UINT event, int controlId, CDXUTControl*) {
  if (event != GuiEventButtonClicked || controlId != kOk) return;
  // The box closes itself before the exit is requested.
  CloseTopDialogs(1);
  RequestExitAfterEventSave();
}
