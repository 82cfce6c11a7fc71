// The pause menu's ways out of a game in hand, played through the real entry
// and frame loop in the started demo game: the save dialog's name box has
// the keys as it opens, so a name typed at once and Enter save under that
// name; it takes no more than a save folder holds, typed or pasted, and
// every line names the save as it is on disk; and "Back to the scenarios" drops the game only when the player says
// yes to its question (Enter or Leave), never at its first click: Esc or
// Stay keep the game and the pause menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "screen_driver.h"
#include "shell/text_base.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/pause_menu.h"
#include "ui/save_game_dialog.h"
#include "world/game.h"

namespace {

constexpr int kLsPauseSave = 273, kLsPauseAbort = 275;
constexpr int kLsQuestionNo = 706;

bool LsPauseMenuShown() { return dynamic_cast<cPauseMenu*>(g_CurrentMenu.load()) != nullptr; }

bool LsQuestionShown() { return screendriver::ShownTopDialog<cDialogPotwierdzenia>() != nullptr; }

// The pause menu by Esc, from the map.
bool LsOpenPauseMenu() {
  return screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] {
    return LsPauseMenuShown() && ModalDialogStack.empty();
  });
}

// A button of the pause menu clicked until `done`; a click a busy frame lost
// is given again only while nothing came of it.
bool LsClickPauseButton(int id, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!screendriver::WaitUnderGameLock(LsPauseMenuShown, 1)) return false;
    const sGuiLayoutEntry& r = g_GuiLayout[id];
    screendriver::PushClick(r.x + r.width / 2, r.y + r.height / 2);
    if (screendriver::WaitUnderGameLock(done, 50)) return true;
  }
  return false;
}

// Sixty characters: a save folder's path keeps to 64 with its 10 of "data/save/".
constexpr const char* kLsLongName = "Soviet Union first game with the Baltic and Black Sea fleets";
constexpr const char* kLsOtherLongName = "Soviet Union first game with the Baltic and Black Sea convoys";
constexpr int kLsNameBox = 256, kLsNameNote = 259;

// Under the game lock.
std::wstring LsNameBoxText() {
  auto* d = screendriver::ShownTopDialog<cDialogZapisuGry>();
  auto* box = d ? dynamic_cast<CDXUTEditBox*>(d->dialog.FindControl(kLsNameBox)) : nullptr;
  return box ? std::wstring(box->GetText()) : L"?";
}

// The save dialog's line under its name box, when it shows; under the game lock.
std::wstring LsNoteShown() {
  auto* d = screendriver::ShownTopDialog<cDialogZapisuGry>();
  auto* note = d ? dynamic_cast<CDXUTStatic*>(d->dialog.FindControl(kLsNameNote)) : nullptr;
  return note && note->visible ? std::wstring(note->GetLabel()) : std::wstring();
}

// A static text of the top dialog; under the game lock.
std::wstring LsTopDialogText(int id) {
  cDialog* top = TopDialog.load();
  auto* s = top ? dynamic_cast<CDXUTStatic*>(top->dialog.FindControl(id)) : nullptr;
  return s ? std::wstring(s->GetLabel()) : L"?";
}

// The name box's text selected by Ctrl+A and replaced by `input`, until the
// box holds `wanted` or a moment passes.
bool LsReplaceName(const std::function<void()>& input, const std::wstring& wanted) {
  screendriver::PushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
  input();
  screendriver::WaitUnderGameLock([&] { return LsNameBoxText() == wanted; }, 30);
  return screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogZapisuGry>() != nullptr; }, 1);
}

bool LsGameInHand() { return g_Game != nullptr && LsPauseMenuShown() && ModalDialogStack.empty(); }

TEST(LeaveAndSaveOnScreen, TheSaveNameIsTypedAtOnceSavedAsTypedAndNamedAsOnDiskAndTheGameIsLeftOnlyWhenThePlayerSaysYes) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  int started = 0;
  std::vector<std::string> steps;
  const std::wstring long54 = text::Utf8ToWide(kLsLongName).substr(0, 54);
  std::wstring typedLong, pastedLong, longNote, savedLine, overwriteLine;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    started = p.StartDemoGame();
    if (started != 5 || !screendriver::WaitForTheMapInAHumanTurn()) return;

    // The name box takes the keys as the dialog opens, its default name
    // giving way to what is typed.
    if (!LsOpenPauseMenu() ||
        !LsClickPauseButton(kLsPauseSave, [] { return screendriver::ShownTopDialog<cDialogZapisuGry>() != nullptr; }))
      return;
    screendriver::LetFramesPass(2);
    screendriver::TypeText("Typed at once");
    screendriver::LetFramesPass(2);
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    // The save's message, then the save dialog again.
    if (!screendriver::WaitUnderGameLock(
            [] { return TopDialog.load() && !screendriver::ShownTopDialog<cDialogZapisuGry>(); }, 300))
      return;
    steps.push_back("saved");
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogZapisuGry>() != nullptr; },
                                         100))
      return;

    // A name longer than a save folder holds: typed, then pasted over it.
    if (!LsReplaceName([] { screendriver::TypeText(kLsLongName); }, long54)) return;
    {
      cGameLockGuard lock;
      typedLong = LsNameBoxText();
      longNote = LsNoteShown();
    }
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock(
            [] { return TopDialog.load() && !screendriver::ShownTopDialog<cDialogZapisuGry>(); }, 300))
      return;
    {
      cGameLockGuard lock;
      savedLine = LsTopDialogText(687);
    }
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogZapisuGry>() != nullptr; },
                                         100))
      return;
    screendriver::RunOnMainThread([] { SDL_SetClipboardText(kLsOtherLongName); });
    if (!LsReplaceName([] { screendriver::PushKey(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL); }, long54)) return;
    {
      cGameLockGuard lock;
      pastedLong = LsNameBoxText();
    }
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock(LsQuestionShown, 300)) return;
    {
      cGameLockGuard lock;
      overwriteLine = LsTopDialogText(704);
    }
    steps.push_back("asked before saving over the long name");
    screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    if (!screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogZapisuGry>() != nullptr; },
                                         100) ||
        !screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] {
          return ModalDialogStack.empty() && g_Game->GetGameState() == kStateHumanTurn;
        }))
      return;

    // Each answer that keeps the game, then the one that leaves it.
    const struct {
      const char* name;
      std::function<void()> answer;
    } stays[] = {
        {"Esc", [] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }},
        {"Stay",
         [] {
           cGameLockGuard lock;
           cDialog* top = TopDialog.load();
           const CDXUTControl* no = top ? top->dialog.FindControl(kLsQuestionNo) : nullptr;
           if (no) screendriver::PushClick(top->dialog.x + no->x + no->width / 2, top->dialog.y + no->y + no->height / 2);
         }},
    };
    if (!LsOpenPauseMenu()) return;
    for (const auto& s : stays) {
      if (!LsClickPauseButton(kLsPauseAbort, LsQuestionShown)) return;
      steps.push_back(std::string("asked before ") + s.name);
      s.answer();
      if (!screendriver::WaitUnderGameLock(LsGameInHand, 100)) return;
      steps.push_back(std::string(s.name) + " kept the game");
    }
    if (!LsClickPauseButton(kLsPauseAbort, LsQuestionShown)) return;
    steps.push_back("asked before Enter");
    if (!p.Until(L"----- SinglePlayer Menu -----",
                 [] { screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); }))
      return;
    if (screendriver::WaitUnderGameLock([] { return g_Game == nullptr && ModalDialogStack.empty(); }, 100))
      steps.push_back("Enter left the game");
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(started, 5) << "the demo game did not start";
  std::string seen;
  for (const std::string& s : steps) seen += s + "; ";
  const std::vector<std::string> expected = {"saved",
                                             "asked before saving over the long name",
                                             "asked before Esc",
                                             "Esc kept the game",
                                             "asked before Stay",
                                             "Stay kept the game",
                                             "asked before Enter",
                                             "Enter left the game"};
  EXPECT_EQ(steps, expected) << seen;
  EXPECT_TRUE(std::filesystem::exists(log.dir().path() / "data/save/Typed at once/Info.ini"))
      << "the typed name, not the default one";
  EXPECT_EQ(log.Count(L"Game saved in data\\save\\Typed at once"), 1);
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 1);

  // What is typed or pasted is what is saved, and every line names the save
  // as it stands on disk.
  const std::wstring folder = L"Soviet Union first game with the Baltic and Black Sea";
  EXPECT_EQ(typedLong, long54) << "the box takes no more than a save name holds";
  EXPECT_EQ(pastedLong, long54) << "nor does a paste put more in";
  EXPECT_EQ(longNote, text::Format(TextBase().GetText("save_game_name_full_%i"), 54)) << "the box says why";
  EXPECT_EQ(savedLine, text::Format(TextBase().GetText("save_game_successfull"), folder));
  EXPECT_EQ(overwriteLine, text::Format(TextBase().GetText("save_overwrite_question_%s"), folder))
      << "the question names the save that is there";
  EXPECT_TRUE(std::filesystem::is_directory(log.dir().path() / "data/save" / text::WideToUtf8(folder)));
  EXPECT_EQ(log.Count((L"Game saved in data\\save\\" + folder).c_str()), 1) << "once: No kept it";
}

}  // namespace
