// A recording device with the shared sprite, blank skin sheets in their
// slots, the demo skins' tables and the default depths: what the map and
// counter drawing tests share. Settings they change are put back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "world/map.h"
#include "world/map_sprites.h"
#include "world/skins.h"

namespace mapdrawtest {

// Indices into g_TextureSlots where the fixture puts the sheets the tests look records up by.
constexpr int kSlotUnits = 12, kSlotInfo = 13, kSlotTerrain = 14, kSlotOthers = 15, kSlotDecorations = 16;

// Reads skin tables from the source tree, so the tests do not depend on a built game folder.
inline std::string SkinFile(const std::string& skin, const std::string& file) {
  return std::string(CORVANEL_SOURCE_DIR) + "/data/gfx/" + skin + "/" + file;
}

class DrawTest : public ::testing::Test {
protected:
  // g_Settings and g_MapScale are saved here and put back in TearDown, so a test may change them
  // freely.
  void SetUp() override {
    settings_ = g_Settings;
    scale_ = g_MapScale;
    // The device writes every draw into rec_, which Begin clears and End and Texts read.
    dev_.SetRecorder(&rec_);
    draw::ResetFontsAndCreateSpriteAndLine(&dev_);
    sprite_ = draw::SharedSprite();
    ASSERT_NE(sprite_, nullptr);
    // The sheets are blank: tests compare source corners, colours and depths, never pixels.
    for (int slot : {kSlotTerrain, kSlotOthers}) g_TextureSlots[slot].CreateBlank(2004, 2004);
    g_TextureSlots[kSlotDecorations].CreateBlank(1002, 334);
    g_TextureSlots[kSlotUnits].CreateBlank(1024, 1000);
    g_TextureSlots[kSlotInfo].CreateBlank(512, 128);
    PresetSpriteDepths();
    // The first set of each unit kind and the first city set are selected, as the demo skins give
    // them.
    ReadUnitSpriteSets(SkinFile("[UnitsSkin]Counters", "land_units.csv"), kLandCategory, g_LandSpriteSets);
    ReadUnitSpriteSets(SkinFile("[UnitsSkin]Counters", "air_units.csv"), kAirCategory, g_AirSpriteSets);
    ReadUnitSpriteSets(SkinFile("[UnitsSkin]Counters", "naval_units.csv"), kNavalCategory, g_NavalSpriteSets);
    g_SelectedLandSet = &g_LandSpriteSets[0];
    g_SelectedAirSet = &g_AirSpriteSets[0];
    g_SelectedNavalSet = &g_NavalSpriteSets[0];
    ParseAppearance(testutil::ReadBytes(SkinFile("[MapSkin]Normal", "appearance.csv")));
    g_SelectedCitySet = &g_CitySpriteSets[0];
    CreateSkinFonts(&dev_);
    g_MapScale = 1.0f;
  }
  void TearDown() override {
    // A test that fails between Begin and End leaves the batch open; it is closed before the
    // sprite is released.
    if (sprite_ && sprite_->InBatch()) sprite_->End();
    ReleaseSkinFonts();
    draw::ReleaseAll();
    for (int slot : {kSlotUnits, kSlotInfo, kSlotTerrain, kSlotOthers, kSlotDecorations}) g_TextureSlots[slot].Release();
    g_Settings = settings_;
    g_MapScale = scale_;
  }

  void Begin() {
    rec_.Clear();
    // Batches sort by depth, so the records End returns come in the sorted painting order, not in
    // the order of the draw calls.
    sprite_->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
  }
  // Ends the batch and gives the sprites in painting order.
  std::vector<DrawRecord> End() {
    sprite_->End();
    return rec_.OfKind(DrawRecord::kSprite);
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> out;
    for (const DrawRecord& r : rec_.OfKind(DrawRecord::kText)) out.push_back(r.text);
    return out;
  }

  static const Texture* Sheet(int slot) { return g_TextureSlots[slot].texture(); }
  static std::vector<DrawRecord> From(const std::vector<DrawRecord>& all, int slot) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : all)
      if (r.texture == Sheet(slot)) out.push_back(r);
    return out;
  }
  // The records of a sheet whose source starts at (x, y).
  static std::vector<DrawRecord> At(const std::vector<DrawRecord>& all, int slot, int x, int y) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : From(all, slot))
      if (r.src.left == x && r.src.top == y) out.push_back(r);
    return out;
  }

  // The device has no window, so draws reach only the recorder.
  Device dev_{nullptr, nullptr, 1920, 1080};
  DrawRecorder rec_;
  Sprite* sprite_ = nullptr;
  sSettings settings_;
  float scale_ = 1.0f;
};

}  // namespace mapdrawtest
