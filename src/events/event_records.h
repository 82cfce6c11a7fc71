// The records of a scenario's scripted events, as the event files give them:
// an event with its date range, its condition tree and its options, and the
// comparisons and effects inside them, with their load-time checks.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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
  // When `method` is `name`: its first `count` parameters must be set.
  // True for any other name.
  bool MatchMethod(std::wstring_view name, int count);
  bool CheckParameters(int count) const;
  bool HasAnyParameter() const;
};

// A comparison of two operands.
struct sEventExpression {
  sEventOperand left;
  sEventOperand right;
  int operatorLine = kEventIntNotSet;
  // "equals", "notEquals", "greater", "less", "greaterOrEqual" or "lessOrEqual".
  std::wstring operatorText;

  bool ValidateOperator() const;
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
};

struct sEventOption {
  int optionID = -1;
  int chanceAI = -1;  // the computer's weight
  std::wstring description;  // the button's text
  std::wstring tooltip;
  std::vector<sEventEffect> effects;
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
};
