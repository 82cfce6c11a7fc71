// The names an event file may use: the game queries a comparison may read and
// the effects an option may carry, each with the number of leading arguments
// that must be given. Names are compared exactly, case and all.
#pragma once

#include <span>
#include <string_view>

struct sEventMethod {
  std::wstring_view name;
  int numbers;  // param0 .. param(numbers - 1) must be set
  int strings;  // paramString0 .. paramString(strings - 1) must not be empty
};

// In the order the checks walk them.
std::span<const sEventMethod> OperandMethods();
std::span<const sEventMethod> EffectMethods();

// The position of a name in its table, or -1.
int FindOperandMethod(std::wstring_view name);
int FindEffectMethod(std::wstring_view name);
