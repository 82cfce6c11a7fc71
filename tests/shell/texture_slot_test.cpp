/*
 * Tests texture slots, which hold one texture loaded from a file or created blank, and a helper
 * that draws part of a texture stretched onto a rectangle. Each slot test gets its own scratch
 * working folder, so the console log it reads back is its own. The tests check what a slot keeps
 * after loads, failures, blanks and a lost and recreated device, that a slot filled on another
 * thread is drawn on the next frame, and both the pixels and the recorded draws of the stretch.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "shell/console_log.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "shell/log_capture.h"

namespace {

// Writes a w by h image of one colour, with a row stride of w * 4 bytes, and returns its path.
std::string WritePng(const testutil::TempDir& dir, const std::string& name, int w, int h, uint32_t argb) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  std::string path = dir / name;
  EXPECT_TRUE(gfx::WritePng(path, w, h, px.data(), w * 4));
  return path;
}

std::wstring LogText() {
  std::string bytes = testutil::ReadBytes("ConsoleOut.txt");
  // The log is UTF-16LE: its byte count halved gives the code units, dropping an odd last byte.
  return text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
}

// The log lives in the working folder: each test gets a scratch one.
struct SlotTest : ::testing::Test {
  testutil::LogCapture log;
  // Members start in declaration order, so log and its folder exist before dir refers to them.
  const testutil::TempDir& dir = log.dir();
};

TEST_F(SlotTest, LoadReplacesReleasesAndLogs) {
  WritePng(dir, "small.png", 4, 4, 0xFFFF0000);
  WritePng(dir, "big.png", 8, 6, 0xFF00FF00);
  cTextureSlot slot;
  EXPECT_EQ(slot.mode(), 0);
  EXPECT_EQ(slot.texture(), nullptr);

  // The third argument is kept as the mip level count and shown in brackets in the log line.
  ASSERT_EQ(slot.Load(L"small.png", 1, 3), S_OK);
  EXPECT_EQ(slot.texture()->Width(), 4);
  ASSERT_EQ(slot.Load(L"big.png", 1, 1), S_OK);  // the first texture goes (a leak fails the run)
  EXPECT_EQ(slot.texture()->Width(), 8);
  EXPECT_EQ(slot.texture()->Height(), 6);
  EXPECT_EQ(slot.fileName(), L"big.png");
  EXPECT_EQ(slot.mipLevels(), 1);

  // A missing file: FAILED line, no texture, name and mode kept.
  EXPECT_TRUE(FAILED(slot.Load(L"data\\gfx\\nothere.png", 1, 3)));
  EXPECT_EQ(slot.texture(), nullptr);
  EXPECT_EQ(slot.mode(), 1);
  EXPECT_EQ(slot.fileName(), L"data\\gfx\\nothere.png");

  // Mode 2 ignores what the name points at.
  ASSERT_EQ(slot.Load(L"small.png", 2, 1), S_OK);
  // Mode 2 gives a 256 by 256 texture whatever the named file holds.
  EXPECT_EQ(slot.texture()->Width(), 256);
  EXPECT_EQ(slot.texture()->Height(), 256);
  EXPECT_EQ(slot.fileName(), L"small.png");

  // A null name with mode 0 empties the slot and succeeds.
  ASSERT_EQ(slot.Load(nullptr, 0, 0), S_OK);
  EXPECT_EQ(slot.texture(), nullptr);
  EXPECT_EQ(slot.fileName(), L"");

  std::wstring log = LogText();
  EXPECT_NE(log.find(L"Loading file \"small.png\" (3) [OK]\r\n"), std::wstring::npos);
  EXPECT_NE(log.find(L"Loading file \"big.png\" (1) [OK]\r\n"), std::wstring::npos);
  EXPECT_NE(log.find(L"Loading file \"data\\gfx\\nothere.png\" (3) [FAILED]\r\n"), std::wstring::npos);
}

TEST_F(SlotTest, DeviceCycleKeepsBlankSizesAndReleaseForgets) {
  WritePng(dir, "pic.png", 4, 4, 0xFFFF0000);
  cTextureSlot blank, picture;
  ASSERT_EQ(blank.CreateBlank(40, 30), S_OK);
  EXPECT_EQ(blank.mode(), 2);
  EXPECT_EQ(blank.mipLevels(), 1);
  ASSERT_EQ(blank.CreateBlank(50, 20), S_OK);  // the 40 x 30 one is released
  ASSERT_EQ(picture.Load(L"pic.png", 1, 1), S_OK);

  // While the device is lost, a released blank slot forgets its mode and name, and a new blank may
  // still be asked for.
  blank.OnDeviceLost();
  picture.OnDeviceLost();
  blank.Release();
  EXPECT_EQ(blank.mode(), 0);
  EXPECT_EQ(blank.fileName(), L"");
  ASSERT_EQ(blank.CreateBlank(50, 20), S_OK);

  // Only the blank slot is rebuilt from its remembered 50 by 20 size; the image slot keeps its
  // texture.
  blank.OnDeviceCreated();
  picture.OnDeviceCreated();
  ASSERT_TRUE(blank.texture());
  EXPECT_EQ(blank.texture()->Width(), 50);
  EXPECT_EQ(blank.texture()->Height(), 20);
  EXPECT_EQ(picture.texture()->Width(), 4);  // image slots are left as they are
  // A blank needs a non-zero size.
  EXPECT_FALSE(blank.CreateBlank(0, 0) == S_OK);
}

TEST_F(SlotTest, SlotLoadedOnAnotherThreadDrawsOnTheNextFrame) {
  WritePng(dir, "event.png", 16, 16, 0xFF3060C0);
  OffscreenDevice off(32, 32);
  Device* dev = off.GetDevice();
  cTextureSlot& slot = g_TextureSlots[5];
  Sprite s(dev);
  auto frame = [&] {
    dev->BeginScene();
    dev->Clear(0xFF000000);
    s.Begin(SPRITE_ALPHABLEND);
    if (slot.texture()) s.Draw(slot.texture(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    s.End();
    dev->EndScene();
  };
  // The first frame finds the slot empty and draws nothing.
  frame();
  std::thread worker([&] { slot.Load(L"event.png", 1, 1); });
  worker.join();
  frame();
  // The 16 by 16 sprite is drawn at the origin, so pixel (8, 8) holds its colour.
  EXPECT_EQ(off.Pixel(8, 8), 0xFF3060C0u);
  // The slot is global, so it is emptied here for the tests that follow.
  ReleaseAllTextureSlots();
  EXPECT_EQ(slot.texture(), nullptr);
}

TEST(DrawSpriteScaled, StretchesTheSourceOntoTheDestination) {
  OffscreenDevice off(100, 40);
  Device* dev = off.GetDevice();
  DrawRecorder rec;
  dev->SetRecorder(&rec);
  auto tex = testutil::SolidTexture(64, 64, 0xFFFFFFFF);
  Sprite s(dev);
  RECT src{0, 0, 32, 32};
  dev->Clear(0xFF000000);
  s.Begin(SPRITE_ALPHABLEND);
  // The 32 by 32 source is stretched to 64 by 16 at (10, 10), so the inked box runs from 10 to 73
  // across and 10 to 25 down, both ends included.
  DrawSpriteScaled(&s, tex.get(), &src, 10, 10, 64, 16, 0xFFFFFFFF, 0, false);
  EXPECT_EQ(s.GetTransform(), Matrix::Identity());
  s.End();
  auto box = testutil::InkBox(off, 100, 40, 0xFF000000);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 73);
  EXPECT_EQ(box.bottom, 25);

  // Combined with the sprite's own transform the scales multiply; without
  // it the sprite's transform is ignored. Either way it is restored.
  rec.Clear();
  const Matrix zoom = Matrix::Scaling(2, 3);
  s.Begin(SPRITE_ALPHABLEND);
  s.SetTransform(zoom);
  // Combined with the zoom of 2 by 3, position and size scale to (20, 30) and 128 by 48; the draw
  // after it ignores the zoom.
  DrawSpriteScaled(&s, tex.get(), &src, 10, 10, 64, 16, 0xFFFFFFFF, 0, true);
  DrawSpriteScaled(&s, tex.get(), &src, 10, 10, 64, 16, 0xFFFFFFFF, 0, false);
  EXPECT_EQ(s.GetTransform(), zoom);
  // Nothing for an empty source or a missing texture.
  RECT empty{5, 5, 5, 9};
  // A source rectangle of zero width.
  DrawSpriteScaled(&s, tex.get(), &empty, 0, 0, 10, 10, 0xFFFFFFFF, 0, false);
  DrawSpriteScaled(&s, nullptr, &src, 0, 0, 10, 10, 0xFFFFFFFF, 0, false);
  s.End();
  auto r = rec.OfKind(DrawRecord::kSprite);
  // The empty source and the missing texture leave no draw record.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FLOAT_EQ(r[0].dstX, 20);
  EXPECT_FLOAT_EQ(r[0].dstY, 30);
  EXPECT_FLOAT_EQ(r[0].dstW, 128);
  EXPECT_FLOAT_EQ(r[0].dstH, 48);
  EXPECT_FLOAT_EQ(r[1].dstX, 10);
  EXPECT_FLOAT_EQ(r[1].dstY, 10);
  EXPECT_FLOAT_EQ(r[1].dstW, 64);
  EXPECT_FLOAT_EQ(r[1].dstH, 16);
  EXPECT_EQ(r[1].depth, 0.0f);
}

}  // namespace
