#include "files/game_lifetime.h"
#include "ui/app_shell.h"

#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/helpers.h"
#include "shell/ini_file.h"
#include "shell/music_manager.h"
#include "shell/screen_fit.h"
#include "shell/settings.h"
#include "shell/sound_effects.h"
#include "shell/start_seed.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/device_resources.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/intro.h"
#include "ui/menu.h"
#include "world/game.h"
#include "world/map.h"

std::atomic<cMenu*> g_CurrentMenu{nullptr};
cInfoPanel* g_InfoPanel = nullptr;
cUnitPanel* g_UnitPanel = nullptr;
cAttackPanel* g_AttackPanel = nullptr;
cDiplomacyPanel* g_DiplomacyPanel = nullptr;
cHexPanel* g_HexPanel = nullptr;
cMinimapPanel* g_MinimapPanel = nullptr;

std::wstring FormatProductTitle(std::wstring_view title, float version, int build) {
  if (build % 100 != 0) return text::Format(L"%s v%.2f [build %3i]", title, version, build);
  return text::Format(L"%s v%.2f%s", title, version, L"");
}

std::wstring ProductTitle() { return FormatProductTitle(kProductTitle, kProductVersion, kProductBuild); }

namespace {

thread_local int t_handlerDepth = 0;

struct PendingScreens {
  std::mutex mutex;
  std::vector<std::unique_ptr<cMenu>> menus;
  std::vector<std::unique_ptr<cDialog>> dialogs;
};
PendingScreens& Pending() {
  static PendingScreens p;
  return p;
}

}  // namespace

ScreenHandlerScope::ScreenHandlerScope() { ++t_handlerDepth; }
ScreenHandlerScope::~ScreenHandlerScope() { --t_handlerDepth; }

void DeleteScreen(cMenu* menu) {
  if (!menu) return;
  if (t_handlerDepth == 0) {
    delete menu;
    return;
  }
  std::lock_guard<std::mutex> g(Pending().mutex);
  Pending().menus.emplace_back(menu);
}

void DeleteScreen(cDialog* dialog) {
  if (!dialog) return;
  if (t_handlerDepth == 0) {
    delete dialog;
    return;
  }
  std::lock_guard<std::mutex> g(Pending().mutex);
  Pending().dialogs.emplace_back(dialog);
}

void DeletePendingScreens() {
  std::vector<std::unique_ptr<cMenu>> menus;
  std::vector<std::unique_ptr<cDialog>> dialogs;
  {
    std::lock_guard<std::mutex> g(Pending().mutex);
    menus.swap(Pending().menus);
    dialogs.swap(Pending().dialogs);
  }
  if (menus.empty() && dialogs.empty()) return;
  // Their destructors may touch what the worker changes.
  AcquireGameLock(nullptr, 0);
  dialogs.clear();
  menus.clear();
  ReleaseGameLock(nullptr, 0);
}

namespace {

// The start-up failed before the loop: give back what exists and end.
int EndStartUp(const wchar_t* why) {
  LogLine(why);
  ShutdownFramework();
  DeleteGameLock();
  return 1;
}

}  // namespace

DisplayQueryFn g_DisplayQuery = &fw::QueryDisplay;

int WinMain(void* /*instance*/, void* /*previousInstance*/, char* /*commandLine*/, int /*showCommand*/) {
  CreateGameLock();
  InstallGameScreens();
  LogF(L"Running %s v%.2f", kProductTitle, kProductVersion);
  // No Unicode layer to look for here: the platform's text is wide already.
  SeedRandom(StartSeed());
  LoadSettings();
  InitMapScaleFromSettings();
  // Every message of start-up (the sound error, the playlists) shows its text.
  TextBase().Load("lang_LANGID.db", true);
  // The display is known once the window system runs. A saved size that it
  // cannot hold, or that has no layout (a Settings.ini from another machine
  // or version), gives way here, before the layout and its fonts are read,
  // so the layout, the fonts and the window all have the size the game opens
  // at. Settings.ini keeps the saved size for where it fits.
  if (FAILED(fw::Init(false, false, false))) return EndStartUp(L"ERROR: could not start the window system");
  const std::optional<sScreenSize> usable = UsableSavedSize({g_Settings.resolutionX, g_Settings.resolutionY},
                                                            SettingsStore().GetString("Main/ResolutionX", L""),
                                                            SettingsStore().GetString("Main/ResolutionY", L""));
  const sScreenSize saved = usable.value_or(kDefaultScreenSize);
  if (!usable) {
    // As for a missing key: the next save of the settings writes the default.
    SettingsStore().SetInt("Main/ResolutionX", saved.width);
    SettingsStore().SetInt("Main/ResolutionY", saved.height);
  }
  const sScreenSize size = FitResolutionToDisplay(saved, g_DisplayQuery(), g_Settings.windowed);
  g_Settings.resolutionX = size.width;
  g_Settings.resolutionY = size.height;
  // Only a layout file that is there and cannot be read is left to fail:
  // the game folder is damaged.
  if (!LoadGuiLayout()) {
    ShutdownFramework();
    DeleteGameLock();
    return 1;
  }

  g_CurrentMenu = nullptr;
  g_InfoPanel = nullptr;
  g_UnitPanel = nullptr;
  g_AttackPanel = nullptr;
  g_DiplomacyPanel = nullptr;
  g_HexPanel = nullptr;
  g_MinimapPanel = nullptr;
  TopDialog = nullptr;

  fw::SetCallbackDeviceCreated(&OnDeviceCreated);
  fw::SetCallbackDeviceReset(&OnDeviceReset);
  fw::SetCallbackDeviceLost(&OnDeviceLost);
  fw::SetCallbackDeviceDestroyed(&OnDeviceDestroyed);
  fw::SetCallbackMsgProc(&RouteWindowMessage);
  fw::SetPauseHook(&MuteMusicWhilePaused);
  fw::SetCloseHook(&TearDownGame);
  fw::SetMessageDoneHook(&DeletePendingScreens);
  fw::SetFrameSleep(g_Settings.frameIntervalMs);
  // Read every frame: the settings dialog may change the limit.
  fw::SetFrameSleepSource([]() -> unsigned { return g_Settings.frameIntervalMs; });
  fw::SetCursorSettings(true, true);

  if (FAILED(fw::CreateWindow(ProductTitle()))) return EndStartUp(L"ERROR: could not create the window");
  if (FAILED(fw::CreateDevice(g_Settings.windowed, g_Settings.resolutionX, g_Settings.resolutionY))) {
    return EndStartUp(L"ERROR: could not create the render device");
  }

  LoadSoundEffects();
  g_MusicManager = new (std::nothrow) MusicManager();
  StartIntro();

  const int exitCode = fw::MainLoop();

  if (g_Game) TearDownGame();
  DeletePendingScreens();
  // The device goes after the game and before the lock (the loop has
  // normally released it already; this is a no-op then).
  fw::Shutdown(exitCode);
  DestroyGuiResourceManager();
  DeleteGameLock();
  return exitCode;
}

void RenderFrame(Device* device, double /*time*/, float elapsed) {
  AcquireGameLock(nullptr, 0);
  ApplyPendingInputReset();
  const HRESULT hr = device ? device->BeginScene() : E_FAIL;
  if (FAILED(hr)) {
    LogF(L"-- Begin scene problem (%ld)", static_cast<long>(hr));
  } else {
    device->Clear(0x00000000u, 1.0f);
    if (cGame* game = g_Game) {
      const int state = game->gameState;
      if (state != 0 && state != 1 && state != 5) game->Render(device, elapsed);
    }
    // The menu is drawn twice a frame; its first draw may have replaced or
    // removed it, so the pointer is read again.
    ScreenHandlerScope inHandlers;
    if (cMenu* menu = g_CurrentMenu) {
      menu->OnFrameRender(elapsed);
      if (cMenu* again = g_CurrentMenu) again->OnFrameRender(elapsed);
    }
    // By index: a dialog's own render may close dialogs.
    for (size_t i = 0; i < ModalDialogStack.size(); ++i) {
      cDialog* d = ModalDialogStack[i];
      if (d->id >= 0 && d->dialog.GetVisible()) d->Render(elapsed);
    }
    g_Cursor.Update();
  }
  if (device) device->EndScene();
  ReleaseGameLock(nullptr, 0);
}

HRESULT OnDeviceCreated(Device* device) {
  LogLine(L"Device create");
  CreateDeviceFonts(device);
  TextureSlotsDeviceCreated(device);
  if (cGuiResourceManager* gui = GetGuiResourceManager()) gui->CreateDeviceObjects(device);
  LogLine(L"Device create end");
  return S_OK;
}

HRESULT OnDeviceReset(Device* device) {
  LogLine(L"Device reset");
  ResetDeviceFonts();
  const HRESULT hr = CreateSharedSpriteAndLine(device);
  if (FAILED(hr)) return hr;
  TextureSlotsDeviceReset(device);
  if (cGuiResourceManager* gui = GetGuiResourceManager()) gui->RestoreDeviceObjects();
  LogLine(L"Device reset end");
  return S_OK;
}

void OnDeviceLost() {
  LogLine(L"Device lost");
  if (cGuiResourceManager* gui = GetGuiResourceManager()) gui->InvalidateDeviceObjects();
  TextureSlotsDeviceLost();
  LoseDeviceFonts();
  ReleaseSharedSpriteAndLine();
  LogLine(L"Device lost end");
}

void OnDeviceDestroyed() {
  LogLine(L"Device destroy");
  if (cGuiResourceManager* gui = GetGuiResourceManager()) gui->ReleaseDeviceObjects();
  ReleaseTextureSlots();
  ReleaseDeviceFonts();
  ReleaseSharedSpriteAndLine();
  LogLine(L"Device destroy end");
}

void TearDownGame() {
  DeleteTheGame();
  // The game's dialogs go with it, the worker's last new-turn banner among
  // them; none is left to draw or answer for a game that has gone.
  if (!ModalDialogStack.empty()) CloseTopDialogs(-1);
  // The pictures the intro loaded once stay for the games after this one.
  ReleaseGameTextureSlots();
  sys::ReturnFreeMemory();
}

void MuteMusicWhilePaused(bool paused) {
  if (g_MusicManager) g_MusicManager->SetVolume(paused ? 0.0f : g_Settings.musicVolume);
}

void ShutdownFramework() { fw::Shutdown(fw::GetExitCode()); }
void RenderFrameworkFrame() { fw::RenderFrameNow(); }
double GetFrameworkTime() { return fw::GetTime(); }
bool IsFrameworkTimePaused() { return fw::IsTimePaused(); }

double FrameTimer::GetAbsoluteSeconds() const { return fw::GetAbsoluteTime(); }
double FrameTimer::GetTime() const { return fw::GetTime(); }
float FrameTimer::GetElapsedTime() const { return fw::GetElapsedTime(); }

FrameTimer* GetFrameTimer() {
  static FrameTimer timer;
  return &timer;
}

Device* GetFrameworkDevice() { return fw::GetDevice(); }
SDL_Window* GetFrameworkWindow() { return fw::GetWindow(); }
void SetFrameMoveCallback(fw::FrameMoveFn fn) { fw::SetCallbackFrameMove(fn); }
void SetFrameRenderCallback(fw::FrameRenderFn fn) { fw::SetCallbackFrameRender(fn); }
void SetKeyboardCallback(fw::KeyboardFn fn) { fw::SetCallbackKeyboard(fn); }
void SetMouseCallback(fw::MouseFn fn, bool includeMouseMoves) { fw::SetCallbackMouse(fn, includeMouseMoves); }
