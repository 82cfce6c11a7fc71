// A stand-in for the fatal exit of loading that unwinds the test instead of
// ending the process, and a look into the lines a test logged.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "shell/table_io.h"

namespace testutil {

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

inline bool AnyLineStartsWith(const std::vector<std::wstring>& lines, const std::wstring& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(prefix, 0) == 0; });
}

}  // namespace testutil
