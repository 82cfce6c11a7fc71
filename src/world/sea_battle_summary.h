// What a play-by-e-mail game keeps of each sea battle for the players who
// were not there: the ships of both sides, the opening stage and who fought.
#pragma once

#include <set>
#include <string>

struct sSeaBattleSummary {
  std::wstring attackers;     // ship names, one a line
  std::wstring defenders;     // ship names, one a line
  std::wstring openingLines;  // the carrier and submarine attacks
  // The participating countries with an e-mail player; the second set is
  // not filled by the battle.
  std::set<int> countries;
  std::set<int> otherCountries;
};
