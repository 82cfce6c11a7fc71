// The effect families an option's effects are dispatched to. Each takes the
// effect when its method is one of the family's and returns true; it runs
// under the game lock the dispatch holds.
#pragma once

class cCountry;
struct sEventEffect;
struct sHex;
struct sWezelGrafuMorz;

// "Flag.SetValue" and "Flag.ChangeValue".
bool ExecuteFlagEffect(const sEventEffect& effect);
// The effects that bring units, ships, harbours and commanders into play.
bool ExecuteNewUnitEffect(const sEventEffect& effect);
// The effects on units already in play.
bool ExecuteUnitEffect(const sEventEffect& effect);

// An argument truncated toward zero; false when the double holds no int
// (out of range or not a number), which the effect then logs and skips.
bool TruncatedArgument(double value, int& out);

// The checked arguments shared by the families. Each logs a bad argument
// with the effect's method and XML line and returns false (null): the
// effect is then skipped, so event data never ends a running game.
//
// param[index] truncated toward zero.
bool IntArgument(const sEventEffect& effect, int index, int& out);
// param[index] as a country id 1..N: the country.
cCountry* CountryArgument(const sEventEffect& effect, int index);
// param[index] as a sea-zone id 1..M: the node of the sea graph.
sWezelGrafuMorz* SeaZoneArgument(const sEventEffect& effect, int index);
// param[xIndex], param[yIndex] as a hex of the map: the map's lookup would
// give its first hex for anything off it.
sHex* HexArgument(const sEventEffect& effect, int xIndex, int yIndex, int& x, int& y);
