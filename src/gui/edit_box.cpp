/*
 * Keeps a single-line text field's characters in a buffer that measures each character through the
 * dialog's font, so caret positions map to pixels and back. The edit box on top turns WM_CHAR,
 * WM_KEYDOWN and mouse messages into caret moves, selection changes, clipboard transfers and
 * edits, and raises changed, refused and enter events through its dialog. Every edit marks the
 * buffer stale, and the next CharToX or XToChar measures it again. caret and selectionStart bound
 * the selection, firstVisible is the first character shown, and MoveCaretTo scrolls that view so
 * the caret stays inside it. Draw then paints the frame, the selection, the text, the selected
 * text and the blinking caret, each shifted by the view's pixel offset.
 */
#include "gui/edit_box.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <unordered_map>

#include "gui/control_draw.h"
#include "gui/dxut_dialog.h"
#include "gui/gui_input.h"
#include "platform/gfx_font.h"
#include "shell/gui_layout.h"

using gui::MakeRect;

namespace {

// Length bound: AssignText refuses texts this long, InsertCharAt refuses to grow to it, and
// RoomLeft reports it when no maxLength is set.
constexpr int kMaxText = 65534;  // texts this long or longer are refused

// Word boundaries in FindPreviousWordStart and FindNextWordStart rest on this wide whitespace
// test.
bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// A control code types nothing, nor does half of a surrogate pair: wchar_t
// holds whole code points here, and a lone half could never be written out.
bool IsTypable(uint32_t c) { return c >= 32 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Shows a colour at once, whatever the frame time.
void SetCurrentColour(sBlendColour& c, uint32_t argb) {
  // Unpacks 0xAARRGGBB into red, green, blue and alpha in [0,1]; e.g. 0x80FF0000 gives 1, 0, 0 and
  // about 0.502.
  c.current[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  c.current[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  c.current[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  c.current[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

}  // namespace

// ---- text buffer ----------------------------------------------------------

bool cGuiTextBuffer::EnlargeCapacity(int needed) {
  // Refuses once capacity has reached kMaxCapacity. A known need at or above capacity doubles that
  // need; -1 or a smaller need doubles capacity, starting from 256. The result is clamped to [1,
  // kMaxCapacity]: capacity 0 with need 300 gives 600, with -1 gives 256.
  if (capacity >= kMaxCapacity) return false;
  int grown;
  if (needed >= 0 && needed >= capacity) grown = needed * 2;
  else grown = capacity == 0 ? 256 : capacity * 2;
  capacity = std::min(std::max(grown, 1), kMaxCapacity);
  chars.reserve(static_cast<size_t>(capacity));
  return true;
}

bool cGuiTextBuffer::InsertCharAt(int index, wchar_t c) {
  // index may equal length, which appends; the loop doubles capacity until it exceeds length+1,
  // failing only once kMaxCapacity is reached.
  if (index < 0 || index > length || length + 1 >= kMaxText) return false;
  while (length + 1 >= capacity)
    if (!EnlargeCapacity(-1)) return false;
  chars.insert(chars.begin() + index, c);
  ++length;
  // Marks the edge table stale; CharToX or XToChar re-measures on its next call.
  analysisNeeded = true;
  return true;
}

bool cGuiTextBuffer::EraseCharAt(int index) {
  // index == length names no character, so it erases nothing and returns false.
  if (length == 0 || index < 0 || index >= length) return false;
  chars.erase(chars.begin() + index);
  --length;
  analysisNeeded = true;
  return true;
}

bool cGuiTextBuffer::InsertTextAt(int index, const wchar_t* text, int count) {
  if (!text || index < 0 || index > length) return false;
  // A count past the text's end stops at its terminator.
  const int whole = static_cast<int>(std::wcslen(text));
  const int n = count < 0 ? whole : std::min(count, whole);
  // An insert that would reach kMaxCapacity is refused whole rather than cut; growth asks for
  // length+n+1 so capacity covers a terminator slot.
  if (length + n >= kMaxCapacity) return false;
  if (length + n + 1 > capacity && !EnlargeCapacity(length + n + 1)) return false;
  chars.insert(static_cast<size_t>(index), text, static_cast<size_t>(n));
  length += n;
  analysisNeeded = true;
  return true;
}

bool cGuiTextBuffer::AssignText(const wchar_t* text) {
  // Null assigns the empty text. Capacity grows from at least 128 by doubling until it exceeds n:
  // n 300 from capacity 0 gives 128, 256, 512.
  const int n = text ? static_cast<int>(std::wcslen(text)) : 0;
  if (n >= kMaxText) return false;
  if (capacity <= n) {
    int grown = std::max(capacity, 128);
    while (grown <= n) grown *= 2;
    capacity = std::min(grown, kMaxCapacity);
  }
  chars.assign(text ? text : L"", static_cast<size_t>(n));
  length = n;
  analysisNeeded = true;
  return true;
}

void cGuiTextBuffer::Clear() {
  chars.clear();
  length = 0;
  analysisNeeded = true;
}

// Clears the old table first, so with no dialog or font analysed_ stays false and CharToX and
// XToChar answer 0. edges_[i] is the left edge of character i and edges_[length] the total width:
// widths 5 and 7 give edges 0, 5, 12.
bool cGuiTextBuffer::RunAnalysis() {
  analysed_ = false;
  edges_.clear();
  Font* font = dialog ? dialog->FontOfSlot(fontSlot) : nullptr;
  if (!font) return false;
  // Advances add up (no kerning in our text layout), so one pass gives
  // every caret position.
  std::unordered_map<wchar_t, int> widths;
  edges_.reserve(static_cast<size_t>(length) + 1);
  edges_.push_back(0);
  for (int i = 0; i < length; ++i) {
    const wchar_t c = chars[static_cast<size_t>(i)];
    // Each distinct character is measured once per analysis, its width read from the rectangle
    // DT_CALCRECT fills.
    auto it = widths.find(c);
    if (it == widths.end()) {
      RECT r = MakeRect(0, 0, 0, 0);
      font->DrawText(nullptr, &c, 1, &r, DT_SINGLELINE | DT_CALCRECT, 0);
      it = widths.emplace(c, r.right - r.left).first;
    }
    edges_.push_back(edges_.back() + it->second);
  }
  analysed_ = true;
  analysisNeeded = false;
  return true;
}

// Gives a character's left edge, or its right edge when trailing; any index at or past the end
// gives the full width. With edges 0, 5, 12: CharToX(0, true) is 5 and CharToX(9, false) is 12.
int cGuiTextBuffer::CharToX(int index, bool trailing) {
  if (analysisNeeded && !RunAnalysis()) return 0;
  if (!analysed_) return 0;
  if (index < 0) return 0;
  if (index >= length) return edges_[static_cast<size_t>(length)];
  return edges_[static_cast<size_t>(trailing ? index + 1 : index)];
}

void cGuiTextBuffer::XToChar(int px, int* index, bool* trailing) {
  *index = 0;
  *trailing = false;
  if (analysisNeeded && !RunAnalysis()) return;
  if (!analysed_ || px < 0) return;
  if (px >= edges_.back()) {
    *index = length;
    return;
  }
  // The last edge at or left of x starts the character under it.
  const auto it = std::upper_bound(edges_.begin(), edges_.end(), px);
  const int i = static_cast<int>(it - edges_.begin()) - 1;
  *index = i;
  *trailing = 2 * px >= edges_[static_cast<size_t>(i)] + edges_[static_cast<size_t>(i) + 1];
}

// A word start is a non-space after a space. The scan begins at index-1, so a caret already on a
// word start reaches the one before; L"ab cd" from 5 gives 3 and from 3 gives 0.
int cGuiTextBuffer::FindPreviousWordStart(int index) {
  for (int i = std::min(index - 1, length - 1); i >= 1; --i)
    if (!IsSpace(chars[static_cast<size_t>(i)]) && IsSpace(chars[static_cast<size_t>(i) - 1])) return i;
  return 0;
}

// Scans from index+1 (at least 1) and gives length when no later word starts; L"ab cd" from 0
// gives 3 and from 3 gives 5.
int cGuiTextBuffer::FindNextWordStart(int index) {
  for (int i = std::max(index + 1, 1); i < length; ++i)
    if (!IsSpace(chars[static_cast<size_t>(i)]) && IsSpace(chars[static_cast<size_t>(i) - 1])) return i;
  return length;
}

// ---- edit box -------------------------------------------------------------

CDXUTEditBox::CDXUTEditBox(CDXUTDialog* owner) : CDXUTControl(0, kControlEditBox) {
  dialog = owner;
  // The buffer reaches its font through the dialog; Draw replaces this starting slot with the text
  // element's slot when they differ.
  buffer.dialog = owner;
  buffer.fontSlot = g_GuiFonts[1].slot;
  blinkTime = GuiInput().caretBlinkSeconds;
  lastBlink = GuiNow();
}

void CDXUTEditBox::RecalculateRects() {
  CDXUTControl::RecalculateRects();
  // The frame's nine rectangles surround a centre inset by 10 pixels, while text is laid out in
  // textRect, inset by border.
  gui::NineRectsCentreFirst(boundingBox, gui::Inset(boundingBox, 10, 10), renderRects);
  textRect = gui::Inset(boundingBox, border, border);
}

void CDXUTEditBox::SetFontColour(uint32_t argb) { textColour = argb; }

void CDXUTEditBox::GainFocus() {
  hasFocus = true;
  // The caret shows at once on focus rather than partway through a blink.
  RestartCaretBlink();
}

void CDXUTEditBox::RestartCaretBlink() {
  caretOn = true;
  lastBlink = GuiNow();
}

void CDXUTEditBox::SetExcludedCharacters(const wchar_t* characters) { excludedCharacters = characters ? characters : L""; }

bool CDXUTEditBox::IsExcluded(wchar_t c) const {
  // A character is kept out when it is in the excluded list or, with a holds filter set, the
  // filter rejects it.
  return excludedCharacters.find(c) != std::wstring::npos || (holds && !holds(c));
}

int CDXUTEditBox::RoomLeft() const {
  // Selected characters count as free, since typing or pasting replaces them: maxLength 10 with 9
  // characters, 3 selected, leaves 4.
  if (maxLength <= 0) return kMaxText;
  const int selected = std::abs(caret - selectionStart);
  return std::max(0, maxLength - (buffer.GetLength() - selected));
}

void CDXUTEditBox::SetContents(const wchar_t* text, bool selectAll) {
  buffer.AssignText(text);
  const int n = buffer.GetLength();
  // Enabled boxes move the caret to the end and scroll to it, selecting everything when asked;
  // disabled ones keep caret, anchor and view, only clipped.
  if (enabled) {
    MoveCaretTo(n);
    selectionStart = selectAll ? 0 : caret;
  } else {
    // A shorter text must not leave the caret or the view past its end.
    caret = std::min(caret, n);
    selectionStart = std::min(selectionStart, n);
    firstVisible = std::min(firstVisible, n);
  }
}

void CDXUTEditBox::MoveCaretTo(int index) {
  const int n = buffer.GetLength();
  // Scrolls just enough to show the caret's character. Edges every 10 pixels, w 50, view at 0,
  // caret 7: x2 80 is past 50, so XToChar(30) gives 3; edge 30 is not below 30, so characters 3 to
  // 7 show.
  caret = std::clamp(index, 0, n);
  firstVisible = std::clamp(firstVisible, 0, n);
  const int x0 = buffer.CharToX(firstVisible, false);
  const int x1 = buffer.CharToX(caret, false);
  // At the end there is no character, so only the caret's own position must fit.
  const int x2 = caret < n ? buffer.CharToX(caret, true) : x1;
  const int w = textRect.right - textRect.left;
  if (x1 < x0) {
    firstVisible = caret;
  } else if (x2 > x0 + w) {
    int first = 0;
    bool trailing = false;
    buffer.XToChar(x2 - w, &first, &trailing);
    if (buffer.CharToX(first, false) < x2 - w) ++first;
    firstVisible = std::min(first, n);
  }
}

void CDXUTEditBox::DeleteSelection() {
  // Erases the string directly rather than through EraseCharAt, so it resyncs length and staleness
  // itself; with no selection it only collapses the caret to lo.
  const int lo = std::min(caret, selectionStart), hi = std::max(caret, selectionStart);
  const int n = buffer.GetLength();
  if (hi > lo && lo < n) {
    buffer.chars.erase(static_cast<size_t>(lo), static_cast<size_t>(std::min(hi, n) - lo));
    buffer.length = static_cast<int>(buffer.chars.size());
    buffer.analysisNeeded = true;
  }
  MoveCaretTo(lo);
  selectionStart = caret;
}

void CDXUTEditBox::CopySelectionToClipboard() {
  if (!HasSelection()) return;
  const int n = buffer.GetLength();
  // Both ends are clipped to the length so substr stays inside the text.
  const int lo = std::min({caret, selectionStart, n}), hi = std::min(std::max(caret, selectionStart), n);
  GuiInput().setClipboard(buffer.chars.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)));
}

void CDXUTEditBox::PasteClipboardText() {
  // Room is measured before the selection goes, as RoomLeft counts selected characters as free.
  const int room = RoomLeft();
  DeleteSelection();
  std::wstring text;
  wchar_t refused = 0;
  // Pasting must not smuggle in what typing keeps out.
  for (wchar_t c : GuiInput().getClipboard()) {
    // Control codes and surrogate halves are dropped without a report; only the first excluded
    // character raises a refusal, and cut text raises one with 0.
    if (!IsTypable(static_cast<uint32_t>(c))) continue;
    if (!IsExcluded(c)) text.push_back(c);
    else if (!refused) refused = c;
  }
  if (refused) Refused(refused);
  if (static_cast<int>(text.size()) > room) {
    text.resize(static_cast<size_t>(room));
    Refused(0);
  }
  if (text.empty()) return;
  if (buffer.InsertTextAt(caret, text.c_str(), static_cast<int>(text.size()))) {
    MoveCaretTo(caret + static_cast<int>(text.size()));
  }
  selectionStart = caret;
}

void CDXUTEditBox::Changed() {
  // Raised as a user event, so it reaches the callback whatever sendProgrammaticEvents holds.
  if (dialog) dialog->RaiseEvent(GuiEventEditBoxChanged, true, this);
}

void CDXUTEditBox::Refused(wchar_t c) {
  lastRefused = c;
  // A zero character stands for a full box, which refusedFull records for the event handler.
  refusedFull = c == 0;
  if (dialog) dialog->RaiseEvent(GuiEventEditBoxRefused, true, this);
}

bool CDXUTEditBox::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM) {
  // Every WM_CHAR reaching an enabled, shown box is used, even one that changes nothing, so typed
  // characters reach no other control.
  if (msg != WM_CHAR || !enabled || !visible) return false;
  const auto code = static_cast<uint32_t>(wParam);
  switch (code) {
    case 1:  // Ctrl+A
      // An existing selection is left as it is.
      if (!HasSelection()) {
        selectionStart = 0;
        MoveCaretTo(buffer.GetLength());
      }
      return true;
    case 3:  // Ctrl+C
      CopySelectionToClipboard();
      return true;
    case 24:  // Ctrl+X
      CopySelectionToClipboard();
      DeleteSelection();
      Changed();
      return true;
    case 8:  // Backspace
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret == 0) {
        RestartCaretBlink();
        return true;
      } else {
        // Steps left first, then erases the character now under the caret, so the caret ends where
        // it stood.
        MoveCaretTo(caret - 1);
        selectionStart = caret;
        buffer.EraseCharAt(caret);
      }
      Changed();
      RestartCaretBlink();
      return true;
    case 13:
      if (dialog) dialog->RaiseEvent(GuiEventEditBoxEnter, true, this);
      return true;
    case 22:  // Ctrl+V
      PasteClipboardText();
      Changed();
      return true;
    default:
      break;
  }
  // Other control codes (and anything that is not a character) type nothing.
  if (!IsTypable(code)) return true;
  const auto c = static_cast<wchar_t>(code);
  if (IsExcluded(c)) {
    Refused(c);
    return true;
  }
  // A character typed over another takes no more room.
  if (RoomLeft() < 1 && (insertMode || caret >= buffer.GetLength() || HasSelection())) {
    Refused(0);
    return true;
  }
  if (HasSelection()) DeleteSelection();
  bool done;
  // Overtype replaces the character under the caret and keeps the length; at the end of the text
  // it inserts as insert mode does.
  if (!insertMode && caret < buffer.GetLength()) {
    buffer.chars[static_cast<size_t>(caret)] = c;
    buffer.analysisNeeded = true;
    done = true;
  } else {
    done = buffer.InsertCharAt(caret, c);
  }
  // A refused insert leaves the caret where it was.
  if (done) MoveCaretTo(caret + 1);
  selectionStart = caret;
  RestartCaretBlink();
  Changed();
  return true;
}

bool CDXUTEditBox::HandleKeyMessage(UINT msg, WPARAM key, LPARAM) {
  // Most keys are used and return true; Insert and Escape return false so the dialog can pass them
  // on.
  if (!enabled || !visible || msg != WM_KEYDOWN) return false;
  const bool shift = GuiKeyDown(VK_SHIFT), ctrl = GuiKeyDown(VK_CONTROL);
  switch (key) {
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT: {
      int to;
      if (key == VK_HOME) to = 0;
      else if (key == VK_END) to = buffer.GetLength();
      else if (key == VK_LEFT) to = ctrl ? buffer.FindPreviousWordStart(caret) : std::max(0, caret - 1);
      else to = ctrl ? buffer.FindNextWordStart(caret) : std::min(buffer.GetLength(), caret + 1);
      MoveCaretTo(to);
      // Without Shift the anchor follows the caret; with it the anchor stays and the move extends
      // the selection.
      if (!shift) selectionStart = caret;
      RestartCaretBlink();
      return true;
    }
    case VK_UP:
    // Up and Down do nothing in a single line but are still used.
    case VK_DOWN:
      return true;
    case VK_INSERT:
      // Ctrl+Insert copies, Shift+Insert pastes, and plain Insert toggles overtype.
      if (ctrl) CopySelectionToClipboard();
      else if (shift) PasteClipboardText();
      else insertMode = !insertMode;
      return false;
    case VK_DELETE:
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret < buffer.GetLength()) {
        buffer.EraseCharAt(caret);
      } else {
        return true;
      }
      Changed();
      RestartCaretBlink();
      return true;
    case VK_ESCAPE:
      return false;
    default:
      return true;
  }
}

int CDXUTEditBox::CaretFromPoint(int px) {
  int index = 0;
  bool trailing = false;
  // Turns a window x into a text x by removing textRect.left and adding the view's offset: left
  // 100, view at 30, click 108 looks up 38; trailing rounds to the nearer edge.
  buffer.XToChar(px - textRect.left + buffer.CharToX(firstVisible, false), &index, &trailing);
  return trailing ? index + 1 : index;
}

bool CDXUTEditBox::HandleMouseMessage(UINT msg, int px, int py, WPARAM, LPARAM) {
  if (!enabled || !visible) return false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Any press routed here takes focus, but only one inside the box moves the caret and starts
      // a drag.
      if (!hasFocus) CDXUTDialog::FocusControl(this);
      if (!IsPointInside(px, py)) return false;
      mouseDragging = true;
      MoveCaretTo(CaretFromPoint(px));
      selectionStart = caret;
      RestartCaretBlink();
      return true;
    case WM_MOUSEMOVE:
      if (!mouseDragging) return false;
      // The anchor set on press stays, so dragging extends the selection.
      MoveCaretTo(CaretFromPoint(px));
      return true;
    case WM_LBUTTONUP:
      // The release is not used, so other controls see it as well.
      mouseDragging = false;
      return false;
    default:
      return false;
  }
}

std::wstring CDXUTEditBox::ShownText() {
  // Disabled boxes with a fit function show its fitted form of the whole text; otherwise the text
  // starts at firstVisible.
  if (!enabled && fitWhenDisabled && dialog) {
    const sGuiElement* e = GetElement(0);
    if (Font* font = e ? dialog->FontOfSlot(e->fontSlot) : nullptr)
      return fitWhenDisabled(*font, buffer.GetText(), textRect.right - textRect.left);
  }
  return buffer.GetText() + std::min(firstVisible, buffer.GetLength());
}

void CDXUTEditBox::Draw(Device*, float elapsed) {
  if (!visible || !dialog) return;
  sGuiElement* text = GetElement(0);
  if (!text) return;
  // The buffer must measure in the font the text is drawn with, or carets and selections would
  // drift.
  if (buffer.fontSlot != text->fontSlot) {
    buffer.fontSlot = text->fontSlot;
    buffer.analysisNeeded = true;
  }
  // Re-scrolling each frame keeps the caret in view after a font or rectangle change.
  if (enabled) MoveCaretTo(caret);

  const int state = gui::StateOf(this, false);
  // Each of the nine frame elements fades toward the colour of the current state, then is drawn in
  // its rectangle.
  for (int i = 0; i < 9; ++i) {
    if (sGuiElement* e = GetElement(i)) {
      e->textureColour.Blend(state, elapsed, 0.7f);
      dialog->DrawElementSprite(e, renderRects[i]);
    }
  }

  // x0 is the view's pixel shift; every position below subtracts it.
  const int x0 = buffer.CharToX(firstVisible, false);
  const int lo = std::min(caret, selectionStart), hi = std::max(caret, selectionStart);
  const bool showSelection = enabled && hasFocus && hi > lo;
  if (showSelection) {
    RECT sel = MakeRect(textRect.left + buffer.CharToX(lo, false) - x0, textRect.top,
                        textRect.left + buffer.CharToX(hi, false) - x0, textRect.bottom);
    // The selection is clipped to the text area, so parts scrolled out of view paint nothing.
    sel.left = std::max(sel.left, textRect.left);
    sel.right = std::min(sel.right, textRect.right);
    if (sel.right > sel.left) dialog->FillRect(sel, selectionBackColour);
  }

  // The focus or normal colour is set at once, skipping any blend.
  SetCurrentColour(text->fontColour, text->fontColour.states[hasFocus ? kStateFocus : kStateNormal]);
  text->textFormat = DT_VCENTER | (enabled ? 0u : disabledTextFormat);
  dialog->DrawElementText(ShownText().c_str(), text, textRect);

  if (showSelection) {
    // Selected characters are drawn again in selectedTextColour from the view's start, on a copy
    // so the shared element keeps its colour: lo 2, view 4, hi 9 redraws characters 4 to 8.
    const int from = std::max(firstVisible, lo);
    if (hi > from) {
      sGuiElement selected = *text;
      SetCurrentColour(selected.fontColour, selectedTextColour);
      RECT r = textRect;
      r.left = textRect.left + buffer.CharToX(from, false) - x0;
      dialog->DrawElementText(buffer.GetText() + from, &selected, r, false, hi - from);
    }
  }

  const double now = GuiNow();
  // The caret flips once per blinkTime; RestartCaretBlink turns it back on and restarts the count.
  if (now - lastBlink >= blinkTime) {
    caretOn = !caretOn;
    lastBlink = now;
  }
  if (hasFocus && caretOn) {
    const int cx = textRect.left + buffer.CharToX(caret, false) - x0;
    int right = cx + 1;
    // Insert mode shows a 2-pixel bar from cx-1; overtype shows a block covering the character
    // under the caret.
    if (!insertMode && caret < buffer.GetLength()) right = textRect.left + buffer.CharToX(caret, true) - x0;
    dialog->FillRect(MakeRect(cx - 1, textRect.top, right, textRect.bottom), caretColour);
  }
}
