// The builders: one per control type, from an explicit rectangle or from the
// layout row of the control's id.
#include <string>

#include "gui/dxut_dialog.h"
#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"

namespace {

// Writes only through a non-null out pointer, which makes every builder's out parameter optional.
template <typename T>
void SetOut(T** out, T* value) {
  if (out) *out = value;
}

}  // namespace

// Copies row id of g_GuiLayout into the four outputs; an id outside 0 to kGuiLayoutCount-1 logs a
// warning and returns false with the outputs unwritten, so callers must test the result before
// using them.
bool CDXUTDialog::LayoutRect(int id, int* lx, int* ly, int* lw, int* lh) {
  if (id < 0 || id >= kGuiLayoutCount) {
    LogF(L"WARNING: control %i has no row in the GUI layout table; not built", id);
    return false;
  }
  const sGuiLayoutEntry& e = g_GuiLayout[id];
  *lx = e.x, *ly = e.y, *lw = e.width, *lh = e.height;
  return true;
}

// Prepares the control through the dialog, then moves it into controls and sets its id, location
// and size; on a failed preparation nothing is added.
HRESULT CDXUTDialog::AddBuilt(std::unique_ptr<CDXUTControl> control, int id, int cx, int cy, int w, int h) {
  // Taken before the move, because after push_back the unique_ptr no longer holds the object.
  CDXUTControl* c = control.get();
  const HRESULT hr = PrepareControl(c);
  // Here `control` still owns the object and destroys it on return, so any raw pointer to it is
  // dead after this path.
  if (FAILED(hr)) return hr;
  controls.push_back(std::move(control));
  c->id = id;
  c->SetLocation(cx, cy);
  c->SetSize(w, h);
  return S_OK;
}

HRESULT CDXUTDialog::AddStaticAt(int id, const wchar_t* text, int sx, int sy, int w, int h, bool isDefault,
                                 CDXUTStatic** out) {
  auto c = std::make_unique<CDXUTStatic>(this);
  CDXUTStatic* s = c.get();
  // out is filled before AddBuilt and cleared again on failure, because a failed AddBuilt destroys
  // the control it points at.
  SetOut(out, s);
  const HRESULT hr = AddBuilt(std::move(c), id, sx, sy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTStatic*>(nullptr));
    return hr;
  }
  s->SetLabel(text);
  s->isDefault = isDefault;
  // Every static leaves this builder disabled, whatever isDefault says.
  s->Enable(false);
  return S_OK;
}

HRESULT CDXUTDialog::AddStaticFromLayout(int id, const wchar_t* text, CDXUTStatic** out) {
  // Cleared first so out is null when the layout lookup fails and AddStaticAt is never reached.
  SetOut(out, static_cast<CDXUTStatic*>(nullptr));
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  return AddStaticAt(id, text, lx, ly, lw, lh, false, out);
}

// Builds a hidden, empty static in the gap between the box row and the row below it; e.g. box y
// 100 height 20 and below-row y 150 give top 122 and height 150-100-20-4 = 26, a 2-pixel margin on
// each side.
HRESULT CDXUTDialog::AddNoteUnder(int id, int boxId, int belowId, CDXUTStatic** out) {
  SetOut(out, static_cast<CDXUTStatic*>(nullptr));
  int bx, by, bw, bh, nx, ny, nw, nh;
  // Both rows must exist; if either lookup fails nothing is built.
  if (!LayoutRect(boxId, &bx, &by, &bw, &bh) || !LayoutRect(belowId, &nx, &ny, &nw, &nh)) return E_INVALIDARG;
  CDXUTStatic* note = nullptr;
  const HRESULT hr = AddStaticAt(id, L"", bx, by + bh + 2, bw, ny - by - bh - 4, false, &note);
  if (FAILED(hr)) return hr;
  note->labelFormat = 0x10;  // wrapped
  note->Show(false);
  // out is set only after every step succeeded, so callers never see a half-built note.
  SetOut(out, note);
  return S_OK;
}

HRESULT CDXUTDialog::AddButtonAt(int id, const wchar_t* text, int bx, int by, int w, int h, UINT hotkey,
                                 bool isDefault, CDXUTButton** out) {
  auto c = std::make_unique<CDXUTButton>(this);
  CDXUTButton* b = c.get();
  SetOut(out, b);
  const HRESULT hr = AddBuilt(std::move(c), id, bx, by, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTButton*>(nullptr));
    return hr;
  }
  b->SetLabel(text);
  b->hotkey = hotkey;
  b->isDefault = isDefault;
  return S_OK;
}

HRESULT CDXUTDialog::AddButtonFromLayout(int id, const wchar_t* text, const wchar_t* hint, UINT hotkey) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  CDXUTButton* b = nullptr;
  // Layout buttons have no hotkey other than the one passed, are never the default and give no
  // pointer back; the hint is set only after a successful build.
  const HRESULT hr = AddButtonAt(id, text, lx, ly, lw, lh, hotkey, false, &b);
  if (FAILED(hr)) return hr;
  b->SetHint(hint);
  return S_OK;
}

HRESULT CDXUTDialog::AddIconAt(int id, const RECT& source, int ix, int iy, int w, int h, UINT hotkey,
                               bool isDefault, CDXUTIcon** out) {
  auto c = std::make_unique<CDXUTIcon>(this);
  CDXUTIcon* icon = c.get();
  SetOut(out, icon);
  const HRESULT hr = AddBuilt(std::move(c), id, ix, iy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTIcon*>(nullptr));
    return hr;
  }
  icon->isDefault = isDefault;
  icon->hotkey = hotkey;
  // The source rectangle goes through SetSourceRect rather than a field write.
  icon->SetSourceRect(source);
  return S_OK;
}

HRESULT CDXUTDialog::AddImageAt(int id, Texture* texture, const RECT& source, int ix, int iy, int w, int h,
                                UINT hotkey, bool isDefault, CDXUTImage** out) {
  auto c = std::make_unique<CDXUTImage>(this);
  CDXUTImage* image = c.get();
  SetOut(out, image);
  const HRESULT hr = AddBuilt(std::move(c), id, ix, iy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTImage*>(nullptr));
    return hr;
  }
  image->hotkey = hotkey;
  image->isDefault = isDefault;
  image->sourceRect = source;
  image->texture = texture;
  // Built disabled, so by CDXUTImage::IsPointInside the image ignores the pointer until something
  // enables it.
  image->Enable(false);
  return S_OK;
}

HRESULT CDXUTDialog::AddImageFromLayout(int id, Texture* texture, const RECT& source, const wchar_t* hint,
                                        uint32_t colour) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  CDXUTImage* image = nullptr;
  // Layout images get hotkey 0 and are not default; hint and colour are applied after the build
  // succeeds.
  const HRESULT hr = AddImageAt(id, texture, source, lx, ly, lw, lh, 0, false, &image);
  if (FAILED(hr)) return hr;
  image->SetHint(hint);
  image->colour = colour;
  return S_OK;
}

HRESULT CDXUTDialog::AddCheckBoxAt(int id, const wchar_t* text, int cx, int cy, int w, int h, bool checked,
                                   UINT hotkey, bool isDefault, CDXUTCheckBox** out) {
  auto c = std::make_unique<CDXUTCheckBox>(this);
  CDXUTCheckBox* box = c.get();
  SetOut(out, box);
  const HRESULT hr = AddBuilt(std::move(c), id, cx, cy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTCheckBox*>(nullptr));
    return hr;
  }
  box->SetLabel(text);
  box->hotkey = hotkey;
  box->isDefault = isDefault;
  // notify is true, so a change event with byUser false is raised at build time even for an
  // unchecked box.
  box->ApplyChecked(checked, false, true);
  return S_OK;
}

HRESULT CDXUTDialog::AddCheckBoxFromLayout(int id, const wchar_t* text, const wchar_t* hint, bool checked) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  // Built directly rather than through AddCheckBoxAt, so hotkey and isDefault keep the control's
  // own initial values.
  auto c = std::make_unique<CDXUTCheckBox>(this);
  CDXUTCheckBox* box = c.get();
  const HRESULT hr = AddBuilt(std::move(c), id, lx, ly, lw, lh);
  if (FAILED(hr)) return hr;
  box->SetLabel(text);
  box->SetHint(hint);
  box->ApplyChecked(checked, false, true);
  return S_OK;
}

HRESULT CDXUTDialog::AddRadioButtonAt(int id, int group, const wchar_t* text, int rx, int ry, int w, int h,
                                      bool checked, UINT hotkey, bool isDefault, CDXUTRadioButton** out) {
  auto c = std::make_unique<CDXUTRadioButton>(this);
  CDXUTRadioButton* radio = c.get();
  SetOut(out, radio);
  const HRESULT hr = AddBuilt(std::move(c), id, rx, ry, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTRadioButton*>(nullptr));
    return hr;
  }
  radio->SetLabel(text);
  radio->group = group;
  radio->hotkey = hotkey;
  radio->isDefault = isDefault;
  // When checked is true the group is unchecked first, each member raising its own event, then
  // this button's event follows; when false only this button's event is raised.
  radio->ApplyCheckedInGroup(checked, true, false, true);
  return S_OK;
}

HRESULT CDXUTDialog::AddRadioButtonFromLayout(int id, int group, const wchar_t* text, const wchar_t* hint,
                                              bool checked) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  auto c = std::make_unique<CDXUTRadioButton>(this);
  CDXUTRadioButton* radio = c.get();
  const HRESULT hr = AddBuilt(std::move(c), id, lx, ly, lw, lh);
  if (FAILED(hr)) return hr;
  radio->SetLabel(text);
  radio->group = group;
  radio->SetHint(hint);
  // Same build-time sequence as AddRadioButtonAt: group cleared when checked, then one non-user
  // event.
  radio->ApplyCheckedInGroup(checked, true, false, true);
  return S_OK;
}

HRESULT CDXUTDialog::AddComboBoxAt(int id, int cx, int cy, int w, int h, UINT hotkey, bool isDefault,
                                   CDXUTComboBox** out) {
  auto c = std::make_unique<CDXUTComboBox>(this);
  CDXUTComboBox* combo = c.get();
  SetOut(out, combo);
  const HRESULT hr = AddBuilt(std::move(c), id, cx, cy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTComboBox*>(nullptr));
    return hr;
  }
  combo->hotkey = hotkey;
  combo->isDefault = isDefault;
  return S_OK;
}

HRESULT CDXUTDialog::AddComboBoxFromLayout(int id, const wchar_t* hint) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  CDXUTComboBox* combo = nullptr;
  const HRESULT hr = AddComboBoxAt(id, lx, ly, lw, lh, 0, false, &combo);
  if (FAILED(hr)) return hr;
  combo->SetHint(hint);
  return S_OK;
}

HRESULT CDXUTDialog::AddSliderAt(int id, int sx, int sy, int w, int h, int min, int max, int value, bool isDefault,
                                 CDXUTSlider** out) {
  auto c = std::make_unique<CDXUTSlider>(this);
  CDXUTSlider* slider = c.get();
  SetOut(out, slider);
  const HRESULT hr = AddBuilt(std::move(c), id, sx, sy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTSlider*>(nullptr));
    return hr;
  }
  slider->isDefault = isDefault;
  // The range is set before the value so the value is applied against the new bounds rather than
  // the previous ones.
  slider->ChangeRange(min, max);
  slider->ApplyValue(value, false, true);
  return S_OK;
}

HRESULT CDXUTDialog::AddSliderFromLayout(int id, int min, int max, int value) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  // Relies on the declaration's default arguments for isDefault and out.
  return AddSliderAt(id, lx, ly, lw, lh, min, max, value);
}

HRESULT CDXUTDialog::AddProgressBarFromLayout(int id, int min, int max, int value) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  auto c = std::make_unique<CDXUTProgressBar>(this);
  CDXUTProgressBar* bar = c.get();
  const HRESULT hr = AddBuilt(std::move(c), id, lx, ly, lw, lh);
  if (FAILED(hr)) return hr;
  // Range first, then progress, for the same reason as the slider.
  bar->SetRange(min, max);
  bar->SetProgress(value);
  return S_OK;
}

HRESULT CDXUTDialog::AddEditBoxAt(int id, const wchar_t* text, int ex, int ey, int w, int h, bool isDefault,
                                  CDXUTEditBox** out) {
  auto c = std::make_unique<CDXUTEditBox>(this);
  CDXUTEditBox* edit = c.get();
  SetOut(out, edit);
  const HRESULT hr = AddBuilt(std::move(c), id, ex, ey, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTEditBox*>(nullptr));
    return hr;
  }
  edit->isDefault = isDefault;
  // A null text leaves the contents as the control was created.
  if (text) edit->SetContents(text, false);
  return S_OK;
}

HRESULT CDXUTDialog::AddEditBoxFromLayout(int id, const wchar_t* text, const wchar_t* hint) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  CDXUTEditBox* edit = nullptr;
  const HRESULT hr = AddEditBoxAt(id, text, lx, ly, lw, lh, false, &edit);
  if (FAILED(hr)) return hr;
  edit->SetHint(hint);
  return S_OK;
}

HRESULT CDXUTDialog::AddMemoAt(int id, const wchar_t* text, int mx, int my, int w, int h, bool isDefault,
                               CDXUTMemo** out) {
  auto c = std::make_unique<CDXUTMemo>(this);
  CDXUTMemo* memo = c.get();
  SetOut(out, memo);
  const HRESULT hr = AddBuilt(std::move(c), id, mx, my, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTMemo*>(nullptr));
    return hr;
  }
  memo->isDefault = isDefault;
  if (text) memo->SetContents(text);
  return S_OK;
}

HRESULT CDXUTDialog::AddMemoFromLayout(int id, const wchar_t* text) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  // Relies on the declaration's default arguments for isDefault and out.
  return AddMemoAt(id, text, lx, ly, lw, lh);
}

HRESULT CDXUTDialog::AddListBoxFromLayout(int id, int styleBits) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  auto c = std::make_unique<CDXUTListBox>(this);
  CDXUTListBox* list = c.get();
  const HRESULT hr = AddBuilt(std::move(c), id, lx, ly, lw, lh);
  if (FAILED(hr)) return hr;
  list->style = styleBits;
  // Rerun after the style bits are stored, since the rectangles were last computed before them.
  list->RecalculateRects();
  return S_OK;
}

HRESULT CDXUTDialog::AddFrameAt(int id, int fx, int fy, int w, int h, int style, CDXUTFrame** out) {
  auto c = std::make_unique<CDXUTFrame>(this);
  CDXUTFrame* frame = c.get();
  SetOut(out, frame);
  const HRESULT hr = AddBuilt(std::move(c), id, fx, fy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTFrame*>(nullptr));
    return hr;
  }
  // Styles outside 0 to 2 fall back to 0; e.g. 5 or -1 become 0, while 2 stays 2.
  frame->frameStyle = style >= 0 && style <= 2 ? style : 0;
  frame->RecalculateRects();
  return S_OK;
}

HRESULT CDXUTDialog::AddTabFrameFromLayout(int id) {
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  // Nothing is set after the build, so AddBuilt's result is returned as it is.
  return AddBuilt(std::make_unique<CDXUTTabFrame>(this), id, lx, ly, lw, lh);
}
