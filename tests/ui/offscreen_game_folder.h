// The built game folder in a scratch folder, with its 1024 x 768 layout and
// its texts loaded, for screens drawn by the software renderer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/audio_test_util.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"

inline void LoadBuiltGameFolder(const audiotest::GameFolder& folder) {
  const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::exists(game / "lang_ENG.db")) << "build the game_folder target";
  std::filesystem::copy(game, folder / "", std::filesystem::copy_options::recursive);
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_1024x768.csv"));
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
}
