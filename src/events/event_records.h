// The records of a scenario's scripted events, as the event files give them:
// an event with its date range, its condition tree and its options, and the
// comparisons and effects inside them, with their load-time checks.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct sGameDate;
struct sRulesConstants;

// What a field holds until the file sets it: dates and lines take the int,
// numeric parameters and constants the double (so that exact value cannot be
// passed from a file), texts stay empty.
inline constexpr int kEventIntNotSet = -2147483647;  // 0x80000001
inline constexpr double kEventDoubleNotSet = -2147483647.0;

inline constexpr int kEventParamCount = 10;
inline constexpr int kEventStringCount = 4;

// One side of a comparison: a constant or a named query of the game.
struct sEventOperand {
  bool matched = false;  // set by Validate when `method` is an operand
  int line = kEventIntNotSet;
  std::wstring method;
  double constValue = kEventDoubleNotSet;
  std::array<double, kEventParamCount> param;

  sEventOperand() { param.fill(kEventDoubleNotSet); }

  // Exactly one of `method` and `constValue`, and an operand's required
  // parameters; each failure logs its own line.
  bool Validate();
  // The same checks, leaving the record untouched: the run-time check before
  // every evaluation, which reads while the main thread draws.
  bool IsValid() const;
  // When `method` is `name`: its first `count` parameters must be set.
  // True for any other name.
  bool MatchMethod(std::wstring_view name, int count);
  bool CheckParameters(int count) const;
  bool HasAnyParameter() const;

  // The value: the constant, or the named query of the running game. An
  // argument that names nothing in the game (a country, sea node, commander,
  // hex, flag, tech field or list position that does not exist, or a number
  // outside the int range) gives 0 with one log line naming the XML line.
  // Reads only, without the game lock; the developer's box is the exception:
  // it is pushed under the lock and waited for without it.
  double Resolve() const;
};

// A comparison of two operands.
struct sEventExpression {
  sEventOperand left;
  sEventOperand right;
  int operatorLine = kEventIntNotSet;
  // "equals", "notEquals", "greater", "less", "greaterOrEqual" or "lessOrEqual".
  std::wstring operatorText;

  bool ValidateOperator() const;
  // Both operands and the operator are checked again (a failure is logged and
  // the comparison is false; the game goes on), then the left operand is
  // resolved before the right and the two doubles compared exactly.
  bool Evaluate() const;
  // The left operand's method name.
  std::wstring Describe() const;
};

// "and" (all must hold) or "or" (one suffices) over comparisons and nested
// conditions; the comparisons come first, whatever the order in the file.
// Empty, it holds.
struct sEventCondition {
  enum eCombine : int { kAll = 0, kAny = 1 };
  int combine = kAll;
  std::vector<sEventExpression> expressions;
  std::vector<sEventCondition> subConditions;

  bool IsEmpty() const { return expressions.empty() && subConditions.empty(); }
  // Stops at the first comparison or nested condition that settles it. On
  // the worker thread during the events check, without the game lock.
  bool Evaluate() const;
  // The nested conditions, then the comparisons, joined by "AND" or "OR"
  // lines indented by the nesting depth.
  std::wstring Describe() const;
};

// One named change of the game with its arguments.
struct sEventEffect {
  bool matched = false;  // set by Validate when `method` is an effect
  int line = kEventIntNotSet;
  std::wstring method;
  std::array<double, kEventParamCount> param;
  std::array<std::wstring, kEventStringCount> paramString;

  sEventEffect() { param.fill(kEventDoubleNotSet); }

  // The method must be an effect and its required numbers and strings set;
  // only the first failure is logged.
  bool Validate();
  bool MatchMethod(std::wstring_view name, int numbers, int strings);
  bool CheckParameters(int count) const;
  bool CheckStrings(int count) const;
  // "Method(1, 2, \"text\")  #line: n" and a line feed; the numbers and the
  // strings each up to the first one not set.
  std::wstring Describe() const;
  // Changes the running game under the game lock. A family not built yet
  // logs one WARNING naming the method; a bad argument is logged and skipped.
  void Execute() const;
};

struct sEventOption {
  int optionID = -1;
  int chanceAI = -1;  // the computer's weight
  std::wstring description;  // the button's text
  std::wstring tooltip;
  std::vector<sEventEffect> effects;

  std::wstring Describe() const;
};

// One scripted event. A plain value: a copy holds its own condition tree
// and options.
class cEvent {
public:
  int eventID = 0;
  int countryID = 0;
  int visibleByPlayer = 0;
  int oneTimeChecking = 0;
  int enableInPbem = 1;
  int beginDay = kEventIntNotSet, beginMonth = kEventIntNotSet, beginYear = kEventIntNotSet;
  int endDay = kEventIntNotSet, endMonth = kEventIntNotSet, endYear = kEventIntNotSet;
  std::wstring title;
  std::wstring description;
  std::wstring image;  // a picture below data/events; empty for none
  sEventCondition condition;
  // Addressed by their 1-based position, not by optionID.
  std::vector<sEventOption> options;

  int GetOptionCount() const { return static_cast<int>(options.size()); }
  // The texts of option n (1-based); both outputs stay as they were when
  // there is no such option.
  void GetOptionTexts(int n, std::wstring& description, std::wstring& tooltip) const;
  // Whether the date lies within the event's days; a bound whose day is not
  // set is open. The bound days themselves belong to the range.
  bool IsInDateRange(const sGameDate& date, const sRulesConstants& rules) const;
  // The computer's draw by the options' weights: the 1-based position, or -1
  // when no option weighs more than 0.
  int ChooseOptionForAI() const;
  // Empties the game's queued texts, then runs option n's effects in order
  // (each under the game lock). False, with nothing changed, when there is
  // no option n.
  bool ExecuteOption(int n) const;
  // The listing of the event for its description file. Main thread only.
  std::wstring Describe() const;
};
