#include "rules/pbem_own_files.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"

namespace pbemfiles {

namespace {

// Room for the most records with the longest names, and their numbers.
constexpr uintmax_t kMostBytes = kMostRecords * (kLongestName * 4 + 64);

}  // namespace

std::string PathOf(std::wstring_view fileName) {
  return files::ResolvePath(std::wstring_view(L"data\\pbem\\" + std::wstring(fileName)));
}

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
  if (!ec && size > kMostBytes) {
    LogF(L"WARNING: %s is larger than this machine's records can be; %s", text::Utf8ToWide(path),
         std::wstring(whatFollows));
    return false;
  }
  if (!files::ReadAll(path, bytes)) {
    LogF(L"WARNING: %s cannot be read; %s", text::Utf8ToWide(path), std::wstring(whatFollows));
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace pbemfiles
