/*
 * Reads and writes the semicolon-separated text tables. The number parsers ignore the locale and
 * saturate or refuse rather than wrap, and the formatters write text that the parsers read back to
 * the same value. Lines are split as code page 1250 text, and the writer emits fields that each
 * end in ';', with CRLF between lines. OpenTable and FatalLoadExit share one exit path: a
 * registered handler first, then a one-time teardown, framework shutdown and process exit. The
 * writer keeps its file, path, a sticky error flag and whether anything was written, so Open must
 * come before the field calls, and Close reports the result.
 */
#include "shell/table_io.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/files.h"
#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/csv_reader.h"

namespace tables {

namespace {

template <typename Char>
bool IsSpace(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <typename Char>
bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <typename Char>
int ParseIntT(std::basic_string_view<Char> s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    // Capping at INT_MAX + 1 keeps the sum from overflowing and lets the negation reach INT_MIN.
    // So "-99999999999" gives INT_MIN and "99999999999" gives INT_MAX after the check below.
    // Parsing stops at the first non-digit, so "12abc" is 12 and "abc" is 0.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

template <typename Char>
bool ParseInt64T(std::basic_string_view<Char> s, int64_t* out, size_t* end) {
  *out = 0;
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t first = i;
  // Gathered as a negative number, whose range is one wider.
  int64_t value = 0;
  bool overflow = false;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    const int digit = static_cast<int>(s[i] - '0');
    // Accumulating stops once another digit would pass INT64_MIN, but the remaining digits are
    // still consumed, so `end` lands after the whole number.
    if (value < (INT64_MIN + digit) / 10) overflow = true;
    if (!overflow) value = value * 10 - digit;
  }
  if (end) *end = i;
  if (i == first) return false;
  // A positive value equal to INT64_MIN cannot be negated, so "9223372036854775808" fails while
  // "-9223372036854775808" succeeds.
  if (overflow || (!negative && value == INT64_MIN)) return false;
  *out = negative ? value : -value;
  return true;
}

template <typename Char>
int FieldIntT(std::basic_string_view<Char> s, std::wstring_view where, int refused) {
  int64_t v = 0;
  size_t end = 0;
  const bool ok = ParseInt64T(s, &v, &end);
  // In-range values pass. "5000000000" parses as int64 but exceeds INT_MAX, so it falls through to
  // the warning and returns `refused`.
  if (ok && v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  size_t first = 0;
  while (first < s.size() && IsSpace(s[first])) ++first;
  if (first < s.size() && (s[first] == '+' || s[first] == '-')) ++first;
  if (!ok && end == first) return 0;  // no digits: the plain 0 of the format
  std::wstring shown;
  for (size_t i = 0; i < end; ++i) shown += static_cast<wchar_t>(s[i]);
  LogF(L"WARNING: %s: the number %s does not fit an int; read as %i", where, shown, refused);
  return refused;
}

template <typename Char>
double ParseDoubleT(std::basic_string_view<Char> s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Copy the longest prefix of the form digits[.digits][e[sign]digits].
  std::string number;
  bool digits = false;
  for (; i < s.size() && IsDigit(s[i]); ++i, digits = true) number += static_cast<char>(s[i]);
  if (i < s.size() && s[i] == '.') {
    number += '.';
    for (++i; i < s.size() && IsDigit(s[i]); ++i, digits = true) number += static_cast<char>(s[i]);
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += static_cast<char>(s[j++]);
    bool expDigits = false;
    for (; j < s.size() && IsDigit(s[j]); ++j, expDigits = true) exponent += static_cast<char>(s[j]);
    if (expDigits) number += exponent;
  }
  double value = 0.0;
  // from_chars works the same in every locale. The sign was taken off above, so only unsigned
  // digits go in, and the sign is put back at the end.
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small: which one shows in the exponent's sign.
    value = number.find("e-") != std::string::npos ? 0.0 : DBL_MAX;
  }
  return negative ? -value : value;
}

// A "0x" or "0X" after the optional blanks and sign.
bool StartsHexadecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  return i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

template <typename Char>
float ParseFloatT(std::basic_string_view<Char> s) {
  const double value = ParseDoubleT(s);
  // Doubles beyond the float range clamp to plus or minus FLT_MAX instead of becoming infinity, so
  // "1e300" gives FLT_MAX.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

// Set through SetGameTeardown and SetFatalHandler. They are atomic, so a registration and a fatal
// exit on different threads each see a whole value.
std::atomic<TeardownFn> g_teardown{nullptr};
std::atomic<FatalHandlerFn> g_fatalHandler{nullptr};
// Guards the teardown so it runs at most once, even when several threads take the fatal path.
std::atomic<bool> g_tornDown{false};

[[noreturn]] void DefaultFatal(int exitCode) {
  TeardownFn teardown = g_teardown.load();
  if (teardown && !g_tornDown.exchange(true)) teardown();
  // Teardown runs before the framework shuts down, and sys::FatalExit ends the process, which is
  // why this function never returns.
  fw::Shutdown(exitCode);
  sys::FatalExit(exitCode);
}

}  // namespace

bool ParseLeadingDouble(std::string_view s, double* out) {
  // Hexadecimal text is refused outright; otherwise only the leading 0 would be copied, and "0x1A"
  // would read as 0.
  if (StartsHexadecimal(s)) return false;
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string number;
  // The decimal position of the first significant digit, to tell an
  // overflow from an underflow when the value does not fit.
  long magnitude = 0;
  bool significant = false, digits = false;
  for (; i < s.size() && IsDigit(s[i]); ++i, digits = true) {
    number += s[i];
    if (s[i] != '0') significant = true;
    // Leading zeros do not count: "00123.4" gives 3, and "0.005" gives -2 from the two zeros after
    // the point.
    if (significant) ++magnitude;
  }
  if (i < s.size() && s[i] == '.') {
    number += '.';
    for (++i; i < s.size() && IsDigit(s[i]); ++i, digits = true) {
      number += s[i];
      if (!significant) {
        if (s[i] != '0') significant = true;
        else --magnitude;
      }
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    bool expDigits = false;
    for (; j < s.size() && IsDigit(s[j]); ++j, expDigits = true) exponent += s[j];
    if (expDigits) {
      number += exponent;
      long e = 0;
      // The exponent is capped at a million so a long run of digits cannot overflow `e`; any
      // larger exponent is out of range either way.
      for (size_t k = exponent[1] == '+' || exponent[1] == '-' ? 2 : 1; k < exponent.size(); ++k)
        e = std::min(e * 10 + (exponent[k] - '0'), 1000000L);
      magnitude += exponent[1] == '-' ? -e : e;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // When from_chars reports out of range, a positive magnitude is an overflow and fails: "1e400"
    // gives 1 + 400. A non-positive one, such as 1 - 400 for "1e-400", is an underflow and reads
    // as 0.
    if (significant && magnitude > 0) return false;
    value = 0.0;
  } else if (result.ec != std::errc() || !std::isfinite(value)) {
    return false;
  }
  *out = negative ? -value : value;
  return true;
}

bool ParseLeadingInt(std::string_view s, int* out) {
  // Unlike ParseInt, this fails instead of clamping. Text after the digits is allowed, so "12px"
  // gives 12 while "99999999999" fails.
  if (StartsHexadecimal(s)) return false;
  int64_t value = 0;
  if (!ParseInt64T(s, &value, nullptr) || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

int ParseInt(std::wstring_view s) { return ParseIntT(s); }
int ParseInt(std::string_view s) { return ParseIntT(s); }
float ParseFloat(std::wstring_view s) { return ParseFloatT(s); }
float ParseFloat(std::string_view s) { return ParseFloatT(s); }
double ParseDouble(std::wstring_view s) { return ParseDoubleT(s); }
bool ParseWholeInt64(std::wstring_view s, int64_t& out) {
  // The one 64-bit rule, with nothing but blanks allowed after the number.
  int64_t value = 0;
  size_t end = 0;
  if (!ParseInt64T(s, &value, &end)) return false;
  while (end < s.size() && IsSpace(s[end])) ++end;
  if (end != s.size()) return false;
  out = value;
  return true;
}

bool ParseBool(std::wstring_view s) { return ParseInt(s) != 0; }

bool ParseInt64(std::string_view s, int64_t* out, size_t* end) { return ParseInt64T(s, out, end); }
bool ParseInt64(std::wstring_view s, int64_t* out, size_t* end) { return ParseInt64T(s, out, end); }
int FieldInt(std::string_view s, std::wstring_view where, int refused) { return FieldIntT(s, where, refused); }
int FieldInt(std::wstring_view s, std::wstring_view where, int refused) {
  return FieldIntT(s, where, refused);
}

int ClampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  // 2147483648.0 is INT_MAX + 1 and is exact in a double, so every value at or above it saturates.
  // Below that, static_cast truncates toward zero, and -2.9 gives -2.
  if (v >= 2147483648.0) return INT_MAX;
  if (v < static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

uint32_t ParseColour(std::wstring_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  // The 0x prefix is optional and there is no sign: "0xFF00FF" and "ff00ff" both give 0xFF00FF,
  // and reading stops at the first non-hex character.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    wchar_t c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = value * 16 + static_cast<uint64_t>(digit);
    // Saturates rather than wrapping, so a value needing more than eight hex digits gives
    // UINT32_MAX.
    if (value > UINT32_MAX) value = UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

std::wstring ParseName(std::wstring_view s) {
  // Longer names are cut to kMaxNameLength characters; shorter ones are kept whole.
  return std::wstring(s.substr(0, kMaxNameLength));
}

std::string FormatInt(int value) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

bool ReadsBack(const std::string& text, double value) { return ParseDoubleT(std::string_view(text)) == value; }
bool ReadsBack(const std::string& text, float value) { return ParseFloatT(std::string_view(text)) == value; }

// Six decimals, as every table has always been written, where they give the
// value back; otherwise the fewest decimals that do, so that a save loads
// the very value it was made from.
template <typename T>
std::string FormatExactly(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  std::string text(buf, r.ptr);
  if (ReadsBack(text, value)) return text;
  // Without a precision, to_chars gives the fewest fixed digits that read back exactly. For 1e-7
  // the six-decimal "0.000000" reads back as 0, so this step gives "0.0000001".
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec == std::errc()) {
    std::string shortest(buf, r.ptr);
    if (ReadsBack(shortest, value)) return shortest;
  }
  // A float read through a double can round twice; the double's own
  // digits always come back whole.
  r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed);
  if (r.ec == std::errc()) return std::string(buf, r.ptr);
  return text;
}

}  // namespace

std::string FormatFloat(double value) { return FormatExactly(value); }
std::string FormatFloat(float value) { return FormatExactly(value); }

std::string FormatColour(uint32_t value) {
  char buf[16];
  // Base 16 with no prefix or padding, then upper-cased: 255 gives "FF" and 0x00FF00 gives "FF00",
  // both of which ParseColour reads back to the same value.
  auto r = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::wstring TablePath(std::wstring_view folderFormat, std::wstring_view fileName) {
  std::wstring out;
  for (size_t i = 0; i < folderFormat.size(); ++i) {
    wchar_t c = folderFormat[i];
    if (c == L'%' && i + 1 < folderFormat.size()) {
      if (folderFormat[i + 1] == L's') {
        out += fileName;
        ++i;
        continue;
      }
      if (folderFormat[i + 1] == L'%') {
        out += L'%';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::wstring WriterPath(std::wstring_view folder, std::wstring_view fileName) {
  std::wstring out(folder);
  out += L'\\';
  out += fileName;
  return out;
}

bool OpenTable(cCsvReader& reader, std::wstring_view path, const sTableOpen& how) {
  // Logs the opening line, the path, then the ok or failure line, so the log shows which file a
  // fatal load stopped at.
  LogLine(how.openingLine);
  LogLine(path);
  reader.Open(path);
  if (!reader.IsLoaded()) {
    LogLine(how.failureLine);
    if (how.optional) return false;
    // FatalLoadExit never returns, so a required table that fails to open ends the process here.
    FatalLoadExit();
  }
  LogLine(how.okLine);
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(start, end - start);
    // Lines end at LF, and one CR before it is dropped, so CRLF and LF files split alike. A final
    // line without LF is kept, and empty input gives no lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

void SplitTextLines(std::string_view bytes, size_t maxLength, std::wstring_view name,
                    std::vector<std::wstring>& lines) {
  lines.clear();
  std::vector<std::string_view> raw = SplitLines(bytes);
  // An empty last piece is the line end of the last line, not a line.
  if (!raw.empty() && raw.back().empty()) raw.pop_back();
  lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    std::wstring line = text::Cp1250ToWide(raw[i]);
    if (line.size() > maxLength) {
      LogF(L"WARNING: line %i of %s is longer than %i characters; the rest is ignored", static_cast<int>(i + 1),
           name, static_cast<int>(maxLength));
      line.resize(maxLength);
    }
    lines.push_back(std::move(line));
  }
}

bool ReadTextLines(std::wstring_view path, size_t maxLength, std::vector<std::wstring>& lines) {
  lines.clear();
  std::string bytes;
  if (!files::ReadAll(text::WideToUtf8(path), bytes)) return false;
  SplitTextLines(bytes, maxLength, path, lines);
  return true;
}

std::vector<std::wstring> SplitTokens(std::wstring_view line) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(L';', start);
    if (end == std::wstring_view::npos) end = line.size();
    // Empty fields are dropped: "a;;b;" gives two tokens, so later fields shift left.
    if (end > start) out.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void FatalLoadExit() {
  FatalHandlerFn handler = g_fatalHandler.load();
  // A registered handler runs first and may end the process its own way; if it returns, the
  // default path follows.
  if (handler) handler(1);
  DefaultFatal(1);
}

void SetGameTeardown(TeardownFn fn) { g_teardown.store(fn); }
void SetFatalHandler(FatalHandlerFn fn) { g_fatalHandler.store(fn); }

// ---------------------------------------------------------------------------

bool cTableWriter::Open(std::wstring_view path) {
  // Any file still open is finished first, with its own error report, before the state is reset
  // for the new path.
  Close();
  path_ = path;
  ok_ = true;
  anyLine_ = false;
  LogLine(kWriteOpeningLine);
  LogLine(path);
  file_ = files::Open(path, "wb");
  if (!file_) {
    LogLine(kWriteFailedLine);
    return false;
  }
  LogLine(kWriteOkLine);
  return true;
}

void cTableWriter::Raw(std::string_view bytes) {
  if (!file_ || bytes.empty()) return;
  // A short write clears `ok_` for good. Later writes still go on, and Close reports the failure.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
  anyLine_ = true;
}

void cTableWriter::NewLine() {
  // CRLF only separates lines, so the file never starts with a blank line.
  if (anyLine_) Raw("\r\n");
}

void cTableWriter::Header(std::wstring_view line) {
  NewLine();
  Text(line);
  // Set here as well because Raw skips empty text, so even an empty header makes the next Header
  // start a new line.
  anyLine_ = true;
}

void cTableWriter::Text(std::wstring_view text) { Raw(text::WideToCp1250(text)); }

void cTableWriter::Int(int value) { Raw(FormatInt(value) + ';'); }
void cTableWriter::Float(double value) { Raw(FormatFloat(value) + ';'); }
void cTableWriter::Float(float value) { Raw(FormatFloat(value) + ';'); }
void cTableWriter::Colour(uint32_t value) { Raw(FormatColour(value) + ';'); }

void cTableWriter::Name(std::wstring_view name) {
  std::wstring safe(name);
  for (wchar_t& c : safe)
    if (c == L';' || c == L'\r' || c == L'\n') c = L' ';
  // The replacements keep a name from splitting into extra fields or lines. An empty name becomes
  // a space because SplitTokens drops empty fields, which would shift the fields after it.
  if (safe.empty()) safe = L" ";
  Text(safe);
  Raw(";");
}

bool cTableWriter::Close() {
  if (!file_) return ok_;
  if (std::fflush(file_) != 0) ok_ = false;
  if (std::fclose(file_) != 0) ok_ = false;
  file_ = nullptr;
  if (!ok_) LogF(L"ERROR: writing %s failed", path_);
  return ok_;
}

}  // namespace tables
