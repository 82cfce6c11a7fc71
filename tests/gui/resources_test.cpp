// The shared GUI resources and the default elements every control copies.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui_fixture.h"
#include "test_util.h"

namespace {

RECT R(int l, int t, int r, int b) {
  RECT x;
  x.left = l, x.top = t, x.right = r, x.bottom = b;
  return x;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Resources : public guitest::GuiTest {};

TEST_F(Resources, TexturesAndFontsAreRegisteredOnceEach) {
  cGuiResourceManager* rm = GetGuiResourceManager();
  // Three spellings differing in case and slash direction all resolve to one index and one
  // texture.
  const int gui = rm->RegisterTexture(L"data\\gfx\\GUI.png");
  EXPECT_EQ(rm->RegisterTexture(L"DATA\\GFX\\GUI.PNG"), gui);
  EXPECT_EQ(rm->RegisterTexture(L"data/gfx/gui.png"), gui);
  EXPECT_EQ(rm->TextureCount(), 1) << "every dialog shares the one GUI texture";
  ASSERT_NE(rm->GetTextureNode(gui)->texture, nullptr);

  // Fonts are keyed by face ignoring case, by height and by weight.
  const int font = rm->RegisterFont(L"DejaVu Sans", 14, 400);
  EXPECT_EQ(rm->RegisterFont(L"dejavu sans", 14, 400), font);
  EXPECT_NE(rm->RegisterFont(L"DejaVu Sans", 15, 400), font) << "another height is another font";
  EXPECT_NE(rm->RegisterFont(L"DejaVu Sans", 14, 700), font) << "and so is another weight";
  EXPECT_NE(rm->GetFontNode(font)->font, nullptr) << "made at once while a device exists";
}

TEST_F(Resources, NodesSurviveTheDeviceAndTheirObjectsComeBackWithIt) {
  cGuiResourceManager* rm = GetGuiResourceManager();
  const int gui = dialog_->textureSlots[0];
  const int font = dialog_->fontSlots[1];
  // Invalidate then restore keeps textures; release drops every device object but keeps the nodes,
  // so the indices read above stay valid.
  rm->InvalidateDeviceObjects();
  EXPECT_EQ(rm->RestoreDeviceObjects(), S_OK);
  EXPECT_NE(rm->GetTextureNode(gui)->texture, nullptr) << "a reset keeps the pictures in memory";
  rm->ReleaseDeviceObjects();
  EXPECT_EQ(rm->GetTextureNode(gui)->texture, nullptr);
  EXPECT_EQ(rm->GetFontNode(font)->font, nullptr);
  EXPECT_EQ(rm->GetSprite(), nullptr);
  dialog_->Draw(1.0f);  // no device: nothing drawn, nothing broken
  ASSERT_EQ(rm->CreateDeviceObjects(&device_), S_OK);
  EXPECT_NE(rm->GetTextureNode(gui)->texture, nullptr);
  EXPECT_NE(rm->GetFontNode(font)->font, nullptr);
  // Width 4 is the blank 4 x 4 picture written by PrepareGameFolder.
  EXPECT_EQ(rm->GetTextureNode(gui)->width, 4);

  // A texture that cannot be read stops the rest, and its elements draw nothing.
  rm->ReleaseDeviceObjects();
  // A texture registered while released makes the next create fail.
  rm->RegisterTexture(L"data\\gfx\\missing.png");
  EXPECT_TRUE(FAILED(rm->CreateDeviceObjects(&device_)));
}

// Run from a folder below the game folder, the GUI picture is still found.
TEST_F(Resources, TheGuiPictureIsFoundAboveTheWorkingFolder) {
  cGuiResourceManager* rm = GetGuiResourceManager();
  const int gui = dialog_->textureSlots[0];
  rm->ReleaseDeviceObjects();
  std::filesystem::create_directories(folder_ / "bin");
  {
    // The working folder is one level below the game folder for this block only; the GUI picture
    // must be found from there.
    testutil::ScopedCwd cwd(folder_ / "bin");
    ASSERT_EQ(rm->CreateDeviceObjects(&device_), S_OK);
  }
  ASSERT_NE(rm->GetTextureNode(gui)->texture, nullptr);
  EXPECT_EQ(rm->GetTextureNode(gui)->width, 4);
}

TEST_F(Resources, DefaultElementsCutTheirCellsFromTheGuiTexture) {
  // Each case: control type, element index and the expected rectangle in GUI texture pixels.
  struct Case {
    int type, index;
    RECT rect;
  } cases[] = {
      {kControlButton, 0, R(135, 1926, 140, 1956)},    {kControlButton, 5, R(161, 1926, 166, 1956)},
      {kControlCheckBox, 1, R(316, 1921, 341, 1946)},  {kControlRadioButton, 0, R(290, 1947, 315, 1972)},
      {kControlComboBox, 1, R(259, 1926, 289, 1956)},  {kControlComboBox, 3, R(212, 2033, 287, 2045)},
      {kControlComboBox, 12, R(262, 2007, 287, 2032)}, {kControlSlider, 4, R(178, 1900, 188, 1925)},
      {kControlProgressBar, 5, R(360, 1910, 365, 1935)}, {kControlScrollBar, 3, R(316, 1973, 341, 2048)},
      {kControlEditBox, 0, R(178, 1936, 188, 1946)},   {kControlMemo, 8, R(188, 1946, 198, 1956)},
      {kControlListBox, 4, R(375, 1961, 400, 1986)},   {kControlListBox, 14, R(450, 1986, 475, 2011)},
      {kControlListBox, 19, R(375, 2011, 400, 2036)},  {kControlFrame, 0, R(45, 1958, 90, 2003)},
      {kControlFrame, 10, R(1130, 370, 1160, 400)},    {kControlFrame, 26, R(241, 1915, 251, 1925)},
      {kControlTabFrame, 4, R(200, 1905, 210, 1915)},  {kControlTabFrame, 12, R(95, 1885, 105, 1905)},
  };
  for (const Case& c : cases) {
    sGuiElement* e = dialog_->LookupDefaultElement(c.type, c.index);
    ASSERT_NE(e, nullptr) << c.type << "/" << c.index;
    EXPECT_TRUE(Same(e->textureRect, c.rect)) << c.type << "/" << c.index << ": " << e->textureRect.left << ","
                                              << e->textureRect.top;
  }
  // Buttons have elements 0 to 5, so index 6 has no default.
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlButton, 6), nullptr);
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlIcon, 0), nullptr) << "icons bring their own";
  // Dimmed range controls, vanishing scroll bars, highlighted hovered buttons.
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlSlider, 0)->textureColour.states[kStateDisabled], 0x46FFFFFFu);
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlScrollBar, 0)->textureColour.states[kStateDisabled], 0x00FFFFFFu);
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlButton, 1)->fontColour.states[kStateMouseOver], 0xFFFFDC78u);
  EXPECT_EQ(dialog_->LookupDefaultElement(kControlStatic, 2)->fontSlot, 3);
  EXPECT_EQ(g_GuiFonts[5].slot, 5);
}

TEST_F(Resources, ControlsCopyTheDefaultsOfTheirTimeAndKeepTheirCopies) {
  // The first button is made before the default changes and the second after, so each copy
  // reflects the default at its creation: 140 versus 0.
  CDXUTButton* before = Button(*dialog_, 1, 0, 0);
  sGuiElement changed = *dialog_->LookupDefaultElement(kControlButton, 1);
  changed.textureRect = R(0, 0, 5, 30);
  ASSERT_EQ(dialog_->StoreDefaultElement(kControlButton, 1, changed), S_OK);
  CDXUTButton* after = Button(*dialog_, 2, 0, 40);
  EXPECT_EQ(before->GetElement(1)->textureRect.left, 140);
  EXPECT_EQ(after->GetElement(1)->textureRect.left, 0);
  EXPECT_EQ(after->elements.size(), 6u);
}

TEST(BlendColour, FadesTowardsTheStateAndRateZeroArrivesAtOnce) {
  sBlendColour c;
  // The current colour starts at 0, not at the given colour.
  c.Init(0xFFFFFFFFu);
  EXPECT_EQ(c.CurrentArgb(), 0u) << "starts at the hidden colour";
  c.Blend(kStateNormal, 0.0f, 0.0f);
  EXPECT_EQ(c.CurrentArgb(), 0u) << "no time, no change";
  // Rate 0 with any positive time jumps straight to the state's colour.
  c.Blend(kStateNormal, 0.001f, 0.0f);
  EXPECT_EQ(c.CurrentArgb(), 0xFFFFFFFFu);
  // With rate 0.5 and one thirtieth of a second, the colour stops part way, at 0xE4C0C0C0, not at
  // the disabled colour.
  c.Blend(kStateDisabled, 1.0f / 30.0f, 0.5f);  // half way in one step
  EXPECT_EQ(c.CurrentArgb(), 0xE4C0C0C0u);
}

}  // namespace
