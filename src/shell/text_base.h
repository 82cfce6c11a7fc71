// The text base: text key to the wide text the player sees, from lang_ENG.db.
// A key that is not there yields the key itself as its text.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cTextBase {
public:
  struct sText {
    int32_t id;  // position of the loading file, -1 for a key added by a failed lookup
    std::wstring text;
  };

  cTextBase();
  ~cTextBase();

  // `fileName` holds the placeholder "LANGID", replaced by the language code.
  bool Load(std::string_view fileName, bool override);
  // The text of the key; never fails. The pointer stays valid for the life of the base.
  const wchar_t* GetText(std::string_view key);
  // The entry of the key, or null; adds nothing.
  const sText* FindText(std::string_view key) const;
  void SetLanguageCode(std::wstring_view code);
  std::string GetLanguageCode() const;

private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, sText> entries_;
  std::vector<std::string> loadedFiles_;
  std::string languageCode_ = "ENG";
};

// The process-wide text base.
cTextBase& TextBase();
