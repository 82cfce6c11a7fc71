// The air and naval counters until the map drawing draws them: nothing is
// drawn. This file goes when the counters come.
#include "units/air_unit.h"
#include "units/naval_unit.h"

void cJednostkaLotnicza::DrawCounter() {}
void cJednostkaLotnicza::DrawCounterInRect(float, float, float, float) {}
void cJednostkaMorska::DrawCounter(float, float, float, bool, int) {}
void cJednostkaMorska::DrawCounterInRect(float, float, float, float) {}
