// The developer dialog, opened by F12 during a game.
#pragma once

#include "ui/game_dialog.h"

class cDialogCheatow : public cDialog {
public:
  static constexpr int kId = 630;
  cDialogCheatow();
};
