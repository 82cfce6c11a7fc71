// A dialog built from a layout file, with one control of every kind the
// toolkit has so far in each of its looks, drawn by the software renderer
// with the demo's GUI.png into <build>/screenshots/gui_core.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui_fixture.h"
#include "platform/gfx_offscreen.h"

namespace {

// Rows are id, x, y, width, height: ids 101 to 105 are five 140 x 30 buttons in two rows, 106 is
// only 8 wide with no label, and 100 and 107 are 600-wide static lines.
const char* const kLayout =
    "Test layout\r\n"
    "#controls\r\n"
    "100;20;10;600;30\r\n"
    "101;20;60;140;30\r\n"
    "102;180;60;140;30\r\n"
    "103;340;60;140;30\r\n"
    "104;20;110;140;30\r\n"
    "105;180;110;140;30\r\n"
    "106;340;110;8;30\r\n"
    "107;20;160;600;24\r\n"
    "#fonts\r\n"
    "1;DejaVu Sans;14;50;255;255;255;255;220;120\r\n"
    "2;DejaVu Sans;15;50;240;240;240;255;220;120\r\n"
    "3;DejaVu Sans;18;75;255;255;255;255;220;120\r\n"
    "4;DejaVu Sans;13;50;255;200;120;255;255;255\r\n";

TEST(GuiScreenshot, EveryControlKindInEachLook) {
  const std::string builtGui = std::string(CORVANEL_BINARY_DIR) + "/game/data/gfx/GUI.png";
  ASSERT_TRUE(std::filesystem::exists(builtGui)) << "make_gui_art draws it with the game folder";
  audiotest::GameFolder folder;
  guitest::PrepareGameFolder(folder, builtGui);
  folder.Write("data/GUI_640x240.csv", kLayout);
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_640x240.csv"));

  OffscreenDevice off(640, 240);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  {
    CDXUTDialog d;
    // The dialog's y of 10 shifts every layout rect down by 10, so button 101 spans y 70 to 100.
    d.x = 0;
    d.y = 10;
    ASSERT_EQ(d.AddStaticFromLayout(100, L"Static text, variant 0"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(101, L"Normal", L"hint"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(102, L"Mouse over", L"hint"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(103, L"Pressed", L"hint"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(104, L"Disabled", L"hint"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(105, L"Focused", L"hint"), S_OK);
    ASSERT_EQ(d.AddButtonFromLayout(106, L"", L"narrow"), S_OK);
    CDXUTStatic* second = nullptr;
    ASSERT_EQ(d.AddStaticFromLayout(107, L"Static text, variant 2 (font 4)", &second), S_OK);
    second->elementVariant = 2;
    // Two icon cells, three copies each: the first stays normal, the second is hovered (451, 317)
    // and the third disabled (452, 318).
    RECT toggle{950, 100, 1040, 190}, zoom{560, 375, 585, 400};
    for (int i = 0; i < 3; ++i) {
      // Toggle icons at x 380, 450 and 520; zoom icons at x 400, 470 and 540.
      ASSERT_EQ(d.AddIconAt(450 + i, toggle, 380 + 70 * i, 90, 60, 60), S_OK);
      ASSERT_EQ(d.AddIconAt(316 + i, zoom, 400 + 70 * i, 165, 25, 25), S_OK);
    }
    d.FindControl(102)->StartHover();
    static_cast<CDXUTButton*>(d.FindControl(103))->pressed = true;
    d.FindControl(104)->Enable(false);
    CDXUTDialog::FocusControl(d.FindControl(105));
    d.FindControl(451)->StartHover();
    d.FindControl(317)->StartHover();
    d.FindControl(452)->Enable(false);
    d.FindControl(318)->Enable(false);

    Device* dev = off.GetDevice();
    for (int frame = 0; frame < 2; ++frame) {  // fades need time
      ASSERT_EQ(dev->BeginScene(), S_OK);
      dev->Clear(0xFF202830);
      d.Draw(1.0f);
      dev->EndScene();
    }
    const std::string shot = std::string(CORVANEL_BINARY_DIR) + "/screenshots/gui_core.png";
    ASSERT_TRUE(off.SavePng(shot));

    // The normal button's left cap shows its own cell of GUI.png, unchanged.
    auto gui = Texture::FromPngFile(builtGui);
    ASSERT_TRUE(gui);
    // Only colour is compared, alpha masked off; pixel (22, 85) is 2 right of button 101's left
    // edge at 20 and 15 below its top at 70, and the button's first cell starts at (135, 1926),
    // giving (137, 1941).
    EXPECT_EQ(off.Pixel(22, 85) & 0xFFFFFF, gui->PixelAt(137, 1941) & 0xFFFFFF);
    // The same 2 and 15 offset inside button 103, whose box starts at x 340.
    EXPECT_EQ(off.Pixel(342, 85) & 0xFFFFFF, gui->PixelAt(153, 1941) & 0xFFFFFF) << "pressed cap";
    CDXUTDialog::ReleaseFocus();
  }
  DestroyGuiResourceManager();
}

}  // namespace
