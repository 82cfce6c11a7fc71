// Builders by layout row, the captioned builders and the layout editor's drag.
#include <gtest/gtest.h>

#include <vector>

#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui_fixture.h"

namespace {

using guitest::Ev;
using guitest::g_events;

// The fixture supplies the dialog, the draw record and the log folder used below.
class Builders : public guitest::GuiTest {};

TEST_F(Builders, FromLayoutTakesTheRowOfTheIdEvenAnUnsetOne) {
  g_GuiLayout[70] = {412, 300, 200, 40};
  g_GuiLayout[1200] = {};  // rows from 1000 up read 0 when unset
  struct Case {
    int id;
    int x, y, w, h;
  } cases[] = {{70, 412, 300, 200, 40}, {71, -1, -1, -1, -1}, {1200, 0, 0, 0, 0}, {0, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    ASSERT_EQ(dialog_->AddButtonFromLayout(c.id, L"Start", L"Start_hint", 'S'), S_OK) << c.id;
    CDXUTControl* b = dialog_->FindControlOfType(c.id, kControlButton);
    ASSERT_NE(b, nullptr) << c.id;
    EXPECT_EQ(b->x, c.x) << c.id;
    EXPECT_EQ(b->y, c.y) << c.id;
    EXPECT_EQ(b->width, c.w) << c.id;
    EXPECT_EQ(b->height, c.h) << c.id;
    EXPECT_EQ(b->boundingBox.right, c.x + c.w) << c.id;
    EXPECT_EQ(b->hotkey, static_cast<UINT>('S'));
    EXPECT_STREQ(b->Hint(), L"Start_hint");
  }
}

// Each id outside the table is refused with E_INVALIDARG and adds no control. Id 1500 is refused
// twice, once by each builder, so its warning appears twice.
TEST_F(Builders, IdsOutsideTheTableBuildNothing) {
  for (int id : {-1, 1500, 100000}) {
    EXPECT_EQ(dialog_->AddButtonFromLayout(id, L"x", L"y"), E_INVALIDARG) << id;
    EXPECT_EQ(dialog_->AddStaticFromLayout(id, L"x"), E_INVALIDARG) << id;
  }
  EXPECT_TRUE(dialog_->controls.empty());
  EXPECT_EQ(folder_.Count(L"WARNING: control 1500 has no row in the GUI layout table; not built"), 2);
}

// The 5000-character text is cut to 4095. A null text gives an empty label.
TEST_F(Builders, StaticsAreDisabledLabelsCutAt4095Characters) {
  CDXUTStatic* s = nullptr;
  const std::wstring longText(5000, L'a');
  ASSERT_EQ(dialog_->AddStaticAt(3, longText.c_str(), 1, 2, 3, 4, true, &s), S_OK);
  EXPECT_EQ(s->GetLabel().size(), 4095u);
  EXPECT_FALSE(s->enabled);
  EXPECT_TRUE(s->isDefault);
  EXPECT_EQ(s->labelFormat, 0x104u);
  ASSERT_EQ(dialog_->AddStaticAt(4, nullptr, 1, 2, 3, 4, false, &s), S_OK);
  EXPECT_TRUE(s->GetLabel().empty());
  // A disabled static is never under the mouse.
  EXPECT_EQ(dialog_->HitTestControls(2, 3), nullptr);
}

// The source rectangle is 25 pixels high from top 375. Normally the picture one step down, at top
// 400, is drawn; under the mouse the one two steps down, at 425; when disabled the given rectangle
// itself, at 375.
TEST_F(Builders, IconsShowTheirPictureBelowNormallyAndTwoBelowUnderTheMouse) {
  RECT src;
  src.left = 560, src.top = 375, src.right = 585, src.bottom = 400;
  CDXUTIcon* icon = nullptr;
  ASSERT_EQ(dialog_->AddIconAt(316, src, 10, 10, 25, 25, 'Z', false, &icon), S_OK);
  auto drawnTop = [&] {
    rec_.Clear();
    dialog_->Draw(0.1f);
    auto s = rec_.OfKind(DrawRecord::kSprite);
    return s.empty() ? -1 : s.front().src.top;
  };
  EXPECT_EQ(drawnTop(), 400);
  EXPECT_EQ(rec_.OfKind(DrawRecord::kSprite).front().color, 0xDCFFFFFFu);
  Mouse(*dialog_, WM_MOUSEMOVE, 15, 15);
  EXPECT_EQ(drawnTop(), 425);
  icon->Enable(false);
  EXPECT_EQ(drawnTop(), 375);
  icon->Enable(true);
  // Releasing the hotkey 'Z' sends the icon's click event with its id 316.
  EXPECT_TRUE(Send(*dialog_, WM_KEYUP, 'Z'));
  EXPECT_EQ(g_events, (std::vector<std::string>{Ev(GuiEventButtonClicked, 316)}));
}

// The slider's caption takes layout row 90 and its value text takes row 92. The value static is
// returned, so it lands at x = 300, right-aligned.
TEST_F(Builders, CaptionedControlsPlaceTheirCaptionsAndWaitForTheirControls) {
  g_GuiLayout[90] = {10, 10, 100, 20};
  g_GuiLayout[92] = {300, 10, 50, 20};
  CDXUTStatic* value = AddSliderWithCaptions(dialog_.get(), 91, 0, 100, 50, 90, L"Volume", 92, L"50%");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetLabel(), L"50%");
  EXPECT_EQ(value->labelFormat, static_cast<uint32_t>(DT_RIGHT | DT_VCENTER));
  EXPECT_EQ(value->x, 300);
  ASSERT_NE(dialog_->FindControlOfType(90, kControlStatic), nullptr);
  ASSERT_NE(dialog_->FindControlOfType(91, kControlSlider), nullptr);

  g_GuiLayout[240] = {120, 40, 80, 24};
  g_GuiLayout[241] = {10, 40, 100, 20};
  // This builder returns the caption rather than the edit box.
  CDXUTStatic* caption = AddEditBoxWithCaption(dialog_.get(), 240, L"text", L"hint", 241, L"Name");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->labelFormat, static_cast<uint32_t>(DT_LEFT | DT_VCENTER));
  EXPECT_EQ(caption->GetElement(0)->fontColour.states[kStateNormal], 0xFFFFFFFFu);
  // The read-only field: a border of 2, its text rectangle made anew for it.
  auto* edit = static_cast<CDXUTEditBox*>(dialog_->FindControlOfType(240, kControlEditBox));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->IsEnabled());
  EXPECT_EQ(edit->border, 2);
  const RECT box = edit->boundingBox;
  EXPECT_EQ(std::vector<int>({edit->textRect.left, edit->textRect.top, edit->textRect.right, edit->textRect.bottom}),
            std::vector<int>({box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}));
}

// A movable control the mouse rests on, at client (100, 100).
class LayoutEditor : public guitest::GuiTest {
protected:
  // With the dialog at (40, 20), the button at (60, 80) sits at client (100, 100). The move to
  // (105, 105) makes it the hovered control before each test starts.
  void SetUp() override {
    GuiTest::SetUp();
    dialog_->x = 40;
    dialog_->y = 20;
    button_ = Button(*dialog_, 82, 60, 80);
    button_->movable = true;
    Mouse(*dialog_, WM_MOUSEMOVE, 105, 105);
    ASSERT_EQ(dialog_->hoveredControl, button_);
  }
  CDXUTButton* button_ = nullptr;
};

// A drag starts only at 10 pixels from the press point and then moves in whole steps of 5. At
// (114, 93) the mouse is 7 up from the new start at y 100; 7 / 5 truncates to one step, so y goes
// from 80 to 75.
TEST_F(LayoutEditor, DragsInFiveStepsFromTenPixelsAndEatsTheRelease) {
  EXPECT_TRUE(Mouse(*dialog_, WM_LBUTTONDOWN, 100, 100)) << "the press still reaches the button";
  EXPECT_TRUE(button_->pressed);
  EXPECT_FALSE(Mouse(*dialog_, WM_MOUSEMOVE, 109, 100));
  EXPECT_EQ(button_->x, 60) << "9 pixels move nothing";
  EXPECT_TRUE(Mouse(*dialog_, WM_MOUSEMOVE, 110, 100));
  EXPECT_EQ(button_->x, 70) << "10 pixels move 10";
  EXPECT_EQ(g_GuiLayout[82].x, 70) << "written back to the layout table";
  EXPECT_EQ(g_GuiLayout[82].width, 80);
  EXPECT_TRUE(Mouse(*dialog_, WM_MOUSEMOVE, 114, 100));
  EXPECT_EQ(button_->x, 70) << "a further 4 pixels move nothing";
  EXPECT_TRUE(Mouse(*dialog_, WM_MOUSEMOVE, 114, 93));
  EXPECT_EQ(button_->y, 75) << "up by a step, truncated toward zero";
  // The release is consumed, so no click fires, and the drag state returns to zero.
  EXPECT_TRUE(Mouse(*dialog_, WM_LBUTTONUP, 114, 93)) << "the release after a drag is used";
  EXPECT_TRUE(g_events.empty()) << "a dragged button does not click";
  EXPECT_FALSE(g_LayoutDrag.dragging);
  EXPECT_EQ(g_LayoutDrag.startX, 0);
}

// Moving left 10 would take the toggle at x 0 to -10, so the move is refused. The drag start still
// moves to 40, so going back to 50 counts as +10 and moves the toggle to 10.
TEST_F(LayoutEditor, ARefusedMoveStaysPutWhileTheStartFollows) {
  dialog_->DeleteAllControls();
  dialog_->x = dialog_->y = 0;
  CDXUTButton* toggle = Button(*dialog_, 350, 0, 100);
  toggle->movable = true;
  Mouse(*dialog_, WM_MOUSEMOVE, 50, 110);
  Mouse(*dialog_, WM_LBUTTONDOWN, 50, 110);
  EXPECT_TRUE(Mouse(*dialog_, WM_MOUSEMOVE, 40, 110));
  EXPECT_EQ(toggle->x, 0) << "a panel toggle stays on the screen";
  EXPECT_EQ(g_LayoutDrag.startX, 40);
  EXPECT_TRUE(Mouse(*dialog_, WM_MOUSEMOVE, 50, 110));
  EXPECT_EQ(toggle->x, 10);
  // A dialog change ends the drag.
  ResetLayoutDrag();
  EXPECT_FALSE(Mouse(*dialog_, WM_MOUSEMOVE, 80, 110));
  EXPECT_EQ(toggle->x, 10);
}

}  // namespace
