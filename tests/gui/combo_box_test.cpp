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

TEST_F(ComboBox, KeysWheelAndClicksRaiseTheSelectionEventsTheyShould) {
  for (const wchar_t* t : {L"A", L"B", L"C"}) ASSERT_EQ(combo_->AppendItem(t, 0), S_OK);
  const int outside = 400, insideX = 50, insideY = 25;
  struct Step {
    const char* what;
    std::function<void()> act;
    int selected;
    bool opened;
    int events;
  } steps[] = {
      {"click opens", [&] { Click(*dialog_, insideX, insideY); }, 0, true, 0},
      {"F4 closes unchanged, still an event", [&] { Key(VK_F4); }, 0, false, 1},
      {"a repeated F4 does nothing", [&] { Key(VK_F4, KF_REPEAT_BIT); }, 0, false, 0},
      {"Down while closed", [&] { Key(VK_DOWN); }, 1, false, 1},
      {"Up while closed", [&] { Key(VK_UP); }, 0, false, 1},
      {"Up at the first item", [&] { Key(VK_UP); }, 0, false, 0},
      {"Enter while closed is not used", [&] { EXPECT_FALSE(Key(VK_RETURN)); }, 0, false, 0},
      {"F4 opens", [&] { Key(VK_F4); }, 0, true, 0},
      {"Down while open moves quietly", [&] { Key(VK_DOWN); }, 1, true, 0},
      {"Enter on the same item closes quietly", [&] { Key(VK_RETURN); }, 1, false, 0},
      {"wheel towards the user: next", [&] { Wheel(insideX, insideY, -1); }, 2, false, 1},
      {"wheel past the last item", [&] { Wheel(insideX, insideY, -1); }, 2, false, 0},
      {"wheel away: previous", [&] { Wheel(insideX, insideY, 1); }, 1, false, 1},
      {"click opens again", [&] { Click(*dialog_, insideX, insideY); }, 1, true, 0},
      {"click outside closes unchanged, still an event", [&] { Click(*dialog_, outside, outside); }, 1, false, 1},
      {"hot key: the next item", [&] { Key('N'); }, 2, false, 1},
      {"hot key wraps", [&] { Key('N'); }, 0, false, 1},
  };
  for (const Step& s : steps) {
    g_events.clear();
    s.act();
    EXPECT_EQ(combo_->selected, s.selected) << s.what;
    EXPECT_EQ(combo_->opened, s.opened) << s.what;
    EXPECT_EQ(g_events.size(), static_cast<size_t>(s.events)) << s.what;
    if (!g_events.empty()) {
      EXPECT_EQ(g_events.back(), Ev(GuiEventComboSelectionChanged, 6)) << s.what;
    }
  }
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
