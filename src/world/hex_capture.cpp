// The capture of hexes by a land unit's move: the entered hex and the
// undefended enemy hexes around it change controller, never owner, and the
// move's undo record remembers who held them. Fleets leave a port that
// changes hands.
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "units/unit.h"
#include "shell/game_lock.h"
#include "world/city.h"
#include "world/game.h"
#include "world/map.h"

void cMap::RetreatFleetsFromCapturedPort(int x, int y) {
  if (!g_Game || !IsInside(x, y)) return;
  const cCity* city = GetHex(x, y)->city;
  if (!city || !city->IsPort()) return;
  const int node = g_Game->seaGraph.FindNodeAtMainHex(x, y);
  if (node < 0) {
    // Bad scenario data, found in play: the port changes hands and its
    // fleets stay where they are.
    LogLine(text::Format(TextBase().GetText("critical_error!_port_%s_(%i,%i)_not_found_in_sea_graph!"), city->name, x,
                         y));
    return;
  }
  for (const auto& fleet : g_Game->fleets) {
    if (fleet->seaNode != node) continue;
    // A fleet with no sea zone beside its port stays in it.
    if (!fleet->LeaveEnemyPort())
      LogLine(text::Format(L"ERROR: %s cannot retreat to adjacent seazone from captured port!", fleet->name));
  }
}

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
