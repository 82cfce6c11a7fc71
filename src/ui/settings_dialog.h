// The settings dialog, opened by F1 during a game.
#pragma once

#include "ui/game_dialog.h"

class cDialogUstawien : public cDialog {
public:
  static constexpr int kId = 82;
  cDialogUstawien();
};
