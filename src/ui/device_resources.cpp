/*
 * Forwards each device event (created, reset, lost, released) to the owners of the GUI fonts, the
 * draw:: objects, the skins' fonts and the texture slots. ResetDeviceFonts and LoseDeviceFonts
 * leave draw:: out. Its reset and loss go through CreateSharedSpriteAndLine and
 * ReleaseSharedSpriteAndLine, so each font call needs its sprite-and-line partner.
 */
#include "ui/device_resources.h"

#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/texture_slot.h"
#include "world/skins.h"

// Every font the device callbacks own: the layout's GUI fonts, the shared
// Arial font and the skins' label fonts.
void CreateDeviceFonts(Device* device) {
  CreateGuiFonts(device);
  draw::CreateFonts(device);
  CreateSkinFonts(device);
}
void ResetDeviceFonts() {
  ResetGuiFonts();
  ForEachSkinFont([](Font& f) { f.OnResetDevice(); });
}
// The draw:: helper called here also covers the draw:: fonts that ResetDeviceFonts skips.
HRESULT CreateSharedSpriteAndLine(Device* device) { return draw::ResetFontsAndCreateSpriteAndLine(device); }
void LoseDeviceFonts() {
  LoseGuiFonts();
  ForEachSkinFont([](Font& f) { f.OnLostDevice(); });
}
void ReleaseSharedSpriteAndLine() { draw::LoseFontsAndReleaseSpriteAndLine(); }
void ReleaseDeviceFonts() {
  ReleaseGuiFonts();
  ReleaseSkinFonts();
  draw::ReleaseAll();
}
void TextureSlotsDeviceCreated(Device*) { TextureSlotsOnDeviceCreated(); }
void TextureSlotsDeviceReset(Device*) { TextureSlotsOnDeviceReset(); }
void TextureSlotsDeviceLost() { TextureSlotsOnDeviceLost(); }
void ReleaseTextureSlots() { ReleaseAllTextureSlots(); }
