// Supply comes with its own rules. Until then every unit and city keeps the
// supply its files give it, and the passes change nothing; they stay quiet,
// since the loading of every game runs them once.
#include "rules/supply_calculator.h"

void cSupplyCalculator::Run() {}
void cSupplyCalculator::DrawMulberrySupply() {}
void cSupplyCalculator::DrawShipSupply() {}
