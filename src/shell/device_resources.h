// The device objects the shell owns beside the device itself: the GUI and
// label fonts, the shared sprite and line, and the texture slots. The
// device callbacks walk them in the order of their groups.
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

// The 19 process-wide texture slots and, while a game exists, each country's two.
void TextureSlotsDeviceCreated(Device* device);
void TextureSlotsDeviceReset(Device* device);
void TextureSlotsDeviceLost();
void ReleaseTextureSlots();
