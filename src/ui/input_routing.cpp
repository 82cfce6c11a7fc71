#include "ui/input_routing.h"

#include <atomic>

#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_commands.h"
#include "ui/game_dialog.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "world/game.h"
#include "world/map.h"

uint8_t g_CtrlHeld = 0;
uint32_t g_ArrowKeys = 0;

namespace {

constexpr UINT kButtonClicked = 0x0101;

// The routers reach the top dialog and the current menu under the game lock,
// as the worker changes both under it; handlers that close or replace their
// own screen see it freed only after they return.
struct RouterScope {
  RouterScope() { AcquireGameLock(nullptr, 0); }
  ~RouterScope() { ReleaseGameLock(nullptr, 0); }
  RouterScope(const RouterScope&) = delete;
  RouterScope& operator=(const RouterScope&) = delete;
  ScreenHandlerScope handlers;
};

cDialog* VisibleTopDialog() {
  cDialog* top = TopDialog;
  return top && top->dialog.GetVisible() ? top : nullptr;
}

// Set when a click on the map brought a dialog up (opened it, or showed it
// again after an order) while a button was down: that press and its release
// were the map's, and the dialog must not take them as a click of its own.
// It hears the buttons again once they are all up. Main thread only.
bool g_clickSpent = false;

bool IsButtonMessage(UINT msg) {
  return msg >= WM_LBUTTONDOWN && msg <= WM_XBUTTONDBLCLK && msg != WM_MOUSEWHEEL;
}

bool IsButtonUpMessage(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP || msg == WM_XBUTTONUP;
}

constexpr WPARAM kAnyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;

// The messages whose lParam is the pointer's place in the window.
bool IsPointerMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONDBLCLK; }

// The dialog's frame is the control it was built with under its own id:
// the layout's rectangle, as the layout editor or the dialog itself last
// placed it. The dialog part's own rectangle stays empty.
bool FrameHolds(cDialog& d, int px, int py) {
  if (d.id <= 0 || !d.dialog.GetVisible() || d.dialog.minimised) return false;
  CDXUTControl* frame = d.dialog.FindControlOfType(d.id, kControlFrame);
  if (!frame || !frame->IsShown()) return false;
  const int left = d.dialog.x + frame->x, top = d.dialog.y + frame->y;
  return px >= left && px < left + frame->width && py >= top && py < top + frame->height;
}

// Any shown dialog of the stack, the top one or one a child box stands on.
bool UnderShownDialog(int px, int py) {
  for (cDialog* d : ModalDialogStack)
    if (d && FrameHolds(*d, px, py)) return true;
  return false;
}

// The pointer went onto a dialog from a panel or the menu beneath it: their
// control under it lets go, so none keeps its highlight or gives its hint
// again when the pointer comes back to it.
void LeaveScreensBeneath() {
  constexpr int kNowhere = -1000000;
  cPanel* const panels[] = {g_DiplomacyPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_MinimapPanel, g_InfoPanel};
  for (cPanel* p : panels)
    if (p && p->dialog.hoveredControl) p->dialog.TrackMouseOver(kNowhere, kNowhere);
  if (cMenu* menu = g_CurrentMenu; menu && menu->dialog.hoveredControl) menu->dialog.TrackMouseOver(kNowhere, kNowhere);
}

// A shown panel, the bar or the minimap is drawn at the point, its bare
// background and its pictures as much as its buttons: the map is not under
// it there. A menu (the sea battle's screen, the pause menu) stands in the
// panels' place.
bool UnderShownPanel(int px, int py) {
  if (g_CurrentMenu.load()) return false;
  cPanel* const panels[] = {g_DiplomacyPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_MinimapPanel, g_InfoPanel};
  for (cPanel* p : panels)
    if (p && p->DrawsAt(px, py)) return true;
  return false;
}

// The one test of whether the map is beneath a point, for every button, the
// wheel and the hover alike.
bool MapCoveredAt(int px, int py) { return UnderShownDialog(px, py) || UnderShownPanel(px, py); }

// Set while the right button that is down was pressed off the map, on a
// shown dialog's frame or on a panel: that press is not the map's, so the
// cursor hears the button only once it is up again, and neither a drag of
// the map nor a click of it (which drops the order in hand) comes of the
// press or its release. A drag begun on the map keeps its button over a
// dialog or a panel. Main thread only.
bool g_rightPressOffTheMap = false;

// The pointer's place and buttons to the cursor, all but a right press that
// a shown dialog's frame or a panel took.
void TrackPointer(bool left, bool right, int x, int y) {
  if (!right)
    g_rightPressOffTheMap = false;
  else if (!g_Cursor.rightDown && MapCoveredAt(x, y))
    g_rightPressOffTheMap = true;
  GameCommands().TrackMouse(left, right && !g_rightPressOffTheMap, x, y);
}

bool InHumanTurn() {
  const int state = g_Game ? g_Game->GetGameState() : -1;
  return state == 7 || state == 8;
}

uint32_t ArrowBit(UINT key) {
  switch (key) {
    case VK_LEFT: return 1u;
    case VK_UP: return 2u;
    case VK_RIGHT: return 4u;
    case VK_DOWN: return 8u;
    default: return 0u;
  }
}

// An open drop-down list answers its keys before the screen it stands on:
// Esc closes the list and Enter picks from it, where the screen would close
// itself or press its default button. The list hears them as a window
// message, which comes after the screen's keys.
bool OpenListTakesKey(UINT key, const CDXUTDialog* receiving) {
  const CDXUTControl* focused = CDXUTDialog::GetFocusedControl();
  return receiving && focused && focused->GetDialog() == receiving && focused->TakesKeyFirst(key);
}

void Toggle(bool& value, const char* key) {
  value = !value;
  SettingsStore().SetBool(key, value);
}

// Steps 0 -> 1 -> ... -> count - 1 -> 0; a value out of the cycle stays as it is.
void Cycle(int& value, int count, const char* key) {
  if (value >= 0 && value < count) value = (value + 1) % count;
  SettingsStore().SetInt(key, value);
}

// A click on one of the information bar's buttons, as the program's own
// event: the game hears it as a click, without the click sound.
// Only in the human player's turn, and only while the button itself is
// there to be pressed: a programmatic event passes the bar's lock.
void PressInfoBarButton(int id) {
  cInfoPanel* bar = g_InfoPanel;
  if (!bar || !InHumanTurn()) return;
  CDXUTDialog& d = bar->dialog;
  CDXUTControl* button = d.FindControlOfType(id, kControlIcon);
  if (!button || !button->IsEnabled() || !button->IsShown()) return;
  d.EnableNonUserEvents(true);
  d.RaiseEvent(kButtonClicked, false, button);
  d.EnableNonUserEvents(false);
}

// A screen still empty would take every key and click with no way back
// out of it: until it is built the key only says so.
void ScreenNotYet(const wchar_t* name) {
  if (InHumanTurn()) LogF(L"WARNING: the %s is not available yet", name);
}

struct sKeyScreen {
  UINT key;
  const wchar_t* name;
  std::atomic<KeyScreenOpener> open{nullptr};
};
sKeyScreen g_keyScreens[] = {{VK_ESCAPE, L"pause menu"}, {VK_F1, L"preferences dialog"}, {VK_F12, L"developer dialog"}};

void OpenKeyScreen(UINT key) {
  for (sKeyScreen& k : g_keyScreens) {
    if (k.key != key) continue;
    KeyScreenOpener open = k.open.load();
    if (!open) {
      ScreenNotYet(k.name);
    } else if (InHumanTurn()) {
      open();
    }
  }
}

void SelectNextUnit() {
  cGameCommands& game = GameCommands();
  const std::vector<sTabUnit> units = game.LandUnits();
  if (units.empty()) return;
  const int country = game.ActingCountry();
  size_t start = 0;
  if (std::optional<sTabUnit> selected = game.SelectedHexUnit();
      selected && selected->unit && selected->category == 0 && selected->countryId == country) {
    size_t i = 0;
    while (i < units.size() && units[i].unit != selected->unit) ++i;
    if (i == units.size()) {
      LogLine(L"Jednostka z heksa zaznaczonego nie jest na liscie jednostek ladowych, TAB problem");
      return;
    }
    start = i;
  }
  const std::optional<size_t> next = FindNextUnitWithActionPoints(units, start, country);
  if (!next) return;
  const sTabUnit& u = units[*next];
  game.CenterAtHex(u.column, u.row);
  game.SelectHex(u.column, u.row);
  game.MarkMovementRange(u.unit);
}

void OnPlace(int place) {
  cGameCommands& game = GameCommands();
  if (g_CtrlHeld) {
    float x = 0, y = 0;
    if (game.GetViewPosition(x, y)) {
      game.SetPlayerDefinedPlace(place, static_cast<int>(x / 83.0f), static_cast<int>(y / 98.0f));
    }
    return;
  }
  const auto [column, row] = game.GetPlayerDefinedPlace(place);
  if (column > -1 && row > -1) game.CenterAtHex(column, row);
}

void OnHotKey(UINT key) {
  sSettings& s = g_Settings;
  switch (key) {
    case VK_ESCAPE: OpenKeyScreen(key); return;
    case VK_SPACE: Toggle(s.showUnit, "UnitsDisplay/ShowUnit"); return;
    case VK_F1: OpenKeyScreen(key); return;
    case VK_F2: Toggle(s.showGrid, "MapDisplay/ShowGrid"); return;
    case VK_F3: Toggle(s.showWeather, "MapDisplay/ShowWeather"); return;
    case VK_F4: Toggle(s.showCityName, "MapDisplay/ShowCityName"); return;
    case VK_F5: Toggle(s.showUnitName, "UnitsDisplay/ShowName"); return;
    case VK_F6: Cycle(s.borderMode, 3, "Border/Mode"); return;
    case VK_F7: Cycle(s.ownershipMode, 4, "MapDisplay/OwnershipMode"); return;
    case VK_F8: s.showAPLeft = !s.showAPLeft; return;  // not kept in Settings.ini
    case VK_F12: OpenKeyScreen(key); return;
    // The hot-keys list promises "+" and "-": the main block's keys too.
    case VK_ADD:
    case VK_OEM_PLUS: GameCommands().ChangeZoom(1.0f, 0, 0); return;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: GameCommands().ChangeZoom(-1.0f, 0, 0); return;
    case 'P': PressInfoBarButton(336); return;
    case 'U': PressInfoBarButton(337); return;
    case 'T': PressInfoBarButton(339); return;
    case 'R': PressInfoBarButton(340); return;
    case 'C': PressInfoBarButton(341); return;
    case 'Q': PressInfoBarButton(343); return;
    case 'I': PressInfoBarButton(344); return;
    case VK_TAB: SelectNextUnit(); return;
    default: break;
  }
  if (const uint32_t bit = ArrowBit(key)) {
    g_ArrowKeys |= bit;
  } else if (key >= '0' && key <= '9') {
    OnPlace(static_cast<int>(key - '0'));
  }
}

}  // namespace

KeyScreenOpener SetKeyScreenOpener(UINT key, KeyScreenOpener open) {
  for (sKeyScreen& k : g_keyScreens)
    if (k.key == key) return k.open.exchange(open);
  return nullptr;
}

std::optional<size_t> FindNextUnitWithActionPoints(const std::vector<sTabUnit>& units, size_t start, int country) {
  const size_t n = units.size();
  if (start >= n) return std::nullopt;
  for (size_t step = 1; step < n; ++step) {
    const size_t i = (start + step) % n;
    if (units[i].countryId == country && units[i].actionPoints > 0) return i;
  }
  return std::nullopt;
}

bool CursorOffTheMap() { return g_Cursor.control || MapCoveredAt(g_Cursor.mouseX, g_Cursor.mouseY); }

void ForgetMapHover() {
  if (cGame* game = g_Game) game->controller.SetHoveredHex(nullptr);
  g_Cursor.SetTooltipFromSeaNode(nullptr);
}

void FollowMapHoverToView() {
  cGame* game = g_Game;
  cMap* map = game ? game->map : nullptr;
  // Over a dialog or a menu the map has no hovered hex to follow.
  if (!map || VisibleTopDialog() || g_CurrentMenu.load()) return;
  int column = -1, row = -1;
  // As a move of the pointer would pick it: nothing under a control or a panel.
  const bool valid = !CursorOffTheMap() && g_Cursor.mouseX >= 0 && g_Cursor.mouseY >= 0 &&
                     map->PickHex(g_Cursor.mouseX, g_Cursor.mouseY, column, row);
  game->controller.SetHoveredHex(valid ? map->GetHex(column, row) : nullptr);
}

LRESULT RouteWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) {
  RouterScope scope;
  bool ignored = false;
  bool& taken = noFurtherProcessing ? *noFurtherProcessing : ignored;
  // The pointer gone from the window, or the window from the player: the
  // map's edge must not go on scrolling where the pointer was last seen.
  if (msg == WM_MOUSELEAVE || (msg == WM_ACTIVATEAPP && wParam == 0)) {
    g_Cursor.mouseX = g_Cursor.mouseY = -1;
    // Nor may the box of the last port stay where the pointer left it.
    ForgetMapHover();
    if (msg == WM_ACTIVATEAPP) g_clickSpent = false;
  }
  if (g_clickSpent && IsButtonMessage(msg)) {
    if (IsButtonUpMessage(msg) && (wParam & kAnyButton) == 0) g_clickSpent = false;
    taken = true;
    return 0;
  }
  if (cDialog* top = VisibleTopDialog()) {
    if (top->dialog.HandleWindowMessage(msg, wParam, lParam)) {
      taken = true;
      return 0;
    }
  }
  // The pointer over a dialog's frame is the dialog's, whether a control of
  // it took the message or not: a button beneath would answer the click and
  // a panel would show its hints through it.
  if (IsPointerMessage(msg) && UnderShownDialog(LowWordSigned(lParam), HighWordSigned(lParam))) {
    if (msg == WM_MOUSEMOVE) LeaveScreensBeneath();
    taken = true;
    return 0;
  }
  if (cMenu* menu = g_CurrentMenu) {
    taken = menu->dialog.HandleWindowMessage(msg, wParam, lParam);
    return 0;
  }
  cGame* game = g_Game;
  if (!game || game->GetGameState() == 1) return 0;
  cPanel* const panels[] = {g_DiplomacyPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_MinimapPanel, g_InfoPanel};
  for (cPanel* p : panels) {
    if (!p) continue;
    taken = p->dialog.HandleWindowMessage(msg, wParam, lParam);
    if (taken) break;
  }
  return 0;
}

void RouteGuiEventToMenu(UINT event, int controlId, CDXUTControl* control) {
  RouterScope scope;
  if (cMenu* menu = g_CurrentMenu) menu->OnGuiEvent(event, controlId, control);
}

void RouteKeyboardToMenu(UINT key, bool keyDown, bool altDown) {
  RouterScope scope;
  // A dialog over a menu, or in the menu's place (the pause menu's save and
  // preferences), takes the keys first, as over the map.
  if (cDialog* top = VisibleTopDialog()) {
    if (!OpenListTakesKey(key, &top->dialog)) top->OnKeyboard(key, keyDown, altDown);
    return;
  }
  if (cMenu* menu = g_CurrentMenu; menu && !OpenListTakesKey(key, &menu->dialog))
    menu->OnKeyboard(key, keyDown, altDown);
}

void RouteMouseToMenu(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) {
  RouterScope scope;
  ApplyPendingInputReset();
  TrackPointer(left, right, x, y);
  // A dialog over the menu keeps its frame's clicks from the screen beneath.
  if (UnderShownDialog(x, y)) return;
  if (cMenu* menu = g_CurrentMenu) menu->OnMouse(left, right, middle, side1, side2, wheelDelta, x, y);
}

void RouteFrameMoveToMenu(Device* device, double time, float elapsed) {
  RouterScope scope;
  if (cMenu* menu = g_CurrentMenu) menu->OnFrameMove(device, time, elapsed);
}

void RouteGuiEventToTopDialog(UINT event, int controlId, CDXUTControl* control) {
  RouterScope scope;
  if (cDialog* top = VisibleTopDialog()) top->OnGuiEvent(event, controlId, control);
}

void RouteGuiEventToPanels(UINT event, int controlId, CDXUTControl* control) {
  RouterScope scope;
  if (g_UnitPanel) g_UnitPanel->OnGuiEvent(event, controlId, control);
  if (g_HexPanel) g_HexPanel->OnGuiEvent(event, controlId, control);
  if (g_AttackPanel) g_AttackPanel->OnGuiEvent(event, controlId, control);
  if (g_DiplomacyPanel) g_DiplomacyPanel->OnGuiEvent(event, controlId, control);
}

void RouteGuiEventToGame(UINT event, int controlId, CDXUTControl* control) {
  RouterScope scope;
  GameCommands().OnGuiEvent(event, controlId, control);
}

void OnGameKeyboard(UINT key, bool keyDown, bool altDown) {
  RouterScope scope;
  // A visible dialog on top takes every key, Ctrl included.
  if (cDialog* top = VisibleTopDialog()) {
    if (!OpenListTakesKey(key, &top->dialog)) top->OnKeyboard(key, keyDown, altDown);
    return;
  }
  if (key == VK_CONTROL) g_CtrlHeld = keyDown ? 1 : 0;
  if (!keyDown) {
    g_ArrowKeys &= ~ArrowBit(key);
    return;
  }
  OnHotKey(key);
}

void OnGameMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) {
  RouterScope scope;
  ApplyPendingInputReset();
  TrackPointer(left, right, x, y);
  const bool held = left || right || middle || side1 || side2;
  if (cDialog* top = VisibleTopDialog()) {
    // The map is not under the pointer: its box of a port goes, even over a
    // dialog that came back by its own timer.
    ForgetMapHover();
    if (!g_clickSpent) top->OnMouse(left, right, middle, side1, side2, wheelDelta, x, y);
    return;
  }
  GameCommands().ExecutePlayerAction(left, right, middle, side1, side2, wheelDelta, x, y);
  if (held && VisibleTopDialog()) g_clickSpent = true;
}
