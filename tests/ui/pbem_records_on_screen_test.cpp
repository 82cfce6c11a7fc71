// The files a machine keeps for itself, as the real start reads them:
// Settings.ini, and the e-mail records in data/pbem (repo.dat, its stamps,
// the hand-overs), whatever else a received folder put beside them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "files/info_ini.h"
#include "gui/button_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "pbem_two_folders.h"
#include "platform/text.h"
#include "rules/pbem_registry.h"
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
#include "ui/settings_dialog.h"
#include "world/country.h"
#include "world/game.h"

// Inside the shared fixture's namespace: its names come before any other
// file's of the same batch.
namespace pbemtwofolders::ownfilesonscreen {

namespace fs = std::filesystem;
using screendriver::ClickMenu;
using screendriver::PushClick;
using screendriver::PushKey;
using screendriver::WaitUnderGameLock;

constexpr int kEmailList = 179;

// The e-mail games' list's row of the folder selected by a click.
bool SelectTheFolder(const std::wstring& folder) {
  auto selected = [&] {
    cMenu* menu = g_CurrentMenu;
    auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(kEmailList)) : nullptr;
    const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
    return row && row->texts.at(0) == folder;
  };
  for (int attempt = 0; attempt < 10 && !WaitUnderGameLock(selected, 5); ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(kEmailList)) : nullptr;
      for (int row = 0; list && row < list->GetRowCount() && x < 0; ++row) {
        if (list->RowAt(row)->texts.at(0) != folder || list->rowHeight <= 0) continue;
        x = menu->dialog.x + list->x + 30;
        y = menu->dialog.y + list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2;
      }
    }
    if (x >= 0) PushClick(x, y);
  }
  if (!WaitUnderGameLock(selected, 5)) {
    ADD_FAILURE() << "no row of the folder " << text::WideToUtf8(folder);
    return false;
  }
  return true;
}

// The e-mail games' tab of the scenario list, the row of the folder
// selected, and on to the game's settings.
bool LoadFromTheList(const std::wstring& folder) {
  return LoadTheEmailGameFromTheList([&] { return SelectTheFolder(folder); });
}

// The same from the intro.
bool OpenFromTheIntro(screendriver::Player& p, const std::wstring& folder = L"Duel") {
  return OpenTheEmailGame(p, [&] { return SelectTheFolder(folder); });
}

// Two game folders, one a machine, each started as its player starts it.
class OwnFilesTwoFolders : public PbemTwoFolders {};

// The machine's own files in data/pbem are files: folders of their names,
// in any case, received before the machine's first e-mail start, are not
// them. The start of another received game reads no record from them and
// writes its record beside them; the folder's own game is refused with the
// way to mend it, in the platform's way of writing the folder.
TEST_F(OwnFilesTwoFolders, AFolderOfAnOwnFilesNameIsNotThatFileAndEndsNoStart) {
  ASSERT_EQ(AnnaSendsHerFirstTurn(), 1) << "Anna's turn sent";
  Send(A(), B());
  Send(A(), B(), "Repo.Dat");
  fs::create_directories(B() / "data/pbem/REPO_GAMES.TXT");
  fs::create_directories(B() / "data/pbem/HandOvers.Txt");
  ASSERT_FALSE(fs::exists(B() / "data/pbem/repo.dat")) << "a machine before its first e-mail start";

  std::atomic<int> steps{0};
  std::wstring folderRefused, folderExpected, started;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenFromTheIntro(p, L"Repo.Dat")) return;
    folderRefused = StartedOrRefused();
    {
      cGameLockGuard lock;
      folderExpected = text::Format(TextBase().GetText("pbem_received_folder_incorrect"), std::wstring(L"Repo.Dat"),
                                    text::Format(TextBase().GetText("pbem_name_fault_own_file"),
                                                 std::wstring(L"repo.dat")));
    }
    if (!BackToTheListAfterARefusal()) return;
    steps = 1;
    if (!LoadFromTheList(L"Duel")) return;
    started = StartedOrRefused();
    if (started.empty() && WaitForTurnOf(kUnitedKingdom)) steps = 2;
  }), 0);
  ASSERT_GE(steps.load(), 1) << "the folder's own game loaded and refused";
  EXPECT_EQ(folderRefused, folderExpected);
  EXPECT_NE(folderExpected.find(L"data/pbem"), std::wstring::npos) << "the platform's way to write the folder";
  EXPECT_EQ(folderExpected.find(L"data\\pbem"), std::wstring::npos);
  EXPECT_EQ(started, L"") << "the other received game";
  StepsReached(steps, 2);
  EXPECT_EQ(steps.load(), 2) << "Ben's turn";
  EXPECT_TRUE(fs::is_regular_file(B() / "data/pbem/repo.dat")) << "his record, beside the folder";
  EXPECT_TRUE(fs::is_regular_file(B() / "data/pbem/repo_games.txt"));
  EXPECT_EQ(RecordedPlayer(B()), kBen);
  for (const char* folder : {"Repo.Dat", "REPO_GAMES.TXT", "HandOvers.Txt"})
    EXPECT_TRUE(fs::is_directory(B() / "data/pbem" / folder)) << folder << " is left as it came";
}

// A copy this machine refuses says what is true of it: a turn this machine
// sent on is one played here; a copy at another player's turn, once
// handovers.txt no longer tells, stands at his turn and country, and this
// machine plays another's.
TEST_F(OwnFilesTwoFolders, ACopyAtAnotherPlayersTurnIsRefusedSayingWhoseTurnItIs) {
  std::atomic<int> steps{0};
  std::wstring ownSent, ownSentExpected, afterHandOversGone, afterExpected;
  EXPECT_EQ(RunAt(A(), [&](screendriver::Player& p) {
    if (!BeginTheDuel(p) || !PlayAndHandOver(kGermany)) return;
    steps = 1;
    if (!LoadFromTheList(L"Duel")) return;
    ownSent = StartedOrRefused();
    {
      cGameLockGuard lock;
      ownSentExpected = TextBase().GetText("already_played_pbem_game");
    }
    if (!BackToTheListAfterARefusal()) return;
    fs::remove(A() / "data/pbem/handovers.txt");
    if (!LoadFromTheList(L"Duel")) return;
    afterHandOversGone = StartedOrRefused();
    {
      cGameLockGuard lock;
      afterExpected = CopyAtAnotherPlayersTurn(L"Ben", L"United Kingdom", L"Anna");
    }
    steps = 2;
  }), 0);
  StepsReached(steps, 2);
  ASSERT_EQ(steps.load(), 2) << "1 Anna's turn sent, 2 its copy loaded again twice";
  EXPECT_EQ(ownSent, ownSentExpected) << "a turn this machine sent on";
  EXPECT_EQ(afterHandOversGone, afterExpected) << "her record alone tells";
  EXPECT_EQ(RecordedPlayer(A()), kAnna);
}

// A number that names no player of the game is neither a seat nor a
// record: a copy whose next seat names a player its Info.ini does not list
// is refused at Start, naming the country and the number, and records
// nothing; a record on disk of 0, -1 or a number beyond the players is no
// record, and the machine's player is taken from the seat.
TEST_F(OwnFilesTwoFolders, ANumberThatNamesNoPlayerIsNeitherASeatNorARecord) {
  ASSERT_EQ(AnnaSendsHerFirstTurn(), 1) << "Anna's turn sent";

  // Ben, the Kingdom's player, left out of the copy's list.
  Send(A(), B());
  screendriver::ReplaceOnce(B() / "data/pbem/Duel/Info.ini", "PBEMPlayer2Name", "Removed2Name");
  std::atomic<int> steps{0};
  std::wstring refused, expected;
  EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
    if (!OpenFromTheIntro(p)) return;
    refused = StartedOrRefused();
    cGameLockGuard lock;
    expected = text::Format(TextBase().GetText("pbem_seat_of_no_listed_player"), std::wstring(L"United Kingdom"), kBen);
    steps = 1;
  }), 0);
  StepsReached(steps, 1);
  ASSERT_EQ(steps.load(), 1) << "the copy loaded";
  EXPECT_EQ(refused, expected);
  EXPECT_FALSE(fs::exists(B() / "data/pbem/repo.dat")) << "nothing recorded";
  EXPECT_FALSE(fs::exists(B() / "data/pbem/repo_games.txt"));

  Send(A(), B());
  const sInfoIniData copy = CopyAt(B());
  ASSERT_GT(copy.pbemGameStamp, 0);
  for (const int32_t recorded : {0, -1, 3}) {
    SCOPED_TRACE(recorded);
    {
      testutil::ScopedCwd here(B());
      ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Duel", copy.pbemGameStamp, recorded));
    }
    steps = 0;
    std::wstring said = L"(not loaded)";
    EXPECT_EQ(RunAt(B(), [&](screendriver::Player& p) {
      if (!OpenFromTheIntro(p)) return;
      said = StartedOrRefused();
      if (said.empty()) steps = 1;
    }), 0);
    EXPECT_EQ(said, L"") << "started at the Kingdom's seat";
    StepsReached(steps, 1);
    EXPECT_EQ(steps.load(), 1);
    EXPECT_EQ(RecordedPlayer(B()), kBen) << "recorded afresh from the seat";
  }
}

// Settings.ini as some editors save it, beginning with a UTF-8 byte-order
// mark: its first section is read at the start like any other.
TEST(OwnFilesOnScreen, SettingsBeginningWithAByteOrderMarkAreReadWhole) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const std::string path = (log.dir().path() / "Settings.ini").string();
  testutil::WriteBytes(path, "\xEF\xBB\xBF[InterfaceSettings]\r\nConfirmEndTurn = false\r\n" + testutil::ReadBytes(path));
  std::atomic<int> steps{0};
  bool confirmShown = true;
  EXPECT_EQ(screendriver::Player().Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    if (!screendriver::GiveUntilLogged(L"Detecting resolutions...", 1, [] { PushClick(512, 345); })) return;
    cGameLockGuard lock;
    auto* prefs = dynamic_cast<cDialogUstawien*>(TopDialog.load());
    auto* box = prefs ? dynamic_cast<CDXUTCheckBox*>(prefs->dialog.FindControl(154)) : nullptr;
    if (!box) return;
    confirmShown = box->GetChecked();
    steps = 1;
  }), 0);
  ASSERT_EQ(steps.load(), 1) << "the preferences opened from the main menu";
  EXPECT_FALSE(confirmShown) << "the end-of-turn question, switched off in the file's first section";
}

}  // namespace pbemtwofolders::ownfilesonscreen
