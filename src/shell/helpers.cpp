#include "shell/helpers.h"

#include <cstdio>
#include <cwchar>

#include "platform/files.h"
#include "platform/text.h"

namespace {
thread_local uint32_t t_randomState = 1;
}

int RandomRaw() {
  t_randomState = t_randomState * 214013u + 2531011u;
  return static_cast<int>((t_randomState >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) { t_randomState = seed; }

namespace {
int Draw(int a, int b) {
  int r = RandomRaw();
  float f = static_cast<float>(static_cast<double>(r) / -32767.0);
  int t = static_cast<int>(f * static_cast<float>(b - a));
  return a - t;
}
}  // namespace

int RandomInt(int a, int b) { return Draw(a, b); }

int RollDiceSum(int count, int a, int b) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += Draw(a, b);
  return sum;
}

float RandomFraction() { return static_cast<float>(static_cast<double>(RandomRaw()) / 32767.0); }

bool FileExists(std::string_view name) {
  std::FILE* f = files::Open(name, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool FileExists(std::wstring_view name) { return FileExists(text::WideToUtf8(name)); }

bool WideStringEquals(std::wstring_view s, const wchar_t* t) {
  if (!t) return false;
  return s == std::wstring_view(t);
}

float FitRectToSquare(int& x, int& y, int& width, int& height, int hAlign, int vAlign) {
  int oldWidth = width;
  int side = width < height ? width : height;
  if (hAlign == 2) x += width - side;
  else if (hAlign != 0) x += (width - side) / 2;
  if (vAlign == 2) y += height - side;
  else if (vAlign != 0) y += (height - side) / 2;
  width = side;
  height = side;
  return oldWidth != 0 ? static_cast<float>(side) / static_cast<float>(oldWidth) : 0.0f;
}
