// The readers and writers of a scenario's and a saved game's tables. Each
// reader fills the game from one file of the load request's folder (a folder
// format whose "%s" is the file name) or ends loading with its log line; each
// writer puts the game's records back into a save folder in the same layout,
// so that read then written gives the file's own bytes.
#pragma once

#include <string>
#include <string_view>

class cGame;
struct sInfoIniData;

namespace tables {

// --- countries.csv -------------------------------------------------------------
// Ids must run 1, 2, 3... in file order: every lookup finds country n at
// index n - 1. Each country reads its own rules from the scenario's
// consts.csv and falls back to a copy of the game's.
void LoadCountries(cGame& game, std::wstring_view folderFormat);
bool WriteCountries(const cGame& game, std::wstring_view folder);

// --- cities.csv, flags.txt, PlayerDefinedPlaces.txt, the city info files, topography.csv
void LoadCities(cGame& game, std::wstring_view folderFormat);
bool WriteCities(const cGame& game, std::wstring_view folder);
void LoadFlags(cGame& game, std::wstring_view folderFormat);
bool WriteFlags(const cGame& game, std::wstring_view folder);
// Optional: a missing file leaves every place empty.
void LoadPlayerDefinedPlaces(cGame& game, std::wstring_view folderFormat);
bool WritePlayerDefinedPlaces(const cGame& game, std::wstring_view folder);
// cities_supply_info.csv, then cities_convoy_info.csv. The cities' per-country
// vectors must already be sized to the number of countries.
void LoadCitiesInfo(cGame& game, std::wstring_view folderFormat);
bool WriteCitiesSupplyInfo(const cGame& game, std::wstring_view folder);
bool WriteCitiesConvoyInfo(const cGame& game, std::wstring_view folder);
// Into the game's strategic moves manager, which must be initialised for the
// countries.
void LoadTopography(cGame& game, std::wstring_view folderFormat);
bool WriteTopography(const cGame& game, std::wstring_view folder);

// --- commanders.csv and unit_names.csv -----------------------------------------
void LoadCommanders(cGame& game, std::wstring_view folderFormat);
bool WriteCommanders(const cGame& game, std::wstring_view folder);
// Sets the countries' unit-name patterns and keeps the file's bytes.
void LoadUnitNames(cGame& game, std::wstring_view folderFormat);
bool WriteUnitNames(const cGame& game, std::wstring_view folder);
// A unit-name pattern is data: one integer conversion ("%d" or "%i", with
// flags and width) takes the number, "%%" is a '%', and anything else is
// printed as it stands.
std::wstring FormatNamePattern(std::wstring_view pattern, int number);

// --- land_units.csv and air_units.csv --------------------------------------------
// The commander in range and the effectiveness of a unit whose table did
// not keep them (a scenario's, or an older save's), until
// DeriveUnsavedUnitValues works them out.
inline constexpr int kInRangeNotSaved = -2;
inline constexpr int kEffectivenessNotSaved = -1;
// Into the game's land-unit and air-unit lists; reserved and carried units
// are moved to their places later in loading.
void LoadLandUnits(cGame& game, std::wstring_view folderFormat);
bool WriteLandUnits(const cGame& game, std::wstring_view folder);
void LoadAirUnits(cGame& game, std::wstring_view folderFormat);
bool WriteAirUnits(const cGame& game, std::wstring_view folder);
// Once every unit, ship and sea node is in place: every commander in range
// and effectiveness that the tables did not keep is worked out as an end
// of impulse does.
void DeriveUnsavedUnitValues(cGame& game);

// --- fleets.csv and naval_units.csv ------------------------------------------------
void LoadFleets(cGame& game, std::wstring_view folderFormat);
bool WriteFleets(const cGame& game, std::wstring_view folder);
void LoadNavalUnits(cGame& game, std::wstring_view folderFormat);
bool WriteNavalUnits(const cGame& game, std::wstring_view folder);
// Every ship of the naval-unit list joins the fleets with its fleet id; a
// ship whose fleet does not exist ends loading.
void LinkShipsToFleets(cGame& game);
// The five id counters from the ids in use; fleets and ships are sorted by id.
void ComputeIdCounters(cGame& game);
// A saved game's: the lists keep the order they were saved in, and each
// counter the save kept goes on from its saved value (never below an id in
// use); a counter it did not keep is taken from the ids in use as above.
// A counter at the top of the int range loads: new ids then take the lowest
// free one.
void ComputeIdCounters(cGame& game, const sInfoIniData& saved);

// --- airship_attacks.csv and airrecon_units.csv (both optional) ------------------
void LoadAirshipAttacks(cGame& game, std::wstring_view folderFormat);
bool WriteAirshipAttacks(const cGame& game, std::wstring_view folder);
void LoadAirReconUnits(cGame& game, std::wstring_view folderFormat);
bool WriteAirReconUnits(const cGame& game, std::wstring_view folder);

// --- ai_data.csv ------------------------------------------------------------------------
void LoadAiData(cGame& game, std::wstring_view folderFormat);
bool WriteAiData(const cGame& game, std::wstring_view folder);

}  // namespace tables
