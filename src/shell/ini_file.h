// The INI store: a whole INI file held as an ordered key/value map, typed
// queries with a default for every key, typed changes, and a writer of the
// whole store. Keys are the section and the key joined by a slash
// ("Main/ResolutionX").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class cIniFile {
public:
  cIniFile() = default;
  ~cIniFile() = default;
  cIniFile(const cIniFile&) = delete;
  cIniFile& operator=(const cIniFile&) = delete;

  // Replaces the store with the file's entries; false when it cannot be read.
  // The name is remembered either way.
  bool Load(std::wstring_view fileName);
  // Starts an empty store that the next Save writes to `fileName`, for a file
  // that does not exist yet.
  void Create(std::wstring_view fileName);
  // Writes the whole store to the file of the last Load; a store that was
  // never loaded (or created) writes nothing.
  void Save();

  // Getters insert a missing key with its default, so the next Save writes
  // every key the program asked for.
  std::wstring GetString(std::string_view key, std::wstring_view def);
  std::string GetNarrowString(std::string_view key, std::string_view def);
  int GetInt(std::string_view key, int def);
  bool GetBool(std::string_view key, bool def);

  void SetString(std::string_view key, std::wstring_view value);
  void SetInt(std::string_view key, int value);
  void SetBool(std::string_view key, bool value);

  // Makes sure the section of `key` has its own entry.
  void EnsureSection(std::string_view key);
  // True when an entry with exactly this key exists; adds nothing.
  bool HasKey(std::string_view key) const;

  bool IsLoaded() const { return loaded_; }
  const std::wstring& FileName() const { return fileName_; }

private:
  struct sEntry {
    std::string comment;               // comment lines, each ending in LF
    std::optional<std::string> value;  // none for a section's own entry
  };

  // The value of `key`, inserting `def` when the key is missing. Null when
  // the key names a section, which has no value to give.
  const std::string* Lookup(std::string_view key, std::string_view def);
  void Set(std::string_view key, std::string value);

  std::map<std::string, sEntry, std::less<>> entries_;
  std::wstring fileName_;
  bool loaded_ = false;
};
