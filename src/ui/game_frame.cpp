#include "ui/game_frame.h"

#include "platform/sdl_framework.h"
#include "platform/text.h"
#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/warnings_given.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/game_dialog.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Layout row of the scroll margins: left, top, right and bottom edges.
constexpr int kScrollMarginsRow = 291;
// Map pixels per second at scale 1 that the edge and the keys scroll by.
constexpr double kScrollSpeed = 1000.0;

// One previous time per axis; negative until the first frame of play.
double g_previousX = -1.0;
double g_previousY = -1.0;
// The order mode the bar's hint last named. A new mode is named at once,
// even while the pointer rests on the button or bar that chose it.
int g_hintMode = -1;

bool ControlUnderMouse() {
  if (cDialog* top = TopDialog; top && top->dialog.GetVisible() && top->dialog.hoveredControl) return true;
  cPanel* const panels[] = {g_UnitPanel, g_AttackPanel, g_HexPanel, g_InfoPanel, g_DiplomacyPanel, g_MinimapPanel};
  for (cPanel* p : panels) {
    if (p && p->controlUnderMouse) return true;
  }
  return false;
}

// The scroll of the screen edge and the arrow keys since the previous frame.
void ScrollByEdgeAndKeys(cMap& map, double time) {
  const int x = g_Cursor.mouseX, y = g_Cursor.mouseY;
  if (x < 0 || y < 0 || x >= g_Settings.resolutionX || y >= g_Settings.resolutionY) return;
  const sGuiLayoutEntry& m = g_GuiLayout[kScrollMarginsRow];
  // A layout without the margins leaves the edge still; the keys still scroll.
  const bool edges = m.width > m.x && m.height > m.y;
  if (!edges) {
    WarnOnce(text::Format(L"layout row %i (the scroll margins) is missing; the screen edge does not scroll the map",
                          kScrollMarginsRow));
  }
  const uint32_t keys = g_ArrowKeys;
  const double stepX = g_previousX < 0 ? 0.0 : kScrollSpeed * (time - g_previousX) / g_MapScale;
  const double stepY = g_previousY < 0 ? 0.0 : kScrollSpeed * (time - g_previousY) / g_MapScale;
  double dx = 0, dy = 0;
  bool scroll = false;
  if ((edges && x >= m.width) || (keys & 4u)) {
    dx = stepX, scroll = true;
  } else if ((edges && x <= m.x) || (keys & 1u)) {
    dx = -stepX, scroll = true;
  }
  if ((edges && y >= m.height) || (keys & 8u)) {
    dy = stepY, scroll = true;
  } else if ((edges && y <= m.y) || (keys & 2u)) {
    dy = -stepY, scroll = true;
  }
  if (scroll) map.ScrollBy(static_cast<float>(dx), static_cast<float>(dy), 1.0f);
}

// The right-button drag of the map as the cursor recorded it; its release is
// taken here, once.
bool TakeMapDrag(sMapDrag& drag) {
  if (!g_Cursor.rightDragging && !g_Cursor.rightReleased) return false;
  drag.dx = g_Cursor.rightDragX;
  drag.dy = g_Cursor.rightDragY;
  drag.ctrlHeld = g_CtrlHeld != 0;
  drag.released = !g_Cursor.rightDragging;
  g_Cursor.rightReleased = false;
  return true;
}

// A drag released where it began is a click: the pending order goes, and a
// dialog that hid itself for a pick on the map shows again.
void AnswerMapClick(cGame& game) {
  game.controller.CancelOrder();
  AcquireGameLock(nullptr, 0);
  if (cDialog* top = TopDialog; top && !top->dialog.GetVisible()) top->OnReactivated();
  ReleaseGameLock(nullptr, 0);
}

void TickTopDialog(float elapsed) {
  // The worker pushes and closes dialogs under the lock; a dialog that
  // closes itself on its timeout is freed after this frame.
  AcquireGameLock(nullptr, 0);
  {
    ScreenHandlerScope inHandler;
    if (cDialog* top = TopDialog) top->Tick(elapsed);
  }
  ReleaseGameLock(nullptr, 0);
}

}  // namespace

void ResetGameFrameClock() {
  g_previousX = g_previousY = -1.0;
  // A right button let go over a menu is no drag of the map.
  if (!g_Cursor.rightDragging) g_Cursor.rightReleased = false;
}

void OnGameFrameMove(Device* /*device*/, double time, float elapsed) {
  cGame* game = g_Game;
  if (!game) return;
  // The player saved his play-by-e-mail game from an event dialog to leave:
  // the window closes in order, which tears the game down.
  if (TakeEventSaveExitRequest()) fw::RequestClose();
  const bool paused = fw::IsTimePaused();
  const bool active = fw::IsActive() && !paused;
  if (!paused && g_MusicManager) g_MusicManager->ContinuePlaylist();

  cMap* map = game->map;
  const int state = game->GetGameState();
  // A drag let go since the last frame is still the drag's: the view stays
  // where it was released, even on the screen edge.
  const bool dragging = g_Cursor.rightDragging || g_Cursor.rightReleased;
  // The view and the bar's hint are read by the worker under the game lock.
  bool clicked = false;
  {
    cGameLockGuard lock;
    const bool play = active && (state == kStateHumanTurn || state == kStateHumanMove);
    const int mode = game->controller.orderMode;
    if (play && !ControlUnderMouse() && !dragging) {
      if (map) ScrollByEdgeAndKeys(*map, time);
      ShowOrderModeHint();
      g_hintMode = mode;
    } else if (play && mode != g_hintMode) {
      ShowOrderModeHint();
      g_hintMode = mode;
    }
    if (map) {
      sMapDrag drag;
      const bool dragged = TakeMapDrag(drag);
      const float x = map->viewX, y = map->viewY, scale = g_MapScale;
      clicked = map->AnimateView(elapsed, dragged ? &drag : nullptr);
      if (map->viewX != x || map->viewY != y || g_MapScale != scale) {
        fw::NoteActivity();
        FollowMapHoverToView();
      }
    }
  }
  g_previousX = g_previousY = time;
  if (clicked) AnswerMapClick(*game);
  // A walking unit and the worker's turn change the picture without input.
  if (state == kStateHumanMove || state == kStateComputerMove || !WorkerIdle()) fw::NoteActivity();
  AnimateUnitMove();
  TickTopDialog(elapsed);
  // Last: the requests the worker left for this thread.
  ServeTurnRequests();
}
