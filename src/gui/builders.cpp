// The builders: one per control type, from an explicit rectangle or from the
// layout row of the control's id.
#include <string>

#include "gui/dxut_dialog.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"

namespace {

template <typename T>
void SetOut(T** out, T* value) {
  if (out) *out = value;
}

HRESULT NotYet(const wchar_t* builder, int id) {
  LogF(L"WARNING: %s (control %i) is not available yet", builder, id);
  return E_NOTIMPL;
}

}  // namespace

bool CDXUTDialog::LayoutRect(int id, int* lx, int* ly, int* lw, int* lh) {
  if (id < 0 || id >= kGuiLayoutCount) {
    LogF(L"WARNING: control %i has no row in the GUI layout table; not built", id);
    return false;
  }
  const sGuiLayoutEntry& e = g_GuiLayout[id];
  *lx = e.x, *ly = e.y, *lw = e.width, *lh = e.height;
  return true;
}

HRESULT CDXUTDialog::AddBuilt(std::unique_ptr<CDXUTControl> control, int id, int cx, int cy, int w, int h) {
  CDXUTControl* c = control.get();
  const HRESULT hr = PrepareControl(c);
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
  SetOut(out, s);
  const HRESULT hr = AddBuilt(std::move(c), id, sx, sy, w, h);
  if (FAILED(hr)) {
    SetOut(out, static_cast<CDXUTStatic*>(nullptr));
    return hr;
  }
  s->SetLabel(text);
  s->isDefault = isDefault;
  s->Enable(false);
  return S_OK;
}

HRESULT CDXUTDialog::AddStaticFromLayout(int id, const wchar_t* text, CDXUTStatic** out) {
  SetOut(out, static_cast<CDXUTStatic*>(nullptr));
  int lx, ly, lw, lh;
  if (!LayoutRect(id, &lx, &ly, &lw, &lh)) return E_INVALIDARG;
  return AddStaticAt(id, text, lx, ly, lw, lh, false, out);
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
  icon->SetSourceRect(source);
  return S_OK;
}

HRESULT CDXUTDialog::AddImageAt(int id, Texture*, const RECT&, int, int, int, int, UINT, bool, CDXUTImage** out) {
  SetOut(out, static_cast<CDXUTImage*>(nullptr));
  return NotYet(L"AddImageAt", id);
}
HRESULT CDXUTDialog::AddImageFromLayout(int id, Texture*, const RECT&, const wchar_t*, uint32_t) {
  return NotYet(L"AddImageFromLayout", id);
}
HRESULT CDXUTDialog::AddCheckBoxAt(int id, const wchar_t*, int, int, int, int, bool, UINT, bool,
                                   CDXUTCheckBox** out) {
  SetOut(out, static_cast<CDXUTCheckBox*>(nullptr));
  return NotYet(L"AddCheckBoxAt", id);
}
HRESULT CDXUTDialog::AddCheckBoxFromLayout(int id, const wchar_t*, const wchar_t*, bool) {
  return NotYet(L"AddCheckBoxFromLayout", id);
}
HRESULT CDXUTDialog::AddRadioButtonAt(int id, int, const wchar_t*, int, int, int, int, bool, UINT, bool,
                                      CDXUTRadioButton** out) {
  SetOut(out, static_cast<CDXUTRadioButton*>(nullptr));
  return NotYet(L"AddRadioButtonAt", id);
}
HRESULT CDXUTDialog::AddRadioButtonFromLayout(int id, int, const wchar_t*, const wchar_t*, bool) {
  return NotYet(L"AddRadioButtonFromLayout", id);
}
HRESULT CDXUTDialog::AddComboBoxAt(int id, int, int, int, int, UINT, bool, CDXUTComboBox** out) {
  SetOut(out, static_cast<CDXUTComboBox*>(nullptr));
  return NotYet(L"AddComboBoxAt", id);
}
HRESULT CDXUTDialog::AddComboBoxFromLayout(int id, const wchar_t*) { return NotYet(L"AddComboBoxFromLayout", id); }
HRESULT CDXUTDialog::AddSliderAt(int id, int, int, int, int, int, int, int, bool, CDXUTSlider** out) {
  SetOut(out, static_cast<CDXUTSlider*>(nullptr));
  return NotYet(L"AddSliderAt", id);
}
HRESULT CDXUTDialog::AddSliderFromLayout(int id, int, int, int) { return NotYet(L"AddSliderFromLayout", id); }
HRESULT CDXUTDialog::AddProgressBarFromLayout(int id, int, int, int) {
  return NotYet(L"AddProgressBarFromLayout", id);
}
HRESULT CDXUTDialog::AddEditBoxAt(int id, const wchar_t*, int, int, int, int, bool, CDXUTEditBox** out) {
  SetOut(out, static_cast<CDXUTEditBox*>(nullptr));
  return NotYet(L"AddEditBoxAt", id);
}
HRESULT CDXUTDialog::AddEditBoxFromLayout(int id, const wchar_t*, const wchar_t*) {
  return NotYet(L"AddEditBoxFromLayout", id);
}
HRESULT CDXUTDialog::AddMemoAt(int id, const wchar_t*, int, int, int, int, bool, CDXUTMemo** out) {
  SetOut(out, static_cast<CDXUTMemo*>(nullptr));
  return NotYet(L"AddMemoAt", id);
}
HRESULT CDXUTDialog::AddMemoFromLayout(int id, const wchar_t*) { return NotYet(L"AddMemoFromLayout", id); }
HRESULT CDXUTDialog::AddListBoxFromLayout(int id, int) { return NotYet(L"AddListBoxFromLayout", id); }
HRESULT CDXUTDialog::AddFrameAt(int id, int, int, int, int, int, CDXUTFrame** out) {
  SetOut(out, static_cast<CDXUTFrame*>(nullptr));
  return NotYet(L"AddFrameAt", id);
}
HRESULT CDXUTDialog::AddTabFrameFromLayout(int id) { return NotYet(L"AddTabFrameFromLayout", id); }
