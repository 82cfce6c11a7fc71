// How an event's condition tree is decided: "and" and "or" over comparisons
// and nested conditions, each comparison checked again and then compared on
// its two resolved operands.
#include <string_view>

#include "events/event_records.h"
#include "shell/console_log.h"

bool sEventCondition::Evaluate() const {
  if (IsEmpty()) return true;
  // The comparisons always come before the nested conditions, so an author
  // can put a cheap test first and keep a costly subtree (or the developer's
  // box) from running at all.
  if (combine == kAny) {
    for (const sEventExpression& e : expressions) {
      if (e.Evaluate()) return true;
    }
    for (const sEventCondition& c : subConditions) {
      if (c.Evaluate()) return true;
    }
    return false;
  }
  for (const sEventExpression& e : expressions) {
    if (!e.Evaluate()) return false;
  }
  for (const sEventCondition& c : subConditions) {
    if (!c.Evaluate()) return false;
  }
  return true;
}

bool sEventExpression::Evaluate() const {
  // All three are checked, so the author sees every fault of the comparison.
  const bool leftOk = left.IsValid();
  const bool rightOk = right.IsValid();
  const bool operatorOk = ValidateOperator();
  if (!leftOk || !rightOk || !operatorOk) {
    // Loading refuses such a comparison, so this is never met with a file's
    // data; a running game is never ended for it: the comparison fails.
    LogLine(L"CRITICAL: Expression was incorrect. Terminating program. See errors above.");
    return false;
  }
  LogLine(L"Expression OK, starting resolving it...");
  // Left first: the random draws and the developer's box happen in this order.
  const double l = left.Resolve();
  const double r = right.Resolve();
  const std::wstring_view op = operatorText;
  if (op == L"equals") return l == r;
  if (op == L"notEquals") return l != r;
  if (op == L"greater") return l > r;
  if (op == L"less") return l < r;
  if (op == L"greaterOrEqual") return l >= r;
  if (op == L"lessOrEqual") return l <= r;
  return false;
}
