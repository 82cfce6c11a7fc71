// The screen layout table and the GUI fonts of data/GUI_<width>x<height>.csv:
// every control, dialog frame and panel is placed by its id from this table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win32_codes.h"
#include "shell/font_record.h"

class Device;

// One control's rectangle. Rows 1, 3..9 and 16..56 hold the right and bottom
// edges in place of the width and height once the table is loaded.
struct sGuiLayoutEntry {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

constexpr int kGuiLayoutCount = 1500;
constexpr int kGuiFontCount = 8;

extern sGuiLayoutEntry g_GuiLayout[kGuiLayoutCount];
extern sGuiFont g_GuiFonts[kGuiFontCount];
// Left, top, right, bottom of the frame drawn around the minimap (from row 315).
extern int32_t g_MinimapFrameRect[4];

// Reads the layout file for the configured resolution. False (after its
// FAILED line) when the file cannot be opened; the caller ends start-up.
bool LoadGuiLayout();
// The same from a named file.
bool LoadGuiLayoutFile(std::wstring_view fileName);
// "data\GUI_<width>x<height>.csv".
std::wstring GuiLayoutFileName(int width, int height);

// width += x, height += y for that row.
void MakeLayoutRectAbsolute(int id);

// The eight GUI fonts through the device's life.
void CreateGuiFonts(Device* device);
void ResetGuiFonts();
void LoseGuiFonts();
void ReleaseGuiFonts();
