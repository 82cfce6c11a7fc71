/*
 * Loads the effect files into the shared effect set and plays them. LoadSoundEffects opens the
 * audio device, reserves one channel for each buffer of every table entry, and loads each file
 * into its slot. The play functions look a slot up in that set and play it at the volume from the
 * settings. Until loading has run every slot is empty, and playing does nothing.
 */
#include "shell/sound_effects.h"

#include <cmath>
#include <string>

#include "platform/sys.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/text_base.h"

// Entry i fills slot i, so this order must match eSoundEffect; the buffer counts add up to 46
// channels.
const sSoundEffectInfo g_SoundEffectFiles[SFX_LOADED_COUNT] = {
    {"AirStrike.wav", 1},          {"AirToAirCombat.wav", 1},     {"ButtonClick.wav", 3},
    {"CheckboxChanged.wav", 3},    {"ComboboxChanged.wav", 1},    {"EditboxChanged.wav", 5},
    {"EditboxString.wav", 1},      {"InfantryMarching.wav", 1},   {"ItemClick.wav", 3},
    {"LandCombat.wav", 3},         {"ListboxDoubleClick.wav", 3}, {"ListboxSelection.wav", 3},
    {"NuclearAttack.wav", 1},      {"PlaneFlying.wav", 1},        {"RadiobuttonChanged.wav", 3},
    {"Scrolling.wav", 1},          {"ShoreBombardment.wav", 1},   {"SliderChanged.wav", 1},
    {"StrategicBombardment.wav", 1}, {"TankRolling.wav", 1},      {"TruckDriving.wav", 1},
    {"drum_roll.wav", 1},          {"NavalGun.wav", 1},           {"AirRecon.wav", 1},
    {"StrategicDeployLand.wav", 1}, {"Paradrop.wav", 1},          {"Invasion.wav", 1},
    {"Buying.wav", 1},
};

sSoundEffectSet& SoundEffectSet() {
  // Built on first use, so the set exists even if loading never ran, with every slot null.
  static sSoundEffectSet set;
  return set;
}

void LoadSoundEffects() {
  sSoundEffectSet& set = SoundEffectSet();
  // Clears the slots of an earlier load, so an early return below leaves every effect silent
  // rather than stale.
  for (auto& s : set.sounds) s.reset();

  // A machine without a sound device still plays, silently: every player
  // tests its sound, and the music and movies find no device either.
  if (!audio::OpenDevice()) {
    LogF(L"WARNING: %s", TextBase().GetText("error_initializing_directsound._exiting."));
    return;
  }
  int channels = 0;
  for (const sSoundEffectInfo& e : g_SoundEffectFiles) channels += e.buffers;
  if (!audio::AllocateEffectChannels(channels)) {
    LogF(L"WARNING: %s", TextBase().GetText("error_while_setting_primary_buffer_for_sound._exiting."));
    audio::CloseDevice();
    return;
  }

  // Every effect keeps its own channels whether or not its file loads.
  int first = 1;
  // Channels are handed out in table order starting at 1: AirStrike takes 1, AirToAirCombat 2,
  // ButtonClick 3 to 5, CheckboxChanged 6 to 8, and so on up to 46.
  for (int i = 0; i < SFX_LOADED_COUNT; ++i) {
    const sSoundEffectInfo& e = g_SoundEffectFiles[i];
    set.sounds[i] = audio::Sound::Load(std::string("data/sound/") + e.file, first, e.buffers);
    if (!set.sounds[i]) LogF(L"Error while loading %s!", text::WidenBytes(e.file));
    first += e.buffers;
  }
}

int EffectVolumeMillibels() {
  // Maps the 0..1 setting linearly: 1.0 gives 0, 0.5 gives -5000 and 0 gives -10000.
  return static_cast<int>(std::lround(g_Settings.sfxVolume * 10000.0f - 10000.0f));
}

void PlaySoundEffect(int slot) {
  if (audio::Sound* s = SoundEffectSet().Get(slot)) s->Play(EffectVolumeMillibels());
}

void PlayActionSound(int slot) {
  if (audio::Sound* s = SoundEffectSet().Get(slot)) {
    s->Stop();
    s->Play(EffectVolumeMillibels());
  }
}

void PlayGuiEventSound(int event, int /*controlId*/, const void* control) {
  // An event without a control makes no sound, and codes outside the switch return before any
  // lookup.
  if (!control) return;
  int slot = -1;
  switch (event) {
    case GUI_EVENT_BUTTON_CLICKED: slot = SFX_BUTTON_CLICK; break;
    case GUI_EVENT_COMBOBOX_SELECTION_CHANGED: slot = SFX_COMBOBOX_CHANGED; break;
    case GUI_EVENT_RADIOBUTTON_CHANGED: slot = SFX_RADIOBUTTON_CHANGED; break;
    case GUI_EVENT_CHECKBOX_CHANGED: slot = SFX_CHECKBOX_CHANGED; break;
    case GUI_EVENT_SLIDER_VALUE_CHANGED: slot = SFX_SLIDER_CHANGED; break;
    case GUI_EVENT_EDITBOX_STRING: slot = SFX_EDITBOX_STRING; break;
    case GUI_EVENT_EDITBOX_CHANGE: slot = SFX_EDITBOX_CHANGED; break;
    case GUI_EVENT_LISTBOX_ITEM_DBLCLK: slot = SFX_LISTBOX_DOUBLE_CLICK; break;
    case GUI_EVENT_LISTBOX_SELECTION: slot = SFX_LISTBOX_SELECTION; break;
    default: return;
  }
  PlaySoundEffect(slot);
}
