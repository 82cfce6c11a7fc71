/*
 * Loads language files into the process-wide text base and answers lookups from it. Load puts the
 * language code in place of each "LANGID" in the file name, reads the whole file, and walks its
 * records with cRecordReader under the exclusive lock. Each new key gets the index of the file
 * that brought it, and override lets a later file replace the text. GetText tries a shared lock
 * first, then takes the exclusive lock to add a missing key as its own text. A file that is too
 * short or damaged keeps the records read so far, is logged with a WARNING, and still returns
 * true; only an unreadable file gives false.
 */
#include "shell/text_base.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"

namespace {

// Reads the records of a language file in turn; every length is checked
// against the bytes that are left, so a damaged file cannot read past its end.
class cRecordReader {
public:
  explicit cRecordReader(const std::string& data)
      : data_(reinterpret_cast<const unsigned char*>(data.data())), size_(data.size()) {}

  // The record count from bytes 1 to 8; false when the file is shorter.
  bool ReadCount(uint64_t& count) {
    // Byte 0 is skipped, and bytes 1 to 8 are a little-endian count, because byte 8 is shifted in
    // first and ends up highest. For example, byte 1 = 3 and the rest 0 give 3 records, which
    // start at byte 9.
    if (size_ < 9) return false;
    count = 0;
    for (int i = 8; i >= 1; --i) count = (count << 8) | data_[i];
    pos_ = 9;
    return true;
  }

  bool ReadRecord(std::string& key, std::wstring& value) {
    // A record is one length byte k, k key bytes, a two-byte little-endian count t, and then t
    // UTF-16LE units. For k = 4 and t = 3 that is 1 + 4 + 2 + 6 = 13 bytes. pos_ never passes
    // size_, so each subtraction is the number of bytes left.
    if (size_ - pos_ < 1) return false;
    size_t k = data_[pos_];
    if (size_ - pos_ - 1 < k) return false;
    key.assign(reinterpret_cast<const char*>(data_ + pos_ + 1), k);
    pos_ += 1 + k;
    if (size_ - pos_ < 2) return false;
    size_t t = data_[pos_] | (static_cast<size_t>(data_[pos_ + 1]) << 8);
    pos_ += 2;
    // Halving what is left means a stray odd byte does not count, so all 2t bytes must really be
    // there.
    if ((size_ - pos_) / 2 < t) return false;
    value = text::Utf16LEToWide(data_ + pos_, t);
    pos_ += 2 * t;
    // Both end at their first zero, whatever length the record gives.
    if (size_t z = key.find('\0'); z != std::string::npos) key.resize(z);
    if (size_t z = value.find(L'\0'); z != std::wstring::npos) value.resize(z);
    return true;
  }

private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

cTextBase::cTextBase() = default;
cTextBase::~cTextBase() = default;

// On failure out is left empty, so the caller never sees part of a file.
bool ReadWholeFile(std::string_view fileName, std::string& out) {
  if (!files::ReadAll(fileName, out) || out.size() > 0xFFFFFFFFull) {
    out.clear();
    return false;
  }
  return true;
}

bool cTextBase::Load(std::string_view fileName, bool override) {
  LogLine(L"Loading string base");
  const std::string code = GetLanguageCode();
  std::string name(fileName);
  // The search resumes after the inserted code, so a code that itself contains "LANGID" is not
  // replaced again. With "ENG", "lang_LANGID.db" becomes "lang_ENG.db".
  for (size_t p = name.find("LANGID"); p != std::string::npos; p = name.find("LANGID", p + code.size()))
    name.replace(p, 6, code);

  std::string data;
  if (!ReadWholeFile(name, data)) {
    LogLine(L"Failed opening string base");
    return false;
  }

  cRecordReader reader(data);
  uint64_t count = 0;
  uint64_t read = 0;
  const bool hasCount = reader.ReadCount(count);
  bool complete = hasCount;
  size_t total;
  {
    std::unique_lock lock(mutex_);
    // The file takes its id even when it holds no records. An entry that already exists keeps its
    // first id, even when override replaces its text.
    const int32_t id = static_cast<int32_t>(loadedFiles_.size());
    loadedFiles_.push_back(name);
    std::string key;
    std::wstring value;
    for (; complete && read < count; ++read) {
      if (!reader.ReadRecord(key, value)) {
        complete = false;
        break;
      }
      auto [it, inserted] = entries_.try_emplace(key, sText{id, std::wstring()});
      // Without override the first text of a key stays. That includes a key added by a failed
      // lookup, whose text remains the key itself.
      if (inserted || override) it->second.text = std::move(value);
    }
    // This is the size of the whole base, not the number of records this file added.
    total = entries_.size();
  }
  if (!hasCount) {
    LogF(L"WARNING: string base %s is too short to hold its record count", text::Utf8ToWide(name));
  } else if (!complete) {
    LogF(L"WARNING: string base %s ends early: %s of %s records read", text::Utf8ToWide(name),
         std::to_wstring(read), std::to_wstring(count));
  }
  LogF(L"Loaded %i strings", static_cast<int>(total));
  LogLine(L"Loaded string base");
  return true;
}

const wchar_t* cTextBase::GetText(std::string_view key) {
  {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second.text.c_str();
  }
  // Entries are never removed and their nodes never move, so the pointer
  // outlives the lock.
  std::unique_lock lock(mutex_);
  auto it = entries_.find(key);
  // The key is looked up again because another thread may have added it between the two locks.
  if (it == entries_.end()) it = entries_.emplace(std::string(key), sText{-1, text::WidenBytes(key)}).first;
  return it->second.text.c_str();
}

const cTextBase::sText* cTextBase::FindText(std::string_view key) const {
  std::shared_lock lock(mutex_);
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const wchar_t* GetCountedText(std::string_view key, double count) {
  // A count is shown rounded (%i, %.0f): 0.6 already reads "1".
  if (count > 0.5 && count < 1.5) {
    std::string one(key);
    one += "_one";
    if (const cTextBase::sText* singular = TextBase().FindText(one)) return singular->text.c_str();
  }
  return TextBase().GetText(key);
}

void cTextBase::Clear() {
  std::unique_lock lock(mutex_);
  // loadedFiles_ is kept, so the next Load's id continues from the earlier count.
  entries_.clear();
}

void cTextBase::SetLanguageCode(std::wstring_view code) {
  std::unique_lock lock(mutex_);
  languageCode_ = text::NarrowBytes(code);
}

std::string cTextBase::GetLanguageCode() const {
  std::shared_lock lock(mutex_);
  return languageCode_;
}

cTextBase& TextBase() {
  // The base is built at the first call.
  static cTextBase base;
  return base;
}
