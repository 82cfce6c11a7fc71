// The effect families an option's effects are dispatched to. Each takes the
// effect when its method is one of the family's and returns true; it runs
// under the game lock the dispatch holds.
#pragma once

#include <cstdint>

class cCountry;
struct sEventEffect;
struct sHex;

// "Flag.SetValue" and "Flag.ChangeValue".
bool ExecuteFlagEffect(const sEventEffect& effect);

// A country's points, politics, technology, doctrine, weather factors and
// upkeep; its alliance entry, wars, peace, leaning and active flag; the
// hand-over of a whole territory.
bool ExecuteCountryEffect(const sEventEffect& effect);

// The computer opponent's settings of a country, and the carrier priorities
// of every country.
bool ExecuteAISettingsEffect(const sEventEffect& effect);

// An argument truncated toward zero; false when the double holds no int
// (out of range or not a number), which the effect then logs and skips.
bool TruncatedArgument(double value, int& out);

// The checked arguments every family reads. Each logs a failure with the
// method and the effect's XML line, and the effect is then skipped: bad data
// in an event file never ends a running game nor writes outside a table.

// Argument i truncated toward zero.
bool IntArgument(const sEventEffect& effect, int i, int& out);
// Argument i in single precision; a value beyond the float range fails.
bool FloatArgument(const sEventEffect& effect, int i, float& out);
// `base` + `delta` when the sum stays an int; the failure names the field.
bool IntSum(const sEventEffect& effect, int32_t base, int delta, const wchar_t* field, int32_t& out);
// The country that argument i names, 1 to the number of countries; null for
// any other id.
cCountry* CountryArgument(const sEventEffect& effect, int i);
// The hex at column argument `xi` and row argument `yi`; null off the map.
sHex* HexArgument(const sEventEffect& effect, int xi, int yi);
