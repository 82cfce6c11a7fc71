// The game's calendar: impulses within a month, shown to people as a day of
// a 30-day month.
#pragma once

#include <cstdint>
#include <string>

struct sRulesConstants;

struct sGameDate {
  int32_t impulse = 1;
  int32_t month = 9;
  int32_t year = 1939;

  // Impulses of a month (1..12) from row 1 of the rules; never below 1, so
  // the day arithmetic cannot divide by zero.
  static int ImpulsesInMonth(const sRulesConstants& rules, int month);

  // Day 1 for the first impulse; needs the game's rules.
  int GetDayOfMonth() const;
  int GetDayOfMonth(const sRulesConstants& rules) const;
  bool IsBefore(int day, int month, int year) const;
  bool IsSameDay(int day, int month, int year) const;
  bool IsAfter(int day, int month, int year) const;
  bool IsBefore(int day, int month, int year, const sRulesConstants& rules) const;
  bool IsSameDay(int day, int month, int year, const sRulesConstants& rules) const;
  bool IsAfter(int day, int month, int year, const sRulesConstants& rules) const;

  // "day-monthname-year"; a month outside 1..12 shows "?" for its name. A
  // value of its own, as the worker's reports and the screen format at once.
  std::wstring FormatText() const;
  std::wstring FormatText(const sRulesConstants& rules) const;

  // One impulse on; past the month's last impulse into the next month, past
  // December into January of the next year.
  void Advance(const sRulesConstants& rules);
};
