#include "ui/load_entry.h"

#include "shell/app_shell.h"
#include "shell/console_log.h"
#include "ui/scenario_menu.h"

void StartLoadingGame(const std::wstring& pathFormat, int mode) {
  LogLine(L"WARNING: loading a game is not available yet");
  LogF(L"-- not loaded: %s in mode %i", pathFormat, mode);
  // Back to the list the player chose from, with the same row selected.
  auto* menu = new cScenarioMenu();
  g_CurrentMenu = menu;
  menu->FillList();
}

void RequestStartWorkerThread() { LogLine(L"WARNING: the worker thread is not available yet"); }

void LoadSavedGameMapDecorations(const std::wstring&) {
  LogLine(L"WARNING: map decorations are not available yet");
}

void LoadGameMinimap(const std::wstring&) { LogLine(L"WARNING: loading the minimap is not available yet"); }
