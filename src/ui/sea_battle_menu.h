// The sea-battle screen: a sea battle with a human side is fought here shot
// by shot. The attacker's ships stand on the left half of a grid of its own,
// the defender's on the right; the player picks a shooter and a target, moves
// ships, tries to break away or lets the rounds run, and closes the screen
// once the battle is over. The worker that made it waits until then.
#pragma once

#include <array>
#include <string>

#include "platform/gfx_types.h"
#include "ui/menu.h"
#include "world/hex.h"

class cJednostkaMorska;
class cSeaBattle;

class cSeaBattleMenu : public cMenu {
public:
  static constexpr int kGridSide = 31;
  static constexpr int kCells = kGridSide * kGridSide;
  // The last column of the attacker's half; a move never crosses it.
  static constexpr int kAttackerLastColumn = 14;
  static constexpr int kMaxOtherShips = 22;
  static constexpr int kMaxCarriers = 30;

  // Cell marks: the carriers' zones (its overlay is the cell's picture), the
  // picked own ship, the cells it may move to, the chosen target.
  static constexpr int32_t kMarkCarrierZone = 0x100000;
  static constexpr int32_t kMarkOwnShip = 0x20000;
  static constexpr int32_t kMarkReachable = 0x40000;
  static constexpr int32_t kMarkTarget = 0x80000;

  enum : int {
    kFrame = 650,
    kTitle = 651,
    kLocation = 652,
    kRoundsCaption = 653,
    kRoundsLeft = 654,
    kLogCaption = 655,
    kLog = 656,
    kRetreat = 657,
    kClose = 658,
    kNextRound = 659,
    kExecuteShot = 660,
    kAutoEnd = 661,
    kTimeoutCaption = 662,
    kTimeout = 663,
  };
  // The edges of the screen that scroll the grid (left, top, right, bottom).
  static constexpr int kScrollEdgesRow = 291;

  // Worker thread, under the game lock: the game goes to state 5 and every
  // dialog closes. The caller makes the screen current.
  explicit cSeaBattleMenu(cSeaBattle& battle);
  ~cSeaBattleMenu() override;

  // Worker thread, under the lock, once the screen is current: a battle that
  // is to end by itself is handed to the auto end at once.
  void AutoEndIfRequested();
  // A ship left the cell (sunk or broke away); a cell off the grid is ignored.
  void ClearCellUnit(int column, int row);
  // The battle is over: only the close button is left.
  void DisableBattleButtons();

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) override;
  void OnFrameMove(Device* device, double time, float elapsed) override;
  void OnFrameRender(float elapsed) override;

  // The cell under a screen point at this zoom and scroll; false off the grid.
  static bool ScreenToCell(int mx, int my, int screenW, int screenH, float zoom, int scrollX, int scrollY, int& column,
                           int& row);
  // Marks the cells the ship of the selected cell may move to this round.
  void MarkReachableCells(const cJednostkaMorska& ship);

  sHex& Cell(int column, int row) { return grid_[row * kGridSide + column]; }
  cJednostkaMorska* ShipAt(int column, int row);
  cSeaBattle& Battle() const { return *battle_; }
  sHex* SelectedCell() const { return selected_; }
  int PickMode() const { return pickMode_; }
  bool ButtonEnabled(int id);
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }

private:
  void PlaceShips();
  void ClearMarks(int32_t mask);
  void SetButton(int id, bool enabled);
  // The battle's own next shot; every pick goes with it.
  void ExecuteShot();
  // Fire as the player asked: the marked ship at the marked target, the
  // computer's shot when the side to fire leaves the player nothing to pick,
  // or a hint saying why not.
  void FirePicks();
  // The cell of the one ship marked with the mark; null when none is.
  sHex* MarkedCell(int32_t mark);
  // Shows the new part of the battle log, then the hint when there is one.
  void ShowLog(const std::wstring& hint = {});
  // Why the ship may not fire now; empty when it may.
  static std::wstring WhyNotFire(const cJednostkaMorska& ship);
  void ShowRoundsLeft();
  void SetTimeoutText(const wchar_t* text);
  // Clears the picks and the three marks, as every request does.
  void ClearPicks();
  void ClickCell(int column, int row);
  bool Idle() const;
  void RaiseClick(int id);
  void Scroll(double time);
  void StepZoomAndScroll(float elapsed);
  int ViewX(int x) const;
  int ViewY(int y) const;

  // The least the view goes to: the grid's first hexes at the screen's middle.
  static constexpr int kViewMin = 83;

  Matrix view_;
  float speedX_ = 0, speedY_ = 0;
  int scrollX_ = 1245, targetX_ = 1245, maxX_ = 2490;
  int scrollY_ = 1470, targetY_ = 1470, maxY_ = 2940;
  double lastTimeX_ = -1, lastTimeY_ = -1;
  cSeaBattle* battle_;  // not owned
  std::array<sHex, kCells> grid_;
  sHex* selected_ = nullptr;
  sHex* previous_ = nullptr;
  int pickMode_ = 0;
  float savedScale_ = 1, savedTargetScale_ = 1;
  // The left button acts when it goes down, never again while it is held.
  bool leftWasDown_ = false;
  // The arrow keys held on this screen: 1 left, 2 up, 4 right, 8 down.
  unsigned arrowKeys_ = 0;
  // The memo's text: the battle log with the screen's hints between its
  // lines. The hints are the player's alone; the battle's report never
  // carries them.
  std::wstring shown_;
  size_t logShown_ = 0;
};
