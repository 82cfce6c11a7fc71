// Frames and tab frames: the nine pieces of each style and the tabs that
// show and hide their ranges of controls.
#include "control_fixture.h"
#include "gui/frame_controls.h"

namespace {

using guitest::Ev;
using guitest::g_events;

class FrameControls : public guitest::ControlTest {};

TEST_F(FrameControls, EachStyleCutsItsBorderAndDrawsItsOwnNinePieces) {
  // Expected border width for styles 0, 1 and 2, indexed by style; for style 1 the first piece
  // starts at x 30 and ends at y 120 of the 150-high frame.
  const int borders[3] = {45, 30, 10};
  for (int style = 0; style < 3; ++style) {
    CDXUTFrame* frame = nullptr;
    // Ids 700, 701 and 702 carry styles 0, 1 and 2, all at the same 200 x 150 box at the dialog
    // origin.
    ASSERT_EQ(dialog_->AddFrameAt(700 + style, 0, 0, 200, 150, style, &frame), S_OK);
    EXPECT_EQ(frame->renderRects[0].left, borders[style]) << style;
    EXPECT_EQ(frame->renderRects[0].bottom, 150 - borders[style]) << style;
    EXPECT_EQ(frame->renderRects[8].right, 200) << style;
    EXPECT_FALSE(frame->AcceptsFocus());
  }
  // The recorder is cleared and frames 700 and 701 are deleted, so the draw records only frame 702
  // (style 2) and exactly its nine sprites are counted.
  rec_.Clear();
  dialog_->DeleteControl(700);
  dialog_->DeleteControl(701);
  Draw();
  const auto sprites = rec_.OfKind(DrawRecord::kSprite);
  ASSERT_EQ(sprites.size(), 9u);
  EXPECT_EQ(sprites[0].src.left, 231) << "style 2's centre cell";
  EXPECT_EQ(sprites[0].src.top, 1905);
}

TEST_F(FrameControls, TabsShowTheirOwnIdsAndRaiseOneSilentEventWhenClicked) {
  folder_.Tone("data/sound/ButtonClick.wav", 1.0);
  LoadSoundEffects();
  // Layout slot 60 gives the tab frame a 400 x 300 box at the dialog origin; AddTabFrameFromLayout
  // takes only the id.
  g_GuiLayout[60] = {0, 0, 400, 300};
  ASSERT_EQ(dialog_->AddTabFrameFromLayout(60), S_OK);
  auto* tabs = static_cast<CDXUTTabFrame*>(dialog_->FindControlOfType(60, kControlTabFrame));
  ASSERT_NE(tabs, nullptr);
  // The strip is the font height plus 10 but never under 20: a 14-pixel font gives 24, an 8-pixel
  // one still gives 20.
  EXPECT_EQ(tabs->stripRect.bottom - tabs->stripRect.top, std::max(20, FontHeight() + 10));
  // All five buttons share one place; only whether each is shown matters here.
  for (int id : {100, 105, 110, 120, 130}) Button(*dialog_, id, 10, 200);
  ASSERT_EQ(tabs->AddTab(L"General", 1, 100, 110), S_OK);
  ASSERT_EQ(tabs->AddTab(L"Units", 2, 120, 130), S_OK);
  // First id 131 lies past last id 129, so this tab's range holds no control; the effect is
  // checked when it is selected below.
  ASSERT_EQ(tabs->AddTab(L"Backwards", 3, 131, 129), S_OK);
  auto shown = [&] {
    std::vector<int> out;
    for (int id : {100, 105, 110, 120, 130})
      if (dialog_->FindControl(id)->IsShown()) out.push_back(id);
    return out;
  };
  EXPECT_EQ(tabs->GetActiveTab(), 0);
  EXPECT_EQ(shown(), (std::vector<int>{100, 105, 110}));
  EXPECT_TRUE(g_events.empty());

  // The first tab's caption width plus 20 is taken as where the second tab begins, and 5 more
  // pixels land inside it.
  const int secondTabX = tabs->GetTab(0)->captionWidth + 20 + 5;
  EXPECT_TRUE(Click(*dialog_, secondTabX, 5));
  EXPECT_EQ(tabs->GetActiveTab(), 1);
  EXPECT_EQ(shown(), (std::vector<int>{120, 130}));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventTabChanged, 60)}));
  EXPECT_EQ(SoundEffectSet().Get(SFX_BUTTON_CLICK)->PlayingCount(), 0) << "tabs change silently";

  // The second argument asks for notification, so the callback runs even though the selection is
  // made by code.
  tabs->SelectTab(2, true);
  EXPECT_TRUE(shown().empty()) << "a tab whose first id is past its last shows nothing";
  EXPECT_EQ(g_events.size(), 2u) << "a notified selection reaches the callback without the program flag";
  tabs->RemoveAllTabs();
  // With no tabs left there is nothing active, reported as -1.
  EXPECT_EQ(tabs->GetActiveTab(), -1);
}

}  // namespace
