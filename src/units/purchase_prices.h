// What a country pays in production points for a new unit or for more
// strategic movement, sea transport or amphibious invasion points. The
// player's purchase dialog and the computer opponent price alike.
#pragma once

class cCountry;

namespace purchase {
// A new unit of a type at a level (1..5; ships have no level and ignore it):
// land types 0..6, air types 20..22, ship types 40..43. 0 for another type.
float UnitPrice(const cCountry& country, int type, int level);
// One strategic movement point, ten sea transport points, one amphibious
// invasion point: each dearer the more the country already holds.
float SmpPrice(const cCountry& country);
float StpPrice(const cCountry& country);
float AipPrice(const cCountry& country);
}  // namespace purchase
