// The started demo game scrolled as a player scrolls it: the arrow keys and a
// right-button drag through the game's keyboard and mouse handlers and its
// frame step. After every step the map drawn through its cached picture,
// which moves with the view, equals the map painted in full at the same
// view, pixel for pixel: no seam, no stale strip, zoomed in, zoomed out to a
// fractional scale, with the keys held on to the map's corner and back, and
// after a jump wider than the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/game_loader.h"
#include "gui/button_controls.h"
#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_sprite.h"
#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "rules/turn_order.h"
#include "shell/audio_test_util.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/scenario_settings_menu.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw_cache.h"
#include "world/skins.h"

namespace scrolltest {

constexpr int kW = 1024, kH = 768;

class ScrolledDemo {
public:
  // Loaded and started as the player starts it, with the player's country
  // taken by the player; false when any step fails.
  bool Start() {
    const std::filesystem::path built = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
    if (!std::filesystem::exists(built / "data/scenarios/Europe1939/map.hxm")) return false;
    std::filesystem::copy(built, folder_ / "", std::filesystem::copy_options::recursive);
    for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
    if (!LoadGuiLayoutFile(L"data\\GUI_1024x768.csv")) return false;
    TextBase().SetLanguageCode(L"ENG");
    if (!TextBase().Load("lang_LANGID.db", true)) return false;
    g_Settings.resolutionX = kW;
    g_Settings.resolutionY = kH;
    // Every still layer and the counters' names, as a player may set them.
    g_Settings.borderMode = 2;
    g_Settings.ownershipMode = 3;
    g_Settings.showGrid = true;
    g_Settings.showUnitName = true;
    CreateGameLock();
    InstallGameScreens();
    if (!off_.Ok()) return false;
    Device* dev = off_.GetDevice();
    if (OnDeviceCreated(dev) != S_OK || OnDeviceReset(dev) != S_OK) return false;
    LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
    CreateSkinFonts(dev);
    cGame* game = g_Game;
    if (!game || !game->map || !game->controller.country) return false;
    auto* menu = new cScenarioSettingsMenu(0);
    g_CurrentMenu = menu;
    menu->selectedCountry = game->controller.country;
    menu->UpdateCountryControls();
    auto* human = static_cast<CDXUTRadioButton*>(menu->dialog.FindControlOfType(225, kControlRadioButton));
    if (!human) return false;
    human->ApplyCheckedInGroup(true, true, false, false);
    menu->OnGuiEvent(0, 225, human);
    menu->OnGuiEvent(0, 246, nullptr);
    DeletePendingScreens();
    frameMove_ = fw::GetCallbackFrameMove();
    if (!frameMove_) return false;
    for (int i = 0; i < 60; ++i) Step();
    // The new turn's dialog, if any, closed as its button closes it.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    return game->GetGameState() == kStateHumanTurn;
  }
  ~ScrolledDemo() {
    if (g_Game) TearDownGame();
    OnDeviceLost();
    OnDeviceDestroyed();
    DestroyGuiResourceManager();
    InstallGameScreens();
    DeleteGameLock();
    SetMapDrawCache(true);
    g_Settings = settings_;
  }

  cMap& Map() { return *g_Game->map; }
  // One frame of play, a twentieth of a second after the last.
  void Step() {
    now_ += 0.05;
    frameMove_(off_.GetDevice(), now_, 0.05f);
  }
  // The zoom eases to its new scale, and the picture is painted at it once
  // the wheel has rested (till then the last one stands in, stretched).
  void SettleZoom() {
    for (int i = 0; i < 40; ++i) {
      Step();
      if (i == 0) MapPicture(true, 0);  // the frame right after the key
    }
    sys::SleepMs(200);
  }
  // The map alone as the frame draws it, colours without alpha.
  std::vector<uint32_t> MapPicture(bool cached, int phase) {
    SetMapDrawCache(cached);
    Device* dev = off_.GetDevice();
    dev->Clear(0);
    Sprite* sprite = draw::SharedSprite();
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    Map().DrawAtPhase(phase);
    sprite->End();
    SetMapDrawCache(true);
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px.push_back(off_.Pixel(x, y) & 0xFFFFFFu);
    return px;
  }
  // The cached frame against the full one; the first differing pixel in `where`.
  long Differing(int phase, std::string& where) {
    const std::vector<uint32_t> cached = MapPicture(true, phase);
    const std::vector<uint32_t> full = MapPicture(false, phase);
    long n = 0;
    for (size_t i = 0; i < cached.size(); ++i)
      if (cached[i] != full[i] && n++ == 0)
        where = std::to_string(i % kW) + "," + std::to_string(i / kW);
    return n;
  }

private:
  sSettings settings_ = g_Settings;
  audiotest::GameFolder folder_;
  OffscreenDevice off_{kW, kH};
  fw::FrameMoveFn frameMove_ = nullptr;
  double now_ = 100.0;
};

TEST(ScrolledMapPicture, EqualsTheMapPaintedInFullAfterEveryStepOfAScroll) {
  ScrolledDemo demo;
  ASSERT_TRUE(demo.Start());
  cMap& map = demo.Map();
  const int midX = 500, midY = 330;  // over the map, away from the panels and the edge
  OnGameMouse(false, false, false, false, false, 0, midX, midY);
  int frame = 0;
  // Each frame drawn is checked; the counters blink between two looks.
  auto check = [&](const char* what) {
    std::string where;
    const int phase = (frame++ / 3) % 2;
    EXPECT_EQ(demo.Differing(phase, where), 0) << what << " frame " << frame << " first at " << where
                                                << " view " << map.viewX << "," << map.viewY << " scale " << g_MapScale;
  };
  auto holdKeys = [&](std::vector<UINT> keys, int frames, const char* what) {
    for (UINT k : keys) OnGameKeyboard(k, true, false);
    for (int i = 0; i < frames; ++i) {
      demo.Step();
      check(what);
    }
    for (UINT k : keys) OnGameKeyboard(k, false, false);
  };
  auto drag = [&](int toX, int toY, int steps, const char* what) {
    OnGameMouse(false, true, false, false, false, 0, midX, midY);
    for (int i = 1; i <= steps; ++i) {
      OnGameMouse(false, true, false, false, false, 0, midX + (toX - midX) * i / steps, midY + (toY - midY) * i / steps);
      demo.Step();
      check(what);
    }
    OnGameMouse(false, false, false, false, false, 0, toX, toY);
    demo.Step();
    check(what);
  };

  check("before scrolling");
  const float x0 = map.viewX, y0 = map.viewY;
  const uint64_t wholeBefore = MapDrawCacheRepaints();
  holdKeys({VK_RIGHT}, 6, "right arrow");
  EXPECT_GT(map.viewX, x0);
  holdKeys({VK_LEFT, VK_DOWN}, 6, "left and down arrows");
  EXPECT_GT(map.viewY, y0);
  drag(midX - 37, midY + 23, 5, "right drag");
  EXPECT_EQ(MapDrawCacheRepaints(), wholeBefore) << "a scroll moves the picture rather than paint it whole";

  // Zoomed out to a fractional scale by the keypad's minus.
  for (int i = 0; i < 4; ++i) OnGameKeyboard(VK_SUBTRACT, true, false), OnGameKeyboard(VK_SUBTRACT, false, false);
  demo.SettleZoom();
  ASSERT_LT(g_MapScale, 1.0f);
  check("zoomed out");
  const uint64_t wholeZoomedOut = MapDrawCacheRepaints();
  holdKeys({VK_UP, VK_RIGHT}, 6, "zoomed out, up and right arrows");
  drag(midX + 61, midY - 17, 4, "zoomed out, right drag");
  EXPECT_EQ(MapDrawCacheRepaints(), wholeZoomedOut) << "zoomed out, too";

  // Held on, two arrow keys carry the view to the map's corner, where it
  // stops, and two others as far back: hexes come into view and leave it on
  // every frame, and the counters blink meanwhile. From about two screens
  // short of the corner, to keep the test short.
  const float cornerSpan = 2.0f * static_cast<float>(kW) / g_MapScale;
  map.CenterAtHex(map.GetWidth() - static_cast<int>(cornerSpan / kHexColumnStep),
                  map.GetHeight() - static_cast<int>(cornerSpan / kHexColumnStep / 2));
  for (int i = 0; i < 40; ++i) demo.Step();
  check("zoomed out, two screens from the map's corner");
  const uint64_t wholeHeld = MapDrawCacheRepaints();
  auto holdOn = [&](std::vector<UINT> keys, int most, const char* what) {
    for (UINT k : keys) OnGameKeyboard(k, true, false);
    int frames = 0;
    for (float lastX = -1, lastY = -1; frames < most && (map.viewX != lastX || map.viewY != lastY); ++frames) {
      lastX = map.viewX, lastY = map.viewY;
      demo.Step();
      check(what);
    }
    for (UINT k : keys) OnGameKeyboard(k, false, false);
    return frames;
  };
  const float heldX = map.viewX, heldY = map.viewY;
  const int forth = holdOn({VK_RIGHT, VK_DOWN}, 60, "zoomed out, right and down held to the map's corner");
  EXPECT_GT(map.viewX - heldX, static_cast<float>(kW) / g_MapScale) << forth << " frames";
  EXPECT_GT(map.viewY, heldY);
  const float farX = map.viewX;
  holdOn({VK_LEFT, VK_UP}, forth, "zoomed out, left and up held as long back");
  EXPECT_GT(farX - map.viewX, static_cast<float>(kW) / g_MapScale);
  EXPECT_EQ(MapDrawCacheRepaints(), wholeHeld) << "a long scroll moves the picture too";

  // Back at scale 1, a drag with Ctrl held moves the view twice as far:
  // wider than the screen in one frame.
  for (int i = 0; i < 4; ++i) OnGameKeyboard(VK_ADD, true, false), OnGameKeyboard(VK_ADD, false, false);
  demo.SettleZoom();
  // From the map's middle, where the view has room both ways.
  map.CenterAtHex(map.GetWidth() / 2, map.GetHeight() / 2);
  for (int i = 0; i < 40; ++i) demo.Step();
  check("zoomed in again");
  const float before = map.viewX;
  OnGameKeyboard(VK_CONTROL, true, false);
  OnGameMouse(false, true, false, false, false, 0, 100, midY);
  OnGameMouse(false, true, false, false, false, 0, 900, midY);
  demo.Step();
  check("a drag wider than the screen");
  OnGameMouse(false, false, false, false, false, 0, 900, midY);
  demo.Step();
  check("after the wide drag");
  OnGameKeyboard(VK_CONTROL, false, false);
  EXPECT_GT(before - map.viewX, static_cast<float>(kW));
}

}  // namespace scrolltest
