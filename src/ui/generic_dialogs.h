// The small dialogs every screen opens for a moment: the information box, the
// yes/no question, the text input, the pick list and the end-of-turn
// confirmation. The question, text input and pick list are child dialogs:
// they leave their result in the globals below and hand their button's id to
// their owner.
#pragma once

#include <string>
#include <vector>

#include "shell/gui_layout.h"
#include "ui/game_dialog.h"

class CDXUTListBox;

class cFleet;
class cJednostkaLadowa;

// True when the last question was answered yes.
extern bool g_DialogAnswer;
// The last confirmed text input, at most kMaxEnteredText characters.
extern std::wstring g_DialogEnteredText;
// The units picked in the last pick list, in row order.
extern std::vector<cJednostkaLadowa*> g_DialogPickedUnits;
// The fleets picked in the last pick list, in row order.
extern std::vector<cFleet*> g_DialogPickedFleets;
constexpr size_t kMaxEnteredText = 99;

// An information box: title, a word-wrapped body and OK. Its frame comes
// from layout row `layoutIndex`, widened for a long title and as tall as
// the body needs.
class cDialogTekstowy : public cDialog {
public:
  // A word of the body too wide for a line is cut to it with an ellipsis,
  // or broken over lines where it holds part of `keepWhole`.
  cDialogTekstowy(const wchar_t* body, const wchar_t* title, int layoutIndex, int x2, int y2, int width2,
                  int height2, int style, const std::wstring& keepWhole = {});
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

// Asked before the human player's turn ends; "don't ask again" is kept in
// Settings.ini at once.
class cDialogPotwKoncaTury : public cDialogPotwierdzenia {
public:
  cDialogPotwKoncaTury();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
};

// One line of text from the player, at most kMaxEnteredText characters; the
// edit box has the focus, and a line under it says what it kept out.
class cDialogPobraniaTekstu : public cDialog {
public:
  static constexpr int kNote = 8001;
  cDialogPobraniaTekstu(const wchar_t* title, const wchar_t* prompt, const wchar_t* initialText);
  // The text goes into a table as a name: the box takes only what the
  // table's code page and columns give back.
  void KeepToTableName();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
};

// Units or fleets to pick from list 726, which the caller fills through
// AddUnitRow or AddFleetRow (and may switch to multiple selection).
class cDialogPobraniaListy : public cDialog {
public:
  cDialogPobraniaListy(const wchar_t* title, const wchar_t* prompt);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // A row of `texts` standing for `unit`.
  void AddUnitRow(const wchar_t* texts, cJednostkaLadowa* unit);
  // A row of `texts` standing for `fleet`.
  void AddFleetRow(const wchar_t* texts, cFleet* fleet);
  // The list itself, or null.
  CDXUTListBox* List();

private:
  struct sPickRow {
    cJednostkaLadowa* unit;
    cFleet* fleet;
  };
  void AddRow(const wchar_t* texts, const sPickRow& row);
  // List rows carry an index into this vector.
  std::vector<sPickRow> rows_;
};

// Enter clicks the first button, Esc the second, as a program's event that
// reaches the dialog's own handler.
void ClickDialogButtonForKey(CDXUTDialog& dialog, UINT key, bool keyDown, int enterId, int escapeId);
