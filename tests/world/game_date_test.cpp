/*
 * Tests of sGameDate against a rules record whose impulses per month are 1, 2, 4, 3, then 4
 * through October, 3 in November and 2 in December. They cover the day of the month each impulse
 * stands for, comparison with calendar dates, stepping through impulses, months and the turn of
 * the year, and the date text. Rules() builds that record once, and every test passes it in.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "world/game_date.h"

namespace {

// Impulses per month: January 1, February 2, March 4, ..., November 3, December 2.
const sRulesConstants& Rules() {
  // Static, so the fixture file is read and parsed only on the first call.
  static const sRulesConstants rules = worldtest::FixtureRules("1;2;4;3;4;4;4;4;4;4;3;2");
  return rules;
}

TEST(GameDate, DayOfMonthFollowsTheImpulsesOfThatMonth) {
  struct Case {
    int month, impulse, day;
  } cases[] = {{1, 1, 1},  {2, 1, 1},  {2, 2, 16}, {3, 1, 1},  {3, 2, 9},  {3, 3, 16},
               {3, 4, 24}, {4, 2, 11}, {4, 3, 21}, {11, 1, 1}, {12, 1, 1}, {12, 2, 16}};
  for (const Case& c : cases) {
    sGameDate d;
    d.month = c.month;
    d.impulse = c.impulse;
    EXPECT_EQ(d.GetDayOfMonth(Rules()), c.day) << "month " << c.month << " impulse " << c.impulse;
  }
}

TEST(GameDate, ComparesCalendarDays) {
  sGameDate d;
  d.impulse = 2;
  d.month = 3;
  d.year = 1940;  // day 9
  EXPECT_TRUE(d.IsSameDay(9, 3, 1940, Rules()));
  EXPECT_FALSE(d.IsBefore(9, 3, 1940, Rules()));
  EXPECT_FALSE(d.IsAfter(9, 3, 1940, Rules()));
  EXPECT_TRUE(d.IsBefore(10, 3, 1940, Rules()));
  EXPECT_TRUE(d.IsAfter(8, 3, 1940, Rules()));
  EXPECT_TRUE(d.IsBefore(1, 1, 1941, Rules()));
  EXPECT_TRUE(d.IsBefore(1, 4, 1940, Rules()));
  // February 30 is only a number to compare against: day 9 of March is after it.
  EXPECT_TRUE(d.IsAfter(30, 2, 1940, Rules()));
  EXPECT_TRUE(d.IsAfter(31, 12, 1939, Rules()));
}

TEST(GameDate, AdvanceRunsThroughMonthsAndTheTurnOfTheYear) {
  sGameDate d;
  d.impulse = 1;
  d.month = 11;
  d.year = 1940;
  std::vector<std::tuple<int, int, int>> seen;
  for (int i = 0; i < 7; ++i) {
    d.Advance(Rules());
    seen.emplace_back(d.impulse, d.month, d.year);
  }
  const std::vector<std::tuple<int, int, int>> expected = {
      {2, 11, 1940}, {3, 11, 1940}, {1, 12, 1940}, {2, 12, 1940}, {1, 1, 1941}, {1, 2, 1941}, {2, 2, 1941}};
  EXPECT_EQ(seen, expected);
}

TEST(GameDate, NewGameStartsInSeptember1939AndFormatsTheDay) {
  sGameDate d;
  EXPECT_EQ(d.impulse, 1);
  EXPECT_EQ(d.month, 9);
  EXPECT_EQ(d.year, 1939);
  EXPECT_EQ(d.FormatText(Rules()), L"1-september-1939");  // no text base loaded: the key is the text
  d.month = 13;
  EXPECT_EQ(d.FormatText(Rules()), L"1-?-1939");
}

TEST(GameDate, EachFormattedDateIsItsOwnText) {
  // The worker's reports and the screen format dates at once: one call's
  // text must not change under the other.
  sGameDate d;
  const std::wstring& first = d.FormatText(Rules());
  d.year = 1944;
  const std::wstring& second = d.FormatText(Rules());
  EXPECT_EQ(first, L"1-september-1939");
  EXPECT_EQ(second, L"1-september-1944");
}

}  // namespace
