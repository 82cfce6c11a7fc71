/*
 * Tests for Font, checking both how it measures text and how it draws it. Pinned loads the font
 * file at kPinnedFont, and Width measures one line with DT_CALCRECT. The DrawText tests with
 * DT_CALCRECT check the returned height and the adjusted rectangle without drawing. The drawing
 * tests render onto an OffscreenDevice cleared to black and take InkBox against that background
 * colour as the drawn text's bounds. The recording tests attach a DrawRecorder and inspect the
 * text records it keeps.
 */
#include <gtest/gtest.h>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"

namespace {

using testutil::InkBox;
using testutil::kPinnedFont;

// Uses EXPECT_TRUE because gtest's ASSERT macros only work in functions returning void. On failure
// it prints the reason and returns null, so each caller still needs ASSERT_TRUE before using the
// font.
std::unique_ptr<Font> Pinned(Device* dev, int height, int weight = FW_NORMAL) {
  std::string why;
  auto f = Font::CreateFromFile(dev, kPinnedFont, height, weight, ANTIALIASED_QUALITY, &why);
  EXPECT_TRUE(f) << why;
  return f;
}

// With no sprite, a left edge of 0 and DT_CALCRECT, the adjusted right edge is the text's width.
// The 1000 px bound only limits the start rectangle.
int Width(Font& f, const wchar_t* s) {
  RECT r{0, 0, 1000, 1000};
  f.DrawText(nullptr, s, -1, &r, DT_CALCRECT | DT_SINGLELINE, 0);
  return r.right;
}

TEST(Font, CellHeightIsWithinOnePixelOfTheRequest) {
  // Each requested height must give a cell height within 1 px of it.
  for (int h : {8, 11, 12, 15, 16, 20, 24, 33}) {
    auto f = Pinned(nullptr, h);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->Height(), h, 1) << "height " << h;
  }
  // By face name through fontconfig, bold as the shared label font asks.
  std::string why;
  // Loads by face name rather than by file, with bold weight and default quality.
  auto arial = Font::Create(nullptr, L"Arial", 15, FW_BOLD, DEFAULT_QUALITY, &why);
  ASSERT_TRUE(arial) << why;
  EXPECT_NEAR(arial->Height(), 15, 1);
}

TEST(Font, CalcRectMeasuresLinesAndWidths) {
  auto f = Pinned(nullptr, 16);
  ASSERT_TRUE(f);
  const int H = f->Height();
  // Word break: the width stays, the bottom grows by whole lines.
  RECT r{10, 20, 110, 21};
  // Starts with a 100 × 1 box. The returned height must be whole lines taller than one line, and
  // the bottom becomes top + height.
  int h = f->DrawText(nullptr, L"the quick brown fox jumps over the lazy dog", -1, &r, DT_CALCRECT | DT_WORDBREAK, 0);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 110);
  EXPECT_GT(h, H);
  EXPECT_EQ(h % H, 0);
  EXPECT_EQ(r.bottom, 20 + h);

  // One line: the right edge moves to the end of the text.
  RECT one{10, 20, 500, 21};
  // "fox" fits in 490 px on one line, so the height is one cell and the right edge shrinks to 10 +
  // its width.
  EXPECT_EQ(f->DrawText(nullptr, L"fox", -1, &one, DT_CALCRECT | DT_WORDBREAK, 0), H);
  EXPECT_EQ(one.right, 10 + Width(*f, L"fox"));
  EXPECT_EQ(one.bottom, 20 + H);

  // Explicit line ends break lines; with DT_SINGLELINE they do not.
  RECT two{0, 0, 500, 0};
  // Both "\n" and "\r\n" count as a single break, giving exactly three lines.
  EXPECT_EQ(f->DrawText(nullptr, L"a\nb\r\nc", -1, &two, DT_CALCRECT, 0), 3 * H);
  RECT single{0, 0, 500, 0};
  EXPECT_EQ(f->DrawText(nullptr, L"a\nb", -1, &single, DT_CALCRECT | DT_SINGLELINE, 0), H);

  // '&' is an ordinary character, and a count limits the text.
  EXPECT_EQ(Width(*f, L"A&B"), Width(*f, L"A") + Width(*f, L"&") + Width(*f, L"B"));
  RECT part{0, 0, 500, 0};
  // A count of 1 measures only "A".
  f->DrawText(nullptr, L"A&B", 1, &part, DT_CALCRECT, 0);
  EXPECT_EQ(part.right, Width(*f, L"A"));
  RECT empty{5, 5, 50, 50};
  // An empty string measures as height 0.
  EXPECT_EQ(f->DrawText(nullptr, L"", -1, &empty, DT_CALCRECT, 0), 0);
}

struct Placement {
  uint32_t format;
  int centreX;  // expected ink centre, -1: not checked
  int right;    // expected ink right edge, -1: not checked
  int centreY;
};

TEST(Font, AlignmentPlacesTheInk) {
  OffscreenDevice off(200, 60);
  auto f = Pinned(off.GetDevice(), 16);
  ASSERT_TRUE(f);
  // Centre 100 is half of 200, and 199 is the last column. A line flush with the bottom has its
  // centre half a cell above 60; for a 16 px cell that is 52.
  const Placement cases[] = {
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 100, -1, 30},
      {DT_RIGHT | DT_VCENTER | DT_SINGLELINE, -1, 199, 30},
      {DT_LEFT | DT_BOTTOM | DT_SINGLELINE, -1, -1, 60 - f->Height() / 2},
  };
  for (const auto& c : cases) {
    off.GetDevice()->Clear(0xFF000000);
    RECT r{0, 0, 200, 60};
    f->DrawText(nullptr, L"HHHH", -1, &r, c.format, 0xFFFFFFFF);
    auto box = InkBox(off, 200, 60, 0xFF000000);
    ASSERT_FALSE(box.Empty());
    if (c.centreX >= 0) {
      // Box edges are inclusive, so the +1 gives the middle. For example, ink from 4 to 11 has its
      // centre at 8.
      EXPECT_NEAR((box.left + box.right + 1) / 2, c.centreX, 2) << c.format;
    }
    if (c.right >= 0) {
      EXPECT_NEAR(box.right, c.right, 3) << c.format;
    }
    // Uses a loose tolerance of a third of a cell plus 1 (6 for 16 px), since the 'H' ink does not
    // fill the whole cell.
    EXPECT_NEAR((box.top + box.bottom + 1) / 2, c.centreY, f->Height() / 3 + 1) << c.format;
    // Left-aligned ink must start within 2 px of the left edge.
    if (c.centreX < 0 && c.right < 0) {
      EXPECT_LE(box.left, 2);
    }
  }
}

TEST(Font, VerticalCentringCentresAWrappedBlock) {
  DrawRecorder rec;
  Device dev(nullptr, nullptr, 300, 300);
  dev.SetRecorder(&rec);
  auto f = Pinned(&dev, 12);
  ASSERT_TRUE(f);
  RECT r{0, 0, 80, 200};
  // At 80 px wide the words wrap to several lines, and DT_VCENTER centres that whole block.
  int h = f->DrawText(nullptr, L"one two three four five six", -1, &r, DT_WORDBREAK | DT_VCENTER, 0xFFFFFFFF);
  ASSERT_GT(h, f->Height());
  auto t = rec.OfKind(DrawRecord::kText);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, L"one two three four five six");
  EXPECT_EQ(t[0].flags, DT_WORDBREAK | DT_VCENTER);
  // The recorded top is (200 − h) / 2 with integer division. For example, h = 45 gives 77.
  EXPECT_FLOAT_EQ(t[0].dstY, static_cast<float>((200 - h) / 2));
}

TEST(Font, TextIsClippedToItsRectangleUnlessNoClip) {
  OffscreenDevice off(120, 40);
  auto f = Pinned(off.GetDevice(), 16);
  ASSERT_TRUE(f);
  for (uint32_t fmt : {DT_SINGLELINE, DT_SINGLELINE | DT_NOCLIP}) {
    off.GetDevice()->Clear(0xFF000000);
    RECT r{10, 10, 40, 30};
    // Nine wide glyphs far exceed the 30 px box.
    f->DrawText(nullptr, L"WWWWWWWW&", -1, &r, fmt, 0xFFFFFFFF);
    auto box = InkBox(off, 120, 40, 0xFF000000);
    ASSERT_FALSE(box.Empty());
    if (fmt & DT_NOCLIP) {
      // Without clipping the ink runs well past x = 60.
      EXPECT_GT(box.right, 60);
    } else {
      // The rectangle's right and bottom edges are exclusive, so clipped ink stays within 10..39 ×
      // 10..29.
      EXPECT_GE(box.left, 10);
      EXPECT_LE(box.right, 39);
      EXPECT_GE(box.top, 10);
      EXPECT_LE(box.bottom, 29);
    }
  }
}

TEST(Font, TextThroughTheSpriteTakesItsTransform) {
  OffscreenDevice off(200, 100);
  Device* dev = off.GetDevice();
  DrawRecorder rec;
  dev->SetRecorder(&rec);
  auto f = Pinned(dev, 12);
  ASSERT_TRUE(f);
  Sprite s(dev);

  RECT r{10, 10, 100, 40};
  dev->Clear(0xFF000000);
  f->DrawText(nullptr, L"Hx", -1, &r, DT_NOCLIP, 0xFFFFFFFF);
  auto plain = InkBox(off, 200, 100, 0xFF000000);

  dev->Clear(0xFF000000);
  s.Begin(SPRITE_ALPHABLEND);
  // Text drawn through the sprite takes its 2× scale, which doubles the position and size of the
  // ink.
  s.SetTransform(Matrix::Scaling(2, 2));
  f->DrawText(&s, L"Hx", -1, &r, DT_NOCLIP, 0xFFFFFFFF);
  s.End();
  auto scaled = InkBox(off, 200, 100, 0xFF000000);

  ASSERT_FALSE(plain.Empty());
  ASSERT_FALSE(scaled.Empty());
  EXPECT_NEAR(scaled.left, 2 * plain.left, 2);
  EXPECT_NEAR(scaled.top, 2 * plain.top, 2);
  EXPECT_NEAR(scaled.bottom - scaled.top, 2 * (plain.bottom - plain.top), 3);
  auto texts = rec.OfKind(DrawRecord::kText);
  ASSERT_EQ(texts.size(), 2u);
  // The second record is the scaled call, and its origin is 10 × 2 = 20.
  EXPECT_FLOAT_EQ(texts[1].dstX, 20);
  EXPECT_FLOAT_EQ(texts[1].dstY, 20);
}

TEST(Font, MissingFileIsReported) {
  std::string why;
  // A missing file gives null and a non-empty reason.
  EXPECT_FALSE(Font::CreateFromFile(nullptr, "/nonexistent/font.ttf", 12, FW_NORMAL, 0, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
