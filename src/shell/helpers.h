// Small helpers used all over the game: the dice, a file test, a string
// comparison and a picture-rectangle fitter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32_codes.h"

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

// Where a media file is when the game runs from another folder: the name in
// the working folder, under "media\", beside the executable, then in each
// folder above the working folder and above the executable's (each with and
// without "media\"). S_OK with the path found; otherwise a negative code, and
// `path` holds the name as given, for the caller's own attempt and its log.
HRESULT FindMediaFile(std::wstring_view fileName, std::wstring& path);

bool WideStringEquals(std::wstring_view s, const wchar_t* text);

// Shrinks the rectangle to a square of its smaller side, placed by the
// alignments (0 start, 2 end, anything else centre); returns side / old width.
float FitRectToSquare(int& x, int& y, int& width, int& height, int hAlign, int vAlign);
