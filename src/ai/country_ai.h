// The computer opponent of one country. The game owns one per country; its
// turn play comes with the computer opponent itself.
#pragma once

#include "units/air_unit.h"
#include "world/computer_player.h"

class cCountry;

class cCountryAI : public cComputerPlayer, public cEnemyLandQueries {
public:
  explicit cCountryAI(cCountry* country) : country_(country) {}
  ~cCountryAI() override = default;
  cCountryAI(const cCountryAI&) = delete;
  cCountryAI& operator=(const cCountryAI&) = delete;

  // Plays one computer turn of the acting country on the worker thread.
  // Until the computer opponent plays, the turn ends at once.
  void PlayTurn() override;

  // Over the opponent's list of enemy land units, which comes with the
  // computer opponent; until then the largest int and 0.
  int GetDistanceToNearestEnemyLandUnit(int column, int row) const override;
  int CountEnemyLandUnitsNear(int column, int row, int distance) const override;

  cCountry* country() const { return country_; }

private:
  cCountry* country_;
};
