/*
 * Loads a whole table into memory and splits it, one record per call, into wide-text fields
 * converted from code page 1250. Open and OpenBytes both reset the reader first, so earlier bytes
 * and counts never mix with the new ones. ReadRecord then advances position_ through the buffer
 * until AtEnd, counting each record it reads.
 */
#include "shell/csv_reader.h"

#include "platform/files.h"
#include "platform/text.h"

void cCsvReader::Open(std::wstring_view fileName) { Open(text::WideToUtf8(fileName)); }

void cCsvReader::Open(std::string_view fileName) {
  Close();
  std::string bytes;
  if (files::ReadAll(fileName, bytes)) {
    buffer_ = std::move(bytes);
    loaded_ = true;
  }
}

void cCsvReader::OpenBytes(std::string bytes) {
  Close();
  buffer_ = std::move(bytes);
  loaded_ = true;
}

void cCsvReader::Close() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  position_ = 0;
  recordCount_ = 0;
  loaded_ = false;
}

const std::wstring& cCsvReader::Field(size_t i) const {
  static const std::wstring kEmpty;
  return i < fields_.size() ? fields_[i] : kEmpty;
}

// Reads one byte at a time; a field ends at ';', at a line end or at the buffer's end. A '#' as
// the record's first byte makes the whole line a comment that yields no fields. For example,
// "a;;b\r\n" gives the two fields "a" and "b", or three fields with keepEmpty.
uint16_t cCsvReader::ReadRecord(bool keepEmpty) {
  fields_.clear();
  if (AtEnd()) return 0;
  std::string field;
  bool comment = false;
  const size_t size = buffer_.size();
  for (;;) {
    char c = buffer_[position_++];
    // CR, CR LF and a bare LF all end a record; the LF of a CR LF goes with its CR.
    bool endsRecord = c == '\r' || c == '\n';
    if (c == '\r' && position_ < size && buffer_[position_] == '\n') ++position_;
    bool atEnd = position_ >= size;
    if (!endsRecord && c != ';' && !comment) {
      if (c == '#' && field.empty() && fields_.empty()) comment = true;
      field += c;
    }
    if (!comment && (endsRecord || c == ';' || atEnd) && (!field.empty() || keepEmpty)) {
      // Fields past 65535 are dropped so that the count fits the uint16_t result.
      if (fields_.size() < 0xFFFF) fields_.push_back(text::Cp1250ToWide(field));
      field.clear();
    }
    if (endsRecord || atEnd) break;
  }
  ++recordCount_;
  return static_cast<uint16_t>(fields_.size());
}
