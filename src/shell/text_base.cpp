#include "shell/text_base.h"

// Placeholder until the text base lands: every key is its own text.
cTextBase::cTextBase() = default;
cTextBase::~cTextBase() = default;
bool cTextBase::Load(std::string_view, bool) { return false; }
const wchar_t* cTextBase::GetText(std::string_view key) {
  std::unique_lock lock(mutex_);
  auto it = entries_.try_emplace(std::string(key), sText{-1, std::wstring(key.begin(), key.end())}).first;
  return it->second.text.c_str();
}
const cTextBase::sText* cTextBase::FindText(std::string_view key) const {
  std::shared_lock lock(mutex_);
  auto it = entries_.find(std::string(key));
  return it == entries_.end() ? nullptr : &it->second;
}
void cTextBase::SetLanguageCode(std::wstring_view) {}
std::string cTextBase::GetLanguageCode() const { return languageCode_; }
cTextBase& TextBase() {
  static cTextBase base;
  return base;
}
