/*
 * These tests cover the sound effect table: loading each file listed in g_SoundEffectFiles from a
 * generated game folder, plain plays, action sounds and GUI event sounds, the volume setting in
 * hundredths of a decibel and as mixer volume, and going on silent without an audio device. The
 * fixture writes one-second tones into its GameFolder, and LoadSoundEffects then fills
 * SoundEffectSet(); each test calls LoadAllBut before it uses the set. TearDown drops every loaded
 * sound and restores sfxVolume, so each test starts from nothing loaded.
 */
#include "shell/sound_effects.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "shell/settings.h"

namespace {

class SoundEffects : public ::testing::Test {
protected:
  // Every effect but the ones named, one second long so that plays overlap.
  void LoadAllBut(std::initializer_list<const char*> missing) {
    for (const sSoundEffectInfo& e : g_SoundEffectFiles) {
      bool skip = false;
      for (const char* m : missing) skip = skip || std::string(m) == e.file;
      if (!skip) game_.Tone(std::string("data/sound/") + e.file, 1.0);
    }
    LoadSoundEffects();
  }
  void TearDown() override {
    for (auto& s : SoundEffectSet().sounds) s.reset();
    g_Settings.sfxVolume = 1.0f;
  }
  // This sums the running plays over every slot, and empty slots add nothing.
  int PlayingEverywhere() const {
    int n = 0;
    for (int i = 0; i < SFX_LOADED_COUNT; ++i)
      if (audio::Sound* s = SoundEffectSet().Get(i)) n += s->PlayingCount();
    return n;
  }
  audiotest::GameFolder game_;
};

TEST_F(SoundEffects, MissingFilesAreLoggedOnceEachAndTheRestPlay) {
  LoadAllBut({"AirStrike.wav", "Buying.wav"});
  // Each missing file gets exactly one error line, and no other line matches.
  EXPECT_EQ(game_.Count(L"Error while loading"), 2);
  EXPECT_EQ(game_.Count(L"Error while loading AirStrike.wav!\r\n"), 1);
  EXPECT_EQ(game_.Count(L"Error while loading Buying.wav!\r\n"), 1);
  EXPECT_EQ(SoundEffectSet().Get(SFX_AIR_STRIKE), nullptr);
  EXPECT_EQ(SoundEffectSet().Get(SFX_BUYING), nullptr);

  // A missing effect plays nothing on either path and does not fail.
  PlaySoundEffect(SFX_AIR_STRIKE);
  PlayActionSound(SFX_BUYING);
  EXPECT_EQ(PlayingEverywhere(), 0);
  PlaySoundEffect(SFX_NAVAL_GUN);
  EXPECT_EQ(SoundEffectSet().Get(SFX_NAVAL_GUN)->PlayingCount(), 1);
  // The failures do not shift the channels of the effects after them.
  EXPECT_EQ(SoundEffectSet().Get(SFX_AIR_TO_AIR_COMBAT)->FirstChannel(), 2);
  EXPECT_EQ(SoundEffectSet().Get(SFX_INVASION)->FirstChannel(), 45);
  // The effect just before SFX_BUYING is expected to have a single buffer.
  EXPECT_EQ(SoundEffectSet().Get(SFX_BUYING - 1)->Buffers(), 1);
}

TEST_F(SoundEffects, OverlappingPlaysStopAtTheBufferCount) {
  LoadAllBut({});
  int control = 0;
  struct Case {
    int event;
    int slot;
    int buffers;
  } cases[] = {{GUI_EVENT_BUTTON_CLICKED, SFX_BUTTON_CLICK, 3},
               {GUI_EVENT_EDITBOX_CHANGE, SFX_EDITBOX_CHANGED, 5},
               {GUI_EVENT_SLIDER_VALUE_CHANGED, SFX_SLIDER_CHANGED, 1}};
  for (const Case& c : cases) {
    // One play more than the buffer count is dropped, so the running count stops at the buffer
    // count.
    for (int i = 0; i < c.buffers + 1; ++i) PlayGuiEventSound(c.event, 7, &control);
    EXPECT_EQ(SoundEffectSet().Get(c.slot)->PlayingCount(), c.buffers) << c.event;
  }
}

TEST_F(SoundEffects, GuiEventsChooseTheirEffectAndOthersAreSilent) {
  LoadAllBut({});
  int control = 0;
  const std::pair<int, int> map[] = {
      {0x0101, SFX_BUTTON_CLICK},         {0x0201, SFX_COMBOBOX_CHANGED},    {0x0301, SFX_RADIOBUTTON_CHANGED},
      {0x0401, SFX_CHECKBOX_CHANGED},     {0x0501, SFX_SLIDER_CHANGED},      {0x0601, SFX_EDITBOX_STRING},
      {0x0602, SFX_EDITBOX_CHANGED},      {0x0701, SFX_LISTBOX_DOUBLE_CLICK}, {0x0702, SFX_LISTBOX_SELECTION}};
  for (auto [event, slot] : map) {
    // Without a control pointer, no event plays.
    PlayGuiEventSound(event, 1, nullptr);
    EXPECT_EQ(PlayingEverywhere(), 0) << "no control";
    PlayGuiEventSound(event, 1, &control);
    EXPECT_EQ(SoundEffectSet().Get(slot)->PlayingCount(), 1) << event;
    EXPECT_EQ(PlayingEverywhere(), 1) << event;
    // Each effect is stopped, so the next event is counted alone.
    SoundEffectSet().Get(slot)->Stop();
  }
  // These events match no entry of the map and stay silent.
  for (int event : {0x0000, 0x0102, 0x0801, 0x0703}) PlayGuiEventSound(event, 1, &control);
  EXPECT_EQ(PlayingEverywhere(), 0);
}

TEST_F(SoundEffects, ActionSoundsStartAgainFromTheBeginning) {
  LoadAllBut({});
  audio::Sound* tank = SoundEffectSet().Get(SFX_TANK_ROLLING);
  // A plain play of a one-buffer effect that already sounds is dropped...
  ASSERT_TRUE(tank->Play(0));
  EXPECT_FALSE(tank->Play(0));
  // ...an action sound stops it first and so always sounds.
  PlayActionSound(SFX_TANK_ROLLING);
  EXPECT_EQ(tank->PlayingCount(), 1);
}

TEST_F(SoundEffects, VolumeInHundredthsOfADecibel) {
  LoadAllBut({});
  struct Case {
    float setting;
    int millibels;
    int mixVolume;
  } cases[] = {{1.0f, 0, 128}, {0.9f, -1000, 40}, {0.8f, -2000, 13}, {0.7f, -3000, 4},
               {0.6f, -4000, 1}, {0.5f, -5000, 0}, {0.0f, -10000, 0}};
  audio::Sound* click = SoundEffectSet().Get(SFX_ITEM_CLICK);
  for (const Case& c : cases) {
    g_Settings.sfxVolume = c.setting;
    EXPECT_EQ(EffectVolumeMillibels(), c.millibels) << c.setting;
    // Stopping first makes the play start again with the volume just set.
    click->Stop();
    PlaySoundEffect(SFX_ITEM_CLICK);
    // A volume of -1 asks the mixer for the channel volume without changing it.
    EXPECT_EQ(Mix_Volume(click->FirstChannel(), -1), c.mixVolume) << c.setting;
  }
}

TEST_F(SoundEffects, NoSoundDeviceWarnsAndGoesOnSilent) {
  LoadAllBut({});
  // Sounds are dropped and the device is closed, so LoadSoundEffects has to open it again and the
  // unknown driver makes that fail.
  for (auto& s : SoundEffectSet().sounds) s.reset();
  audio::CloseDevice();
  const char* old = getenv("SDL_AUDIODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LoadSoundEffects();
  // The driver variable is put back right after the load that needed the bad value.
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(game_.Count(L"WARNING: error_initializing_directsound._exiting.\r\n"), 1);
  EXPECT_FALSE(audio::IsDeviceOpen());
  for (int i = 0; i < SFX_LOADED_COUNT; ++i) EXPECT_EQ(SoundEffectSet().Get(i), nullptr) << i;
  // With nothing loaded and no device, these calls return without playing; this test stands in for
  // any non-null control.
  PlaySoundEffect(SFX_BUTTON_CLICK);
  PlayGuiEventSound(GUI_EVENT_BUTTON_CLICKED, 1, this);
}

}  // namespace
