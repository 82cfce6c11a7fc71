// The effect families an option's effects are dispatched to. Each takes the
// effect when its method is one of the family's and returns true; it runs
// under the game lock the dispatch holds.
#pragma once

#include <cstddef>
#include <cstdint>

class cCountry;
struct sEventEffect;
struct sHex;
struct sWezelGrafuMorz;

// "Flag.SetValue" and "Flag.ChangeValue".
bool ExecuteFlagEffect(const sEventEffect& effect);
// Stripes of hexes, forts, cities, ports, snow and mud areas, convoys and the
// view ("HexStripe.*", "Hex.*FortLevel", "City.*", "Port.*", "New.*Area",
// "Country.AddConvoy", "Country.RemoveConvoy", "View.CenterAt").
bool ExecuteMapEffect(const sEventEffect& effect);
// The effects that bring units, ships, harbours and commanders into play.
bool ExecuteNewUnitEffect(const sEventEffect& effect);
// The effects on units already in play.
bool ExecuteUnitEffect(const sEventEffect& effect);

// One method of a family and the code that runs it.
struct sEffectBlock {
  const wchar_t* method;
  void (*run)(const sEventEffect&);
};
// Runs the block of the effect's method, once the game has a map; false when
// none of the `count` blocks is the effect's.
bool RunEffectBlock(const sEffectBlock* blocks, std::size_t count, const sEventEffect& effect);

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

// The argument readers every family shares. Each returns what the argument
// names, or fails with one ERROR line naming the method and its XML line, so
// that the caller only skips the effect: bad data never stops a running game.
//
// param[index] truncated toward zero; false when it holds no int.
bool IntArgument(const sEventEffect& effect, int index, int& out);
// The country with the id in param[index]; null when the id is not one of the
// game's 1..N.
cCountry* CountryArgument(const sEventEffect& effect, int index);
// The hex at column param[xIndex], row param[yIndex]; null off the map (the
// map's lookup would give its first hex, which the effect must not change).
sHex* HexArgument(const sEventEffect& effect, int xIndex, int yIndex);
// The same, with the hex's coordinates in x and y when it is found.
sHex* HexArgument(const sEventEffect& effect, int xIndex, int yIndex, int& x, int& y);
// The sea zone with the id in param[index], counted from 1; null for none.
sWezelGrafuMorz* SeaZoneArgument(const sEventEffect& effect, int index);
// param[index] in single precision; false beyond the float range.
bool FloatArgument(const sEventEffect& effect, int index, float& out);
// `base` + `delta` when the sum stays an int; the failure names the field.
bool IntSum(const sEventEffect& effect, int32_t base, int delta, const wchar_t* field, int32_t& out);
