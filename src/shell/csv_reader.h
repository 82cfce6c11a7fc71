// The reader of the semicolon-separated data tables. Its rules are particular
// and every loader depends on them: a record ends at CR (or at an LF that
// does not follow a CR), there is no quoting, and empty fields are dropped
// unless the caller keeps them, so later columns shift left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cCsvReader {
public:
  cCsvReader() = default;
  explicit cCsvReader(std::wstring_view fileName) { Open(fileName); }
  explicit cCsvReader(std::string_view fileName) { Open(fileName); }
  ~cCsvReader() { Close(); }
  cCsvReader(const cCsvReader&) = delete;
  cCsvReader& operator=(const cCsvReader&) = delete;

  // Loads the whole file; a file that cannot be read leaves the reader at its end.
  void Open(std::wstring_view fileName);
  void Open(std::string_view fileName);
  // Reads bytes already in memory, as if they were the file.
  void OpenBytes(std::string bytes);
  bool AtEnd() const { return position_ >= buffer_.size(); }
  // Reads the next record; returns its number of fields.
  uint16_t ReadRecord(bool keepEmpty);
  void Close();
  void FreeFields() { fields_.clear(); }

  bool IsLoaded() const { return loaded_; }
  uint16_t RecordCount() const { return recordCount_; }
  const std::vector<std::wstring>& Fields() const { return fields_; }
  size_t FieldCount() const { return fields_.size(); }
  // The field at `i`, or an empty text past the end.
  const std::wstring& Field(size_t i) const;

private:
  std::string buffer_;
  size_t position_ = 0;
  uint16_t recordCount_ = 0;
  bool loaded_ = false;
  std::vector<std::wstring> fields_;
};
