// The sounds, music and movies that the build makes for the bundled demo.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio_test_util.h"
#include "platform/movie.h"
#include "shell/movie_player.h"
#include "shell/music_manager.h"
#include "shell/sound_effects.h"

namespace {

// Runs each test in a scratch game folder whose data entry links to the demo data the build made,
// so relative "data/..." paths resolve there.
class DemoMedia : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::path data = std::filesystem::path(CORVANEL_BINARY_DIR) / "game" / "data";
    // The playlists file must exist first; without it the folder target has not been built.
    ASSERT_TRUE(std::filesystem::exists(data / "Music" / "playlists.csv")) << "build the game_folder target first";
    // A link saves copying the data; game_ is both the scratch folder and the working directory.
    std::filesystem::create_directory_symlink(data, game_ / "data");
  }
  audiotest::GameFolder game_;
};

TEST_F(DemoMedia, EveryEffectLoads) {
  LoadSoundEffects();
  // Load failures go into the folder's log, so a count of zero covers every effect file.
  EXPECT_EQ(game_.Count(L"Error while loading"), 0);
  for (int i = 0; i < SFX_LOADED_COUNT; ++i) EXPECT_NE(SoundEffectSet().Get(i), nullptr) << i;
  // Releases the loaded sounds before the fixture tears down the folder.
  for (auto& s : SoundEffectSet().sounds) s.reset();
}

TEST_F(DemoMedia, BothPlaylistsAndTheOneOffTunesPlay) {
  MusicManager m;
  ASSERT_EQ(m.Playlists().size(), 2u);
  // Pairs of playlist number and expected track count.
  const std::pair<int, int> playlists[] = {{-1, 3}, {1, 2}};
  for (auto [number, tracks] : playlists) {
    ASSERT_TRUE(m.SelectPlaylist(number));
    EXPECT_EQ(m.TrackCount(), tracks) << number;
    ASSERT_GE(m.CurrentTrack(), 0);
    EXPECT_TRUE(m.Track(m.CurrentTrack())->IsPlaying()) << number;
  }
  for (const char* tune : {"data/music/IntroLogo.wav", "data/music/IntroGameLogo.wav",
                           "data/music/MainMenuMusicLoop.wav", "data/credits.ogg"}) {
    // Each tune is played in turn and must have a stream that is playing.
    m.PlaySpecificFile(tune, false);
    ASSERT_NE(m.SpecificStream(), nullptr) << tune;
    EXPECT_TRUE(m.SpecificStream()->IsPlaying()) << tune;
  }
  m.StopSpecificFile();
  // No error line may appear in the log for any of the music above.
  EXPECT_EQ(game_.Count(L"ERROR"), 0);
}

TEST_F(DemoMedia, MoviesOpenWithPicturesOfTheirSize) {
  for (const char* name : {"data/intro.avi", "data/intro2.avi", "data/intro3.avi", "data/credits.avi"}) {
    movie::Decoder d;
    ASSERT_TRUE(d.Open(name)) << name;
    EXPECT_EQ(d.Width(), 320) << name;
    EXPECT_EQ(d.Height(), 240) << name;
    cMoviePlayer player;
    // The same files must open both in the raw decoder and in the player, by their wide names.
    EXPECT_TRUE(player.Open(text::WidenBytes(std::string(name)))) << name;
  }
}

}  // namespace
