// The small dialogs every screen opens for a moment: the information box, the
// yes/no question, the text input and the pick list. The question, text input
// and pick list are child dialogs: they leave their result in the globals
// below and hand their button's id to their owner.
#pragma once

#include <string>
#include <vector>

#include "shell/gui_layout.h"
#include "ui/game_dialog.h"

class cJednostkaLadowa;

// True when the last question was answered yes.
extern bool g_DialogAnswer;
// The last confirmed text input, at most kMaxEnteredText characters.
extern std::wstring g_DialogEnteredText;
// The units picked in the last pick list, in row order.
extern std::vector<cJednostkaLadowa*> g_DialogPickedUnits;
constexpr size_t kMaxEnteredText = 99;

// An information box: title, a word-wrapped body and OK. Its frame comes
// from layout row `layoutIndex`, widened for a long title and as tall as
// the body needs.
class cDialogTekstowy : public cDialog {
public:
  cDialogTekstowy(const wchar_t* body, const wchar_t* title, int layoutIndex, int x2, int y2, int width2,
                  int height2, int style);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  int layoutIndex;
  sGuiLayoutEntry frameRect;  // x, y, width, height
  sGuiLayoutEntry titleRect;
  sGuiLayoutEntry bodyRect;
};

class cDialogPotwierdzenia : public cDialog {
public:
  cDialogPotwierdzenia(const wchar_t* title, const wchar_t* question, const wchar_t* yes, const wchar_t* yesHint,
                       const wchar_t* no, const wchar_t* noHint);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

protected:
  // The end-turn confirmation shares the question's frame and keys.
  struct sBare {};
  explicit cDialogPotwierdzenia(sBare);
};

// Enter clicks the first button, Esc the second, as a program's event that
// reaches the dialog's own handler.
void ClickDialogButtonForKey(CDXUTDialog& dialog, UINT key, bool keyDown, int enterId, int escapeId);
