// Supply comes with its own rules; until then every unit keeps the supply it
// has and the passes say so once per impulse.
#include "rules/supply_calculator.h"

#include "shell/console_log.h"

void cSupplyCalculator::Run() { LogLine(L"WARNING: the supply calculation is not available yet"); }
void cSupplyCalculator::DrawMulberrySupply() { LogLine(L"WARNING: supply through Mulberry harbours is not available yet"); }
void cSupplyCalculator::DrawShipSupply() { LogLine(L"WARNING: supply by ship is not available yet"); }
