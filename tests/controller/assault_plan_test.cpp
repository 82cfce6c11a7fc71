// Building an assault plan click by click: either click order, adding and
// removing attackers by side, cancelling, and dropping a used plan.
#include "controller_fixture.h"
#include "shell/log_capture.h"

using ctltest::ControllerTest;

namespace {

// The fixture puts a country-2 defender with 3 action points on (4,2) and two country-1 units,
// also with 3 points, on the two neighbouring hexes. Country 1 is at war with country 2, so either
// neighbour can join an assault on (4,2).
class AssaultPlanTest : public ControllerTest {
protected:
  AssaultPlanTest() {
    enemy_ = Land(2, 4, 2, 3);
    a_ = Land(1, 3, 2, 3);  // (3,2) is (4,2)'s neighbour in direction 5
    b_ = Land(1, 4, 3, 3);  // and (4,3) in direction 3
  }
  // Slot returns the attacker array index that holds u, or -1 if u is in none of the six slots. It
  // dereferences the plan, so a plan must exist before it is called. The tests expect the index to
  // be the direction from the defender, so a_ is in slot 5 and b_ in slot 3.
  int Slot(const cUnit* u) {
    for (int i = 0; i < 6; ++i)
      if (c().assaultPlan->attackers[i] == u) return i;
    return -1;
  }

  cJednostkaLadowa *enemy_, *a_, *b_;
};

}  // namespace

TEST_F(AssaultPlanTest, EitherClickOrderBuildsTheSamePlan) {
  testutil::LogCapture log;
  for (bool enemyFirst : {true, false}) {
    // Each pass drops the plan and resets the mode and the selection, so the second click order
    // starts from nothing. The final log count of 2 then shows that each pass created a new plan.
    c().DeleteAssaultPlan();
    c().orderMode = ORDER_NONE;
    c().ClearSelection();
    if (enemyFirst) {
      Click(4, 2);
      Click(3, 2);
    } else {
      Click(3, 2);
      Click(4, 2);
    }
    ASSERT_TRUE(c().assaultPlan) << enemyFirst;
    EXPECT_EQ(c().assaultPlan->defender, enemy_);
    EXPECT_EQ(c().assaultPlan->targetX, 4);
    EXPECT_EQ(c().assaultPlan->targetY, 2);
    EXPECT_EQ(c().assaultPlan->CountAttackers(), 1);
    EXPECT_EQ(Slot(a_), 5);
    EXPECT_EQ(c().orderMode, ORDER_ASSAULT_PLAN);
  }
  EXPECT_EQ(log.Count(L"Player action: new assault plan created"), 2);
}

TEST_F(AssaultPlanTest, AttackersJoinAndLeaveByTheirSideAndTheLastOneLeavingCancels) {
  testutil::LogCapture log;
  Click(4, 2);
  Click(3, 2);
  // A second neighbour that is clicked while the plan is open joins it in the slot of its own
  // side.
  Click(4, 3);
  EXPECT_EQ(Slot(b_), 3);
  EXPECT_EQ(c().assaultPlan->CountAttackers(), 2);
  // Clicking an attacker that is already in the plan takes it out. Because b_ is still in the
  // plan, the mode stays on the plan.
  Click(3, 2);
  EXPECT_EQ(Slot(a_), -1);
  EXPECT_EQ(c().orderMode, ORDER_ASSAULT_PLAN);
  Click(4, 3);
  EXPECT_FALSE(c().assaultPlan);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  for (const wchar_t* line : {L"Player action: Unit added to assault plan", L"Player action: Unit removed from assault",
                              L"Player action: Last unit removed from assault plan / assault plan canceled"})
    EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(AssaultPlanTest, ANonAdjacentClickCancelsAndTheDefenderClickFightsTheBattle) {
  testutil::LogCapture log;
  Click(4, 2);
  Click(3, 2);
  // (7,5) is not next to (4,2), so this click cancels the plan rather than adding to it.
  Click(7, 5);
  EXPECT_FALSE(c().assaultPlan);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  EXPECT_EQ(log.Count(L"Player action: assault plan canceled"), 1);

  Click(4, 2);
  Click(3, 2);
  // The odds counter is read before the execute click. The later greater-than check then shows
  // that executing the assault refreshed the odds at least once.
  const int odds = screens_.oddsUpdates;
  Click(4, 2);
  EXPECT_EQ(log.Count(L"Player action: Executing assault "), 1);
  EXPECT_FALSE(c().assaultPlan);
  EXPECT_GT(screens_.oddsUpdates, odds);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
}

TEST_F(AssaultPlanTest, UnitsThatCannotAttackStartNoPlan) {
  // Each case undoes the flag set by the case before it, so only one condition blocks at a time:
  // no points, an attacker that already attacked, or a defender already attacked.
  a_->actionPoints = 0;
  Click(4, 2);
  Click(3, 2);
  EXPECT_FALSE(c().assaultPlan);
  a_->actionPoints = 3;
  a_->attacked = true;
  Click(3, 2);
  Click(4, 2);
  EXPECT_FALSE(c().assaultPlan);
  a_->attacked = false;
  enemy_->wasAttacked = true;
  Click(4, 2);
  Click(3, 2);
  EXPECT_FALSE(c().assaultPlan) << "a defender that was attacked this impulse";
}

TEST_F(AssaultPlanTest, OnlyAPlanOfTwoOrMoreAttackersIsDroppedOnceOneOfThemFought) {
  // Each array is indexed by direction from the defender, so a_ sits in slot 5 and b_ in slot 3,
  // as a click would place them.
  cUnit* one[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, a_};
  c().CreateAssaultPlan(enemy_, 4, 2, one);
  a_->attacked = true;
  c().DropInvalidAssaultPlan();
  EXPECT_TRUE(c().assaultPlan) << "a one-attacker plan stays";

  cUnit* two[6] = {nullptr, nullptr, nullptr, b_, nullptr, a_};
  c().CreateAssaultPlan(enemy_, 4, 2, two);
  // The same attacked a_ now shares the plan with b_, so the plan is dropped. The single-attacker
  // plan above survived the same flag.
  c().DropInvalidAssaultPlan();
  EXPECT_FALSE(c().assaultPlan);

  a_->attacked = false;
  c().CreateAssaultPlan(enemy_, 4, 2, two);
  c().DropInvalidAssaultPlan();
  EXPECT_TRUE(c().assaultPlan);
  enemy_->wasAttacked = true;
  c().DropInvalidAssaultPlan();
  EXPECT_FALSE(c().assaultPlan);
}

TEST_F(AssaultPlanTest, ADestroyedUnitLeavesThePlanAndTheSelection) {
  Click(4, 2);
  Click(3, 2);
  Click(4, 3);
  ASSERT_EQ(c().assaultPlan->CountAttackers(), 2);
  // b_ was the last unit clicked and so was selected; killing it both empties its slot and clears
  // the selection.
  b_->Kill();
  EXPECT_EQ(c().assaultPlan->CountAttackers(), 1);
  EXPECT_FALSE(c().assaultPlan->IsAttacker(b_));
  EXPECT_EQ(c().selectedUnit, nullptr) << "it was the selected unit";
  enemy_->Kill();
  EXPECT_FALSE(c().assaultPlan) << "no plan outlives its defender";
}

TEST_F(AssaultPlanTest, TheDefenderClickFightsTheBattleAndShowsItsResult) {
  testutil::LogCapture log;
  // The delay is a global, so it is saved here and put back after the loop.
  const float oldDelay = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
  for (float delay : {2.0f, 0.0f}) {
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = delay;
    screens_.combatResults.clear();
    // The first pass destroys enemy_, so the 0-delay pass puts a fresh 0-point defender on the
    // same hex (4,2).
    cJednostkaLadowa* defender = delay != 0.0f ? enemy_ : Land(2, 4, 2, 0);
    defender->strength = 1;  // overrun: the battle destroys it, and with it the plan it stood in
    Click(4, 2);
    Click(3, 2);
    Click(4, 2);
    EXPECT_EQ(map().GetHex(4, 2)->unit, nullptr);
    EXPECT_FALSE(c().assaultPlan);
    EXPECT_EQ(c().orderMode, ORDER_NONE);
    if (delay != 0.0f) {
      ASSERT_EQ(screens_.combatResults.size(), 1u);
      // The pair's first member records whether the defender was killed; the second is the delay
      // the dialog was given.
      EXPECT_TRUE(screens_.combatResults[0].first);
      EXPECT_FLOAT_EQ(screens_.combatResults[0].second, delay);
    } else {
      EXPECT_TRUE(screens_.combatResults.empty()) << "a delay of 0 shows no result";
    }
  }
  g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = oldDelay;
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 2);
}

TEST_F(AssaultPlanTest, ARefusedBattleIsLoggedAndDropsThePlanWhilePlayGoesOn) {
  testutil::LogCapture log;
  Click(4, 2);
  Click(3, 2);
  ASSERT_TRUE(c().assaultPlan);
  // Emptying slot 5 leaves the plan with no attacker. The execute click is then refused: the
  // refusal is logged, no battle is fought, the plan is dropped and the defender stays on (4,2).
  c().assaultPlan->ClearAttacker(5);
  Click(4, 2);
  EXPECT_EQ(log.Count(L"ERROR: while executing assault! no pointer to att. or_def.?"), 1);
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 0);
  EXPECT_FALSE(c().assaultPlan);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  EXPECT_EQ(map().GetHex(4, 2)->unit, enemy_);
}
