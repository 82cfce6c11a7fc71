// E-mail games through the real entry and frame loop: the name a player
// types, and a game between two game folders as two machines play it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/simple_controls.h"
#include "rules/pbem_handovers.h"
#include "rules/pbem_registry.h"
#include "rules/worker_thread.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/music_manager.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "ui/pbem_dialogs.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "world/country.h"
#include "world/game.h"
#include "world/scripted_events.h"

namespace pbemgamesonscreen {

namespace fs = std::filesystem;
using screendriver::ClickMenu;
using screendriver::PushClick;
using screendriver::PushKey;
using screendriver::WaitUnderGameLock;

constexpr int kGermany = 1, kUnitedKingdom = 3;
constexpr int kAnna = 1, kBen = 2;
constexpr int kExpeditionaryForce = 1006;  // the Kingdom's, asked in the dummy's turn
constexpr int kBannerId = 730;
constexpr int kBoxOk = 688;  // the OK of a text box; the hand-over box's way to the menus

// The country's turn stands bare: its banner closed, the events that waited
// for its player answered, and the worker idle.
bool TurnReady(int country) {
  const cGame* g = g_Game;
  return g && g->GetGameState() == kStateHumanTurn && g->controller.country && g->controller.country->id == country &&
         ModalDialogStack.empty() && WorkerIdle() && g->pbemWaitingEvents.empty();
}

// Waits for the country's turn as its player does: the events asked
// answered with their first option, the new turn's banner closed by a click.
bool WaitForTurnOf(int country) {
  screendriver::cImpulseDialogAnswerer answer;
  uint64_t lastBanner = 0;
  for (int i = 0; i < 2400; ++i) {
    {
      cGameLockGuard lock;
      if (TurnReady(country)) return true;
      const cDialog* top = TopDialog.load();
      if (!answer() && top && top->id == kBannerId && (top->Serial() != lastBanner || i % 20 == 0)) {
        lastBanner = top->Serial();
        PushClick(512, 400);
      }
    }
    sys::SleepMs(100);
  }
  return false;
}

bool AtSettings() { return dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load()) != nullptr; }
bool AtScenarioList() { return !g_Game && dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()) != nullptr; }

// The e-mail games' tab of the scenario list, its one game selected, and on
// to the game's settings.
bool LoadTheEmailGameFromTheList() {
  if (!ClickMenu(178, 2, [] {
        auto* list = dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load());
        return list && list->listKind == cScenarioMenu::kPbemGame;
      }))
    return false;
  // The list gives way to the loading screen at once; the load takes its time.
  if (!ClickMenu(200, -1, [] { return !dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()); })) return false;
  return WaitUnderGameLock(AtSettings, 1200);
}
// The same from the intro.
bool OpenTheEmailGame(screendriver::Player& p) {
  if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return false;
  if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return false;
  return LoadTheEmailGameFromTheList();
}

// The settings' start button, until play began.
bool StartFromSettings() { return ClickMenu(246, -1, [] { return g_CurrentMenu.load() == nullptr && g_Game; }); }

// The body of the text box on top; empty when none shows.
std::wstring TopBoxBody() {
  auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
  auto* body = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687)) : nullptr;
  return body ? body->GetLabel() : std::wstring();
}

// The first event dialog of the country whose event it is, or a hand-over
// box, whichever comes first while the computer's turn and the impulse's
// end ask the player for what is not his; the questions of others answered.
enum class eCame { kNothing, kEvent, kHandOver };
eCame WaitForEventOrHandOver(int eventId) {
  screendriver::cImpulseDialogAnswerer answer;
  uint64_t lastBox = 0;
  for (int i = 0; i < 3000; ++i) {
    {
      cGameLockGuard lock;
      if (screendriver::ShownTopDialog<cDialogPbemHandOver>()) return eCame::kHandOver;
      auto* event = screendriver::ShownTopDialog<cDialogEventu>();
      if (event && event->Event().eventID == eventId) return eCame::kEvent;
      if (!answer()) {
        if (auto* box = screendriver::ShownTopDialog<cDialogTekstowy>(); box && box->Serial() != lastBox) {
          lastBox = box->Serial();
          PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }
      }
    }
    sys::SleepMs(100);
  }
  return eCame::kNothing;
}

bool LeaveByHandOverBox() { return screendriver::ClickTopDialogControl(kBoxOk, AtScenarioList); }

// Ends the country's turn and leaves by the hand-over box that follows.
bool PlayAndHandOver(int country) {
  if (!WaitForTurnOf(country) || !screendriver::EndTurnOf(country)) return false;
  return WaitForEventOrHandOver(0) == eCame::kHandOver && LeaveByHandOverBox();
}

// "Duel" begun, Anna's Germany to play.
bool BeginTheDuel(screendriver::Player& p) {
  return screendriver::SeatAnEmailDuel(p, L"Duel") && p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); });
}

// Text as the keyboard types it into the box with the focus.
void Type(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

std::wstring EditText(int id) {
  cMenu* menu = g_CurrentMenu;
  auto* edit = menu ? dynamic_cast<CDXUTEditBox*>(menu->dialog.FindControl(id)) : nullptr;
  return edit ? std::wstring(edit->GetText()) : std::wstring();
}

// The game's folder stands in data\pbem beside the machine's own files: a
// name that is one of them, in any case, is refused where it is typed, with
// the box of the other bad names and a line that says why; no folder is made.
TEST(PbemGamesOnScreen, ANameOfTheMachinesOwnFileIsRefusedWhereItIsTyped) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  std::atomic<int> steps{0};
  std::wstring body, expected, typed;
  screendriver::Player player;
  EXPECT_EQ(player.Run([&](screendriver::Player& p) {
    if (!screendriver::SeatAnEmailDuel(p, L"New pbem")) return;
    // The e-mail tab, the name box: its old name rubbed out, the new typed.
    if (!ClickMenu(208, 1, [] {
          const CDXUTControl* box = g_CurrentMenu.load() ? g_CurrentMenu.load()->dialog.FindControl(236) : nullptr;
          return box && box->visible;
        }))
      return;
    if (!ClickMenu(236, -1, [] { return true; })) return;
    PushKey(SDLK_END, SDL_SCANCODE_END);
    for (int i = 0; i < 20; ++i) PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type("HandOvers.TXT");
    if (!WaitUnderGameLock([] { return EditText(236) == L"HandOvers.TXT"; }, 50)) return;
    steps = 1;
    if (!ClickMenu(246, -1, [] { return !AtSettings() || !TopBoxBody().empty(); })) return;
    cGameLockGuard lock;
    body = TopBoxBody();
    expected = TextBase().GetText("pbem_game_name_incorrect");
    typed = EditText(236);
    if (AtSettings()) steps = 2;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the name typed";
  EXPECT_EQ(steps.load(), 2) << "the game did not start";
  EXPECT_EQ(body, expected);
  EXPECT_EQ(typed, L"HandOvers.TXT") << "the name stays for the player to change";
  EXPECT_EQ(log.Count(L"WARNING: 'HandOvers.TXT' cannot name a play-by-e-mail game: data\\pbem holds this "
                      L"computer's own file handovers.txt"),
            1);
  EXPECT_EQ(log.Count(expected), 1) << "the box's text in the log";
  EXPECT_FALSE(fs::exists(log.dir().path() / "data/pbem/HandOvers.TXT"));
}

class PbemEventSaveOnScreen : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log_));
    // Nobody reads the computer's battles here: they show no result.
    screendriver::AddSettings(log_, "[Delay]\r\nAICombatResult=0\r\n");
    fs::copy(A(), B(), fs::copy_options::recursive);
  }
  fs::path A() const { return log_.dir().path(); }
  fs::path B() const { return machineB_.path(); }

  // One start of the program at the machine's folder, played by `play`.
  int RunAt(const fs::path& machine, const std::function<void(screendriver::Player&)>& play) {
    lastMachine_ = machine;
    cwd_.reset();
    if (machine != A()) cwd_ = std::make_unique<testutil::ScopedCwd>(machine);
    ConsoleLog().Restart();
    screendriver::KeepWhatAStartLeaves();
    screendriver::Player player;
    const int code = player.Run(play);
    if (HasFailure()) PrintLastLogTail();
    return code;
  }
  // The log of the machine the last start ran at, where it wrote.
  void PrintLastLogTail() const { screendriver::PrintLogTailOf(lastMachine_); }
  // What the player sent goes to the other machine.
  static void Send(const fs::path& from, const fs::path& to) {
    fs::remove_all(to / "data/pbem/Duel");
    fs::create_directories(to / "data/pbem");
    fs::copy(from / "data/pbem/Duel", to / "data/pbem/Duel", fs::copy_options::recursive);
  }
  // The player repo.dat records for the game at the machine.
  int RecordedPlayer(const fs::path& machine) {
    testutil::ScopedCwd here(machine);
    return cPbemRepository::FindLocalPlayer(L"Duel").value_or(0);
  }

  testutil::LogCapture log_;
  testutil::TempDir machineB_;
  std::unique_ptr<testutil::ScopedCwd> cwd_;
  fs::path lastMachine_;
};

TEST_P(PbemEventSaveOnScreen, SaveAndExitAtHisEventLeavesTheSecondPlayerHisGame) {
  const bool playedBefore = GetParam();
  if (playedBefore) {
    // Ben's machine played an earlier "Duel", in which he was player 1.
    testutil::ScopedCwd here(B());
    ASSERT_TRUE(cPbemRepository::SetLocalPlayer(1, L"Duel"));
    ASSERT_TRUE(cPbemHandOvers::Record(sPbemHandOver{L"Duel", 12345, 9, 2, 3, kGermany}));
  }

  // Anna begins the game and sends her turn. The copy she sent is hers no
  // more: her machine refuses it and says why in its log.
  std::atomic<int> steps{0};
  std::wstring ownRefusal, refusalText;
  bool ownRefusalLogged = false;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (!BeginTheDuel(p) || !PlayAndHandOver(kGermany)) return;
    steps = 1;
    if (!LoadTheEmailGameFromTheList()) return;
    steps = 2;
    if (!ClickMenu(246, -1, [] { return !TopBoxBody().empty(); })) return;
    steps = 3;
    {
      cGameLockGuard lock;
      ownRefusal = TopBoxBody();
      refusalText = TextBase().GetText("already_played_pbem_game");
    }
    ownRefusalLogged = screendriver::LogText().find(L"\r\n" + refusalText + L"\r\n") != std::wstring::npos;
    if (!screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return ModalDialogStack.empty(); })) return;
    steps = 4;
    if (!screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, AtScenarioList)) return;
    steps = 5;
  }), 0);
  if (steps.load() != 5) PrintLastLogTail();
  ASSERT_EQ(steps.load(), 5) << "1 Anna's turn sent, 2 its copy loaded at her machine, 3 refused, 4 the box closed, "
                                "5 back at the list";
  EXPECT_EQ(ownRefusal, refusalText);
  EXPECT_TRUE(ownRefusalLogged) << "the refusal of her own hand-over is in her log";
  Send(A(), B());

  // Ben plays the Kingdom; in the dummy's turn his event is asked, and he
  // saves to leave from it. The program ends itself.
  steps = 0;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p) || !StartFromSettings()) return;
    steps = 1;
    if (!WaitForTurnOf(kUnitedKingdom) || !screendriver::EndTurnOf(kUnitedKingdom)) return;
    if (WaitForEventOrHandOver(kExpeditionaryForce) != eCame::kEvent) return;
    steps = 2;
    int saveAndExit = 0;
    {
      cGameLockGuard lock;
      auto* event = screendriver::ShownTopDialog<cDialogEventu>();
      if (!event) return;
      saveAndExit = cDialogEventu::kFirstOption + 1 + event->Event().GetOptionCount();
    }
    if (!screendriver::ClickTopDialogControl(
            saveAndExit, [] { return screendriver::ShownTopDialog<cDialogPbemSavedToLeave>() != nullptr; }))
      return;
    steps = 3;
    // The game itself goes at the window's close without the lock; the box is read instead.
    if (!screendriver::ClickTopDialogControl(
            kBoxOk, [] { return screendriver::ShownTopDialog<cDialogPbemSavedToLeave>() == nullptr; }))
      return;
    steps = 4;
  }), 0);
  if (steps.load() != 4) PrintLastLogTail();
  ASSERT_EQ(steps.load(), 4) << "1 Ben's start, 2 his event asked, 3 saved, 4 the program ended";
  EXPECT_EQ(RecordedPlayer(B()), kBen);

  // Ben starts the program again and loads his game: his event is asked
  // again, and once answered, the impulse's end sends the game to Anna.
  steps = 0;
  eCame came = eCame::kNothing;
  std::wstring barAtHandOver;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p) || !StartFromSettings()) return;
    steps = 1;
    came = WaitForEventOrHandOver(kExpeditionaryForce);
    if (came == eCame::kNothing) return;
    if (came == eCame::kEvent && WaitForEventOrHandOver(0) != eCame::kHandOver) return;
    steps = 2;
    {
      cGameLockGuard lock;
      auto* bar = g_InfoPanel ? dynamic_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControl(332)) : nullptr;
      barAtHandOver = bar ? bar->GetLabel() : L"?";
    }
    LeaveByHandOverBox();
  }), 0);
  if (steps.load() != 2) PrintLastLogTail();
  ASSERT_EQ(steps.load(), 2) << "1 the saved game started, 2 handed over";
  EXPECT_EQ(came, eCame::kEvent) << "Ben's event is asked again at his machine";
  EXPECT_EQ(barAtHandOver, L"United Kingdom") << "his own country's bar under the hand-over box";
  EXPECT_EQ(RecordedPlayer(B()), kBen) << "his machine still knows him as the Kingdom's player";
  // A fresh folder never held anything to lock Ben out with: the chain to
  // here is its control.
  if (!playedBefore) return;
  Send(B(), A());

  // The game goes on: Anna's next turn starts at hers and goes to Ben, whose
  // next turn starts at his.
  steps = 0;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p) || !StartFromSettings() || !PlayAndHandOver(kGermany)) return;
    steps = 1;
  }), 0);
  if (steps.load() != 1) PrintLastLogTail();
  ASSERT_EQ(steps.load(), 1) << "Anna's turn from Ben's copy";
  Send(A(), B());
  steps = 0;
  std::wstring refused;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p)) return;
    if (!ClickMenu(246, -1, [] { return !AtSettings() || !TopBoxBody().empty(); })) return;
    {
      cGameLockGuard lock;
      refused = TopBoxBody();
    }
    if (!WaitForTurnOf(kUnitedKingdom)) return;
    steps = 1;
  }), 0);
  EXPECT_EQ(refused, L"") << "Ben's turn from Anna's copy";
  EXPECT_EQ(steps.load(), 1) << "Ben's turn from Anna's copy";
}

INSTANTIATE_TEST_SUITE_P(BenFolder, PbemEventSaveOnScreen, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("PlayedAnEarlierGameOfTheName")
                                             : std::string("Fresh");
                         });

}  // namespace pbemgamesonscreen
