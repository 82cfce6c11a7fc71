// Small helpers used all over the game: the dice, a file test, a string
// comparison and a picture-rectangle fitter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The raw draw: 0..32767 from this thread's own generator, the sequence of
// the classic Windows C library (state * 214013 + 2531011, bits 16..30).
int RandomRaw();
// Seeds the calling thread's generator. An unseeded thread starts from 1.
void SeedRandom(uint32_t seed);

// a + whole part of (raw / 32767) * (b - a): b itself only for the largest draw.
int RandomInt(int a, int b);
// The sum of `count` such draws; 0 when count is 0 or less.
int RollDiceSum(int count, int a, int b);
// raw / 32767: 0 to 1, both ends included.
float RandomFraction();

bool FileExists(std::wstring_view name);
bool FileExists(std::string_view name);

bool WideStringEquals(std::wstring_view s, const wchar_t* text);

// Shrinks the rectangle to a square of its smaller side, placed by the
// alignments (0 start, 2 end, anything else centre); returns side / old width.
float FitRectToSquare(int& x, int& y, int& width, int& height, int hAlign, int vAlign);
