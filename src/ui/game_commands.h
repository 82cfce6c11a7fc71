// What the input routers reach of the game, its map, the player controller
// and the cursor. The routers call through this one object so that they do
// not depend on how far those owners have grown; a test installs its own.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/win32_codes.h"

class CDXUTControl;

// A land unit as the next-unit key sees it.
struct sTabUnit {
  const void* unit = nullptr;
  int countryId = 0;
  int category = 0;  // 0 land
  int actionPoints = 0;
  int column = 0;
  int row = 0;
};

class cGameCommands {
public:
  virtual ~cGameCommands() = default;

  // cCursor::TrackMouse: the cursor's position, button edges and drag.
  virtual void TrackMouse(bool left, bool right, int x, int y);
  // cGame::OnGuiEvent: the game's command handler of the information bar
  // and the minimap.
  virtual void OnGuiEvent(UINT event, int controlId, CDXUTControl* control);
  // cGame::ExecutePlayerAction: the mouse on the map.
  virtual void ExecutePlayerAction(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta,
                                   int x, int y);

  // cMap::ChangeZoom about a screen point.
  virtual void ChangeZoom(float delta, int x, int y);
  // The map's view coordinates; false while there is no map.
  virtual bool GetViewPosition(float& x, float& y);
  // cMap::SetPlayerDefinedPlace and cMap::GetPlayerDefinedPlace, places 0..9.
  virtual void SetPlayerDefinedPlace(int place, int column, int row);
  virtual std::pair<int, int> GetPlayerDefinedPlace(int place);
  virtual void CenterAtHex(int column, int row);

  // The country of the player controller; its units are the ones Tab visits.
  virtual int ActingCountry();
  // The game's land-unit list, in its order.
  virtual std::vector<sTabUnit> LandUnits();
  // The unit on the selected hex; none when no hex is selected or it is empty.
  virtual std::optional<sTabUnit> SelectedHexUnit();
  // cPlayerController::SelectHex.
  virtual void SelectHex(int column, int row);
  // The unit's operation that computes and marks its movement range, with 0.
  virtual void MarkMovementRange(const void* unit);
};

// The commands in force; never null.
cGameCommands& GameCommands();
// Installs `commands` (null: the game's own again). The caller keeps it alive.
void SetGameCommands(cGameCommands* commands);
