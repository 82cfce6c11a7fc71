// Check boxes, radio buttons and images: buttons with a box and a checked
// state, and a clickable rectangle of any game texture.
#pragma once

#include "gui/simple_controls.h"

class Texture;

class CDXUTCheckBox : public CDXUTButton {
public:
  explicit CDXUTCheckBox(CDXUTDialog* owner, int typeCode = kControlCheckBox);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  void ActivateByHotkey() override;
  bool IsPointInside(int px, int py) override;
  void RecalculateRects() override;
  // Stores the state; with notify the change event follows, even when the
  // state is the same.
  virtual void ApplyChecked(bool on, bool byUser, bool notify);
  bool GetChecked() const { return checked; }

  bool checked = false;
  RECT boxRect{};
  RECT labelRect{};

protected:
  // What a click or Space does: a check box toggles, a radio button checks.
  virtual void Toggle();
};

class CDXUTRadioButton : public CDXUTCheckBox {
public:
  explicit CDXUTRadioButton(CDXUTDialog* owner);
  void ActivateByHotkey() override;
  // With clear group, the whole group is unchecked first (this one too).
  virtual void ApplyCheckedInGroup(bool on, bool clearGroup, bool byUser, bool notify);

  int group = 0;

protected:
  void Toggle() override;
};

class CDXUTImage : public CDXUTControl {
public:
  explicit CDXUTImage(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void ActivateByHotkey() override;
  // Never under the mouse while disabled.
  bool IsPointInside(int px, int py) override;

  RECT sourceRect{};
  Texture* texture = nullptr;  // not owned; none draws nothing
  uint32_t colour = 0xFFFFFFFFu;
  bool pressed = false;
};
