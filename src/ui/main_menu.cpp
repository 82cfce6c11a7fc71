/*
 * The main menu, built from layout rows: a frame, four buttons and the version line. Button events
 * are chosen by control id. Start and Exit free the wallpaper first, Preferences replaces the
 * menu, and Credits plays a blocking movie with the dialog hidden, then shows the menu again.
 */
#include "ui/main_menu.h"

#include <new>

#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/movie_player.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/intro_screens.h"
#include "ui/preferences_menu.h"
#include "ui/scenario_menu.h"

namespace {

// The ids are rows of the GUI layout. Start shares its id with the intro, so the intro's
// end-of-logos press is tested against this button's rectangle.
enum : int { kFrame = 70, kStart = kMainMenuStartId, kPreferences = 72, kCredits = 73, kExit = 74, kVersion = 7001 };

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

}  // namespace

// The base constructor has already given the old menu to DeleteScreen and cleared the pointer;
// this assignment makes the new menu current.
void CreateMainMenu() { g_CurrentMenu = new cMainMenu(); }

cMainMenu::cMainMenu() {
  LogLine(L"----- Main Menu -----");
  LoadWallpaper(kMainWallpaperSlot, L"data\\gfx\\wallpaper_main.png");
  const sGuiLayoutEntry& frame = g_GuiLayout[kFrame];
  dialog.AddFrameAt(kFrame, frame.x, frame.y, frame.width, frame.height, 0);
  dialog.AddButtonFromLayout(kStart, Text("mainmenu_start"), Text("mainmenu_start_hint"));
  dialog.AddButtonFromLayout(kPreferences, Text("mainmenu_preferences"), Text("mainmenu_preferences_hint"));
  dialog.AddButtonFromLayout(kCredits, Text("mainmenu_credits"), Text("mainmenu_credits_hint"));
  dialog.AddButtonFromLayout(kExit, Text("mainmenu_exit"), Text("mainmenu_exit_hint"));
  AddVersionLine(kVersion);
  dialog.SetVisible(true);
}

void cMainMenu::OnFrameRender(float elapsed) {
  DrawWallpaper(kMainWallpaperSlot);
  dialog.Draw(elapsed);
}

void cMainMenu::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  switch (controlId) {
    case kStart:
      g_TextureSlots[kMainWallpaperSlot].Release();
      CreateScenarioMenu();
      break;
    case kPreferences:
      // Building the new menu hands this one to DeleteScreen, so nothing else is done in this
      // handler.
      g_CurrentMenu = new cSettingsMenu();
      break;
    case kCredits:
      PlayCredits();
      break;
    case kExit:
      g_TextureSlots[kMainWallpaperSlot].Release();
      ShutdownFramework();
      break;
    default:
      break;
  }
}

// The dialog is hidden so its controls are neither drawn nor clicked while the movie plays. The
// credits music replaces whatever was playing. A 100 ms pause comes before Esc is first polled.
// When the movie ends, is skipped or fails, the menu music starts again.
void cMainMenu::PlayCredits() {
  dialog.SetVisible(false);
  cMoviePlayer* player = new (std::nothrow) cMoviePlayer();
  // A failed allocation and a failed open both take the FAILED branch; deleting a null player does
  // nothing.
  if (player && player->Open(L"data\\credits.avi")) {
    LogLine(L"Loading credits movie from datacredits.avi [OK]");
    if (g_MusicManager) {
      g_MusicManager->StopSpecificFile();
      g_MusicManager->PlaySpecificFile("data/credits.ogg", false);
    }
    player->SetVolume(static_cast<int>(g_Settings.musicVolume * 100.0f));
    player->Play();
    TracedSleep(100, "mainmenu", 136);
    // Only Esc ends the credits: a click does not.
    PlayMovieToEnd(*player, [] {
      if (!sys::IsKeyDown(VK_ESCAPE)) return false;
      if (g_MusicManager) g_MusicManager->StopSpecificFile();
      return true;
    }, "mainmenu", 138);
  } else {
    LogLine(L"Loading credits movie from datacredits.avi [FAILED]");
  }
  delete player;
  if (g_MusicManager) {
    g_MusicManager->StopSpecificFile();
    g_MusicManager->PlaySpecificFile("data/music/MainMenuMusicLoop.wav", false);
  }
  dialog.SetVisible(true);
}
