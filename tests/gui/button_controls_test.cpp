// Check boxes, radio buttons and images driven by injected messages.
#include "control_fixture.h"
#include "gui/button_controls.h"

namespace {

using guitest::Ev;
using guitest::g_events;

// Fixture with no members of its own; each test builds its controls on the ControlTest dialog and
// reads the recorded events from g_events.
class ButtonControls : public guitest::ControlTest {};

TEST_F(ButtonControls, CheckBoxTogglesOnClickSpaceAndHotKeyAndBuildsWithAProgramEvent) {
  CDXUTCheckBox* box = nullptr;
  // The flag is set before the box is built, so its initial checked state is announced. It is
  // cleared again below so that each later step records only the event its own input raised.
  dialog_->sendProgrammaticEvents = true;
  ASSERT_EQ(dialog_->AddCheckBoxAt(5, L"Sound", 10, 10, 120, 20, true, 'S', false, &box), S_OK);
  EXPECT_TRUE(box->checked);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventCheckBoxChanged, 5)})) << "the built state is announced";
  // The box is the square at the left, the label 1.25 box widths right.
  EXPECT_EQ(box->boxRect.right, 30);
  // Worked numbers: the box starts at x 10 and is 20 high, so the square ends at 10 + 20 = 30, and
  // the label starts at 10 + 1.25 * 20 = 35.
  EXPECT_EQ(box->labelRect.left, 35);
  dialog_->sendProgrammaticEvents = false;

  // Each step toggles the state left by the one before, so the expected values alternate from the
  // built-in true. The click at x 100 lies on the label, not the square.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool checked;
  } steps[] = {
      {"click", [&] { Click(*dialog_, 15, 15); }, false},
      {"click on the label", [&] { Click(*dialog_, 100, 15); }, true},
      {"space", [&] { Key(VK_SPACE); }, false},
      {"hot key", [&] { Key('S'); }, true},
  };
  for (const Step& s : steps) {
    // Cleared each pass so the comparison sees only this step's event.
    g_events.clear();
    s.act();
    EXPECT_EQ(box->checked, s.checked) << s.what;
    EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventCheckBoxChanged, 5)})) << s.what;
  }
  // Pressed inside, released outside: nothing.
  g_events.clear();
  Mouse(*dialog_, WM_LBUTTONDOWN, 15, 15);
  Mouse(*dialog_, WM_LBUTTONUP, 400, 400);
  EXPECT_TRUE(box->checked);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(ButtonControls, RadioGroupsSendTheirUnchecksBeforeTheUserEvent) {
  CDXUTRadioButton *a = nullptr, *b = nullptr, *c = nullptr, *other = nullptr;
  // Buttons 1, 2 and 3 share group 7 and button 4 is alone in group 8, so a choice in one group
  // leaves the other alone.
  ASSERT_EQ(dialog_->AddRadioButtonAt(1, 7, L"A", 10, 10, 100, 20, true, 0, false, &a), S_OK);
  ASSERT_EQ(dialog_->AddRadioButtonAt(2, 7, L"B", 10, 40, 100, 20, false, 0, false, &b), S_OK);
  ASSERT_EQ(dialog_->AddRadioButtonAt(3, 7, L"C", 10, 70, 100, 20, false, 'C', false, &c), S_OK);
  ASSERT_EQ(dialog_->AddRadioButtonAt(4, 8, L"Other", 200, 10, 100, 20, true, 0, false, &other), S_OK);
  EXPECT_TRUE(a->checked);
  EXPECT_TRUE(other->checked) << "another group keeps its own choice";

  dialog_->sendProgrammaticEvents = true;
  g_events.clear();
  Click(*dialog_, 15, 45);
  EXPECT_TRUE(b->checked);
  EXPECT_FALSE(a->checked);
  EXPECT_TRUE(other->checked);
  // With the flag on, the group first raises an uncheck for every member in list order, B
  // included, and then the user event for B. The click at y 45 falls in B's row, 40 to 60.
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventRadioChanged, 1), Ev(GuiEventRadioChanged, 2),
                                                Ev(GuiEventRadioChanged, 3), Ev(GuiEventRadioChanged, 2)}));

  dialog_->sendProgrammaticEvents = false;
  g_events.clear();
  // The hot key 'C' picks C. With the flag off the unchecks stay silent.
  Key('C');
  EXPECT_TRUE(c->checked);
  EXPECT_FALSE(b->checked);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventRadioChanged, 3)})) << "without the flag only the user event";
}

TEST_F(ButtonControls, ImagesAreInertUntilEnabled) {
  CDXUTImage* image = nullptr;
  const RECT src{0, 0, 32, 32};
  // The image is built disabled with no texture. The hint is set so that hovering would show a
  // tooltip if the image could be hovered at all.
  ASSERT_EQ(dialog_->AddImageAt(9, nullptr, src, 10, 10, 50, 50, 0, false, &image), S_OK);
  image->SetHint(L"flag");
  Mouse(*dialog_, WM_MOUSEMOVE, 20, 20);
  EXPECT_EQ(dialog_->hoveredControl, nullptr) << "a disabled image is never under the mouse";
  Click(*dialog_, 20, 20);
  EXPECT_TRUE(g_events.empty());

  image->Enable(true);
  Click(*dialog_, 20, 20);
  // After Enable the same click both hovers the image and reports a button click with its id, 9.
  EXPECT_EQ(dialog_->hoveredControl, image);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventButtonClicked, 9)}));
}

}  // namespace
