#include "ui/load_entry.h"

#include "files/game_loader.h"
#include "rules/worker_thread.h"
#include "shell/app_shell.h"
#include "shell/console_log.h"
#include "ui/loading_menu.h"
#include "ui/scenario_menu.h"
#include "world/game.h"
#include "world/map.h"

namespace {

void LoadWithTheGameLoader(const std::wstring& pathFormat, int mode) {
  // The loading screen is current: the loader reports to it as it goes.
  SetLoadingProgress(&ReportLoadingProgress);
  SetLoadingFinished(&ReportLoadingFinished);
  sNewGameParams request;
  request.folderFormat = pathFormat;
  request.loadMode = mode;
  LoadGame(request);
}

GameLoadFn g_gameLoad = &LoadWithTheGameLoader;

}  // namespace

void SetGameLoad(GameLoadFn fn) { g_gameLoad = fn ? fn : &LoadWithTheGameLoader; }

void StartLoadingGame(const std::wstring& pathFormat, int mode) { g_gameLoad(pathFormat, mode); }

void RequestStartWorkerThread() { StartWorkerThread(); }

void LoadSavedGameMapDecorations(const std::wstring&) {
  LogLine(L"WARNING: map decorations are not available yet");
}

void LoadGameMinimap(const std::wstring& pictureFile) {
  if (g_Game && g_Game->map) g_Game->map->LoadMinimap(pictureFile);
}
