// The simple controls the toolkit's core is built and tried with: a static
// text, a button with a three-slice background and an icon with its own
// pictures for the disabled, normal and hover states.
#pragma once

#include <string>

#include "gui/control.h"

class CDXUTStatic : public CDXUTControl {
public:
  explicit CDXUTStatic(CDXUTDialog* owner, int typeCode = kControlStatic);
  void Draw(Device* device, float elapsedSeconds) override;
  // Statics are never under the mouse while disabled.
  bool IsPointInside(int px, int py) override;
  // At most 4095 characters; null empties the label.
  void SetLabel(const wchar_t* text);
  const std::wstring& GetLabel() const { return label; }

  std::wstring label;
  uint32_t labelFormat = 0x104;
};

class CDXUTButton : public CDXUTStatic {
public:
  explicit CDXUTButton(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void ActivateByHotkey() override;
  bool IsPointInside(int px, int py) override { return CDXUTControl::IsPointInside(px, py); }

  bool pressed = false;
};

class CDXUTIcon : public CDXUTControl {
public:
  explicit CDXUTIcon(CDXUTDialog* owner);
  HRESULT Initialise() override;
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void ActivateByHotkey() override;
  // The given rectangle (disabled), one height lower (normal) and two lower
  // (under the mouse).
  void SetSourceRect(const RECT& source);

  RECT sourceRects[3];
  bool pressed = false;
};

// Press and release of a clickable control: a press inside captures it and
// asks for the focus, the release inside clicks. True when used.
bool HandlePressAndClick(CDXUTControl* control, bool& pressed, UINT msg, int px, int py, bool takeFocus = true);

// Space held down presses an enabled, visible control; its release
// (`released`) activates it. True when the key was used.
bool HandleSpacePress(const CDXUTControl* control, bool& pressed, UINT msg, WPARAM key, bool& released);
