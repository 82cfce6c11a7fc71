// The game's own layout, English texts and screens, as the dialogs of a
// started game find them. Call it under ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/game_screens_ui.h"

inline void UseRealScreens() {
  CreateGameLock();
  const std::string file = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
  ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(file.begin(), file.end())));
  TextBase().SetLanguageCode(L"ENG");
  ASSERT_TRUE(TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true))
      << "build the game_folder target";
  InstallGameScreens();
}
