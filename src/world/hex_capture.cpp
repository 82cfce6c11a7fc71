// The capture of hexes by a land unit's move: the entered hex and the
// undefended enemy hexes around it change controller, never owner, and the
// move's undo record remembers who held them.
#include "shell/console_log.h"
#include "units/unit.h"
#include "world/city.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Hexes held by no country (id 0) are at war with nobody.

// A unit of a country at war with `countryId` on (x, y) or next to it.
bool EnemyUnitInOrNextTo(cMap& map, int countryId, int x, int y) {
  auto enemyOn = [&](int hx, int hy) {
    if (!map.IsInside(hx, hy)) return false;
    const cJednostka* u = map.GetHex(hx, hy)->unit;
    return u && IsAtWar(countryId, u->country);
  };
  if (enemyOn(x, y)) return true;
  for (int d = 0; d < 6; ++d) {
    int nx = -1, ny = -1;
    cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (enemyOn(nx, ny)) return true;
  }
  return false;
}

// Fleets in a port that changes hands must leave it; fleets come with the
// naval units, and with none in the game there is nothing to do.
void RetreatFleetsFromPort(const sHex& hex) {
  if (!hex.city || (hex.city->type != 2 && hex.city->type != 3) || g_Game->fleets.empty()) return;
  LogF(L"WARNING: fleets leaving the captured port (%i,%i) is not available yet", hex.x, hex.y);
}

void TakeHex(sHex& hex, int countryId) {
  RetreatFleetsFromPort(hex);
  g_Game->controller.undo.AddChange(hex.x, hex.y, hex.controller);
  hex.SetController(countryId);
}

}  // namespace

void cMap::CaptureHex(int countryId, int x, int y) {
  if (!g_Game || !IsInside(x, y)) return;
  sHex& entered = *GetHex(x, y);
  if (IsAtWar(countryId, entered.controller)) TakeHex(entered, countryId);
  for (int d : {0, 3, 1, 2, 4, 5}) {
    int nx = -1, ny = -1;
    GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (!IsInside(nx, ny)) continue;
    sHex& n = *GetHex(nx, ny);
    if (n.controller == 0 || n.city || !IsAtWar(countryId, n.controller)) continue;
    if (EnemyUnitInOrNextTo(*this, countryId, nx, ny)) continue;
    TakeHex(n, countryId);
  }
}
