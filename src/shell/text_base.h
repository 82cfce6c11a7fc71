// The text base: text key to the wide text the player sees, from lang_ENG.db.
// A key that is not there yields the key itself as its text.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

class cTextBase {
public:
  struct sText {
    int32_t id;  // position of the loading file, -1 for a key added by a failed lookup
    std::wstring text;
  };

  cTextBase();
  ~cTextBase();
  cTextBase(const cTextBase&) = delete;
  cTextBase& operator=(const cTextBase&) = delete;

  // `fileName` holds the placeholder "LANGID", replaced by the language code.
  // With `override` a key already there takes the file's text.
  bool Load(std::string_view fileName, bool override);
  // The text of the key; never fails. Both threads may call it. The pointer
  // stays valid until a later Load with override replaces that key's text.
  const wchar_t* GetText(std::string_view key);
  // The entry of the key, or null; adds nothing.
  const sText* FindText(std::string_view key) const;
  // Forgets every text, so lookups give their keys again; earlier pointers
  // from GetText die with it. Tests start from here.
  void Clear();
  void SetLanguageCode(std::wstring_view code);
  std::string GetLanguageCode() const;

private:
  struct sKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // A failed lookup inserts, and the worker thread looks texts up too.
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, sText, sKeyHash, std::equal_to<>> entries_;
  std::vector<std::string> loadedFiles_;
  std::string languageCode_ = "ENG";
};

// The process-wide text base.
cTextBase& TextBase();

// The text of a key filled in by the checked formatter.
template <typename... Args>
std::wstring FormatTextOf(const char* key, const Args&... args) {
  return text::Format(TextBase().GetText(key), args...);
}

// The text of the key for `count` things, as the count is shown whole:
// exactly one takes the key's singular form, the key with "_one" added,
// where the language has one. Every English text that counts a thing picks
// its form here, so that "1 hit points" never shows.
const wchar_t* GetCountedText(std::string_view key, double count);

template <typename... Args>
std::wstring FormatCountedTextOf(const char* key, double count, const Args&... args) {
  return text::Format(GetCountedText(key, count), args...);
}

// The whole file as bytes; false when it cannot be read or is 4 GiB or more.
bool ReadWholeFile(std::string_view fileName, std::string& out);
