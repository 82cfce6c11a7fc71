/*
 * Converts text between wide strings and UTF-8, UTF-16LE, code page 1250 and one-byte-per-unit
 * forms, and formats printf-style strings from typed arguments. Each wide unit is taken as a whole
 * code point; invalid UTF-8 and units that are not Unicode scalars become U+FFFD when encoding
 * UTF-8, while UTF-16 keeps lone surrogates so they survive a round trip. FormatArgs parses each
 * conversion into a Spec, builds the body with FormatInteger or FormatFloat, and widens it with
 * Pad. Each call reports at most one problem, through the sink set with SetFormatWarningSink, or
 * on stderr when no sink is set.
 */
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code page 1250, bytes 0x80..0xFF. The five bytes the code page leaves
// undefined map to the control character of the same value, as Windows does.
constexpr uint16_t kCp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Rejects the surrogate range and anything above U+10FFFF; for example 0xD800 and 0x110000 are
// both invalid.
bool IsValidScalar(char32_t c) { return c < 0x110000 && (c < 0xD800 || c > 0xDFFF); }

// Atomic so that a sink can be installed from one thread while another thread is formatting.
std::atomic<WarningSink> g_warningSink{nullptr};

void Warn(const std::wstring& line) {
  if (WarningSink sink = g_warningSink.load()) {
    sink(line);
  } else {
    std::fprintf(stderr, "%s\n", WideToUtf8(line).c_str());
  }
}

}  // namespace

// Example: U+00E9 is below 0x800, so it gives 0xC0|(0xE9>>6) = 0xC3 and then 0x80|(0xE9&0x3F) =
// 0xA9.
std::string WideToUtf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t wc : s) {
    char32_t c = static_cast<char32_t>(wc);
    if (!IsValidScalar(c)) c = kReplacement;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The lead byte supplies its payload bits and the number of continuation bytes. A bad lead byte,
// or a short or broken continuation, yields one U+FFFD and advances by one byte only, so the
// following bytes are tried again as lead bytes.
std::wstring Utf8ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t c;
    int extra;
    if (b < 0x80) { c = b; extra = 0; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
    else { out += static_cast<wchar_t>(kReplacement); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) { out += static_cast<wchar_t>(kReplacement); ++i; continue; }
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // A well-formed but overlong sequence is consumed whole and replaced: C0 80 decodes to 0,
    // which is below kMin[1] = 0x80. Leads F5..F7 decode above U+10FFFF and are replaced here as
    // well.
    if (c < kMin[extra] || !IsValidScalar(c)) c = kReplacement;  // overlong or invalid
    out += static_cast<wchar_t>(c);
    i += extra + 1;
  }
  return out;
}

// If decoding leaves no U+FFFD, or re-encoding gives back the exact input (a U+FFFD genuinely
// encoded as EF BF BD), the UTF-8 reading stands. Otherwise each byte becomes the code point of
// the same value: "caf\xE9" fails as UTF-8 and yields "café".
std::wstring Utf8OrLatin1ToWide(std::string_view s) {
  std::wstring wide = Utf8ToWide(s);
  // A byte sequence that is no UTF-8 decodes with a replacement character
  // no writer of ours puts in: those bytes are one byte a character.
  if (wide.find(static_cast<wchar_t>(kReplacement)) == std::wstring::npos || WideToUtf8(wide) == s) return wide;
  wide.clear();
  for (char ch : s) wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
  return wide;
}

// True for an empty string; false if any unit is a surrogate or lies above U+10FFFF.
bool IsWhollyEncodable(std::wstring_view s) {
  return std::all_of(s.begin(), s.end(), [](wchar_t c) { return IsValidScalar(static_cast<char32_t>(c)); });
}

// Low byte first. Code points from U+10000 split into a surrogate pair: U+1F600 less 0x10000 is
// 0xF600, giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00. Lone surrogates are written
// unchanged.
void AppendUtf16LE(std::string& out, std::wstring_view s) {
  auto put = [&out](uint16_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (wchar_t wc : s) {
    char32_t c = static_cast<char32_t>(wc);
    if (c >= 0x110000) c = kReplacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      put(static_cast<uint16_t>(0xD800 + (c >> 10)));
      put(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<uint16_t>(c));
    }
  }
}

std::string WideToUtf16LE(std::wstring_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  AppendUtf16LE(out, s);
  return out;
}

// `units` counts 16-bit units, so `bytes` must hold 2*units bytes. A high surrogate followed by a
// low one is combined; any other unit is kept as it is.
std::wstring Utf16LEToWide(const unsigned char* bytes, size_t units) {
  std::wstring out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    char32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t lo = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone surrogate is kept as it is, so a text read and written again is unchanged.
    out += static_cast<wchar_t>(u);
  }
  return out;
}

// Counts each unit at or above 0x10000 as two units, one for each half of a surrogate pair.
size_t Utf16Length(std::wstring_view s) {
  size_t n = 0;
  for (wchar_t c : s) n += static_cast<char32_t>(c) >= 0x10000 ? 2 : 1;
  return n;
}

// Always one wide character per byte: bytes below 0x80 pass through and the rest are looked up in
// the table.
std::wstring Cp1250ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char b = static_cast<unsigned char>(ch);
    out += static_cast<wchar_t>(b < 0x80 ? b : kCp1250[b - 0x80]);
  }
  return out;
}

namespace {

// The code page 1250 byte of the character; 0 when the page has none.
unsigned char Cp1250Byte(wchar_t wc) {
  const char32_t c = static_cast<char32_t>(wc);
  if (c > 0 && c < 0x80) return static_cast<unsigned char>(c);
  for (int i = 0; i < 128; ++i)
    if (kCp1250[i] == c) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

bool Cp1250Holds(wchar_t c) { return Cp1250Byte(c) != 0; }

std::string WideToCp1250(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t wc : s) {
    const unsigned char b = Cp1250Byte(wc);
    // NUL is kept and unmappable characters become '?'; for example U+0160 is found at table index
    // 10, giving byte 0x8A.
    out += wc == 0 ? '\0' : b ? static_cast<char>(b) : '?';
  }
  return out;
}

// Byte 0xE9 is -23 as signed char and becomes unit 0xFFE9; NarrowBytes keeps the low 8 bits and
// restores 0xE9, so the two functions invert each other.
std::wstring WidenBytes(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (char ch : s) {
    // The sign extension of a 16-bit unit: 0x80..0xFF become U+FF80..U+FFFF.
    out += static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(ch))));
  }
  return out;
}

std::string NarrowBytes(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t c : s) out += static_cast<char>(static_cast<uint32_t>(c) & 0xFF);
  return out;
}

// ---------------------------------------------------------------------------

void SetFormatWarningSink(WarningSink sink) { g_warningSink.store(sink); }

namespace {

// A width or precision of -1 means none was given; conv holds the conversion letter.
struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  enum class Len { None, Short, Long, Wide64 } len = Len::None;
  wchar_t conv = 0;
};

// Never truncates a body longer than the width. Left alignment wins over zero fill, and zero fill
// applies only to numeric bodies: "-42" at width 6 becomes "-00042".
void Pad(std::wstring& out, std::wstring_view body, const Spec& sp, bool numeric) {
  int w = sp.width;
  int n = static_cast<int>(body.size());
  if (w <= n) { out.append(body); return; }
  int fill = w - n;
  if (sp.left) {
    out.append(body);
    out.append(fill, L' ');
  } else if (sp.zero && numeric) {
    // Zeros go after the sign or the 0x prefix.
    size_t prefix = 0;
    if (!body.empty() && (body[0] == L'-' || body[0] == L'+' || body[0] == L' ')) prefix = 1;
    if (body.size() >= prefix + 2 && body[prefix] == L'0' && (body[prefix + 1] == L'x' || body[prefix + 1] == L'X')) prefix += 2;
    out.append(body.substr(0, prefix));
    out.append(fill, L'0');
    out.append(body.substr(prefix));
  } else {
    out.append(fill, L' ');
    out.append(body);
  }
}

std::wstring Ascii(const char* s) {
  std::wstring w;
  for (; *s; ++s) w += static_cast<wchar_t>(static_cast<unsigned char>(*s));
  return w;
}

// Digits are produced least significant first and each is prepended. An explicit precision of 0
// with value 0 leaves no digits, as printf does, and a sign is added only for d and i.
std::wstring FormatInteger(const Spec& sp, bool negative, unsigned long long mag) {
  int base = 10;
  bool upper = false;
  switch (sp.conv) {
    case L'x': base = 16; break;
    case L'X': base = 16; upper = true; break;
    case L'o': base = 8; break;
    default: break;
  }
  std::wstring digits;
  const wchar_t* set = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  while (mag) { digits.insert(digits.begin(), set[mag % base]); mag /= base; }
  if (sp.precision >= 0) {
    while (static_cast<int>(digits.size()) < sp.precision) digits.insert(digits.begin(), L'0');
  } else if (digits.empty()) {
    digits = L"0";
  }
  std::wstring body;
  if (negative) body += L'-';
  else if (sp.plus && (sp.conv == L'd' || sp.conv == L'i')) body += L'+';
  else if (sp.space && (sp.conv == L'd' || sp.conv == L'i')) body += L' ';
  // The 0x prefix is skipped for zero; octal gets a leading 0 only when the digits do not already
  // start with one.
  if (sp.alt && base == 16 && !digits.empty() && digits != L"0") body += upper ? L"0X" : L"0x";
  if (sp.alt && base == 8 && (digits.empty() || digits[0] != L'0')) body += L'0';
  body += digits;
  return body;
}

// Rebuilds a narrow printf format from the flags and an explicit precision (default 6, capped at
// 60), for example "%+.2f"; width and zero fill are added afterwards by Pad.
std::wstring FormatFloat(const Spec& sp, double v) {
  char fmt[32];
  int p = 0;
  fmt[p++] = '%';
  if (sp.plus) fmt[p++] = '+';
  if (sp.space) fmt[p++] = ' ';
  if (sp.alt) fmt[p++] = '#';
  fmt[p++] = '.';
  fmt[p] = 0;
  char buf[400];
  int prec = sp.precision >= 0 ? std::min(sp.precision, 60) : 6;
  std::snprintf(fmt + p, sizeof(fmt) - p, "%d%c", prec, static_cast<char>(sp.conv));
  // Below 1e300, fixed notation needs at most about 300 integer digits plus a sign, a point and 60
  // decimals, which fits in buf; larger finite values fall back to plain %e, which ignores the
  // flags and precision.
  if (std::isfinite(v) && std::fabs(v) >= 1e300 && (sp.conv == L'f' || sp.conv == L'F')) {
    std::snprintf(buf, sizeof buf, "%e", v);  // keep a huge value from filling a page
  } else {
    std::snprintf(buf, sizeof buf, fmt, v);
  }
  return Ascii(buf);
}

}  // namespace

// Arguments are consumed in order through `next`. Each conversion consumes one argument even when
// it is missing or of the wrong kind, and then prints nothing, so later conversions keep their
// pairing.
std::wstring FormatArgs(std::wstring_view fmt, const FormatArg* args, size_t count, bool wide) {
  std::wstring out;
  out.reserve(fmt.size() + 16 * count);
  size_t next = 0;
  bool warned = false;
  // Only the first problem in a call is reported; `at` is zero-based and printed one-based.
  auto warn = [&](const wchar_t* what, size_t at) {
    if (warned) return;
    warned = true;
    std::wstring line = L"WARNING: format \"";
    line.append(fmt);
    line += L"\": ";
    line += what;
    line += L" at conversion ";
    line += std::to_wstring(at + 1);
    Warn(line);
  };

  size_t i = 0;
  const size_t n = fmt.size();
  while (i < n) {
    wchar_t c = fmt[i];
    if (c != L'%') { out += c; ++i; continue; }
    ++i;
    if (i >= n) break;  // a lone '%' at the end prints nothing
    if (fmt[i] == L'%') { out += L'%'; ++i; continue; }

    Spec sp;
    for (; i < n; ++i) {
      wchar_t f = fmt[i];
      if (f == L'-') sp.left = true;
      else if (f == L'+') sp.plus = true;
      else if (f == L' ') sp.space = true;
      else if (f == L'#') sp.alt = true;
      else if (f == L'0') sp.zero = true;
      else break;
    }
    // Width and precision, either written out or taken from an int argument.
    auto readNumber = [&](int& target) {
      if (i < n && fmt[i] == L'*') {
        ++i;
        if (next < count && (args[next].kind() == FormatArg::Kind::Int || args[next].kind() == FormatArg::Kind::UInt)) {
          long long v = args[next].kind() == FormatArg::Kind::Int ? args[next].AsInt() : static_cast<long long>(args[next].AsUInt());
          target = static_cast<int>(std::max(-4096LL, std::min(4096LL, v)));
        } else {
          warn(next < count ? L"mismatched argument" : L"missing argument", next);
        }
        ++next;
        return;
      }
      long long v = -1;
      while (i < n && fmt[i] >= L'0' && fmt[i] <= L'9') {
        v = (v < 0 ? 0 : v) * 10 + (fmt[i] - L'0');
        if (v > 4096) v = 4096;
        ++i;
      }
      if (v >= 0) target = static_cast<int>(v);
    };
    readNumber(sp.width);
    // A negative width from '*' means left alignment, as in printf; -1 stays the marker for no
    // width.
    if (sp.width < 0 && sp.width != -1) { sp.left = true; sp.width = -sp.width; }
    if (i < n && fmt[i] == L'.') {
      ++i;
      // A '.' with no digits means precision 0; a negative precision from '*' means none.
      sp.precision = 0;
      readNumber(sp.precision);
      if (sp.precision < 0) sp.precision = -1;
    }
    // Length modifiers: the argument's real type is known, so they only pick
    // the string width of %s and %c.
    for (; i < n; ++i) {
      wchar_t f = fmt[i];
      if (f == L'h') sp.len = Spec::Len::Short;
      else if (f == L'l' || f == L'w') sp.len = Spec::Len::Long;
      else if (f == L'L' || f == L'z' || f == L'j' || f == L't' || f == L'q') {}
      else if (f == L'I') {
        if (i + 2 < n && fmt[i + 1] == L'6' && fmt[i + 2] == L'4') i += 2;
        else if (i + 2 < n && fmt[i + 1] == L'3' && fmt[i + 2] == L'2') i += 2;
      } else break;
    }
    // A conversion cut off by the end of the string is dropped along with its flags.
    if (i >= n) break;
    sp.conv = fmt[i++];

    const FormatArg* arg = next < count ? &args[next] : nullptr;
    switch (sp.conv) {
      case L'd': case L'i': case L'u': case L'x': case L'X': case L'o': {
        ++next;
        if (!arg) { warn(L"missing argument", next - 1); break; }
        if (arg->kind() == FormatArg::Kind::Int) {
          long long v = arg->AsInt();
          if (sp.conv == L'd' || sp.conv == L'i') {
            // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude 2^63 does not
            // fit in a signed long long.
            unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            // Zero fill counts only when no precision is given, matching printf.
            Pad(out, FormatInteger(sp, v < 0, mag), sp, sp.precision < 0);
          } else {
            // Unsigned views of a negative int wrap at 32 bits, as an int does there.
            unsigned long long u = (v < 0 && v >= INT32_MIN) ? static_cast<uint32_t>(v) : static_cast<unsigned long long>(v);
            Pad(out, FormatInteger(sp, false, u), sp, sp.precision < 0);
          }
        } else if (arg->kind() == FormatArg::Kind::UInt || arg->kind() == FormatArg::Kind::Pointer) {
          Pad(out, FormatInteger(sp, false, arg->AsUInt()), sp, sp.precision < 0);
        } else {
          warn(L"mismatched argument", next - 1);
        }
        break;
      }
      case L'c': case L'C': {
        ++next;
        if (!arg) { warn(L"missing argument", next - 1); break; }
        if (arg->kind() != FormatArg::Kind::Int && arg->kind() != FormatArg::Kind::UInt) { warn(L"mismatched argument", next - 1); break; }
        wchar_t ch = static_cast<wchar_t>(arg->kind() == FormatArg::Kind::Int ? arg->AsInt() : static_cast<long long>(arg->AsUInt()));
        // A zero character prints nothing, not even its padding.
        if (ch == 0) break;
        Pad(out, std::wstring_view(&ch, 1), sp, false);
        break;
      }
      case L's': case L'S': case L'Z': {
        ++next;
        if (!arg) { warn(L"missing argument", next - 1); break; }
        std::wstring value;
        if (arg->kind() == FormatArg::Kind::WideStr) {
          value.assign(arg->AsWide());
        } else if (arg->kind() == FormatArg::Kind::NarrowStr) {
          value = Utf8ToWide(arg->AsNarrow());
        } else {
          warn(L"mismatched argument", next - 1);
          break;
        }
        (void)wide;  // either width of string is accepted and converted
        // Text after an embedded NUL is dropped, as with a C string; the precision then limits the
        // number of characters.
        size_t nul = value.find(L'\0');
        if (nul != std::wstring::npos) value.resize(nul);
        if (sp.precision >= 0 && static_cast<size_t>(sp.precision) < value.size()) value.resize(sp.precision);
        Pad(out, value, sp, false);
        break;
      }
      case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A': {
        ++next;
        if (!arg) { warn(L"missing argument", next - 1); break; }
        if (arg->kind() != FormatArg::Kind::Double) { warn(L"mismatched argument", next - 1); break; }
        // Non-finite values such as inf and nan are padded with spaces, never zeros.
        Pad(out, FormatFloat(sp, arg->AsDouble()), sp, std::isfinite(arg->AsDouble()));
        break;
      }
      case L'p': {
        ++next;
        if (!arg) { warn(L"missing argument", next - 1); break; }
        if (arg->kind() != FormatArg::Kind::Pointer && arg->kind() != FormatArg::Kind::UInt) { warn(L"mismatched argument", next - 1); break; }
        // Uppercase hex with two digits per pointer byte (16 on a 64-bit build); padding uses the
        // caller's original spec.
        Spec hex = sp;
        hex.conv = L'X';
        hex.precision = sizeof(void*) * 2;
        Pad(out, FormatInteger(hex, false, arg->AsUInt()), sp, false);
        break;
      }
      case L'n':
        // Never honoured: it would write through an argument.
        warn(L"%n ignored", next);
        break;
      default:
        // An unknown conversion prints as it stands.
        out += L'%';
        out += sp.conv;
        break;
    }
  }
  return out;
}

}  // namespace text
