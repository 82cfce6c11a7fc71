// Supply at the end of an impulse: which units and cities each country can
// supply over land, through Mulberry harbours and by ship.
#pragma once

class cSupplyCalculator {
public:
  // The whole calculation over land; the end of the impulse follows it with
  // the Mulberry and the ship passes.
  void Run();
  void DrawMulberrySupply();
  void DrawShipSupply();
};
