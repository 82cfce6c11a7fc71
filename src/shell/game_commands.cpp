/*
 * Routes game commands from the shell to the current game, its map and the cursor through a
 * replaceable command object. GameCommands returns whichever object SetGameCommands last
 * installed, or the built-in one after a null. Every map-facing method looks the map up through
 * g_Game on each call. While no game or map exists, each does nothing or returns a "none" value.
 */
#include "shell/game_commands.h"

#include "shell/cursor.h"
#include "shell/app_shell.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {
cGameCommands g_ownCommands;
// Starts at the built-in object, so GameCommands is usable before any SetGameCommands call.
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
  // Returns -1 while there is no game or the controller has no country.
  return g_Game && g_Game->controller.country ? g_Game->controller.country->id : -1;
}

// The map actions and the unit lists are reached here once the units and the
// player's map actions exist.
void cGameCommands::ExecutePlayerAction(bool, bool, bool, bool, bool, int, int, int) {}
std::vector<sTabUnit> cGameCommands::LandUnits() { return {}; }
std::optional<sTabUnit> cGameCommands::SelectedHexUnit() { return std::nullopt; }
void cGameCommands::SelectHex(int, int) {}
void cGameCommands::MarkMovementRange(const void*) {}

void cGameCommands::ChangeZoom(float delta, int x, int y) {
  // The zoom step is truncated toward zero, so a delta of 1.9 zooms by 1 and a delta of -0.5 by 0.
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
