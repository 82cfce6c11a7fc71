// One screen with every control of the toolkit, hovered, pressed, focused
// and disabled, drawn by the software renderer with the demo's GUI.png into
// <build>/screenshots/gui_controls.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "gui_fixture.h"
#include "platform/gfx_offscreen.h"

namespace {

// The layout file text: a title line, a #controls section with one semicolon-separated row, and a
// #fonts section with rows for font slots 1 to 4, each naming a face and a height from 13 to 18.
const char* const kFonts =
    "Test layout\r\n"
    "#controls\r\n"
    "999;0;0;10;10\r\n"
    "#fonts\r\n"
    "1;DejaVu Sans;14;50;255;255;255;255;220;120\r\n"
    "2;DejaVu Sans;15;50;240;240;240;255;220;120\r\n"
    "3;DejaVu Sans;18;75;255;255;255;255;220;120\r\n"
    "4;DejaVu Sans;13;50;255;200;120;255;255;255\r\n";

// Stretched cells are filtered: allow a step or two per channel.
bool Near(uint32_t a, uint32_t b) {
  // Only bits 0 to 23 are compared, so alpha is ignored; each of the three channels may differ by
  // at most 3, e.g. 0xFF101010 and 0x80131010 are near but 0xFF101010 and 0xFF141010 are not.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -3 || d > 3) return false;
  }
  return true;
}

TEST(GuiScreenshot, EveryControlHoveredPressedFocusedAndDisabled) {
  // The test reads the texture built into the build folder and stops with a hint when it has not
  // been made.
  const std::string builtGui = std::string(CORVANEL_BINARY_DIR) + "/game/data/gfx/GUI.png";
  ASSERT_TRUE(std::filesystem::exists(builtGui)) << "make_gui_art draws it with the game folder";
  audiotest::GameFolder folder;
  guitest::PrepareGameFolder(folder, builtGui);
  folder.Write("data/GUI_800x600.csv", kFonts);
  // Every layout slot is reset to -1 before loading, so only the file's rows and the test's own
  // entries are defined.
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_800x600.csv"));

  // The resource manager's device objects are made on the 800 x 600 offscreen device before any
  // dialog draws.
  OffscreenDevice off(800, 600);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  {
    // The dialog lives in this block so it is destroyed before DestroyGuiResourceManager runs at
    // the end.
    CDXUTDialog d;
    // Frames lie under everything else.
    CDXUTFrame* frame = nullptr;
    // Style 0 fills the whole screen; styles 1 and 2 sit side by side along the bottom, and only
    // the style-2 frame is hovered.
    ASSERT_EQ(d.AddFrameAt(1, 0, 0, 800, 600, 0), S_OK);
    ASSERT_EQ(d.AddFrameAt(2, 400, 520, 180, 70, 1), S_OK);
    ASSERT_EQ(d.AddFrameAt(3, 600, 520, 180, 70, 2, &frame), S_OK);
    frame->StartHover();

    CDXUTStatic* title = nullptr;
    ASSERT_EQ(d.AddStaticAt(10, L"Every control", 20, 12, 360, 30, false, &title), S_OK);
    title->elementVariant = 2;

    CDXUTButton* b[4] = {};
    const wchar_t* names[4] = {L"Normal", L"Hover", L"Pressed", L"Disabled"};
    // Four 80 x 30 buttons 90 pixels apart, at x 20, 110, 200 and 290.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(d.AddButtonAt(20 + i, names[i], 20 + 90 * i, 50, 80, 30, 0, false, &b[i]), S_OK);
    b[1]->StartHover();
    // The pressed flag is set directly, without mouse messages, so the pressed look stays for the
    // whole draw.
    b[2]->pressed = true;
    b[3]->Enable(false);

    CDXUTCheckBox *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
    ASSERT_EQ(d.AddCheckBoxAt(30, L"Unchecked", 20, 90, 160, 22, false, 0, false, &c1), S_OK);
    ASSERT_EQ(d.AddCheckBoxAt(31, L"Checked, hover", 190, 90, 180, 22, true, 0, false, &c2), S_OK);
    ASSERT_EQ(d.AddCheckBoxAt(32, L"Checked, disabled", 20, 118, 200, 22, true, 0, false, &c3), S_OK);
    c2->StartHover();
    c3->Enable(false);

    CDXUTRadioButton *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
    // All three radio buttons share group 1; only the first starts checked.
    ASSERT_EQ(d.AddRadioButtonAt(40, 1, L"First", 20, 150, 90, 22, true, 0, false, &r1), S_OK);
    ASSERT_EQ(d.AddRadioButtonAt(41, 1, L"Hover", 120, 150, 90, 22, false, 0, false, &r2), S_OK);
    ASSERT_EQ(d.AddRadioButtonAt(42, 1, L"Disabled", 220, 150, 120, 22, false, 0, false, &r3), S_OK);
    r2->StartHover();
    r3->Enable(false);

    CDXUTSlider *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;
    // Three sliders over 0..100 at 30, 70 and 50; the second is drawn pressed and the third
    // disabled.
    ASSERT_EQ(d.AddSliderAt(50, 20, 185, 160, 25, 0, 100, 30, false, &s1), S_OK);
    ASSERT_EQ(d.AddSliderAt(51, 200, 185, 160, 25, 0, 100, 70, false, &s2), S_OK);
    ASSERT_EQ(d.AddSliderAt(52, 20, 215, 160, 25, 0, 100, 50, false, &s3), S_OK);
    s2->pressed = true;
    s3->Enable(false);

    // Each row holds a layout id, x and y; the bars go through g_GuiLayout because
    // AddProgressBarFromLayout takes an id, and values 0, 40 and 100 show an empty, a part and a
    // full fill.
    const int bars[3][3] = {{60, 20, 250}, {61, 200, 250}, {62, 20, 280}};
    const int values[3] = {0, 40, 100};
    for (int i = 0; i < 3; ++i) {
      g_GuiLayout[bars[i][0]] = {bars[i][1], bars[i][2], 160, 25};
      ASSERT_EQ(d.AddProgressBarFromLayout(bars[i][0], 0, 100, values[i]), S_OK);
    }

    CDXUTEditBox *e1 = nullptr, *e2 = nullptr;
    ASSERT_EQ(d.AddEditBoxAt(70, L"Focused, part selected", 20, 315, 250, 32, false, &e1), S_OK);
    ASSERT_EQ(d.AddEditBoxAt(71, L"Disabled", 20, 352, 250, 32, false, &e2), S_OK);
    e2->Enable(false);
    // The caret at 7 with the selection start at 14 marks the text between those two indices as
    // selected.
    e1->MoveCaretTo(7);
    e1->selectionStart = 14;

    CDXUTMemo* memo = nullptr;
    std::wstring text;
    // Twelve sentences of text; ScrollBy(2) then starts the view two steps down.
    for (int i = 1; i <= 12; ++i)
      text += L"Line " + std::to_wstring(i) + L" of a memo, word-wrapped inside its frame. ";
    ASSERT_EQ(d.AddMemoAt(80, text.c_str(), 20, 392, 350, 120, false, &memo), S_OK);
    memo->scrollBar.ScrollBy(2);

    // Both icons use the same cell, and only the first is hovered, so they differ only in state.
    const RECT toggle{950, 100, 1040, 190};
    CDXUTIcon* icon = nullptr;
    ASSERT_EQ(d.AddIconAt(90, toggle, 20, 525, 60, 60, 0, false, &icon), S_OK);
    icon->StartHover();
    ASSERT_EQ(d.AddIconAt(91, toggle, 90, 525, 60, 60), S_OK);
    CDXUTImage* image = nullptr;
    const RECT picture{380, 150, 440, 210};
    // The image cuts a 60 x 60 cell from the texture in the dialog's slot 0 and draws it at 60 x
    // 60.
    ASSERT_EQ(d.AddImageAt(92, d.TextureOfSlot(0), picture, 160, 525, 60, 60, 0, false, &image), S_OK);
    image->Enable(true);

    CDXUTComboBox *open = nullptr, *closed = nullptr;
    // The closed combo box holds one item and is disabled; the open one gets six items, item 2
    // selected, and its open flag and focused item 3 set directly so the drop-down draws with a
    // highlight.
    ASSERT_EQ(d.AddComboBoxAt(100, 400, 20, 180, 30, 0, false, &closed), S_OK);
    closed->AppendItem(L"Disabled", 0);
    closed->Enable(false);
    ASSERT_EQ(d.AddComboBoxAt(101, 600, 20, 180, 30, 0, false, &open), S_OK);
    for (const wchar_t* item : {L"Very easy", L"Easy", L"Normal", L"Hard", L"Very hard", L"Hardest"})
      open->AppendItem(item, 0);
    open->SelectByIndex(2);
    open->opened = true;
    open->focusedItem = 3;

    g_GuiLayout[110] = {400, 190, 380, 170};
    ASSERT_EQ(d.AddListBoxFromLayout(110, 0), S_OK);
    auto* list = static_cast<CDXUTListBox*>(d.FindControlOfType(110, kControlListBox));
    // Widths are percentages of the row width; sort types 1, 3 and 4 order as text, as signed
    // integers and as percentages, as the list box tests check.
    list->SetColumns(3, L"Country;Units;Share", {50, 25, 25});
    list->SetColumnSortTypes(3, {1, 3, 4});
    for (const wchar_t* row : {L"Alba;12;10%", L"Borland;30;45%", L"Cordova;7;5%", L"Dunmere;21;25%",
                               L"Estoria;3;1%", L"Ferrant;9;8%", L"Galvia;15;6%", L"Hollin;2;0%"})
      list->AppendRow(row, 0);
    // Column 1 starts ascending on its first click; the second click turns it descending.
    list->ClickColumnHeader(1);
    list->ClickColumnHeader(1);  // descending: the arrow flips
    list->SelectRow(1, false);
    // Hovered row and column are set directly to show the hover look without a mouse.
    list->hoveredRow = 3;
    list->hoveredColumn = 2;

    g_GuiLayout[120] = {400, 370, 380, 140};
    ASSERT_EQ(d.AddTabFrameFromLayout(120), S_OK);
    auto* tabs = static_cast<CDXUTTabFrame*>(d.FindControlOfType(120, kControlTabFrame));
    ASSERT_EQ(d.AddStaticAt(121, L"The first tab's page", 420, 410, 300, 24), S_OK);
    ASSERT_EQ(d.AddButtonAt(122, L"On page one", 420, 440, 140, 30), S_OK);
    ASSERT_EQ(d.AddButtonAt(131, L"On page two", 600, 440, 140, 30), S_OK);
    // Tab 0 covers ids 121 to 122 and tab 1 only id 131; tab 0 is active, so button 131 stays
    // hidden.
    tabs->AddTab(L"General", 0, 121, 122);
    tabs->AddTab(L"Units", 1, 131, 131);

    // The focused edit box draws its caret and selection.
    CDXUTDialog::FocusControl(e1);

    Device* dev = off.GetDevice();
    // Each pass passes one second to Draw; colours fade by elapsed time, and a blend with no time
    // changes nothing.
    for (int frameNo = 0; frameNo < 2; ++frameNo) {  // fades need time
      ASSERT_EQ(dev->BeginScene(), S_OK);
      dev->Clear(0xFF202830);
      d.Draw(1.0f);
      dev->EndScene();
    }
    const std::string shot = std::string(CORVANEL_BINARY_DIR) + "/screenshots/gui_controls.png";
    ASSERT_TRUE(off.SavePng(shot));

    auto gui = Texture::FromPngFile(builtGui);
    ASSERT_TRUE(gui);
    // Flat cell middles: the checked box, the filled and the empty progress.
    EXPECT_TRUE(Near(off.Pixel(201, 101), gui->PixelAt(328, 1933))) << "checked box";
    // The 40 % bar: 60 of its 150 middle pixels filled.
    EXPECT_TRUE(Near(off.Pixel(235, 262), gui->PixelAt(357, 1922))) << "progress fill";
    EXPECT_TRUE(Near(off.Pixel(310, 262), gui->PixelAt(357, 1897))) << "progress beyond the fill";
    // The fill and the part beyond it must differ, so each of the two cell checks above can only
    // pass on its own cell.
    EXPECT_FALSE(Near(off.Pixel(235, 262), off.Pixel(310, 262)));
    EXPECT_FALSE(d.FindControl(131)->IsShown()) << "the second tab's page is hidden";
    // Focus is dropped before the dialog goes out of scope.
    CDXUTDialog::ReleaseFocus();
  }
  DestroyGuiResourceManager();
}

}  // namespace
