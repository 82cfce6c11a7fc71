// The checks of comparisons and effects against the two vocabularies, each
// with the exact line an author reads in the log.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "events/event_vocabulary.h"
#include "shell/log_capture.h"

namespace {

sEventOperand OperandOf(const std::wstring& method, std::vector<double> params, double constValue = kEventDoubleNotSet) {
  sEventOperand o;
  o.line = 7;
  o.method = method;
  o.constValue = constValue;
  for (size_t i = 0; i < params.size(); ++i) o.param[i] = params[i];
  return o;
}

sEventEffect EffectOf(const std::wstring& method, int numbers, std::vector<std::wstring> strings = {}) {
  sEventEffect e;
  e.line = 12;
  e.method = method;
  for (int i = 0; i < numbers; ++i) e.param[i] = i;
  for (size_t i = 0; i < strings.size(); ++i) e.paramString[i] = strings[i];
  return e;
}

TEST(EventVocabulary, NamesAreUniqueAndEffectsAreNoOperands) {
  // The counts pin the sizes of both vocabularies, so adding or removing a method means updating
  // these numbers.
  EXPECT_EQ(OperandMethods().size(), 55u);
  EXPECT_EQ(EffectMethods().size(), 113u);
  std::set<std::wstring_view> operands, effects;
  for (const sEventMethod& m : OperandMethods()) {
    EXPECT_TRUE(operands.insert(m.name).second) << text::WideToUtf8(m.name);
    EXPECT_LE(m.numbers, 3);
  }
  for (const sEventMethod& m : EffectMethods()) {
    EXPECT_TRUE(effects.insert(m.name).second) << text::WideToUtf8(m.name);
    // The operand loop has already filled the operands set, so this check sees every operand name.
    EXPECT_FALSE(operands.count(m.name)) << text::WideToUtf8(m.name);
    EXPECT_LE(m.numbers, 9);
    EXPECT_LE(m.strings, 3);
  }
  // The Find functions return a method's index in its vocabulary, or -1 when the name is not in
  // that vocabulary.
  EXPECT_EQ(FindOperandMethod(L"Hex.ControlledByAliance"), 14) << "the spelling authors use";
  EXPECT_EQ(FindEffectMethod(L"Country.ChangeAICarrierTargetsPriorities"), 112);
  EXPECT_EQ(FindOperandMethod(L"Country.ChangeAICarrierTargetsPriorities"), -1);
}

TEST(EventValidation, OperandsAndOperators) {
  struct Case {
    const char* what;
    sEventOperand operand;
    bool valid;
    std::wstring line;  // the one line logged; empty for none
  };
  // Each expected line is compared character for character, so any change to a message's wording
  // must be mirrored here.
  const Case cases[] = {
      {"a query with its parameters", OperandOf(L"Country.HasWarWithCountry", {2, 1}), true, L""},
      {"a query without parameters", OperandOf(L"Game.GetCurrentTurn", {}), true, L""},
      {"a constant", OperandOf(L"", {}, 30), true, L""},
      {"a constant with a parameter", OperandOf(L"", {0, 1}, 30), true,
       L"WARNING: operand element at line 7 has defined 'constValue' attribute and at least one from param0..param9 "
       L"attributes."},
      {"neither", OperandOf(L"", {1}), false,
       L"ERROR: operand element at line 7 has neither 'method' nor 'constValue' attribute. It must have one of them "
       L"defined"},
      {"both", OperandOf(L"Flag.GetValue", {1}, 0), false,
       L"nERROR: operand element at line 7 has both 'method' and 'constValue' attributes defined. Only one of them "
       L"can be defined"},
      {"the second country missing", OperandOf(L"Country.HasWarWithCountry", {2}), false,
       L"ERROR: param 1 for operand at line 7 must be defined!"},
      {"a gap before the last parameter", OperandOf(L"Hex.ControlledByCountry", {3, kEventDoubleNotSet, 1}), false,
       L"ERROR: param 1 for operand at line 7 must be defined!"},
      {"a name in the wrong case", OperandOf(L"flag.GetValue", {1}), false,
       L"ERROR: operand element at line 7 has unknown method (flag.GetValue)"},
      {"an effect's name", OperandOf(L"Country.SetAICarrierTargetsPriorities", {1, 2, 3}), false,
       L"ERROR: operand element at line 7 has unknown method (Country.SetAICarrierTargetsPriorities)"},
      {"a name with a percent sign", OperandOf(L"%s%n%x", {}), false,
       L"ERROR: operand element at line 7 has unknown method (%s%n%x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    sEventOperand o = c.operand;
    EXPECT_EQ(o.Validate(), c.valid);
    // matched is set only for a valid operand that names a method. A constant operand is valid but
    // leaves matched false.
    EXPECT_EQ(o.matched, c.valid && !o.method.empty());
    const auto lines = log.Lines();
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      EXPECT_EQ(lines, std::vector<std::wstring>{c.line});
    }
  }

  testutil::LogCapture log;
  sEventExpression e;
  e.operatorLine = 9;
  // The six names are accepted only exactly as written. A change of case, a leading space, an
  // empty name or a symbol is rejected.
  for (const wchar_t* op : {L"equals", L"notEquals", L"greater", L"less", L"greaterOrEqual", L"lessOrEqual"}) {
    e.operatorText = op;
    EXPECT_TRUE(e.ValidateOperator());
  }
  for (const wchar_t* op : {L"Equals", L" equals", L"", L"=="}) {
    e.operatorText = op;
    EXPECT_FALSE(e.ValidateOperator());
  }
  // Each of the four rejections logs one line, so there are four lines in all. Only the first is
  // checked word for word.
  EXPECT_EQ(log.Count(L"ERROR: attribute 'value' of <operator> at line 9 has incorrect value (Equals)"), 1);
  EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(EventValidation, Effects) {
  struct Case {
    const char* what;
    sEventEffect effect;
    bool valid;
    std::wstring line;
  };
  const Case cases[] = {
      {"its numbers", EffectOf(L"Flag.SetValue", 2), true, L""},
      {"more than it needs", EffectOf(L"Flag.SetValue", 10, {L"a", L"b", L"c", L"d"}), true, L""},
      {"an accepted name that does nothing", EffectOf(L"Hex.AddRailroads", 2), true, L""},
      {"nine numbers", EffectOf(L"Country.SetAICarrierTargetsPriorities", 9), true, L""},
      {"a number short", EffectOf(L"Country.SetAICarrierTargetsPriorities", 8), false,
       L"ERROR: param8 for effect at line 12 is not defined!"},
      {"its name missing", EffectOf(L"Hex.AddLandUnit", 6), false,
       L"ERROR: paramString0 for effect at line 12 is not defined!"},
      {"numbers are checked before strings", EffectOf(L"Commander.AddNew", 2), false,
       L"ERROR: param2 for effect at line 12 is not defined!"},
      {"a name in the wrong case", EffectOf(L"flag.SetValue", 2), false,
       L"ERROR: Effect at line 12 has unknown method (flag.SetValue)!"},
      {"a name with a space", EffectOf(L"Flag.SetValue ", 2), false,
       L"ERROR: Effect at line 12 has unknown method (Flag.SetValue )!"},
      {"an operand's name", EffectOf(L"Flag.GetValue", 2), false,
       L"ERROR: Effect at line 12 has unknown method (Flag.GetValue)!"},
      {"no name", EffectOf(L"", 2), false, L"ERROR: Effect at line 12 has unknown method ()!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    sEventEffect e = c.effect;
    EXPECT_EQ(e.Validate(), c.valid);
    // Every effect case names a method, so for effects matched always equals valid.
    EXPECT_EQ(e.matched, c.valid);
    const auto lines = log.Lines();
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      EXPECT_EQ(lines, std::vector<std::wstring>{c.line});
    }
  }
}

}  // namespace
