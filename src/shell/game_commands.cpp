#include "shell/game_commands.h"

#include "shell/framework.h"
#include "world/game.h"
#include "world/map.h"

namespace {
cGameCommands g_ownCommands;
cGameCommands* g_commands = &g_ownCommands;

cMap* TheMap() { return g_Game ? g_Game->map : nullptr; }
}  // namespace

cGameCommands& GameCommands() { return *g_commands; }
void SetGameCommands(cGameCommands* commands) { g_commands = commands ? commands : &g_ownCommands; }

// The cursor, the game's command handler, its map actions and its unit lists
// are reached here once their owners provide them.
void cGameCommands::TrackMouse(bool, bool, int, int) {}
void cGameCommands::OnGuiEvent(UINT, int, CDXUTControl*) {}
void cGameCommands::ExecutePlayerAction(bool, bool, bool, bool, bool, int, int, int) {}
int cGameCommands::ActingCountry() { return -1; }
std::vector<sTabUnit> cGameCommands::LandUnits() { return {}; }
std::optional<sTabUnit> cGameCommands::SelectedHexUnit() { return std::nullopt; }
void cGameCommands::SelectHex(int, int) {}
void cGameCommands::MarkMovementRange(const void*) {}

void cGameCommands::ChangeZoom(float delta, int x, int y) {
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
  if (map && place >= 0 && place < 10) map->playerDefinedPlaces[place] = {column, row};
}

std::pair<int, int> cGameCommands::GetPlayerDefinedPlace(int place) {
  cMap* map = TheMap();
  if (!map || place < 0 || place >= 10) return {-1, -1};
  return map->playerDefinedPlaces[place];
}

void cGameCommands::CenterAtHex(int column, int row) {
  if (cMap* map = TheMap()) map->CenterAtHex(column, row);
}
