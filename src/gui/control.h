// The base of every control of a dialog: flags, rectangle, hint, display
// elements, id, type code and hot key, with the virtual operations each
// control family overrides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_element.h"
#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class CDXUTDialog;
class Device;
class Font;

// Cuts a text to the pixels it is drawn in, in the font that draws it. The
// screens hand a control theirs where a value may be longer than its box;
// the control keeps the value whole and cuts only what it draws.
using TextFitter = std::wstring (*)(Font& font, const std::wstring& text, int width);

// Control type codes (10 is unused).
enum eControlType {
  kControlButton = 0,
  kControlIcon = 1,
  kControlImage = 2,
  kControlStatic = 3,
  kControlCheckBox = 4,
  kControlRadioButton = 5,
  kControlComboBox = 6,
  kControlSlider = 7,
  kControlEditBox = 8,
  kControlMemo = 9,
  kControlListBox = 11,
  kControlScrollBar = 12,
  kControlFrame = 13,
  kControlTabFrame = 14,
  kControlProgressBar = 15
};

// GUI events, each with the sound a user action plays.
enum eGuiEvent : UINT {
  GuiEventButtonClicked = 0x0101,
  GuiEventComboSelectionChanged = 0x0201,
  GuiEventRadioChanged = 0x0301,
  GuiEventCheckBoxChanged = 0x0401,
  GuiEventSliderChanged = 0x0501,
  GuiEventEditBoxEnter = 0x0601,
  GuiEventEditBoxChanged = 0x0602,
  // A character typed or pasted that the box keeps out (CDXUTEditBox::lastRefused).
  GuiEventEditBoxRefused = 0x0603,
  GuiEventListBoxActivated = 0x0701,
  GuiEventListBoxSelection = 0x0702,
  GuiEventTabChanged = 0x0801
};

class CDXUTControl {
public:
  CDXUTControl(int id, int type, int x = 0, int y = 0, int width = 0, int height = 0);
  virtual ~CDXUTControl();
  CDXUTControl(const CDXUTControl&) = delete;
  CDXUTControl& operator=(const CDXUTControl&) = delete;

  virtual HRESULT Initialise();
  virtual void Draw(Device* device, float elapsedSeconds);
  virtual bool HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam);
  // x, y in dialog coordinates.
  virtual bool HandleMouseMessage(UINT msg, int x, int y, WPARAM wParam, LPARAM lParam);
  virtual bool AcceptsFocus();
  virtual void GainFocus();
  virtual void LoseFocus();
  virtual void StartHover();
  virtual void EndHover();
  virtual void ActivateByHotkey();
  // True for a key the focused control answers before the screen it stands
  // on hears it (an open drop-down list's Enter and Esc).
  virtual bool TakesKeyFirst(UINT key) const;
  // Right and bottom edges excluded.
  virtual bool IsPointInside(int px, int py);
  virtual void Enable(bool on);
  virtual bool IsEnabled();
  virtual void Show(bool on);
  virtual bool IsShown();
  // The normal-state text colour of element 0.
  virtual void SetFontColour(uint32_t argb);
  virtual void RecalculateRects();

  // Replaces the hint. When the tooltip shows this control, it is pointed
  // at the new text at once, so it never reads the old one.
  void SetHint(const wchar_t* text);
  // Null when the control has no hint.
  const wchar_t* Hint() const { return hint.empty() ? nullptr : hint.c_str(); }
  // Moves the control and stores its new rectangle in the layout table; the
  // move is undone (and false returned) when the table refuses it.
  bool MoveBy(int dx, int dy);
  void SetLocation(int newX, int newY);
  void SetSize(int newWidth, int newHeight);
  sGuiElement* GetElement(int i) {
    return i >= 0 && i < static_cast<int>(elements.size()) ? elements[i].get() : nullptr;
  }

  int GetID() const { return id; }
  int GetType() const { return type; }
  int GetX() const { return x; }
  int GetY() const { return y; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  CDXUTDialog* GetDialog() const { return dialog; }

  bool visible = true;
  bool mouseOver = false;
  bool hasFocus = false;
  bool isDefault = false;
  bool movable = false;
  int x = 0, y = 0, width = 0, height = 0;
  int frameStyle = 0;
  int elementVariant = 0;
  std::wstring hint;
  CDXUTDialog* dialog = nullptr;
  int index = 0;
  std::vector<std::unique_ptr<sGuiElement>> elements;
  RECT boundingBox;
  int id = 0;
  int type = 0;
  UINT hotkey = 0;
  bool enabled = true;
};

// What the tooltip shows for a control: its hint, or null.
const wchar_t* ControlHintText(CDXUTControl* control);
