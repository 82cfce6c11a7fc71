// The six in-game panels: dialogs that are never stacked, one process-wide
// pointer each (the shell's), created once per game.
#pragma once

#include <cstdint>

#include "ui/game_dialog.h"

class cPanel : public cDialog {
public:
  explicit cPanel(int id = -1);
  // Draws the panel; nothing while it is hidden.
  void Render(float elapsed) override;

  uint8_t hidden = 0;
  uint8_t rememberedHidden = 0;
  CDXUTControl* controlUnderMouse = nullptr;
};

class cInfoPanel : public cPanel {
public:
  cInfoPanel();
};
class cUnitPanel : public cPanel {
public:
  cUnitPanel();
  // Shifts the panel's controls and their layout rows.
  void MoveBy(int dx, int dy);
};
class cAttackPanel : public cPanel {
public:
  cAttackPanel();
  // Shifts the panel's controls and their layout rows.
  void MoveBy(int dx, int dy);
};
class cDiplomacyPanel : public cPanel {
public:
  cDiplomacyPanel();
  // Shifts the panel's controls and their layout rows.
  void MoveBy(int dx, int dy);
};
class cHexPanel : public cPanel {
public:
  cHexPanel();
  // Shifts the panel's controls and their layout rows.
  void MoveBy(int dx, int dy);
};
class cMinimapPanel : public cPanel {
public:
  cMinimapPanel();
};
