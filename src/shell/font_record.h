// The one font record of the shell: the layout's eight GUI fonts and the
// skins' label fonts are both read as face, height, weight and two colours,
// and both get their font object through CreateFontObject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx_font.h"

class Device;

struct sGuiFont {
  std::wstring face;
  int32_t height = 0;
  int32_t weight = 0;
  int32_t slot = 0;  // written by the dialogs that take a GUI font up
  uint32_t colour1 = 0;
  uint32_t colour2 = 0;
  std::unique_ptr<Font> font;  // lives between device created and destroyed
};

// The tables store a weight as (weight - 100) / 8; the sum is made in 64 bits
// and held to the int range.
int32_t FontWeightFromFile(int64_t value);

// Makes (or remakes) the record's font; none for an empty face or without a
// device, and none when the face cannot be opened (logged).
void CreateFontObject(Device* device, sGuiFont& font);
