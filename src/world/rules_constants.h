// The numbers of the game rules that a scenario tunes, read from its
// consts.csv. The game holds one copy and every country its own; each rule
// names the row and field it reads.
//
// consts.csv: a line whose first character is '#' is a comment, and a line
// left empty once white space and every ';' are taken away is skipped. Every
// other line is the next row, 1 to 193. A line is cut at ';' and empty pieces
// are dropped; field 1 is the first non-empty piece. Rows whose values start
// at field 2 carry a label in field 1. "Line start" rows take one number from
// the beginning of the line, so a label may follow it.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

struct sRulesConstants {
  static constexpr int kRowCount = 193;
  static constexpr int kMaxField = 14;
  static constexpr int kMaxSupplyLevel = 50;
  static constexpr int kSupplyBands = 10;

  enum class eSupplyTable : int { A, B, C, D, E, F };

  // Rows 186 to 193: the values that stand when the file ends before them.
  void SetDefaults();

  // Reads data\scenarios\<scenarioFolder>\consts.csv. The game's copy is read
  // with `quiet` clear: a file that cannot be opened ends the process, and
  // each value a rule must guard is pointed out by one WARNING naming its
  // row. A country's copy is read with `quiet` set and the caller takes the
  // game's record when this returns false (the file could not be opened).
  // A malformed value reads as 0; rows the file lacks keep what they held.
  bool Load(std::wstring_view scenarioFolder, bool quiet);
  // Reads the text of a consts.csv already in memory; `quiet` as above.
  bool LoadText(std::string_view text, bool quiet);

  // The value of a row's field (1-based, as the reader counts). Rows and fields
  // outside the table give 0; an int row read as a float is converted, and a
  // float row read as an int is truncated and held to the int range.
  int Int(int row, int field) const;
  float Float(int row, int field) const;
  // For the rows whose only value stands at the line start (or in field 1).
  int Int(int row) const { return Int(row, 1); }
  float Float(int row) const { return Float(row, 1); }

  // The largest of row 73's six hit points, at least 1.
  int MaxShipHitPoints() const { return maxShipHitPoints_; }

  // Supply-band tables A to F by supply level 0 to 50; levels outside that
  // range read the nearest end.
  int SupplyBand(eSupplyTable table, int level) const;

  // How each row stores its values.
  enum class eRowKind : uint8_t { Int, Float, TruncatedFloat };
  struct sRowLayout {
    uint8_t firstField;  // 0: the single value at the line start
    uint8_t lastField;
    eRowKind kind;
  };
  static sRowLayout Layout(int row);

private:
  union uValue {
    int32_t i;
    float f;
  };

  void StoreRow(int row, std::string_view line);
  void BuildSupplyBands();
  void WarnOfOddValues(bool quiet) const;

  uValue values_[kRowCount + 1][kMaxField + 1]{};
  int32_t maxShipHitPoints_ = 1;
  int32_t supplyBands_[6][kMaxSupplyLevel + 1]{};
};

// Countries whose own read fails take a byte copy of the game's record.
static_assert(std::is_trivially_copyable_v<sRulesConstants>);
