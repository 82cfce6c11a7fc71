// The research dialog on a small game: the six fields with their prices,
// the order in which an investment is refused, what an investment takes and
// gives, and a field whose level needs no progress.
#include "ui/research_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "platform/text.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "world/game.h"
#include "world/game_fixture.h"

namespace {

// The fixture's consts.csv with research prices of 40 PP (nuclear 100) and
// the progress per level of row 88 given.
sRulesConstants ResearchRules(const std::string& progressRow = "Research points;10;10;10;10;10;10;20") {
  // The fixture's consts.csv is read as raw bytes, so the regexes below see its own line endings.
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  // The pattern runs from the row's label to the end of its line, so the replacement text has to
  // carry the label itself. The default row gives 10 progress per level to the first six entries
  // and 20 to the seventh.
  text = std::regex_replace(text, std::regex("Research points;[^\r\n]*"), progressRow);
  // Every field costs 40 PP except the seventh entry, which costs 100.
  text = std::regex_replace(text, std::regex("Research price;[^\r\n]*"), "Research price;40;40;40;40;40;40;100");
  sRulesConstants rules{};
  // Defaults are set first, and the edited text is then loaded over them.
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

// Each test starts in a human turn with the real layout and English texts. Country 1 is the
// controller's country, with these research rules, 1000 PP and all seven tech levels at 1.
class ResearchDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
    investor().rules = ResearchRules();
    // Checks that the edited price row is still row 90 and that its eighth column holds the 100.
    // If the fixture's rows moved, the prices asserted below would come from another row.
    ASSERT_FLOAT_EQ(investor().rules.Float(90, 8), 100.0f) << "the fixture's research rows moved";
    investor().productionPoints = 1000.0;
    for (int t = 0; t < 7; ++t) investor().techLevel[t] = 1;
    game_.game().controller.country = &investor();
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    TextBase().Clear();
    GuiTest::TearDown();
  }

  cCountry& investor() { return game_.country(1); }

  // The result is null when the pushed dialog did not become the top one, so every test asserts it
  // before use.
  cDialogResearchu* Open() {
    PushDialog(new cDialogResearchu(), 0);
    return dynamic_cast<cDialogResearchu*>(TopDialog.load());
  }
  static std::wstring Field(cDialog& d, int id) {
    return static_cast<CDXUTEditBox*>(d.dialog.FindControlOfType(id, kControlEditBox))->GetText();
  }
  // A control without a hint gives an empty string, so an expected empty hint compares equal.
  static std::wstring HintOf(cDialog& d, int id) {
    const wchar_t* h = d.dialog.FindControl(id)->Hint();
    return h ? h : L"";
  }
  static bool Enabled(cDialog& d, int id) { return d.dialog.FindControl(id)->IsEnabled(); }
  static std::wstring Text(const char* key) { return TextBase().GetText(key); }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"....", "...."}};
};

// Field k uses ids 1000+k for its name, 1010+k for its level, 1020+k for the investment image,
// 1030+k for progress, 1040+k for price and 1050+k for the invest button.
TEST_F(ResearchDialog, SixFieldsShowLevelProgressAndAPriceThatFallsWithProgress) {
  investor().techLevel[1] = 3;
  investor().techProgress[1] = 4;
  investor().techProgress[6] = 5;
  cDialogResearchu* d = Open();
  ASSERT_NE(d, nullptr);
  const char* names[] = {"research_artillery",  "research_tanks",    "research_aircraft",
                         "research_submarines", "research_warships", "research_nuclear"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Field(*d, 1000 + k), Text(names[k])) << "no doctrine row";
  // Tech index 2 has no field. Fields 0 and 1 use indexes 0 and 1, and fields 2 to 5 use indexes 3
  // to 6, so nuclear (field 5) reads techProgress[6].
  EXPECT_FLOAT_EQ(d->researchPrices[2], -1.0f);
  EXPECT_EQ(Field(*d, 1040), L"40 PP") << "the full price at no progress";
  // The price is (needed - progress) x price / needed.
  EXPECT_EQ(Field(*d, 1041), L"24 PP") << "(10 - 4) x 40 / 10";
  EXPECT_EQ(Field(*d, 1045), L"75 PP") << "(20 - 5) x 100 / 20";
  EXPECT_EQ(Field(*d, 1011), L"3");
  EXPECT_EQ(Field(*d, 1031), L"4/10");
  EXPECT_EQ(Field(*d, 1035), L"5/20");
  // No investments yet, so the image shows the level-0 hint.
  EXPECT_EQ(HintOf(*d, 1020), Text("research_investment_level0_hint"));
}

// The cases follow the order of the checks. Level 5 refuses even with 1000 PP. At level 1, three
// investments refuse even at 0 PP, before points are looked at. Exactly 40 PP is enough, while
// 39.99 gets the not-enough hint with the price 40 filled in.
TEST_F(ResearchDialog, InvestmentIsRefusedForTheMaximumLevelThenTheFourthInvestmentThenThePoints) {
  struct sCase {
    int level, count;
    double points;
    bool enabled;
    std::wstring hint;
  };
  const std::wstring notEnough = text::Format(Text("research_invest_hint_not_enough_pp"), 40.0f);
  const sCase cases[] = {
      {5, 0, 1000.0, false, Text("research_invest_hint_max_level_reached")},
      {5, 3, 0.0, false, Text("research_invest_hint_max_level_reached")},
      {1, 3, 0.0, false, Text("research_invest_hint_max_investment")},
      {1, 2, 40.0, true, Text("research_invest_hint")},
      {1, 0, 39.99, false, notEnough},
  };
  cDialogResearchu* d = Open();
  ASSERT_NE(d, nullptr);
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.count << " investments, " << c.points << " PP");
    investor().techLevel[0] = c.level;
    investor().techInvestment[0] = c.count;
    investor().productionPoints = c.points;
    // The country's fields are written directly, so UpdateResearch is called to recompute the
    // button's state and hint for each case.
    d->UpdateResearch();
    EXPECT_EQ(Enabled(*d, 1050), c.enabled);
    EXPECT_EQ(HintOf(*d, 1050), c.hint);
  }
}

// Tanks with 4 of 10 progress cost 24 PP, so 100 PP falls to 76 after one investment.
TEST_F(ResearchDialog, AnInvestmentPaysTheShownPriceAndCountsUpToThree) {
  investor().techProgress[1] = 4;
  investor().productionPoints = 100.0;
  cDialogResearchu* d = Open();
  ASSERT_NE(d, nullptr);
  // The click goes straight to OnGuiEvent, with no hit testing on screen coordinates.
  auto invest = [&] { d->OnGuiEvent(GuiEventButtonClicked, 1051, d->dialog.FindControl(1051)); };
  invest();
  EXPECT_DOUBLE_EQ(investor().productionPoints, 76.0);
  EXPECT_EQ(investor().techInvestment[1], 1);
  EXPECT_EQ(HintOf(*d, 1021), Text("research_investment_level1_hint"));
  const sGuiLayoutEntry& strip = g_GuiLayout[13];
  // With one investment, the image's source cell is the second cell of layout row 13, one strip
  // height below the strip's top.
  const RECT cell = static_cast<CDXUTImage*>(d->dialog.FindControlOfType(1021, kControlImage))->sourceRect;
  EXPECT_EQ(cell.top, strip.y + strip.height) << "the second cell of the strip";
  invest();
  invest();
  invest();  // a fourth is refused
  EXPECT_EQ(investor().techInvestment[1], 3);
  // Only three investments are paid: 100 - 72 = 28 PP.
  EXPECT_DOUBLE_EQ(investor().productionPoints, 100.0 - 3 * 24.0);
  EXPECT_FALSE(Enabled(*d, 1051));
}

// A zero in the fifth progress entry (index 4, the submarines field 1043) means the field needs no
// progress.
TEST_F(ResearchDialog, AFieldThatNeedsNoProgressHasNoPriceAndOneWarning) {
  testutil::LogCapture log;
  investor().rules = ResearchRules("Research points;10;10;10;10;0;10;20");  // submarines
  cDialogResearchu* d = Open();
  ASSERT_NE(d, nullptr);
  // UpdateResearch runs again here and the click follows, yet exactly one warning line is
  // expected, so the warning must not repeat on each refresh.
  d->UpdateResearch();
  EXPECT_EQ(Field(*d, 1043), L"-");
  EXPECT_FALSE(Enabled(*d, 1053));
  // The click event is sent even though the button is disabled; it must change neither the
  // investments nor the points.
  d->OnGuiEvent(GuiEventButtonClicked, 1053, d->dialog.FindControl(1053));
  EXPECT_EQ(investor().techInvestment[4], 0);
  EXPECT_DOUBLE_EQ(investor().productionPoints, 1000.0);
  EXPECT_EQ(Field(*d, 1044), L"40 PP") << "the other fields keep their prices";
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::wstring& l) { return l.rfind(L"WARNING: research field 4", 0) == 0; }),
            1);
}

}  // namespace
