// Landings from the sea on the battle world's target hex (2,2): against a
// defender the battle and then the invasion ratio decide; on an empty hex
// the unopposed-landing die. A failed invader leaves the game cleanly.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle_fixture.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/game_screens.h"
#include "world/sea_graph.h"
#include "world/worker_waits.h"

namespace {

// InvasionScreens records what the game would show instead of showing it: each combat result, each
// text dialog joined as "title|body", and the serial of each dialog wait.
class InvasionScreens : public cGameScreens {
public:
  // Returns the fixed serial 7, so a later WaitUntilDialogClosed call can be matched to this
  // result through the waits list.
  uint64_t ShowCombatResult(const sCombatResult& result, float) override {
    results.push_back(result);
    return 7;
  }
  // Reports every dialog as closed at once, so the code under test never blocks. lockedWait stays
  // true once any wait ran while the caller held the game lock.
  bool WaitUntilDialogClosed(uint64_t serial, const char*, int) override {
    waits.push_back(serial);
    lockedWait = lockedWait || GameLockHeldByCaller();
    return true;
  }
  std::vector<uint64_t> waits;
  bool lockedWait = false;
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int) override {
    texts.push_back(title + L"|" + body);
  }
  std::vector<sCombatResult> results;
  std::vector<std::wstring> texts;
};

// Invasion penalty 0.25; landing losses 10, 20, 30, 40, 50, 100 by die.
sRulesConstants InvasionRules(int ratio) {
  // Only entry 160 differs between worlds. The defended landing uses 1, where the invader wins,
  // and 10, where it dies; the other tests pass 2.
  return battletest::BattleRules({{77, "Landing loss;10;20;30;40;50;100"},
                                  {159, "0.25;amphibious penalty"},
                                  {160, std::to_string(ratio) + ";invasion ratio"}});
}

// InvasionWorld adds a sea to the battle world: one sea zone bordering hex (2,2), and the same
// invasion rules for every country and the game. It also changes two globals, the human
// combat-result delay and the fog setting, and the destructor restores them.
struct InvasionWorld : battletest::BattleWorld {
  explicit InvasionWorld(int ratio) {
    // Countries 1 to 6 and the game each get the same rules, so whichever copy the landing code
    // reads holds the same ratio and losses.
    for (int id = 1; id <= 6; ++id) game_.country(id).rules = InvasionRules(ratio);
    game_.game().rules = InvasionRules(ratio);
    cSeaGraph& g = game_.game().seaGraph;
    g.nodes.resize(1);
    g.nodes[0].id = 1;
    g.nodes[0].isSeaZone = 1;
    g.nodes[0].name = L"Test Sea";
    // Ties the target hex to node id 1, the one sea zone. Its name, "Test Sea", is what the title
    // of the unopposed-landing dialog is expected to show.
    game_.hex(2, 2).seaNode = 1;
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = 1000;
    g_Settings.fogOfWar = 2;
    // Routes the game's dialogs to screens_. The destructor unhooks it with nullptr before
    // screens_, a member, is destroyed.
    SetGameScreens(&screens_);
  }
  ~InvasionWorld() {
    SetGameScreens(nullptr);
    g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] = delay_;
    g_Settings.fogOfWar = fog_;
  }
  // A level-2 division of country 1 aboard a new amphibious ship.
  cJednostkaLadowa* Invader() {
    // Level 2 and strength 100 fix the numbers the tests expect. A landing that rolls die 3 on an
    // enemy hex takes 30 % of 16 strength points, leaving strength 70.
    cJednostkaLadowa* u = game_.Land(1, UNIT_INFANTRY_DIVISION, 0, 0, 3);
    u->level = 2;
    u->strength = 100;
    // Keeps the first ship of the transport so the refusal test can check that the unit still
    // rides it and that the ship still carries it.
    ship_ = u->LoadOntoTransport(UNIT_AMPHIBIOUS_SHIP, 1, 0)->ships[0];
    return u;
  }
  // Looks the unit up by id rather than by pointer, so the check still works after the unit has
  // been destroyed.
  bool Aboard(int id) {
    for (const auto& u : game_.game().landUnitsOnAmphibious)
      if (u->id == id) return true;
    return false;
  }

  InvasionScreens screens_;
  cJednostkaMorska* ship_ = nullptr;
  // Default member initialisers run before the constructor body, so delay_ and fog_ hold the
  // values from before the world changed them; the destructor puts those back.
  float delay_ = g_DelayValues[DELAY_HUMAN_COMBAT_RESULT];
  int fog_ = g_Settings.fogOfWar;
};

TEST(Invasion, AgainstADefenderTheRatioDecidesWhenBothSurviveTheBattle) {
  // Runs both entry points: the player's InvadeEmptyHex and the computer's AmphibiousAssault, each
  // at ratio 1 and at ratio 10.
  for (const bool player : {true, false}) {
    for (const int ratio : {1, 10}) {
      SCOPED_TRACE(testing::Message() << (player ? "player" : "computer") << ", ratio " << ratio);
      InvasionWorld w(ratio);
      cJednostkaLadowa* defender = w.Defender(100);
      cJednostkaLadowa* invader = w.Invader();
      const int invaderId = invader->id, defenderId = defender->id;
      // Every run uses seed 1, so the battle falls the same way each time and only the ratio
      // changes the outcome: at 1 the invader holds the hex, at 10 it is gone.
      SeedRandom(1);
      const bool won = player ? invader->InvadeEmptyHex(2, 2) : invader->AmphibiousAssault(2, 2);
      EXPECT_EQ(won, ratio == 1);
      EXPECT_EQ(w.Alive(invaderId), won);
      EXPECT_EQ(w.Alive(defenderId), !won);
      EXPECT_FALSE(w.Aboard(invaderId));
      EXPECT_TRUE(w.game_.game().navalUnits.empty());  // the ship went either way
      if (won) {
        EXPECT_EQ(w.game_.hex(2, 2).unit, invader);
        EXPECT_EQ(w.game_.hex(2, 2).controller, 1);
        EXPECT_EQ(invader->transporter, nullptr);
        // A winner has left the ship, and its supply is set to entry 48 of country 1's rules.
        EXPECT_EQ(invader->supply, w.game_.country(1).rules.Int(48));
      } else {
        EXPECT_EQ(w.game_.hex(2, 2).unit, defender);
        EXPECT_EQ(w.game_.hex(2, 2).controller, 2);
      }
      // The player sees the battle in its dialog; the computer's, unseen, shows none.
      ASSERT_EQ(w.screens_.results.size(), player ? 1u : 0u);
      if (player) {
        EXPECT_EQ(w.screens_.results[0].defenderKilled, won);
        EXPECT_EQ(w.screens_.results[0].attackerKilled, !won);
      }
    }
  }
}

// A beaten defender that gives ground leaves the beach: whatever the ratio,
// the landing holds it and the defender lives on where it went.
TEST(Invasion, ADefenderThatRetreatsFromTheBeachLivesOnAndTheLandingHolds) {
  for (const bool player : {true, false}) {
    for (const int ratio : {1, 10}) {
      SCOPED_TRACE(testing::Message() << (player ? "player" : "computer") << ", ratio " << ratio);
      InvasionWorld w(ratio);
      // A defender at 40 is weak enough to give ground, unlike the 100 of the test above.
      cJednostkaLadowa* defender = w.Defender(40);
      cJednostkaLadowa* invader = w.Invader();
      const int invaderId = invader->id, defenderId = defender->id;
      // The dice, the computer's die bonus left out, a retreat roll of 1;
      // away from the sea is south, (2,3).
      w.seed_ = battletest::SeedFor({battletest::Die(3), battletest::Die(1), battletest::Fraction(false),
                                     battletest::Int(1, 100, 1)});
      // The seed is kept in w.seed_ as well as applied.
      SeedRandom(w.seed_);
      const bool won = player ? invader->InvadeEmptyHex(2, 2) : invader->AmphibiousAssault(2, 2);
      EXPECT_TRUE(won);
      ASSERT_TRUE(w.Alive(invaderId));
      ASSERT_TRUE(w.Alive(defenderId));
      EXPECT_EQ(std::make_pair(defender->x, defender->y), std::make_pair(2, 3));
      EXPECT_EQ(w.game_.hex(2, 3).unit, defender);
      EXPECT_EQ(w.game_.hex(2, 2).unit, invader);
      EXPECT_EQ(w.game_.hex(2, 2).controller, 1);
      if (player) {
        ASSERT_EQ(w.screens_.results.size(), 1u);
        EXPECT_TRUE(w.screens_.results[0].retreats);
        EXPECT_FALSE(w.screens_.results[0].defenderKilled);
        EXPECT_FALSE(w.screens_.results[0].attackerKilled);
      }
    }
  }
}

// Die 3 loses 30 % of 16 strength points; die 6 all of them.
TEST(Invasion, AnEmptyHexRisksTheLandingDieUnlessTheAllianceHoldsIt) {
  struct Case {
    const char* what;
    bool player;
    int die;
    bool allianceHex, lands;
    int strength;
  };
  // A computer landing that survives keeps its full 100, while the player's keeps 70 after die 3.
  // On the alliance's own hex even die 6 lands the unit whole, because no die is drawn.
  const Case cases[] = {{"player, enemy hex, die 3", true, 3, false, true, 70},
                        {"player, enemy hex, die 6", true, 6, false, false, 0},
                        {"player, own hex", true, 6, true, true, 100},
                        {"computer, die 3", false, 3, false, true, 100},
                        {"computer, die 6", false, 6, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvasionWorld w(2);
    // Putting the hex in country 1's hands makes it the alliance's own ground, where the landing
    // takes no risk.
    if (c.allianceHex) w.game_.hex(2, 2).controller = w.game_.hex(2, 2).owner = 1;
    cJednostkaLadowa* invader = w.Invader();
    const int id = invader->id;
    const std::wstring name = invader->name;
    w.seed_ = battletest::SeedFor({battletest::Die(c.die)});
    SeedRandom(w.seed_);
    const bool landed = c.player ? invader->InvadeEmptyHex(2, 2) : invader->AmphibiousAssault(2, 2);
    EXPECT_EQ(landed, c.lands);
    EXPECT_EQ(w.Alive(id), c.lands);
    EXPECT_FALSE(w.Aboard(id));
    // The alliance's hex draws nothing; every other case draws exactly the one landing die.
    EXPECT_TRUE(w.Drew(c.allianceHex ? 0 : 1));
    if (c.lands) {
      EXPECT_EQ(invader->strength, c.strength);
      EXPECT_EQ(w.game_.hex(2, 2).unit, invader);
      EXPECT_EQ(w.game_.hex(2, 2).controller, 1);
    } else {
      EXPECT_EQ(w.game_.hex(2, 2).unit, nullptr);
      EXPECT_EQ(w.game_.hex(2, 2).controller, 2);
    }
    if (!c.player) {
      EXPECT_TRUE(w.screens_.texts.empty());
      continue;
    }
    // Worked numbers: die 3 costs 16 x 0.3 = 4.8 points, a failed landing loses all 16, and the
    // alliance's hex costs 0.
    const float lost = c.allianceHex ? 0.0f : (c.lands ? 16.0f * 0.3f : 16.0f);
    const std::wstring body = text::Format(
        TextBase().GetText(c.lands ? "invasion_no_enemy_success_unit_losses_strength"
                                   : "invasion_no_enemy_fail_unit_losses_strength"),
        name, static_cast<double>(lost));
    ASSERT_EQ(w.screens_.texts.size(), 1u);
    // The dialog title is the "no enemy" text formatted with the sea node's name, joined to the
    // body by the "|" that ShowTextDialog adds.
    EXPECT_EQ(w.screens_.texts[0], text::Format(TextBase().GetText("invasion_no_enemy_title"), L"Test Sea") + L"|" + body);
  }
}

// The pauses of a computer landing, each checked for a held game lock.
std::vector<unsigned> g_invasionPauses;
bool g_invasionPauseLocked = false;
// Installed as the worker sleep, it records each pause length and whether the game lock was held.
// It returns true at once, so the test does not actually wait.
bool InvasionPause(unsigned ms, const char*, int) {
  g_invasionPauses.push_back(ms);
  g_invasionPauseLocked = g_invasionPauseLocked || GameLockHeldByCaller();
  return true;
}

TEST(Invasion, AComputerLandingThePlayerSeesPausesAndWaitsForItsResultHoldingNoLock) {
  // GameLockHeldByCaller needs the lock to exist; it is deleted at the end of the test. The
  // installed wait functions are saved so they can be put back.
  CreateGameLock();
  const ComputerMoveWaitFn moveWait = InstalledComputerMoveWait();
  const WorkerSleepFn sleep = InstalledWorkerSleep();
  const int kDelays[] = {DELAY_AI_MOVE_BEFORE, DELAY_AI_MOVE_AFTER, DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER,
                         DELAY_AI_COMBAT_RESULT};
  float saved[5];
  for (int i = 0; i < 5; ++i) {
    saved[i] = g_DelayValues[kDelays[i]];
    // Delays 11 to 15 make each recorded pause name its source. The expected 11, 12, 13, 14, 12
    // shows the landing reusing the move-after delay, and 15 never appears as a pause.
    g_DelayValues[kDelays[i]] = static_cast<float>(11 + i);
  }
  {
    InvasionWorld w(1);
    g_Settings.fogOfWar = 0;  // the player sees everything
    // Country 2, the defender, is the human's view, so the computer's landing on it is shown.
    w.game_.game().humanViewCountry = &w.game_.country(2);
    w.game_.game().controller.showActions = true;
    w.Defender(100);
    cJednostkaLadowa* invader = w.Invader();
    g_invasionPauses.clear();
    SetWorkerWaits(moveWait, &InvasionPause);
    SeedRandom(1);
    EXPECT_TRUE(invader->AmphibiousAssault(2, 2));
    // The saved sleep is reinstalled before any ASSERT can return from the test.
    SetWorkerWaits(moveWait, sleep);
    // Before and after the unit shows, before and after the battle, after the landing.
    EXPECT_EQ(g_invasionPauses, (std::vector<unsigned>{11, 12, 13, 14, 12}));
    EXPECT_FALSE(g_invasionPauseLocked);
    ASSERT_EQ(w.screens_.results.size(), 1u);
    // The single wait is for serial 7, the serial ShowCombatResult returned.
    EXPECT_EQ(w.screens_.waits, std::vector<uint64_t>{7});
    EXPECT_FALSE(w.screens_.lockedWait);
    EXPECT_EQ(w.game_.hex(2, 2).unit, invader);
    EXPECT_EQ(invader->visibility, 6);
    EXPECT_EQ(w.game_.hex(2, 2).markBits & 0x2, 0);
  }
  // The result dialog follows the computer's own delay, never the player's.
  g_DelayValues[DELAY_AI_COMBAT_RESULT] = 0;
  {
    InvasionWorld w(1);
    g_Settings.fogOfWar = 0;
    w.game_.game().humanViewCountry = &w.game_.country(2);
    w.game_.game().controller.showActions = true;
    w.Defender(100);
    cJednostkaLadowa* invader = w.Invader();
    SetWorkerWaits(moveWait, &InvasionPause);
    SeedRandom(1);
    EXPECT_TRUE(invader->AmphibiousAssault(2, 2));
    SetWorkerWaits(moveWait, sleep);
    // The human delay is still 1000 from InvasionWorld, yet no result is shown, because the
    // computer's delay is 0.
    EXPECT_TRUE(w.screens_.results.empty());
  }
  for (int i = 0; i < 5; ++i) g_DelayValues[kDelays[i]] = saved[i];
  DeleteGameLock();
}

TEST(Invasion, AHexHeldByAUnitNotAtWarIsRefusedAndTheUnitStaysAboard) {
  // One capture spans both loop runs, so the count at the end sums both entry points: one critical
  // line each, 2 in all.
  testutil::LogCapture log;
  for (const bool player : {true, false}) {
    InvasionWorld w(2);
    // Country 4 is not at war with country 1, so both entry points refuse before anything changes.
    w.Defender(100, 4);  // a neutral
    cJednostkaLadowa* invader = w.Invader();
    EXPECT_FALSE(player ? invader->InvadeEmptyHex(2, 2) : invader->AmphibiousAssault(2, 2));
    EXPECT_TRUE(w.Aboard(invader->id));
    EXPECT_EQ(invader->transporter, w.ship_);
    EXPECT_EQ(w.ship_->carriedUnit, invader);
    EXPECT_EQ(w.game_.hex(2, 2).unit->country, 4);
  }
  EXPECT_EQ(log.Count(L"Critical Error: Cannot assault with a friendly unit during the amphibious invasion!"), 2);
}

}  // namespace
