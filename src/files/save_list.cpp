// The list of saved games read from their folders' Info.ini.
#include "files/save_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/ini_file.h"
#include "shell/table_io.h"
#include "shell/text_base.h"

std::wstring SaveFolderPathFormat(const wchar_t* root, const std::wstring& folder) {
  std::wstring out = root;
  out += L'\\';
  for (wchar_t c : folder) {
    out += c;
    if (c == L'%') out += L'%';
  }
  out += L"\\%s";
  return out;
}

namespace {

std::vector<std::wstring> SubFolders(const wchar_t* root, bool hidden) {
  namespace fs = std::filesystem;
  std::vector<std::wstring> names;
  std::error_code ec;
  const fs::path path = files::ResolvePath(std::wstring_view(root));
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    if (!it->is_directory(kindError)) continue;
    const std::string name = it->path().filename().string();
    // Hidden folders are the saver's half-written ones.
    if (!name.empty() && (name[0] == '.') == hidden) names.push_back(text::Utf8ToWide(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::wstring> ListSubFolders(const wchar_t* root) { return SubFolders(root, false); }

std::vector<std::wstring> ListHiddenSubFolders(const wchar_t* root) { return SubFolders(root, true); }

std::vector<sSavedGameEntry> ReadSavedGameList(const wchar_t* root) {
  std::vector<sSavedGameEntry> out;
  const std::string nameKey = "General_" + TextBase().GetLanguageCode() + "/Name";
  for (const std::wstring& folder : ListSubFolders(root)) {
    // The name becomes part of every path the loader opens.
    if (!files::IsSafeComponent(folder)) {
      LogF(L"WARNING: the folder name '%s' is not a single folder name; it is not listed", folder);
      continue;
    }
    // An empty folder holds no game (a game left before its first save, by
    // earlier versions): nothing to list, nothing to complain of.
    std::error_code ec;
    const auto path = std::filesystem::path(files::ResolvePath(std::wstring_view(root))) / text::WideToUtf8(folder);
    if (std::filesystem::is_empty(path, ec) && !ec) continue;
    sSavedGameEntry e;
    e.folder = folder;
    e.pathFormat = SaveFolderPathFormat(root, folder);
    cIniFile ini;
    if (!ini.Load(tables::TablePath(e.pathFormat, L"Info.ini"))) continue;
    e.scenarioName = ini.GetString(nameKey, L"Unknown name");
    e.turn = ini.GetInt("Save/Turn", 1);
    e.date = ini.GetString("Save/Date", L"--.--.-- --:--");
    out.push_back(std::move(e));
  }
  return out;
}
