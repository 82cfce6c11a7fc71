#include "ui/event_dialog.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/files.h"
#include "platform/gfx_types.h"
#include "platform/text.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/pbem_dialogs.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_saving.h"
#include "world/game_screens.h"
#include "world/report_manager.h"

namespace {

constexpr int kEventReportType = 25;
// The saved-to-leave box's second rectangle, as the rules' message boxes.
constexpr int kSavedBoxSecondRow = 680;

std::atomic<bool> g_exitAfterSave{false};

const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

bool IsPbemGame() { return g_Game && g_Game->isPbemGame; }

// The event's picture in the shared slot; false when there is none to show.
// Only a plain file name below data/events is read.
bool LoadPicture(const std::wstring& image) {
  if (image.empty()) return false;
  if (!files::IsSafeComponent(image)) {
    LogF(L"WARNING: the event picture \"%s\" is not a file name in data/events; no picture is shown", image);
    return false;
  }
  cTextureSlot& slot = g_TextureSlots[cDialogEventu::kPictureSlot];
  const std::wstring path = L"data\\events\\" + image;
  if (FAILED(slot.Load(path.c_str(), 1, 1)) || !slot.texture()) {
    LogF(L"WARNING: the event picture %s could not be loaded; no picture is shown", path);
    return false;
  }
  return true;
}

}  // namespace

bool TakeEventSaveExitRequest() { return g_exitAfterSave.exchange(false); }

cDialogEventu::cDialogEventu(const cEvent& event)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height),
      event_(event) {
  if (CDXUTControl* frame = dialog.FindControl(kId)) frame->movable = false;

  // The picture made square in its row's rectangle, centred both ways.
  const bool picture = LoadPicture(event_.image);
  int px = 0, py = 0, pw = 0, ph = 0;
  if (picture) {
    px = Row(kPicture).x;
    py = Row(kPicture).y;
    pw = Row(kPicture).width;
    ph = Row(kPicture).height;
    FitRectToSquare(px, py, pw, ph, 1, 1);
  }

  // The content is centred vertically in the frame's row: its height is the
  // lowest of picture, text and buttons, with the title's margin above.
  const int options = event_.GetOptionCount();
  const bool pbem = IsPbemGame();
  const int rows = std::max(options, 1) + (pbem ? 1 : 0);
  const int pictureBottom = py + ph;
  const int textBottom = Row(kText).y + Row(kText).height;
  const int buttonsBottom = rows * Row(kButtonStep).height + Row(kButtonRow).y;
  const int height = Row(kTitle).y + std::max({pictureBottom, textBottom, buttonsBottom});
  const int v = (Row(kId).y + Row(kId).height) / 2 - height / 2;

  CDXUTStatic* title = nullptr;
  const sGuiLayoutEntry& t = Row(kTitle);
  if (SUCCEEDED(dialog.AddStaticAt(kTitle, event_.title.c_str(), t.x, t.y + v, t.width, t.height, false, &title)) &&
      title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  const sGuiLayoutEntry& m = Row(kText);
  dialog.AddMemoAt(kText, event_.description.c_str(), m.x, m.y + v, m.width, m.height);
  if (picture) {
    dialog.AddImageAt(kPicture, g_TextureSlots[kPictureSlot].texture(), RECT{0, 0, 512, 512}, px, py + v, pw, ph);
  }
  const cCountry* country = g_Game ? g_Game->GetCountry(event_.countryID) : nullptr;
  const cTextureSlot* flag = country ? country->GetFlagTexture() : nullptr;
  const sGuiLayoutEntry& f = Row(kFlag);
  dialog.AddImageAt(kFlag, flag ? flag->texture() : nullptr, RECT{0, 0, 128, 85}, f.x, f.y + v, f.width, f.height);

  const sGuiLayoutEntry& b = Row(kButtonRow);
  const int step = Row(kButtonStep).height;
  auto button = [&](int id, int row, const std::wstring& label, const std::wstring& hint) {
    CDXUTButton* made = nullptr;
    dialog.AddButtonAt(id, label.c_str(), b.x, b.y + v + row * step, b.width, b.height, 0, false, &made);
    if (made) made->SetHint(hint.c_str());
  };
  for (int k = 0; k < options; ++k) {
    const sEventOption& o = event_.options[static_cast<size_t>(k)];
    button(kFirstOption + k, k, o.description, o.tooltip);
  }
  // Without options nothing else could close it, and the worker waits.
  if (options == 0) button(kCloseWithoutOption, 0, Text("info_dialog_ok"), Text("info_dialog_ok_hint"));
  if (pbem) {
    button(kFirstOption + 1 + options, std::max(options, 1), Text("event_save_and_exit"),
           Text("event_save_and_exit_hint"));
  }

  if (CDXUTControl* frame = dialog.FindControl(kId)) {
    frame->SetLocation(Row(kId).x, v);
    frame->SetSize(Row(kId).width, height);
    frame->RecalculateRects();
  }
}

// With a single button there is nothing to choose: Enter gives it, as in
// the game's other one-button boxes. With a choice no key answers.
void cDialogEventu::OnKeyboard(UINT key, bool keyDown, bool) {
  if (!keyDown || key != VK_RETURN) return;
  int only = 0, buttons = 0;
  for (int id = kCloseWithoutOption; id <= kFirstOption + event_.GetOptionCount() + 1; ++id) {
    if (dialog.FindControlOfType(id, kControlButton)) {
      only = id;
      ++buttons;
    }
  }
  if (buttons == 1) ClickDialogButtonForKey(dialog, key, keyDown, only, 0);
}
void cDialogEventu::OnMouse(bool, bool, bool, bool, bool, int, int, int) {}

void cDialogEventu::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  if (controlId == kCloseWithoutOption && event_.GetOptionCount() == 0) {
    CloseTopDialogs(1);
    return;
  }
  if (controlId < kFirstOption) return;
  const int n = controlId - (kFirstOption - 1);
  if (n > event_.GetOptionCount()) {
    if (IsPbemGame()) SaveAndExit();
    return;
  }
  ChooseOption(n);
}

void cDialogEventu::SaveAndExit() {
  cGame* game = g_Game;
  if (!game) return;
  if (!GameSaving().SavePbemGame(game->pbemGameName)) {
    // The player is told and chooses again; nothing is requested.
    LogF(L"ERROR: the play-by-e-mail game %s could not be saved from the event dialog", game->pbemGameName);
    GameScreens().ShowTextDialog(Text("pbem_save_failed_title"),
                                 text::Format(Text("event_save_and_exit_failed"), game->pbemGameName), 0);
    return;
  }
  g_EventSaveAndExitRequested.store(true);
  // The worker sees the request once the dialog has gone and ends its check;
  // the box says where the game is, and its OK closes the window, which
  // tears the game down in order.
  CloseTopDialogs(1);
  const sGuiLayoutEntry& second = Row(kSavedBoxSecondRow);
  PushDialog(new (std::nothrow) cDialogPbemSavedToLeave(
                 text::Format(Text("event_saved_to_leave"), game->pbemGameName, PbemFolderShown(game->pbemGameName))
                     .c_str(),
                 Text("event_saved_to_leave_title"), second.x, second.y, second.width, second.height),
             0);
}

void RequestExitAfterEventSave() { g_exitAfterSave.store(true); }

void cDialogEventu::ChooseOption(int n) {
  std::wstring description, tooltip;
  event_.GetOptionTexts(n, description, tooltip);
  cGame* game = g_Game;
  const cCountry* country = game ? game->GetCountry(event_.countryID) : nullptr;
  if (game && game->reportManager && country) {
    sReport report;
    report.type = kEventReportType;
    report.flag = 1;
    report.country = event_.countryID;
    report.text = text::Format(L"Event for country %s: %s\n\n%s\n\nChosen option: %s (%s)", country->name,
                               event_.title, event_.description, description, tooltip);
    cGameLockGuard lock;
    game->reportManager->AddReport(report);
  }
  LogF(L"Event %i: the player chose option %i", event_.eventID, n);
  event_.ExecuteOption(n);
  CloseTopDialogs(1);
}
