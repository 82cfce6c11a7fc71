/*
 * Turns the game date's impulse counter into a day of a 30-day month, and compares and formats
 * dates by that day. The number of impulses in each month comes from rules row 1. Each overload
 * without rules uses the running game's rules, or default rules when no game exists.
 */
#include "world/game_date.h"

#include "platform/text.h"
#include "world/rules_constants.h"
#include "shell/text_base.h"
#include "world/game.h"

namespace {

// The game's copy when a game exists; a calendar without a game (tools) falls
// back to defaults that give one impulse a month.
const sRulesConstants& GameRules() {
  // Built once and kept for the life of the program, so the returned reference never dangles.
  static const sRulesConstants empty{};
  return g_Game ? g_Game->rules : empty;
}

}  // namespace

int sGameDate::ImpulsesInMonth(const sRulesConstants& rules, int month) {
  // A month outside 1..12, or a rules value below 1, counts as one impulse. This keeps the
  // divisions in GetDayOfMonth away from zero.
  if (month < 1 || month > 12) return 1;
  const int t = rules.Int(1, month);
  return t < 1 ? 1 : t;
}

int sGameDate::GetDayOfMonth(const sRulesConstants& rules) const {
  const int t = ImpulsesInMonth(rules, month);
  // Integer arithmetic spreads the impulses over 30 days. With 3 impulses, impulse 1 is day 1,
  // impulse 2 is day 11 and impulse 3 is day 21. With 4 impulses, impulse 2 is 60/4 − 30/4 + 1 =
  // 15 − 7 + 1 = day 9.
  return impulse * 30 / t - 30 / t + 1;
}

int sGameDate::GetDayOfMonth() const { return GetDayOfMonth(GameRules()); }

bool sGameDate::IsBefore(int d, int m, int y, const sRulesConstants& rules) const {
  // Compares the year first, then the month, then the derived day.
  if (year != y) return year < y;
  if (month != m) return month < m;
  return GetDayOfMonth(rules) < d;
}

bool sGameDate::IsSameDay(int d, int m, int y, const sRulesConstants& rules) const {
  return year == y && month == m && GetDayOfMonth(rules) == d;
}

bool sGameDate::IsAfter(int d, int m, int y, const sRulesConstants& rules) const {
  // After means neither the same day nor before it.
  if (IsSameDay(d, m, y, rules)) return false;
  return !IsBefore(d, m, y, rules);
}

bool sGameDate::IsBefore(int d, int m, int y) const { return IsBefore(d, m, y, GameRules()); }
bool sGameDate::IsSameDay(int d, int m, int y) const { return IsSameDay(d, m, y, GameRules()); }
bool sGameDate::IsAfter(int d, int m, int y) const { return IsAfter(d, m, y, GameRules()); }

std::wstring sGameDate::FormatText(const sRulesConstants& rules) const {
  static const char* const kMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
  const std::wstring name = (month >= 1 && month <= 12) ? TextBase().GetText(kMonths[month - 1]) : L"?";
  std::wstring out = text::Format(L"%s-%s-%s", text::Format(L"%i", GetDayOfMonth(rules)), name, text::Format(L"%i", year));
  // The text is capped at 59 characters.
  if (out.size() > 59) out.resize(59);
  return out;
}

std::wstring sGameDate::FormatText() const { return FormatText(GameRules()); }

void sGameDate::Advance(const sRulesConstants& rules) {
  ++impulse;
  // The month's length is read with the current month, before the month may roll over.
  if (impulse > ImpulsesInMonth(rules, month)) {
    impulse = 1;
    ++month;
    if (month > 12) {
      month = 1;
      ++year;
    }
  }
}
