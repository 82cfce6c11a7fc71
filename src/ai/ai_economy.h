// What the computer's purchase phase keeps between deciding and buying.
#pragma once

class cJednostkaLadowa;
class cJednostkaLotnicza;

// The units and the research chosen by one decision of the purchase phase:
// codes 2, 3 and 4 of the queue buy what stands here, so they never outlive
// the phase.
struct sAIPurchaseChoice {
  cJednostkaLotnicza* airUnit = nullptr;
  float airCost = 0.0f;
  cJednostkaLadowa* landUnit = nullptr;
  float landCost = 0.0f;
  float researchCost = 0.0f;
  int tech = -1;
};
