// Renders one frame with sprites, text and a line through the software
// renderer into build/.../screenshots/frame.png, for a person to look at.
#include <gtest/gtest.h>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_line.h"
#include "platform/gfx_sprite.h"

namespace {

std::unique_ptr<Texture> Counter(uint32_t fill) {
  // A framed square with a darker cross, like a unit counter.
  auto t = Texture::CreateBlank(32, 32);
  uint32_t* px;
  int pitch;
  t->Lock(&px, &pitch);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool frame = x < 2 || y < 2 || x > 29 || y > 29;
      bool cross = (x - y >= -1 && x - y <= 1) || (x + y >= 30 && x + y <= 32);
      px[y * (pitch / 4) + x] = frame ? 0xFF101010 : cross && x > 8 && x < 24 ? 0xFF202020 : fill;
    }
  t->Unlock();
  return t;
}

TEST(Screenshot, FrameWithSpritesTextAndALine) {
  const int W = 320, H = 200;
  OffscreenDevice off(W, H);
  Device* dev = off.GetDevice();
  auto terrain = testutil::SolidTexture(16, 16, 0xFF3A6B35);
  auto red = Counter(0xFFC03030);
  auto blue = Counter(0xFF3050C0);
  std::string why;
  auto font = Font::CreateFromFile(dev, testutil::kPinnedFont, 14, FW_BOLD, ANTIALIASED_QUALITY, &why);
  ASSERT_TRUE(font) << why;

  ASSERT_EQ(dev->BeginScene(), S_OK);
  dev->Clear(0xFF1A2430);
  Sprite s(dev);
  s.Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
  // Counters first (near), ground after (far): the sort puts the ground under.
  for (int i = 0; i < 5; ++i) {
    Vec3 p{30.0f + i * 24, 40.0f + i * 10, 0.6f - i * 0.01f};
    s.Draw(i % 2 ? blue.get() : red.get(), nullptr, nullptr, &p, 0xFFFFFFFF);
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      Vec3 p{16.0f + x * 16, 24.0f + y * 16, 0.9f};
      s.Draw(terrain.get(), nullptr, nullptr, &p, (x + y) % 2 ? 0xFFFFFFFF : 0xFFC8D8C0);
    }
  RECT label{16, 156, 208, 172};
  font->DrawText(&s, L"Corps & Armies 1944", -1, &label, DT_CENTER | DT_VCENTER, 0xFFFFF0C0);
  s.End();
  RECT side{220, 20, 310, 180};
  dev->FillRect(side, 0xC0000000);
  font->DrawText(nullptr, L"Turn 3\nSpring rains slow the advance across the river.", -1, &side,
                 DT_WORDBREAK | DT_CENTER, 0xFFFFFFFF);
  Line line(dev);
  line.SetWidth(2);
  const Vec2 view[] = {{14, 22}, {210, 22}, {210, 153}, {14, 153}, {14, 22}};
  line.Draw(view, 5, 0xFFFF0000);
  dev->EndScene();

  const std::string path = std::string(CORVANEL_BINARY_DIR) + "/screenshots/frame.png";
  ASSERT_TRUE(off.SavePng(path));
  auto back = Texture::FromPngFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), W);
  EXPECT_EQ(back->Height(), H);
  EXPECT_EQ(back->PixelAt(100, 22) & 0xFFFFFF, 0xFF0000u);   // the line
  EXPECT_EQ(back->PixelAt(40, 44) & 0xFFFFFF, 0xC03030u);    // a counter over the ground
  EXPECT_EQ(back->PixelAt(190, 140) & 0xFFFFFF, 0x3A6B35u);  // ground
}

}  // namespace
