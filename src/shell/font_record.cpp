/*
 * Converts a weight read from the tables into a font weight, and rebuilds a record's device font
 * after releasing the old one.
 */
#include "shell/font_record.h"

#include "platform/win32_codes.h"
#include "shell/draw_objects.h"
#include "shell/table_io.h"

int32_t FontWeightFromFile(int64_t value) {
  // Held first so the product cannot leave 64 bits either.
  const int64_t held = value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value;
  // For example, a stored 50 gives 50 * 8 + 100 = 500.
  return tables::ClampToInt(held * 8 + 100);
}

void CreateFontObject(Device* device, sGuiFont& f) {
  f.font.reset();
  if (f.face.empty() || !device) return;
  f.font = draw::CreateDeviceFont(device, f.face, f.height, f.weight, ANTIALIASED_QUALITY);
}
