// Texts fitted to the room they are drawn in: cut to it, ending in "…" (a
// unit's name in its field or on its counter, a game's name in a list), or
// broken over lines where the whole text must be read (an address).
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
// Each word wider than `width` broken over as many lines as it needs, so
// that a word-wrapped text shows every character of it within its box.
std::wstring BreakWordsToWidth(Font& font, const std::wstring& text, int width);
