/*
 * The loading screen, while the game loader runs on the main thread. The loader's reports reach it
 * only if it is the current menu. SetProgress presents a frame itself, because the frame loop does
 * not run during the load. FinishLoading runs only once: it starts the worker, frees the wallpaper
 * and replaces this menu with the scenario settings menu.
 */
#include "ui/loading_menu.h"

#include "gui/control.h"
#include "gui/scroll_controls.h"
#include "shell/console_log.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/load_entry.h"
#include "ui/scenario_settings_menu.h"

namespace {
constexpr int kProgressBar = 263;
}

// By default the framework's own frame is presented; tests put a counter here.
cLoadingMenu::PresentFn cLoadingMenu::presentFrame = &RenderFrameworkFrame;

cLoadingMenu::cLoadingMenu(int loadMode_) : loadMode(loadMode_) {
  LoadWallpaper(kLoadingWallpaperSlot, L"data\\gfx\\wallpaper_loading.png");
  LogLine(L"----- Loading -----");
  dialog.AddProgressBarFromLayout(kProgressBar, 0, 100, 0);
  dialog.SetVisible(true);
}

void cLoadingMenu::OnFrameRender(float elapsed) {
  DrawWallpaper(kLoadingWallpaperSlot);
  dialog.Draw(elapsed);
}

void cLoadingMenu::SetProgress(int percent) {
  if (auto* bar = static_cast<CDXUTProgressBar*>(dialog.FindControlOfType(kProgressBar, kControlProgressBar)))
    bar->SetProgress(percent);
  LogF(L" Progress = %i%%", percent);
  if (presentFrame) presentFrame();
}

void cLoadingMenu::FinishLoading() {
  // A second finished report does nothing.
  if (finished_) return;
  finished_ = true;
  RequestStartWorkerThread();
  LogLine(L"Creating next menu");
  g_TextureSlots[kLoadingWallpaperSlot].Release();
  const int mode = loadMode;  // this menu goes with the switch
  // The scenario settings menu's base constructor hands this menu to DeleteScreen, so the mode is
  // read before it is built.
  g_CurrentMenu = new cScenarioSettingsMenu(mode);
}

void ReportLoadingProgress(int percent) {
  if (auto* loading = dynamic_cast<cLoadingMenu*>(g_CurrentMenu.load())) loading->SetProgress(percent);
}

void ReportLoadingFinished() {
  if (auto* loading = dynamic_cast<cLoadingMenu*>(g_CurrentMenu.load())) loading->FinishLoading();
}
