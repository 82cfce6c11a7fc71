// War flags and losses between every ordered pair of countries, and each
// country's share of the losses dealt against every other. Country ids run
// from 1 to N.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cCountry;

// Whether countries a and b of the running game are at war. 0 is no country
// (a hex nobody controls), so it is at war with nobody and is not logged; a
// country is never at war with itself; false when no game runs.
bool IsAtWar(int a, int b);

class cRelations {
public:
  // Sizes and clears both matrices for N countries, then reads relations.csv
  // and losses.csv from the folder format (one "%s" for the file name). A
  // missing file or a line naming no valid country ends loading.
  void Load(std::wstring_view folderFormat, int countryCount);
  // Sizes and clears both matrices without reading anything.
  void Reset(int countryCount);

  // The tests read the first country's row; a country is never at war with
  // itself. Ids outside 1..N are logged and refused: false, 0, or no change.
  bool IsAtWar(int a, int b) const;
  void SetWar(int a, int b, bool war);
  void ChangeLosses(int a, int b, float amount);
  float GetLosses(int a, int b) const;
  float GetTotalLossesAgainst(int b) const;
  void UpdateLossesShares();
  float GetLossesShare(int a, int b) const;
  // Clears (c, i) and (i, c) for every i that c is at war with; a war that
  // only i declared on c stays.
  void EndAllWarsOf(int c);

  int GetCountryCount() const { return countryCount; }

  // relations.csv and losses.csv of a save folder, countries in vector order.
  // False when a file could not be written; nothing ends the game.
  bool SaveRelations(std::wstring_view folder, const std::vector<cCountry*>& countries) const;
  bool SaveLosses(std::wstring_view folder, const std::vector<cCountry*>& countries) const;

private:
  struct sCell {
    uint8_t war = 0;
    float losses = 0.0f;
  };
  bool Valid(int id) const { return id >= 1 && id <= countryCount; }
  size_t Index(int a, int b) const { return static_cast<size_t>(a - 1) * countryCount + (b - 1); }
  void LoadMatrix(std::wstring_view folderFormat, bool losses);

  int countryCount = 0;
  std::vector<sCell> cells;
  std::vector<float> lossShares;
};
