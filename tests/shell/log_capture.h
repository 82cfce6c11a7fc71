// Runs a test in a scratch working folder with the global log restarted
// there, so the test can read back the lines it caused.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "test_util.h"

namespace testutil {

class LogCapture {
public:
  LogCapture() : cwd_(std::make_unique<ScopedCwd>(dir_.path())) { ConsoleLog().Restart(); }
  // The log goes back to the folder the test started in, open, for the tests after it.
  ~LogCapture() {
    cwd_.reset();
    ConsoleLog().Restart();
  }

  const TempDir& dir() const { return dir_; }

  std::vector<std::wstring> Lines() const {
    std::string bytes = ReadBytes(dir_ / "ConsoleOut.txt");
    if (bytes.size() >= 2) bytes.erase(0, 2);  // the byte-order mark
    std::wstring all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
    std::vector<std::wstring> lines;
    for (size_t start = 0, end; (end = all.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }

  // How many lines are exactly `line`.
  long Count(const std::wstring& line) const {
    auto lines = Lines();
    return std::count(lines.begin(), lines.end(), line);
  }

private:
  TempDir dir_;
  std::unique_ptr<ScopedCwd> cwd_;
};

}  // namespace testutil
