// The 28 sound effects of data/sound.
#pragma once

#include <array>
#include <memory>

#include "platform/audio.h"

// Slots of the effect set, in the order the effects are loaded.
enum eSoundEffect {
  SFX_AIR_STRIKE = 0,
  SFX_AIR_TO_AIR_COMBAT,
  SFX_BUTTON_CLICK,
  SFX_CHECKBOX_CHANGED,
  SFX_COMBOBOX_CHANGED,
  SFX_EDITBOX_CHANGED,
  SFX_EDITBOX_STRING,
  SFX_INFANTRY_MARCHING,
  SFX_ITEM_CLICK,
  SFX_LAND_COMBAT,
  SFX_LISTBOX_DOUBLE_CLICK,
  SFX_LISTBOX_SELECTION,
  SFX_NUCLEAR_ATTACK,
  SFX_PLANE_FLYING,
  SFX_RADIOBUTTON_CHANGED,
  SFX_SCROLLING,
  SFX_SHORE_BOMBARDMENT,
  SFX_SLIDER_CHANGED,
  SFX_STRATEGIC_BOMBARDMENT,
  SFX_TANK_ROLLING,
  SFX_TRUCK_DRIVING,
  SFX_DRUM_ROLL,
  SFX_NAVAL_GUN,
  SFX_AIR_RECON,
  SFX_STRATEGIC_DEPLOY_LAND,
  SFX_PARADROP,
  SFX_INVASION,
  SFX_BUYING,
  SFX_LOADED_COUNT
};

// The GUI event codes that sound.
enum eGuiSoundEvent {
  GUI_EVENT_BUTTON_CLICKED = 0x0101,
  GUI_EVENT_COMBOBOX_SELECTION_CHANGED = 0x0201,
  GUI_EVENT_RADIOBUTTON_CHANGED = 0x0301,
  GUI_EVENT_CHECKBOX_CHANGED = 0x0401,
  GUI_EVENT_SLIDER_VALUE_CHANGED = 0x0501,
  GUI_EVENT_EDITBOX_STRING = 0x0601,
  GUI_EVENT_EDITBOX_CHANGE = 0x0602,
  GUI_EVENT_LISTBOX_ITEM_DBLCLK = 0x0701,
  GUI_EVENT_LISTBOX_SELECTION = 0x0702,
};

struct sSoundEffectInfo {
  const char* file;  // under data/sound
  int buffers;       // copies that may sound at once
};
extern const sSoundEffectInfo g_SoundEffectFiles[SFX_LOADED_COUNT];

constexpr int kSoundEffectSlots = 100;

// The loaded effects; a slot is null when its file could not be loaded.
struct sSoundEffectSet {
  std::array<std::unique_ptr<audio::Sound>, kSoundEffectSlots> sounds;
  audio::Sound* Get(int slot) const {
    return slot >= 0 && slot < kSoundEffectSlots ? sounds[slot].get() : nullptr;
  }
};
sSoundEffectSet& SoundEffectSet();

// Loads every effect; a missing file is logged and that effect stays silent.
// Ends the process when the sound device cannot be opened.
void LoadSoundEffects();

// Hundredths of a decibel from "Audio/SFXVolume": 0 at full volume, -10000 silent.
int EffectVolumeMillibels();
// Plays the effect at the effect volume when it is loaded.
void PlaySoundEffect(int slot);
// The map's action sounds start from the beginning: stop, then play.
void PlayActionSound(int slot);

// Called by the GUI toolkit before it delivers an event the user caused.
void PlayGuiEventSound(int event, int controlId, const void* control);
