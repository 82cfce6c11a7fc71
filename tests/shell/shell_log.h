// Points the process log at a scratch folder for one test and reads it back.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "test_util.h"

namespace testutil {

// Gives a test its own temporary folder as the working directory and restarts the console log, so
// that ConsoleOut.txt there holds only this test's lines.
class ScratchLog {
public:
  // dir_ is declared before cwd_, so the folder exists before the working directory moves into it.
  ScratchLog() : cwd_(dir_.path()) { ConsoleLog().Restart(); }

  std::vector<std::wstring> Lines() const {
    std::string bytes = ReadBytes(dir_ / "ConsoleOut.txt");
    // Drops the UTF-16LE byte order mark. An odd trailing byte is lost in the halving, and a last
    // line without CRLF is not returned.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') bytes.erase(0, 2);
    std::wstring all =
        text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t at; (at = all.find(L"\r\n", start)) != std::wstring::npos; start = at + 2) {
      lines.push_back(all.substr(start, at - start));
    }
    return lines;
  }

  long Count(const std::wstring& line) const {
    auto lines = Lines();
    return std::count(lines.begin(), lines.end(), line);
  }

  const TempDir& dir() const { return dir_; }

private:
  TempDir dir_;
  ScopedCwd cwd_;
};

}  // namespace testutil
