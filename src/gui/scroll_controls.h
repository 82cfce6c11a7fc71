// Controls that hold a position in a range: the vertical scroll bar (mostly
// embedded in combo boxes, memos and list boxes), the slider and the
// progress bar.
#pragma once

#include "gui/control.h"

class CDXUTScrollBar : public CDXUTControl {
public:
  explicit CDXUTScrollBar(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  void RecalculateRects() override;

  void ChangeTrackRange(int newStart, int newEnd);
  void ChangePageSize(int items);
  void ScrollBy(int delta);
  void ScrollToItem(int item);
  void UpdateThumb();
  int GetTrackPos() const { return position; }
  int GetPageSize() const { return pageSize; }

  bool showThumb = true;
  RECT upButtonRect{}, downButtonRect{}, trackRect{}, thumbRect{};
  int position = 0;  // first visible item
  int pageSize = 1;
  int start = 0;
  int end = 1;  // one past the last item
  int lastMouseX = 0, lastMouseY = 0;
  int arrowState = 0;  // 0 idle, 1 up held, 2 down held, 3 up repeating, 4 down repeating
  double arrowTime = 0.0;

  // One thumb drag at a time across all scroll bars.
  static bool thumbDragging;
  static int thumbDragOffset;

private:
  void Clamp();
  void AutoRepeat();
};

class CDXUTSlider : public CDXUTControl {
public:
  explicit CDXUTSlider(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void RecalculateRects() override;

  // Clamped into the range; an event only when the value changes.
  void ApplyValue(int newValue, bool byUser, bool notify);
  void ChangeRange(int newMinimum, int newMaximum);
  int ValueFromX(int px) const;
  int GetValue() const { return value; }

  int value = 50, minimum = 0, maximum = 100;
  int dragX = 0, dragOffset = 0, thumbOffset = 0;
  bool pressed = false;
  RECT thumbRect{};
};

class CDXUTProgressBar : public CDXUTControl {
public:
  explicit CDXUTProgressBar(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void RecalculateRects() override;

  // Clamped; a progress bar never raises an event.
  void SetProgress(int newValue);
  void SetRange(int newMinimum, int newMaximum);

  int value = 50, minimum = 0, maximum = 100;
  int fillWidth = 0;
};
