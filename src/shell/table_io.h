// The rules every scenario and saved-game table shares: how a loader opens
// and logs a table, how values are converted, how a writer lays out its rows,
// and the process end when a table the game cannot do without is missing.
// A saved game loads through the same loaders as a scenario, so every writer
// here produces exactly what the readers accept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class cCsvReader;

namespace tables {

// ---------------------------------------------------------------------------
// Values. Numbers follow the leading-digits rule: optional white space and
// sign, then digits; anything else ends the number, and no digits give 0.
// The C locale always: a comma is never a decimal point.

int ParseInt(std::wstring_view s);
int ParseInt(std::string_view s);
// Digits, an optional fraction and an optional exponent; no "inf" or "nan".
// Values beyond the float range are held at its limits.
float ParseFloat(std::wstring_view s);
float ParseFloat(std::string_view s);
// The same in double precision, for the columns a game keeps as doubles, so
// that what a save writes reads back as the same value.
double ParseDouble(std::wstring_view s);
// The whole text as one decimal integer (white space around it allowed):
// false for anything else, and for a value beyond 64 bits, never wrapped.
bool ParseWholeInt64(std::wstring_view s, int64_t& out);
// The one integer rule of the table readers (layout, skins, INI and the
// scenario converters): optional blanks and a sign, then digits, read in 64
// bits; whatever follows is left to the caller (`end`, when given, gets its
// position). False when there are no digits or the value does not fit 64
// bits; `out` is then 0.
bool ParseInt64(std::string_view s, int64_t* out, size_t* end = nullptr);
bool ParseInt64(std::wstring_view s, int64_t* out, size_t* end = nullptr);
// The leading decimal number of an attribute, strictly: optional blanks and
// a sign, then digits[.digits][e[sign]digits], whatever follows ignored.
// False (and `out` untouched) when there are no digits, when the number is
// written in hexadecimal ("0x10"), or when it overflows a double ("1e400");
// a value too small for a double reads as 0. "nan" and "inf" have no digits.
bool ParseLeadingDouble(std::string_view s, double* out);
// The same for an int: the leading decimal integer, false when there is
// none, it is hexadecimal or it lies outside the int range.
bool ParseLeadingInt(std::string_view s, int* out);
// A table field as an int: a value beyond the int range is refused with a
// WARNING naming `where` and reads as `refused` (0 in the tables, a
// setting's default in the INI store), never wrapped or cut; a field
// without digits reads as 0.
int FieldInt(std::string_view s, std::wstring_view where, int refused = 0);
int FieldInt(std::wstring_view s, std::wstring_view where, int refused = 0);
// Sums of table values (x + width, a weight's x 8 + 100) are made in 64 bits
// and held to the int range.
int ClampToInt(int64_t v);
// A value computed from table values as an int: truncated toward zero and
// held to the int range, since converting a float beyond it is undefined;
// NaN reads as 0.
int TruncateToInt(double v);
// Any non-zero integer is true.
bool ParseBool(std::wstring_view s);
// Hexadecimal, with or without "0x".
uint32_t ParseColour(std::wstring_view s);
// Names are kept to 99 characters.
constexpr size_t kMaxNameLength = 99;
std::wstring ParseName(std::wstring_view s);

// "%i", "%f" and "%X", in the C locale. A floating value has six decimals
// where they read back as the same value (every value a scenario's author
// writes), and otherwise the fewest that do: ParseDouble gives a double
// back, ParseFloat a float, bit for bit.
std::string FormatInt(int value);
std::string FormatFloat(double value);
std::string FormatFloat(float value);
std::string FormatColour(uint32_t value);

// The path of a table inside a load request's folder format: "%s" becomes the
// file name and "%%" a '%'. The substitution is literal, never printf, so a
// folder name holding '%' cannot disturb it.
std::wstring TablePath(std::wstring_view folderFormat, std::wstring_view fileName);
// A writer's path: the folder (no trailing backslash), '\' and the file name.
std::wstring WriterPath(std::wstring_view folder, std::wstring_view fileName);

// ---------------------------------------------------------------------------
// Loading.

inline constexpr std::wstring_view kOpenFailedLine = L"Blad otwarcia pliku! (nie istnieje?)";
inline constexpr std::wstring_view kOpenOkLine = L"Otwarcie OK";

struct sTableOpen {
  std::wstring_view openingLine;                  // the loader's own first line
  std::wstring_view failureLine = kOpenFailedLine;
  std::wstring_view okLine = kOpenOkLine;
  bool optional = false;                          // a missing file is only logged
};

// Logs the opening line and the path, then opens the file into `reader`. On
// success logs the ok line and returns true. On failure logs the failure line;
// an optional table then returns false, any other takes the fatal exit.
bool OpenTable(cCsvReader& reader, std::wstring_view path, const sTableOpen& how);

// Keyed line files: text lines in code page 1250 with their line ends
// removed. A line longer than `maxLength` characters is cut there (with a
// WARNING naming the file) rather than read on as a line of its own.
bool ReadTextLines(std::wstring_view path, size_t maxLength, std::vector<std::wstring>& lines);
// The same from bytes already read; `name` goes into the WARNING.
void SplitTextLines(std::string_view bytes, size_t maxLength, std::wstring_view name,
                    std::vector<std::wstring>& lines);
// The one line splitter: a line ends at LF, and a CR before it is dropped.
// A last line without its LF still counts; nothing follows the last LF.
std::vector<std::string_view> SplitLines(std::string_view bytes);
// The tokens of a keyed line: cut at ';', where consecutive separators count
// as one and leading ones are skipped.
std::vector<std::wstring> SplitTokens(std::wstring_view line);

// ---------------------------------------------------------------------------
// The fatal exit of loading: the partly built game is torn down once, the
// framework shut down, and the process ends with exit code 1. The caller logs
// its own line first.
[[noreturn]] void FatalLoadExit();

// The game installs its teardown here; it runs at most once per process.
using TeardownFn = void (*)();
void SetGameTeardown(TeardownFn fn);

// Replaces the whole exit (teardown, shutdown and the end of the process);
// for tests, whose handler must not return. Null restores the real exit.
using FatalHandlerFn = void (*)(int exitCode);
void SetFatalHandler(FatalHandlerFn fn);

// ---------------------------------------------------------------------------
// Writing. A table starts with its header line(s); every later line, header or
// row, begins with the line break, so the file has no empty line and no line
// break after its last record. Line breaks are CR LF; wide text goes out in
// code page 1250, the page the reader takes it back from.

inline constexpr std::wstring_view kWriteOpeningLine = L"Opening file for writing...";
inline constexpr std::wstring_view kWriteOkLine = L"File opened OK";
inline constexpr std::wstring_view kWriteFailedLine = L"Error opening file for writing";

class cTableWriter {
public:
  cTableWriter() = default;
  ~cTableWriter() { Close(); }
  cTableWriter(const cTableWriter&) = delete;
  cTableWriter& operator=(const cTableWriter&) = delete;

  // Logs the opening line and the path, then creates the file. A failure is
  // logged and returned; it never ends the game, so a failed save leaves the
  // game running.
  bool Open(std::wstring_view path);
  bool IsOpen() const { return file_ != nullptr; }

  // A new line (the line break first unless nothing was written yet).
  void NewLine();
  // A header line of its own.
  void Header(std::wstring_view line);
  // Text as it stands, in code page 1250.
  void Text(std::wstring_view text);
  void Raw(std::string_view bytes);

  // One column each, followed by ';'.
  void Int(int value);
  void Float(double value);
  void Float(float value);
  void Colour(uint32_t value);
  // A name column. A ';' or a line break inside would split or end the record,
  // so they become spaces; an empty name would drop the column, so it is
  // written as one space.
  void Name(std::wstring_view name);

  // Closes the file; false (and an ERROR line) when any write failed.
  bool Close();

private:
  std::FILE* file_ = nullptr;
  std::wstring path_;
  bool ok_ = true;
  bool anyLine_ = false;
};

}  // namespace tables
