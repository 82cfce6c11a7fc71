#include <gtest/gtest.h>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_record.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

TEST(CursorButtons, LeftPressReleaseEdgesAndRightDrag) {
  cCursor c;
  c.Init(20, 20, 0, 0, 500, nullptr);
  c.TrackMouse(true, false, 10, 10);
  EXPECT_TRUE(c.leftDragging);
  EXPECT_FALSE(c.leftReleased);
  EXPECT_FALSE(c.leftClickedNow);
  c.TrackMouse(false, false, 12, 11);
  EXPECT_TRUE(c.leftClickedNow);
  EXPECT_TRUE(c.leftReleased);
  EXPECT_FALSE(c.leftDragging);
  c.TrackMouse(false, false, 12, 11);
  EXPECT_FALSE(c.leftClickedNow);  // only for the one event
  EXPECT_TRUE(c.leftReleased);

  c.TrackMouse(false, true, 100, 100);
  EXPECT_TRUE(c.rightPressedNow);
  c.TrackMouse(false, true, 130, 90);
  EXPECT_FALSE(c.rightPressedNow);
  EXPECT_EQ(c.rightDragX, 30);
  EXPECT_EQ(c.rightDragY, -10);
  c.TrackMouse(false, false, 140, 95);
  EXPECT_TRUE(c.rightReleased);
  EXPECT_FALSE(c.rightDragging);
  EXPECT_EQ(c.rightDragX, 30);  // the last distance stays for the map's release
}

// A recording device with the shared sprite, the pinned font and a GUI skin
// big enough for the tooltip frame.
class TooltipTest : public ::testing::Test {
protected:
  void SetUp() override {
    device.SetRecorder(&rec);
    ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device), S_OK);
    // The cursor measures and draws with the first GUI font of the table.
    g_GuiFonts[0].font = Font::CreateFromFile(&device, testutil::kPinnedFont, 14, 400, ANTIALIASED_QUALITY);
    ASSERT_TRUE(g_GuiFonts[0].font);
    ASSERT_EQ(g_TextureSlots[2].CreateBlank(230, 1930), S_OK);
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_now = 0;
    cursor.SetClock(&FakeClock);
    cursor.Init(20, 20, 0, 0, 1000, nullptr);
  }
  void TearDown() override {
    g_TextureSlots[2].Release();
    g_GuiFonts[0].font.reset();
    draw::LoseFontsAndReleaseSpriteAndLine();
  }
  // Advances the clock by `ms` and runs one frame; true when a tooltip was drawn.
  bool Frame(uint32_t ms) {
    rec.Clear();
    g_now += ms;
    cursor.Update();
    return !rec.OfKind(DrawRecord::kSprite).empty();
  }
  // The top-left corner piece of the last drawn frame.
  DrawRecord Corner() const { return rec.OfKind(DrawRecord::kSprite).front(); }

  DrawRecorder rec;
  Device device{nullptr, nullptr, 1024, 768};
  cCursor cursor;
};

TEST_F(TooltipTest, ShowsAfterTheDelayAndAReplacedHintShowsAtOnce) {
  cursor.TrackMouse(false, false, 100, 100);
  Frame(0);
  cursor.SetTooltipText(L"Ends the turn");
  int frames = 0;
  while (!Frame(100)) ASSERT_LT(++frames, 20);
  EXPECT_EQ(frames, 10);  // ten 100 ms frames count up to the delay
  EXPECT_EQ(Corner().dstX, 120);
  EXPECT_EQ(Corner().dstY, 120);
  ASSERT_FALSE(rec.OfKind(DrawRecord::kText).empty());
  EXPECT_EQ(rec.OfKind(DrawRecord::kText).front().text, L"Ends the turn");

  cursor.SetTooltipText(L"Opens the map");  // direct replacement keeps the time
  EXPECT_TRUE(Frame(16));
  cursor.SetTooltipText(nullptr);  // clearing restarts it
  EXPECT_FALSE(Frame(16));
  cursor.SetTooltipText(L"Opens the map");
  EXPECT_FALSE(Frame(16));
}

TEST_F(TooltipTest, FlipsLeftAndUpAtTheScreenEdges) {
  cursor.SetTooltipText(L"Hint");
  ASSERT_GT(cursor.boxWidth, 10);
  const int w = cursor.boxWidth, h = cursor.boxHeight;
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {
      {1020, 100, 1020 + 20 - w - 20, 120},  // right edge: the box ends at the mouse x
      {100, 760, 120, 760 + 20 - h - 20},    // bottom edge: the box ends at the mouse y
      {1020, 760, 1020 - w, 760 - h},
  };
  for (const Case& c : cases) {
    cursor.TrackMouse(false, false, c.x, c.y);
    rec.Clear();
    cursor.DrawTooltip(c.x + 20, c.y + 20);
    ASSERT_FALSE(rec.OfKind(DrawRecord::kSprite).empty());
    EXPECT_EQ(Corner().dstX, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(Corner().dstY, c.wantY) << c.x << "," << c.y;
    const auto sprites = rec.OfKind(DrawRecord::kSprite);
    float right = 0;
    for (const auto& s : sprites) right = std::max(right, s.dstX + s.dstW);
    EXPECT_EQ(right, c.wantX + w);
  }
}

const wchar_t* HintOf(CDXUTControl* c) { return reinterpret_cast<intptr_t>(c) == 1 ? L"First" : L"Second"; }

TEST_F(TooltipTest, SameControlWithoutForceChangesNothing) {
  auto* first = reinterpret_cast<CDXUTControl*>(intptr_t{1});
  cursor.SetHintSource(&HintOf);
  cursor.SetTooltipFromControl(first, false);
  Frame(600);
  EXPECT_EQ(cursor.hintElapsed, 600);
  cursor.SetTooltipText(nullptr);
  cursor.SetTooltipFromControl(first, false);  // same control: stays cleared
  EXPECT_EQ(cursor.text, L"");
  cursor.SetTooltipFromControl(first, true);
  EXPECT_EQ(cursor.text, L"First");
  cursor.SetTooltipFromControl(nullptr, false);
  EXPECT_EQ(cursor.text, L"");
  EXPECT_EQ(cursor.boxWidth, 0);
}

TEST_F(TooltipTest, KeepsItsOwnTextAndTakesTheFontThatIsThereWhenDrawing) {
  cursor.TrackMouse(false, false, 100, 100);
  {
    std::wstring hint = L"Buys a unit";
    cursor.SetTooltipText(hint.c_str());
    hint.assign(200, L'x');  // the caller's text moves and goes
  }
  // A device cycle replaces the GUI fonts; the old one must not be used.
  g_GuiFonts[0].font = Font::CreateFromFile(&device, testutil::kPinnedFont, 14, 400, ANTIALIASED_QUALITY);
  ASSERT_TRUE(g_GuiFonts[0].font);
  Frame(0);
  Frame(1000);  // the delay counts up...
  ASSERT_TRUE(Frame(16));  // ...and the next frame draws
  const auto texts = rec.OfKind(DrawRecord::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.front().text, L"Buys a unit");
}

}  // namespace
