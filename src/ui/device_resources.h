// The device objects the shell owns beside the device itself: the GUI and
// label fonts, the shared sprite and line, and the texture slots. Every font
// is made by draw::CreateDeviceFont.
#pragma once

#include "platform/win32_codes.h"

class Device;

// The eight GUI fonts, the shared bold Arial and the skins' label fonts.
void CreateDeviceFonts(Device* device);
void ResetDeviceFonts();
void LoseDeviceFonts();
void ReleaseDeviceFonts();

// The shared sprite and line; a failure is the reset's result.
HRESULT CreateSharedSpriteAndLine(Device* device);
void ReleaseSharedSpriteAndLine();

// The 19 process-wide texture slots.
void TextureSlotsDeviceCreated(Device* device);
void TextureSlotsDeviceReset(Device* device);
void TextureSlotsDeviceLost();
void ReleaseTextureSlots();
