// The shell as the program wires it: the real device callbacks on the
// framework's device, the layout file of the game folder, the cursor as the
// intro sets it up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "gui/dxut_dialog.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/sdl_framework.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"

namespace {

uint32_t g_wiringNow = 0;
uint32_t WiringClock() { return g_wiringNow; }

class DeviceWiring : public ::testing::Test {
protected:
  void SetUp() override {
    const std::filesystem::path game = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
    ASSERT_TRUE(std::filesystem::is_directory(game)) << "build the game_folder target";
    std::filesystem::copy(game / "data", std::filesystem::path(log_.dir().path()) / "data",
                          std::filesystem::copy_options::recursive);
    CreateGameLock();
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    ASSERT_TRUE(LoadGuiLayout());
    fw::SetCallbackDeviceCreated(&OnDeviceCreated);
    fw::SetCallbackDeviceReset(&OnDeviceReset);
    fw::SetCallbackDeviceLost(&OnDeviceLost);
    fw::SetCallbackDeviceDestroyed(&OnDeviceDestroyed);
    ASSERT_EQ(fw::Init(false, false, false), S_OK);
    ASSERT_EQ(fw::CreateWindow(L"Corvanel v1.14"), S_OK);
    ASSERT_EQ(fw::CreateDevice(true, 1024, 768), S_OK);
  }
  void TearDown() override {
    fw::Shutdown(0);
    fw::SetCallbackFrameRender(nullptr);
    DeleteGameLock();
  }
  testutil::LogCapture log_;
};

// The render of the reset test: the slot drawn over the whole target, its
// middle pixel read back, then the window closed.
uint32_t g_readBack = 0;
void DrawSlotAndClose(Device* device, double, float) {
  device->BeginScene();
  device->Clear(0xFF000000u, 1.0f);
  Sprite* sprite = draw::SharedSprite();
  sprite->Begin(0);
  DrawSpriteScaled(sprite, g_TextureSlots[3].texture(), nullptr, 0, 0, 1024, 768, 0xFFFFFFFFu, 0.0f, false);
  sprite->End();
  SDL_Rect at{512, 384, 1, 1};
  SDL_RenderReadPixels(device->Renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &g_readBack, 4);
  device->EndScene();
  fw::RequestClose();
}

TEST_F(DeviceWiring, RenderTargetResetKeepsTheSlotsAndDrawsThemAgain) {
  ASSERT_EQ(g_TextureSlots[3].CreateBlank(4, 4), S_OK);
  Texture* texture = g_TextureSlots[3].texture();
  uint32_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  for (int i = 0; i < 16; ++i) pixels[i] = 0xFFD02010u;
  texture->Unlock();

  SDL_Event reset{};
  reset.type = SDL_RENDER_TARGETS_RESET;
  ASSERT_EQ(SDL_PushEvent(&reset), 1);
  fw::SetCallbackFrameRender(&DrawSlotAndClose);
  g_readBack = 0;
  fw::MainLoop();

  EXPECT_EQ(g_readBack, 0xFFD02010u);
  // Only the shutdown's own cycle: the reset itself released and reloaded nothing.
  EXPECT_EQ(log_.Count(L"Device lost"), 1);
  EXPECT_EQ(log_.Count(L"Device create"), 1);
}

TEST_F(DeviceWiring, TooltipShowsWithTheLayoutsFirstFontAfterTheHintDelay) {
  g_Cursor.SetClock(&WiringClock);
  g_Cursor.Init(20, 20, 16, 40, 500, nullptr);
  g_TextureSlots[2].Load(L"data\\gfx\\GUI.png", 1, 1);
  g_Cursor.TrackMouse(false, false, 300, 200);
  DrawRecorder rec;
  Device* device = fw::GetDevice();
  device->SetRecorder(&rec);
  auto frame = [&](uint32_t ms) {
    rec.Clear();
    g_wiringNow += ms;
    RenderFrame(device, 0.0, ms / 1000.0f);
    return rec.OfKind(DrawRecord::kText);
  };
  frame(0);
  {
    std::wstring hint = L"Ends the turn";
    g_Cursor.SetTooltipText(hint.c_str());
  }
  EXPECT_GT(g_Cursor.boxWidth, 40) << "measured with the GUI font";
  EXPECT_TRUE(frame(250).empty());
  EXPECT_TRUE(frame(250).empty());
  const auto texts = frame(16);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.front().text, L"Ends the turn");
  device->SetRecorder(nullptr);
  g_Cursor.SetTooltipText(nullptr);
  g_Cursor.SetClock(nullptr);
  g_TextureSlots[2].Release();
}

// From a hinted control of a real dialog to the drawn tooltip: the hover
// gives the cursor the hint, and the frame draws it once the hint delay has
// passed, with the layout's first font as the device callbacks made it.
TEST_F(DeviceWiring, HoveringAHintedControlShowsItsTooltipAfterTheHintDelay) {
  g_Cursor.SetClock(&WiringClock);
  g_Cursor.Init(20, 20, 16, 40, 500, nullptr);  // as the intro sets it up
  g_TextureSlots[2].Load(L"data\\gfx\\GUI.png", 1, 1);
  g_GuiLayout[1400] = {100, 100, 80, 30};
  {
    CDXUTDialog dialog;
    ASSERT_EQ(dialog.AddButtonFromLayout(1400, L"Go", L"Ends the turn"), S_OK);
    g_Cursor.TrackMouse(false, false, 110, 110);
    dialog.HandleWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(110, 110));
    DrawRecorder rec;
    Device* device = fw::GetDevice();
    device->SetRecorder(&rec);
    auto frame = [&](uint32_t ms) {
      rec.Clear();
      g_wiringNow += ms;
      RenderFrame(device, 0.0, ms / 1000.0f);
      return rec.OfKind(DrawRecord::kText);
    };
    frame(0);
    EXPECT_TRUE(frame(400).empty());
    frame(200);  // the delay is reached
    const auto texts = frame(16);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().text, L"Ends the turn");
    device->SetRecorder(nullptr);
    g_Cursor.SetTooltipFromControl(nullptr, true);
  }
  g_Cursor.SetClock(nullptr);
  g_TextureSlots[2].Release();
}

}  // namespace
