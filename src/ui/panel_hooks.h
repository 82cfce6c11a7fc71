// What the turn hand-over does to the panels.
#pragma once

#include "rules/turn_order.h"

class cPanelTurnHooks : public cTurnHooks {
public:
  void RefreshInfoPanel() override;
  void LockInfoPanel() override;
  void UnlockInfoPanel() override;
  void UpdateDateLabel() override;
  void RefreshUnitPanel() override;
};

// Installs the panels' hooks unless the screens installed their own.
void InstallPanelTurnHooks();
