/*
 * Passes each input-router call on to the global cursor, the running game, its player controller
 * or its map. Every call except TrackMouse first checks that a game (and where needed a map)
 * exists, and does nothing or returns -1, false, {-1,-1}, an empty list or no unit when it does
 * not. The commands in force sit behind a file-local pointer that starts at a static instance of
 * this class. SetGameCommands swaps it, and null puts that instance back, so GameCommands can
 * always dereference it.
 */
#include "ui/game_commands.h"

#include "shell/cursor.h"
#include "ui/app_shell.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {
cGameCommands g_ownCommands;
cGameCommands* g_commands = &g_ownCommands;

cMap* TheMap() { return g_Game ? g_Game->map : nullptr; }
}  // namespace

cGameCommands& GameCommands() { return *g_commands; }
void SetGameCommands(cGameCommands* commands) { g_commands = commands ? commands : &g_ownCommands; }

void cGameCommands::TrackMouse(bool left, bool right, int x, int y) { g_Cursor.TrackMouse(left, right, x, y); }

void cGameCommands::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  if (g_Game) g_Game->OnGuiEvent(event, controlId, control);
}

int cGameCommands::ActingCountry() {
  return g_Game && g_Game->controller.country ? g_Game->controller.country->id : -1;
}

void cGameCommands::ExecutePlayerAction(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta,
                                        int x, int y) {
  if (g_Game) g_Game->ExecutePlayerAction(left, right, middle, side1, side2, wheelDelta, x, y);
}

namespace {
// The unit's address travels only as an opaque key. MarkMovementRange matches it by address
// against the land list and never dereferences it.
sTabUnit TabUnitOf(const cJednostka& u) { return {&u, u.country, u.category, u.actionPoints, u.x, u.y}; }
}  // namespace

std::vector<sTabUnit> cGameCommands::LandUnits() {
  std::vector<sTabUnit> out;
  if (!g_Game) return out;
  out.reserve(g_Game->landUnits.size());
  for (const auto& u : g_Game->landUnits) out.push_back(TabUnitOf(*u));
  return out;
}

std::optional<sTabUnit> cGameCommands::SelectedHexUnit() {
  const sHex* hex = g_Game ? g_Game->controller.selectedHex : nullptr;
  // Both a missing selection and a hex with no unit on it end here as no unit.
  if (!hex || !hex->unit) return std::nullopt;
  return TabUnitOf(*hex->unit);
}

void cGameCommands::SelectHex(int column, int row) {
  if (g_Game) g_Game->controller.SelectHex(column, row);
}

void cGameCommands::MarkMovementRange(const void* unit) {
  if (!g_Game || !unit) return;
  // Only a unit of the game's land list reaches here (Tab); it is then ready
  // to be moved by the next click.
  for (const auto& u : g_Game->landUnits) {
    // A key that matches no unit in the list, such as one taken before that unit left the list,
    // marks nothing and leaves the order mode as it was.
    if (u.get() != unit) continue;
    u->ComputeMovementRange(false);
    g_Game->controller.SetOrderMode(ORDER_MOVE);
    return;
  }
}

void cGameCommands::ChangeZoom(float delta, int x, int y) {
  // The delta is truncated toward zero, so 0.9 becomes no zoom step and -1.5 becomes -1.
  if (cMap* map = TheMap()) map->ChangeZoom(static_cast<int>(delta), static_cast<float>(x), static_cast<float>(y));
}

bool cGameCommands::GetViewPosition(float& x, float& y) {
  cMap* map = TheMap();
  if (!map) return false;
  x = map->viewX;
  y = map->viewY;
  return true;
}

void cGameCommands::SetPlayerDefinedPlace(int place, int column, int row) {
  cMap* map = TheMap();
  if (map) map->SetPlayerDefinedPlace(place, column, row);
}

std::pair<int, int> cGameCommands::GetPlayerDefinedPlace(int place) {
  cMap* map = TheMap();
  if (!map) return {-1, -1};
  return map->GetPlayerDefinedPlace(place);
}

void cGameCommands::CenterAtHex(int column, int row) {
  if (cMap* map = TheMap()) map->CenterAtHex(column, row);
}
