#include "shell/device_resources.h"

#include "shell/draw_objects.h"
#include "shell/skins.h"
#include "shell/texture_slot.h"

// Fonts of other owners (the layout's GUI fonts, the skins' label fonts) join
// these steps when their owners exist.
void CreateDeviceFonts(Device* device) {
  draw::CreateFonts(device);
  CreateSkinFonts(device);
}
void ResetDeviceFonts() {
  ForEachSkinFont([](Font& f) { f.OnResetDevice(); });
}
HRESULT CreateSharedSpriteAndLine(Device* device) { return draw::ResetFontsAndCreateSpriteAndLine(device); }
void LoseDeviceFonts() {
  ForEachSkinFont([](Font& f) { f.OnLostDevice(); });
}
void ReleaseSharedSpriteAndLine() { draw::LoseFontsAndReleaseSpriteAndLine(); }
void ReleaseDeviceFonts() {
  ReleaseSkinFonts();
  draw::ReleaseAll();
}
void TextureSlotsDeviceCreated(Device*) { TextureSlotsOnDeviceCreated(); }
void TextureSlotsDeviceReset(Device*) { TextureSlotsOnDeviceReset(); }
void TextureSlotsDeviceLost() { TextureSlotsOnDeviceLost(); }
void ReleaseTextureSlots() { ReleaseAllTextureSlots(); }
