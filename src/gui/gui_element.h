// How a control's pieces are drawn: a rectangle of a dialog texture and a
// font with a text format, each with one colour per control state that the
// drawn colour fades towards.
#pragma once

#include <cstdint>

#include "platform/gfx_types.h"

// Control states, in the order of the colours of sBlendColour.
enum eControlState {
  kStateNormal = 0,
  kStateDisabled = 1,
  kStateHidden = 2,
  kStateFocus = 3,
  kStateMouseOver = 4,
  kStatePressed = 5,
  kStateCount = 6
};

struct sBlendColour {
  uint32_t states[kStateCount] = {};
  float current[4] = {};  // red, green, blue, alpha, 0..1

  // Normal, focus, mouse-over and pressed take `normal`; the current colour
  // starts at the hidden one, so new controls fade in.
  void Init(uint32_t normal, uint32_t disabled = 0xC8808080u, uint32_t hidden = 0);
  // Moves the current colour towards the state's: factor 1 - rate^(30 x
  // elapsed); rate 0 arrives at once whenever time has passed.
  void Blend(int state, float elapsedSeconds, float rate = 0.7f);
  uint32_t CurrentArgb() const;
  float CurrentAlpha() const { return current[3]; }
};

struct sGuiElement {
  int textureSlot = 0;
  int fontSlot = 0;
  uint32_t textFormat = 0;
  RECT textureRect;
  sBlendColour textureColour;
  sBlendColour fontColour;

  void SetTexture(int slot, const RECT& rect, uint32_t colour = 0xFFFFFFFFu);
  void SetFont(int slot, uint32_t colour = 0xFFFFFFFFu, uint32_t format = 0x1 | 0x4);
};

struct sGuiElementDefault {
  int type = 0;
  int index = 0;
  sGuiElement element;
};
