// Paths and plain file access. The data folders came from a case-insensitive
// system and their paths are written with '\': every open goes through
// ResolvePath, which turns '\' into '/' and, when the exact name is missing,
// matches each component without regard to case.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// '\' to '/'.
std::string NormalizeSlashes(std::string_view path);

// The existing path that `path` names, matched exactly first and then
// component by component ignoring case. When nothing matches, the
// normalised path is returned (so a later create uses the name as given,
// under whatever parent folders did match) and `found`, when given, is false.
std::string ResolvePath(std::string_view path, bool* found = nullptr);
std::string ResolvePath(std::wstring_view path, bool* found = nullptr);
// The same for a file: its own name never matches a folder, in any case (a
// folder received under a file's name is not that file). `found` is true
// only for a file.
std::string ResolveFilePath(std::string_view path, bool* found = nullptr);
std::string ResolveFilePath(std::wstring_view path, bool* found = nullptr);

// fopen through ResolveFilePath; null for a folder. Writes create the last
// component as given.
std::FILE* Open(std::string_view path, const char* mode);
std::FILE* Open(std::wstring_view path, const char* mode);

// A file (not a folder) of this name.
bool Exists(std::string_view path);
bool IsDirectory(std::string_view path);

// The whole file as bytes; false when it cannot be read.
bool ReadAll(std::string_view path, std::string& out);

// Text lines with their line end removed: LF, CR LF and a trailing CR all end
// a line, as files written in text mode on the other system read there.
bool ReadLines(std::string_view path, std::vector<std::string>& lines);

// Replaces the file's contents whole or not at all: the bytes go to a
// temporary file beside it, which is then renamed over it. On failure the old
// file is left as it was and the temporary one removed.
bool WriteFileReplacing(std::string_view path, std::string_view bytes);

// Writes lines ending in CR LF explicitly, whatever this system's text mode does.
class LineWriter {
public:
  LineWriter() = default;
  explicit LineWriter(std::string_view path) { Open(path); }
  ~LineWriter() { Close(); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  bool Open(std::string_view path);
  bool IsOpen() const { return file_ != nullptr; }
  // The text and then CR LF.
  bool WriteLine(std::string_view line);
  // The text without a line end.
  bool Write(std::string_view text);
  // Closes the file; false when any write failed.
  bool Close();

private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
};

// Flushes a file's or a folder's contents to the disk (fsync); false when
// it cannot be opened or flushed.
bool SyncToDisk(std::string_view path);
// Swaps two existing paths in one step; false when this system or file
// system cannot, or either is missing (errno tells which).
bool ExchangePaths(std::string_view a, std::string_view b);

// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(std::string_view path);

// A file or folder name from a player or a data file that must stay one path
// component: not empty, no separators, no "." or "..", no control characters.
bool IsSafeComponent(std::wstring_view name);
bool IsSafeComponent(std::string_view name);

}  // namespace files
