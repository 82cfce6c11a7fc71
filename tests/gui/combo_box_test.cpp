// The combo box driven by keys, the wheel and clicks, open and closed.
#include "control_fixture.h"
#include "gui/combo_box.h"

namespace {

using guitest::Ev;
using guitest::g_events;

class ComboBox : public guitest::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(dialog_->AddComboBoxAt(6, 10, 10, 200, 30, 'N', false, &combo_), S_OK);
  }
  // The middle of item i's row in the open list (rows are laid out as drawn).
  int ItemY(int i) {
    const sComboBoxItem* item = combo_->GetItem(i);
    return item ? (item->activeRect.top + item->activeRect.bottom) / 2 : -1;
  }
  CDXUTComboBox* combo_ = nullptr;
};

TEST_F(ComboBox, TheFirstItemBecomesTheSelection) {
  dialog_->sendProgrammaticEvents = true;
  EXPECT_EQ(combo_->AppendItem(nullptr, 0), E_INVALIDARG);
  ASSERT_EQ(combo_->AppendItem(L"Easy", 10), S_OK);
  ASSERT_EQ(combo_->AppendItem(L"Hard", 20), S_OK);
  EXPECT_EQ(combo_->selected, 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventComboSelectionChanged, 6)})) << "only the first item";
  EXPECT_EQ(combo_->SelectByData(20), S_OK);
  EXPECT_EQ(combo_->SelectedItemData(), 20);
  EXPECT_EQ(combo_->SelectByData(99), E_FAIL);
  EXPECT_EQ(combo_->SelectByIndex(2), E_INVALIDARG);
  EXPECT_EQ(combo_->FindItemByText(L"Hard", 0), 1);
  EXPECT_EQ(combo_->FindItemByText(L"Hard", 2), -1);
  combo_->ClearItems();
  EXPECT_EQ(combo_->SelectedItem(), nullptr);
  EXPECT_EQ(combo_->SelectedItemData(), 0);
}

// What the box shows once its list closes is the pick its owner has heard
// of: the open list's keys only move the highlight, Enter, F4 or a click on
// an item picks it, and Esc, a click elsewhere or on the box itself leave
// the pick as it was, untold. On the closed box every key is a pick.
TEST_F(ComboBox, ThePickTheBoxShowsIsThePickItsOwnerHeardOfByKeysWheelAndClicks) {
  for (const wchar_t* t : {L"A", L"B", L"C"}) ASSERT_EQ(combo_->AppendItem(t, 0), S_OK);
  const int outside = 400, insideX = 50, insideY = 25;
  struct Step {
    const char* what;
    std::function<void()> act;
    int selected;
    int highlighted;
    bool opened;
    int events;
  } steps[] = {
      {"click opens", [&] { Click(*dialog_, insideX, insideY); }, 0, 0, true, 0},
      {"F4 closes with the highlighted item", [&] { Key(VK_F4); }, 0, 0, false, 1},
      {"a repeated F4 does nothing", [&] { Key(VK_F4, KF_REPEAT_BIT); }, 0, 0, false, 0},
      {"Down while closed", [&] { Key(VK_DOWN); }, 1, 1, false, 1},
      {"Up while closed", [&] { Key(VK_UP); }, 0, 0, false, 1},
      {"Up at the first item", [&] { Key(VK_UP); }, 0, 0, false, 0},
      {"Right while closed", [&] { Key(VK_RIGHT); }, 1, 1, false, 1},
      {"Left while closed", [&] { Key(VK_LEFT); }, 0, 0, false, 1},
      {"Enter while closed is not used", [&] { EXPECT_FALSE(Key(VK_RETURN)); }, 0, 0, false, 0},
      {"Esc while closed is not used", [&] { EXPECT_FALSE(Key(VK_ESCAPE)); }, 0, 0, false, 0},
      {"F4 opens", [&] { Key(VK_F4); }, 0, 0, true, 0},
      {"Down while open moves the highlight", [&] { Key(VK_DOWN); }, 0, 1, true, 0},
      {"Right while open too", [&] { Key(VK_RIGHT); }, 0, 2, true, 0},
      {"Down past the last item", [&] { Key(VK_DOWN); }, 0, 2, true, 0},
      {"Left while open", [&] { Key(VK_LEFT); }, 0, 1, true, 0},
      {"Enter picks the highlighted item", [&] { EXPECT_TRUE(Key(VK_RETURN)); }, 1, 1, false, 1},
      {"click opens at the pick", [&] { Click(*dialog_, insideX, insideY); }, 1, 1, true, 0},
      {"Up while open", [&] { Key(VK_UP); }, 1, 0, true, 0},
      {"Enter picks it", [&] { Key(VK_RETURN); }, 0, 0, false, 1},
      {"F4 opens", [&] { Key(VK_F4); }, 0, 0, true, 0},
      {"Enter on the pick picks it again", [&] { Key(VK_RETURN); }, 0, 0, false, 1},
      {"wheel towards the user: next", [&] { Wheel(insideX, insideY, -1); }, 1, 1, false, 1},
      {"wheel past the last item", [&] { Wheel(insideX, insideY, -1); Wheel(insideX, insideY, -1); }, 2, 2, false, 1},
      {"wheel away: previous", [&] { Wheel(insideX, insideY, 1); }, 1, 1, false, 1},
      {"click opens again", [&] { Click(*dialog_, insideX, insideY); }, 1, 1, true, 0},
      {"Down", [&] { Key(VK_DOWN); }, 1, 2, true, 0},
      {"Esc closes with the old pick", [&] { EXPECT_TRUE(Key(VK_ESCAPE)); }, 1, 1, false, 0},
      {"F4 opens", [&] { Key(VK_F4); }, 1, 1, true, 0},
      {"Up", [&] { Key(VK_UP); }, 1, 0, true, 0},
      {"click outside closes with the old pick", [&] { Click(*dialog_, outside, outside); }, 1, 1, false, 0},
      {"click opens", [&] { Click(*dialog_, insideX, insideY); }, 1, 1, true, 0},
      {"Down", [&] { Key(VK_DOWN); }, 1, 2, true, 0},
      {"a click on the box closes with the old pick", [&] { Click(*dialog_, insideX, insideY); }, 1, 1, false, 0},
      {"hot key: the next item", [&] { Key('N'); }, 2, 2, false, 1},
      {"hot key wraps", [&] { Key('N'); }, 0, 0, false, 1},
  };
  for (const Step& s : steps) {
    g_events.clear();
    s.act();
    EXPECT_EQ(combo_->selected, s.selected) << s.what;
    EXPECT_EQ(combo_->focusedItem, s.highlighted) << s.what;
    EXPECT_EQ(combo_->opened, s.opened) << s.what;
    EXPECT_EQ(g_events.size(), static_cast<size_t>(s.events)) << s.what;
    if (!g_events.empty()) {
      EXPECT_EQ(g_events.back(), Ev(GuiEventComboSelectionChanged, 6)) << s.what;
    }
  }
}

// The screen under an open list lets it answer Enter and Esc first; the
// closed box leaves them to the screen.
TEST_F(ComboBox, OnlyAnOpenListTakesEnterAndEscBeforeItsScreen) {
  for (const wchar_t* t : {L"A", L"B"}) ASSERT_EQ(combo_->AppendItem(t, 0), S_OK);
  for (UINT key : {VK_RETURN, VK_ESCAPE, VK_DOWN}) EXPECT_FALSE(combo_->TakesKeyFirst(key)) << key;
  Click(*dialog_, 50, 25);
  ASSERT_TRUE(combo_->opened);
  for (UINT key : {VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_F4})
    EXPECT_TRUE(combo_->TakesKeyFirst(key)) << key;
  EXPECT_FALSE(combo_->TakesKeyFirst('N'));
  // A list that cannot hear the keys leaves them to the screen.
  dialog_->keyboardInput = false;
  EXPECT_FALSE(combo_->TakesKeyFirst(VK_ESCAPE));
  dialog_->keyboardInput = true;
  // A lost focus closes the list with the old pick.
  Key(VK_DOWN);
  combo_->LoseFocus();
  EXPECT_FALSE(combo_->opened);
  EXPECT_EQ(combo_->focusedItem, combo_->selected);
  EXPECT_FALSE(combo_->TakesKeyFirst(VK_ESCAPE));
}

TEST_F(ComboBox, TheOpenListPicksByMouseAndEnterTakesTheHoveredItem) {
  for (const wchar_t* t : {L"A", L"B", L"C"}) ASSERT_EQ(combo_->AppendItem(t, 0), S_OK);
  Click(*dialog_, 50, 25);
  ASSERT_TRUE(combo_->opened);
  Draw();
  ASSERT_GT(ItemY(2), 40) << "the list lies below the box";
  g_events.clear();
  Click(*dialog_, 60, ItemY(2));
  EXPECT_EQ(combo_->selected, 2);
  EXPECT_FALSE(combo_->opened);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventComboSelectionChanged, 6)}));

  Key(VK_F4);
  Draw();
  g_events.clear();
  Mouse(*dialog_, WM_MOUSEMOVE, 60, ItemY(1));
  EXPECT_EQ(combo_->focusedItem, 1);
  Key(VK_RETURN);
  EXPECT_EQ(combo_->selected, 1);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventComboSelectionChanged, 6)}));
}

}  // namespace
