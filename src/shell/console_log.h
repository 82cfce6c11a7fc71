// ConsoleOut.txt: the one plain log, written by both threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

class cConsoleLog {
public:
  // Creates (or empties) the file, without a byte-order mark.
  explicit cConsoleLog(std::string path = "./ConsoleOut.txt");
  ~cConsoleLog();
  cConsoleLog(const cConsoleLog&) = delete;
  cConsoleLog& operator=(const cConsoleLog&) = delete;

  // The text and CR LF, as UTF-16LE. Lines from two threads never interleave.
  void WriteLine(std::wstring_view line);
  // Many lines in one write, for long runs of lines such as a loader's trace.
  void WriteLines(const std::vector<std::wstring>& lines);
  // Starts the file afresh; it then begins with the byte-order mark FF FE.
  void Restart();
  void Close();

  const std::string& Path() const { return path_; }
  bool IsOpen() const;

private:
  void CreateFile();

  std::string path_;
  mutable std::mutex busy_;  // the writers' busy flag
  int fd_ = -1;
  std::string buffer_;  // reused under the lock so a line costs no allocation
};

// The process-wide log. Created on first use; `main` touches it first thing.
cConsoleLog& ConsoleLog();

// Formats with the game's formatter and logs the line.
template <typename... Args>
void LogF(std::wstring_view fmt, const Args&... args) {
  ConsoleLog().WriteLine(text::Format(fmt, args...));
}
inline void LogLine(std::wstring_view line) { ConsoleLog().WriteLine(line); }

// The file name without its folders: trace lines name a source file by
// `__FILE__`, and the build machine's folders have no place in a player's log.
const char* SourceBaseName(const char* file);

// A logged sleep, used wherever the game waits a set time.
void TracedSleep(unsigned ms, const char* file, int line);
