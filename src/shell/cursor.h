// The mouse as the game sees it: position, both buttons with their press and
// release edges and drag distances, and the tooltip that shows near the
// mouse after the hint delay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CDXUTControl;
class Font;

// A tooltip box the cursor draws itself (a sea node's is one). The cursor
// owns it: it is a copy of what the box shows, never the thing it describes,
// so the box outlives a game torn down under it.
class cHoverable {
public:
  virtual ~cHoverable() = default;
  virtual void GetTooltipSize(int* width, int* height) = 0;
  virtual void DrawTooltip(int x, int y) = 0;
};

class cCursor {
public:
  using Clock = uint32_t (*)();
  using HintOf = const wchar_t* (*)(CDXUTControl* control);

  void Init(int offsetX, int offsetY, int unused1, int unused2, int hintDelay, const wchar_t* text);
  // The buttons and position of one mouse event, before anything else sees it.
  void TrackMouse(bool left, bool right, int x, int y);
  // The cursor keeps a copy: the caller's text may go at any time.
  void SetTooltipText(const wchar_t* text);
  void SetTooltipFromControl(CDXUTControl* control, bool force);
  // The box of the hovered sea node; none clears it.
  void SetTooltipFromSeaNode(std::unique_ptr<cHoverable> node);
  // Once per frame: advances the hint timer and draws the tooltip when due.
  void Update();
  void DrawTooltip(int x, int y);

  // The dialog stack drops a click that opened or closed a dialog.
  void ClearLeftButton() { leftDown = leftReleased = leftClickedNow = false; }
  void SetHintDelay(int ms) { hintDelay = ms; }

  // The first GUI font, looked up at each use: a font kept from before a
  // device reset would be gone. Null while no device exists.
  static Font* HintFont();
  // Wiring: how a control gives its hint text (the GUI toolkit installs
  // it), and the clock (tests).
  void SetHintSource(HintOf hintOf) { hintOf_ = hintOf; }
  void SetClock(Clock clock) { clock_ = clock; }

  bool leftDown = false, rightDown = false;
  uint32_t lastTick = 0;
  int offsetX = 0, offsetY = 0;
  int mouseX = 0, mouseY = 0;
  int leftPressX = 0, leftPressY = 0;
  int rightPressX = 0, rightPressY = 0;
  int hintDelay = 0;
  int hintElapsed = 0;
  int boxWidth = 0, boxHeight = 0;
  std::wstring text;  // empty: no text tooltip
  std::unique_ptr<cHoverable> seaNode;
  CDXUTControl* control = nullptr;
  bool rightDragging = false, leftDragging = false;
  bool rightReleased = false, leftReleased = false;
  int leftDragX = 0, leftDragY = 0;
  int rightDragX = 0, rightDragY = 0;
  bool rightPressedNow = false;
  bool leftClickedNow = false;

private:
  HintOf hintOf_ = nullptr;
  Clock clock_ = nullptr;
};

extern cCursor g_Cursor;
