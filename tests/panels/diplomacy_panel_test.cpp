// The diplomacy panel shows the selected hex's country and offers the
// acting country's diplomatic actions on it; the elections dialog picks a
// winner among the three orientations the country's own one offers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "rules/diplomacy.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/elections_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "ui/real_screens.h"
#include "world/game_fixture.h"

namespace {

// 1 the Allied leader, 2 the Axis leader, 3 the acting country (neutral,
// pro-axis, axis zone), 4 a neutral pro-allied country in the allied zone,
// 5 an inactive country at war with 4. Hexes (0..3, 0) are held by 1, 3, 4
// and nobody.
class DiplomacyPanelTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    world_ = std::make_unique<worldtest::TestGame>(
        std::vector<worldtest::sCountrySpec>{{4, 0}, {5, 1}, {0, 4, true}, {0, 3}, {0, 0}});
    for (cCountry* c : world_->game().countries) {
      c->diplomaticPoints = 100;
      c->politicalStrength = 40;
      c->allianceEntry = 50;
    }
    world_->country(3).zoneOfInfluence = 2;
    world_->country(4).zoneOfInfluence = 1;
    world_->country(5).isActive = false;
    world_->game().relations.SetWar(4, 5, true);
    world_->game().relations.SetWar(5, 4, true);
    world_->game().gameState = 7;
    world_->game().controller.country = &world_->country(3);
    const int holders[] = {1, 3, 4, 0};
    for (int x = 0; x < 4; ++x) world_->hex(x, 0).controller = static_cast<uint8_t>(holders[x]);
    g_DiplomacyPanel = new cDiplomacyPanel();
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    delete g_DiplomacyPanel;
    g_DiplomacyPanel = nullptr;
    world_.reset();
    TextBase().Clear();
    DeleteGameLock();
    GuiTest::TearDown();
  }

  cDiplomacyPanel& Panel() { return *g_DiplomacyPanel; }
  cCountry& C(int id) { return world_->country(id); }
  void Select(int x) { world_->game().controller.SelectHex(x, 0); }
  std::wstring Field(int id) {
    auto* e = static_cast<CDXUTEditBox*>(Panel().dialog.FindControlOfType(id, kControlEditBox));
    return e ? e->GetText() : L"<none>";
  }
  std::wstring HintOf(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    return c && c->Hint() ? c->Hint() : L"";
  }
  bool Shown(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    return c && c->IsShown();
  }
  bool Enabled(int id) {
    CDXUTControl* c = Panel().dialog.FindControl(id);
    return c && c->IsEnabled();
  }
  void Click(int id) { Panel().OnGuiEvent(0x0101, id, Panel().dialog.FindControl(id)); }
  // A click on a button of the top dialog, as its own handler gets it.
  void ClickTop(int id) {
    cDialog* top = TopDialog.load();
    ASSERT_NE(top, nullptr);
    top->OnGuiEvent(0x0101, id, top->dialog.FindControl(id));
    DeletePendingScreens();
  }
  static std::wstring T(const char* key) { return TextBase().GetText(key); }
  // The body of the message box on top.
  std::wstring TopBox() {
    cDialog* top = TopDialog.load();
    if (!top || top->id != 8000) return L"<no box>";
    auto* box = static_cast<cDialogTekstowy*>(top);
    CDXUTControl* body = box->dialog.FindControl(box->layoutIndex + 3);
    return body ? static_cast<CDXUTStatic*>(body)->GetLabel() : L"";
  }

  std::unique_ptr<worldtest::TestGame> world_;
};

constexpr int kForeign[] = {602, 603, 604};
constexpr int kOwn[] = {605, 606, 607, 608};
constexpr int kFields[] = {611, 613, 615, 617, 619, 621, 623, 625};

TEST_F(DiplomacyPanelTest, ButtonsAndFieldsFollowTheSelectedHexsCountry) {
  struct Case {
    int hex;  // -1: no hex selected
    bool foreign, own;
  } cases[] = {{-1, false, false}, {3, false, false}, {1, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    if (c.hex < 0) world_->game().controller.ClearSelection();
    else Select(c.hex);
    Panel().Refresh();
    for (int id : kForeign) EXPECT_EQ(Shown(id), c.foreign) << id;
    for (int id : kOwn) EXPECT_EQ(Shown(id), c.own) << id;
    EXPECT_EQ(Shown(610), c.foreign || c.own);
    if (!c.foreign && !c.own) {
      for (int id : kFields) EXPECT_EQ(Field(id), L"-") << id;
    }
  }
  // The foreign country's record, and its war list without itself or an
  // inactive enemy.
  world_->game().relations.SetWar(4, 2, true);
  C(4).socialUnrest = 12.5f;
  Select(2);
  EXPECT_EQ(Field(611), L"C4");
  EXPECT_EQ(Field(613), L"12.5%");
  EXPECT_EQ(Field(617), T("diplomacy_country_neutral"));
  EXPECT_EQ(Field(619), L"50");
  EXPECT_EQ(Field(621), L"Pro-allied");
  EXPECT_EQ(Field(625), L"40");
  auto* wars = static_cast<CDXUTListBox*>(Panel().dialog.FindControlOfType(627, kControlListBox));
  ASSERT_NE(wars, nullptr);
  ASSERT_EQ(wars->GetRowCount(), 1);
  EXPECT_EQ(wars->RowAt(0)->data, 2);
}

TEST_F(DiplomacyPanelTest, EachButtonIsEnabledAndHintedByItsCheck) {
  std::wstring expected;
  // The Axis leader leans as the acting country does: no war on it.
  world_->hex(0, 0).controller = 2;
  Select(0);
  EXPECT_FALSE(CanDeclareWarOnCountry(3, 2, expected));
  EXPECT_FALSE(Enabled(602));
  EXPECT_EQ(HintOf(602), expected);
  EXPECT_EQ(HintOf(602), T("diplomacy_can_declare_war_similar_orientation"));
  // Own country at peace: the orientation check writes no text when it allows.
  C(3).diplomacyFlags[kDoneDelayWarEntry] = true;
  Select(1);
  EXPECT_FALSE(Enabled(605));
  EXPECT_EQ(HintOf(605), T("diplomacy_delaying_alliance_entry_only_once_per_turn"));
  EXPECT_TRUE(Enabled(606));
  EXPECT_TRUE(Enabled(607));
  EXPECT_TRUE(Enabled(608));
  // A disabled button never acts, whoever raises its event.
  Click(605);
  EXPECT_EQ(C(3).diplomaticPoints, 100);
  EXPECT_EQ(TopDialog.load(), nullptr);
}

// Points raised in the developer dialog reach the panel's buttons at once,
// without another hex being clicked.
TEST_F(DiplomacyPanelTest, PointsRaisedInTheDeveloperDialogEnableTheButtonsAtOnce) {
  C(3).diplomaticPoints = 0;
  Select(1);
  int button = 0;
  for (int id : kOwn)
    if (!button && HintOf(id).find(L"Not enough diplomatic points") != std::wstring::npos) button = id;
  ASSERT_NE(button, 0) << "a button waits for points";
  ASSERT_FALSE(Enabled(button));
  OpenDeveloperDialog();
  auto* cheats = dynamic_cast<cDialogCheatow*>(TopDialog.load());
  ASSERT_NE(cheats, nullptr);
  cheats->selectedCountry = &C(3);
  auto* points = static_cast<CDXUTEditBox*>(cheats->dialog.FindControlOfType(637, kControlEditBox));
  ASSERT_NE(points, nullptr);
  points->SetContents(L"100");
  cheats->OnGuiEvent(0x0101, 637, points);
  EXPECT_EQ(C(3).diplomaticPoints, 100);
  EXPECT_TRUE(Enabled(button));
  EXPECT_EQ(HintOf(button).find(L"Not enough diplomatic points"), std::wstring::npos);
}

TEST_F(DiplomacyPanelTest, WarQuestionNoChangesNothingYesDeclaresAndShowsTheResult) {
  Select(2);
  ASSERT_TRUE(Enabled(602));
  Click(602);
  ASSERT_NE(TopDialog.load(), nullptr);
  EXPECT_EQ(TopDialog.load()->id, 701);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kWarQuestion);
  // A second click while the question is open opens nothing more.
  Click(602);
  EXPECT_EQ(ModalDialogStack.size(), 1u);
  ClickTop(706);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kNoChoice);
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_FALSE(world_->game().relations.IsAtWar(3, 4));
  EXPECT_EQ(C(3).diplomaticPoints, 100);

  const int cost = GetDeclareWarCost(3, 4);
  Click(602);
  ClickTop(705);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kNoChoice);
  EXPECT_TRUE(world_->game().relations.IsAtWar(3, 4));
  EXPECT_EQ(C(4).alliance, 1);  // it joins the side of its zone: case 2
  EXPECT_EQ(C(3).diplomaticPoints, 100 - cost);
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  EXPECT_EQ(TopBox(), text::Format(T("diplomacy_country_declare_war_on_country_country_join_alliance"), C(3).name,
                                   C(4).name, C(4).name, C(4).GetTargetAllianceText(false)));
  // The panel shows the new state: already at war.
  EXPECT_FALSE(Enabled(602));
}

TEST_F(DiplomacyPanelTest, ElectionsCancelledChangeNothingAChoiceHoldsThem) {
  Select(1);
  Click(607);
  cDialog* top = TopDialog.load();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->id, cDialogWyborow::kId);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kElectionsChoice);
  ClickTop(cDialogWyborow::kCancel);
  EXPECT_EQ(cDialogWyborow::Result, cDialogWyborow::kCancelled);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kNoChoice);
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(C(3).orientation, 4);
  EXPECT_FALSE(C(3).diplomacyFlags[kDoneParliamentaryElections]);

  // The choice reaches the panel through the panels' router; the result box
  // is what stays open.
  Click(607);
  ClickTop(5);
  EXPECT_EQ(cDialogWyborow::Result, 5);
  EXPECT_EQ(C(3).orientation, 5);
  EXPECT_TRUE(C(3).diplomacyFlags[kDoneParliamentaryElections]);
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  EXPECT_EQ(TopBox().substr(0, 13), L"Elections in ");
  EXPECT_FALSE(Enabled(607));

  // A firm democracy elects its way to pro-allied at once.
  CloseTopDialogs(-1);
  C(3).orientation = 0;
  C(3).diplomacyFlags[kDoneParliamentaryElections] = false;
  Select(1);
  Click(607);
  EXPECT_EQ(C(3).orientation, 3);
  EXPECT_EQ(TopBox().substr(0, 13), L"Elections in ");
}

TEST_F(DiplomacyPanelTest, AChoiceClosedByTheComputersTurnWaitsNoLonger) {
  Select(1);
  Click(608);
  EXPECT_EQ(Panel().pendingChoice, cDiplomacyPanel::kOrientationChoice);
  CloseTopDialogs(-1);
  DeletePendingScreens();
  Click(608);
  ASSERT_NE(TopDialog.load(), nullptr);
  EXPECT_EQ(TopDialog.load()->id, cDialogWyborow::kId);
}

TEST_F(DiplomacyPanelTest, ElectionsDialogOffersTheThreeChoicesOfEachLeaning) {
  const struct {
    int orientation;
    int choices[3];
  } cases[] = {{3, {0, 4, 5}}, {4, {1, 3, 5}}, {5, {2, 4, 3}}};
  for (const auto& c : cases) {
    C(4).orientation = c.orientation;
    cDialogWyborow dialog(&C(4), true);
    for (int row = 0; row < 3; ++row) {
      CDXUTControl* button = dialog.choiceButtons[row];
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->id, c.choices[row]);
      EXPECT_EQ(button->y, g_GuiLayout[934 + row].y);
    }
    EXPECT_NE(dialog.dialog.FindControl(cDialogWyborow::kRandom), nullptr);
    EXPECT_NE(dialog.dialog.FindControl(cDialogWyborow::kCancel), nullptr);
  }
  C(4).orientation = 0;
  cDialogWyborow none(&C(4), false);
  for (CDXUTControl* b : none.choiceButtons) EXPECT_EQ(b, nullptr);
}

TEST_F(DiplomacyPanelTest, RandomElectionsChoiceReachesEveryOneOfTheThree) {
  C(3).orientation = 3;
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    C(3).orientation = 3;
    C(3).diplomacyFlags[kDoneParliamentaryElections] = false;
    Select(1);
    Click(607);
    ASSERT_NE(TopDialog.load(), nullptr);
    SeedRandom(seed);
    ClickTop(cDialogWyborow::kRandom);
    seen.insert(cDialogWyborow::Result);
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
  EXPECT_EQ(seen, (std::set<int>{0, 4, 5}));
}

}  // namespace
