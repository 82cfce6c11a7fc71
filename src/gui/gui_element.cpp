/*
 * Per-state colours with a faded current colour: Init sets the states and starts at the hidden
 * colour, Blend eases the current colour toward a state's, and CurrentArgb packs it back.
 */
#include "gui/gui_element.h"

#include <algorithm>
#include <cmath>

namespace {

float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

uint32_t Byte(float v) {
  // Rounded then clamped so out-of-range values cannot wrap: 0.5 gives 128.
  const long b = std::lround(v * 255.0f);
  return static_cast<uint32_t>(std::clamp(b, 0L, 255L));
}

}  // namespace

void sBlendColour::Init(uint32_t normal, uint32_t disabled, uint32_t hidden) {
  states[kStateNormal] = states[kStateFocus] = states[kStateMouseOver] = states[kStatePressed] = normal;
  states[kStateDisabled] = disabled;
  states[kStateHidden] = hidden;
  current[0] = Channel(hidden, 16);
  current[1] = Channel(hidden, 8);
  current[2] = Channel(hidden, 0);
  current[3] = Channel(hidden, 24);
}

void sBlendColour::Blend(int state, float elapsedSeconds, float rate) {
  if (state < 0 || state >= kStateCount) return;
  // With rate 0.7 and one thirtieth of a second elapsed, the factor is 0.3 of the remaining
  // distance; zero elapsed time changes nothing.
  const float factor = 1.0f - std::pow(rate, 30.0f * elapsedSeconds);
  const uint32_t target = states[state];
  const float t[4] = {Channel(target, 16), Channel(target, 8), Channel(target, 0), Channel(target, 24)};
  for (int i = 0; i < 4; ++i) current[i] += (t[i] - current[i]) * factor;
}

uint32_t sBlendColour::CurrentArgb() const {
  return (Byte(current[3]) << 24) | (Byte(current[0]) << 16) | (Byte(current[1]) << 8) | Byte(current[2]);
}

void sGuiElement::SetTexture(int slot, const RECT& rect, uint32_t colour) {
  textureSlot = slot;
  textureRect = rect;
  textureColour.Init(colour);
}

void sGuiElement::SetFont(int slot, uint32_t colour, uint32_t format) {
  fontSlot = slot;
  fontColour.Init(colour);
  textFormat = format;
}
