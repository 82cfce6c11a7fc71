/*
 * Holds the game's per-thread pseudo-random generator and the range draws built on it, the start
 * seed, file tests, a rectangle fitter and a media-file search. The generator state is
 * thread_local, so each thread's sequence depends only on its own seeding.
 */
#include "shell/helpers.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/start_seed.h"

namespace {
thread_local uint32_t t_randomState = 1;
// -1 means no seed was set, so StartSeed falls back to the current time; any value from 0 upward
// is used, truncated to 32 bits.
std::atomic<int64_t> g_startSeed{-1};
// The system's "file not found", as the media search reports it.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);
}

int RandomRaw() {
  t_randomState = t_randomState * 214013u + 2531011u;
  // From the unseeded state 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41, so the
  // first draw is 41.
  return static_cast<int>((t_randomState >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) { t_randomState = seed; }

void SetStartSeed(int64_t seed) { g_startSeed.store(seed); }

uint32_t StartSeed() {
  const int64_t seed = g_startSeed.load();
  return seed >= 0 ? static_cast<uint32_t>(seed) : static_cast<uint32_t>(std::time(nullptr));
}

namespace {
int Draw(int a, int b) {
  int r = RandomRaw();
  float f = static_cast<float>(static_cast<double>(r) / -32767.0);
  int t = static_cast<int>(f * static_cast<float>(b - a));
  // Dividing by -32767 makes t zero or negative, and the float product truncates toward zero.
  // Example: a=1, b=6, r=16384 gives f about -0.5, t = -2 and a result of 3.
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
  // Width 100 and height 40, centred, moves x by (100 - 40) / 2 = 30.
  if (hAlign == 2) x += width - side;
  else if (hAlign != 0) x += (width - side) / 2;
  if (vAlign == 2) y += height - side;
  else if (vAlign != 0) y += (height - side) / 2;
  width = side;
  height = side;
  // A zero old width returns 0 instead of dividing by zero.
  return oldWidth != 0 ? static_cast<float>(side) / static_cast<float>(oldWidth) : 0.0f;
}

HRESULT FindMediaFile(std::wstring_view fileName, std::wstring& path) {
  namespace fs = std::filesystem;
  path.assign(fileName);
  if (fileName.empty()) return E_INVALIDARG;
  const std::string name = files::NormalizeSlashes(text::WideToUtf8(fileName));
  // An absolute name is looked for where it says, nowhere else.
  if (!name.empty() && name.front() == '/') return files::Exists(name) ? S_OK : kFileNotFound;
  std::error_code ec;
  std::vector<fs::path> folders;
  folders.push_back(fs::path("."));
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, only the working folder and its parents are searched.
  if (!ec) folders.push_back(executable.parent_path());
  // The folders above each, nearest first.
  const size_t starts = folders.size();
  for (size_t i = 0; i < starts; ++i) {
    fs::path from = fs::absolute(folders[i], ec);
    if (ec) continue;
    // Climbs until parent_path stops changing, which happens at the root.
    for (fs::path up = from.parent_path(); !up.empty() && up != from; from = up, up = up.parent_path())
      folders.push_back(up);
  }
  for (const fs::path& folder : folders) {
    for (const char* under : {"", "media/"}) {
      bool found = false;
      const std::string candidate = files::ResolvePath((folder / (under + name)).lexically_normal().string(), &found);
      // A directory with the wanted name is passed over; the first match in folder order wins.
      if (!found || files::IsDirectory(candidate)) continue;
      path = text::Utf8ToWide(candidate);
      return S_OK;
    }
  }
  return kFileNotFound;
}
