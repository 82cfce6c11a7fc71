// The shared drawing objects the device callbacks manage: the one sprite
// batch and the one line everything draws through, and the shared 15-pixel
// bold "Arial" font. Fonts of other owners (the GUI font table, the skins'
// label fonts) are made with CreateDeviceFont and follow the same cycle.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gfx_font.h"
#include "platform/gfx_line.h"
#include "platform/gfx_sprite.h"
#include "platform/win32_codes.h"

class Device;

namespace draw {

// Null outside reset..lost.
Sprite* SharedSprite();
Line* SharedLine();
// Null outside created..destroyed.
Font* ArialFont();

// Device created: makes the Arial font.
HRESULT CreateFonts(Device* device);
// Device reset: resets the Arial font, then makes the shared sprite and line.
HRESULT ResetFontsAndCreateSpriteAndLine(Device* device);
// Device lost: tells the Arial font, releases the shared sprite and line.
void LoseFontsAndReleaseSpriteAndLine();
// Device destroyed: releases the Arial font, the shared sprite and line.
void ReleaseAll();

// A font for a device; logs an ERROR line and returns null when no face can
// be opened.
std::unique_ptr<Font> CreateDeviceFont(Device* device, std::wstring_view face, int height, int weight,
                                       int quality);

}  // namespace draw
