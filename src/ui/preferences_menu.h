// The main menu's preferences screen: a wallpaper and a title behind the
// preferences dialog, which does all the work.
#pragma once

#include "ui/menu.h"

class cSettingsMenu : public cMenu {
public:
  cSettingsMenu();
  void OnFrameRender(float elapsed) override;
};
