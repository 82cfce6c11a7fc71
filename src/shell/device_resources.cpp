#include "shell/device_resources.h"

// Empty until the renderer brings fonts, sprites, lines and texture slots.
void CreateDeviceFonts(Device*) {}
void ResetDeviceFonts() {}
void LoseDeviceFonts() {}
void ReleaseDeviceFonts() {}
HRESULT CreateSharedSpriteAndLine(Device*) { return S_OK; }
void ReleaseSharedSpriteAndLine() {}
void TextureSlotsDeviceCreated(Device*) {}
void TextureSlotsDeviceReset(Device*) {}
void TextureSlotsDeviceLost() {}
void ReleaseTextureSlots() {}
