/*
 * Runs the intro in two stages. StartIntro installs the intro's callbacks, plays the three movies
 * one after another while blocking, loads the two logos into texture slots 0 and 1 and resets the
 * logo state. After that, each frame move steps the logo state machine by the tick count, render
 * draws the current logo in its fade colour, and a key or left click cuts the current logo short.
 * When the second logo is over, FinishLogos reuses the two slots for the cursor and console
 * pictures, starts the menu music, clears the intro's input and frame-move callbacks and builds
 * the main menu.
 */
#include "ui/intro.h"

#include <new>

#include "platform/device.h"
#include "platform/gfx_sprite.h"
#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/movie_player.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/intro_screens.h"

namespace {

// The states only move forward: not started, first, second, done. Render draws nothing outside
// first and second.
enum : int { kLogoNotStarted = 0, kLogoFirst = 1, kLogoSecond = 2, kLogoDone = 3 };

struct IntroState {
  int logoState = kLogoNotStarted;
  // Tick at which the current logo began; the fade and the 8-second limit are measured from it.
  uint32_t logoStart = 0;
  uint32_t logoNow = 0;
  uint32_t logoColor = 0xFF888888u;
};

IntroState g_intro;

// Plays the file once, not looped; does nothing when there is no music manager.
void PlayOnce(const char* path) {
  if (g_MusicManager) g_MusicManager->PlaySpecificFile(path, false);
}

// Blocks until the movie ends or a skip is requested. A movie that fails to open is only logged,
// and the player is deleted on both paths.
void PlayMovie(const wchar_t* path, const wchar_t* shownName, int traceLine) {
  cMoviePlayer* player = new (std::nothrow) cMoviePlayer();
  if (!player) return;
  if (player->Open(path)) {
    LogF(L"Loading intro movie from %s [OK]", shownName);
    player->SetVolume(static_cast<int>(g_Settings.musicVolume * 100.0f));
    player->Play();
    PlayMovieToEnd(*player, &MovieSkipRequested, "prevmenu", traceLine);
  } else {
    LogF(L"Loading intro movie from %s [FAILED]", shownName);
  }
  delete player;
}

// The framework's time is ignored; the sequence runs on the system tick count.
void IntroFrameMove(Device*, double, float) { IntroLogoStep(sys::TickCount()); }

// Clears to black every frame, so before the first step and after the logos the screen stays
// black.
void IntroFrameRender(Device* device, double, float) {
  if (!device) return;
  device->Clear(0x00000000u, 1.0f);
  if (g_intro.logoState != kLogoFirst && g_intro.logoState != kLogoSecond) return;
  if (FAILED(device->BeginScene())) return;
  Sprite* sprite = draw::SharedSprite();
  Texture* logo = g_TextureSlots[g_intro.logoState == kLogoFirst ? 0 : 1].texture();
  if (sprite && logo) {
    sprite->Begin(0);
    // The logos stand at the layout's first row.
    Vec3 at{static_cast<float>(g_GuiLayout[0].x), static_cast<float>(g_GuiLayout[0].y), 0.0f};
    sprite->Draw(logo, nullptr, nullptr, &at, g_intro.logoColor);
    sprite->End();
  }
  device->EndScene();
}

void IntroKeyboard(UINT, bool keyDown, bool) {
  if (keyDown) IntroSkip(sys::TickCount());
}

void FinishLogos();

// A press where the main menu's Start will stand is the player's click on
// Start as the logos end: the menu is built at once and the same press
// reaches it. A press anywhere else only ends the logos, so a skip click
// never lands on another button of the menu (Exit least of all).
void IntroMouse(bool left, bool, bool, bool, bool, int, int x, int y) {
  if (!left) return;
  IntroSkip(sys::TickCount());
  const sGuiLayoutEntry& start = g_GuiLayout[kMainMenuStartId];
  const bool onStart = x >= start.x && x < start.x + start.width && y >= start.y && y < start.y + start.height;
  // Only the done state counts. A press in the first logo only moves on to the second, and a press
  // elsewhere leaves FinishLogos to the next frame step.
  if (g_intro.logoState == kLogoDone && onStart) FinishLogos();
}

void FinishLogos() {
  IntroState& s = g_intro;
  s.logoStart = 0;
  s.logoNow = 0;
  // Back to not started, so render draws no logo until the next screen replaces it.
  s.logoState = kLogoNotStarted;
  g_TextureSlots[0].Release();
  g_TextureSlots[1].Release();
  g_TextureSlots[0].Load(L"data\\gfx\\cur.png", 1, 1);
  g_Cursor.Init(20, 20, 16, 40, static_cast<int>(g_DelayValues[DELAY_CONTROL_HINT]), nullptr);
  g_TextureSlots[1].Load(L"data\\gfx\\console.png", 1, 1);
  g_TextureSlots[11].Load(L"data\\gfx\\Flags\\unknown.png", 1, 1);
  g_TextureSlots[2].Load(L"data\\gfx\\GUI.png", 1, 1);
  // The menu music loops.
  if (g_MusicManager) g_MusicManager->PlaySpecificFile("data/music/MainMenuMusicLoop.wav", true);
  SetFrameMoveCallback(nullptr);
  // The logos are over: a key or click must not reach them any more.
  SetKeyboardCallback(nullptr);
  SetMouseCallback(nullptr, false);
  CreateMainMenu();
}

}  // namespace

void StartIntro() {
  SetFrameMoveCallback(&IntroFrameMove);
  SetFrameRenderCallback(&IntroFrameRender);
  SetKeyboardCallback(&IntroKeyboard);
  SetMouseCallback(&IntroMouse, false);
  LogLine(L"");
  // The shown name is the path with its separator left out, as the log prints it.
  PlayMovie(L"data\\intro.avi", L"dataintro.avi", 28);
  PlayMovie(L"data\\intro2.avi", L"dataintro2.avi", 43);
  PlayMovie(L"data\\intro3.avi", L"dataintro3.avi", 58);
  g_TextureSlots[0].Load(L"data\\gfx\\logof.png", 1, 1);
  g_TextureSlots[1].Load(L"data\\gfx\\logog.png", 1, 1);
  // Reset after the movies, so the first logo's start tick is the first frame move and not a time
  // taken before the movies.
  g_intro = IntroState{};
}

int IntroLogoState() { return g_intro.logoState; }
uint32_t IntroLogoColor() { return g_intro.logoColor; }

void IntroLogoStep(uint32_t now) {
  IntroState& s = g_intro;
  if (s.logoState == kLogoNotStarted) {
    s.logoStart = now;
    s.logoState = kLogoFirst;
    PlayOnce("data/music/IntroLogo.wav");
  }
  s.logoNow = now;
  // The first logo switches once 8001 ms have passed. The start tick is reset, so the second logo
  // fades in from zero.
  if (s.logoState == kLogoFirst && s.logoNow - s.logoStart >= 8001u) {
    s.logoStart = s.logoNow;
    s.logoState = kLogoSecond;
    PlayOnce("data/music/IntroGameLogo.wav");
    LogLine(L"Start of Logo2");
  } else if (s.logoState == kLogoSecond && s.logoNow - s.logoStart > 8000u) {
    s.logoState = kLogoDone;
  }
  // Unsigned difference, so a tick-count wrap still gives the elapsed time. The fade runs from
  // black up to grey level 254 over the first 2550 ms (a=1000 gives 0xFF646464). The colour is
  // then held until 5000 ms, and after that it fades down (a=6000 gives level 155).
  const uint32_t a = s.logoNow - s.logoStart;
  if (a / 10 < 255) {
    s.logoColor = 0xFF000000u + (a / 10) * 0x010101u;
  } else if (a > 5000 && (a - 5000) / 10 < 255) {
    s.logoColor = 0xFF000000u + (255 - (a - 5000) / 10) * 0x010101u;
  }
  // A done state reached by time, or set earlier by IntroSkip, ends the logos on this frame.
  if (s.logoState == kLogoDone) FinishLogos();
}

// Always stops the music file that is playing. In the not-started and done states nothing else
// changes.
void IntroSkip(uint32_t now) {
  if (g_MusicManager) g_MusicManager->StopSpecificFile();
  if (g_intro.logoState == kLogoFirst) {
    g_intro.logoStart = now;
    g_intro.logoState = kLogoSecond;
    PlayOnce("data/music/IntroGameLogo.wav");
    LogLine(L"Start of Logo2");
  } else if (g_intro.logoState == kLogoSecond) {
    g_intro.logoStart = now;
    g_intro.logoState = kLogoDone;
  }
}
