// The pause menu, opened by Esc during the human turn.
#pragma once

#include "ui/menu.h"

class cPauseMenu : public cMenu {
public:
  cPauseMenu();
};
