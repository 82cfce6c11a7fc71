// An e-mail game between two game folders, each a machine, each started as
// its player starts it: the fixture and the player's steps the e-mail tests
// share.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "files/info_ini.h"
#include "rules/pbem_registry.h"
#include "platform/text.h"
#include "rules/worker_thread.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/pbem_dialogs.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "world/country.h"
#include "world/game.h"

namespace pbemtwofolders {

inline constexpr int kGermany = 1, kUnitedKingdom = 3;
inline constexpr int kAnna = 1, kBen = 2;
inline constexpr int kBannerId = 730;
inline constexpr int kBoxOk = 688;  // the OK of a text box; the hand-over box's way to the menus

inline bool AtSettings() { return dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load()) != nullptr; }
inline bool AtScenarioList() { return !g_Game && dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()) != nullptr; }

// The body of the text box on top; empty when none shows.
inline std::wstring TopBoxBody() {
  auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
  auto* body = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687)) : nullptr;
  return body ? body->GetLabel() : std::wstring();
}

// The settings' start button once: the box that refused the start, or
// empty when play began.
inline std::wstring StartedOrRefused() {
  if (!screendriver::ClickMenu(246, -1, [] { return !AtSettings() || !TopBoxBody().empty(); }))
    return L"(Start did nothing)";
  cGameLockGuard lock;
  return TopBoxBody();
}

// What Start says of a copy of "Duel" that stands at the turn of another
// player (`whose`, of `country`) than the machine's own (`here`); under the
// game lock.
inline std::wstring CopyAtAnotherPlayersTurn(const wchar_t* whose, const wchar_t* country, const wchar_t* here) {
  return text::Format(TextBase().GetText("pbem_copy_at_another_players_turn"), std::wstring(L"Duel"),
                      std::wstring(whose), std::wstring(country), std::wstring(here));
}

// The refusal closed, and Esc back to the list of e-mail games.
inline bool BackToTheListAfterARefusal() {
  return screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return ModalDialogStack.empty(); }) &&
         screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, AtScenarioList);
}

// The country's turn stands bare: its banner closed, the events that waited
// for its player answered, and the worker idle.
inline bool TurnReady(int country) {
  const cGame* g = g_Game;
  return g && g->GetGameState() == kStateHumanTurn && g->controller.country && g->controller.country->id == country &&
         ModalDialogStack.empty() && WorkerIdle() && g->pbemWaitingEvents.empty();
}

// Waits for the country's turn as its player does: the events asked
// answered with their first option, the new turn's banner closed by a click.
// `look`, under the game lock, sees the game at each look meanwhile.
inline bool WaitForTurnOf(int country, const std::function<void()>& look = {}) {
  screendriver::cImpulseDialogAnswerer answer;
  uint64_t lastBanner = 0;
  int bannerTenths = 0;
  for (screendriver::cGameWait wait(2400);;) {
    {
      cGameLockGuard lock;
      if (TurnReady(country)) return true;
      if (look) look();
      const cDialog* top = TopDialog.load();
      // Clicked again now and then: a busy frame may lose the click.
      if (!answer() && top && top->id == kBannerId && (top->Serial() != lastBanner || ++bannerTenths % 20 == 0)) {
        lastBanner = top->Serial();
        screendriver::PushClick(512, 400);
      }
    }
    if (!wait.Next()) return false;
  }
}

// The first event dialog of the country whose event it is, or a hand-over
// box, whichever comes first while the computer's turn and the impulse's
// end ask the player for what is not his; the questions of others answered.
// `look`, under the game lock, sees the game until then, the hand-over
// box's moment included.
enum class eCame { kNothing, kEvent, kHandOver };
inline eCame WaitForEventOrHandOver(int eventId, const std::function<void()>& look = {}) {
  screendriver::cImpulseDialogAnswerer answer;
  uint64_t lastBox = 0;
  for (screendriver::cGameWait wait(3000);;) {
    {
      cGameLockGuard lock;
      if (look) look();
      if (screendriver::ShownTopDialog<cDialogPbemHandOver>()) return eCame::kHandOver;
      auto* event = screendriver::ShownTopDialog<cDialogEventu>();
      if (event && event->Event().eventID == eventId) return eCame::kEvent;
      if (!answer()) {
        if (auto* box = screendriver::ShownTopDialog<cDialogTekstowy>(); box && box->Serial() != lastBox) {
          lastBox = box->Serial();
          screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }
      }
    }
    if (!wait.Next()) return eCame::kNothing;
  }
}

inline bool LeaveByHandOverBox() { return screendriver::ClickTopDialogControl(kBoxOk, AtScenarioList); }

// Ends the country's turn and leaves by the hand-over box that follows.
inline bool PlayAndHandOver(int country) {
  if (!WaitForTurnOf(country) || !screendriver::EndTurnOf(country)) return false;
  return WaitForEventOrHandOver(0) == eCame::kHandOver && LeaveByHandOverBox();
}

// "Duel" (or the name given) begun at the settings, Germany Anna's, the
// Kingdom Ben's: Anna's Germany to play.
inline bool BeginTheDuelAs(screendriver::Player& p, const wchar_t* name) {
  return screendriver::SeatAnEmailDuel(p, name) &&
         p.Until(L"============== Enjoy your game :)", [] { screendriver::PushClick(880, 684); });
}
inline bool BeginTheDuel(screendriver::Player& p) { return BeginTheDuelAs(p, L"Duel"); }

// The e-mail games' tab of the scenario list, and on to the settings of the
// game selected there; `atList` looks at the list or selects a row first,
// and false from it stops. Each step that does not come names itself.
inline bool LoadTheEmailGameFromTheList(const std::function<bool()>& atList = {}) {
  if (!screendriver::ClickMenu(178, 2, [] {
        auto* list = dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load());
        return list && list->listKind == cScenarioMenu::kPbemGame;
      })) {
    ADD_FAILURE() << "the e-mail games' tab did not open";
    return false;
  }
  if (atList && !atList()) return false;
  // The list gives way to the loading screen at once; the load takes its time.
  if (!screendriver::ClickMenu(200, -1, [] { return !dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()); })) {
    ADD_FAILURE() << "the e-mail game did not begin loading";
    return false;
  }
  if (!screendriver::WaitUnderGameLock(AtSettings, 1200)) {
    ADD_FAILURE() << "the loaded e-mail game did not reach its settings";
    return false;
  }
  return true;
}

// The same from the intro.
inline bool OpenTheEmailGame(screendriver::Player& p, const std::function<bool()>& atList = {}) {
  if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) {
    ADD_FAILURE() << "no main menu";
    return false;
  }
  if (!p.Until(L"----- SinglePlayer Menu -----", [] { screendriver::PushClick(512, 275); })) {
    ADD_FAILURE() << "no scenario list";
    return false;
  }
  return LoadTheEmailGameFromTheList(atList);
}

class PbemTwoFolders : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log_));
    // Nobody reads the computer's battles here: they show no result.
    screendriver::AddSettings(log_, "[Delay]\r\nAICombatResult=0\r\n");
    std::filesystem::copy(A(), B(), std::filesystem::copy_options::recursive);
  }
  std::filesystem::path A() const { return log_.dir().path(); }
  std::filesystem::path B() const { return machineB_.path(); }

  // One start of the program at the machine's folder, played by `play`.
  int RunAt(const std::filesystem::path& machine, const std::function<void(screendriver::Player&)>& play) {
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
  // The log of the last start when it stopped before the step it was to reach.
  void StepsReached(const std::atomic<int>& steps, int expected) const {
    if (steps.load() != expected) PrintLastLogTail();
  }
  // Anna begins "Duel" at her machine and sends her first turn; the steps
  // reached, 1 once sent.
  int AnnaSendsHerFirstTurn() {
    std::atomic<int> steps{0};
    EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
      if (BeginTheDuel(p) && PlayAndHandOver(kGermany)) steps = 1;
    }), 0);
    StepsReached(steps, 1);
    return steps.load();
  }
  // What the player sent goes to the other machine, under the folder name.
  static void Send(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::string& folder = "Duel") {
    std::filesystem::remove_all(to / "data/pbem" / folder);
    std::filesystem::create_directories(to / "data/pbem");
    std::filesystem::copy(from / "data/pbem/Duel", to / "data/pbem" / folder,
                          std::filesystem::copy_options::recursive);
  }
  // The copy's Info.ini at the machine, as the game reads it.
  static sInfoIniData CopyAt(const std::filesystem::path& machine, const std::wstring& folder = L"Duel") {
    testutil::ScopedCwd here(machine);
    return ReadInfoIni(L"data\\pbem\\" + folder + L"\\%s");
  }
  // The player the machine's record names for the game whose copy stands in
  // its folder, read as the start reads it: for that game's stamp.
  static int RecordedPlayer(const std::filesystem::path& machine, const std::wstring& folder = L"Duel") {
    const sInfoIniData copy = CopyAt(machine, folder);
    EXPECT_GT(copy.pbemGameStamp, 0) << "a game begun by this version";
    testutil::ScopedCwd here(machine);
    return cPbemRepository::FindLocalPlayer(copy.pbemGameName, copy.pbemGameStamp, copy.pbemPlayers).value_or(0);
  }

  testutil::LogCapture log_;
  testutil::TempDir machineB_;
  std::unique_ptr<testutil::ScopedCwd> cwd_;
  std::filesystem::path lastMachine_;
};

}  // namespace pbemtwofolders
