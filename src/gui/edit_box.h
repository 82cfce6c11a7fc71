// The single-line edit box and the text buffer behind it (also the memo's):
// caret, selection, scrolling to the caret, insert and overwrite, word-wise
// moves, the clipboard and a per-box set of characters typing ignores.
#pragma once

#include <string>
#include <vector>

#include "gui/control.h"

class CDXUTDialog;

// Text with the caret positions of its characters, measured in the font of
// `fontSlot` of `dialog`. Without a font every position reads as x 0 and the
// text still edits.
class cGuiTextBuffer {
public:
  static constexpr int kMaxCapacity = 65535;

  bool EnlargeCapacity(int needed = -1);
  bool InsertCharAt(int index, wchar_t c);
  bool EraseCharAt(int index);
  bool InsertTextAt(int index, const wchar_t* text, int count = -1);
  bool AssignText(const wchar_t* text);
  void Clear();
  bool RunAnalysis();
  // x of the leading (or trailing) edge of a character; the end of the text
  // for an index beyond it.
  int CharToX(int index, bool trailing);
  // The character at x and whether x lies in its trailing half.
  void XToChar(int px, int* index, bool* trailing);
  int FindPreviousWordStart(int index);
  int FindNextWordStart(int index);

  const wchar_t* GetText() const { return chars.c_str(); }
  int GetLength() const { return length; }
  const wchar_t& operator[](int i) const { return chars[static_cast<size_t>(i)]; }

  std::wstring chars;  // `length` characters
  int capacity = 1;
  int length = 0;
  int fontSlot = 1;
  bool analysisNeeded = true;
  CDXUTDialog* dialog = nullptr;

private:
  bool analysed_ = false;  // the last analysis succeeded
  std::vector<int> edges_;  // x of every caret position 0..length
};

class CDXUTEditBox : public CDXUTControl {
public:
  explicit CDXUTEditBox(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  // Character messages.
  bool HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool HandleKeyMessage(UINT msg, WPARAM key, LPARAM lParam) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  bool AcceptsFocus() override { return visible && enabled; }
  void GainFocus() override;
  void SetFontColour(uint32_t argb) override;
  void RecalculateRects() override;

  // Text set by code raises no event.
  void SetContents(const wchar_t* text, bool selectAll = false);
  const wchar_t* GetText() const { return buffer.GetText(); }
  // What the box draws of its text: from its first visible character, or
  // while disabled and given `fitWhenDisabled`, the whole text cut to it.
  std::wstring ShownText();
  void SetExcludedCharacters(const wchar_t* characters);
  void MoveCaretTo(int index);
  void DeleteSelection();
  void CopySelectionToClipboard();
  // The clipboard's text without excluded characters and control codes.
  void PasteClipboardText();
  void RestartCaretBlink();
  bool HasSelection() const { return caret != selectionStart; }

  cGuiTextBuffer buffer;
  std::wstring excludedCharacters;
  int border = 5;
  RECT textRect{};
  RECT renderRects[9]{};
  double blinkTime = 0.53;
  double lastBlink = 0.0;
  bool caretOn = true;
  int caret = 0;
  bool insertMode = true;
  int selectionStart = 0;
  int firstVisible = 0;
  uint32_t textColour = 0xFF101010u;
  uint32_t selectedTextColour = 0xFFFFFFFFu;
  uint32_t selectionBackColour = 0xFF28325Cu;
  uint32_t caretColour = 0xFFFFFFFFu;
  uint32_t disabledTextFormat = 5;
  bool mouseDragging = false;
  // The last character the box kept out, so that its owner can say why; 0
  // with `refusedFull` when it was kept out for want of room.
  wchar_t lastRefused = 0;
  bool refusedFull = false;
  // What the box's value goes to can hold no more characters than this (0:
  // no bound but the buffer's), and only the characters `holds` takes when
  // it is set. Typing and pasting keep to both; text set by code does not.
  int maxLength = 0;
  bool (*holds)(wchar_t c) = nullptr;
  // Cuts the text a disabled box shows to its text area, where nobody can
  // scroll it; the box's text, its value, stays whole.
  TextFitter fitWhenDisabled = nullptr;

private:
  void Changed();
  // Tells the owner that `c` was kept out; 0 for a lack of room.
  void Refused(wchar_t c);
  // How many more characters fit once the selection is typed over.
  int RoomLeft() const;
  bool IsExcluded(wchar_t c) const;
  int CaretFromPoint(int px);
};
