// The events check of an impulse's end on a small game: which events fire and
// how often, who decides them (the player's dialog or the computer's draw),
// the reports of the computer's visible choices, the texts shown afterwards,
// and a check cut short by a stopped worker or a play-by-e-mail exit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "events/event_check.h"
#include "events/event_manager.h"
#include "events/event_records.h"
#include "rules/turn_order.h"
#include "screens_scope.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"
#include "world/report_manager.h"

namespace {

// The flag the test events' conditions read and their options write.
constexpr int kCheckFlag = 9;

// Records what the check pushes and lets a test play the main thread's part.
class CheckScreens : public cGameScreens {
public:
  // Records the event and runs onDialog, which plays the main thread's part, such as executing an
  // option. It returns the next serial from a counter that starts at 1. Dialogs and boxes share
  // that counter, so a dialog followed by two boxes gets 1, 2 and 3.
  uint64_t PushEventDialog(const cEvent& event) override {
    dialogs.push_back(event.eventID);
    if (onDialog) onDialog(event);
    return next++;
  }
  // Queued texts arrive here after the events check. Each box takes the next serial from the
  // counter it shares with dialogs, which lets a test check that waits follow pushes in order.
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int secondRow, int style) override {
    boxes.push_back({title, body, secondRow, style});
    return next++;
  }
  // Records which serial the worker waited for. A false answer from onWait makes the worker behave
  // as though it is being stopped. With no onWait set, every wait ends normally.
  bool WaitUntilDialogClosed(uint64_t serial, const char*, int) override {
    waits.push_back(serial);
    return onWait ? onWait(serial) : true;
  }

  struct Box {
    std::wstring title, body;
    int secondRow, style;
  };
  std::vector<int> dialogs;
  std::vector<Box> boxes;
  std::vector<uint64_t> waits;
  // Hooks a test sets to act inside the check. They run on the thread that calls the check,
  // between the push and the wait.
  std::function<void(const cEvent&)> onDialog;
  std::function<bool(uint64_t)> onWait;
  uint64_t next = 1;
};

// Builds the comparison "flag kCheckFlag <op> value". The line fields are the numbers any logged
// message about this expression would name.
sEventExpression CheckFlagCompare(const wchar_t* op, double value) {
  sEventExpression e;
  e.left.line = 3;
  e.left.method = L"Flag.GetValue";
  e.left.param[0] = kCheckFlag;
  e.right.line = 3;
  e.right.constValue = value;
  e.operatorLine = 3;
  e.operatorText = op;
  return e;
}

// Builds an effect with up to two parameters. For example, Flag.SetValue with (10, 1) sets flag 10
// to 1.
sEventEffect CheckEffect(const wchar_t* method, double p0, double p1) {
  sEventEffect e;
  e.line = 5;
  e.method = method;
  e.param[0] = p0;
  e.param[1] = p1;
  return e;
}

// An event of the country whose condition is "flag <op> value"; one option
// per weight, option k (from 1) setting flag kCheckFlag + k to k.
cEvent CheckEvent(int id, int country, int visible, int oneTime, const wchar_t* op, double value,
                  std::vector<int> weights) {
  // Texts are derived from the id and the option number, so expected log lines and reports can be
  // rebuilt. For example, event 7 with option 2 reads "T7" and "O2".
  cEvent e;
  e.eventID = id;
  e.countryID = country;
  e.visibleByPlayer = visible;
  e.oneTimeChecking = oneTime;
  e.title = L"T" + std::to_wstring(id);
  e.description = L"D" + std::to_wstring(id);
  e.condition.expressions.push_back(CheckFlagCompare(op, value));
  // k starts at 1, so with weights {0, 100} option 2 sets flag kCheckFlag + 2 (11) to 2. That flag
  // is how a test sees which option ran, and it is separate from the flag the condition reads.
  for (size_t k = 1; k <= weights.size(); ++k) {
    sEventOption o;
    o.optionID = 100 + static_cast<int>(k);
    o.chanceAI = weights[k - 1];
    o.description = L"O" + std::to_wstring(k);
    o.tooltip = L"H" + std::to_wstring(k);
    o.effects.push_back(CheckEffect(L"Flag.SetValue", kCheckFlag + static_cast<double>(k), static_cast<double>(k)));
    e.options.push_back(o);
  }
  return e;
}

class EventCheck : public ::testing::Test {
protected:
  // The two request flags are process-wide, so they are cleared both before and after each test.
  // Otherwise a test that sets one would leak into the next.
  EventCheck() {
    game().scriptedEvents = MakeScriptedEvents(game());
    g_EndDummyTurnRequested.store(false);
    g_EventSaveAndExitRequested.store(false);
  }
  ~EventCheck() override {
    g_EndDummyTurnRequested.store(false);
    g_EventSaveAndExitRequested.store(false);
  }
  cGame& game() { return game_.game(); }
  cEventManager& events() { return *game().eventManager; }
  // Counts only the exact "Firing..." line of that id. Other ids, and events that were only
  // checked, do not count.
  int Fired(const testutil::LogCapture& log, int id) {
    return log.Count(L"Condition for event with ID=" + std::to_wstring(id) + L" is true. Firing...");
  }

  // Country 1 is the player's, 2 and 3 the computer's.
  worldtest::TestGame game_{{{1, 0, true}, {2}, {0}}};
  // screens_ is declared before scope_, so it is built before the scope that installs it and
  // destroyed after it.
  CheckScreens screens_;
  cScreensScope scope_{&screens_};
};

TEST_F(EventCheck, ACheckWithoutFiringLogsOnlyItsSearch) {
  const std::vector<std::wstring> head = {L"CHECKING EVENTS...", L"NEW ITERATION FOR EVENTS..."};
  const std::vector<std::wstring> tail = {L"New event search iteration ended with no results",
                                          L"CHECKING EVENTS FINISHED"};
  // Event 4 begins on impulse 1 of October 1939. The fixture's current date is outside that range,
  // so the check stops at the date test.
  cEvent early = CheckEvent(4, 2, 1, 1, L"equals", 0, {1});
  early.beginDay = 1;
  early.beginMonth = 10;
  early.beginYear = 1939;
  struct Case {
    std::vector<cEvent> list;
    std::vector<std::wstring> between;
  } cases[] = {
      {{}, {}},
      {{early},
       {L"Checking event 4", L"Event 4: Current date is outside date range for event", L"Event checked with no luck"}},
      {{CheckEvent(5, 2, 1, 1, L"equals", 1, {1})},
       {L"Checking event 5", L"Expression OK, starting resolving it...", L"Condition for event with ID=5 is false.",
        L"Event checked with no luck"}},
      // An inactive country's event is not even checked.
      {{CheckEvent(6, 3, 1, 1, L"equals", 0, {1})}, {}},
  };
  // With country 3 inactive, the last case logs nothing between head and tail.
  game_.country(3).isActive = false;
  for (const Case& c : cases) {
    testutil::LogCapture log;
    events().events = c.list;
    game().CheckEvents();
    // The whole log is compared, not searched. Any extra or reordered line fails the case.
    std::vector<std::wstring> expected = head;
    expected.insert(expected.end(), c.between.begin(), c.between.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(log.Lines(), expected);
  }
  EXPECT_TRUE(screens_.dialogs.empty());
  EXPECT_TRUE(screens_.boxes.empty());
  EXPECT_EQ(game().reportManager->GetCount(), 0);
  EXPECT_FALSE(g_EndDummyTurnRequested.load()) << "not a play-by-e-mail game";
  // The same empty check in a play-by-e-mail game also asks to end the dummy country's turn.
  game().isPbemGame = true;
  game().CheckEvents();
  EXPECT_TRUE(g_EndDummyTurnRequested.load()) << "the dummy country's turn ends after its check";
}

// Dates here are (impulse, month, year). The bounds are days that are mapped to impulses through
// the rules. For example, with four impulses a month, impulse 2 starts on the 9th, before the
// begin day 11, so it is out. Impulse 3, on the 16th, is in.
TEST(EventDateRange, BoundsAreInclusiveWhateverTheImpulsesOfTheMonth) {
  // With no argument the fixture's rules give four impulses a month, and the string sets three for
  // each of the twelve months.
  const sRulesConstants four = worldtest::FixtureRules();
  const sRulesConstants three = worldtest::FixtureRules("3;3;3;3;3;3;3;3;3;3;3;3");
  // Days of the impulses: 1, 11, 21 with three a month; 1, 9, 16, 24 with four.
  auto event = [](bool begin, bool end) {
    cEvent e;
    if (begin) e.beginDay = 11, e.beginMonth = 9, e.beginYear = 1939;
    if (end) e.endDay = 21, e.endMonth = 9, e.endYear = 1939;
    return e;
  };
  struct Case {
    bool begin, end;
    const sRulesConstants& rules;
    sGameDate date;
    bool in;
  } cases[] = {
      {false, false, four, {1, 1, 1900}, true},
      {true, false, three, {1, 9, 1939}, false},
      {true, false, three, {2, 9, 1939}, true},  // on the begin day
      {true, false, four, {2, 9, 1939}, false},  // the 9th
      {true, false, four, {3, 9, 1939}, true},
      {true, false, three, {1, 1, 1940}, true},
      {true, false, three, {3, 8, 1939}, false},
      {false, true, three, {3, 9, 1939}, true},  // on the end day
      {false, true, four, {3, 9, 1939}, true},   // the 16th
      {false, true, four, {4, 9, 1939}, false},  // the 24th
      {false, true, three, {1, 10, 1939}, false},
      {false, true, three, {3, 12, 1938}, true},
      {true, true, three, {1, 9, 1939}, false},
      {true, true, three, {2, 9, 1939}, true},
      {true, true, three, {3, 9, 1939}, true},
      {true, true, four, {2, 9, 1939}, false},
      {true, true, four, {3, 9, 1939}, true},
      {true, true, four, {4, 9, 1939}, false},
      {true, true, three, {1, 10, 1939}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(event(c.begin, c.end).IsInDateRange(c.date, c.rules), c.in)
        << c.begin << c.end << " impulse " << c.date.impulse << "/" << c.date.month << "/" << c.date.year
        << (&c.rules == &three ? " of 3" : " of 4");
  }
}

// ChooseOptionForAI returns a 1-based option number. Only positive weights can be drawn, in
// proportion to their size. For example, with {30, -10, 0, 20}, option 1 expects about 1800 of
// 3000 draws and option 4 about 1200. Both are well above the 600 threshold.
TEST(EventChoiceForAI, OnlyPositiveWeightsAreDrawnInTheirShare) {
  auto weighted = [](std::vector<int> weights) { return CheckEvent(1, 1, 0, 1, L"equals", 0, std::move(weights)); };
  struct Case {
    std::vector<int> weights;
    std::vector<int> counts;  // per option, over 3000 draws; -1: any share above 0
  } cases[] = {
      {{0, 50, 50}, {0, -1, -1}},
      {{0, 0, 100}, {0, 0, 3000}},
      {{30, -10, 0, 20}, {-1, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    // The generator is reseeded for each case, so every case sees the same sequence of draws.
    SeedRandom(1234);
    const cEvent e = weighted(c.weights);
    std::vector<int> counts(c.weights.size(), 0);
    for (int i = 0; i < 3000; ++i) {
      const int n = e.ChooseOptionForAI();
      ASSERT_GE(n, 1);
      ASSERT_LE(n, static_cast<int>(counts.size()));
      ++counts[static_cast<size_t>(n - 1)];
    }
    for (size_t k = 0; k < counts.size(); ++k) {
      if (c.counts[k] < 0) {
        EXPECT_GT(counts[k], 600) << "option " << k + 1;
      } else {
        EXPECT_EQ(counts[k], c.counts[k]) << "option " << k + 1;
      }
    }
  }
  // When no weight is above 0 (no options, all zero, or negative and zero) the result is -1, not
  // an option number.
  for (std::vector<int> none : {std::vector<int>{}, {0, 0}, {-5, 0}}) EXPECT_EQ(weighted(none).ChooseOptionForAI(), -1);
}

TEST_F(EventCheck, ThePlayerDecidesHisVisibleEventsAndTheComputerTheRestReportingTheVisibleOnes) {
  struct Case {
    int country, visible;
    bool pbem, eventsByAI;
    bool dialog;
    int reports;
  } cases[] = {
      {1, 1, false, false, true, 0},  // the dialog reports the player's choice itself
      {1, 0, false, false, false, 0},
      {2, 1, false, false, false, 3},
      {2, 0, false, false, false, 0},
      {1, 1, true, true, false, 3},
      {1, 1, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << " visible " << c.visible << " pbem " << c.pbem << c.eventsByAI);
    game().isPbemGame = c.pbem;
    game().pbemEventsByAI = c.eventsByAI;
    // Each case needs the condition "flag == 0" to hold again, and flag 11 to be cleared, before
    // the next check.
    game().flags[kCheckFlag] = 0;
    game().flags[kCheckFlag + 2] = 0;
    screens_.dialogs.clear();
    screens_.waits.clear();
    const int reportsBefore = game().reportManager->GetCount();
    // Weights {0, 100} leave the computer only option 2, so a computer decision always sets flag
    // 11 to 2.
    events().events = {CheckEvent(7, c.country, c.visible, 1, L"equals", 0, {0, 100})};
    testutil::LogCapture log;
    game().CheckEvents();
    EXPECT_EQ(Fired(log, 7), 1);
    EXPECT_EQ(screens_.dialogs, c.dialog ? std::vector<int>{7} : std::vector<int>{});
    EXPECT_EQ(screens_.waits, c.dialog ? std::vector<uint64_t>{screens_.next - 1} : std::vector<uint64_t>{})
        << "the worker waits for the dialog it pushed";
    EXPECT_EQ(log.Count(L"Event fired (ID=7 / Title=\"T7\")"), c.dialog ? 1 : 0);
    // When the dialog is pushed, onDialog is empty and no option runs, so flag 11 stays 0.
    EXPECT_EQ(game().flags[kCheckFlag + 2], c.dialog ? 0 : 2) << "the computer drew the second option";
    const std::vector<sReport>& all = game().reportManager->Reports();
    ASSERT_EQ(game().reportManager->GetCount() - reportsBefore, c.reports);
    for (int i = 0; i < c.reports; ++i) {
      // Reports from earlier cases stay in the manager, so only those added after reportsBefore
      // are read.
      const sReport& r = all[static_cast<size_t>(reportsBefore + i)];
      EXPECT_EQ(r.type, 25);
      EXPECT_EQ(r.country, i + 1);
      EXPECT_EQ(r.flag, 1);
      EXPECT_EQ(r.text, L"C" + std::to_wstring(c.country) + L" in T7 went with option O2");
    }
  }
}

TEST_F(EventCheck, OneTimeEventsFireOncePerCheckFlagLimitedRepeatsUntilFalseAndARunawayStopsAtTheCap) {
  struct Case {
    cEvent event;
    std::vector<sEventEffect> effects;
    int fired;
    bool warned;
  } cases[] = {
      {CheckEvent(11, 2, 0, 1, L"equals", 0, {1}), {}, 1, false},
      {CheckEvent(12, 2, 0, 0, L"less", 2, {1}), {CheckEffect(L"Flag.ChangeValue", kCheckFlag, 1)}, 2, false},
      {CheckEvent(13, 2, 0, 0, L"equals", 0, {1}), {}, kMaxFiringsPerCheck, true},
  };
  for (Case& c : cases) {
    // This replaces the option's own Flag.SetValue effect. Case 12 then only increments the flag,
    // and the other cases execute nothing.
    c.event.options[0].effects = c.effects;
    game().flags[kCheckFlag] = 0;
    events().events = {c.event};
    for (int check = 0; check < 2; ++check) {
      testutil::LogCapture log;
      game().CheckEvents();
      // The second check repeats the first count, except for a repeating event whose effects
      // already made its condition false. That is event 12, which fires 0 times in the second
      // check.
      const int expected = check == 0 || c.event.oneTimeChecking ? c.fired : (c.effects.empty() ? c.fired : 0);
      EXPECT_EQ(Fired(log, c.event.eventID), expected) << c.event.eventID << " check " << check;
      EXPECT_EQ(log.Count(L"WARNING: event " + std::to_wstring(c.event.eventID) + L" fired 10 times in this check; "
                          L"it is not checked again until the next one"),
                c.warned ? 1 : 0);
      EXPECT_EQ(log.Count(L"CHECKING EVENTS FINISHED"), 1);
    }
    if (!c.effects.empty()) {
      EXPECT_EQ(game().flags[kCheckFlag], 2);
    }
  }
}

TEST_F(EventCheck, AnEarlierEventIsCheckedAgainAfterALaterOneFired) {
  // The later event makes the earlier one's condition true.
  cEvent first = CheckEvent(21, 2, 0, 1, L"equals", 1, {1});
  // Event 22 sets the flag event 21 waits for. Event 21's own option writes flag 10, so once 21
  // holds it keeps holding.
  cEvent second = CheckEvent(22, 2, 0, 1, L"equals", 0, {1});
  second.options[0].effects = {CheckEffect(L"Flag.SetValue", kCheckFlag, 1)};
  events().events = {first, second};
  testutil::LogCapture log;
  game().CheckEvents();
  EXPECT_EQ(Fired(log, 22), 1);
  EXPECT_EQ(Fired(log, 21), 0) << "one-time: checked once in this check, before it held";
  // Index 0 is event 21. Making it repeating, with the flag reset, shows that after 22 fires the
  // check starts again from the head of the list.
  events().events[0].oneTimeChecking = 0;
  game().flags[kCheckFlag] = 0;
  testutil::LogCapture again;
  game().CheckEvents();
  EXPECT_EQ(Fired(again, 22), 1);
  EXPECT_EQ(Fired(again, 21), kMaxFiringsPerCheck) << "re-checked from the head of the list";
}

TEST_F(EventCheck, TheTextsAnOptionQueuedShowOneByOneAndNothingIsShownWhenNoOptionRan) {
  // The player's choice on the main thread queues two texts.
  screens_.onDialog = [&](const cEvent& e) {
    ASSERT_TRUE(e.ExecuteOption(1));
    events().queuedTexts = {L"first", L"second"};
  };
  // This is a visible event of country 1, the player's, so it goes to the dialog and the onDialog
  // hook above.
  events().events = {CheckEvent(31, 1, 1, 1, L"equals", 0, {1})};
  game().CheckEvents();
  ASSERT_EQ(screens_.boxes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(screens_.boxes[i].title, TextBase().GetText("information"));
    EXPECT_EQ(screens_.boxes[i].body, i == 0 ? L"first" : L"second");
    EXPECT_EQ(screens_.boxes[i].secondRow, 680);
    EXPECT_EQ(screens_.boxes[i].style, 21);
  }
  // Serial 1 is the dialog. The boxes get 2 and 3, and each is waited for before the next one is
  // pushed.
  EXPECT_EQ(screens_.waits, (std::vector<uint64_t>{1, 2, 3})) << "the dialog, then each box in turn";

  // No option weighs anything: the last option's texts do not show again
  // and nothing is reported.
  screens_.boxes.clear();
  // Weights {0, 0} make the computer's draw return -1. Nothing is executed, so the texts queued by
  // the earlier option are not shown again and no report is filed for this visible event.
  events().events = {CheckEvent(32, 2, 1, 1, L"equals", 0, {0, 0})};
  testutil::LogCapture log;
  game().CheckEvents();
  EXPECT_EQ(Fired(log, 32), 1);
  EXPECT_EQ(log.Count(L"Event 32: no option has a weight above 0; none is executed"), 1);
  EXPECT_TRUE(screens_.boxes.empty());
  EXPECT_EQ(game().reportManager->GetCount(), 0);
}

TEST_F(EventCheck, AStoppedWaitOrAPlayByEmailExitEndsTheCheckAtOnce) {
  struct Case {
    bool cancel, saveAndExit;
    const wchar_t* line;
  } cases[] = {
      {true, false, L"The events check ends: the worker is being stopped"},
      {false, true, L"The events check ends: the game was saved to leave"},
  };
  for (const Case& c : cases) {
    // A play-by-e-mail game is set only for the save-and-exit case. The final check shows that the
    // dummy turn is not requested even then, because the check ended early.
    game().isPbemGame = c.saveAndExit;
    g_EndDummyTurnRequested.store(false);
    screens_.dialogs.clear();
    // A false wait stands for the worker being stopped. The save-and-exit case instead raises its
    // request from inside the dialog.
    screens_.onWait = [&](uint64_t) { return !c.cancel; };
    screens_.onDialog = [&](const cEvent&) {
      if (c.saveAndExit) g_EventSaveAndExitRequested.store(true);
    };
    // Two of the player's events would fire; the second is never reached.
    events().events = {CheckEvent(41, 1, 1, 1, L"equals", 0, {1}), CheckEvent(42, 1, 1, 1, L"equals", 0, {1})};
    testutil::LogCapture log;
    game().CheckEvents();
    EXPECT_EQ(screens_.dialogs, std::vector<int>{41});
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_EQ(log.Count(L"CHECKING EVENTS FINISHED"), 0);
    EXPECT_FALSE(g_EndDummyTurnRequested.load());
  }
}

TEST_F(EventCheck, TheDevelopersSelectedEventIsResolvedAsTheCheckWould) {
  events().events = {CheckEvent(51, 2, 1, 1, L"equals", 5, {1}), CheckEvent(52, 1, 1, 1, L"equals", 5, {1})};
  // Event 51's condition (flag == 5) is false, yet forced firing still resolves it. Country 2 is
  // the computer's, so option 1 sets flag 10 to 1, and because the event is visible three reports
  // are filed.
  ASSERT_TRUE(events().SelectEventForForcedFiring(51));
  game().FireSelectedEvent();
  EXPECT_EQ(game().flags[kCheckFlag + 1], 1) << "drawn by the computer, whatever its condition";
  EXPECT_EQ(game().reportManager->GetCount(), 3);
  // Event 52 belongs to the player's country and is visible, so forced firing asks him through the
  // dialog, as a normal check would.
  ASSERT_TRUE(events().SelectEventForForcedFiring(52));
  game().FireSelectedEvent();
  EXPECT_EQ(screens_.dialogs, std::vector<int>{52});
}

}  // namespace

// Play by e-mail: country 1 is the player's at this machine, country 2 the
// other player's. His event waits for him, is not fired again meanwhile, and
// is asked at his own machine, over his turn.
TEST_F(EventCheck, AnotherEmailPlayersEventWaitsForHimAndIsAskedAtHisMachine) {
  // Country 2 is human-controlled with its own e-mail player id, while this machine's local id is
  // 1. Event 8 is therefore neither the local player's nor the computer's to decide.
  game().isPbemGame = true;
  game().GetCountry(1)->pbemPlayerId = 1;
  cCountry& other = *game().GetCountry(2);
  other.humanControlled = true;
  other.pbemPlayerId = 2;
  game().localPbemPlayerId = 1;
  // Event 8 is repeating (oneTime 0) and its condition stays true. Only its waiting state keeps it
  // from firing again in the next check.
  events().events = {CheckEvent(7, 1, 1, 1, L"equals", 0, {100}), CheckEvent(8, 2, 1, 0, L"equals", 0, {100})};
  {
    testutil::LogCapture log;
    game().CheckEvents();
    EXPECT_EQ(screens_.dialogs, std::vector<int>{7}) << "only the local player's event is asked";
    EXPECT_EQ(Fired(log, 8), 1);
    EXPECT_EQ(log.Count(L"Event 8 of C2 waits for its e-mail player"), 1);
    EXPECT_EQ(game().flags[kCheckFlag + 1], 0) << "nobody chose for him";
    EXPECT_EQ(game().reportManager->GetCount(), 0);
    EXPECT_EQ(game().pbemWaitingEvents, std::vector<int32_t>{8});
  }
  {
    testutil::LogCapture log;
    game().CheckEvents();
    EXPECT_EQ(Fired(log, 8), 0) << "a waiting event fires no second time";
    // With country 1 in control, AskWaitingEvents leaves event 8 queued, because it belongs to
    // country 2's player.
    game().controller.country = game().GetCountry(1);
    game().AskWaitingEvents();
    EXPECT_EQ(game().pbemWaitingEvents, std::vector<int32_t>{8}) << "not the player's here";
  }
  // The game at the other player's machine, his turn.
  game().localPbemPlayerId = 2;
  game().controller.country = &other;
  screens_.dialogs.clear();
  // He saves from the event's dialog to leave: it still waits, in that save too.
  screens_.onWait = [](uint64_t) {
    g_EventSaveAndExitRequested.store(true);
    return true;
  };
  game().AskWaitingEvents();
  EXPECT_EQ(game().pbemWaitingEvents, std::vector<int32_t>{8});
  screens_.onWait = nullptr;
  g_EventSaveAndExitRequested.store(false);
  game().AskWaitingEvents();
  // Event 8 was pushed on both attempts. Only the second, ending without save-and-exit, removes it
  // from the waiting list.
  EXPECT_EQ(screens_.dialogs, (std::vector<int>{8, 8}));
  EXPECT_TRUE(game().pbemWaitingEvents.empty());
}
