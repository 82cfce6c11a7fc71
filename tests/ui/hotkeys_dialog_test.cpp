// The hot-keys list: the bar's command toggles it in the player's turn only,
// it lists what each key does, a row picked changes nothing, and its exit
// button, Enter and Escape close it.
#include "ui/hotkeys_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/dialog_stack.h"
#include "ui/input_routing.h"
#include "world/game.h"
#include "world/game_fixture.h"

namespace {

// Fixture with the real screens loaded and the game in the human player's turn, so command 344 can
// open the list. TearDown clears dialogs, pending screens and the game lock before the base
// teardown, so the next test starts with none of them left.
class HotkeysDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // SetUp stops here if loading the real screens fails, so no test runs without them.
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // Sends command 344 the way the bar does. The pending screens are then deleted, so a dialog the
  // command closed is gone before the test checks the stack.
  static void Command344() {
    HandleGameCommand(0x0101, 344, nullptr);
    DeletePendingScreens();
  }
  // A full press: key down, then key up, then the same cleanup as a command.
  static void Key(UINT key) {
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
    DeletePendingScreens();
  }
  // Null when the command closed the list or opened nothing, because the top dialog is then not
  // this type.
  static cDialogSkrotowKlawiszowych* Open() {
    Command344();
    return dynamic_cast<cDialogSkrotowKlawiszowych*>(TopDialog.load());
  }
  // Control 672 as a list box, or null if the dialog has none.
  static CDXUTListBox* List(cDialog& d) {
    return static_cast<CDXUTListBox*>(d.dialog.FindControlOfType(672, kControlListBox));
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"...", "..."}};
};

TEST_F(HotkeysDialog, ListsEveryKeyWithWhatItDoes) {
  cDialogSkrotowKlawiszowych* d = Open();
  ASSERT_NE(d, nullptr);
  CDXUTListBox* list = List(*d);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetColumnCount(), 2);
  EXPECT_EQ(list->columns[0].name, L"Hotkey");
  EXPECT_EQ(list->columns[1].name, L"Description");
  ASSERT_EQ(list->GetRowCount(), 20);
  // The keys in order; F5 names what it does, and F8 has a row of its own.
  const std::vector<std::wstring> keys = {L"F1", L"F2", L"F3", L"F4",  L"F5", L"F6", L"F7",
                                          L"F8", L"Esc", L"+", L"-",  L"Arrows", L"P", L"C",
                                          L"T", L"R",  L"U",  L"Q",   L"I",  L"Tab"};
  // Each of the 20 rows has exactly two texts, and its first text matches the key at the same
  // index.
  for (int i = 0; i < list->GetRowCount(); ++i) {
    ASSERT_EQ(list->RowAt(i)->texts.size(), 2u) << i;
    EXPECT_EQ(list->RowAt(i)->texts[0], keys[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(list->RowAt(4)->texts[1], L"Show/hide unit names");
  EXPECT_EQ(list->RowAt(7)->texts[1], L"Show/hide AP left");
  EXPECT_EQ(list->RowAt(10)->texts[1], L"Zoom out");

  // A row picked by the player, with its event: nothing happens.
  list->SelectRow(4, true);
  // The selection event goes through the dialog as a click would. The list must stay on top with
  // all its rows.
  d->dialog.RaiseEvent(GuiEventListBoxSelection, true, list);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), d);
  EXPECT_EQ(list->GetRowCount(), 20);
}

TEST_F(HotkeysDialog, TheCommandTogglesItInThePlayersTurnAndItsButtonAndKeysCloseIt) {
  ASSERT_NE(Open(), nullptr);
  Command344();
  EXPECT_TRUE(ModalDialogStack.empty()) << "a second press closes it";

  for (UINT key : {UINT{VK_RETURN}, UINT{VK_ESCAPE}}) {
    ASSERT_NE(Open(), nullptr);
    // Q is handled first, to show that a key other than Enter or Escape leaves the list open.
    Key('Q');
    EXPECT_FALSE(ModalDialogStack.empty()) << "other keys go to the open list, which ignores them";
    Key(key);
    EXPECT_TRUE(ModalDialogStack.empty()) << key;
  }
  cDialogSkrotowKlawiszowych* d = Open();
  ASSERT_NE(d, nullptr);
  d->dialog.RaiseEvent(GuiEventButtonClicked, true, d->dialog.FindControl(673));
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty()) << "the exit button";

  // In the computer's phase the same command opens nothing.
  game_.game().SetGameState(kStateComputerPhase);
  Command344();
  EXPECT_TRUE(ModalDialogStack.empty()) << "not in the computer's turn";
}

}  // namespace
