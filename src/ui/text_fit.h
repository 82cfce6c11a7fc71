// Texts cut to the room they are drawn in, ending in "…": a unit's name in
// its field, a game's name or its folder in a message box.
#pragma once

#include <string>

class Font;

// The text as it fits `width` pixels in the font: whole when it fits, else
// its longest start and an ellipsis.
std::wstring FitTextToWidth(Font& font, const std::wstring& text, int width);
// Each word (a run between blanks and line ends) wider than `width` cut so;
// a word-wrapped text keeps every line within its box, where a word no line
// can break would run past the edge.
std::wstring FitWordsToWidth(Font& font, const std::wstring& text, int width);
