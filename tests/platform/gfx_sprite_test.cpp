/*
 * Tests for Sprite batches, covering how quads are ordered and clipped on the way to the device.
 * The Overlap fixture draws two squares onto an offscreen target and reads the pixel where they
 * overlap to see which one ended on top. The SpriteRecording tests read the draws a DrawRecorder
 * kept in paint order: which quads were kept, their order, positions, sizes and clip. Further
 * tests cover Begin/Draw/End misuse and the device scissor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"

namespace {

using testutil::Green;
using testutil::Red;
using testutil::SolidTexture;

// With this flag set, a batch paints its quads farthest first (greater depth is farther), so the
// nearer quad ends on top.
constexpr uint32_t kSort = SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK;

// Two 16 x 16 squares overlapping in x 8..15; the overlap shows who is on top.
struct Overlap : ::testing::Test {
  // Red covers x 0..15 and green covers 8..23, so pixel (12, 8) lies in both and (20, 8) in green
  // only.
  OffscreenDevice off{32, 16};
  Device* dev = off.GetDevice();
  std::unique_ptr<Texture> red = SolidTexture(16, 16, 0xFFFF0000);
  std::unique_ptr<Texture> green = SolidTexture(16, 16, 0xFF00FF00);
  Sprite sprite{dev};

  // ASSERT_EQ is allowed here because Put returns void. A refused Draw stops the test.
  void Put(Texture* t, float x, float depth, uint32_t color = 0xFFFFFFFF) {
    Vec3 p{x, 0, depth};
    ASSERT_EQ(sprite.Draw(t, nullptr, nullptr, &p, color), S_OK);
  }
  uint32_t OverlapPixel() const { return off.Pixel(12, 8); }
};

TEST_F(Overlap, NearSpriteSubmittedFirstStillEndsOnTop) {
  ASSERT_TRUE(off.Ok());
  dev->Clear(0xFF000000);
  sprite.Begin(kSort);
  // The near quad is submitted first, but the sort still paints it last.
  Put(red.get(), 0, 0.2f);    // near
  Put(green.get(), 8, 0.8f);  // far, submitted later
  sprite.End();
  EXPECT_EQ(OverlapPixel() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(off.Pixel(20, 8) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(Overlap, TranslucentNearSpriteBlendsOverTheFarOne) {
  // Painting far to near lets the half-transparent near sprite show what lies beneath.
  dev->Clear(0xFF000000);
  sprite.Begin(kSort);
  // The colour's alpha 0x80 halves red's weight. Over green this gives red 128 and green 255 − 128
  // = 127.
  Put(red.get(), 0, 0.1f, 0x80FFFFFF);
  Put(green.get(), 8, 0.9f);
  sprite.End();
  uint32_t c = OverlapPixel();
  EXPECT_NEAR(Red(c), 128, 3);
  EXPECT_NEAR(Green(c), 127, 3);
}

TEST_F(Overlap, EqualDepthsAndUnsortedBatchesKeepSubmissionOrder) {
  for (uint32_t flags : {kSort, uint32_t{SPRITE_ALPHABLEND}}) {
    dev->Clear(0xFF000000);
    sprite.Begin(flags);
    Put(green.get(), 8, 0.5f);
    // With sorting, equal depths keep submission order. Without it, red's depth of 0.9 would put
    // it under green if depth were used, yet red is drawn last and ends on top.
    Put(red.get(), 0, flags == kSort ? 0.5f : 0.9f);  // unsorted: depth is ignored
    sprite.End();
    EXPECT_EQ(OverlapPixel() & 0xFFFFFF, 0xFF0000u) << "flags " << flags;
  }
}

TEST_F(Overlap, DepthClearPutsLaterDrawsOnTop) {
  dev->Clear(0xFF000000);
  sprite.Begin(kSort);
  Put(red.get(), 0, 0.1f);
  // A depth clear in the middle of a batch splits it: quads drawn after it paint above those
  // before, whatever their depth.
  dev->ClearDepth();
  Put(green.get(), 8, 0.9f);
  sprite.End();
  EXPECT_EQ(OverlapPixel() & 0xFFFFFF, 0x00FF00u);

  // A rectangle clear is a depth clear too, and paints opaque black.
  dev->Clear(0xFF000000);
  sprite.Begin(kSort);
  Put(red.get(), 0, 0.1f);
  // The rectangle clear paints x 0..3 black over the red drawn before it. Green, drawn after,
  // lands on top in the overlap.
  dev->ClearRect(RECT{0, 0, 4, 16}, 0xFF000000);
  Put(green.get(), 8, 0.9f);
  sprite.End();
  EXPECT_EQ(off.Pixel(2, 8) & 0xFFFFFF, 0u);
  EXPECT_EQ(off.Pixel(6, 8) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(OverlapPixel() & 0xFFFFFF, 0x00FF00u);
}

TEST(SpriteRecording, PaintOrderDepthRangeTransformAndClipAreRecorded) {
  DrawRecorder rec;
  Device dev(nullptr, nullptr, 100, 100);
  dev.SetRecorder(&rec);
  auto a = Texture::CreateBlank(8, 8);
  auto b = Texture::CreateBlank(8, 8);
  Sprite s(&dev);
  ASSERT_EQ(dev.BeginScene(), S_OK);
  ASSERT_EQ(s.Begin(kSort), S_OK);
  // Depths 1.5 and −0.1 lie outside 0..1 and are dropped.
  Vec3 p0{0, 0, 0.3f}, p1{0, 0, 0.7f}, p2{0, 0, 0.3f}, tooFar{0, 0, 1.5f}, tooNear{0, 0, -0.1f};
  RECT half{0, 0, 4, 8};
  s.Draw(a.get(), nullptr, nullptr, &p0, 0xFF000001);
  s.Draw(b.get(), nullptr, nullptr, &p1, 0xFF000002);
  // The product applies the scale first and the translation second.
  s.SetTransform(Matrix::Multiply(Matrix::Scaling(2, 3), Matrix::Translation(5, 7)));
  Vec3 c{1, 1, 0};
  // The 4 × 8 half of the texture is placed with its point (1, 1) at the position.
  s.Draw(a.get(), &half, &c, &p2, 0xFF000003);
  s.Draw(a.get(), nullptr, nullptr, &tooFar, 0xFF000004);
  s.Draw(a.get(), nullptr, nullptr, &tooNear, 0xFF000005);
  // The scissor is set after the draws but before End, and the kept record is clipped by it, so
  // the clip in force at End applies.
  dev.SetScissorRect(RECT{1, 2, 30, 40});
  dev.EnableScissor(true);
  s.End();
  dev.EndScene();

  auto r = rec.OfKind(DrawRecord::kSprite);
  ASSERT_EQ(r.size(), 3u);  // depths outside 0..1 are not drawn
  // b at depth 0.7 is farthest and comes first. The two 0.3 quads follow in submission order.
  EXPECT_EQ(r[0].color, 0xFF000002u);
  EXPECT_EQ(r[1].color, 0xFF000001u);
  EXPECT_EQ(r[2].color, 0xFF000003u);
  EXPECT_EQ(r[0].texture, b.get());
  // (0 - 1) * 2 + 5 = 3, (0 - 1) * 3 + 7 = 4; 4 x 8 source scaled to 8 x 24.
  EXPECT_FLOAT_EQ(r[2].dstX, 3);
  EXPECT_FLOAT_EQ(r[2].dstY, 4);
  EXPECT_FLOAT_EQ(r[2].dstW, 8);
  EXPECT_FLOAT_EQ(r[2].dstH, 24);
  EXPECT_EQ(r[2].src.right, 4);
  EXPECT_TRUE(r[2].clipped);
  EXPECT_EQ(r[2].clip.bottom, 40);
  EXPECT_EQ(r[2].flags, kSort);
}

// The sort against a plain stable sort of the same depths: farthest first,
// equal depths (-0 and +0 among them) in submission order; small batches and
// large ones (sorted another way) alike.
TEST(SpriteRecording, DepthSortMatchesAStableSortFarthestFirst) {
  // Both 0.0 and −0.0 compare equal. The value 1e-30 is a distinct depth just above them. Since 7
  // and 12 share no factor, i × 7 mod 12 visits every entry.
  const float depths[] = {0.5f, 0.0f, -0.0f, 1.0f, 0.25f, 0.5f, 1e-30f, 0.999999f, 0.0f, 0.25f, 0.7f, 0.70001f};
  for (const uint32_t count : {40u, 300u, 5000u}) {
    DrawRecorder rec;
    Device dev(nullptr, nullptr, 100, 100);
    dev.SetRecorder(&rec);
    auto t = Texture::CreateBlank(4, 4);
    Sprite s(&dev);
    std::vector<std::pair<float, uint32_t>> want;
    ASSERT_EQ(s.Begin(kSort), S_OK);
    for (uint32_t i = 0; i < count; ++i) {
      Vec3 p{0, 0, depths[(i * 7) % std::size(depths)]};
      // The colour carries the index so the paint order can be read back from the records.
      s.Draw(t.get(), nullptr, nullptr, &p, i);
      want.emplace_back(p.z, i);
    }
    s.End();
    // The comparator with > treats −0 and +0 as equal, so the stable sort keeps them in submission
    // order.
    std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const auto r = rec.OfKind(DrawRecord::kSprite);
    ASSERT_EQ(r.size(), want.size());
    for (size_t i = 0; i < r.size(); ++i) ASSERT_EQ(r[i].color, want[i].second) << count << " quads, " << i;
  }
}

TEST(SpriteRecording, DrawOutsideABatchIsRefused) {
  Device dev(nullptr, nullptr, 10, 10);
  Sprite s(&dev);
  auto t = Texture::CreateBlank(2, 2);
  // A Draw or End with no open batch fails. A second Begin fails while one is open. A null texture
  // is refused, yet the batch stays open and End succeeds.
  EXPECT_EQ(s.Draw(t.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), E_FAIL);
  EXPECT_EQ(s.End(), E_FAIL);
  ASSERT_EQ(s.Begin(0), S_OK);
  EXPECT_EQ(s.Begin(0), E_FAIL);
  EXPECT_EQ(s.Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), E_FAIL);
  EXPECT_EQ(s.End(), S_OK);
}

TEST(DeviceDraws, ScissorClipsSpritesAndFills) {
  OffscreenDevice off(32, 32);
  Device* dev = off.GetDevice();
  auto white = SolidTexture(32, 32, 0xFFFFFFFF);
  dev->Clear(0xFF000000);
  dev->SetScissorRect(RECT{4, 4, 12, 12});
  dev->EnableScissor(true);
  Sprite s(dev);
  s.Begin(SPRITE_ALPHABLEND);
  // A null position draws the 32 × 32 texture over the whole target, so only the scissor limits
  // it.
  s.Draw(white.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  s.End();
  dev->EnableScissor(false);
  dev->FillRect(RECT{20, 20, 24, 24}, 0xFF0000FF);
  // Scanning only 20 × 20 keeps the fill at 20..23 out of the box, so the box shows the scissored
  // sprite alone. The box edges are inclusive, so the rectangle 4..12 gives 4..11.
  auto box = testutil::InkBox(off, 20, 20, 0xFF000000);
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.top, 4);
  EXPECT_EQ(box.right, 11);
  EXPECT_EQ(box.bottom, 11);
  // The fill was made after the scissor was turned off, so it is drawn.
  EXPECT_EQ(off.Pixel(21, 21) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
