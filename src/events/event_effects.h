// The effect families an option's effects are dispatched to. Each takes the
// effect when its method is one of the family's and returns true; it runs
// under the game lock the dispatch holds.
#pragma once

struct sEventEffect;

// "Flag.SetValue" and "Flag.ChangeValue".
bool ExecuteFlagEffect(const sEventEffect& effect);

// An argument truncated toward zero; false when the double holds no int
// (out of range or not a number), which the effect then logs and skips.
bool TruncatedArgument(double value, int& out);
