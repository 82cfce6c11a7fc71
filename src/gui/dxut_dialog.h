// The container of the GUI toolkit: every menu, screen, dialog and panel
// carries one. It owns its controls, routes the window's messages to them,
// keeps the one keyboard focus of the program, tracks the control under the
// mouse, raises GUI events to its callback and draws itself every frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/control.h"
#include "gui/gui_element.h"
#include "platform/gfx_types.h"
#include "platform/win32_codes.h"

class CDXUTStatic;
class CDXUTButton;
class CDXUTIcon;
class CDXUTImage;
class CDXUTCheckBox;
class CDXUTRadioButton;
class CDXUTComboBox;
class CDXUTSlider;
class CDXUTEditBox;
class CDXUTMemo;
class CDXUTFrame;
class CDXUTListBox;
class CDXUTProgressBar;
class CDXUTTabFrame;
class Font;
class Texture;

// (event code, control id, control)
using GuiEventCallback = void (*)(UINT event, int controlId, CDXUTControl* control);

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

class CDXUTDialog {
public:
  CDXUTDialog();
  ~CDXUTDialog();
  CDXUTDialog(const CDXUTDialog&) = delete;
  CDXUTDialog& operator=(const CDXUTDialog&) = delete;

  // Events. A user event plays its sound (when asked) and reaches the
  // callback; a program's reaches it only while sendProgrammaticEvents is set.
  void RaiseEvent(UINT event, bool byUser, CDXUTControl* control, bool playSound = true);
  void SetCallback(GuiEventCallback callback) { eventCallback = callback; }
  GuiEventCallback GetCallback() const { return eventCallback; }
  void EnableNonUserEvents(bool on) { sendProgrammaticEvents = on; }
  bool NonUserEventsEnabled() const { return sendProgrammaticEvents; }

  // Hiding, or no longer taking the mouse, lets go of the control under the
  // pointer (its tooltip goes with it): once the dialog takes the pointer
  // again, the control it comes onto gives its hint at once.
  void SetShown(bool on);
  bool IsShown() const { return visible; }
  bool GetVisible() const { return visible; }
  void SetVisible(bool on) { SetShown(on); }
  void AcceptMouseInput(bool on);
  void LetGoOfHover();

  // Controls.
  CDXUTControl* FindControl(int id) const;
  CDXUTControl* FindControlOfType(int id, int type) const;
  void DeleteControl(int id);
  void DeleteAllControls();
  CDXUTControl* HitTestControls(int px, int py);
  void TrackMouseOver(int px, int py);
  // Index, default elements and Initialise for a new control.
  HRESULT PrepareControl(CDXUTControl* control);
  // Prepares the control and appends it; null (and the control gone) on failure.
  CDXUTControl* AddControl(std::unique_ptr<CDXUTControl> control);

  // Focus, process-wide.
  static void FocusControl(CDXUTControl* control);
  static void ReleaseFocus();
  static CDXUTControl* GetFocusedControl() { return focusedControl; }
  void FocusInitialControl();
  void MoveFocus(bool forward);
  void UncheckRadioGroup(int group, bool notify);

  // The router: true when the message was used.
  bool HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The window message a dialog is routing at this moment (0 between
  // messages), so that an event handler can tell a click from a key.
  static UINT MessageInHand() { return messageInHand; }
  void Draw(float elapsedSeconds);

  // Slots, defaults and drawing primitives (rectangles in dialog coordinates).
  void AssignFont(int slot, std::wstring_view face, int height, int weight);
  void AssignTexture(int slot, std::wstring_view fileName);
  HRESULT StoreDefaultElement(int type, int index, const sGuiElement& element);
  sGuiElement* LookupDefaultElement(int type, int index);
  void SetUpDefaultElements();
  Texture* TextureOfSlot(int slot);
  Font* FontOfSlot(int slot);
  void DrawElementSprite(sGuiElement* element, const RECT& rect, float depth = 0.2f);
  void DrawTextureRect(Texture* texture, const RECT& source, const RECT& rect, float depth, uint32_t argb);
  void DrawElementText(const wchar_t* text, sGuiElement* element, const RECT& rect, bool shadow = false,
                       int count = -1, const RECT* clip = nullptr);
  void MeasureText(const wchar_t* text, sGuiElement* element, RECT* rect, int count = -1);
  void FillRect(const RECT& rect, uint32_t argb);

  // Builders: explicit rectangles (At) or the layout row of the id.
  HRESULT AddStaticAt(int id, const wchar_t* text, int x, int y, int w, int h, bool isDefault = false,
                      CDXUTStatic** out = nullptr);
  HRESULT AddStaticFromLayout(int id, const wchar_t* text, CDXUTStatic** out = nullptr);
  // A wrapped line between the box of `boxId` and the row of `belowId`,
  // hidden until it has something to say about what the box holds.
  HRESULT AddNoteUnder(int id, int boxId, int belowId, CDXUTStatic** out = nullptr);
  HRESULT AddButtonAt(int id, const wchar_t* text, int x, int y, int w, int h, UINT hotkey = 0,
                      bool isDefault = false, CDXUTButton** out = nullptr);
  HRESULT AddButtonFromLayout(int id, const wchar_t* text, const wchar_t* hint, UINT hotkey = 0);
  HRESULT AddIconAt(int id, const RECT& source, int x, int y, int w, int h, UINT hotkey = 0, bool isDefault = false,
                    CDXUTIcon** out = nullptr);
  HRESULT AddImageAt(int id, Texture* texture, const RECT& source, int x, int y, int w, int h, UINT hotkey = 0,
                     bool isDefault = false, CDXUTImage** out = nullptr);
  HRESULT AddImageFromLayout(int id, Texture* texture, const RECT& source, const wchar_t* hint, uint32_t colour);
  HRESULT AddCheckBoxAt(int id, const wchar_t* text, int x, int y, int w, int h, bool checked, UINT hotkey = 0,
                        bool isDefault = false, CDXUTCheckBox** out = nullptr);
  HRESULT AddCheckBoxFromLayout(int id, const wchar_t* text, const wchar_t* hint, bool checked);
  HRESULT AddRadioButtonAt(int id, int group, const wchar_t* text, int x, int y, int w, int h, bool checked,
                           UINT hotkey = 0, bool isDefault = false, CDXUTRadioButton** out = nullptr);
  HRESULT AddRadioButtonFromLayout(int id, int group, const wchar_t* text, const wchar_t* hint, bool checked);
  HRESULT AddComboBoxAt(int id, int x, int y, int w, int h, UINT hotkey = 0, bool isDefault = false,
                        CDXUTComboBox** out = nullptr);
  HRESULT AddComboBoxFromLayout(int id, const wchar_t* hint);
  HRESULT AddSliderAt(int id, int x, int y, int w, int h, int min, int max, int value, bool isDefault = false,
                      CDXUTSlider** out = nullptr);
  HRESULT AddSliderFromLayout(int id, int min, int max, int value);
  HRESULT AddProgressBarFromLayout(int id, int min, int max, int value);
  HRESULT AddEditBoxAt(int id, const wchar_t* text, int x, int y, int w, int h, bool isDefault = false,
                       CDXUTEditBox** out = nullptr);
  HRESULT AddEditBoxFromLayout(int id, const wchar_t* text, const wchar_t* hint);
  HRESULT AddMemoAt(int id, const wchar_t* text, int x, int y, int w, int h, bool isDefault = false,
                    CDXUTMemo** out = nullptr);
  HRESULT AddMemoFromLayout(int id, const wchar_t* text);
  HRESULT AddListBoxFromLayout(int id, int styleBits);
  HRESULT AddFrameAt(int id, int x, int y, int w, int h, int style, CDXUTFrame** out = nullptr);
  HRESULT AddTabFrameFromLayout(int id);

  bool sendProgrammaticEvents = false;
  bool keyboardInput = true;
  bool mouseInput = true;
  bool visible = true;
  CDXUTControl* hoveredControl = nullptr;
  // Folded away: draws nothing, finds nothing, uses no message.
  bool minimised = false;
  int x = 0, y = 0, width = 0, height = 0;
  GuiEventCallback eventCallback = nullptr;
  std::vector<int> textureSlots;
  std::vector<int> fontSlots;
  std::vector<std::unique_ptr<CDXUTControl>> controls;
  std::vector<sGuiElementDefault> defaultElements;

private:
  static CDXUTControl* focusedControl;
  static UINT messageInHand;
  bool RouteMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  CDXUTControl* FocusedHere() const;
  bool HandleLayoutEditor(UINT msg, LPARAM lParam);
  // Steps 1-4 of every builder: construct, prepare, append, place.
  HRESULT AddBuilt(std::unique_ptr<CDXUTControl> control, int id, int x, int y, int w, int h);
  // The layout row of an id; false (and nothing built) outside the table.
  static bool LayoutRect(int id, int* x, int* y, int* w, int* h);
};

// The built-in layout editor's drag: a click that opens or closes a dialog
// must not leave a control dragging behind it.
struct sLayoutDrag {
  bool dragging = false;
  int startX = 0;  // 0: no press recorded
  int startY = 0;
};
extern sLayoutDrag g_LayoutDrag;
void ResetLayoutDrag();
