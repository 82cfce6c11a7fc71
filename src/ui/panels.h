// The six in-game panels: dialogs that are never stacked, one process-wide
// pointer each (the shell's), created once per game.
#pragma once

#include <cstdint>
#include <string>

#include "ui/game_dialog.h"

class CDXUTImage;
class cCountry;
class cJednostka;
class cJednostkaLadowa;
class Texture;
struct sAssaultPlan;
struct sHex;

// The clock of the busy picture, in milliseconds; tests install their own.
using PanelClock = uint32_t (*)();
// Null: the program's tick count again.
void SetPanelClock(PanelClock clock);

class cPanel : public cDialog {
public:
  struct sRect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The layout table's rectangle of an id (zeros outside the table).
  static sRect LayoutOf(int id);

  // A panel with a frame of `id` (id > 0) over `rect`.
  cPanel(int id, const sRect& rect);
  // A panel without a frame.
  cPanel() : cPanel(-1, sRect{}) {}
  // Draws the panel; nothing while it is hidden.
  void Render(float elapsed) override;

  // Hiding also forgets the control under the mouse, so no hint of the
  // panel stays on screen.
  void SetHidden(bool on);
  void ToggleHidden() { SetHidden(!hidden); }
  // The panel is drawn at the screen point, so the point is the panel's and
  // not the map's: its frame, its background and every picture and control
  // it shows, whether or not one answers a click. A bare text is drawn over
  // whatever lies beneath it (the bar's message line over the map) and
  // claims no point. Nothing while the panel is hidden.
  bool DrawsAt(int px, int py) const;

  // The dialog part's own folded flag: a hidden panel draws nothing and
  // finds no control under the mouse.
  bool& hidden = dialog.minimised;
  uint8_t rememberedHidden = 1;
  CDXUTControl*& controlUnderMouse = dialog.hoveredControl;

protected:
  // Moves the rows and controls first..last; the result of the last id's
  // move, false when the panel has no control of that id.
  bool MoveRun(int first, int last, int dx, int dy);
};

class cInfoPanel : public cPanel {
public:
  static constexpr int kBusyPicture = 7542;

  cInfoPanel();
  // Blinks the busy picture, then draws the bar (never hidden).
  void Render(float elapsed) override;
  // The computer's phase: no input, toggles away, the busy picture shown.
  void Lock();
  void Unlock();
  // The one-line message; line feeds become blanks.
  void SetMessage(const std::wstring& text);
  // The acting country's flag, name and points.
  void Refresh();
};

// The unit on the player's selected hex: its picture and figures, and a
// button for each thing the player may order it to do. Each button is
// enabled and hinted by the unit's own permission check.
class cUnitPanel : public cPanel {
public:
  // The unit picture's texture slot, the panel's own.
  static constexpr int kPictureSlot = 18;
  // The child dialog the panel waits for.
  enum ePendingChild : int { kNoChild = 0, kRenameChild = 1, kCommanderChild = 2, kReplacementChild = 3,
                             kDisbandChild = 4 };

  cUnitPanel();
  // Rebuilds every field and button from the unit on the selected hex. Takes
  // the game lock: the worker refreshes the panel at its hand-back while the
  // frame render may be drawing it.
  void Refresh();
  // The picture is taken from its slot at every frame, and only while the
  // slot still holds the file this panel loaded: a reloaded slot frees the
  // texture the panel was given. A name too long for its field is cut here.
  void Render(float elapsed) override;
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Takes the selected unit out of the controller's assault plan; the plan
  // goes with its last attacker.
  void RemoveFromAssaultPlan();
  // Shifts the panel's controls and their layout rows.
  bool MoveBy(int dx, int dy);

  // Only a view of the selection: every Refresh finds it again, so it never
  // outlives its unit for longer than the next Refresh.
  cJednostka* selectedUnit = nullptr;
  int pendingChild = kNoChild;
  // Where the supply icon takes the view; -1 when nowhere.
  int supplyTargetX = -1, supplyTargetY = -1;

private:
  // The child dialog is still open; one closed by anything but its own
  // buttons (the computer's turn closes every dialog) frees the panel again.
  bool WaitingForChild();
  void OpenChild(cDialog* child, int kind);
  // Loads the unit's picture into the slot, falling back through the
  // candidate names; false (slot emptied) when none loads.
  bool LoadPicture(const cJednostka& unit);
  // The order mode of an action on the map, with every mark but the
  // selection's cleared first.
  void PrepareOrder(int mode);
  void Disband(cJednostka& unit);
  // The name field shows a name too wide for it cut, ending in an ellipsis,
  // with the whole name in its hint.
  void FitName();

  uint64_t childSerial_ = 0;
  // The unit whose picture was loaded, by category and id, so that a unit
  // deleted and another made at its address still count as two.
  int pictureCategory_ = -1, pictureId_ = -1;
  // The file the picture slot was filled from by this panel.
  std::wstring pictureFile_;
  // The selected unit's whole name, and whether the field shows it fitted.
  std::wstring nameWhole_;
  bool nameFitted_ = true;
};

// Loads the land unit onto a new cargo (or amphibious) ship in the friendly
// port on or next to its hex, in a fleet there: the moved fleet of the
// acting country or a new one. The points are paid only once the ship
// exists. False (logged, nothing paid or changed) without a port or its sea
// node.
bool LoadUnitOntoShip(cJednostkaLadowa& unit, bool amphibious);

// The replacement dialog of the unit, not yet pushed; null (logged) without
// a unit.
cDialog* OpenReplacementDialog(cJednostka* unit);

// The production points a disbanded unit gives back: half its strength
// points at the acting country's replacement price of its type.
double DisbandRefund(cJednostka& unit, const cCountry& acting);
// The land attack the player is putting together on the map: who attacks
// whom, with what strength and factors, and the odds column the battle
// would be fought at. It only shows the controller's plan; clicks on the map
// build and fight it.
class cAttackPanel : public cPanel {
public:
  cAttackPanel();
  // Reads the controller's plan again and fills every field. The caller
  // holds the game lock: the frame render draws the same controls.
  void UpdateOdds();
  // Shifts the panel's controls and their layout rows.
  bool MoveBy(int dx, int dy);

  // The plan last shown; the controller owns it.
  const sAssaultPlan* shownPlan = nullptr;
};
// The political state of the country that controls the selected hex, and
// the diplomatic actions the acting country may take: on a foreign country
// war, pressure and a coup; on itself delay or haste of its alliance entry,
// elections and a change of orientation. Each button is enabled and hinted
// by the action's own check; each result shows in a message box.
class cDiplomacyPanel : public cPanel {
public:
  // What the panel waits for: the answer to the war question, or the
  // elections dialog's choice of a winner or of a new orientation.
  enum ePendingChoice : int { kNoChoice = 0, kWarQuestion = 1, kElectionsChoice = 2, kOrientationChoice = 3 };

  cDiplomacyPanel();
  // Shows the selected hex's controller and enables the buttons by their
  // checks. Takes the game lock: the worker refreshes it too.
  void Refresh();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Shifts the panel's controls and their layout rows.
  bool MoveBy(int dx, int dy);

  // Views only, found again at every Refresh.
  cCountry* shownCountry = nullptr;
  cCountry* actingCountry = nullptr;
  int pendingChoice = kNoChoice;

private:
  // A choice whose dialog was closed by anything but its own buttons (the
  // computer's turn closes every dialog) waits no longer.
  bool ChoicePending();
  void OpenChoice(cDialog* child, int kind);
  // A message box with the action's result, on top or just below the
  // question or choice that is about to close itself.
  void ShowResult(const std::wstring& title, const std::wstring& body, bool belowTop);
  // The button is shown and enabled in a fresh Refresh.
  bool ButtonAllowed(int id);

  uint64_t childSerial_ = 0;
};

class cHexPanel : public cPanel {
public:
  static constexpr int kMulberryButton = 421;
  static constexpr int kMulberryType = 60;

  cHexPanel();
  // Describes the player's selected hex.
  void Refresh();
  // Describes `hex` (null: none selected).
  void ShowHex(const sHex* hex);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Shifts the panel's controls and their layout rows.
  bool MoveBy(int dx, int dy);

  // The hex last described; the harbour is built there.
  const sHex* shownHex = nullptr;
};

class cMinimapPanel : public cPanel {
public:
  static constexpr int kMinimapImage = 315;
  static constexpr int kDateLabel = 311;

  cMinimapPanel();
  // Puts the map's minimap picture at `rect`, replacing an earlier one.
  void PlaceMinimap(const sRect& rect, Texture* picture = nullptr);
  // The panel, then the view rectangle over the minimap.
  void Render(float elapsed) override;
  // The date and the turn count.
  void UpdateDateLabel();

  sRect minimapRect;

private:
  // Who controls or owns the land, over the picture, as the settings ask.
  void DrawOwnershipLayer();
  // The view's outline in red over the minimap.
  void DrawViewRect();
};

// Whether `acting` may build a harbour on `hex`; `hint` says why (not).
bool MulberryAllowed(const sHex& hex, const cCountry* acting, std::wstring& hint);

// Chooses the text of the minimap's date label from the game's state.
std::wstring MinimapDateText(int turnCounter, int turnsLeft, int displayedDay, int displayedMonth, int displayedYear,
                             const std::wstring& calendarDate);
