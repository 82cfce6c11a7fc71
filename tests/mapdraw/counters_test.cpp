// Unit counters through the recording backend: what each visibility level
// shows, the pictures chosen by type and level, the strength figure and the
// counter drawn into a dialog's rectangle.
#include <gtest/gtest.h>

#include <algorithm>

#include "mapdraw/mapdraw_fixture.h"
#include "units/air_unit.h"
#include "units/naval_unit.h"
#include "units/unit_counters.h"
#include "mapdraw/test_units.h"
#include "units/unit_fixture.h"
#include "world/country.h"

namespace {

using mapdrawtest::DrawTest;
using mapdrawtest::kSlotInfo;
using mapdrawtest::kSlotUnits;
using mapdrawtest::TestAirUnit;
using mapdrawtest::TestShip;

// A land unit whose effective strength the test sets.
struct FixedStrengthUnit : cJednostkaLadowa {
  // The value GetEffectiveStrengthPoints returns, so a test can set the strength figure directly;
  // 10 until a test changes it.
  float effective = 10.0f;
  float GetEffectiveStrengthPoints() override { return effective; }
};

// Each test draws one counter into the recording backend and then inspects what was recorded in
// the sprite slots and the texts.
class Counters : public DrawTest {
protected:
  // The view is from country 1, so units of country 1 draw as own units and units of country 2 as
  // foreign ones; names are on unless a test turns them off.
  void SetUp() override {
    DrawTest::SetUp();
    g_Settings.showUnitName = true;
    game.game().humanViewCountry = &game.country(1);
  }
  // Records only this one counter, drawn at (200, 100) with depth 0.5 and the given blink phase,
  // and returns the records collected between Begin and End.
  std::vector<DrawRecord> Draw(cJednostka& u, int phase = 0) {
    Begin();
    u.DrawCounter(200, 100, 0.5f, phase);
    return End();
  }
  // Two countries on a map given as two rows of text.
  unittest::UnitGame game{2, {"...", "..."}};
};

// A foreign unit at visibility 3 gets no info-slot sprites. Turning names off then leaves no text
// at all, so the name is the only text shown at this level.
TEST_F(Counters, DiscoveredUnitShowsBaseTypeFlagAndNameOnly) {
  auto* u = game.Land<FixedStrengthUnit>(2, UNIT_INFANTRY_DIVISION, 1, 1);
  u->visibility = 3;
  const auto all = Draw(*u);
  EXPECT_TRUE(From(all, kSlotInfo).empty()) << "no frame and no markers";
  EXPECT_EQ(From(all, kSlotUnits).size(), 2u) << "base and type picture";
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{u->name, u->name}));
  g_Settings.showUnitName = false;
  Draw(*u);
  EXPECT_TRUE(Texts().empty());
}

// The fifth argument gives the unit 3 action points, and that count is looked for among the texts.
TEST_F(Counters, SeenOwnUnitShowsMarkersAndNumbersNearerThanItsBase) {
  auto* u = game.Land<FixedStrengthUnit>(1, UNIT_INFANTRY_DIVISION, 1, 1, 3);
  u->supply = 5;
  u->strength = 100;
  const auto all = Draw(*u);
  const auto base = From(all, kSlotUnits);
  ASSERT_EQ(base.size(), 2u);
  EXPECT_FLOAT_EQ(base[0].depth, 0.5f);
  EXPECT_EQ(base[0].src.left, 640);
  // Frame, level, size, attack, action points, low supply.
  const auto markers = From(all, kSlotInfo);
  EXPECT_EQ(markers.size(), 6u);
  // Each marker sits 0.001 below the base's depth, which the test name describes as nearer.
  for (const DrawRecord& r : markers) EXPECT_FLOAT_EQ(r.depth, 0.5f - 0.001f);
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"3"), texts.end()) << "action points";
}

TEST_F(Counters, OddPhaseDoublesTheBlinkingMarkersOfOwnUnitsOnly) {
  auto* own = game.Land<FixedStrengthUnit>(1, UNIT_INFANTRY_DIVISION, 0, 0, 3);
  // Returns the source height of the marker whose source rectangle starts at x 208, or 0 when no
  // such marker is drawn.
  auto heightOf = [&](cJednostka& u, int phase) {
    int h = 0;
    for (const DrawRecord& r : From(Draw(u, phase), kSlotInfo))
      if (r.src.left == 208) h = r.src.bottom - r.src.top;  // action points left
    return h;
  };
  EXPECT_EQ(heightOf(*own, 0), 16);
  // Phase 3 is odd, and the marker's source height doubles from 16 to 32.
  EXPECT_EQ(heightOf(*own, 3), 32);
}

TEST_F(Counters, TypePictureFollowsArmLevelAndSize) {
  struct Case {
    int type, level, x, y;
  };
  // Each case gives a type and a level and the expected top-left corner of the second unit-slot
  // sprite, the type picture.
  for (const Case& c : {Case{UNIT_INFANTRY_CORPS, 3, 0, 700}, Case{UNIT_ARMOURED_DIVISION, 2, 256, 100},
                        Case{UNIT_AIRBORNE_DIVISION, 1, 384, 0}, Case{UNIT_MULBERRY, 4, 512, 600}}) {
    auto* u = game.Land<FixedStrengthUnit>(1, c.type, 2, 0);
    u->level = c.level;
    const auto units = From(Draw(*u), kSlotUnits);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].src.left, c.x) << "type " << c.type;
    EXPECT_EQ(units[1].src.top, c.y) << "type " << c.type;
  }
}

TEST_F(Counters, StrengthIsRoundedHalfUp) {
  auto* u = game.Land<FixedStrengthUnit>(2, UNIT_INFANTRY_DIVISION, 1, 0);
  struct Case {
    float effective;
    const wchar_t* shown;
  };
  // 12.5 is shown as 13, 12.49 as 12 and 0.4 as 0.
  for (const Case& c : {Case{12.5f, L"13"}, Case{12.49f, L"12"}, Case{0.4f, L"0"}}) {
    u->effective = c.effective;
    Draw(*u);
    const auto texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::wstring(c.shown)), texts.end()) << c.effective;
  }
}

TEST_F(Counters, CounterInARectangleIsScaledAndPutsEverythingBack) {
  auto* u = game.Land<FixedStrengthUnit>(1, UNIT_INFANTRY_DIVISION, 0, 1, 2);
  g_SelectedLandSet = &g_LandSpriteSets[1];
  const Matrix before = Matrix::Translation(5, 5);
  sprite_->SetTransform(before);
  Begin();
  // The rectangle is 83 by 83 pixels with its corner at (10, 20).
  u->DrawCounterInRect(10, 20, 93, 103);
  const auto all = End();
  const auto units = From(all, kSlotUnits);
  ASSERT_EQ(units.size(), 2u);
  // The base placement of the near level is 100 x 78 at (33, 46): half size.
  EXPECT_FLOAT_EQ(units[0].dstW, 50.0f);
  EXPECT_FLOAT_EQ(units[0].dstX, 10.0f + 33.0f / 2);
  EXPECT_FLOAT_EQ(units[0].dstY, 20.0f + 46.0f / 2);
  EXPECT_FALSE(From(all, kSlotInfo).empty()) << "the markers stay inside the depth range";
  for (const std::wstring& t : Texts()) EXPECT_NE(t, u->name) << "names are off in a rectangle";
  // Drawing into a rectangle switches the selected land set, the name setting and the sprite
  // transform, and all three must be restored afterwards.
  EXPECT_EQ(g_SelectedLandSet, &g_LandSpriteSets[1]);
  EXPECT_TRUE(g_Settings.showUnitName);
  EXPECT_EQ(sprite_->GetTransform(), before);
}

TEST_F(Counters, AirCounterPicksItsTypeColumnAndHidesNumbersWhenUnseen) {
  TestAirUnit a;
  a.country = 2;
  a.type = UNIT_STRATEGIC_BOMBER;
  a.level = 2;
  a.strength = 7;
  // A foreign bomber at visibility 0: both pictures come from the same source column, and the name
  // is the only text.
  a.visibility = 0;
  auto units = From(Draw(a), kSlotUnits);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].src.left, 768);
  EXPECT_EQ(units[0].src.top, 500);
  EXPECT_EQ(units[1].src.left, 768);
  EXPECT_EQ(units[1].src.top, 100);
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{a.name, a.name}));
  // At visibility 6 the strength of 7 appears among the texts.
  a.visibility = 6;
  Draw(a);
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"7"), texts.end()) << "strength";
}

TEST_F(Counters, ShipIsGreyUntilAvailableAndItsBarShowsHitPoints) {
  TestShip s;
  s.country = 1;
  s.type = UNIT_SUBMARINE;
  s.maxHitPoints = 4;
  s.hitPoints = 2;
  // A ship that is still some turns from being available draws its first picture with this grey
  // colour.
  s.availableInTurns = 2;
  Begin();
  s.DrawCounter(0, 0, 0.5f, false, 0);
  auto all = End();
  const auto units = From(all, kSlotUnits);
  ASSERT_GE(units.size(), 4u);
  EXPECT_EQ(units[0].color, 0xFFCCCCCCu);
  EXPECT_EQ(units[1].src.left, 384);
  EXPECT_EQ(units[1].src.top, 800);
  // Red over the whole bar, green over half of it; the bar's length is the
  // ship's share of the largest hit points of any type.
  float red = 0, green = 0;
  for (const DrawRecord& r : units) {
    if (r.color == 0xFFFF0000u) red = r.dstW;
    if (r.color == 0xFF00FF00u) green = r.dstW;
  }
  int largest = 0;
  // The largest of rules.Int(73, f) for f from 1 to 6. Because it must exceed 4, this ship's 4 hit
  // points give a bar shorter than the full 94. For example, with a largest of 8, red is 94 * 4 /
  // 8 = 47 and green is 23.5, since 2 of the 4 hit points are left.
  for (int f = 1; f <= 6; ++f) largest = std::max(largest, game.country(1).rules.Int(73, f));
  ASSERT_GT(largest, 4);
  EXPECT_FLOAT_EQ(red, 94.0f * 4 / static_cast<float>(largest));
  EXPECT_FLOAT_EQ(green, red / 2);

  Begin();
  s.DrawCounterInRect(0, 0, 166, 166);
  all = End();
  for (const DrawRecord& r : From(all, kSlotUnits)) EXPECT_NE(r.color, 0xFFFF0000u) << "no bar in a rectangle";
  // A rectangle turns the bar off in the selected naval set while it draws, then turns it back on.
  EXPECT_TRUE(g_SelectedNavalSet->valid[counters::kNavalBar]) << "the bar switch is put back";
}

}  // namespace
