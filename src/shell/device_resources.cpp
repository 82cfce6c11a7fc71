/*
 * Forwards each device callback of the shell to the owners of its objects: the GUI font table, the
 * shared draw objects and the texture slots. Creation and release handle the GUI fonts before the
 * shared Arial font.
 */
#include "shell/device_resources.h"

#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/texture_slot.h"

// The skins' label fonts join these steps when their owner exists.
void CreateDeviceFonts(Device* device) {
  CreateGuiFonts(device);
  draw::CreateFonts(device);
}
void ResetDeviceFonts() { ResetGuiFonts(); }
HRESULT CreateSharedSpriteAndLine(Device* device) { return draw::ResetFontsAndCreateSpriteAndLine(device); }
void LoseDeviceFonts() { LoseGuiFonts(); }
void ReleaseSharedSpriteAndLine() { draw::LoseFontsAndReleaseSpriteAndLine(); }
// Release also drops the shared sprite and line, so they are freed even when the lost step did not
// run.
void ReleaseDeviceFonts() {
  ReleaseGuiFonts();
  draw::ReleaseAll();
}
void TextureSlotsDeviceCreated(Device*) { TextureSlotsOnDeviceCreated(); }
void TextureSlotsDeviceReset(Device*) { TextureSlotsOnDeviceReset(); }
void TextureSlotsDeviceLost() { TextureSlotsOnDeviceLost(); }
void ReleaseTextureSlots() { ReleaseAllTextureSlots(); }
