/*
 * Exercises the music manager against real files written into a scratch game folder: the playlists
 * index, the playlist files it names, the tracks those list, and a one-off stream played beside
 * them. Each test writes its files, builds a fresh MusicManager (which reads the index on
 * construction, as the log checks right after it show), selects a playlist, then drives
 * ContinuePlaylist, SetVolume and the specific-file calls. It checks both the manager's accessors
 * and what SDL_mixer itself reports as playing. SetUp fixes the music volume and the random seed
 * so that track volumes and random picks repeat between runs.
 */
#include "shell/music_manager.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/sys.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"

namespace {

class Music : public ::testing::Test {
protected:
  void SetUp() override {
    // Tracks take this volume when they load, which is why each loaded track reports 0.5; TearDown
    // puts back 1.0 so later tests see the default.
    g_Settings.musicVolume = 0.5f;
    // A fixed seed makes the random track picks in these tests repeat from run to run.
    SeedRandom(7);
  }
  void TearDown() override { g_Settings.musicVolume = 1.0f; }
  // A playlist file of the given lines and the playlists file naming it as number 1.
  void Playlist(const std::string& lines) {
    // The index line is number;path with CRLF endings; number 1 is what every test using this
    // helper selects.
    game_.Write("data/Music/playlists.csv", "1;data/Music/one.m3u\r\n");
    game_.Write("data/Music/one.m3u", lines);
  }
  // Waits until the current track has ended (tracks here are short).
  static void WaitForEnd(const MusicManager& m) {
    // The ASSERT after the wait confirms the stop, so the ContinuePlaylist calls that follow start
    // from a finished track.
    audiotest::WaitWhile([&] { return m.Track(m.CurrentTrack())->IsPlaying(); });
    ASSERT_FALSE(m.Track(m.CurrentTrack())->IsPlaying());
  }
  audiotest::GameFolder game_;
};

TEST_F(Music, PlaylistsFileSkipsMalformedLinesAndKeepsTheFirstNumber) {
  // Every malformed line is dropped: comments, blank lines, an empty number or path, a line with
  // no separator, and a non-numeric or space-padded number. Only the first semicolon splits, so 12
  // keeps "with;semicolon.m3u", and of the two entries for 3 the first wins.
  game_.Write("data/Music/playlists.csv",
              "; a comment\r\n# another\r\n\r\n;x\r\n1;\r\nx\r\n3;music/a.m3u\r\n3;music/b.m3u\r\n"
              "-1;data/Music/default.m3u\r\nabc;junk.m3u\r\n7 ;space.m3u\r\n12;with;semicolon.m3u\r\n");
  MusicManager m;
  const std::map<int, std::string> want = {{-1, "data/Music/default.m3u"}, {3, "music/a.m3u"}, {12, "with;semicolon.m3u"}};
  EXPECT_EQ(m.Playlists(), want);
  // One log line per accepted entry, three in all, and none for the dropped duplicate.
  EXPECT_EQ(game_.Count(L"playlist_3:_music/a.m3u\r\n"), 1);
  EXPECT_EQ(game_.Count(L"b.m3u"), 0);
  EXPECT_EQ(game_.Count(L"playlist_"), 3);
  // Before any selection the current playlist is -2, which differs from the valid number -1, and
  // no track is current.
  EXPECT_EQ(m.CurrentPlaylist(), -2);
  EXPECT_EQ(m.CurrentTrack(), -1);
  // 1 is not in this index, so selection fails.
  EXPECT_FALSE(m.SelectPlaylist(1));
}

TEST_F(Music, MissingPlaylistsFileIsLoggedAndNothingCanBeSelected) {
  MusicManager m;
  // The error names the path in lower case, although the tests write the file under data/Music.
  EXPECT_EQ(game_.Count(L"error:_could_not_open_file_data/music/playlists.csv\r\n"), 1);
  // With no index every selection fails, and ContinuePlaylist then has nothing to load.
  EXPECT_FALSE(m.SelectPlaylist(-1));
  m.ContinuePlaylist();
  EXPECT_EQ(m.TrackCount(), 0);
}

TEST_F(Music, EmptyOrUnplayablePlaylistPlaysNothingAndDoesNotFail) {
  // Four cases: an empty playlist, one holding only a comment and a blank line, one naming a file
  // that does not exist, and one naming a file with a wave header that does not decode.
  for (const char* lines : {"", "# only a comment\r\n\r\n", "data/Music/gone.wav\r\n", "data/Music/bad.wav\r\n"}) {
    game_.Write("data/Music/bad.wav", "RIFF not a wave");
    Playlist(lines);
    MusicManager m;
    // Selection succeeds because the number is in the index; success does not depend on any track
    // loading.
    EXPECT_TRUE(m.SelectPlaylist(1)) << lines;
    EXPECT_EQ(m.TrackCount(), 0) << lines;
    EXPECT_EQ(m.CurrentTrack(), -1) << lines;
    // Continue and SetVolume must cope with no current track (-1) and leave SDL_mixer's music
    // silent.
    m.ContinuePlaylist();
    m.SetVolume(0.2f);
    EXPECT_FALSE(Mix_PlayingMusic()) << lines;
  }
  // The missing file and the undecodable one each log exactly one error line naming the file.
  EXPECT_EQ(game_.Count(L"ERROR: nie uda\u010f\u017c\u02ddo si\u010f\u017c\u02dd otworzy\u010f\u017c\u02dd "
                        L"strumienia audiere do pliku data/Music/gone.wav\r\n"),
            1);
  EXPECT_EQ(game_.Count(L"do pliku data/Music/bad.wav\r\n"), 1);
}

TEST_F(Music, TracksLoadWithCrStrippedAndUnplayableOnesLeftOut) {
  game_.Tone("data/Music/a.wav", 0.1);
  game_.Tone("data/Music/b.wav", 0.1);
  // The comment line is skipped and missing.wav is left out after logging. The lower-case folder
  // with upper-case B.WAV still finds b.wav, so two tracks load, each path taken without its CR.
  Playlist("data/Music/a.wav\r\n;skipped\r\ndata/Music/missing.wav\r\ndata/music/B.WAV\r\n");
  MusicManager m;
  ASSERT_TRUE(m.SelectPlaylist(1));
  ASSERT_EQ(m.TrackCount(), 2);
  for (int i = 0; i < 2; ++i) {
    // Playlist tracks do not loop themselves; moving on is ContinuePlaylist's job.
    EXPECT_FALSE(m.Track(i)->Repeat());
    EXPECT_FLOAT_EQ(m.Track(i)->Volume(), 0.5f);
  }
  // Selection starts a track at once, without a ContinuePlaylist call.
  EXPECT_TRUE(m.Track(m.CurrentTrack())->IsPlaying());
  EXPECT_EQ(game_.Count(L"do pliku data/Music/missing.wav\r\n"), 1);
}

TEST_F(Music, OneTrackRepeatsAndTwoTracksAlternate) {
  game_.Tone("data/Music/a.wav", 0.08);
  game_.Tone("data/Music/b.wav", 0.08, 660);
  for (int count : {1, 2}) {
    Playlist(count == 1 ? "data/Music/a.wav\r\n" : "data/Music/a.wav\r\ndata/Music/b.wav\r\n");
    MusicManager m;
    ASSERT_TRUE(m.SelectPlaylist(1));
    ASSERT_EQ(m.TrackCount(), count);
    for (int round = 0; round < 4; ++round) {
      int before = m.CurrentTrack();
      m.ContinuePlaylist();
      // ContinuePlaylist moves on only after the current track has stopped.
      EXPECT_EQ(m.CurrentTrack(), before) << "a playing track is left alone";
      WaitForEnd(m);
      m.ContinuePlaylist();
      // With one track it restarts index 0; with two it switches to the other one, 1 - before, in
      // each of the four rounds, e.g. 0 then 1 then 0.
      EXPECT_EQ(m.CurrentTrack(), count == 1 ? 0 : 1 - before);
      EXPECT_TRUE(m.Track(m.CurrentTrack())->IsPlaying());
    }
  }
}

TEST_F(Music, PickRandomTrackAvoidsTheGivenTrack) {
  for (int i = 0; i < 3; ++i) game_.Tone("data/Music/t" + std::to_string(i) + ".wav", 0.05);
  Playlist("data/Music/t0.wav\r\ndata/Music/t1.wav\r\ndata/Music/t2.wav\r\n");
  MusicManager m;
  ASSERT_TRUE(m.SelectPlaylist(1));
  // For each of the three tracks, fifty picks that avoid it never return it.
  for (int avoid = 0; avoid < 3; ++avoid)
    for (int i = 0; i < 50; ++i) EXPECT_NE(m.PickRandomTrack(avoid), avoid);
}

TEST_F(Music, SelectingTheCurrentPlaylistDoesNotRestartIt) {
  game_.Tone("data/Music/a.wav", 2.0);
  // Two numbers name the same playlist file, showing that reselection is judged by the number and
  // not by the path.
  game_.Write("data/Music/playlists.csv", "1;data/Music/one.m3u\r\n2;data/Music/one.m3u\r\n");
  game_.Write("data/Music/one.m3u", "data/Music/a.wav\r\n");
  MusicManager m;
  ASSERT_TRUE(m.SelectPlaylist(1));
  const audio::Stream* first = m.Track(0);
  // Lets playback advance so that a restart would show as the position going back.
  sys::SleepMs(50);
  double position = Mix_GetMusicPosition(nullptr);
  EXPECT_TRUE(m.SelectPlaylist(1));
  // The same stream object and a position that has not gone back mean the reselect left playback
  // alone.
  EXPECT_EQ(m.Track(0), first);
  EXPECT_GE(Mix_GetMusicPosition(nullptr), position);
  EXPECT_EQ(m.CurrentPlaylist(), 1);
  // Another number with the same file does load anew.
  EXPECT_TRUE(m.SelectPlaylist(2));
  EXPECT_EQ(m.CurrentPlaylist(), 2);
  EXPECT_EQ(m.TrackCount(), 1);
}

TEST_F(Music, VolumeReachesEveryTrackAndTheOneOffAndComesBack) {
  game_.Tone("data/Music/a.wav", 1.0);
  game_.Tone("data/Music/b.wav", 1.0);
  game_.Tone("data/music/IntroLogo.wav", 1.0);
  Playlist("data/Music/a.wav\r\ndata/Music/b.wav\r\n");
  MusicManager m;
  ASSERT_TRUE(m.SelectPlaylist(1));
  // The one-off stream plays on audio::kStreamChannel, beside the playlist's SDL_mixer music.
  m.PlaySpecificFile("data/music/IntroLogo.wav", false);
  ASSERT_NE(m.SpecificStream(), nullptr);
  m.SetVolume(0.0f);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(m.Track(i)->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(m.SpecificStream()->Volume(), 0.0f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_EQ(Mix_Volume(audio::kStreamChannel, -1), 0);
  m.SetVolume(0.75f);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(m.Track(i)->Volume(), 0.75f);
  EXPECT_FLOAT_EQ(m.SpecificStream()->Volume(), 0.75f);
  // 0.75 of SDL_mixer's maximum volume of 128 is 96, on both the music and the stream channel.
  EXPECT_EQ(Mix_VolumeMusic(-1), 96);
  EXPECT_EQ(Mix_Volume(audio::kStreamChannel, -1), 96);
}

TEST_F(Music, OneOffStreamLoopsIsReplacedAndStops) {
  game_.Tone("data/music/IntroLogo.wav", 0.05);
  game_.Tone("data/music/MainMenuMusicLoop.wav", 0.05, 330);
  MusicManager m;
  m.PlaySpecificFile("data/music/MainMenuMusicLoop.wav", true);
  ASSERT_NE(m.SpecificStream(), nullptr);
  // Passing true sets Repeat on the one-off stream.
  EXPECT_TRUE(m.SpecificStream()->Repeat());
  // 200 ms is well past the 0.05 s tone, so only looping keeps it playing.
  sys::SleepMs(200);
  EXPECT_TRUE(m.SpecificStream()->IsPlaying()) << "a looped tune goes on past its end";

  // A file that does not open keeps the tune that plays.
  m.PlaySpecificFile("data/music/gone.wav", false);
  EXPECT_TRUE(m.SpecificStream()->IsPlaying());

  m.PlaySpecificFile("data/music/IntroLogo.wav", false);
  EXPECT_FALSE(m.SpecificStream()->Repeat());
  sys::SleepMs(200);
  // The non-looping intro of 0.05 s has ended by now, and nothing of the replaced loop is left on
  // the channel.
  EXPECT_FALSE(Mix_Playing(audio::kStreamChannel)) << "the looped tune it replaced is gone too";

  m.PlaySpecificFile("data/music/MainMenuMusicLoop.wav", true);
  // Clearing the log here leaves only StopSpecificFile's lines for the check below.
  ConsoleLog().Restart();
  m.StopSpecificFile();
  EXPECT_EQ(m.SpecificStream(), nullptr);
  EXPECT_FALSE(Mix_Playing(audio::kStreamChannel));
  // With a stream to stop there are three lines. The second stop below has nothing to stop and
  // logs no middle line, and a failed open logs only its start and Done.
  EXPECT_EQ(game_.Log(), L"MusicManager: Stop specific file\r\nMusicManager: Really stop specific file\r\n"
                         L"MusicManager: Done\r\n");
  ConsoleLog().Restart();
  m.StopSpecificFile();
  m.PlaySpecificFile("data/music/gone.wav", false);
  EXPECT_EQ(game_.Log(), L"MusicManager: Stop specific file\r\nMusicManager: Done\r\n"
                         L"MusicManager: Open specific file\r\nMusicManager: Done\r\n");
}

// Without a sound device the game goes on silent: the one WARNING of the
// start-up says so, and no track of the playlist logs an error of its own.
TEST_F(Music, NoSoundDeviceGivesSilentMusicAndOneWarning) {
  game_.Tone("data/Music/a.wav", 0.05);
  game_.Tone("data/Music/b.wav", 0.05);
  Playlist("data/Music/a.wav\r\ndata/Music/b.wav\r\n");
  // With the device closed and SDL pointed at a driver that does not exist, the device cannot open
  // again while the variable is set.
  audio::CloseDevice();
  const char* old = getenv("SDL_AUDIODRIVER");
  // Kept so the variable can be put back after the block.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LoadSoundEffects();
  {
    MusicManager m;
    EXPECT_TRUE(m.SelectPlaylist(1));
    m.ContinuePlaylist();
    m.PlaySpecificFile("data/Music/a.wav", false);
    // Without a device, no track and no one-off stream loads, yet selection still reports success.
    EXPECT_EQ(m.TrackCount(), 0);
    EXPECT_EQ(m.SpecificStream(), nullptr);
  }
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_FALSE(audio::IsDeviceOpen());
  EXPECT_EQ(game_.Count(L"WARNING"), 1);
  EXPECT_EQ(game_.Count(L"ERROR"), 0);
}

}  // namespace
