// The capture of hexes by a land unit's move: the entered hex and the
// undefended enemy hexes around it change controller, never owner, and the
// move's undo record remembers who held them.
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

void cMap::CaptureHex(int countryId, int x, int y) {
  if (!g_Game || !IsInside(x, y)) return;
  auto take = [&](sHex& hex) {
    RetreatFleetsFromCapturedPort(hex.x, hex.y);
    cGameLockGuard lock(__FILE__, __LINE__);
    g_Game->controller.undo.AddChange(hex.x, hex.y, hex.controller);
    hex.SetController(countryId);
  };
  sHex& entered = *GetHex(x, y);
  if (IsAtWar(countryId, entered.controller)) take(entered);
  for (int d : {0, 3, 1, 2, 4, 5}) {
    sHex* n = GetNeighbourHex(x, y, d);
    if (!n || n->controller == 0 || n->city || !IsAtWar(countryId, n->controller)) continue;
    if (IsEnemyUnitInOrNextTo(countryId, n->x, n->y)) continue;
    take(*n);
  }
}
