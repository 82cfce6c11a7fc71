// Shared bits of the sound, music and movie tests: a scratch game folder
// with the log in it, and tones written as WAV files.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/media_encode.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "test_limits.h"
#include "test_util.h"

namespace audiotest {

// Polls while `playing` holds: a sound of a fraction of a second ends long
// before the limit, which only stops one that never ends (scaled by
// CORVANEL_TEST_TIME_SCALE for a slower machine).
template <typename F>
void WaitWhile(F playing, int seconds = 20) {
  for (int i = 0; i < seconds * 200 * testutil::TimeScale() && playing(); ++i) sys::SleepMs(5);
}

// A scratch working folder whose ConsoleOut.txt collects the lines logged meanwhile.
class GameFolder {
public:
  GameFolder() : cwd_(std::make_unique<testutil::ScopedCwd>(dir_.path())) { ConsoleLog().Restart(); }
  // The log goes back to the folder the test started in, for the tests after it.
  ~GameFolder() {
    cwd_.reset();
    ConsoleLog().Restart();
  }
  std::string operator/(const std::string& rel) const { return dir_ / rel; }
  std::wstring Log() const {
    std::string bytes = testutil::ReadBytes("ConsoleOut.txt");
    if (bytes.size() < 2) return {};
    return text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
  }
  int Count(const std::wstring& piece) const {
    std::wstring log = Log();
    int n = 0;
    for (size_t at = log.find(piece); at != std::wstring::npos; at = log.find(piece, at + 1)) ++n;
    return n;
  }
  void Write(const std::string& rel, const std::string& bytes) const { testutil::WriteBytes(dir_ / rel, bytes); }
  void Tone(const std::string& rel, double seconds, double freq = 440) const {
    std::filesystem::create_directories(std::filesystem::path(dir_ / rel).parent_path());
    const int rate = 22050;
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(6.2831853 * freq * i / rate));
    media::WriteWav(dir_ / rel, s, rate);
  }

private:
  testutil::TempDir dir_;
  std::unique_ptr<testutil::ScopedCwd> cwd_;
};

}  // namespace audiotest
