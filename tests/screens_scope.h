// Puts a test's screens in force for one scope, then gives back whatever was
// in force before (the user interface's own, in the tests that link it).
#pragma once

#include "world/game_screens.h"

class cScreensScope {
public:
  explicit cScreensScope(cGameScreens* screens) : old_(GameScreensInstalled() ? &GameScreens() : nullptr) {
    SetGameScreens(screens);
  }
  ~cScreensScope() { SetGameScreens(old_); }
  cScreensScope(const cScreensScope&) = delete;
  cScreensScope& operator=(const cScreensScope&) = delete;

private:
  cGameScreens* old_;
};
