// The routers between the framework's callbacks and the receivers of input:
// the visible top dialog, the current menu, the in-game panels and the game,
// with the in-game hot keys.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win32_codes.h"

class CDXUTControl;
class Device;
struct sTabUnit;

// The window-message callback: the visible top dialog, then the current
// menu, then (in a started game) the panels. Always returns 0.
LRESULT RouteWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);

// The menu callbacks: the current menu's handlers when a menu is current.
void RouteGuiEventToMenu(UINT event, int controlId, CDXUTControl* control);
void RouteKeyboardToMenu(UINT key, bool keyDown, bool altDown);
void RouteMouseToMenu(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);
void RouteFrameMoveToMenu(Device* device, double time, float elapsed);

// GUI events of any dialog go to the visible top dialog.
void RouteGuiEventToTopDialog(UINT event, int controlId, CDXUTControl* control);
// GUI events of a side panel go to the unit, hex, attack and diplomacy panels.
void RouteGuiEventToPanels(UINT event, int controlId, CDXUTControl* control);
// GUI events of the information bar and the minimap go to the game.
void RouteGuiEventToGame(UINT event, int controlId, CDXUTControl* control);

// The in-game keyboard and mouse callbacks.
void OnGameKeyboard(UINT key, bool keyDown, bool altDown);
// The map is not under the pointer: a control is, or a shown dialog's frame,
// or a point that a shown panel, the bar or the minimap draws. No button,
// wheel or hover reaches the map there. Under the game lock.
bool CursorOffTheMap();
// The pointer is no longer over the map: no hex is hovered and the box of a
// port goes.
void ForgetMapHover();
// The view moved under the pointer: the hovered hex, and the box of its
// port, become the one the pointer rests on now. Under the game lock.
void FollowMapHoverToView();
void OnGameMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);

// The screens that Esc, F1 and F12 open in the player's turn, installed by
// the screens side at start-up (null takes one away); a key without one says
// that its screen is not available yet. Returns the opener it replaced.
using KeyScreenOpener = void (*)();
KeyScreenOpener SetKeyScreenOpener(UINT key, KeyScreenOpener open);

// Last Ctrl state the in-game keyboard saw; read by the place keys, the map
// scrolling and the game's dialogs.
extern uint8_t g_CtrlHeld;
// Arrow keys held: bit 0 Left, 1 Up, 2 Right, 3 Down.
extern uint32_t g_ArrowKeys;

// Index in `units` of the next unit after `start` (wrapping, never `start`
// itself) of `country` with action points left; none when there is none.
std::optional<size_t> FindNextUnitWithActionPoints(const std::vector<sTabUnit>& units, size_t start, int country);
