/*
 * Reads a scenario's consts.csv into a table of values addressed by row and field number, then
 * derives the supply tables from it. Each line that is neither a comment nor empty is the next
 * row, from 1 up to kRowCount, and the row's layout in kRows says which fields it keeps and
 * whether they are stored as int, float or float truncated to int. LoadText parses text already in
 * memory, and Load reads the file first; both finish by building the supply bands and warning of
 * odd values, so those see every row. Int and Float read any row, converting between the stored
 * kinds.
 */
#include "world/rules_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/table_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"

namespace {

using eRowKind = sRulesConstants::eRowKind;
using sRowLayout = sRulesConstants::sRowLayout;

constexpr size_t kMaxLineLength = 1000;

// Rows by number; 0 as the first field marks a value taken from the line start.
struct sRowRange {
  // Rows first through last, both included, share one layout: {2, 7, I(2, 8)} gives rows 2 to 7
  // ints in fields 2 to 8, with field 1 not stored.
  int first, last;
  sRowLayout layout;
};

constexpr sRowLayout I(int a, int b) { return {uint8_t(a), uint8_t(b), eRowKind::Int}; }
constexpr sRowLayout F(int a, int b) { return {uint8_t(a), uint8_t(b), eRowKind::Float}; }
constexpr sRowLayout T(int a, int b) { return {uint8_t(a), uint8_t(b), eRowKind::TruncatedFloat}; }
constexpr sRowLayout kLineInt = I(0, 1);
constexpr sRowLayout kLineFloat = F(0, 1);

// Rows that no range names keep the layout with no fields, so their lines still count as rows but
// store nothing.
constexpr sRowRange kRows[] = {
    {1, 1, I(1, 12)},      {2, 7, I(2, 8)},       {8, 8, I(1, 3)},       {9, 13, F(2, 8)},
    {14, 14, I(1, 3)},     {15, 17, I(2, 10)},    {18, 18, kLineInt},    {19, 30, F(2, 8)},
    {31, 31, F(1, 13)},    {32, 32, F(1, 9)},     {33, 33, kLineFloat},  {34, 34, I(1, 6)},
    {35, 46, I(2, 10)},    {47, 47, I(1, 5)},     {48, 49, kLineInt},    {50, 56, I(2, 11)},
    {57, 57, I(1, 9)},     {58, 58, I(1, 5)},     {59, 59, I(1, 3)},     {60, 60, kLineInt},
    {61, 61, F(2, 7)},     {62, 67, I(2, 6)},     {68, 70, I(2, 8)},     {71, 71, kLineInt},
    {72, 72, I(1, 8)},     {73, 73, I(1, 6)},     {74, 75, I(2, 7)},     {76, 76, F(2, 7)},
    {77, 77, I(2, 7)},     {78, 79, F(2, 8)},     {80, 81, F(2, 4)},     {82, 84, kLineInt},
    {85, 85, F(1, 4)},     {86, 87, F(1, 3)},     {88, 89, I(2, 8)},     {90, 90, F(2, 8)},
    {91, 92, F(2, 7)},     {93, 93, F(2, 4)},     {94, 94, F(2, 10)},    {95, 112, I(2, 7)},
    {113, 113, F(2, 7)},   {114, 114, F(2, 12)},  {115, 115, F(1, 7)},   {116, 116, I(2, 7)},
    {117, 117, F(2, 14)},  {118, 118, F(1, 7)},   {119, 119, F(1, 8)},   {120, 120, F(1, 11)},
    {121, 121, F(1, 5)},   {122, 123, I(2, 7)},   {124, 124, I(1, 3)},   {125, 125, I(2, 7)},
    {126, 126, I(2, 6)},   {127, 127, I(1, 2)},   {128, 128, kLineInt},  {129, 129, I(1, 5)},
    {130, 130, I(1, 4)},   {131, 131, F(1, 7)},   {132, 133, T(1, 3)},   {134, 134, T(1, 1)},
    {135, 135, F(1, 4)},   {136, 136, kLineFloat}, {137, 137, kLineInt}, {138, 142, kLineFloat},
    {143, 143, kLineInt},  {144, 144, kLineFloat}, {145, 147, kLineInt}, {148, 148, kLineFloat},
    {149, 149, kLineInt},  {150, 151, F(1, 5)},   {152, 152, kLineInt},  {153, 153, kLineFloat},
    {154, 154, I(1, 14)},  {155, 155, kLineFloat}, {156, 158, kLineInt}, {159, 159, kLineFloat},
    {160, 160, kLineInt},  {161, 162, I(1, 6)},   {163, 165, kLineInt},  {166, 166, I(1, 4)},
    {167, 167, I(1, 3)},   {168, 169, kLineInt},  {170, 171, I(1, 6)},   {172, 175, kLineInt},
    {176, 176, I(1, 2)},   {177, 177, I(1, 3)},   {178, 178, I(1, 4)},   {179, 180, I(1, 3)},
    {181, 184, kLineInt},  {185, 185, kLineFloat}, {186, 187, kLineInt}, {188, 189, kLineFloat},
    {190, 191, kLineInt},  {192, 193, kLineFloat},
};

// The layout of every row, looked up by its number.
constexpr std::array<sRowLayout, sRulesConstants::kRowCount + 1> BuildLayouts() {
  // First field 1 above last field 0 means the store loop never runs; index 0 is never a row.
  std::array<sRowLayout, sRulesConstants::kRowCount + 1> out{};
  for (sRowLayout& l : out) l = {1, 0, eRowKind::Int};  // no fields
  for (const sRowRange& r : kRows)
    for (int row = r.first; row <= r.last; ++row) out[row] = r.layout;
  return out;
}
constexpr auto kLayouts = BuildLayouts();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Nothing left once white space and every ';' are taken away.
bool IsEmptyRow(std::string_view line) {
  // ";; ;" and an empty line both count as empty and take no row number.
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ';' || IsBlank(c); });
}

// Empty pieces between ';' are dropped, so "x;;5;6" gives x, 5, 6 and field 2 is 5: an empty cell
// shifts every value after it.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(';', start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

sRowLayout sRulesConstants::Layout(int row) {
  if (row < 1 || row > kRowCount) return {1, 0, eRowKind::Int};  // no fields
  return kLayouts[row];
}

// Only field 1 of rows 186 to 193; a load that reaches those rows overwrites these, and a call
// made after a load overwrites the file's values.
void sRulesConstants::SetDefaults() {
  values_[186][1].i = 10;
  values_[187][1].i = 20;
  values_[188][1].f = 0.5f;
  values_[189][1].f = 0.5f;
  values_[190][1].i = 1;
  values_[191][1].i = 2;
  values_[192][1].f = 0.1f;
  values_[193][1].f = 0.2f;
}

int sRulesConstants::Int(int row, int field) const {
  if (row < 1 || row > kRowCount || field < 1 || field > kMaxField) return 0;
  // Float rows pass through tables::TruncateToInt; Int and TruncatedFloat rows already hold the
  // int.
  if (Layout(row).kind == eRowKind::Float) return tables::TruncateToInt(values_[row][field].f);
  return values_[row][field].i;
}

float sRulesConstants::Float(int row, int field) const {
  if (row < 1 || row > kRowCount || field < 1 || field > kMaxField) return 0.0f;
  if (Layout(row).kind == eRowKind::Float) return values_[row][field].f;
  return static_cast<float>(values_[row][field].i);
}

int sRulesConstants::SupplyBand(eSupplyTable table, int level) const {
  // Levels below 0 read level 0, and those above kMaxSupplyLevel read the last level.
  level = std::clamp(level, 0, kMaxSupplyLevel);
  return supplyBands_[static_cast<int>(table)][level];
}

void sRulesConstants::StoreRow(int row, std::string_view line) {
  const sRowLayout layout = Layout(row);
  auto store = [&](int field, std::string_view text) {
    uValue& v = values_[row][field];
    switch (layout.kind) {
      case eRowKind::Int: v.i = tables::ParseInt(text); break;
      case eRowKind::Float: v.f = tables::ParseFloat(text); break;
      case eRowKind::TruncatedFloat: {
        // Held within the int range before truncating, which would otherwise be undefined.
        float f = std::clamp(tables::ParseFloat(text), -2147483520.0f, 2147483520.0f);
        v.i = static_cast<int32_t>(f);
        break;
      }
    }
  };
  if (layout.firstField == 0) {
    // The whole line, ';' and all, goes to the parser as the single value.
    store(1, line);
    return;
  }
  const std::vector<std::string_view> fields = SplitFields(line);
  for (int f = layout.firstField; f <= layout.lastField; ++f)
    store(f, static_cast<size_t>(f) <= fields.size() ? fields[f - 1] : std::string_view());
  // Caches the largest of fields 1 to 6, at least 1: 3, 5, 2 and zeros give 5, and all zeros give
  // 1.
  if (row == 73) {
    int most = 1;
    for (int f = 1; f <= 6; ++f) most = std::max(most, values_[73][f].i);
    maxShipHitPoints_ = most;
  }
}

void sRulesConstants::BuildSupplyBands() {
  // All tables are zeroed first, since the bands below write only the levels up to their limits.
  for (auto& table : supplyBands_) std::fill(std::begin(table), std::end(table), 0);
  auto& a = supplyBands_[0];
  a[0] = values_[49][1].i;
  // Level 0 of table 0 comes from row 49 and of tables 1 to 3 is fixed; tables 4 and 5 keep 0
  // there.
  supplyBands_[1][0] = 100;
  supplyBands_[2][0] = -4;
  supplyBands_[3][0] = 50;
  // Band b's highest level is row 50 field b + 1, and its values are rows 51 to 56 field b + 1,
  // one per table. Each band writes levels 1 up to its limit, so a later band overrides earlier
  // ones below its own limit: band 1 reaching 10 and band 2 reaching 5 leave levels 1–5 with band
  // 2 and 6–10 with band 1.
  for (int band = 1; band <= kSupplyBands; ++band) {
    const int limit = values_[50][band + 1].i;
    for (int level = 1; level <= kMaxSupplyLevel && level <= limit; ++level)
      for (int t = 0; t < 6; ++t) supplyBands_[t][level] = values_[51 + t][band + 1].i;
  }
  // Table A falls from 100 by the band values of the levels at and above each level.
  long long sum = 0;
  // Band values 2 at level 50 and 3 at level 49 become 98 and 95; the sum runs in long long and is
  // clamped into the int range.
  for (int level = kMaxSupplyLevel; level >= 1; --level) {
    sum += a[level];
    a[level] = static_cast<int32_t>(std::clamp(100 - sum, -2147483648LL, 2147483647LL));
  }
}

// Odd values are pointed out once, at load, naming their row; the rules
// that read them guard them where they are used, and the game goes on.
void sRulesConstants::WarnOfOddValues(bool quiet) const {
  if (quiet) return;
  auto warn = [&](int row, int field, const wchar_t* why) {
    LogF(L"WARNING: consts.csv row %i field %i: %s", row, field, why);
  };
  for (int m = 1; m <= 12; ++m)
    if (Int(1, m) < 1) warn(1, m, L"a month needs at least one impulse; it counts as one");
  if (Int(48) < 0 || Int(48) > kMaxSupplyLevel)
    warn(48, 1, L"the maximum supply level lies outside 0..50; the supply tables read their nearest end");
  for (int f = 2; f <= 8; ++f) {
    if (Int(88, f) < 1) warn(88, f, L"research points per level below 1: every investment reaches the next level");
    if (Int(89, f) < 0 || Int(89, f) > 5) warn(89, f, L"the maximum research level lies outside 0..5");
  }
  for (int row : {15, 16})
    for (int f = 2; f <= 10; ++f)
      if (Int(row, f) < 0) warn(row, f, L"a negative cost");
  for (int f = 1; f <= 6; ++f)
    if (Int(34, f) < 0) warn(34, f, L"a negative cost");
  for (int row : {68, 69, 70})
    for (int f = 2; f <= 8; ++f)
      if (Int(row, f) < 0) warn(row, f, L"a negative cost");
  for (int f = 1; f <= 3; ++f)
    if (Int(132, f) < 0) warn(132, f, L"a negative cost");
  int weights = 0;
  // Each weight is capped at 1000000 before adding, so five of them cannot overflow the int sum.
  for (int f = 1; f <= 5; ++f) {
    if (Int(129, f) < 0) warn(129, f, L"a negative weight counts as 0");
    else weights += std::min(Int(129, f), 1000000);
  }
  if (weights < 1) warn(129, 1, L"the gun battle weights are all 0; every gun battle lasts five rounds");
  if (Float(131, 6) == 0.0f) warn(131, 6, L"a divisor of 0; the air term of a siege counts as 0");
  if (Float(131, 7) == 0.0f) warn(131, 7, L"a divisor of 0; the strength ratio of a siege counts as 0");
  if (Int(137) < 1) warn(137, 1, L"the turns without supply are below 1; at 0 the cut-off scaling is skipped");
  // The harbour's strength and life are whole numbers.
  for (int f = 3; f <= 4; ++f)
    if (std::fabs(Float(135, f)) >= 2147483648.0f) warn(135, f, L"the value does not fit an int; held at the int range");
  if (Int(166, 2) == 0) warn(166, 2, L"a divisor of 0; the spotting bonus of own ships is skipped");
  if (Int(167, 2) == 0) warn(167, 2, L"a divisor of 0; the spotting bonus of enemy ships is skipped");
}

bool sRulesConstants::LoadText(std::string_view text, bool quiet) {
  // A byte-order mark from an editor would otherwise spoil the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Only lines with content advance the row: comments and empty lines may stand anywhere, but a
  // missing data line moves every later row up by one.
  int row = 1;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // A trailing '\r' is dropped, so CRLF and LF files read alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineLength) {
      if (!quiet) LogF(L"WARNING: consts.csv line %i is longer than 1000 characters; the rest is ignored", lineNumber);
      // The cut comes before the comment and empty checks, which then see only the kept part.
      line = line.substr(0, kMaxLineLength);
    }
    if (!line.empty() && line.front() == '#') continue;
    if (IsEmptyRow(line)) continue;
    if (row <= kRowCount) StoreRow(row, line);
    ++row;
  }
  BuildSupplyBands();
  WarnOfOddValues(quiet);
  // Always true; a short file leaves its later rows as they were.
  return true;
}

bool sRulesConstants::Load(std::wstring_view scenarioFolder, bool quiet) {
  const std::wstring path = L"data\\scenarios\\" + std::wstring(scenarioFolder) + L"\\consts.csv";
  LogLine(L"Opening consts.csv...");
  LogLine(path);
  // A folder name that files::IsSafeComponent refuses is treated like a file that cannot be
  // opened.
  std::FILE* file = files::IsSafeComponent(scenarioFolder) ? files::Open(path, "rb") : nullptr;
  if (!file) {
    // When quiet, a missing file gives false; otherwise loading ends.
    if (quiet) return false;
    LogLine(L"ERROR: unable to open consts.csv");
    tables::FatalLoadExit();
  }
  LogLine(L"consts.csv opened. Reading values...");
  std::string bytes;
  char buf[16384];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) bytes.append(buf, n);
  // A read error is logged, yet the bytes read so far are still parsed.
  if (std::ferror(file)) LogLine(L"ERROR: while reading consts.csv");
  std::fclose(file);
  return LoadText(bytes, quiet);
}
