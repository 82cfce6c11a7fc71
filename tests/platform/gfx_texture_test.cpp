#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <thread>

#include <zlib.h>

#include "gfx_test_util.h"
#include "platform/device.h"
#include "platform/gfx_line.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "test_util.h"

namespace {

TEST(Texture, PngRoundTripsAtItsOwnSizeAndBadBytesFail) {
  testutil::TempDir dir;
  // 3 x 2, not a power of two; one translucent pixel.
  const uint32_t px[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0xFF000000, 0xFF123456};
  ASSERT_TRUE(gfx::WritePng(dir / "a.png", 3, 2, px, 12));
  std::string why;
  auto t = Texture::FromPngFile(dir / "a.png", &why);
  ASSERT_TRUE(t) << why;
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t->PixelAt(i % 3, i / 3), px[i]) << i;

  EXPECT_FALSE(Texture::FromPngFile(dir / "missing.png"));
  testutil::WriteBytes(dir / "bad.png", "\x89PNG\r\n\x1a\nnot really");
  EXPECT_FALSE(Texture::FromPngFile(dir / "bad.png", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(Texture::CreateBlank(0, 5));
}

// A header that promises 16384 x 16384 pixels over a few bytes of data is
// refused before the pixel buffer is made; a real picture that compresses
// extremely well still loads.
TEST(Texture, PngHeaderPromisingMorePixelsThanTheFileHoldsIsRefused) {
  testutil::TempDir dir;
  const uint32_t px[16] = {};
  ASSERT_TRUE(gfx::WritePng(dir / "small.png", 4, 4, px, 16));
  std::string bytes = testutil::ReadBytes(dir / "small.png");
  ASSERT_EQ(bytes.substr(12, 4), "IHDR");
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put32(16, 16384);
  put32(20, 16384);
  put32(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
  int w = 0, h = 0;
  std::vector<uint32_t> out;
  std::string why;
  EXPECT_FALSE(gfx::DecodePng(bytes, &w, &h, &out, &why));
  EXPECT_NE(why.find("too short"), std::string::npos) << why;
  EXPECT_EQ(out.capacity(), 0u);

  std::vector<uint32_t> blank(2048 * 2048, 0);
  ASSERT_TRUE(gfx::WritePng(dir / "blank.png", 2048, 2048, blank.data(), 2048 * 4));
  EXPECT_TRUE(gfx::DecodePng(testutil::ReadBytes(dir / "blank.png"), &w, &h, &out, &why)) << why;
  EXPECT_EQ(w, 2048);
}

// A picture decoded ahead comes out pixel for pixel (the large one from the
// big-page storage) and is taken once: asked again, the file is read anew.
// One asked ahead before its file was there still loads when asked for.
TEST(Texture, PicturesDecodedAheadAreTakenOnce) {
  testutil::TempDir dir;
  const int w = 1200, h = 1000;  // over 4 MB of pixels
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  ASSERT_TRUE(gfx::WritePng(dir / "big.png", w, h, px.data(), w * 4));
  const uint32_t small[4] = {0xFF010203, 0x80FFFFFF, 0, 0xFFFFFFFF};
  ASSERT_TRUE(gfx::WritePng(dir / "small.png", 2, 2, small, 8));
  const std::string big = dir / "big.png", late = dir / "late.png";

  gfx::PrefetchPngFiles({big, dir / "small.png", late});
  gfx::PrefetchPngFiles({big});  // asked twice: decoded once
  ASSERT_TRUE(gfx::WritePng(dir / "late.png", 2, 2, small, 8));

  auto t = Texture::FromPngFile(big);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Width(), w);
  ASSERT_EQ(t->Height(), h);
  for (size_t i = 0; i < px.size(); i += 997) ASSERT_EQ(t->PixelAt(i % w, i / w), px[i]) << i;
  EXPECT_EQ(t->PixelAt(w - 1, h - 1), px.back());
  ASSERT_TRUE(gfx::WritePng(big, 2, 2, small, 8));
  EXPECT_EQ(Texture::FromPngFile(big)->Width(), 2);
  auto l = Texture::FromPngFile(late);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->PixelAt(0, 0), small[0]);
  // The small one was never asked for: dropping it waits for its thread.
  gfx::DropPngPrefetches();
  ASSERT_TRUE(gfx::WritePng(dir / "small.png", 2, 2, px.data(), 8));
  EXPECT_EQ(Texture::FromPngFile(dir / "small.png")->PixelAt(0, 0), px[0]);
}

// Damaged pictures of the plain 8-bit RGBA kind fail cleanly, with a reason.
TEST(Texture, DamagedRgbaPicturesFailWithAReason) {
  testutil::TempDir dir;
  std::vector<uint32_t> px(64 * 64);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u);
  ASSERT_TRUE(gfx::WritePng(dir / "a.png", 64, 64, px.data(), 64 * 4));
  const std::string good = testutil::ReadBytes(dir / "a.png");
  const size_t idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[idat + 40] = static_cast<char>(flipped[idat + 40] ^ 0x55);
  const Case cases[] = {
      {"cut inside the rows", good.substr(0, idat + 60)},
      {"a data byte changed under its checksum", flipped},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    std::vector<uint32_t> out;
    std::string why;
    EXPECT_FALSE(gfx::DecodePng(c.bytes, &w, &h, &out, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> out;
  std::string why;
  ASSERT_TRUE(gfx::DecodePng(good, &w, &h, &out, &why)) << why;
  EXPECT_EQ(out, px);
}

TEST(Texture, LockedPixelsShowAtTheNextDraw) {
  OffscreenDevice off(8, 8);
  auto t = Texture::CreateBlank(8, 8);
  Sprite s(off.GetDevice());
  auto frame = [&] {
    off.GetDevice()->Clear(0xFF000000);
    s.Begin(SPRITE_ALPHABLEND);
    s.Draw(t.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    s.End();
  };
  frame();  // uploaded while still blank
  EXPECT_EQ(off.Pixel(3, 5) & 0xFFFFFF, 0u);
  uint32_t* px;
  int pitch;
  ASSERT_TRUE(t->Lock(&px, &pitch));
  EXPECT_FALSE(t->Lock(&px, &pitch));
  px[5 * (pitch / 4) + 3] = 0xFF20A040;
  t->Unlock();
  frame();
  EXPECT_EQ(off.Pixel(3, 5), 0xFF20A040u);
  EXPECT_EQ(off.Pixel(4, 5) & 0xFFFFFF, 0u);
}

// A picture from a file lets its pixels go once drawn and reads the file
// again whenever they are needed: after a device reset, on a new device, to
// lock them. Its content bounds stay known meanwhile. A file gone by then
// leaves a transparent picture, not a crash.
TEST(Texture, PicturesFromFilesLetTheirPixelsGoAndComeBackAfterAReset) {
  testutil::TempDir dir;
  uint32_t px[16] = {};
  px[1 * 4 + 1] = 0xFF20A040;
  px[2 * 4 + 2] = 0x80FFFFFF;
  ASSERT_TRUE(gfx::WritePng(dir / "p.png", 4, 4, px, 16));
  ASSERT_TRUE(gfx::WritePng(dir / "q.png", 4, 4, px, 16));
  auto t = Texture::FromPngFile(dir / "p.png");
  auto gone = Texture::FromPngFile(dir / "q.png");
  auto blank = Texture::CreateBlank(4, 4);
  ASSERT_TRUE(t && gone && blank);
  const size_t held = Texture::PixelBytesHeld();
  auto frame = [](OffscreenDevice& off, Texture* tex) {
    off.GetDevice()->Clear(0xFF000000);
    Sprite s(off.GetDevice());
    s.Begin(SPRITE_ALPHABLEND);
    s.Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    s.End();
    return off.Pixel(1, 1);
  };
  OffscreenDevice off(4, 4);
  EXPECT_EQ(frame(off, t.get()), 0xFF20A040u);
  frame(off, gone.get());
  frame(off, blank.get());
  EXPECT_FALSE(t->HoldsPixels());
  EXPECT_FALSE(gone->HoldsPixels());
  EXPECT_TRUE(blank->HoldsPixels()) << "made in memory: nowhere to read it again from";
  EXPECT_EQ(Texture::PixelBytesHeld(), held - 2 * 64);
  const SDL_Rect b = t->ContentBounds(SDL_Rect{0, 0, 4, 4});
  EXPECT_EQ((std::array{b.x, b.y, b.w, b.h}), (std::array{1, 1, 2, 2}));
  EXPECT_EQ(t->PixelAt(2, 2), 0x80FFFFFFu);

  std::filesystem::remove(dir / "q.png");
  Texture::ReuploadAll();
  EXPECT_EQ(frame(off, t.get()), 0xFF20A040u);
  EXPECT_EQ(frame(off, gone.get()), 0xFF000000u);
  EXPECT_FALSE(t->HoldsPixels());
  OffscreenDevice other(4, 4);
  EXPECT_EQ(frame(other, t.get()), 0xFF20A040u);

  uint32_t* locked;
  int pitch;
  ASSERT_TRUE(t->Lock(&locked, &pitch));
  EXPECT_EQ(locked[1 * (pitch / 4) + 1], 0xFF20A040u);
  locked[0] = 0xFF0000FF;
  t->Unlock();
  frame(off, t.get());
  EXPECT_EQ(off.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_TRUE(t->HoldsPixels()) << "locked pixels are its own now";
}

TEST(Texture, DiesOnAnotherThreadWithoutTouchingTheRenderer) {
  // The worker may drop a texture the main thread has uploaded; its renderer
  // copy waits for the next scene on the main thread.
  OffscreenDevice off(8, 8);
  Device* dev = off.GetDevice();
  auto t = testutil::SolidTexture(4, 4, 0xFFFFFFFF);
  Sprite s(dev);
  s.Begin(0);
  s.Draw(t.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  s.End();
  std::thread([&] { t.reset(); }).join();
  ASSERT_EQ(dev->Owner()->graveyard.size(), 1u);
  ASSERT_EQ(dev->BeginScene(), S_OK);
  EXPECT_TRUE(dev->Owner()->graveyard.empty());
  dev->EndScene();
}

TEST(Texture, OutlivesItsDevice) {
  auto t = testutil::SolidTexture(4, 4, 0xFFFFFFFF);
  {
    OffscreenDevice off(8, 8);
    Sprite s(off.GetDevice());
    s.Begin(0);
    s.Draw(t.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    s.End();
  }
  // A new device makes its own copy.
  OffscreenDevice off(8, 8);
  Sprite s(off.GetDevice());
  s.Begin(0);
  s.Draw(t.get(), nullptr, nullptr, nullptr, 0xFF00FF00);
  s.End();
  EXPECT_EQ(off.Pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
}

TEST(Line, DrawsAPolylineWithWidthAndRecordsIt) {
  OffscreenDevice off(40, 40);
  Device* dev = off.GetDevice();
  DrawRecorder rec;
  dev->SetRecorder(&rec);
  dev->Clear(0xFF000000);
  Line line(dev);
  line.SetWidth(3);
  const Vec2 pts[] = {{5, 20}, {35, 20}, {35, 35}};
  ASSERT_EQ(line.Draw(pts, 3, 0xFFFF0000), S_OK);
  EXPECT_EQ(off.Pixel(20, 19) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(off.Pixel(20, 21) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(off.Pixel(20, 23) & 0xFFFFFF, 0u);
  EXPECT_EQ(off.Pixel(35, 30) & 0xFFFFFF, 0xFF0000u);
  auto r = rec.OfKind(DrawRecord::kLine);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].points.size(), 3u);
  EXPECT_FLOAT_EQ(r[0].width, 3);
  EXPECT_EQ(line.Draw(pts, 1, 0xFFFF0000), E_FAIL);
}

}  // namespace
