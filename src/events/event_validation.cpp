// The load-time checks of comparisons and effects against the vocabularies.
#include <algorithm>

#include "events/event_records.h"
#include "events/event_vocabulary.h"
#include "shell/console_log.h"

bool sEventOperand::Validate() {
  matched = false;
  const bool hasConst = constValue != kEventDoubleNotSet;
  if (method.empty() && !hasConst) {
    LogF(L"ERROR: operand element at line %i has neither 'method' nor 'constValue' attribute. It must have one of "
         L"them defined",
         line);
    return false;
  }
  if (!method.empty() && hasConst) {
    LogF(L"nERROR: operand element at line %i has both 'method' and 'constValue' attributes defined. Only one of "
         L"them can be defined",
         line);
    return false;
  }
  // Every table entry is walked. MatchMethod passes names that differ and fails only when the name
  // matches but a required parameter is missing, so a known method lacking param0 stops here with
  // that parameter's log line.
  for (const sEventMethod& m : OperandMethods()) {
    if (!MatchMethod(m.name, m.numbers)) return false;
  }
  // A constant with no method matches nothing above and still passes; a method with no constant
  // must have matched one entry.
  if (!matched && !hasConst) {
    LogF(L"ERROR: operand element at line %i has unknown method (%s)", line, method);
    return false;
  }
  // This is only a warning: the record still validates and keeps its parameters.
  if (hasConst && HasAnyParameter()) {
    LogF(L"WARNING: operand element at line %i has defined 'constValue' attribute and at least one from "
         L"param0..param9 attributes.",
         line);
  }
  return true;
}

bool sEventOperand::IsValid() const {
  // Validate on a copy: the checks are the load's own, and the record that
  // the worker reads while the main thread draws is not written.
  sEventOperand scratch(*this);
  return scratch.Validate();
}

bool sEventOperand::MatchMethod(std::wstring_view name, int count) {
  // A different name is not a failure; returning true lets Validate go on to the next table entry.
  if (method != name) return true;
  if (!CheckParameters(count)) return false;
  matched = true;
  return true;
}

bool sEventOperand::CheckParameters(int count) const {
  if (count > 9) return false;
  // Only the leading `count` parameters are required: count 2 needs param0 and param1 and ignores
  // param2..param9.
  for (int i = 0; i < count; ++i) {
    if (param[i] == kEventDoubleNotSet) {
      LogF(L"ERROR: param %i for operand at line %i must be defined!", i, line);
      return false;
    }
  }
  return true;
}

bool sEventOperand::HasAnyParameter() const {
  return std::any_of(param.begin(), param.end(), [](double p) { return p != kEventDoubleNotSet; });
}

bool sEventExpression::ValidateOperator() const {
  static constexpr std::wstring_view kOperators[] = {L"equals", L"notEquals",      L"greater",
                                                     L"less",   L"greaterOrEqual", L"lessOrEqual"};
  // The match is exact and case-sensitive against the six names, so "Equals" is logged and
  // rejected.
  if (std::find(std::begin(kOperators), std::end(kOperators), operatorText) != std::end(kOperators)) return true;
  LogF(L"ERROR: attribute 'value' of <operator> at line %i has incorrect value (%s)", operatorLine, operatorText);
  return false;
}

bool sEventEffect::Validate() {
  matched = false;
  // This walks the table the same way as the operand check: a matched name missing a number or a
  // string fails at its first gap, and that gap's line is the one logged.
  for (const sEventMethod& m : EffectMethods()) {
    if (!MatchMethod(m.name, m.numbers, m.strings)) return false;
  }
  if (matched) return true;
  LogF(L"ERROR: Effect at line %i has unknown method (%s)!", line, method);
  return false;
}

bool sEventEffect::MatchMethod(std::wstring_view name, int numbers, int strings) {
  if (method != name) return true;
  if (!CheckParameters(numbers) || !CheckStrings(strings)) return false;
  matched = true;
  return true;
}

bool sEventEffect::CheckParameters(int count) const {
  if (count > 9) return false;
  for (int i = 0; i < count; ++i) {
    if (param[i] == kEventDoubleNotSet) {
      LogF(L"ERROR: param%i for effect at line %i is not defined!", i, line);
      return false;
    }
  }
  return true;
}

bool sEventEffect::CheckStrings(int count) const {
  if (count > 3) return false;
  for (int i = 0; i < count; ++i) {
    if (paramString[i].empty()) {
      LogF(L"ERROR: paramString%i for effect at line %i is not defined!", i, line);
      return false;
    }
  }
  return true;
}
