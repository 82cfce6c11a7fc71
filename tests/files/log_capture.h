// What the game logs during one test, and a stand-in for the fatal exit of
// loading that unwinds the test instead of ending the process.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "files/table_io.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "test_util.h"

namespace testutil {

// Starts the process-wide log afresh in a scratch folder.
class LogCapture {
public:
  LogCapture() {
    std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.path());
    ConsoleLog().Restart();
    std::filesystem::current_path(old);
  }

  std::vector<std::wstring> Lines() const {
    std::string bytes = ReadBytes(dir_ / "ConsoleOut.txt");
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) bytes.erase(0, 2);
    std::wstring all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(L"\r\n", start);
      if (end == std::wstring::npos) end = all.size();
      lines.push_back(all.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  bool Contains(const std::wstring& line) const {
    for (const auto& l : Lines())
      if (l == line) return true;
    return false;
  }

  bool AnyStartsWith(const std::wstring& prefix) const {
    for (const auto& l : Lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

private:
  TempDir dir_;
};

struct FatalExitCalled {
  int code;
};

// While alive, the fatal exit of loading throws FatalExitCalled.
class CatchFatalExit {
public:
  CatchFatalExit() { tables::SetFatalHandler(&Throw); }
  ~CatchFatalExit() { tables::SetFatalHandler(nullptr); }

private:
  static void Throw(int code) { throw FatalExitCalled{code}; }
};

}  // namespace testutil
