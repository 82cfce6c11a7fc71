// The save-game dialog on a small game saved into a scratch data folder: its
// rows, a save under a new name, the overwrite question, the Ctrl+click quick
// save that only a real click with Ctrl down makes, and names that cannot be
// a folder.
#include "ui/save_game_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/gui_input.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "test_util.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/pause_menu.h"
#include "world/game.h"
#include "world/game_fixture.h"

namespace {

namespace fs = std::filesystem;

// These hooks are installed into GuiInput in SetUp. They report Ctrl as held only while
// g_saveDlgCtrlDown is set.
bool g_saveDlgCtrlDown = false;
bool SaveDlgKeyDown(uint32_t vk) { return vk == VK_CONTROL && g_saveDlgCtrlDown; }
std::wstring g_saveDlgClipboard;
// Pasting reads whatever a test puts in g_saveDlgClipboard.
std::wstring SaveDlgClipboard() { return g_saveDlgClipboard; }

// Maps each regular file's path, relative to the folder, to its bytes. Two snapshots compare equal
// only when no file was added, removed or changed.
std::map<std::string, std::string> SaveDlgFolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = testutil::ReadBytes(e.path().string());
  return out;
}

// Each test opens the dialog from the pause menu state over a scratch save folder. The folder
// holds Alpha, which has an Info.ini and a map.hxm, plus NoInfo and a dot-named folder, neither of
// which should be listed.
class SaveGameDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    g_saveDlgCtrlDown = false;
    GuiInput().keyDown = &SaveDlgKeyDown;
    GuiInput().getClipboard = &SaveDlgClipboard;
    game_.game().SetGameState(kStateHumanTurn);
    // The dialog is opened from the menu state, as from the pause menu; closing it is expected to
    // return the game to the human turn.
    game_.game().EnterMenuState();
    // A save that the list shows, one whose Info.ini is missing, and one hidden.
    folder_.Write("data/save/Alpha/Info.ini",
                  "[General_ENG]\r\nName = Demo war\r\n[Save]\r\nTurn = 7\r\nDate = 26.12.14 05:30\r\n");
    folder_.Write("data/save/Alpha/map.hxm", "old");
    fs::create_directories(folder_ / "data/save/NoInfo");
    folder_.Write("data/save/.Hidden.saving/Info.ini", "[Save]\r\nTurn = 3\r\n");
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    // Removes the key and clipboard hooks so the next test gets the default input.
    ResetGuiInput();
    DeleteGameLock();
    // The next test finds the texts as it would in a process of its own.
    TextBase().Clear();
    GuiTest::TearDown();
  }

  cDialogZapisuGry* Open() {
    PushDialog(new cDialogZapisuGry(), 0);
    return dynamic_cast<cDialogZapisuGry*>(TopDialog.load());
  }
  static CDXUTListBox* List(cDialog& d) {
    return static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(254, kControlListBox));
  }
  static CDXUTEditBox* Name(cDialog& d) {
    return static_cast<CDXUTEditBox*>(d.dialog.FindControlOfType(256, kControlEditBox));
  }
  // A row past the end gives an empty vector instead of failing.
  static std::vector<std::wstring> Row(cDialog& d, int row) {
    const sListBoxItem* item = List(d)->RowAt(row);
    return item ? item->texts : std::vector<std::wstring>{};
  }
  // Clicks the middle of the control, then deletes pending screens so the checks that follow see
  // the dialog stack as the click left it.
  void ClickControl(cDialog& d, int id) {
    CDXUTControl* c = d.dialog.FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    Click(d.dialog, c->x + c->width / 2, c->y + c->height / 2);
    DeletePendingScreens();
  }
  // Clicks 40 px into the list at the vertical middle of the row. For example, row 1 with 20 px
  // rows lands at rowsRect.top + 30.
  void ClickRow(cDialog& d, int row) {
    CDXUTListBox* list = List(d);
    Click(d.dialog, list->x + 40, list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2);
    DeletePendingScreens();
  }
  // The body of the information box on top; empty when the top is no box.
  static std::wstring BoxText() {
    auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
    if (!box) return {};
    // The message body is the static control at the box's layout index plus 3.
    auto* body = static_cast<CDXUTStatic*>(box->dialog.FindControlOfType(box->layoutIndex + 3, kControlStatic));
    return body ? body->GetLabel() : L"";
  }
  fs::path Save(const std::string& name) const { return fs::path(folder_ / "data/save") / name; }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"...", "..."}};
};

TEST_F(SaveGameDialog, ListsTheLoadableSavesAndSavesUnderANewNameAtOnce) {
  cDialogZapisuGry* d = Open();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(List(*d)->GetRowCount(), 1) << "no row for a folder without Info.ini, none for a hidden one";
  // The columns are folder name, the [General_ENG] name, turn and date.
  EXPECT_EQ(Row(*d, 0), (std::vector<std::wstring>{L"Alpha", L"Demo war", L"7", L"26.12.14 05:30"}));
  EXPECT_STREQ(Name(*d)->GetText(), TextBase().GetText("save_game_default_name"));
  EXPECT_EQ(game_.game().GetGameState(), kStatePauseMenu);

  // A plain click on a row takes its name.
  ClickRow(*d, 0);
  EXPECT_STREQ(Name(*d)->GetText(), L"Alpha");
  ASSERT_EQ(TopDialog.load(), d);

  Name(*d)->SetContents(L"Fresh");
  // The new name has no folder yet, so the save button writes it without a question. The list
  // refills with Fresh as row 1.
  ClickControl(*d, 258);
  EXPECT_TRUE(fs::exists(Save("Fresh") / "map.hxm"));
  ASSERT_EQ(List(*d)->GetRowCount(), 2);
  EXPECT_EQ(Row(*d, 1).at(0), L"Fresh");
  EXPECT_NE(BoxText().find(L"saved as Fresh"), std::wstring::npos) << text::WideToUtf8(BoxText());
  // The message closes onto the dialog; the game is still paused.
  CloseTopDialogs(1);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), d);
  EXPECT_EQ(game_.game().GetGameState(), kStatePauseMenu);

  // Button 257 closes the dialog and returns the game to play.
  ClickControl(*d, 257);
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn);
}

TEST_F(SaveGameDialog, AnExistingNameAsksAndOnlyYesOverwrites) {
  cDialogZapisuGry* d = Open();
  ASSERT_NE(d, nullptr);
  const auto before = SaveDlgFolderBytes(Save("Alpha"));
  // The surrounding spaces are trimmed, so the name matches the existing Alpha and the overwrite
  // question appears.
  Name(*d)->SetContents(L" Alpha ");

  ClickControl(*d, 258);
  ASSERT_NE(dynamic_cast<cDialogPotwierdzenia*>(TopDialog.load()), nullptr);
  // overwriteWait stays at 1 while the question is open and goes back to 0 on either answer.
  EXPECT_EQ(d->overwriteWait, 1);
  ClickControl(*TopDialog.load(), 706);  // no
  EXPECT_EQ(TopDialog.load(), d);
  EXPECT_EQ(d->overwriteWait, 0);
  EXPECT_EQ(SaveDlgFolderBytes(Save("Alpha")), before);

  ClickControl(*d, 258);
  ClickControl(*TopDialog.load(), 705);  // yes
  EXPECT_NE(testutil::ReadBytes((Save("Alpha") / "map.hxm").string()), "old");
  EXPECT_NE(BoxText().find(L"saved as"), std::wstring::npos);
  EXPECT_EQ(d->overwriteWait, 0);
}

TEST_F(SaveGameDialog, OnlyAClickWithCtrlDownSavesAtOnceAndReturnsToPlay) {
  cDialogZapisuGry* d = Open();
  ASSERT_NE(d, nullptr);
  // Beta is written after the dialog opened, so FillSaveList has to run before the list shows two
  // rows.
  folder_.Write("data/save/Beta/Info.ini", "[Save]\r\nTurn = 2\r\n");
  d->FillSaveList();
  ASSERT_EQ(List(*d)->GetRowCount(), 2);
  const auto alpha = SaveDlgFolderBytes(Save("Alpha"));

  // A click with Ctrl down saves over the row without asking.
  g_saveDlgCtrlDown = true;
  ClickRow(*d, 0);
  // Ctrl is released at once so that later steps get plain input.
  g_saveDlgCtrlDown = false;
  ASSERT_TRUE(ModalDialogStack.empty()) << "the Ctrl+click saved and closed";
  EXPECT_NE(SaveDlgFolderBytes(Save("Alpha")), alpha);
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn);

  // The Ctrl+click returned to play, so the menu state is entered again before reopening.
  game_.game().EnterMenuState();
  d = Open();
  const auto beta = SaveDlgFolderBytes(Save("Beta"));
  ClickRow(*d, 0);  // focus and selection without Ctrl
  // Ctrl held while the keyboard moves the selection: the name only.
  g_saveDlgCtrlDown = true;
  // With Ctrl held, the down key moves the selection to Beta. It only takes the name; nothing is
  // saved and the dialog stays open.
  Send(d->dialog, WM_KEYDOWN, VK_DOWN);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), d);
  EXPECT_STREQ(Name(*d)->GetText(), L"Beta");
  EXPECT_EQ(SaveDlgFolderBytes(Save("Beta")), beta);
  EXPECT_EQ(game_.game().GetGameState(), kStatePauseMenu);
  // Nor does a selection made by the program.
  List(*d)->SelectRow(0, true);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), d);
  EXPECT_EQ(BoxText(), L"");
}

TEST_F(SaveGameDialog, NamesThatCannotBeAFolderAreRefusedWithTheReason) {
  cDialogZapisuGry* d = Open();
  ASSERT_NE(d, nullptr);
  // The refused names are empty, blank, "..", dot-leading, containing a slash or backslash, and
  // containing a tab. Each one gets a message with the reason, which is closed before the next
  // name.
  for (const wchar_t* name : {L"", L"   ", L"..", L".hidden", L"a/b", L"..\\x", L"tab\there"}) {
    SCOPED_TRACE(text::WideToUtf8(name));
    d->TrySave(name, false);
    EXPECT_NE(BoxText().find(L"cannot be a save name"), std::wstring::npos) << text::WideToUtf8(BoxText());
    CloseTopDialogs(1);
    DeletePendingScreens();
    ASSERT_EQ(TopDialog.load(), d);
  }
  std::vector<std::string> saves;
  for (const auto& e : fs::directory_iterator(folder_ / "data/save")) saves.push_back(e.path().filename().string());
  std::sort(saves.begin(), saves.end());
  // Only the three folders from SetUp remain: no refused name created a folder.
  EXPECT_EQ(saves, (std::vector<std::string>{".Hidden.saving", "Alpha", "NoInfo"}));
  EXPECT_FALSE(fs::exists(folder_ / "data/b"));

  // Typed and pasted path characters never reach the box.
  CDXUTEditBox* box = Name(*d);
  box->SetContents(L"");
  CDXUTDialog::FocusControl(box);
  for (wchar_t c : std::wstring(L"a/\\:b*?\"<>|c")) Send(d->dialog, WM_CHAR, c);
  g_saveDlgClipboard = L"../d:e\r\n";
  // From "../d:e\r\n", the slash, colon, CR and LF are dropped while the dots stay, so "..de" is
  // appended.
  box->PasteClipboardText();
  EXPECT_STREQ(box->GetText(), L"abc..de");
}

TEST_F(SaveGameDialog, ThePauseMenusSaveButtonOpensItWithTheGameStillPaused) {
  OpenPauseMenu();
  ASSERT_NE(g_CurrentMenu.load(), nullptr);
  // Sends the save button's id 273 to the pause menu directly. The menu closes and the save dialog
  // opens, with the game still paused until 257 closes it.
  g_CurrentMenu.load()->OnGuiEvent(0, 273, nullptr);
  DeletePendingScreens();
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  ASSERT_NE(dynamic_cast<cDialogZapisuGry*>(TopDialog.load()), nullptr);
  EXPECT_EQ(game_.game().GetGameState(), kStatePauseMenu);
  ClickControl(*TopDialog.load(), 257);
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn);
}

}  // namespace
