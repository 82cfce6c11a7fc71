// The computer's turn as its log tells it: the captions of its phases in
// order at war and at peace, the information bar's greeting, the cities'
// attack flags, and what the human sees of a rail move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai_fixture.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game_screens.h"

using aitest::AIGame;

namespace {

// The lines of `all` that are among `wanted`, in their order.
std::vector<std::wstring> TurnCaptions(const std::vector<std::wstring>& all, const std::vector<std::wstring>& wanted) {
  std::vector<std::wstring> out;
  // The result keeps the log's order, not the order of `wanted`, so a caption logged out of
  // sequence makes the comparison with a case's list fail, and a caption logged twice appears
  // twice.
  for (const std::wstring& line : all) {
    for (const std::wstring& w : wanted) {
      if (line == w) out.push_back(line);
    }
  }
  return out;
}

// The full caption sequence of a turn at war; the case whose every front is holding expects the
// same list with only the line-of-defence caption removed.
const std::vector<std::wstring> kWarCaptions = {
    L"AI_C1_new_turn",
    L"[AI]: C1 ma wojne",
    L"[AI]: C1 - Replacements",
    L"[AI]: C1 - Rebasing air units",
    L"[AI]: C1 - Deploying new units",
    L"[AI]: C1 - Air fights",
    L"[AI]: C1 - Checking the state of fronts (before operational planning)",
    L"[AI]: C1 - Calculating line of defence...",
    L"[AI]: C1 - Operational planning...",
    L"bu 1",
    L"bu 2",
    L"bu 3",
    L"bu 4",
    L"bu 5",
    L"bu 6",
    L"[AI]: C1 - Executing operational moves...",
    L"[AI]: C1 - Planning sea transport of units to front...",
    L"Strategic bombardments",
    L"Paratroops actions",
    L"Fleets actions",
    L"Convoys actions",
    L"Units reinforce",
    L"[AI]: Ending turn",
};

// Installs itself as the game screens for as long as it lives and clears them on destruction, so
// each SetInfoMessage of the turn lands in `messages`.
class InfoBarRecorder : public cGameScreens {
public:
  InfoBarRecorder() { SetGameScreens(this); }
  ~InfoBarRecorder() override { SetGameScreens(nullptr); }
  bool SetInfoMessage(const std::wstring& text) override {
    // The bar may be written only by a thread holding the game lock, or while no lock is active at
    // all.
    EXPECT_TRUE(GameLockHeldByCaller() || !TheGameLock().active.load());
    messages.push_back(text);
    return true;
  }
  std::vector<std::wstring> messages;
};

}  // namespace

TEST(AITurn, TheCaptionsOfTheWarAndPeaceSequencesComeInOrder) {
  struct sCase {
    const char* name;
    bool atWar, weakFront;
    std::vector<std::wstring> captions;
  };
  std::vector<std::wstring> holding = kWarCaptions;
  std::erase(holding, L"[AI]: C1 - Calculating line of defence...");
  const sCase cases[] = {
      {"at war, a weak front", true, true, kWarCaptions},
      {"at war, every front holding", true, false, holding},
      {"at peace", false, false, {L"AI_C1_new_turn", L"[AI]: C1 nie ma wojny", L"[AI]: Ending turn"}},
  };
  // The captions are read as their keys, whatever text base an earlier test
  // of the program loaded.
  TextBase().Clear();
  // Each case builds a fresh game: a city of country 1 at (1,1) and one of country 2 at (3,1),
  // joined by a link, with a land unit added only in the weak-front case.
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    InfoBarRecorder bar;
    AIGame a;
    a.City(1, 1, 1);
    a.City(3, 1, 2);
    a.Link({{0, 1}});
    // War is cleared in both directions, from 1 towards 2 and from 2 towards 1, before the turn is
    // played.
    if (!c.atWar) {
      a.g().game().relations.SetWar(1, 2, false);
      a.g().game().relations.SetWar(2, 1, false);
    }
    if (c.weakFront) a.Land(2, 3, 1);
    a.ai().PlayTurn();

    // The peace caption is searched for in every case, so a war case that also logged it would
    // fail the comparison.
    std::vector<std::wstring> wanted = kWarCaptions;
    wanted.push_back(L"[AI]: C1 nie ma wojny");
    EXPECT_EQ(TurnCaptions(log.Lines(), wanted), c.captions);
    EXPECT_EQ(bar.messages, std::vector<std::wstring>{L"AI_C1_new_turn"});
    // The fronts are looked at twice at war, never at peace.
    EXPECT_EQ(log.Count(L"Kraj ID = 1 (C1) zaktualizowal liste frontow do liczby 1"), c.atWar ? 3 : 0);
    EXPECT_EQ(log.Count(L"Cannot find other units. Ending saving poorly defended front procedure."), c.atWar ? 1 : 0);
  }
}

TEST(AITurn, EveryCityMayBeAttackedButTheScenariosExceptions) {
  AIGame a;
  cCity* spared = a.City(1, 1, 2);
  cCity* open = a.City(3, 1, 2);
  // Set false first so the check shows that the reset turns it back on.
  open->mayBeAttacked = false;  // left from an earlier turn
  a.g().country(1).aiSettings.DoNotAttackCities.push_back(spared);
  // A null entry in the scenario's list must be passed over without effect.
  a.g().country(1).aiSettings.DoNotAttackCities.push_back(nullptr);
  a.ai().ResetCityAttackFlags();
  EXPECT_FALSE(spared->mayBeAttacked);
  EXPECT_TRUE(open->mayBeAttacked);
}

namespace {

std::vector<unsigned> g_aiTurnSleeps;
// Stands in for the worker's sleep: it records the requested milliseconds and returns true at
// once, so the test neither waits nor stops.
bool AITurnRecordSleep(unsigned ms, const char*, int) {
  g_aiTurnSleeps.push_back(ms);
  return true;
}

}  // namespace

TEST(AIRailMove, TheViewAndThePausesFollowOnlyAMoveTheHumanSees) {
  struct sCase {
    int visibility;
    bool showActions, shown;
  };
  // The move counts as shown with visibility 6 or 5 while actions are shown; with visibility 0, or
  // with showActions off, no view or pause follows.
  for (const sCase& c : {sCase{6, true, true}, sCase{5, true, true}, sCase{0, true, false}, sCase{6, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.visibility << " " << c.showActions);
    testutil::LogCapture log;
    g_aiTurnSleeps.clear();
    // The installed waits are saved here and put back right after the move, before any check runs.
    const ComputerMoveWaitFn wait = InstalledComputerMoveWait();
    const WorkerSleepFn sleep = InstalledWorkerSleep();
    SetWorkerWaits(wait, &AITurnRecordSleep);
    aitest::AIDelays delays(0);
    g_DelayValues[DELAY_AI_MOVE_BEFORE] = 11;
    g_DelayValues[DELAY_AI_MOVE_BETWEEN] = 22;
    // Converted to whole milliseconds the fraction is dropped: 33.9 is recorded as 33.
    g_DelayValues[DELAY_AI_MOVE_AFTER] = 33.9f;
    AIGame a;
    cCity* to = a.City(6, 1, 1);
    a.game().controller.showActions = c.showActions;
    a.g().country(1).strategicMovementPoints = 10;
    cJednostkaLadowa* u = a.Land(1, 1, 1);
    u->SetType(2);
    u->visibility = c.visibility;
    a.ai().PrzeniesStrategicznieJednostke(u, to, 5, 1);
    SetWorkerWaits(wait, sleep);

    EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(5, 1));
    EXPECT_EQ(a.g().hex(5, 1).unit, u);
    EXPECT_EQ(a.g().hex(1, 1).unit, nullptr);
    EXPECT_EQ(u->actionPoints, 0);
    // Row 68 field 2 + type: the move of a type-2 unit.
    EXPECT_EQ(a.g().country(1).strategicMovementPoints, 10 - a.g().country(1).rules.Int(68, 4));
    EXPECT_EQ(log.Count(L"[AI] C1: " + u->name + L" - strategic move to City0 (10 SMP left)"), 1);
    EXPECT_EQ(log.Count(L"CenterAtHex"), c.shown ? 2 : 0);
    // One pause of 11 before the move, two of 22 between its steps and one of 33 after it.
    EXPECT_EQ(g_aiTurnSleeps, c.shown ? std::vector<unsigned>({11, 22, 22, 33}) : std::vector<unsigned>{});
  }
}
