// The dialog core: the event rule, message routing, focus, hot keys, hover
// and the drawing order, on injected messages and a recording device.
#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace {

using guitest::Ev;
using guitest::g_events;

// Short name for the event that button clicks raise.
constexpr UINT kClick = GuiEventButtonClicked;

// A control standing in for an edit box: it takes the focus and every key.
class FakeEditBox : public CDXUTControl {
public:
  // Reports itself as an edit box and takes the focus while shown and enabled. It uses every key
  // except 'K', so a test can see K left unused and still firing no hot key.
  FakeEditBox() : CDXUTControl(0, kControlEditBox) {}
  bool AcceptsFocus() override { return visible && enabled; }
  bool HandleKeyMessage(UINT, WPARAM key, LPARAM) override { return key != 'K'; }
};

class DialogCore : public guitest::GuiTest {};

TEST_F(DialogCore, UserEventsSoundAndCallBackProgramEventsOnlyCallBackWithTheFlag) {
  folder_.Tone("data/sound/ButtonClick.wav", 1.0);
  LoadSoundEffects();
  audio::Sound* click = SoundEffectSet().Get(SFX_BUTTON_CLICK);
  ASSERT_NE(click, nullptr);
  CDXUTButton* b = Button(*dialog_, 7, 10, 10);
  EXPECT_FALSE(dialog_->sendProgrammaticEvents) << "a new dialog sends no program events";

  // The table below expects user events to be always delivered, with a sound only when playSound
  // is set. Program events are delivered only with the flag and never make a sound.
  struct Case {
    bool byUser, flag, playSound;
    bool delivered;
    int sounds;
  } cases[] = {
      {true, false, true, true, 1},  {true, true, true, true, 1},   {true, false, false, true, 0},
      {false, false, true, false, 0}, {false, true, true, true, 0},
  };
  for (const Case& c : cases) {
    g_events.clear();
    // Stopping the sound resets the playing count so each case counts only its own sound.
    click->Stop();
    dialog_->sendProgrammaticEvents = c.flag;
    dialog_->RaiseEvent(kClick, c.byUser, b, c.playSound);
    EXPECT_EQ(g_events.size(), c.delivered ? 1u : 0u) << c.byUser << c.flag;
    EXPECT_EQ(click->PlayingCount(), c.sounds) << c.byUser << c.flag;
  }
  // Without a callback nothing happens at all, not even the sound.
  click->Stop();
  // With no callback even a user event is dropped entirely, sound included.
  dialog_->SetCallback(nullptr);
  dialog_->RaiseEvent(kClick, true, b);
  EXPECT_EQ(click->PlayingCount(), 0);
}

TEST_F(DialogCore, ButtonClicksOnlyWhenPressAndReleaseAreBothInside) {
  Button(*dialog_, 1, 100, 100);
  // With the dialog at x 50, the button placed at 100 covers client x 150 onward, so x 160 is
  // inside and x 400 is outside.
  dialog_->x = 50;  // messages come in client coordinates
  EXPECT_TRUE(Click(*dialog_, 160, 110));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(kClick, 1)}));
  g_events.clear();
  Mouse(*dialog_, WM_LBUTTONDOWN, 160, 110);
  Mouse(*dialog_, WM_MOUSEMOVE, 400, 110);
  // The button that took the press also takes the release, which is reported as used, yet the
  // release outside raises no click.
  EXPECT_TRUE(Mouse(*dialog_, WM_LBUTTONUP, 400, 110)) << "the release still belongs to the button";
  // A press outside followed by a release over the button raises no click either.
  Mouse(*dialog_, WM_LBUTTONDOWN, 400, 110);
  Mouse(*dialog_, WM_LBUTTONUP, 160, 110);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(DialogCore, HotKeysFireOnKeyUpForTheFirstShownEnabledMatchButNeverIntoAnEditBox) {
  // Four buttons share the hot key K. The hidden and the disabled one are skipped, only button 3
  // fires as the first shown enabled match, and button 4 is never reached.
  CDXUTButton* hidden = Button(*dialog_, 1, 0, 0, 'K');
  CDXUTButton* disabled = Button(*dialog_, 2, 0, 40, 'K');
  Button(*dialog_, 3, 0, 80, 'K');
  Button(*dialog_, 4, 0, 120, 'K');
  hidden->Show(false);
  disabled->Enable(false);
  EXPECT_FALSE(Send(*dialog_, WM_KEYDOWN, 'K'));
  EXPECT_TRUE(g_events.empty()) << "not on the key down";
  EXPECT_TRUE(Send(*dialog_, WM_KEYUP, 'K'));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(kClick, 3)}));
  EXPECT_FALSE(Send(*dialog_, WM_KEYUP, 'J'));

  g_events.clear();
  auto* edit = dialog_->AddControl(std::make_unique<FakeEditBox>());
  CDXUTDialog::FocusControl(edit);
  ASSERT_EQ(CDXUTDialog::GetFocusedControl(), edit);
  // The focused edit box leaves K unused, yet the dialog still fires no hot key while an edit box
  // holds the focus.
  EXPECT_FALSE(Send(*dialog_, WM_KEYUP, 'K')) << "the box leaves K alone, and still no hot key fires";
  EXPECT_TRUE(g_events.empty());

  // With keyboard input off and nothing focused, K still fires nothing.
  dialog_->keyboardInput = false;
  CDXUTDialog::ReleaseFocus();
  EXPECT_FALSE(Send(*dialog_, WM_KEYUP, 'K'));
  EXPECT_TRUE(g_events.empty());
}

TEST_F(DialogCore, TabAndArrowsWalkTheFocusInListOrderSkippingWhatCannotTakeIt) {
  EXPECT_FALSE(Send(*dialog_, WM_KEYDOWN, VK_RIGHT)) << "arrows need a focused control";
  EXPECT_TRUE(Send(*dialog_, WM_KEYDOWN, VK_TAB)) << "Tab is used even with nothing to focus";
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), nullptr);

  // The static at index 1 cannot take the focus. Button c is built as the default control, so the
  // first Tab goes to it.
  CDXUTButton* a = Button(*dialog_, 1, 0, 0);
  ASSERT_EQ(dialog_->AddStaticAt(2, L"Label", 0, 40, 80, 20), S_OK);
  CDXUTButton* c = Button(*dialog_, 3, 0, 80, 0, true);
  CDXUTButton* d = Button(*dialog_, 4, 0, 120);
  EXPECT_TRUE(Send(*dialog_, WM_KEYDOWN, VK_TAB));
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), c) << "the default control first";
  EXPECT_TRUE(c->hasFocus);
  Send(*dialog_, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), d);
  EXPECT_FALSE(c->hasFocus);
  // Down and Right step forward like Tab; Up and Left step backward, and both directions wrap
  // around the list.
  Send(*dialog_, WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), a) << "wraps past the end";
  Send(*dialog_, WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), d) << "backward wraps past the start";
  Send(*dialog_, WM_KEYDOWN, VK_UP);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), c) << "the static is skipped";

  // A deleted control renumbers those after it; Tab still follows the list.
  dialog_->DeleteControl(1);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), nullptr) << "deleting takes the focus away";
  // Worked numbers: the list was a 0, static 1, c 2, d 3. Removing a moves c to 1 and d to 2.
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(d->index, 2);
  CDXUTDialog::FocusControl(d);
  Send(*dialog_, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), c);

  // Once d is gone, c is the only control that can take the focus, so Tab wraps back onto c
  // itself.
  dialog_->DeleteControl(4);
  Send(*dialog_, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), c);
  Send(*dialog_, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), c) << "the only focusable control keeps the focus";
}

TEST_F(DialogCore, AClickOnEmptySpaceDropsThisDialogsFocusOnly) {
  CDXUTButton* mine = Button(*dialog_, 1, 0, 0);
  // The second dialog sits at x 500 and has no controls, so the press at 600 hits nothing there.
  // It is not used and leaves this dialog's focus alone.
  other_ = std::make_unique<CDXUTDialog>();
  other_->x = 500;
  CDXUTDialog::FocusControl(mine);
  EXPECT_FALSE(Mouse(*other_, WM_LBUTTONDOWN, 600, 300));
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), mine) << "another dialog's space drops nothing here";
  // Empty space in the focus owner's own dialog does drop the focus.
  EXPECT_FALSE(Mouse(*dialog_, WM_LBUTTONDOWN, 300, 300));
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), nullptr);
  EXPECT_FALSE(mine->hasFocus);
  // A click on a button asks for the focus.
  Mouse(*dialog_, WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(CDXUTDialog::GetFocusedControl(), mine);
}

TEST_F(DialogCore, TheFocusedControlHearsMessagesFirst) {
  CDXUTButton* under = Button(*dialog_, 1, 0, 0);
  CDXUTButton* focused = Button(*dialog_, 2, 200, 0);
  CDXUTDialog::FocusControl(focused);
  // Space goes to the focused button though the mouse is over the other.
  Mouse(*dialog_, WM_MOUSEMOVE, 10, 10);
  EXPECT_TRUE(Send(*dialog_, WM_KEYDOWN, VK_SPACE));
  EXPECT_TRUE(Send(*dialog_, WM_KEYUP, VK_SPACE));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(kClick, 2)}));
  EXPECT_TRUE(under->mouseOver);
}

TEST_F(DialogCore, HiddenAndMinimisedDialogsTakeNothing) {
  CDXUTButton* b = Button(*dialog_, 1, 0, 0, 'K');
  // Mode 0 is hidden but not minimised, and mode 1 is shown but minimised. Either way clicks, hot
  // keys, hit tests and hover are all refused.
  for (int mode = 0; mode < 2; ++mode) {
    dialog_->visible = mode == 1;
    dialog_->minimised = mode == 1;
    EXPECT_FALSE(Click(*dialog_, 10, 10)) << mode;
    EXPECT_FALSE(Send(*dialog_, WM_KEYUP, 'K')) << mode;
    EXPECT_EQ(dialog_->HitTestControls(10, 10), nullptr) << mode;
    EXPECT_FALSE(b->mouseOver) << mode;
  }
  EXPECT_TRUE(g_events.empty());
  dialog_->visible = true;
  dialog_->minimised = false;
  EXPECT_TRUE(Click(*dialog_, 10, 10));
}

TEST_F(DialogCore, HoverFeedsTheTooltipAndANewHintReplacesItAtOnce) {
  CDXUTButton* b = nullptr;
  // Layout entry 20 gives the button's rectangle, and its third argument becomes the hover hint.
  g_GuiLayout[20] = {10, 10, 80, 30};
  ASSERT_EQ(dialog_->AddButtonFromLayout(20, L"Go", L"Starts the game"), S_OK);
  b = static_cast<CDXUTButton*>(dialog_->FindControlOfType(20, kControlButton));
  ASSERT_NE(b, nullptr);
  Mouse(*dialog_, WM_MOUSEMOVE, 20, 20);
  EXPECT_TRUE(b->mouseOver);
  EXPECT_EQ(g_Cursor.control, b);
  EXPECT_EQ(g_Cursor.text, L"Starts the game");
  // Changing the hint while the control is hovered updates the tooltip text at once, without
  // another mouse move.
  b->SetHint(L"Not now: the scenario is still loading");
  EXPECT_EQ(g_Cursor.text, L"Not now: the scenario is still loading");
  // Hiding the dialog takes its tooltip away.
  dialog_->SetShown(false);
  EXPECT_TRUE(g_Cursor.text.empty());
  dialog_->SetShown(true);
  Mouse(*dialog_, WM_MOUSEMOVE, 500, 500);
  EXPECT_FALSE(b->mouseOver);
  EXPECT_EQ(g_Cursor.control, nullptr);
}

TEST_F(DialogCore, LeavingOneDialogsControlKeepsTheControlAnotherDialogHovers) {
  // The panels see every mouse move in turn: the one the mouse moved onto
  // first, then the one it left.
  CDXUTDialog left;
  // The bar sits at y 700 in the second dialog and the panel at 400, 400 in the fixture's dialog.
  // The move is fed to the panel's dialog first, so the bar's dialog must not clear the cursor
  // control it did not set.
  CDXUTButton* bar = Button(left, 1, 0, 700);
  CDXUTButton* panel = Button(*dialog_, 2, 400, 400);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(panel, nullptr);
  Mouse(left, WM_MOUSEMOVE, 10, 710);
  EXPECT_EQ(g_Cursor.control, bar);
  Mouse(*dialog_, WM_MOUSEMOVE, 410, 410);
  Mouse(left, WM_MOUSEMOVE, 410, 410);
  EXPECT_FALSE(bar->mouseOver);
  EXPECT_EQ(g_Cursor.control, panel);
}

TEST_F(DialogCore, TheFocusedControlIsDrawnLastAndNewControlsFadeIn) {
  // Three buttons labelled 1, 2 and 3, stacked 40 pixels apart.
  for (int i = 0; i < 3; ++i) {
    CDXUTButton* b = Button(*dialog_, i + 1, 0, 40 * i);
    b->SetLabel(std::to_wstring(i + 1).c_str());
  }
  // With zero elapsed time nothing has faded in yet, so nothing is recorded.
  dialog_->Draw(0.0f);
  EXPECT_TRUE(rec_.Records().empty()) << "every element starts transparent";
  dialog_->Draw(1.0f);
  auto labels = [&] {
    std::wstring order;
    for (const DrawRecord& r : rec_.OfKind(DrawRecord::kText)) order += r.text;
    return order;
  };
  EXPECT_EQ(labels(), L"123");
  // Focusing button 1 moves it to the end of the drawing order, so the labels read 2, 3, 1.
  CDXUTDialog::FocusControl(dialog_->FindControl(1));
  rec_.Clear();
  dialog_->Draw(1.0f);
  EXPECT_EQ(labels(), L"231");
  // Each button is three slices of GUI.png over its whole width.
  auto sprites = rec_.OfKind(DrawRecord::kSprite);
  // Worked numbers: 3 buttons times 3 slices gives 9. The first button drawn sits at x 0 with a
  // 5-wide left cap and a 70-wide middle, so the right cap starts at 75.
  ASSERT_EQ(sprites.size(), 9u);
  EXPECT_EQ(sprites[0].src.left, 135);
  EXPECT_FLOAT_EQ(sprites[0].dstW, 5);
  EXPECT_FLOAT_EQ(sprites[1].dstW, 70);
  EXPECT_FLOAT_EQ(sprites[2].dstX, 75);

  rec_.Clear();
  // A minimised dialog draws neither sprites nor text.
  dialog_->minimised = true;
  dialog_->Draw(1.0f);
  EXPECT_TRUE(rec_.OfKind(DrawRecord::kSprite).empty());
  EXPECT_TRUE(rec_.OfKind(DrawRecord::kText).empty());
}

TEST_F(DialogCore, PressedButtonsShowAtOnceAndNarrowOnesHaveNoMiddle) {
  CDXUTButton* b = Button(*dialog_, 1, 10, 10);
  CDXUTButton* narrow = nullptr;
  // Width 8 leaves no room for a middle slice.
  ASSERT_EQ(dialog_->AddButtonAt(2, L"", 200, 10, 8, 30, 0, false, &narrow), S_OK);
  dialog_->Draw(1.0f);
  rec_.Clear();
  Mouse(*dialog_, WM_LBUTTONDOWN, 20, 20);
  ASSERT_TRUE(b->pressed);
  // A tiny elapsed time still draws the pressed button at full colour, because the pressed look
  // does not fade in.
  dialog_->Draw(0.001f);
  auto sprites = rec_.OfKind(DrawRecord::kSprite);
  // Worked numbers: 2 caps for the narrow button plus 3 slices for the pressed one. Each narrow
  // cap is 4 wide, half of 8, so the second starts at 200 + 4 = 204.
  ASSERT_EQ(sprites.size(), 5u);
  // The narrow button first: the pressed one took the focus and comes last.
  EXPECT_FLOAT_EQ(sprites[0].dstW, 4);
  EXPECT_FLOAT_EQ(sprites[1].dstX, 204);
  EXPECT_FLOAT_EQ(sprites[1].dstW, 4);
  EXPECT_EQ(sprites[2].src.left, 151) << "pressed slices";
  EXPECT_EQ(sprites[2].color, 0xFFFFFFFFu);
}

}  // namespace
