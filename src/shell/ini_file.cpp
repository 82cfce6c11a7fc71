#include "shell/ini_file.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"

namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

// The position of the slash that splits a full key into section and name,
// or npos for a key without a section (no slash, or a slash at either end).
size_t SectionSlash(std::string_view key) {
  size_t p = key.find('/');
  if (p == std::string_view::npos || p == 0 || p + 1 == key.size()) return std::string_view::npos;
  return p;
}

}  // namespace

bool cIniFile::Load(std::wstring_view fileName) {
  entries_.clear();
  fileName_ = fileName;
  loaded_ = false;
  LogF(L"Loading INI file %s ...", fileName_);

  std::string bytes;
  if (!files::ReadAll(text::WideToUtf8(fileName_), bytes)) {
    LogF(L"ERROR during opening INI file %s", fileName_);
    return false;
  }

  // Some editors begin the file with a UTF-8 byte-order mark: it is no part
  // of the first line, which would otherwise lose its section.
  std::string_view body = bytes;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);

  std::string comment;
  std::string prefix;
  for (std::string_view raw : tables::SplitLines(body)) {
    std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (line[0] == ';' || line[0] == '#') {
      comment.append(line).append("\r\n");
    } else if (line[0] == '[') {
      // The name drops the first and the last character, whatever the last is.
      std::string name(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view());
      entries_[name] = sEntry{std::move(comment), std::nullopt};
      comment.clear();
      prefix = name + "/";
    } else {
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      std::string key = prefix + std::string(Trim(line.substr(0, eq)));
      entries_[key] = sEntry{std::move(comment), std::string(Trim(line.substr(eq + 1)))};
      comment.clear();
    }
  }

  loaded_ = true;
  LogLine(L"Loaded");
  return true;
}

void cIniFile::Create(std::wstring_view fileName) {
  entries_.clear();
  fileName_ = fileName;
  loaded_ = true;
}

void cIniFile::Save() {
  if (!loaded_) return;

  // Each section with its keys right after it. Ordering by (section, name)
  // rather than by the whole key keeps a section such as "A.B", which sorts
  // between "A" and "A/x", from taking A's keys on the next load.
  struct sLine {
    std::string_view section;
    bool isKey;
    std::string_view name;
    const sEntry* entry;
  };
  std::vector<sLine> lines;
  lines.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) {
    std::string_view k = key;
    if (!entry.value) {
      lines.push_back({k, false, k, &entry});
    } else if (size_t p = SectionSlash(k); p != std::string_view::npos) {
      lines.push_back({k.substr(0, p), true, k.substr(p + 1), &entry});
    } else {
      lines.push_back({std::string_view(), true, k, &entry});  // before every section
    }
  }
  std::stable_sort(lines.begin(), lines.end(), [](const sLine& a, const sLine& b) {
    if (a.section != b.section) return a.section < b.section;
    if (a.isKey != b.isKey) return !a.isKey;
    return a.name < b.name;
  });

  std::string out;
  for (const sLine& l : lines) {
    if (!l.isKey) {
      out.append("\r\n").append(l.entry->comment).append("[").append(l.name).append("]\r\n");
    } else {
      out.append(l.entry->comment).append(l.name).append(" = ").append(*l.entry->value).append("\r\n");
    }
  }

  // A crash or a full disk mid-write must not leave half a settings file.
  const bool ok = files::WriteFileReplacing(text::WideToUtf8(fileName_), out);
  if (!ok) LogF(L"ERROR during saving INI file %s", fileName_);
}

void cIniFile::EnsureSection(std::string_view key) {
  size_t p = SectionSlash(key);
  // A key without a section stands before every section and needs no entry.
  if (p == std::string_view::npos) return;
  std::string_view section = key.substr(0, p);
  if (entries_.find(section) == entries_.end()) entries_.emplace(std::string(section), sEntry{});
}

bool cIniFile::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

const std::string* cIniFile::Lookup(std::string_view key, std::string_view def) {
  EnsureSection(key);
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), sEntry{{}, std::string(def)}).first;
  return it->second.value ? &*it->second.value : nullptr;
}

void cIniFile::Set(std::string_view key, std::string value) {
  EnsureSection(key);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), sEntry{{}, std::move(value)});
  } else if (it->second.value) {
    it->second.value = std::move(value);  // the comment stays
  } else {
    // Giving a section a value would drop its header, and its keys with it.
    LogF(L"WARNING: INI key %s is a section, value not set", text::WidenBytes(key));
  }
}

std::wstring cIniFile::GetString(std::string_view key, std::wstring_view def) {
  const std::string* v = Lookup(key, text::WideToUtf8(def));
  return v ? text::Utf8OrLatin1ToWide(*v) : std::wstring(def);
}

std::string cIniFile::GetNarrowString(std::string_view key, std::string_view def) {
  const std::string* v = Lookup(key, def);
  return v ? *v : std::string(def);
}

int cIniFile::GetInt(std::string_view key, int def) {
  const std::string* v = Lookup(key, std::to_string(def));
  if (!v) return def;
  return tables::FieldInt(*v, text::Format(L"INI key %s of %s", text::WidenBytes(key), fileName_), def);
}

bool cIniFile::GetBool(std::string_view key, bool def) {
  const std::string* v = Lookup(key, def ? "true" : "false");
  return v ? (*v == "true" || *v == "yes") : def;
}

// UTF-8, so that every name comes back as it was written; files written one
// low byte a character still read as they were meant.
void cIniFile::SetString(std::string_view key, std::wstring_view value) { Set(key, text::WideToUtf8(value)); }
void cIniFile::SetInt(std::string_view key, int value) { Set(key, std::to_string(value)); }
void cIniFile::SetBool(std::string_view key, bool value) { Set(key, value ? "true" : "false"); }
