// What the controls read from the outside world besides their messages: the
// framework clock, the live modifier keys, the clipboard and two system
// settings. Tests replace them to drive the controls without a window.
#pragma once

#include <cstdint>
#include <string>

struct sGuiInputHooks {
  double (*now)();                            // framework time, seconds
  bool (*keyDown)(uint32_t vk);               // live key state
  std::wstring (*getClipboard)();             // empty when there is no text
  bool (*setClipboard)(const std::wstring&);  // false when it cannot be set
  int wheelScrollLines;                       // rows one wheel notch scrolls
  double caretBlinkSeconds;                   // half period of the caret blink
};

sGuiInputHooks& GuiInput();
// Puts the real clock, keyboard and clipboard back.
void ResetGuiInput();

inline double GuiNow() { return GuiInput().now(); }
inline bool GuiKeyDown(uint32_t vk) { return GuiInput().keyDown(vk); }
