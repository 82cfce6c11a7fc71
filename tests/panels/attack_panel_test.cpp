// The attack panel shows the player's assault plan: both sides' strengths and
// factors, their flags and names, and the odds column the battle is then
// fought at.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>

#include "../rules/battle_fixture.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/memo.h"
#include "gui/button_controls.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "test_util.h"
#include "ui/panels.h"

namespace {

class AttackPanelTest : public guitest::GuiTest, public battletest::BattleWorld {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    const std::string file = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(file.begin(), file.end())));
    panel_ = std::make_unique<cAttackPanel>();
  }
  void TearDown() override {
    panel_.reset();
    GuiTest::TearDown();
  }
  // Every country plays by `rules`.
  void Rules(const sRulesConstants& rules) {
    for (cCountry* c : game_.game().countries) c->rules = rules;
    game_.game().rules = rules;
  }
  // The plan as the controller holds it, shown.
  void Show() {
    game_.game().controller.assaultPlan = std::make_unique<sAssaultPlan>(plan_);
    panel_->UpdateOdds();
  }
  std::wstring Field(int id) {
    auto* e = static_cast<CDXUTEditBox*>(panel_->dialog.FindControlOfType(id, kControlEditBox));
    return e ? e->GetText() : L"<none>";
  }
  std::wstring HintOf(int id) {
    CDXUTControl* c = panel_->dialog.FindControl(id);
    return c && c->Hint() ? c->Hint() : L"";
  }
  std::wstring Names() {
    auto* m = static_cast<CDXUTMemo*>(panel_->dialog.FindControlOfType(464, kControlMemo));
    return m ? m->GetText() : L"<none>";
  }
  bool FlagShown(int id) {
    CDXUTControl* c = panel_->dialog.FindControlOfType(id, kControlImage);
    return c && c->IsShown();
  }

  std::unique_ptr<cAttackPanel> panel_;
};

TEST_F(AttackPanelTest, TheExamplePlanShowsBothSidesAndItsOddsThenTheDefenderAloneOnceTheLastAttackerLeaves) {
  // 10 strength points a full unit; one attacker counts 75 %, plain defends at 150 %.
  Rules(battletest::BattleRules({{9, "SP level 1;10;10;10;10;10;10;10"},
                                 {31, "0.5;2.0;0.75;1.5;2.0;2.0;2.0;2.0;0;0;0;0.5;25"},
                                 {32, "1.0;1.5;2.0;1.5;1.5;1.5;2.0;1.0;2.0"}}));
  cJednostkaLadowa* d = Defender(25);
  cJednostkaLadowa* a = Attacker(3, 100);
  Show();

  const std::pair<int, std::wstring> shown[] = {
      {467, L"10.00"}, {469, L"75%"}, {471, L"7.50"}, {457, L"2.50"}, {459, L"150%"}, {461, L"3.75"}, {473, L"2 : 1"},
  };
  for (const auto& [id, text] : shown) EXPECT_EQ(Field(id), text) << id;
  EXPECT_EQ(Names(), a->name);
  EXPECT_EQ(Field(454), d->name);
  EXPECT_TRUE(FlagShown(465));
  EXPECT_TRUE(FlagShown(455));
  EXPECT_EQ(HintOf(465), L"C1");
  EXPECT_EQ(HintOf(455), L"C2");
  EXPECT_EQ(HintOf(469), L"Armour: 100%\nDirections: 75%\nWeather: 100%\nFortification: 100%");
  EXPECT_EQ(HintOf(459), L"Terrain: 150%\nCity: 100%\nWeather: 100%\nEntrenchment: 100%");

  // The last attacker taken out of the plan.
  plan_.ClearAttacker(3);
  Show();
  for (int id : {467, 469, 471, 473}) EXPECT_EQ(Field(id), L"-") << id;
  EXPECT_EQ(HintOf(469), L"");
  EXPECT_EQ(Names(), L"");
  EXPECT_FALSE(FlagShown(465));
  EXPECT_EQ(Field(457), L"2.50");
  EXPECT_EQ(Field(461), L"3.75");
  EXPECT_EQ(Field(454), d->name);
  EXPECT_TRUE(FlagShown(455));
}

TEST_F(AttackPanelTest, WithoutAPlanEveryNumberIsADashAndNoFlagOrNameShows) {
  Defender(50);
  Attacker(0, 100);
  Show();
  ASSERT_EQ(Field(473), L"2 : 1");

  game_.game().controller.assaultPlan.reset();
  panel_->UpdateOdds();
  EXPECT_EQ(panel_->shownPlan, nullptr);
  for (int id : {457, 459, 461, 467, 469, 471, 473}) EXPECT_EQ(Field(id), L"-") << id;
  EXPECT_EQ(HintOf(459), L"");
  EXPECT_EQ(HintOf(469), L"");
  EXPECT_EQ(Field(454), L"");
  EXPECT_EQ(Names(), L"");
  EXPECT_FALSE(FlagShown(455));
  EXPECT_FALSE(FlagShown(465));
}

TEST_F(AttackPanelTest, ThreeAttackersStandOnThreeLinesInSlotOrder) {
  Defender(50);
  cJednostkaLadowa* last = Attacker(5, 100);
  cJednostkaLadowa* first = Attacker(0, 100);
  cJednostkaLadowa* middle = Attacker(2, 100);
  Show();
  EXPECT_EQ(Names(), first->name + L",\n" + middle->name + L",\n" + last->name);
}

// The column shown is the one the battle's figures name, at the edges of the
// table too: 1 : 1 exactly, and 8 : 1 exactly, where the defender is
// overrun. Just below 1 : 1 the attack is weak: fought at the first column,
// it costs the defender nothing, and the panel and the result say so rather
// than name the column (column 0 in the table).
TEST_F(AttackPanelTest, ThePanelsColumnIsTheOneTheBattleIsFoughtAt) {
  struct Case {
    std::vector<int> attackers;  // strengths, slots from 0
    int defender;
    int column;
  };
  const Case cases[] = {
      {{49}, 50, 0}, {{1}, 100, 0}, {{50}, 50, 1}, {{100}, 50, 2}, {{100}, 34, 2}, {{100}, 33, 3},
      {{60, 40}, 25, 6}, {{79}, 10, 7}, {{80}, 10, 7}, {{100}, 5, 7},
  };
  testutil::TempDir dir;
  const std::string db = (dir.path() / "texts.db").string();
  // Only the battle's column lines and the panel's weak odds are needed in words.
  {
    const std::pair<std::string, std::wstring> records[] = {
        {"combatresult_column", L"Odds column: %i\n"},
        {"combatresult_column_weak", L"Weak attack\n"},
        {"attack_panel_column_weak", L"weak"},
    };
    std::string out(1, '\x5A');
    out += std::string("\x03\0\0\0\0\0\0\0", 8);
    for (const auto& [key, text] : records) {
      const std::string value = text::WideToUtf16LE(text);
      out += static_cast<char>(key.size()) + key;
      out += static_cast<char>((value.size() / 2) & 0xFF);
      out += static_cast<char>((value.size() / 2) >> 8);
      out += value;
    }
    testutil::WriteBytes(db, out);
  }
  ASSERT_TRUE(TextBase().Load(db, true));
  for (const Case& c : cases) {
    // A world of its own for each case; the panel reads the game in force.
    battletest::BattleWorld world;
    world.Defender(c.defender);
    for (size_t i = 0; i < c.attackers.size(); ++i) world.Attacker(static_cast<int>(i), c.attackers[i]);
    world.game_.game().controller.assaultPlan = std::make_unique<sAssaultPlan>(world.plan_);
    panel_->UpdateOdds();
    EXPECT_EQ(Field(473), c.column == 0 ? std::wstring(L"weak") : text::Format(L"%i : 1", c.column)) << c.defender;

    world.game_.game().controller.assaultPlan.reset();
    ASSERT_TRUE(world.Fight({battletest::Die(1), battletest::Die(1), battletest::Any(), battletest::Any()}));
    const std::wstring line = c.column == 0 ? L"Weak attack\n" : text::Format(L"Odds column: %i\n", c.column);
    EXPECT_NE(world.result_.attackerDetails.find(line), std::wstring::npos)
        << c.defender << ": " << text::WideToUtf8(world.result_.attackerDetails);
  }
}

}  // namespace
