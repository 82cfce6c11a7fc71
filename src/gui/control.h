// A control of a dialog part. So far only what the shell reaches: the id and
// type, the rectangle, moving it in the layout, and window messages.
#pragma once

#include "platform/win32_codes.h"

class CDXUTDialog;

// Control type codes.
constexpr int kControlButton = 1;

class CDXUTControl {
public:
  CDXUTControl(int id, int type, int x = 0, int y = 0, int width = 0, int height = 0)
      : id_(id), type_(type), x_(x), y_(y), width_(width), height_(height) {}
  virtual ~CDXUTControl() = default;
  CDXUTControl(const CDXUTControl&) = delete;
  CDXUTControl& operator=(const CDXUTControl&) = delete;

  int GetID() const { return id_; }
  int GetType() const { return type_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  CDXUTDialog* GetDialog() const { return dialog_; }
  void SetDialog(CDXUTDialog* dialog) { dialog_ = dialog; }

  // Moves the control and stores its new rectangle in the layout table; the
  // move is undone (and false returned) when the table refuses it.
  bool MoveBy(int dx, int dy);

  // True when the control took the message.
  virtual bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
  int id_;
  int type_;
  int x_, y_, width_, height_;
  CDXUTDialog* dialog_ = nullptr;
};
