// The airborne order on the map: a drop into enemy fighters that wipes the
// unit out leaves no unit behind on any hex, and its report still shows;
// a click off the marked hexes drops nobody.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "shell/text_base.h"
#include "units/air_unit.h"

namespace {

class AirborneScreens : public ctltest::RecordingScreens {
public:
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style) override {
    texts.push_back(title + L"|" + body);
    styles.push_back(style);
  }
  std::vector<std::wstring> texts;
  std::vector<int> styles;
};

class AirborneOrderTest : public ctltest::ControllerTest {
protected:
  AirborneOrderTest() {
    SetGameScreens(&drops_);
    // Enemy fighters over (5,3), none of the player's: the enemy rules the sky.
    game_.country(2).techLevel[3] = 1;
    auto f = std::make_unique<cJednostkaLotnicza>();
    f->country = 2;
    f->SetType(UNIT_FIGHTER);
    f->x = 6;
    f->y = 3;
    f->strength = 10;
    f->visibility = 6;
    game_.hex(6, 3).unit = f.get();
    game_.game().airUnits.push_back(std::move(f));
    para_ = game_.Land(1, UNIT_AIRBORNE_DIVISION, 3, 3, 3);
    para_->strength = 5;  // any loss of the sky's activity wipes it out
  }
  // As the unit panel's button: the range marks go, the order is set.
  void Prepare() {
    map().ClearMarks(~kMarkSelected, true);
    c().orderMode = ORDER_AIRBORNE_ASSAULT;
  }
  bool ParaAlive() {
    for (const auto& u : game_.game().landUnits)
      if (u.get() == para_) return true;
    return false;
  }

  AirborneScreens drops_;
  cJednostkaLadowa* para_ = nullptr;
};

TEST_F(AirborneOrderTest, AParatrooperEliminatedInTheDropLeavesTheGameAndItsReportShows) {
  const std::wstring name = para_->name;
  // A click off the marks drops nobody.
  Click(3, 3);
  Prepare();
  Click(5, 2);
  EXPECT_TRUE(ParaAlive());
  EXPECT_TRUE(drops_.texts.empty());

  Click(3, 3);
  ASSERT_EQ(c().selectedUnit, para_);
  Prepare();
  game_.hex(5, 3).SetMark(0x10, -1);
  Click(5, 3);
  EXPECT_FALSE(ParaAlive());
  EXPECT_EQ(game_.hex(3, 3).unit, nullptr);
  EXPECT_EQ(game_.hex(5, 3).unit, nullptr);
  EXPECT_EQ(game_.hex(5, 3).controller, 2);
  EXPECT_EQ(c().selectedUnit, nullptr);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  ASSERT_EQ(drops_.texts.size(), 1u);
  const std::wstring& shown = drops_.texts[0];
  EXPECT_EQ(shown.find(text::Format(TextBase().GetText("airborne_assault_title_unit%s"), name) + L"|" +
                       TextBase().GetText("enemy_has_total_air_superiority_over_target_hex")),
            0u);
  const std::wstring eliminated = TextBase().GetText("airborne_unit_eliminated");
  EXPECT_EQ(shown.rfind(eliminated), shown.size() - eliminated.size());
  EXPECT_EQ(drops_.styles[0], 12);
}

}  // namespace
