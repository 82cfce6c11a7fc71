#include "shell/movie_player.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstring>

#include "platform/audio.h"
#include "platform/sys.h"

#include "audio_test_util.h"
#include "platform/device.h"
#include "platform/sdl_framework.h"
#include "platform/movie.h"

namespace {

constexpr int kFrames = 8;

class Movies : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Movie sound goes through the game's mixer, as the effects do.
    ASSERT_TRUE(audio::OpenDevice());
    ASSERT_EQ(fw::Init(false, false, false), S_OK);
    ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
    ASSERT_EQ(fw::CreateDevice(true, 160, 120), S_OK);
  }
  static void TearDownTestSuite() { fw::Shutdown(0); }

  // A movie of solid frames: red, then green for the last one, with a tone.
  void MakeMovie(const std::string& rel, int frames, int fps) {
    std::filesystem::create_directories(std::filesystem::path(game_ / rel).parent_path());
    std::vector<int16_t> sound(static_cast<size_t>(22050.0 * frames / fps), 0);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<int16_t>((i % 50) * 200);
    ASSERT_TRUE(media::WriteMovie(game_ / rel, 64, 48, fps, frames,
                                  [frames](int f, uint8_t* rgb) {
                                    for (int p = 0; p < 64 * 48; ++p) {
                                      rgb[p * 3] = f == frames - 1 ? 20 : 220;
                                      rgb[p * 3 + 1] = f == frames - 1 ? 220 : 20;
                                      rgb[p * 3 + 2] = 20;
                                    }
                                  },
                                  sound, 22050));
  }
  audiotest::GameFolder game_;
};

TEST_F(Movies, MissingOrBrokenFileIsLoggedAndNothingPlays) {
  game_.Write("data/broken.avi", "RIFF....AVI not really");
  for (const wchar_t* name : {L"data\\intro.avi", L"data\\broken.avi"}) {
    cMoviePlayer player;
    EXPECT_FALSE(player.Open(name));
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
    EXPECT_EQ(game_.Count(std::wstring(L"-----Could not open video file: ") + name + L"\r\n"), 1) << name;
  }
  EXPECT_EQ(game_.Count(L"-----Error when trying to play video"), 0);
}

TEST_F(Movies, GeneratedMoviePlaysToItsLastFrame) {
  MakeMovie("data/intro.avi", kFrames, 20);
  cMoviePlayer player;
  ASSERT_TRUE(player.Open(L"data\\INTRO.avi"));
  EXPECT_FALSE(player.IsPlaying()) << "not before Play";
  int polls = 0;
  PlayMovieToEnd(player, [&] { ++polls; return false; }, "prevmenu", 28);
  EXPECT_FALSE(player.IsPlaying());
  // A frame that comes late is skipped, so a busy machine may show fewer.
  EXPECT_LE(player.FramesShown(), kFrames);
  EXPECT_GE(player.FramesShown(), kFrames / 2);
  EXPECT_GT(polls, kFrames);
  EXPECT_GE(game_.Count(L"S: prevmenu : 28 : 5 ms"), polls);

  // The last frame (green) is what the window shows, stretched over all of it.
  SDL_Renderer* r = fw::GetDevice()->Renderer();
  for (SDL_Point at : {SDL_Point{2, 2}, SDL_Point{80, 60}, SDL_Point{157, 117}}) {
    SDL_Rect px{at.x, at.y, 1, 1};
    uint32_t argb = 0;
    ASSERT_EQ(SDL_RenderReadPixels(r, &px, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
    EXPECT_GT((argb >> 8) & 0xFF, 150u) << at.x;
    EXPECT_LT((argb >> 16) & 0xFF, 100u) << at.x;
  }
}

TEST_F(Movies, SoundOfTheMovieReachesTheMixer) {
  MakeMovie("data/intro3.avi", kFrames, 20);
  movie::Decoder d;
  ASSERT_TRUE(d.Open(game_ / "data/intro3.avi"));
  EXPECT_EQ(d.Width(), 64);
  EXPECT_EQ(d.Height(), 48);
  ASSERT_TRUE(d.HasAudio());
  ASSERT_TRUE(d.Start());
  audiotest::WaitWhile([&] { return d.Present(nullptr); });
  EXPECT_FALSE(d.Present(nullptr));
  // 0.4 s of sound, resampled to the mixer's rate.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
  EXPECT_NEAR(static_cast<double>(d.SoundFramesQueued()), 0.4 * rate, 0.05 * rate);
}

// The frame rate in the stream header of an AVI (scale / rate) made to say
// one frame per `seconds`.
void SlowDownAvi(const std::string& path, uint32_t seconds) {
  std::string bytes = testutil::ReadBytes(path);
  const size_t strh = bytes.find("strh");
  ASSERT_NE(strh, std::string::npos);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(strh + 8 + 20, seconds);  // dwScale
  put(strh + 8 + 24, 1);        // dwRate
  testutil::WriteBytes(path, bytes);
}

TEST_F(Movies, CraftedSlowFrameRateIsCappedAndEndsAtOnceOnACloseRequest) {
  MakeMovie("data/intro.avi", 3, 10);
  SlowDownAvi(game_ / "data/intro.avi", 1000000);
  {
    // Without a close the capped holds still let it end, in seconds rather than days.
    cMoviePlayer player;
    ASSERT_TRUE(player.Open(L"data\\intro.avi"));
    player.Play();
    int polls = 0;
    while (player.IsPlaying() && polls < 2000) {
      sys::SleepMs(5);
      ++polls;
    }
    EXPECT_LT(polls, 2000);
    EXPECT_EQ(player.FramesShown(), 3);
  }
  cMoviePlayer player;
  ASSERT_TRUE(player.Open(L"data\\intro.avi"));
  int polls = 0;
  PlayMovieToEnd(player, [&] {
    // A signal arrives while the movie plays.
    if (++polls == 3) fw::RequestClose();
    return false;
  }, "prevmenu", 28);
  EXPECT_EQ(polls, 3);
  EXPECT_FALSE(player.IsPlaying());
  // The request stays for the main loop; this suite's window starts afresh.
  EXPECT_TRUE(fw::IsCloseRequested());
  TearDownTestSuite();
  SetUpTestSuite();
}

TEST_F(Movies, SkipStopsTheMovieWithinOnePoll) {
  MakeMovie("data/intro2.avi", 100, 10);
  cMoviePlayer player;
  ASSERT_TRUE(player.Open(L"data\\intro2.avi"));
  int polls = 0;
  PlayMovieToEnd(player, [&] { ++polls; return true; }, "prevmenu", 43);
  EXPECT_EQ(polls, 1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_LE(player.FramesShown(), 1);
}

TEST_F(Movies, VolumeIsClampedAndMappedToHundredthsOfADecibel) {
  const std::pair<int, int> cases[] = {{150, 0}, {100, 0}, {50, -5000}, {1, -9900}, {0, -10000}, {-20, -10000}};
  cMoviePlayer player;
  for (auto [volume, millibels] : cases) {
    player.SetVolume(volume);
    EXPECT_EQ(player.VolumeMillibels(), millibels) << volume;
  }
}

}  // namespace
