// The combat-result dialog: its title, flags and icons by the result, the
// countdown the frame move runs with its pause, the keys and the button
// that close it, and the computer's battles pushed from the worker.
#include "ui/combat_result_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gui/button_controls.h"
#include "gui/gui_fixture.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "world/combat_result.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"

namespace {

// Each test runs on the real screens in a human turn. Frame advances the fixture's own clock
// `now_` and feeds it to the game's frame move, so dialog countdowns are driven by explicit steps
// rather than by wall time.
class CombatResultDialog : public guitest::GuiTest {
protected:
  // The frame clock is reset after the state is set, before any test calls Frame.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
    ResetGameFrameClock();
  }
  void TearDown() override {
    // Dialogs left open are closed first so that DeletePendingScreens can free them before the
    // game lock and the GUI base are torn down.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // The result pushed as the map action pushes it.
  cDialogWynikuWalki* Show(const sCombatResult& r, float delay) {
    // A return of 0 means nothing was pushed, as with a delay of 0. The cast also yields nullptr
    // if the top dialog is not a result box.
    if (GameScreens().ShowCombatResult(r, delay) == 0) return nullptr;
    return dynamic_cast<cDialogWynikuWalki*>(TopDialog.load());
  }
  // One frame `step` seconds after the previous one; dialogs closed in it are freed.
  void Frame(double step) {
    // Time accumulates: starting at 10.0, Frame(0.5) runs the frame move at 10.5 with 0.5 s
    // elapsed, and a second call runs it at 11.0.
    now_ += step;
    OnGameFrameMove(nullptr, now_, static_cast<float>(step));
    DeletePendingScreens();
  }
  static void Key(UINT key) {
    // A press followed by a release, as a real keystroke delivers them.
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
  }
  static std::wstring Label(cDialog& d, int id) {
    auto* s = static_cast<CDXUTStatic*>(d.dialog.FindControlOfType(id, kControlStatic));
    return s ? s->GetLabel() : L"<none>";
  }
  static std::wstring Text(const char* key) { return TextBase().GetText(key); }

public:
  // A click on the middle of a control of the dialog.
  void ClickOn(cDialog& d, int id) {
    // ClickOn is public so that the closer functions in the negative-delay test can reach it
    // through a fixture reference. A failed ASSERT here returns only from this method.
    CDXUTControl* c = d.dialog.FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    // Clicks the control's centre; for example, x 100 and width 80 give 140.
    Click(d.dialog, c->x + c->width / 2, c->y + c->height / 2);
  }

protected:

  worldtest::TestGame game_{{{1, 0, true}, {2}, {0}}, {"...", "..."}};
  double now_ = 10.0;
};

// Each shown icon: its id and its place.
struct sIcon {
  int id, x, y;
  // Equality lets EXPECT_EQ compare whole vectors of icons, including their positions.
  bool operator==(const sIcon& o) const { return id == o.id && x == o.x && y == o.y; }
};

std::vector<sIcon> IconsOf(cDialog& d) {
  std::vector<sIcon> out;
  // Ids are scanned in ascending order, so expected vectors must list icons by id, not by screen
  // position.
  for (int id = 7500; id <= 7506; ++id) {
    if (CDXUTControl* c = d.dialog.FindControlOfType(id, kControlImage)) {
      out.push_back({id, c->x, c->y});
      EXPECT_TRUE(c->IsEnabled() && c->Hint()) << id << ": its hint shows";
    }
  }
  return out;
}

TEST_F(CombatResultDialog, OutcomeIconsStandInOneRowWithoutGaps) {
  const sGuiLayoutEntry& att = g_GuiLayout[907];
  const sGuiLayoutEntry& def = g_GuiLayout[914];
  // The icon row starts at the left of layout entry 914, 5 pixels below its bottom edge; for
  // example, y 100 and height 40 give 145.
  const int x = def.x, y = def.y + def.height + 5;
  struct Case {
    const char* what;
    void (*set)(sCombatResult&);
    std::vector<sIcon> icons;
  };
  // The gap to a second icon depends on the first: 70 after 7501, and 50 after 7502 or 7504. Only
  // the attacker-killed icon sits under entry 907 instead.
  const Case cases[] = {
      {"killed in a city", [](sCombatResult& r) { r.defenderKilled = r.cityAffected = true; },
       {{7501, x, y}, {7504, x + 70, y}}},
      {"retreat", [](sCombatResult& r) { r.retreats = true; }, {{7503, x, y}}},
      {"surrender", [](sCombatResult& r) { r.surrenders = true; }, {{7502, x, y}}},
      {"ships sunk at sea", [](sCombatResult& r) { r.navalUnitsHit = true; }, {{7506, x, y}}},
      {"ships sunk in a port city", [](sCombatResult& r) { r.navalUnitsHit = r.cityAffected = true; },
       {{7504, x, y}, {7506, x + 50, y}}},
      {"city only", [](sCombatResult& r) { r.cityAffected = true; }, {{7504, x, y}}},
      {"port and surrender", [](sCombatResult& r) { r.surrenders = r.portAffected = true; },
       {{7502, x, y}, {7505, x + 50, y}}},
      {"attacker killed", [](sCombatResult& r) { r.attackerKilled = true; },
       {{7500, att.x, att.y + att.height + 5}}},
  };
  for (const Case& c : cases) {
    sCombatResult r;
    c.set(r);
    // Built directly with a negative delay, so the box never enters the dialog stack.
    cDialogWynikuWalki box(r, -1.0f);
    EXPECT_EQ(IconsOf(box), c.icons) << c.what;
  }
}

TEST_F(CombatResultDialog, TheTitleFollowsTheCombatTypeAndOnlyRealCountriesShowAFlag) {
  // Both 10 and -1 fall back to the unknown title, covering out-of-range types on either side.
  const std::pair<int, const char*> titles[] = {
      {0, "combatresult_land_battle_title"}, {7, "combatresult_shore_bombardment_title"},
      {9, "combatresult_carrier_airstrike_sea_zone_title"}, {10, "combatresult_unknown_battle_title"},
      {-1, "combatresult_unknown_battle_title"}};
  for (const auto& [type, key] : titles) {
    sCombatResult r;
    r.type = type;
    cDialogWynikuWalki box(r, -1.0f);
    EXPECT_EQ(Label(box, cDialogWynikuWalki::kTitle), Text(key)) << type;
  }
  // Pins the loaded text base to English, which the literal strings in later tests depend on.
  EXPECT_EQ(Text("combatresult_land_battle_title"), L"Land battle");

  sCombatResult r;
  // Country 0 shows no flag and 2 does; later, 1 shows one and -1 does not.
  r.attackerCountry = 0;
  r.defenderCountry = 2;
  r.attackerLosses = 1.5f;
  r.attackerLossesText = L"Lost 1.50 strength points\n";
  r.defenderDetails = L"U7 retreats!\n";
  cDialogWynikuWalki box(r, -1.0f);
  EXPECT_EQ(box.dialog.FindControl(cDialogWynikuWalki::kAttackerFlag), nullptr);
  EXPECT_NE(box.dialog.FindControl(cDialogWynikuWalki::kDefenderFlag), nullptr);
  auto memo = [&](int id) {
    auto* m = static_cast<CDXUTMemo*>(box.dialog.FindControlOfType(id, kControlMemo));
    return m ? std::wstring(m->GetText()) : L"<none>";
  };
  // The attacker memo is the given losses text, then a total line, then a blank line. The defender
  // memo puts its 0.00 total first and the details after the blank line.
  EXPECT_EQ(memo(cDialogWynikuWalki::kAttackerText), L"Lost 1.50 strength points\nLosses in all: 1.50 strength points\n\n");
  EXPECT_EQ(memo(cDialogWynikuWalki::kDefenderText), L"Losses in all: 0.00 strength points\n\nU7 retreats!\n");

  r.attackerCountry = 1;
  r.defenderCountry = -1;
  cDialogWynikuWalki other(r, -1.0f);
  EXPECT_NE(other.dialog.FindControl(cDialogWynikuWalki::kAttackerFlag), nullptr);
  EXPECT_EQ(other.dialog.FindControl(cDialogWynikuWalki::kDefenderFlag), nullptr);
}

// 3000 ms: the label counts down with the frames, Space stops the count
// and the button offers to resume, Space again lets it run out.
TEST_F(CombatResultDialog, ThreeSecondsCountDownAndSpacePausesAndResumes) {
  cDialogWynikuWalki* box = Show(sCombatResult{}, 3000.0f);
  ASSERT_NE(box, nullptr);
  auto* pause = static_cast<CDXUTButton*>(box->dialog.FindControlOfType(cDialogWynikuWalki::kPause, kControlButton));
  ASSERT_NE(pause, nullptr);
  // Before any frame, the label shows the waiting text rather than a count.
  EXPECT_EQ(Label(*box, cDialogWynikuWalki::kCountdown), Text("combatresult_waiting_for_click"));

  Frame(0.5);
  // 3000 ms minus 0.5 s leaves 2.5 s.
  EXPECT_EQ(Label(*box, cDialogWynikuWalki::kCountdown), L"Closing in 2.5 s");
  Key(VK_SPACE);
  EXPECT_EQ(pause->GetLabel(), Text("combat_result_resume"));
  EXPECT_EQ(std::wstring(pause->Hint()), Text("combat_result_resume_hint"));
  // Ten seconds of frames while paused leave the count unchanged.
  for (int i = 0; i < 20; ++i) Frame(0.5);
  ASSERT_EQ(TopDialog.load(), box) << "paused, it stays";
  EXPECT_EQ(Label(*box, cDialogWynikuWalki::kCountdown), L"Closing in 2.5 s");

  Key(VK_SPACE);
  EXPECT_EQ(pause->GetLabel(), Text("combat_result_pause"));
  EXPECT_EQ(std::wstring(pause->Hint()), Text("combat_result_pause_hint"));
  // Four more half-seconds bring the total run time to 2.5 s, leaving 0.5 s.
  for (int i = 0; i < 4; ++i) Frame(0.5);
  ASSERT_EQ(TopDialog.load(), box);
  EXPECT_EQ(Label(*box, cDialogWynikuWalki::kCountdown), L"Closing in 0.5 s");
  // The sixth half-second of running time reaches 3 s and closes the box.
  Frame(0.5);
  EXPECT_TRUE(ModalDialogStack.empty()) << "three seconds of running time";
}

// A negative delay waits for the player, whatever the frames; each way of
// closing it closes it at once. A delay of 0 shows nothing.
TEST_F(CombatResultDialog, ANegativeDelayWaitsForCloseEnterOrEsc) {
  const std::pair<const char*, void (*)(CombatResultDialog&, cDialogWynikuWalki&)> closers[] = {
      {"Close", [](CombatResultDialog& t, cDialogWynikuWalki& box) { t.ClickOn(box, cDialogWynikuWalki::kClose); }},
      {"Enter", [](CombatResultDialog&, cDialogWynikuWalki&) { Key(VK_RETURN); }},
      {"Esc", [](CombatResultDialog&, cDialogWynikuWalki&) { Key(VK_ESCAPE); }},
  };
  for (const auto& [what, close] : closers) {
    cDialogWynikuWalki* box = Show(sCombatResult{}, -1.0f);
    ASSERT_NE(box, nullptr) << what;
    // Thirty seconds of frames prove that a negative delay never times out.
    for (int i = 0; i < 30; ++i) Frame(1.0);
    ASSERT_EQ(TopDialog.load(), box) << what;
    EXPECT_EQ(Label(*box, cDialogWynikuWalki::kCountdown), Text("combatresult_waiting_for_click")) << what;
    close(*this, *box);
    // Closing only queues the dialog; it is freed here, before the stack is checked.
    DeletePendingScreens();
    EXPECT_TRUE(ModalDialogStack.empty()) << what;
  }
  EXPECT_EQ(Show(sCombatResult{}, 0.0f), nullptr);
  EXPECT_TRUE(ModalDialogStack.empty());
}

// The computer's battles: the worker pushes each result under the lock and
// waits without it while the frames draw the stack and count it down.
TEST_F(CombatResultDialog, TheWorkersResultsCloseOnTheirCountdownWhileTheFramesDrawThem) {
  std::atomic<int> shown{0};
  std::atomic<bool> done{false};
  // The worker stands in for the computer's thread. Each result has a 30.0 delay, and `shown`
  // counts only results that were both pushed and waited out until closed.
  std::thread worker([&] {
    for (int i = 0; i < 10; ++i) {
      sCombatResult r;
      r.defenderKilled = (i % 2) != 0;
      r.defenderCountry = 2;
      const uint64_t serial = GameScreens().ShowCombatResult(r, 30.0f);
      if (serial != 0 && WaitUntilDialogClosed(serial, nullptr, 0)) ++shown;
    }
    done = true;
  });
  // Frames as the loop runs them, for ten seconds at most.
  for (int frames = 0; !done && frames < 5000; ++frames) {
    // Each pass draws a frame, discards what the recorder captured, then moves the frame by 10 ms,
    // as the real loop does.
    RenderFrame(&device_, now_, 0.01f);
    rec_.Clear();
    Frame(0.01);
    sys::SleepMs(2);
  }
  // Waits are cancelled before the join, so a worker still blocked cannot hold it. They are
  // allowed again afterwards for the remaining tests.
  SetDialogWaitsCancelled(true);
  worker.join();
  SetDialogWaitsCancelled(false);
  EXPECT_EQ(shown.load(), 10);
  EXPECT_TRUE(ModalDialogStack.empty());
}

}  // namespace
