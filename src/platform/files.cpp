/*
 * Maps paths to files that actually exist and reads and writes them. Resolve tries the path as
 * given, then walks it one component at a time, calling FindNoCase to match each name in its
 * folder regardless of case. Every open, existence check and write goes through ResolveFilePath,
 * so any spelling of a stored name reaches the same file. Whole-file replacement writes to a
 * temporary file and renames it over the target, and LineWriter remembers the first failed write
 * until Close.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/text.h"

namespace files {
namespace {

bool PathExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

bool IsFolder(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a path component may match: anything, or for a file's own name,
// anything but a folder.
enum class eEntry { kAny, kNotFolder };

std::string Joined(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or empty.
std::string FindNoCase(const std::string& dir, const std::string& name, eEntry kind) {
  // An empty folder means the current one. A folder that cannot be opened gives an empty result,
  // the same as no match.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string match;
  while (dirent* e = ::readdir(d)) {
    // The first hit in readdir order wins, so when several names differ only in case, the one
    // chosen depends on the folder's entry order.
    if (::strcasecmp(e->d_name, name.c_str()) != 0) continue;
    // With kNotFolder a folder of that name is skipped and the search goes on, so a file spelled
    // in another case can still match.
    if (kind == eEntry::kNotFolder && IsFolder(Joined(dir.empty() ? "." : dir, e->d_name))) continue;
    match = e->d_name;
    break;
  }
  ::closedir(d);
  return match;
}

// ResolvePath, the last component matched to an entry of `kind`.
std::string Resolve(std::string_view path, bool* found, eEntry kind) {
  std::string norm = NormalizeSlashes(path);
  if (norm.empty()) {
    if (found) *found = false;
    return norm;
  }
  auto fits = [kind](const std::string& p) { return PathExists(p) && (kind == eEntry::kAny || !IsFolder(p)); };
  if (fits(norm)) {
    if (found) *found = true;
    return norm;
  }
  // Walk the components, matching each without regard to case.
  std::string resolved;
  size_t pos = 0;
  if (norm[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  bool ok = true;
  // `pos` may reach norm.size() so the text after the last slash is handled. For "/Data/map.txt",
  // resolved starts as "/" and the parts are "Data" and "map.txt". Setting pos past the end stops
  // the loop.
  while (pos <= norm.size()) {
    size_t slash = norm.find('/', pos);
    std::string part = norm.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? norm.size() + 1 : slash + 1;
    if (part.empty()) continue;
    // Only slashes are left after this part, so in "a/b/" the part "b" is last and must match
    // `kind`.
    const bool last = norm.find_first_not_of('/', pos > norm.size() ? norm.size() : pos) == std::string::npos;
    const eEntry want = last ? kind : eEntry::kAny;
    std::string candidate = Joined(resolved, part);
    const bool exact = want == eEntry::kAny ? PathExists(candidate) : fits(candidate);
    // After one part fails to match, `ok` stays false and the remaining parts are appended as
    // given. "." and ".." are always kept literally.
    if (ok && !exact && part != "." && part != "..") {
      std::string m = FindNoCase(resolved.empty() ? "." : resolved, part, want);
      if (!m.empty()) {
        candidate = Joined(resolved, m);
      } else {
        ok = false;
      }
    }
    resolved = candidate;
  }
  // True only when every part matched and the final path is of the wanted kind.
  if (found) *found = ok && fits(resolved);
  return resolved;
}

}  // namespace

std::string NormalizeSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolvePath(std::string_view path, bool* found) { return Resolve(path, found, eEntry::kAny); }

std::string ResolvePath(std::wstring_view path, bool* found) {
  return ResolvePath(text::WideToUtf8(path), found);
}

std::string ResolveFilePath(std::string_view path, bool* found) { return Resolve(path, found, eEntry::kNotFolder); }

std::string ResolveFilePath(std::wstring_view path, bool* found) {
  return ResolveFilePath(text::WideToUtf8(path), found);
}

std::FILE* Open(std::string_view path, const char* mode) {
  std::string p = ResolveFilePath(path);
  // A folder would open for reading here, and read as nothing.
  if (IsFolder(p)) {
    errno = EISDIR;
    return nullptr;
  }
  return std::fopen(p.c_str(), mode);
}

std::FILE* Open(std::wstring_view path, const char* mode) { return Open(text::WideToUtf8(path), mode); }

bool Exists(std::string_view path) {
  bool found = false;
  ResolveFilePath(path, &found);
  return found;
}

bool IsDirectory(std::string_view path) {
  bool found = false;
  std::string p = ResolvePath(path, &found);
  struct stat st;
  return found && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadAll(std::string_view path, std::string& out) {
  out.clear();
  std::FILE* f = Open(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool ReadLines(std::string_view path, std::vector<std::string>& lines) {
  lines.clear();
  std::string all;
  if (!ReadAll(path, all)) return false;
  size_t start = 0;
  // A final LF adds no empty line: "a\nb\n" gives {"a","b"}, while "a\n\nb" gives {"a","","b"}. An
  // empty file gives no lines and true.
  while (start < all.size()) {
    size_t lf = all.find('\n', start);
    size_t end = lf == std::string::npos ? all.size() : lf;
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool WriteFileReplacing(std::string_view path, std::string_view bytes) {
  const std::string target = ResolveFilePath(path);
  // The temporary file sits beside the target, so the rename stays inside one folder.
  const std::string temporary = target + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The `&& ok` comes last so flush, fsync and close still run after an earlier failure and the
  // file is always closed.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

bool LineWriter::Open(std::string_view path) {
  Close();
  // Reopening closes any previous file and clears the failure left by it.
  ok_ = true;
  file_ = files::Open(path, "wb");
  return file_ != nullptr;
}

bool LineWriter::Write(std::string_view t) {
  if (!file_) return false;
  // `ok_` never returns to true here, so a failure is still reported by later writes and by Close.
  if (!t.empty() && std::fwrite(t.data(), 1, t.size(), file_) != t.size()) ok_ = false;
  return ok_;
}

bool LineWriter::WriteLine(std::string_view line) {
  // The result of the text write is dropped because the sticky `ok_` comes back from the line-end
  // write.
  Write(line);
  return Write("\r\n");
}

bool LineWriter::Close() {
  if (!file_) return false;
  if (std::fclose(file_) != 0) ok_ = false;
  file_ = nullptr;
  return ok_;
}

bool SyncToDisk(std::string_view path) {
  // Read-only opening works for a folder as well, so its entries can be synced.
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool ExchangePaths(std::string_view a, std::string_view b) {
#ifdef RENAME_EXCHANGE
  return ::renameat2(AT_FDCWD, std::string(a).c_str(), AT_FDCWD, std::string(b).c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  errno = ENOSYS;
  return false;
#endif
}

bool CreateDirectories(std::string_view path) {
  std::error_code ec;
  // Existing parents are found in any case. Missing ones are created with the names as given.
  std::string p = ResolvePath(path);
  std::filesystem::create_directories(p, ec);
  // Asks whether the folder exists rather than whether it was created, so an existing folder
  // counts as success.
  return std::filesystem::is_directory(p, ec);
}

bool IsSafeComponent(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Converted to wide text so both overloads apply one rule.
bool IsSafeComponent(std::string_view name) { return IsSafeComponent(text::Utf8ToWide(name)); }

}  // namespace files
