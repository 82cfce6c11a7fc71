/*
 * Locates this machine's own files in data\pbem and gives their readers and writers shared guards.
 * A reader takes the whole file through ReadWithinBound, which refuses one beyond the size bound.
 * It then hands each nonempty line to its own parser through TakeRecordLines and drops the oldest
 * surplus found by OldestBeyondBound. A writer that met a file it could not read whole first moves
 * it away with SetAside, so the part read never replaces it. Nothing is kept between calls.
 */
#include "rules/pbem_own_files.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"

namespace pbemfiles {

namespace {

// Room for the most records with the longest names, and their numbers.
constexpr uintmax_t kMostBytes = kMostRecords * (kLongestName * 4 + 64);

}  // namespace

std::string PathOf(std::wstring_view fileName) {
  return files::ResolveFilePath(std::wstring_view(L"data\\pbem\\" + std::wstring(fileName)));
}

// A name of 249 characters passes and one of 250 fails; a tab (9), DEL or ';' fails anywhere in
// it.
bool IsRecordableName(std::wstring_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  for (wchar_t c : name)
    if (c < 32 || c == L';' || c == 127) return false;
  return true;
}

bool ReadWithinBound(const std::string& path, std::string& bytes, std::wstring_view whatFollows) {
  bytes.clear();
  if (!files::Exists(path)) return true;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The bound is 10000 × (249 × 4 + 64) = 10,600,000 bytes. When the size cannot be taken, ec is
  // set, this check is passed over and the read itself decides.
  if (!ec && size > kMostBytes) {
    LogF(L"WARNING: %s is larger than this machine's records can be; %s", text::Utf8ToWide(path),
         std::wstring(whatFollows));
    return false;
  }
  if (!files::ReadAll(path, bytes)) {
    LogF(L"WARNING: %s cannot be read; %s", text::Utf8ToWide(path), std::wstring(whatFollows));
    // Cleared so the caller never parses half a file.
    bytes.clear();
    return false;
  }
  return true;
}

void TakeRecordLines(std::string_view bytes, const std::function<bool(const std::wstring& line)>& take,
                     const std::string& path, std::wstring_view areNot) {
  size_t bad = 0, firstBad = 0, lineNo = 0;
  // Some editors begin a file with one; it would make the first line no record.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  for (std::string_view raw : tables::SplitLines(bytes)) {
    ++lineNo;
    if (raw.empty()) continue;
    // Empty lines are skipped without counting as bad, but lineNo still counts them, so the line
    // reported is the file's own; the post-increment test sets firstBad only for the first
    // rejected line.
    if (!take(text::Utf8ToWide(raw)) && bad++ == 0) firstBad = lineNo;
  }
  if (bad > 0)
    LogF(L"WARNING: %i line(s) of %s, the first line %i, %s; they are left out", static_cast<int>(bad),
         text::Utf8ToWide(path), static_cast<int>(firstBad), std::wstring(areNot));
}

size_t OldestBeyondBound(size_t count, const std::string& path, bool reading) {
  if (count <= kMostRecords) return 0;
  // For 10003 records this gives 3; callers erase that many from the front, where the oldest were
  // written.
  const size_t beyond = count - kMostRecords;
  if (reading)
    LogF(L"WARNING: %i record(s) of %s, the oldest, are beyond the %i this machine keeps; they are left out",
         static_cast<int>(beyond), text::Utf8ToWide(path), static_cast<int>(kMostRecords));
  return beyond;
}

bool SetAside(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  std::error_code ec;
  for (int n = 1; n <= 1000; ++n) {
    // For repo.dat the first name tried is "repo (set aside 1).dat", then 2, and so on up to 1000.
    const fs::path aside = file.parent_path() / (file.stem().string() + " (set aside " + std::to_string(n) + ")" +
                                                 file.extension().string());
    bool taken = false;
    files::ResolvePath(aside.string(), &taken);
    if (taken) continue;
    fs::rename(file, aside, ec);
    // A failed rename ends the search rather than trying the next name, and falls through to the
    // ERROR.
    if (ec) break;
    LogF(L"WARNING: %s could not be read whole; it is kept as %s, and a new one is begun", text::Utf8ToWide(path),
         text::Utf8ToWide(aside.string()));
    return true;
  }
  LogF(L"ERROR: %s could not be read whole, nor set aside; it is left as it is and nothing is written in its place",
       text::Utf8ToWide(path));
  return false;
}

}  // namespace pbemfiles
