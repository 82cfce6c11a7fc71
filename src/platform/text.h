// Wide text lives in std::wstring; these are the conversions at the edges
// (UTF-16LE files, UTF-8 for SDL, XML and INI files, Windows-1250 for the CSV
// and layout tables) and the one printf-style formatter the game uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace text {

std::string WideToUtf8(std::wstring_view s);
std::wstring Utf8ToWide(std::string_view s);
// UTF-8 when the bytes are UTF-8 throughout; otherwise one byte a character
// (Latin-1), as files written one low byte a character hold them.
std::wstring Utf8OrLatin1ToWide(std::string_view s);
// True when every character has a UTF-8 form that reads back as itself.
bool IsWhollyEncodable(std::wstring_view s);

// UTF-16LE bytes, with surrogate pairs for characters above the BMP.
void AppendUtf16LE(std::string& out, std::wstring_view s);
std::string WideToUtf16LE(std::wstring_view s);
// `units` UTF-16 code units read from `bytes` (2 bytes each, little-endian).
std::wstring Utf16LEToWide(const unsigned char* bytes, size_t units);
// Number of UTF-16 units the text takes.
size_t Utf16Length(std::wstring_view s);

// The data tables were written on machines with code page 1250.
std::wstring Cp1250ToWide(std::string_view s);
std::string WideToCp1250(std::wstring_view s);  // unmappable characters become '?'
// True when code page 1250 has the character, so that a table gives it back.
bool Cp1250Holds(wchar_t c);

// Byte-by-byte widening and narrowing, as text-base misses do: a byte at or
// above 0x80 widens as a signed 8-bit value to U+FF80..U+FFFF, and narrowing
// keeps the low byte, so the two round-trip.
std::wstring WidenBytes(std::string_view s);
std::string NarrowBytes(std::wstring_view s);

// ---------------------------------------------------------------------------
// The formatter. Conversions follow the Windows reading of wide formats: in a
// wide format %s takes a wide string and %S a narrow one (narrow formats read
// them the other way round); %ls / %hs are explicit. Every conversion is
// checked against the argument it gets: a missing or mismatched argument
// prints nothing for that conversion and reports one warning. %n is never
// honoured. Formats read from data files are safe to pass.

class FormatArg {
public:
  enum class Kind : uint8_t { Int, UInt, Double, WideStr, NarrowStr, Pointer };

  template <typename T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, wchar_t>)
  FormatArg(T v) : kind_(Kind::Int) { i_ = static_cast<long long>(v); }
  template <typename T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
             !std::is_same_v<T, wchar_t>)
  FormatArg(T v) : kind_(Kind::UInt) { u_ = static_cast<unsigned long long>(v); }
  FormatArg(bool v) : kind_(Kind::Int) { i_ = v ? 1 : 0; }
  FormatArg(char v) : kind_(Kind::Int) { i_ = static_cast<unsigned char>(v); }
  FormatArg(wchar_t v) : kind_(Kind::Int) { i_ = static_cast<long long>(v); }
  template <typename T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(double v) : kind_(Kind::Double) { d_ = v; }
  FormatArg(float v) : kind_(Kind::Double) { d_ = v; }
  FormatArg(const wchar_t* s) : kind_(Kind::WideStr) { w_ = s ? std::wstring_view(s) : std::wstring_view(L"(null)"); }
  FormatArg(wchar_t* s) : FormatArg(static_cast<const wchar_t*>(s)) {}
  FormatArg(const std::wstring& s) : kind_(Kind::WideStr) { w_ = s; }
  FormatArg(std::wstring_view s) : kind_(Kind::WideStr) { w_ = s; }
  FormatArg(const char* s) : kind_(Kind::NarrowStr) { n_ = s ? std::string_view(s) : std::string_view("(null)"); }
  FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
  FormatArg(const std::string& s) : kind_(Kind::NarrowStr) { n_ = s; }
  FormatArg(std::string_view s) : kind_(Kind::NarrowStr) { n_ = s; }
  FormatArg(const void* p) : kind_(Kind::Pointer) { u_ = reinterpret_cast<uintptr_t>(p); }

  Kind kind() const { return kind_; }
  long long AsInt() const { return i_; }
  unsigned long long AsUInt() const { return u_; }
  double AsDouble() const { return d_; }
  std::wstring_view AsWide() const { return w_; }
  std::string_view AsNarrow() const { return n_; }

private:
  Kind kind_;
  union {
    long long i_;
    unsigned long long u_;
    double d_;
  };
  std::wstring_view w_;
  std::string_view n_;
};

// The core: `wide` says whether %s means a wide string (a wide format).
std::wstring FormatArgs(std::wstring_view fmt, const FormatArg* args, size_t count, bool wide = true);

template <typename... Args>
std::wstring Format(std::wstring_view fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(fmt, nullptr, 0, true);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(fmt, list, sizeof...(Args), true);
  }
}

// A narrow format with narrow meanings (%s narrow); the result is UTF-8.
template <typename... Args>
std::string FormatNarrow(std::string_view fmt, const Args&... args) {
  std::wstring wfmt = Utf8ToWide(fmt);
  std::wstring out;
  if constexpr (sizeof...(Args) == 0) {
    out = FormatArgs(wfmt, nullptr, 0, false);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    out = FormatArgs(wfmt, list, sizeof...(Args), false);
  }
  return WideToUtf8(out);
}

// Where formatter warnings go; the log installs itself here at start-up.
using WarningSink = void (*)(const std::wstring& line);
void SetFormatWarningSink(WarningSink sink);

}  // namespace text
