/*
 * Writes the process log as UTF-16LE lines ending in CR LF, with every write guarded by one mutex
 * so lines from both threads stay whole. CreateFile opens the descriptor and is called under the
 * lock by the constructor and Restart. All output goes through WriteAll, and every writer returns
 * quietly while the descriptor is -1 (unopened or closed). ConsoleLog builds the single instance
 * on first use and sends the text formatter's warnings to it. TracedSleep logs an "S:" line before
 * each sleep.
 */
#include "shell/console_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/sys.h"

namespace {

// Loops because write may take fewer bytes than asked. A failed or zero-byte write abandons the
// rest of the data.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;  // the log reports nothing about itself
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void FormatterWarning(const std::wstring& line) { ConsoleLog().WriteLine(line); }

}  // namespace

cConsoleLog::cConsoleLog(std::string path) : path_(std::move(path)) {
  std::lock_guard<std::mutex> hold(busy_);
  CreateFile();
}

cConsoleLog::~cConsoleLog() { Close(); }

void cConsoleLog::CreateFile() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool cConsoleLog::IsOpen() const {
  std::lock_guard<std::mutex> hold(busy_);
  return fd_ >= 0;
}

void cConsoleLog::WriteLine(std::wstring_view line) {
  std::lock_guard<std::mutex> hold(busy_);
  if (fd_ < 0) return;
  buffer_.clear();
  text::AppendUtf16LE(buffer_, line);
  // "\r\0\n\0" is CR and LF, each as a little-endian UTF-16 unit. The explicit length of 4 is
  // needed because the literal holds NULs.
  buffer_.append("\r\0\n\0", 4);
  WriteAll(fd_, buffer_.data(), buffer_.size());
}

void cConsoleLog::WriteLines(const std::vector<std::wstring>& lines) {
  std::lock_guard<std::mutex> hold(busy_);
  if (fd_ < 0) return;
  buffer_.clear();
  // Written in pieces, so the buffer stays small whatever the count.
  for (const std::wstring& line : lines) {
    text::AppendUtf16LE(buffer_, line);
    buffer_.append("\r\0\n\0", 4);
    // Flushes each time the buffer reaches 64 KiB. The last partial piece goes out after the loop,
    // and an empty list writes zero bytes.
    if (buffer_.size() >= 65536) {
      WriteAll(fd_, buffer_.data(), buffer_.size());
      buffer_.clear();
    }
  }
  WriteAll(fd_, buffer_.data(), buffer_.size());
}

void cConsoleLog::Restart() {
  std::lock_guard<std::mutex> hold(busy_);
  if (fd_ >= 0) ::close(fd_);
  CreateFile();
  // The byte-order mark is written only here and not by the constructor, so the first file opened
  // at start-up has none.
  if (fd_ >= 0) WriteAll(fd_, "\xFF\xFE", 2);
}

void cConsoleLog::Close() {
  std::lock_guard<std::mutex> hold(busy_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

cConsoleLog& ConsoleLog() {
  // Never destroyed: threads and static destructors may still log at exit.
  static cConsoleLog* log = [] {
    auto* l = new cConsoleLog();
    // Set inside the one-time initializer, so the sink is installed once, when the log first
    // exists.
    text::SetFormatWarningSink(&FormatterWarning);
    return l;
  }();
  return *log;
}

// Returns the text after the last '/' or '\\': "src/shell/cursor.cpp" gives "cursor.cpp". A name
// ending in a separator gives an empty text, and null stays null.
const char* SourceBaseName(const char* file) {
  if (!file) return nullptr;
  const char* base = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

void TracedSleep(unsigned ms, const char* file, int line) {
  // Waits longer than 11000 ms add a fixed warning line before the trace line.
  if (ms > 11000) LogLine(L"Oj chyba b\u00C4\u2122dzie zwis");
  std::string name = file ? SourceBaseName(file) : "";
  // The name is capped at 256 bytes before it is converted and logged.
  if (name.size() > 256) name.resize(256);
  LogF(L"S: %s : %d : %d ms", text::Cp1250ToWide(name), line, static_cast<int>(ms));
  sys::SleepMs(ms);
}
