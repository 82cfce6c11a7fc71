// E-mail games through the real entry and frame loop: the name a player
// types, and a game between two game folders as two machines play it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "files/info_ini.h"
#include "platform/files.h"
#include "pbem_two_folders.h"
#include "platform/text.h"
#include "rules/pbem_handovers.h"
#include "rules/pbem_registry.h"
#include "rules/worker_thread.h"
#include "label_fit.h"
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
#include "world/map.h"
#include "world/scripted_events.h"

// Inside the shared fixture's namespace: its names come before any other
// file's of the same batch.
namespace pbemtwofolders::pbemgamesonscreen {

namespace fs = std::filesystem;
using screendriver::ClickMenu;
using screendriver::MenuControl;
using screendriver::MenuEditText;
using screendriver::PushClick;
using screendriver::PushKey;
using screendriver::WaitUnderGameLock;

constexpr int kExpeditionaryForce = 1006;  // the Kingdom's, asked in the dummy's turn

// What the information bar shows: its country's name, and whose flag and
// production points stand beside it when they are not that country's own.
std::wstring BarShows() {
  auto* name = g_InfoPanel ? dynamic_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControl(332)) : nullptr;
  auto* points = g_InfoPanel ? dynamic_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControl(294)) : nullptr;
  auto* flag = g_InfoPanel ? dynamic_cast<CDXUTImage*>(g_InfoPanel->dialog.FindControl(331)) : nullptr;
  if (!name || !points || !flag || !g_Game) return L"no bar";
  std::wstring shows = name->GetLabel();
  for (const cCountry* c : g_Game->countries) {
    if (c->name != shows) continue;
    const cTextureSlot* own = c->GetFlagTexture();
    if (!own || flag->texture != own->texture()) shows += L" beside another flag";
    if (points->GetLabel() != text::Format(L"%.0f", c->productionPoints)) shows += L" beside other points";
  }
  return shows;
}

// Gathers, for WaitForTurnOf, what the bar shows while the computer plays
// before the turn, each change once.
std::function<void()> BarsWhileTheComputerPlays(std::vector<std::wstring>& bars) {
  return [&bars] {
    if (g_Game && g_Game->GetGameState() == kStateComputerPhase && (bars.empty() || bars.back() != BarShows()))
      bars.push_back(BarShows());
  };
}

// The settings' start button, until play began.
bool StartFromSettings() { return ClickMenu(246, -1, [] { return g_CurrentMenu.load() == nullptr && g_Game; }); }

// What the bar showed and who played meanwhile, each change once.
struct sBarsWhilePlayed {
  std::vector<std::wstring> bars, acting;
  void Read() {
    const cGame* g = g_Game;
    if (!g) return;
    const std::wstring bar = BarShows();
    if (bars.empty() || bars.back() != bar) bars.push_back(bar);
    const std::wstring who = g->controller.country ? g->controller.country->name : L"nobody";
    if (acting.empty() || acting.back() != who) acting.push_back(who);
  }
};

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
    screendriver::TypeText("HandOvers.TXT");
    if (!WaitUnderGameLock([] { return MenuEditText(236) == L"HandOvers.TXT"; }, 50)) return;
    steps = 1;
    if (!ClickMenu(246, -1, [] { return !AtSettings() || !TopBoxBody().empty(); })) return;
    cGameLockGuard lock;
    body = TopBoxBody();
    expected = text::Format(TextBase().GetText("pbem_game_name_incorrect"),
                            L"data/pbem holds this computer's own file handovers.txt");
    typed = MenuEditText(236);
    if (AtSettings()) steps = 2;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the name typed";
  EXPECT_EQ(steps.load(), 2) << "the game did not start";
  EXPECT_EQ(body, expected);
  EXPECT_EQ(typed, L"HandOvers.TXT") << "the name stays for the player to change";
  EXPECT_EQ(log.Count(L"WARNING: 'HandOvers.TXT' cannot name a play-by-e-mail game: data/pbem holds this "
                      L"computer's own file handovers.txt"),
            1);
  EXPECT_EQ(log.Count(expected), 1) << "the box's text in the log";
  EXPECT_FALSE(fs::exists(log.dir().path() / "data/pbem/HandOvers.TXT"));
}

class PbemEventSaveOnScreen : public PbemTwoFolders, public ::testing::WithParamInterface<bool> {};

// Where the map's view is going, read under the game lock.
std::pair<float, float> ViewTarget() {
  const cMap* map = g_Game ? g_Game->map : nullptr;
  return map ? std::pair{map->targetX, map->targetY} : std::pair{-1.0f, -1.0f};
}

TEST_P(PbemEventSaveOnScreen, SaveAndExitAtHisEventLeavesHisGameToHisMachineAlone) {
  const bool playedBefore = GetParam();
  if (playedBefore) {
    // Ben's machine played an earlier "Duel", in which he was player 1.
    testutil::ScopedCwd here(B());
    ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Duel", 0, 1));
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
  EXPECT_EQ(RecordedPlayer(A()), kAnna) << "her hand-over in mid-impulse recorded her for this game";
  Send(A(), B());

  // Ben plays the Kingdom; in the dummy's turn his event is asked, and he
  // saves to leave from it. The program ends itself.
  steps = 0;
  std::pair<float, float> viewAtHisTurn;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p) || !StartFromSettings()) return;
    steps = 1;
    if (!WaitForTurnOf(kUnitedKingdom) || !screendriver::WaitForViewAtRest()) return;
    {
      cGameLockGuard lock;
      viewAtHisTurn = ViewTarget();
    }
    if (!screendriver::EndTurnOf(kUnitedKingdom)) return;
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

  // The copy stands at his seat though the dummy acts in it: given to Anna's
  // machine, which sent an earlier turn of it, Start refuses it there. Her
  // machine is the same in both rows: one row tells.
  if (!playedBefore) {
    Send(B(), A());
    steps = 0;
    std::wstring refusedAtAnna, notHers;
    EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
      if (!OpenTheEmailGame(p)) return;
      refusedAtAnna = StartedOrRefused();
      cGameLockGuard lock;
      notHers = CopyAtAnotherPlayersTurn(L"Ben", L"United Kingdom", L"Anna");
      steps = 1;
    }), 0);
    ASSERT_EQ(steps.load(), 1) << "Ben's saved copy loaded at Anna's machine";
    EXPECT_EQ(refusedAtAnna, notHers) << "his copy saved at his event in the dummy's turn, at her machine";
    EXPECT_EQ(RecordedPlayer(A()), kAnna);
  }

  // Ben starts the program again and loads his game: his event is asked
  // again, and once answered, the impulse's end sends the game to Anna.
  steps = 0;
  eCame came = eCame::kNothing;
  std::wstring barAtHandOver;
  std::pair<float, float> viewAtEvent;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p) || !StartFromSettings()) return;
    steps = 1;
    came = WaitForEventOrHandOver(kExpeditionaryForce);
    if (came == eCame::kNothing) return;
    if (came == eCame::kEvent) {
      cGameLockGuard lock;
      viewAtEvent = ViewTarget();
    }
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
  EXPECT_EQ(viewAtEvent, viewAtHisTurn) << "the event asked again stands on his own country's view";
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


// What Ben's machine did with an older game "Duel", in which he was
// player 2, before a new "Duel" came in which he is player 1.
// His number, and Anna's, in the new game.
constexpr int kBenNow = 1, kAnnaNow = 2;
enum class eOlderGame {
  kNone,
  kSentHisTurnOn,
  kLoadedAndQuitInMidTurn,
  kLoadedThenGivenTheCopyAtAnnasSeat,
  kSavedAndExitedAtHisEvent,
  kRecordOfZero
};
struct sOlderGameRow {
  const char* what;
  const char* name;  // of the test
  eOlderGame older;
};
void PrintTo(const sOlderGameRow& row, std::ostream* os) { *os << row.what; }
// A row is a test of its own, each starting from the two games begun anew:
// the rows run side by side.
const sOlderGameRow kOlderGameRows[] = {
    {"a fresh folder", "AFreshFolder", eOlderGame::kNone},
    {"his turn of the older game sent on at the impulse's end", "HisTurnSentOn", eOlderGame::kSentHisTurnOn},
    {"the older game loaded and left in mid-turn", "LoadedAndLeftInMidTurn", eOlderGame::kLoadedAndQuitInMidTurn},
    {"the older game loaded, then its copy at Anna's seat given to him", "LoadedThenGivenTheCopyAtAnnasSeat",
     eOlderGame::kLoadedThenGivenTheCopyAtAnnasSeat},
    {"saved and exited at his event of the older game", "SavedAndExitedAtHisEvent",
     eOlderGame::kSavedAndExitedAtHisEvent},
    {"a record of 0 from an older version", "ARecordOfZero", eOlderGame::kRecordOfZero},
};

class PbemOlderGameOfTheName : public PbemTwoFolders, public ::testing::WithParamInterface<sOlderGameRow> {
protected:
  // Ben's machine's e-mail folder as it stands, and back again.
  void KeepBensEmailFolder(const fs::path& to) {
    fs::remove_all(to);
    fs::copy(B() / "data/pbem", to, fs::copy_options::recursive);
  }
  void PutBackBensEmailFolder(const fs::path& from) {
    fs::remove_all(B() / "data/pbem");
    fs::copy(from, B() / "data/pbem", fs::copy_options::recursive);
  }
  // Anna begins the older "Duel" (Anna 1, Ben 2) and sends her turn to Ben,
  // whose e-mail folder is kept in olderAtBen_. Later she clears her older
  // game and begins a new "Duel" with the players entered the other way
  // round: Ben 1, Anna 2; her turn, which goes to Ben, is kept in newCopy_.
  void BeginTheOlderAndTheNewDuel() {
    ASSERT_EQ(AnnaSendsHerFirstTurn(), 1) << "the older game's first turn sent";
    EXPECT_EQ(RecordedPlayer(A()), kAnna) << "her hand-over in mid-impulse";
    Send(A(), B());
    KeepBensEmailFolder(olderAtBen_);

    fs::remove_all(A() / "data/pbem/Duel");
    std::atomic<int> steps{0};
    EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
      if (!screendriver::SeatAnEmailDuel(p, L"Duel")) return;
      {
        cGameLockGuard lock;
        g_Game->pbemPlayers = {{kBenNow, L"Ben", L"ben@example.org"}, {kAnnaNow, L"Anna", L"anna@example.org"}};
        g_Game->GetCountry(kGermany)->pbemPlayerId = kAnnaNow;
        g_Game->GetCountry(kUnitedKingdom)->pbemPlayerId = kBenNow;
      }
      if (p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); }) && PlayAndHandOver(kGermany))
        steps = 1;
    }), 0);
    ASSERT_EQ(steps.load(), 1) << "the new game's first turn sent";
    EXPECT_EQ(RecordedPlayer(A()), kAnnaNow) << "her number in the new game";
    fs::copy(A() / "data/pbem/Duel", newCopy_, fs::copy_options::recursive);
  }
  // Ben's turn of the older game played at his machine and sent on: what
  // he sent stands at Anna's seat, kept in olderAtAnnasSeat_. True once sent.
  bool SendHisOlderTurnOn() {
    std::atomic<int> steps{0};
    EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
      if (OpenTheEmailGame(p) && StartFromSettings() && PlayAndHandOver(kUnitedKingdom)) steps = 1;
    }), 0);
    fs::remove_all(olderAtAnnasSeat_);
    fs::copy(B() / "data/pbem/Duel", olderAtAnnasSeat_, fs::copy_options::recursive);
    return steps.load() == 1;
  }
  // Ben's copy loaded and started; what refused it, if anything did.
  std::wstring StartAtBen(std::atomic<int>& steps, bool thenHandOver) {
    std::wstring refused;
    EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
      if (!OpenTheEmailGame(p)) return;
      steps = 1;
      refused = StartedOrRefused();
      if (!refused.empty() || !WaitForTurnOf(kUnitedKingdom)) return;
      steps = 2;
      if (thenHandOver && PlayAndHandOver(kUnitedKingdom)) steps = 3;
    }), 0);
    return refused;
  }
  // Ben's machine given the copy at Anna's seat: true when its start is
  // refused as a copy at another player's turn.
  bool CopyAtAnnasSeatRefusedAtBen(const fs::path& copy) {
    fs::remove_all(B() / "data/pbem/Duel");
    fs::copy(copy, B() / "data/pbem/Duel", fs::copy_options::recursive);
    std::wstring refused, expected;
    EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
      if (!OpenTheEmailGame(p)) return;
      refused = StartedOrRefused();
      cGameLockGuard lock;
      expected = CopyAtAnotherPlayersTurn(L"Anna", L"Germany", L"Ben");
    }), 0);
    EXPECT_EQ(refused, expected);
    return !expected.empty() && refused == expected;
  }

  testutil::TempDir kept_;
  const fs::path olderAtBen_ = kept_.path() / "older", newCopy_ = kept_.path() / "new",
                 olderAtAnnasSeat_ = kept_.path() / "older at Anna's seat";
};

// The rule: a machine's recorded player holds only for the game it was
// recorded for, never for another game of the same name, whatever the
// machine did with the older one; a record of 0 is no record. Each row's
// control is the record the older game left at Ben's machine, which the
// new game's copy must not be judged by; the fresh folder is the table's.
// Every writer files it with its game's stamp: read as the start reads it,
// it stands for the older game after each of his steps, and a copy of that
// game at Anna's seat is refused at his machine.
TEST_P(PbemOlderGameOfTheName, ARecordedPlayerHoldsOnlyForTheGameItWasRecordedFor) {
  const sOlderGameRow& row = GetParam();
  SCOPED_TRACE(row.what);
  ASSERT_NO_FATAL_FAILURE(BeginTheOlderAndTheNewDuel());
  std::atomic<int> steps{0};
  fs::remove_all(B() / "data/pbem");
  if (row.older != eOlderGame::kNone) PutBackBensEmailFolder(olderAtBen_);
  switch (row.older) {
    case eOlderGame::kNone:
      break;
    case eOlderGame::kSentHisTurnOn:
      if (SendHisOlderTurnOn()) steps = 1;
      // With handovers.txt gone, his record alone keeps what he sent from
      // starting here as Anna's Germany.
      EXPECT_EQ(RecordedPlayer(B()), kBen) << "his number in the older game, after his hand-over";
      fs::remove(B() / "data/pbem/handovers.txt");
      EXPECT_TRUE(CopyAtAnnasSeatRefusedAtBen(olderAtAnnasSeat_)) << "his own hand-over, handovers.txt gone";
      break;
    case eOlderGame::kLoadedAndQuitInMidTurn:
    case eOlderGame::kLoadedThenGivenTheCopyAtAnnasSeat:
      if (row.older == eOlderGame::kLoadedThenGivenTheCopyAtAnnasSeat) {
        // The copy at Anna's seat comes from his turn sent on; then his
        // machine stands as before it, with the older game only received.
        ASSERT_TRUE(SendHisOlderTurnOn()) << "the copy at Anna's seat made";
        PutBackBensEmailFolder(olderAtBen_);
      }
      EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
        if (OpenTheEmailGame(p) && StartFromSettings() && WaitForTurnOf(kUnitedKingdom)) steps = 1;
      }), 0);
      if (row.older == eOlderGame::kLoadedAndQuitInMidTurn) break;
      // His machine knows him as the Kingdom's player of this game: a copy
      // that stands at Anna's seat is not his to play, though he never sent
      // one on from here.
      ASSERT_EQ(steps.load(), 1) << "the older game loaded";
      EXPECT_EQ(RecordedPlayer(B()), kBen) << "his number in the older game, after the load";
      EXPECT_FALSE(fs::exists(B() / "data/pbem/handovers.txt")) << "only the record can tell";
      EXPECT_TRUE(CopyAtAnnasSeatRefusedAtBen(olderAtAnnasSeat_)) << "a machine that only loaded the game";
      break;
    case eOlderGame::kSavedAndExitedAtHisEvent:
      EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
        if (!OpenTheEmailGame(p) || !StartFromSettings() || !WaitForTurnOf(kUnitedKingdom) ||
            !screendriver::EndTurnOf(kUnitedKingdom) || WaitForEventOrHandOver(kExpeditionaryForce) != eCame::kEvent)
          return;
        int saveAndExit = 0;
        {
          cGameLockGuard lock;
          auto* event = screendriver::ShownTopDialog<cDialogEventu>();
          if (!event) return;
          saveAndExit = cDialogEventu::kFirstOption + 1 + event->Event().GetOptionCount();
        }
        if (screendriver::ClickTopDialogControl(
                saveAndExit, [] { return screendriver::ShownTopDialog<cDialogPbemSavedToLeave>() != nullptr; }) &&
            screendriver::ClickTopDialogControl(
                kBoxOk, [] { return screendriver::ShownTopDialog<cDialogPbemSavedToLeave>() == nullptr; }))
          steps = 1;
      }), 0);
      break;
    case eOlderGame::kRecordOfZero: {
      testutil::ScopedCwd here(B());
      ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Duel", 0, 0));
      steps = 1;
      break;
    }
  }
  if (row.older != eOlderGame::kNone) {
    ASSERT_EQ(steps.load(), 1) << "Ben's machine did its part with the older game";
    EXPECT_EQ(RecordedPlayer(B()), row.older == eOlderGame::kRecordOfZero ? 0 : kBen)
        << "his number in the older game, as its start reads it";
    testutil::ScopedCwd here(B());
    std::string repo;
    ASSERT_TRUE(files::ReadAll("data/pbem/repo.dat", repo)) << "the older game is recorded at his machine";
    EXPECT_EQ(repo.size(), cPbemRepository::kRecordSize);
    EXPECT_EQ(static_cast<int>(repo[cPbemRepository::kNameUnits * 2]),
              row.older == eOlderGame::kRecordOfZero ? 0 : kBen)
        << "his number in repo.dat";
  }

  // The new game's copy comes to Ben's machine: it starts at his seat, and
  // his machine knows him as the new game's player 1. Past a record of 0 the
  // game plays on: the honest hand-overs both ways still start.
  fs::remove_all(B() / "data/pbem/Duel");
  fs::create_directories(B() / "data/pbem");
  fs::copy(newCopy_, B() / "data/pbem/Duel", fs::copy_options::recursive);
  const bool playsOn = row.older == eOlderGame::kRecordOfZero;
  steps = 0;
  const std::wstring refused = StartAtBen(steps, playsOn);
  EXPECT_EQ(refused, L"") << "the new game's copy is not refused";
  EXPECT_GE(steps.load(), 2) << "Ben's turn of the new game";
  EXPECT_EQ(RecordedPlayer(B()), kBenNow) << "his number in the new game";
  if (!playsOn) return;
  ASSERT_EQ(steps.load(), 3) << "Ben's turn of the new game sent on";
  EXPECT_EQ(RecordedPlayer(B()), kBenNow) << "after his hand-over at the impulse's end";
  Send(B(), A());
  steps = 0;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (OpenTheEmailGame(p) && StartFromSettings() && PlayAndHandOver(kGermany)) steps = 1;
  }), 0);
  ASSERT_EQ(steps.load(), 1) << "Anna's turn from Ben's copy";
  EXPECT_EQ(RecordedPlayer(A()), kAnnaNow) << "after her second hand-over";
  Send(A(), B());
  steps = 0;
  EXPECT_EQ(StartAtBen(steps, false), L"") << "Ben's turn from Anna's copy";
  EXPECT_EQ(steps.load(), 2) << "Ben's turn from Anna's copy";
}

INSTANTIATE_TEST_SUITE_P(BensMachine, PbemOlderGameOfTheName, ::testing::ValuesIn(kOlderGameRows),
                         [](const ::testing::TestParamInfo<sOlderGameRow>& info) {
                           return std::string(info.param.name);
                         });


// The menu's edit box emptied and the text typed into it.
bool TypeInto(int box, const std::string& utf8, const std::wstring& expected) {
  if (!ClickMenu(box, -1, [] { return true; })) return false;
  // Counted once: the game takes the first presses while the rest are pushed.
  size_t held = 0;
  {
    cGameLockGuard lock;
    held = MenuEditText(box).size();
  }
  PushKey(SDLK_END, SDL_SCANCODE_END);
  for (size_t i = 0; i < held + 2; ++i) PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  screendriver::TypeText(utf8);
  return WaitUnderGameLock([&] { return MenuEditText(box) == expected; }, 100);
}
// The name box emptied and the name typed into it.
bool TypeTheName(const std::string& utf8, const std::wstring& expected) { return TypeInto(236, utf8, expected); }

// The line under the e-mail settings that says which rule the name breaks;
// empty when it is hidden.
std::wstring NameFaultLine() {
  cMenu* menu = g_CurrentMenu;
  auto* line = menu ? dynamic_cast<CDXUTStatic*>(menu->dialog.FindControl(248)) : nullptr;
  return line && line->visible ? line->GetLabel() : std::wstring();
}

// Clicks a row of a list of the current menu until `done` holds.
template <typename F>
bool ClickMenuListRow(int id, int row, F done) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(id)) : nullptr;
      if (list && row < list->GetRowCount() && list->rowHeight > 0) {
        x = menu->dialog.x + list->x + 30;
        y = menu->dialog.y + list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2;
      }
    }
    if (x >= 0) PushClick(x, y);
    if (WaitUnderGameLock(done, 20)) return true;
  }
  return false;
}

std::wstring Said(const char* key, const std::wstring& what) { return text::Format(TextBase().GetText(key), what); }
std::wstring Fault(const char* key) { return TextBase().GetText(key); }

// The name box takes exactly the names the game can save, send and read
// back: a name outside them is refused at the start with the rule it
// breaks, which the line under the settings shows as it is typed, and a
// character the box keeps out is named as it is kept out. A new player's
// boxes start empty: what the player types is all they hold.
TEST(PbemGamesOnScreen, TheEmailTabSaysWhichRuleANameBreaksAndANewPlayersBoxesStartEmpty) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  std::string accented;  // "ö" takes two bytes
  for (int i = 0; i < 124; ++i) accented += "\xC3\xB6";
  const std::wstring longest = text::Utf8ToWide(accented.substr(0, 246) + "a");  // 247 bytes, the most
  const std::wstring tooLong = text::Utf8ToWide(accented);                       // 248 bytes
  struct sRow {
    std::string typed;
    std::wstring held;
    std::wstring fault;  // empty: the name is taken
  };
  std::vector<sRow> rows;
  std::atomic<int> steps{0};
  std::vector<std::wstring> lines, boxes, expectedLines, expectedBoxes;
  std::wstring refusedLine, heldAfterSlash, newName, newMail, typedName;
  screendriver::Player player;
  EXPECT_EQ(player.Run([&](screendriver::Player& p) {
    if (!screendriver::SeatAnEmailDuel(p, L"New pbem")) return;
    {
      cGameLockGuard lock;
      const std::wstring lengthFault = text::Format(TextBase().GetText("pbem_name_fault_long"), 247);
      rows = {
          {".Duel", L".Duel", Fault("pbem_name_fault_dot")},
          {"...", L"...", Fault("pbem_name_fault_dot")},
          {"Duel ", L"Duel ", Fault("pbem_name_fault_blank")},
          {accented, tooLong, lengthFault},
          {accented.substr(0, 246) + "a", longest, L""},
          {"Zw\xC3\xB6lf L\xC3\xA4nder \xD0\x94\xD1\x83\xD1\x8D\xD0\xBB\xD1\x8C", L"Zwölf Länder Дуэль", L""},
      };
    }
    if (!ClickMenu(208, 1, [] {
          const CDXUTControl* box = g_CurrentMenu.load() ? g_CurrentMenu.load()->dialog.FindControl(236) : nullptr;
          return box && box->visible;
        }))
      return;
    steps = 1;
    for (const sRow& row : rows) {
      if (!TypeTheName(row.typed, row.held)) return;
      cGameLockGuard lock;
      lines.push_back(NameFaultLine());
      expectedLines.push_back(row.fault.empty() ? L"" : Said("pbem_game_name_fault_line", row.fault));
    }
    steps = 2;
    // Refused at the start with its rule; the box closed, the next tried.
    for (const sRow& row : rows) {
      if (row.fault.empty()) continue;
      if (!TypeTheName(row.typed, row.held)) return;
      boxes.push_back(StartedOrRefused());
      {
        cGameLockGuard lock;
        expectedBoxes.push_back(Said("pbem_game_name_incorrect", row.fault));
      }
      if (!screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return ModalDialogStack.empty(); })) return;
    }
    steps = 3;
    // A "/" typed is kept out, and the line says so.
    if (!TypeTheName("a", L"a")) return;
    screendriver::TypeText("/");
    screendriver::TypeText("b");
    if (!WaitUnderGameLock([] { return MenuEditText(236) == L"ab"; }, 50)) return;
    {
      cGameLockGuard lock;
      heldAfterSlash = MenuEditText(236);
      refusedLine = NameFaultLine();
    }
    steps = 4;
    // The players' list: Anna, Ben, then the row of a new player.
    if (!ClickMenuListRow(238, 2, [] {
          auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
          return menu && menu->selectedPlayerId == 0 && MenuEditText(240) != L"Anna" && MenuEditText(240) != L"Ben";
        }))
      return;
    {
      cGameLockGuard lock;
      newName = MenuEditText(240);
      newMail = MenuEditText(242);
    }
    if (!ClickMenu(240, -1, [] { return true; })) return;
    screendriver::TypeText("First");
    if (!WaitUnderGameLock([] { return MenuEditText(240).find(L"First") != std::wstring::npos; }, 50)) return;
    {
      cGameLockGuard lock;
      typedName = MenuEditText(240);
    }
    steps = 5;
  }), 0);
  ASSERT_EQ(steps.load(), 5) << "1 the e-mail tab, 2 names typed, 3 refused at the start, 4 a slash typed, "
                                "5 a new player typed";
  EXPECT_EQ(lines, expectedLines) << "the line under the settings, as each name is typed";
  EXPECT_EQ(boxes, expectedBoxes) << "the box that refuses the start";
  EXPECT_EQ(heldAfterSlash, L"ab");
  EXPECT_EQ(refusedLine, Said("pbem_name_char_kept_out", L"/")) << "the character kept out is named";
  EXPECT_EQ(newName, L"") << "no text of ours in a new player's name box";
  EXPECT_EQ(newMail, L"") << "nor in his address box";
  EXPECT_EQ(typedName, L"First");
  EXPECT_FALSE(fs::exists(log.dir().path() / "data/pbem/.Duel"));
}

// The row of the current menu's list whose data is `data`; -1 when none.
int MenuListRowOf(int id, int data) {
  cGameLockGuard lock;
  auto* list = MenuControl<CDXUTListBox>(id);
  for (int row = 0; list && row < list->GetRowCount(); ++row)
    if (list->RowAt(row)->data == data) return row;
  return -1;
}

// What the countries' list of the settings shows in the country's control
// column; empty when it has no row of it.
std::wstring ControlShownFor(int country) {
  auto* list = MenuControl<CDXUTListBox>(216);
  for (int row = 0; list && row < list->GetRowCount(); ++row)
    if (list->RowAt(row)->data == country && list->RowAt(row)->texts.size() > 1) return list->RowAt(row)->texts[1];
  return {};
}

// Opens the current menu's combo box by its click and clicks the item whose
// data is `data` in the list it drops, the wheel turned down until it shows,
// until `done` holds.
template <typename F>
bool PickInMenuCombo(int id, int data, F done) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (!ClickMenu(id, -1, [id] {
          auto* combo = MenuControl<CDXUTComboBox>(id);
          return combo && combo->opened;
        }))
      return false;
    int x = -1, y = -1;
    for (int turn = 0; turn < 8 && x < 0; ++turn) {
      screendriver::LetFramesPass(2);  // the dropped list is laid out as it is drawn
      {
        cGameLockGuard lock;
        cMenu* menu = g_CurrentMenu;
        auto* combo = MenuControl<CDXUTComboBox>(id);
        for (int i = 0; combo && i < combo->GetItemCount(); ++i) {
          const sComboBoxItem* item = combo->GetItem(i);
          if (item->data != data || !item->itemVisible) continue;
          x = menu->dialog.x + (item->activeRect.left + item->activeRect.right) / 2;
          y = menu->dialog.y + (item->activeRect.top + item->activeRect.bottom) / 2;
        }
      }
      if (x >= 0) break;
      SDL_Event wheel{};
      wheel.type = SDL_MOUSEWHEEL;
      wheel.wheel.y = -1;
      SDL_PushEvent(&wheel);
    }
    if (x >= 0) PushClick(x, y);
    if (WaitUnderGameLock(done, 20)) return true;
  }
  return false;
}

// What the Played-by column, the country's player and the closed box show
// after each way of closing the Soviet Union's player box.
struct sSeatSeen {
  std::wstring column;
  int player = -1;
  std::wstring box;
  bool atSettings = false;
  bool operator==(const sSeatSeen&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const sSeatSeen& s) {
    return out << "{column " << text::WideToUtf8(s.column) << ", player " << s.player << ", box "
               << text::WideToUtf8(s.box) << (s.atSettings ? ", at the settings}" : ", the settings left}");
  }
};

// Every character typed reaches a box as the one character it is, however
// far beyond the basic plane it lies: the box counts it, steps over it and
// deletes it as one, and a game name holding it is taken. What the game
// keeps of a name is what comes back from the files it is handed over in:
// a new player's name loses its blanks at its ends where it is typed, not
// on its way. Both names come back at the other machine as kept. Info.ini
// numbers the players 1..N as listed: when the second player is removed,
// the third moves down to 2 with his countries, and comes back at the
// other machine with them and his seat. The Soviet Union's player is picked
// by the box's keys: the open list's Down moves only its highlight, Esc or a
// click beside the list keep the player it had, Enter gives the country the
// highlighted one, and Up or Down on the closed box are picks of their own.
TEST_F(PbemTwoFolders, ATypedCharacterIsOneAPlayerBoxKeepsOnlyAPickAndNamesAndSeatsComeBackAsKeptAfterARemoval) {
  const std::wstring game = L"Duel \U0001F3B2", cem = L"Cem \U0001F3B2";
  const std::string die = "\xF0\x9F\x8E\xB2";
  static constexpr int kSovietUnion = 6;
  static constexpr int kCemAdded = 3, kCem = 2;  // his number before Ben's removal, and after it
  std::atomic<int> steps{0};
  std::wstring afterBackspace, fault, cemBox, refused, shownForCem, handOverBody;
  std::vector<std::wstring> keptAtA;
  std::vector<std::pair<int, std::wstring>> playersLeft;
  std::pair<bool, int> kingdomSeat{true, -1}, sovietSeat{false, -1};
  std::vector<sSeatSeen> sovietPicks;
  auto seeSovietSeat = [&sovietPicks] {
    cGameLockGuard lock;
    auto* combo = MenuControl<CDXUTComboBox>(226);
    const cCountry* soviet = g_Game ? g_Game->GetCountry(kSovietUnion) : nullptr;
    sovietPicks.push_back({ControlShownFor(kSovietUnion), soviet ? soviet->pbemPlayerId : -1,
                           combo && !combo->opened ? combo->SelectionShown() : L"(open)", AtSettings()});
  };
  // The box opened by its click and its highlight moved by the key.
  auto openAndPress = [](SDL_Keycode key, SDL_Scancode code) {
    if (!ClickMenu(226, -1, [] {
          auto* combo = MenuControl<CDXUTComboBox>(226);
          return combo && combo->opened;
        }))
      return false;
    int before = -1;
    {
      cGameLockGuard lock;
      before = MenuControl<CDXUTComboBox>(226)->focusedItem;
    }
    PushKey(key, code);
    return WaitUnderGameLock(
        [before] {
          auto* combo = MenuControl<CDXUTComboBox>(226);
          return combo && combo->focusedItem != before;
        },
        50);
  };
  // The key given, and the Soviet Union's seat once it names the player (or
  // once the wait for it is over).
  auto pressAndSee = [&](SDL_Keycode key, SDL_Scancode code, int player) {
    PushKey(key, code);
    WaitUnderGameLock(
        [player] {
          auto* combo = MenuControl<CDXUTComboBox>(226);
          return combo && !combo->opened && g_Game->GetCountry(kSovietUnion)->pbemPlayerId == player;
        },
        50);
    seeSovietSeat();
  };
  auto failed = [](const char* step) {
    ADD_FAILURE() << step;
    return true;
  };
  // The player typed into the emptied name box and saved as the given number.
  auto addPlayer = [](const std::string& utf8, const std::wstring& typed, size_t number) {
    if (!TypeInto(240, utf8, typed)) return false;
    return ClickMenu(243, -1, [number] { return g_Game && g_Game->pbemPlayers.size() == number; });
  };
  // The country's row, its Human radio, and the player picked in the box beside it.
  auto seat = [](int country, int player) {
    return ClickMenuListRow(216, MenuListRowOf(216, country),
                            [country] {
                              auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
                              return menu && menu->selectedCountry && menu->selectedCountry->id == country;
                            }) &&
           ClickMenu(225, -1, [country] { return g_Game->GetCountry(country)->humanControlled; }) &&
           PickInMenuCombo(226, player, [country, player] {
             return g_Game->GetCountry(country)->pbemPlayerId == player;
           });
  };
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10) ||
        !p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); }) ||
        !p.Until(L"----- Loading -----", [] { PushClick(870, 692); }) ||
        !p.Until(L"----- Scenario Settings Menu -----", [] {}))
      return;
    if ((!ClickMenu(208, 1, [] {
          const CDXUTControl* box = g_CurrentMenu.load() ? g_CurrentMenu.load()->dialog.FindControl(236) : nullptr;
          return box && box->visible;
        }) && failed("the e-mail tab did not open")) ||
        (!ClickMenu(234, -1, [] { return g_Game->isPbemGame; }) && failed("the e-mail box was not ticked")) ||
        (!addPlayer("Anna", L"Anna", 1) && failed("Anna was not added")) ||
        (!addPlayer("Ben", L"Ben", 2) && failed("Ben was not added")))
      return;
    // Backspace takes the last die, two Lefts pass the other die and the x,
    // Delete takes the x.
    if (!TypeTheName("Duel x" + die + die, L"Duel x\U0001F3B2\U0001F3B2")) return;
    steps = 1;
    PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    WaitUnderGameLock([] { return MenuEditText(236) != L"Duel x\U0001F3B2\U0001F3B2"; }, 50);
    {
      cGameLockGuard lock;
      afterBackspace = MenuEditText(236);
    }
    PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
    PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
    PushKey(SDLK_DELETE, SDL_SCANCODE_DELETE);
    if (!WaitUnderGameLock([&] { return MenuEditText(236) == game; }, 50)) return;
    {
      cGameLockGuard lock;
      fault = NameFaultLine();
    }
    steps = 2;
    // A third player, his name typed with blanks at its ends, and saved.
    if (!addPlayer("  Cem " + die + " ", L"  Cem \U0001F3B2 ", 3)) return;
    {
      cGameLockGuard lock;
      for (const sPbemPlayer& pl : g_Game->pbemPlayers) keptAtA.push_back(pl.name);
      cemBox = MenuEditText(240);
    }
    steps = 3;
    // On the countries' tab Anna takes Germany, Ben the Kingdom, Cem the
    // Soviet Union; then Ben, the second player, is removed on the e-mail tab.
    if ((!ClickMenu(208, 0, [] {
          auto* list = MenuControl<CDXUTListBox>(216);
          return list && list->visible;
        }) && failed("the countries' tab did not open")) ||
        (!seat(kGermany, kAnna) && failed("Germany was not given to Anna")) ||
        (!seat(kUnitedKingdom, kBen) && failed("the Kingdom was not given to Ben")))
      return;
    // The Soviet Union to a human: its box comes up with Ben, its last pick.
    if ((!ClickMenuListRow(216, MenuListRowOf(216, kSovietUnion),
                           [] {
                             auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
                             return menu && menu->selectedCountry && menu->selectedCountry->id == kSovietUnion;
                           }) &&
         failed("the Soviet Union's row was not selected")) ||
        (!ClickMenu(225, -1, [] { return g_Game->GetCountry(kSovietUnion)->humanControlled; }) &&
         failed("the Soviet Union was not given to a human")))
      return;
    seeSovietSeat();
    if (!openAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    WaitUnderGameLock([] { return !AtSettings() || !MenuControl<CDXUTComboBox>(226)->opened; }, 50);
    seeSovietSeat();
    if (!AtSettings() || !openAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    // Beside the list: the "Controlled by" caption.
    ClickMenu(222, -1, [] { return !MenuControl<CDXUTComboBox>(226)->opened; });
    seeSovietSeat();
    if (!openAndPress(SDLK_DOWN, SDL_SCANCODE_DOWN)) return;
    pressAndSee(SDLK_RETURN, SDL_SCANCODE_RETURN, kCemAdded);
    pressAndSee(SDLK_UP, SDL_SCANCODE_UP, kBen);
    pressAndSee(SDLK_DOWN, SDL_SCANCODE_DOWN, kCemAdded);
    {
      cGameLockGuard lock;
      if (g_Game->GetCountry(kSovietUnion)->pbemPlayerId != kCemAdded && failed("the Soviet Union is not Cem's"))
        return;
    }
    steps = 4;
    if ((!ClickMenu(208, 1, [] {
          auto* list = MenuControl<CDXUTListBox>(238);
          return list && list->visible;
        }) && failed("the e-mail tab did not open")) ||
        (!ClickMenuListRow(238, MenuListRowOf(238, kBen), [] {
          auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
          return menu && menu->selectedPlayerId == kBen;
        }) && failed("Ben's row was not selected")) ||
        (!ClickMenu(244, -1, [] { return g_Game->pbemPlayers.size() == 2; }) && failed("Ben was not removed")))
      return;
    {
      cGameLockGuard lock;
      for (const sPbemPlayer& pl : g_Game->pbemPlayers) playersLeft.emplace_back(pl.id, pl.name);
      const cCountry* kingdom = g_Game->GetCountry(kUnitedKingdom);
      const cCountry* soviet = g_Game->GetCountry(kSovietUnion);
      kingdomSeat = {kingdom->humanControlled, kingdom->pbemPlayerId};
      sovietSeat = {soviet->humanControlled, soviet->pbemPlayerId};
    }
    steps = 5;
    refused = StartedOrRefused();
    if (!refused.empty() || !WaitForTurnOf(kGermany) || !screendriver::EndTurnOf(kGermany) ||
        WaitForEventOrHandOver(0) != eCame::kHandOver)
      return;
    {
      cGameLockGuard lock;
      auto* box = screendriver::ShownTopDialog<cDialogPbemHandOver>();
      auto* body = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687)) : nullptr;
      if (body) handOverBody = body->GetLabel();
    }
    if (LeaveByHandOverBox()) steps = 6;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the name with two dice typed";
  EXPECT_EQ(afterBackspace, L"Duel x\U0001F3B2") << "Backspace takes one die whole";
  ASSERT_GE(steps.load(), 2) << "Left passes a die whole, Delete takes the x";
  EXPECT_EQ(fault, L"") << "a die can be written to a file";
  ASSERT_GE(steps.load(), 3) << "the new player saved";
  EXPECT_EQ(keptAtA, (std::vector<std::wstring>{L"Anna", L"Ben", cem}));
  EXPECT_EQ(cemBox, cem) << "his box shows the name as kept";
  const std::wstring ben = L"Ben";
  EXPECT_EQ(sovietPicks, (std::vector<sSeatSeen>{{ben, kBen, ben, true},
                                                  {ben, kBen, ben, true},
                                                  {ben, kBen, ben, true},
                                                  {cem, kCemAdded, cem, true},
                                                  {ben, kBen, ben, true},
                                                  {cem, kCemAdded, cem, true}}))
      << "the Soviet Union as it came up, after Down and Esc, Down and a click beside the list, Down and Enter, "
         "Up and Down on the closed box";
  ASSERT_GE(steps.load(), 5) << "4 the Soviet Union given to Cem, 5 Ben removed";
  EXPECT_EQ(playersLeft, (std::vector<std::pair<int, std::wstring>>{{1, L"Anna"}, {kCem, cem}}));
  EXPECT_EQ(kingdomSeat, (std::pair{false, 0})) << "Ben's country back to the computer";
  EXPECT_EQ(sovietSeat, (std::pair{true, kCem})) << "Cem's country follows his number";
  EXPECT_EQ(refused, L"");
  ASSERT_EQ(steps.load(), 6) << "Anna's turn handed over";
  EXPECT_NE(handOverBody.find(cem + L", who plays Soviet Union next"), std::wstring::npos)
      << "the hand-over box names Cem: " << text::WideToUtf8(handOverBody);

  const std::string folder = text::WideToUtf8(game);
  fs::create_directories(B() / "data/pbem");
  fs::copy(A() / "data/pbem" / folder, B() / "data/pbem" / folder, fs::copy_options::recursive);
  steps = 0;
  std::wstring loadedName, refusedAtB;
  std::vector<std::wstring> namesAtB, rowsAtB;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p)) return;
    {
      cGameLockGuard lock;
      loadedName = g_Game ? g_Game->pbemGameName : L"";
      if (g_Game)
        for (const sPbemPlayer& pl : g_Game->pbemPlayers) namesAtB.push_back(pl.name);
      cMenu* menu = g_CurrentMenu;
      auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(238)) : nullptr;
      for (int row = 0; list && row < list->GetRowCount(); ++row)
        if (list->RowAt(row)->data == kCem) rowsAtB.push_back(list->RowAt(row)->texts.at(0));
      shownForCem = ControlShownFor(kSovietUnion);
    }
    steps = 1;
    refusedAtB = StartedOrRefused();
    if (refusedAtB.empty() && WaitForTurnOf(kSovietUnion)) steps = 2;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the copy loaded at Cem's machine";
  EXPECT_EQ(loadedName, game);
  EXPECT_EQ(namesAtB, (std::vector<std::wstring>{L"Anna", cem}));
  EXPECT_EQ(rowsAtB, (std::vector<std::wstring>{cem})) << "the players' list shows him as typed";
  EXPECT_EQ(shownForCem, cem) << "the countries' list shows the Soviet Union as his";
  EXPECT_EQ(refusedAtB, L"");
  EXPECT_EQ(steps.load(), 2) << "Cem's turn";
  EXPECT_EQ(RecordedPlayer(B(), game), kCem) << "his machine knows him as the game's player 2";
}

// A game begun and left before its first hand-over leaves no folder that
// blocks its name, and the empty folder earlier versions so left is no game:
// the list passes it by without an error, and its name begins a game.
TEST(PbemGamesOnScreen, AGameThatSavedNothingLeavesNothingThatBlocksItsName) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const fs::path left = log.dir().path() / "data/pbem/Empty1";
  fs::create_directories(left);  // as earlier versions left a game begun and left
  std::atomic<int> steps{0};
  std::wstring refused;
  EXPECT_EQ(screendriver::Player().Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return;
    auto listOf = [](int kind) {
      return [kind] {
        auto* list = dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load());
        return list && list->listKind == kind;
      };
    };
    if (!ClickMenu(178, 2, listOf(cScenarioMenu::kPbemGame)) || !ClickMenu(178, 0, listOf(cScenarioMenu::kNewGame)))
      return;
    steps = 1;
    if (!p.Until(L"----- Loading -----", [] { PushClick(870, 692); })) return;
    if (!p.Until(L"----- Scenario Settings Menu -----", [] {}) || !screendriver::SeatAnEmailDuelHere(L"Empty1")) return;
    refused = StartedOrRefused();
    if (refused.empty() && WaitForTurnOf(kGermany)) steps = 2;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the e-mail games' list opened";
  EXPECT_EQ(refused, L"") << "the name of the empty folder begins a game";
  EXPECT_EQ(steps.load(), 2) << "begun, and left in its first turn";
  EXPECT_EQ(log.Count(L"ERROR during opening INI file data\\pbem\\Empty1\\Info.ini"), 0);
  EXPECT_FALSE(fs::exists(left)) << "nothing saved, no folder";

  // Begun again: the game left before leaves nothing in the way.
  ConsoleLog().Restart();
  screendriver::KeepWhatAStartLeaves();
  steps = 0;
  EXPECT_EQ(screendriver::Player().Run([&](screendriver::Player& p) {
    if (BeginTheDuelAs(p, L"Empty1") && WaitForTurnOf(kGermany)) steps = 1;
  }), 0);
  EXPECT_EQ(steps.load(), 1) << "the name begins a game again";
}


// An e-mail game's name comes back from its own Info.ini as it was typed,
// in any script: the machine that sent a copy knows it again, the other
// starts it under its name. A received folder is judged by its own name
// too: one named as this machine's own file is refused, whatever its
// Info.ini names.
TEST_F(PbemTwoFolders, AGameNameComesBackAsTypedAndAReceivedFoldersOwnNameIsJudgedToo) {
  const std::wstring name = L"Zwölf Länder Дуэль";
  const std::string folder = text::WideToUtf8(name);
  std::atomic<int> steps{0};
  std::wstring ownCopy, alreadyPlayed;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (!BeginTheDuelAs(p, name.c_str()) || !PlayAndHandOver(kGermany) || !LoadTheEmailGameFromTheList()) return;
    ownCopy = StartedOrRefused();
    cGameLockGuard lock;
    alreadyPlayed = TextBase().GetText("already_played_pbem_game");
    steps = 1;
  }), 0);
  ASSERT_EQ(steps.load(), 1) << "Anna's turn sent, and its copy loaded at her machine";
  EXPECT_EQ(ownCopy, alreadyPlayed) << "her machine knows the copy it sent";

  fs::create_directories(B() / "data/pbem");
  fs::copy(A() / "data/pbem" / folder, B() / "data/pbem" / folder, fs::copy_options::recursive);
  steps = 0;
  std::wstring loadedName, refused;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p)) return;
    {
      cGameLockGuard lock;
      loadedName = g_Game ? g_Game->pbemGameName : L"";
    }
    refused = StartedOrRefused();
    if (refused.empty() && WaitForTurnOf(kUnitedKingdom)) steps = 1;
  }), 0);
  EXPECT_EQ(loadedName, name);
  EXPECT_EQ(refused, L"");
  EXPECT_EQ(steps.load(), 1) << "Ben's turn";

  // The same copy, its folder named as his machine's record of players. The
  // name box of a received game is greyed: he is told to rename the folder,
  // not to choose another name.
  fs::rename(B() / "data/pbem" / folder, B() / "data/pbem/Repo.Dat");
  steps = 0;
  std::wstring expected, chooseAnother;
  refused.clear();
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenTheEmailGame(p)) return;
    refused = StartedOrRefused();
    cGameLockGuard lock;
    const std::wstring fault = Said("pbem_name_fault_own_file", L"repo.dat");
    expected = text::Format(TextBase().GetText("pbem_received_folder_incorrect"), std::wstring(L"Repo.Dat"), fault);
    chooseAnother = Said("pbem_game_name_incorrect", fault);
    steps = 1;
  }), 0);
  ASSERT_EQ(steps.load(), 1) << "the copy loaded";
  EXPECT_NE(refused, chooseAnother);
  EXPECT_EQ(refused, expected);
}

// What a box shows that does not fit it, by the fonts that draw it.
std::vector<std::string> BoxFaults(cDialog& box, const std::string& where) {
  labelfit::cChecker fit;
  fit.Check(box.dialog, where);
  fit.Inside(box.dialog, 8000, where);
  return fit.faults;
}

// A long name as a screen shows it: what does not fit there, the whole name
// the control keeps as its value, and what it draws of it.
struct sNameShown {
  std::vector<std::string> faults;
  std::wstring kept, drawn;
  bool shot = false;
};

// The e-mail games' list of the scenario screen, its game's row.
void ReadTheEmailGamesList(sNameShown& seen) {
  {
    cGameLockGuard lock;
    cMenu* menu = g_CurrentMenu;
    auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(179)) : nullptr;
    if (!list || list->GetRowCount() == 0) return;
    labelfit::cChecker fit;
    fit.Check(menu->dialog, "e-mail games' list");
    seen.faults = fit.faults;
    seen.kept = list->RowAt(0)->texts.at(0);
    seen.drawn = list->CellShown(0, 0);
  }
  seen.shot = screendriver::FrameShot("pbem_long_name_list.png");
}

// The greyed name box on the e-mail tab of a received game's settings.
void ReadTheGreyedNameBox(sNameShown& seen) {
  if (!ClickMenu(208, 1, [] {
        const CDXUTControl* box = g_CurrentMenu.load() ? g_CurrentMenu.load()->dialog.FindControl(236) : nullptr;
        return box && box->visible;
      }))
    return;
  {
    cGameLockGuard lock;
    cMenu* menu = g_CurrentMenu;
    auto* box = menu ? dynamic_cast<CDXUTEditBox*>(menu->dialog.FindControl(236)) : nullptr;
    if (!box || box->IsEnabled()) return;
    labelfit::cChecker fit;
    fit.Check(menu->dialog, "settings' e-mail tab");
    seen.faults = fit.faults;
    seen.kept = box->GetText();
    seen.drawn = box->ShownText();
  }
  seen.shot = screendriver::FrameShot("pbem_long_name_settings.png");
}

// The name drawn is its start and an ellipsis.
bool CutWithEllipsis(const std::wstring& drawn, const std::wstring& name) {
  return drawn.size() > 1 && drawn.size() < name.size() && drawn.back() == L'\u2026' &&
         name.starts_with(drawn.substr(0, drawn.size() - 1));
}

// The longest name a game may have, 247 bytes with no blank to break it at,
// is cut to the hand-over box and the box that refuses a copy at Start
// (its whole text in the log), to its column in the e-mail games' list and
// to the greyed name box of the received game's settings, which keep it
// whole for the load and Start; the pictures show them. At the receiving
// machine the bar shows that machine's own player's country while the
// computer plays, never the sender's nor the dummy's: Anna plays Italy and
// Ben the Soviet Union, so the computer plays the Allies between her turn
// and his, and after his the neutrals, the dummy and, once the impulse has
// ended at his machine, Germany. A received folder that the e-mail games'
// list hides by its leading dot is named in the log each time the list is
// built.
TEST_F(PbemTwoFolders, TheReceivingMachineShowsItsOwnCountryLongNamesFitTheirBoxesAndAHiddenFolderIsLogged) {
  constexpr int kItaly = 2, kSovietUnion = 6;
  std::string accented;
  for (int i = 0; i < 123; ++i) accented += "\xC3\xB6";
  const std::string folder = accented + "a";
  const std::wstring name = text::Utf8ToWide(folder);
  ASSERT_EQ(folder.size(), 247u);
  const std::wstring ellipsis = L"\u2026";

  // Anna begins the game and sends her turn: the box names the game and its folder.
  std::atomic<int> steps{0};
  std::wstring handOverBody;
  std::vector<std::string> handOverFaults;
  bool handOverShot = false;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    screendriver::RunAtExit restore{[] { screendriver::RemoveFrameShots(); }};
    if (!screendriver::SeatAnEmailDuel(p, name.c_str())) return;
    {
      cGameLockGuard lock;
      for (const auto& [country, player] : {std::pair{kGermany, 0}, std::pair{kItaly, kAnna},
                                            std::pair{kUnitedKingdom, 0}, std::pair{kSovietUnion, kBen}}) {
        g_Game->GetCountry(country)->humanControlled = player != 0;
        g_Game->GetCountry(country)->pbemPlayerId = player;
      }
    }
    if (!p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); }) || !WaitForTurnOf(kItaly) ||
        !screendriver::EndTurnOf(kItaly) || WaitForEventOrHandOver(0) != eCame::kHandOver)
      return;
    {
      cGameLockGuard lock;
      auto* box = screendriver::ShownTopDialog<cDialogPbemHandOver>();
      if (!box) return;
      handOverFaults = BoxFaults(*box, "hand-over box");
      if (auto* body = dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687))) handOverBody = body->GetLabel();
    }
    handOverShot = screendriver::FrameShot("pbem_long_name_hand_over.png");
    if (LeaveByHandOverBox()) steps = 1;
  }), 0);
  ASSERT_EQ(steps.load(), 1) << "Anna's turn sent";
  EXPECT_EQ(handOverFaults, std::vector<std::string>{});
  EXPECT_NE(handOverBody.find(ellipsis), std::wstring::npos) << "the name is cut";
  EXPECT_EQ(handOverBody.find(name), std::wstring::npos) << "the name is cut";
  EXPECT_NE(handOverBody.find(L"Ben (ben@example.org), who plays Soviet Union next"), std::wstring::npos)
      << "who plays next stays whole";
  EXPECT_TRUE(handOverShot);

  // Ben receives it, and the same folder once more under a name with a dot
  // before it, which hides it.
  fs::create_directories(B() / "data/pbem");
  fs::copy(A() / "data/pbem" / folder, B() / "data/pbem" / folder, fs::copy_options::recursive);
  fs::copy(A() / "data/pbem" / folder, B() / "received", fs::copy_options::recursive);
  fs::copy(A() / "data/pbem" / folder, B() / "data/pbem/.Duel", fs::copy_options::recursive);

  // He plays and sends his turn, then puts back the copy he received: Start
  // refuses it in a box that fits.
  steps = 0;
  std::vector<std::wstring> barsBefore;
  sBarsWhilePlayed after;
  std::wstring refused, own;
  std::vector<std::string> refusalFaults;
  bool refusalShot = false, refusalLoggedWhole = false;
  int hiddenLines = 0, listBuilt = 0;
  sNameShown inList, inNameBox;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    screendriver::RunAtExit restore{[] { screendriver::RemoveFrameShots(); }};
    if (!OpenTheEmailGame(p, [&] {
          ReadTheEmailGamesList(inList);
          return true;
        })) return;
    ReadTheGreyedNameBox(inNameBox);
    if (!StartFromSettings()) return;
    {
      cGameLockGuard lock;
      own = g_Game->GetCountryName(kSovietUnion);
    }
    if (!WaitForTurnOf(kSovietUnion, BarsWhileTheComputerPlays(barsBefore))) return;
    steps = 1;
    if (!screendriver::EndTurnOf(kSovietUnion) || WaitForEventOrHandOver(0, [&] { after.Read(); }) != eCame::kHandOver ||
        !LeaveByHandOverBox())
      return;
    steps = 2;
    fs::remove_all(B() / "data/pbem" / folder);
    fs::copy(B() / "received", B() / "data/pbem" / folder, fs::copy_options::recursive);
    if (!LoadTheEmailGameFromTheList()) return;
    refused = StartedOrRefused();
    {
      cGameLockGuard lock;
      auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
      if (!box) return;
      refusalFaults = BoxFaults(*box, "refusal box");
    }
    refusalShot = screendriver::FrameShot("pbem_long_name_refused.png");
    const std::wstring log = screendriver::LogText();
    refusalLoggedWhole = log.find(L"\r\nThis copy of " + name + L" is not later") != std::wstring::npos;
    hiddenLines = screendriver::CountInLog(
        L"The folder '.Duel' in data\\pbem is not listed: a folder whose name begins with a dot is hidden");
    listBuilt = screendriver::CountInLog((L"----- Adding scenario: " + name + L"\r\n").c_str());
    steps = 3;
    if (screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return ModalDialogStack.empty(); }) &&
        screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, AtScenarioList))
      steps = 4;
  }), 0);
  EXPECT_EQ(inList.faults, std::vector<std::string>{});
  EXPECT_EQ(inList.kept, name) << "the row keeps the name whole";
  EXPECT_TRUE(CutWithEllipsis(inList.drawn, name)) << text::WideToUtf8(inList.drawn);
  EXPECT_TRUE(inList.shot);
  EXPECT_EQ(inNameBox.faults, std::vector<std::string>{});
  EXPECT_EQ(inNameBox.kept, name) << "the box keeps the name whole";
  EXPECT_TRUE(CutWithEllipsis(inNameBox.drawn, name)) << text::WideToUtf8(inNameBox.drawn);
  EXPECT_TRUE(inNameBox.shot);
  ASSERT_GE(steps.load(), 1) << "Ben's turn, the game started from the whole name";
  EXPECT_FALSE(barsBefore.empty()) << "the computer played before the Soviet Union";
  EXPECT_EQ(barsBefore, std::vector<std::wstring>(barsBefore.size(), own)) << "the bar while the computer played";
  ASSERT_GE(steps.load(), 2) << "Ben's turn sent";
  EXPECT_NE(std::find(after.acting.begin(), after.acting.end(), L"Germany"), after.acting.end())
      << "the impulse ended at Ben's machine, and the computer played the next one's first country there";
  EXPECT_EQ(after.bars, std::vector<std::wstring>(after.bars.size(), own))
      << "the bar from Ben's turn's end to the hand-over, through the dummy's turn and the impulse's end";
  ASSERT_GE(steps.load(), 3) << "2 Ben's turn sent, 3 the copy he received put back and started";
  EXPECT_EQ(refused.rfind(L"This copy of ", 0), 0u) << text::WideToUtf8(refused);
  EXPECT_NE(refused.find(ellipsis), std::wstring::npos) << "the name is cut";
  EXPECT_EQ(refusalFaults, std::vector<std::string>{});
  EXPECT_TRUE(refusalShot);
  EXPECT_TRUE(refusalLoggedWhole) << "the log holds the refusal whole";
  EXPECT_GE(listBuilt, 1) << "the e-mail games' list built after the hand-over";
  EXPECT_EQ(hiddenLines, listBuilt) << "one line for the hidden folder each time the list is built";
  EXPECT_EQ(steps.load(), 4) << "the box closed and the player back at the list";
}

// A received game's player boxes are greyed: a player picked in its list of
// the longest name and address the game keeps, with no blank to break them
// at, shows both cut to their boxes, which keep them whole.
TEST(PbemGamesOnScreen, AReceivedGameShowsAPickedPlayersLongNameCutToItsGreyedBoxes) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[Delay]\r\nAICombatResult=0\r\n");
  const std::wstring name(kMaxPbemTextLength, L'W');
  const std::wstring mail = std::wstring(kMaxPbemTextLength - 12, L'W') + L"@example.org";
  std::atomic<int> steps{0};
  std::vector<std::string> faults;
  std::wstring keptName, keptMail, drawnName, drawnMail;
  EXPECT_EQ(screendriver::Player().Run([&](screendriver::Player& p) {
    if (!screendriver::SeatAnEmailDuel(p, L"Duel")) return;
    {
      cGameLockGuard lock;
      g_Game->pbemPlayers.at(1) = {kBen, name, mail};
    }
    if (!p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); }) || !PlayAndHandOver(kGermany) ||
        !LoadTheEmailGameFromTheList())
      return;
    steps = 1;
    if (!ClickMenu(208, 1, [] {
          CDXUTControl* box = g_CurrentMenu.load() ? g_CurrentMenu.load()->dialog.FindControl(240) : nullptr;
          return box && box->visible && !box->IsEnabled();
        }))
      return;
    // Ben's row of the players' list, by a click.
    for (int attempt = 0; attempt < 10 && steps.load() == 1; ++attempt) {
      int x = -1, y = -1;
      {
        cGameLockGuard lock;
        cMenu* menu = g_CurrentMenu;
        auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(238)) : nullptr;
        if (!list || list->rowHeight <= 0) return;
        x = menu->dialog.x + list->rowsRect.left + 10;
        y = menu->dialog.y + list->rowsRect.top + list->rowHeight * 3 / 2;
      }
      PushClick(x, y);
      if (screendriver::WaitFramesUnderGameLock([&] { return MenuEditText(240) == name; }, 2 * screendriver::kSecondOfFrames))
        steps = 2;
    }
    cGameLockGuard lock;
    cMenu* menu = g_CurrentMenu;
    auto* nameBox = menu ? dynamic_cast<CDXUTEditBox*>(menu->dialog.FindControl(240)) : nullptr;
    auto* mailBox = menu ? dynamic_cast<CDXUTEditBox*>(menu->dialog.FindControl(242)) : nullptr;
    if (steps.load() != 2 || !nameBox || !mailBox) return;
    labelfit::cChecker fit;
    fit.Check(menu->dialog, "received game's e-mail tab");
    faults = fit.faults;
    keptName = nameBox->GetText();
    keptMail = mailBox->GetText();
    drawnName = nameBox->ShownText();
    drawnMail = mailBox->ShownText();
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the game handed over and loaded from the list";
  ASSERT_EQ(steps.load(), 2) << "Ben picked in the players' list";
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(keptName, name);
  EXPECT_EQ(keptMail, mail);
  EXPECT_TRUE(CutWithEllipsis(drawnName, name)) << text::WideToUtf8(drawnName);
  EXPECT_TRUE(CutWithEllipsis(drawnMail, mail)) << text::WideToUtf8(drawnMail);
}

}  // namespace pbemtwofolders::pbemgamesonscreen
