// Scroll bar, slider and progress bar driven by injected messages and an
// injected clock.
#include "control_fixture.h"
#include "gui/scroll_controls.h"

namespace {

using guitest::Ev;
using guitest::g_events;
using guitest::g_now;

class ScrollControls : public guitest::ControlTest {
protected:
  // A bare bar of 20 x 200 at (0, 0): arrows 20 high, a track of 160.
  CDXUTScrollBar* Bar(int items, int page) {
    // The dialog takes ownership; the raw pointer is kept for the test, and AddControl is expected
    // to return non-null.
    auto c = std::make_unique<CDXUTScrollBar>(dialog_.get());
    CDXUTScrollBar* bar = c.get();
    EXPECT_NE(dialog_->AddControl(std::move(c)), nullptr);
    bar->SetLocation(0, 0);
    bar->SetSize(20, 200);
    bar->ChangeTrackRange(0, items);
    bar->ChangePageSize(page);
    return bar;
  }
};

TEST_F(ScrollControls, ThumbSizeAndPlaceFollowTheRangeAndAShortListHidesIt) {
  CDXUTScrollBar* bar = Bar(40, 10);
  EXPECT_TRUE(bar->showThumb);
  EXPECT_EQ(bar->thumbRect.bottom - bar->thumbRect.top, 40) << "160 x 10 / 40";
  // ScrollBy(100) clamps to items minus page, 40 - 10 = 30, putting the thumb's bottom at the
  // track end: arrow 20 + track 160 = 180.
  bar->ScrollBy(100);
  EXPECT_EQ(bar->position, 30) << "the page stays inside the range";
  EXPECT_EQ(bar->thumbRect.bottom, 180);
  bar->ScrollToItem(5);
  EXPECT_EQ(bar->position, 5);

  // Three items fit in a page of 10, so no thumb is shown, the position stays 0 and a press on the
  // arrow is refused.
  CDXUTScrollBar* shortList = Bar(3, 10);
  EXPECT_FALSE(shortList->showThumb);
  EXPECT_EQ(shortList->position, 0);
  EXPECT_FALSE(shortList->HandleMouseMessage(WM_LBUTTONDOWN, 10, 195, MK_LBUTTON, 0)) << "nothing to scroll, no mouse";
}

TEST_F(ScrollControls, AHeldArrowStepsAtOnceThenAfterAThirdOfASecondThenEveryTwentiethOfASecond) {
  CDXUTScrollBar* bar = Bar(100, 10);
  bar->ChangeTrackRange(0, 100);
  bar->ScrollBy(50);
  // g_now is the clock; the press at y 5 hits the top arrow (0 to 20) and steps once from 50 to
  // 49.
  g_now = 10.0;
  EXPECT_TRUE(bar->HandleMouseMessage(WM_LBUTTONDOWN, 10, 5, MK_LBUTTON, 0));
  EXPECT_EQ(bar->position, 49) << "one step at the press";
  struct Frame {
    double t;
    int position;
  } frames[] = {{10.2, 49}, {10.32, 49}, {10.34, 48}, {10.38, 48}, {10.40, 47}, {10.46, 46}, {10.52, 45}};
  for (const Frame& f : frames) {
    g_now = f.t;
    bar->Draw(nullptr, 0.01f);
    EXPECT_EQ(bar->position, f.position) << f.t;
  }
  // The mouse leaves the arrow: the repeat waits.
  bar->HandleMouseMessage(WM_MOUSEMOVE, 10, 100, MK_LBUTTON, 0);
  g_now = 11.0;
  bar->Draw(nullptr, 0.01f);
  EXPECT_EQ(bar->position, 45);
  // The release clears the arrow state to 0.
  bar->HandleMouseMessage(WM_LBUTTONUP, 10, 100, 0, 0);
  EXPECT_EQ(bar->arrowState, 0);
}

TEST_F(ScrollControls, SliderBuildClampsAndAnnouncesAProgramChange) {
  // With programmatic events on, building the slider at 150 clamps it to 100 and raises one
  // SliderChanged.
  dialog_->sendProgrammaticEvents = true;
  CDXUTSlider* slider = nullptr;
  ASSERT_EQ(dialog_->AddSliderAt(3, 0, 0, 120, 20, 0, 100, 150, false, &slider), S_OK);
  EXPECT_EQ(slider->value, 100);
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventSliderChanged, 3)}));
  EXPECT_EQ(slider->thumbRect.left, 105) << "5 + the whole travel of 100";
}

TEST_F(ScrollControls, SliderDragRaisesAnEventPerValueAndOneAtTheRelease) {
  folder_.Tone("data/sound/SliderChanged.wav", 1.0);
  LoadSoundEffects();
  audio::Sound* sound = SoundEffectSet().Get(SFX_SLIDER_CHANGED);
  ASSERT_NE(sound, nullptr);
  CDXUTSlider* slider = nullptr;
  // 100 pixels of travel for 0..100: one value a pixel.
  ASSERT_EQ(dialog_->AddSliderAt(3, 0, 0, 120, 20, 0, 100, 10, false, &slider), S_OK);
  // The press lands 2 pixels inside the thumb, starting a drag.
  const int thumbX = slider->thumbRect.left + 2;
  EXPECT_TRUE(Mouse(*dialog_, WM_LBUTTONDOWN, thumbX, 10));
  EXPECT_TRUE(slider->pressed);
  // Five 1-pixel moves take the value from 10 to 15, one event per value.
  for (int dx = 1; dx <= 5; ++dx) Mouse(*dialog_, WM_MOUSEMOVE, thumbX + dx, 10);
  EXPECT_EQ(slider->value, 15);
  EXPECT_EQ(g_events.size(), 5u);
  // Each event plays the sound, capped by the number of buffers.
  EXPECT_EQ(sound->PlayingCount(), std::min(5, sound->Buffers())) << "each with its sound";
  Mouse(*dialog_, WM_LBUTTONUP, thumbX + 5, 10);
  EXPECT_EQ(g_events.size(), 6u);
  EXPECT_FALSE(slider->hasFocus) << "the release gives the focus back";

  // Keys and clicks beside the thumb step by one.
  g_events.clear();
  // The thumb sits at x 5 + 15 = 20, so a click at 110 lands to its right and steps the value up
  // by one, 15 to 16.
  Click(*dialog_, 110, 10);
  EXPECT_EQ(slider->value, 16);
  CDXUTDialog::FocusControl(slider);
  Key(VK_END);
  EXPECT_EQ(slider->value, 100);
  Key(VK_LEFT);
  EXPECT_EQ(slider->value, 99);
  Key(VK_HOME);
  EXPECT_EQ(slider->value, 0);
  // The click, End, Left and Home each changed the value once, giving four events.
  EXPECT_EQ(g_events.size(), 4u);
}

TEST_F(ScrollControls, EmptyRangesKeepTheThumbLeftAndTheFillEmpty) {
  CDXUTSlider* slider = nullptr;
  // Range 0..0: thumb offset 0, every x maps to 0, and a drag leaves the value at 0.
  ASSERT_EQ(dialog_->AddSliderAt(3, 0, 0, 120, 20, 0, 0, 0, false, &slider), S_OK);
  EXPECT_EQ(slider->thumbOffset, 0);
  EXPECT_EQ(slider->ValueFromX(60), 0);
  Mouse(*dialog_, WM_LBUTTONDOWN, slider->thumbRect.left + 2, 10);
  Mouse(*dialog_, WM_MOUSEMOVE, 90, 10);
  Mouse(*dialog_, WM_LBUTTONUP, 90, 10);
  EXPECT_EQ(slider->value, 0);
  CDXUTSlider* narrow = nullptr;
  // A 20-wide slider has no travel, so any x gives the minimum.
  ASSERT_EQ(dialog_->AddSliderAt(4, 0, 30, 20, 20, 0, 10, 5, false, &narrow), S_OK);
  EXPECT_EQ(narrow->ValueFromX(5), 0) << "a slider without travel";

  g_events.clear();
  g_GuiLayout[20] = {0, 60, 110, 20};
  // Range 5..5 clamps the requested 9 to 5, with no fill.
  ASSERT_EQ(dialog_->AddProgressBarFromLayout(20, 5, 5, 9), S_OK);
  auto* bar = static_cast<CDXUTProgressBar*>(dialog_->FindControlOfType(20, kControlProgressBar));
  EXPECT_EQ(bar->value, 5);
  EXPECT_EQ(bar->fillWidth, 0);
  // Range 0..200 and progress 50: 50/200 of 100 pixels gives 25.
  bar->SetRange(0, 200);
  bar->SetProgress(50);
  EXPECT_EQ(bar->fillWidth, 25) << "a quarter of the 100 pixels between the caps";
  EXPECT_TRUE(g_events.empty()) << "progress bars raise nothing";
  Draw();
  // A slider over one value (an empty list's) is no fault; one whose
  // maximum falls below its minimum is.
  const std::wstring warning = L"WARNING: slider 3 has an empty range; it shows its minimum";
  // After the draw, slider 3's equal range 0..0 has logged no warning; ChangeRange(5, 2) logs it
  // once and keeps the thumb at the left.
  EXPECT_EQ(folder_.Count(warning), 0);
  slider->ChangeRange(5, 2);
  EXPECT_EQ(slider->thumbOffset, 0);
  EXPECT_EQ(folder_.Count(warning), 1);
}

}  // namespace
