// The end of an impulse: its steps in order, what units and countries carry
// into the next impulse, and the checks with their reports and boxes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "turns/turn_fixture.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "test_limits.h"

namespace impulsetest {

using turntest::LiveGameLock;
using turntest::Spec;
using worldtest::sCountrySpec;

// The fixture's rules with row 115 set for the tests: growth 1 for most
// orientations, 5 for the regimes, social unrest down 5, growth 2 past 100 %.
sRulesConstants ImpulseRules() {
  // The fixture's constants are read as raw text and patched by string replacement before they are
  // parsed, so the change reaches only these tests.
  std::string text = testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
  // Matched as exact text: if the fixture's row is spaced or valued differently, find returns
  // npos, the expectation below fails, and the rules load unpatched.
  const std::string row115 = "0.5;1.0;0.5;1;2;0.5;0.5";
  const size_t at = text.find(row115);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the enclosing function
  // and can only be used in one that returns void.
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, row115.size(), "0.5;1.0;0.5;1;5;5;2");
  // Defaults are set before the text is loaded, so the text's values are applied over them.
  sRulesConstants rules{};
  rules.SetDefaults();
  rules.LoadText(text, true);
  return rules;
}

// One recorded message box: the texts, the row and style numbers the rules pass, and whether the
// pushing thread held the game lock at that moment.
struct sBox {
  std::wstring title, body;
  int row = 0, style = 0;
  bool lockHeld = false;
};

// Records the message boxes the rules push; with `stack` set each one is a
// real dialog on the stack, waited for as the screens wait for it.
class BoxScreens : public cGameScreens {
public:
  // The id of every dialog pushed in stack mode; the tests' frame loops poll FindStackedDialogById
  // with it to learn that a box is up.
  static constexpr int kBoxId = 8000;
  // Registers itself as the game's screens, and the destructor sets them back to nullptr. The
  // tests declare it before the ImpulseGame, so the game is destroyed first and nothing pushes a
  // box into a destroyed recorder.
  explicit BoxScreens(bool stack = false) : stack_(stack) { SetGameScreens(this); }
  ~BoxScreens() override { SetGameScreens(nullptr); }

  // The record is taken under the mutex because the worker thread pushes while the test thread
  // reads. The lock's scope ends before PushDialog, so the mutex is not held while the dialog is
  // pushed.
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int row, int style) override {
    {
      std::lock_guard lk(m_);
      boxes_.push_back({title, body, row, style, GameLockHeldByCaller()});
    }
    // Without the stack no dialog exists and 0 is returned; with it, the serial from PushDialog is
    // what WaitUntilDialogClosed is later given.
    return stack_ ? PushDialog(new cDialog(kBoxId), 0) : 0;
  }
  // Forwards to the global wait, so stacked boxes block the caller exactly as the real screens do
  // until the main thread closes them.
  bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line) override {
    return ::WaitUntilDialogClosed(serial, file, line);
  }
  // Returns a copy under the mutex, so the caller can look at it while the worker may still be
  // pushing.
  std::vector<sBox> Boxes() {
    std::lock_guard lk(m_);
    return boxes_;
  }

private:
  bool stack_;
  std::mutex m_;
  std::vector<sBox> boxes_;
};

// A TestGame with the patched rules and a large turn budget, plus helpers that place units,
// victory cities and wars.
class ImpulseGame : public worldtest::TestGame {
public:
  explicit ImpulseGame(const std::vector<sCountrySpec>& specs,
                       std::initializer_list<std::string> rows = {"....", "...."})
      : TestGame(specs, rows) {
    // The same rules are assigned to the game and to each country, since each country keeps its
    // own copy.
    const sRulesConstants rules = ImpulseRules();
    game().rules = rules;
    for (cCountry* c : game().countries) c->rules = rules;
    // Keeps the time limit out of these games: the game-over test sets this to 0 and gets the
    // time-has-run-out text, and a moving impulse end lowers it, e.g. from 1000 to 999.
    game().turnsLeft = 1000;
  }

  // The unit is owned by landUnits, and the hex keeps only a raw pointer. lastX and lastY start
  // equal to x and y, so it counts as not having left its hex until a test changes them.
  cJednostkaLadowa* Land(int countryId, int x, int y) {
    auto u = std::make_unique<cJednostkaLadowa>();
    cJednostkaLadowa* raw = u.get();
    raw->country = countryId;
    raw->x = raw->lastX = x;
    raw->y = raw->lastY = y;
    hex(x, y).unit = raw;
    game().landUnits.push_back(std::move(u));
    return raw;
  }
  // A victory city held by the country, so that it does not surrender.
  cCity& VictoryCity(int x, int y, int countryId, int points = 1) {
    // The same id is passed for all three of AddCity's country arguments.
    cCity& city = AddCity(x, y, cCity::kRegularSupply, 0.0f, countryId, countryId, countryId);
    city.victoryPoints = points;
    // Built from the coordinates, e.g. (1,1) gives City11; the siege test uses this name in the
    // title it expects.
    city.name = L"City" + std::to_wstring(x) + std::to_wstring(y);
    return city;
  }
  // Set for both orders of the pair.
  void War(int a, int b) {
    game().relations.SetWar(a, b, true);
    game().relations.SetWar(b, a, true);
  }
  // Counts the reports of one type that the report manager holds for the country.
  int Reports(int type, int countryId) {
    std::vector<sReport> out;
    game().reportManager->GetReports(out, countryId, type);
    return static_cast<int>(out.size());
  }
};

// The log lines of the steps, in the order the impulse's end writes them.
const std::vector<std::wstring> kFullSteps = {
    L"Zaczynam wykonywanie konca impulsu",
    L"Zmniejszam liczniki zycia mulberry",
    L"Losuje pogode",
    L"Modyfikuje jednostkam bonusy z okopania",
    L"Dow\u00f3dcy w drodze do sztabu docieraja do nich",
    L"Zaznaczam kazdemu panstwu rozne pierdoly",
    L"Odbudowuje zniszczenia produkcji",
    L"Odbudowuje zniszczenia z portow",
    L"Zeruje efektywnosci z eventu dla jedn ladowych",
    L"CHECKING FOR SURRENDERS...",
    L"CHECKING FOR SURRENDERS FINISHED",
    L"CHECKING FOR SIEGES...",
    L"CHECKING FOR SIEGES FINISHED",
    L"CALCULATING PRODUCTION...",
    L"CALCULATING PRODUCTION FINISHED.",
    L"CALCULATING UNITS UPKEEP COSTS...",
    L"CALCULATING UNITS UPKEEP COSTS FINISHED",
    L"CALCULATING RESEARCH...",
    L"CALCULATING RESEARCH FINISHED",
    L"WARNING: this game has no scripted events; no event is checked",
    L"CHECKING FOR GAME OVER...",
    L"CHECKING FOR GAME OVER FINISHED",
    L"Wchlaniam hexy bez zaopatrzenia",
    L"Rozgrywam dodatkowe",
    L"Refreshuje wspolczynniki dla jednostek ladowych",
    L"Refreshuje wspolczynniki dla jednostek lotniczych",
    L"Refreshuje wspolczynniki dla jednostek morskich",
    L"Refreshuje wspolczynniki dla flot",
    L"Zmniejszam czas produkcji...",
    L"Czyszcze listy odkrytych jednostek",
    L"Odswiezam rozne wspolczynniki dla wszystkich krajow",
    L"Rozgrywam bitwy morskie",
    L"---- Game state = 4",
    L"sea_battles_generator_thread_started",
    L"ending_sea_battle_generator_thread",
    L"---- Game state = 3",
    L"Zmieniam date",
    L"Koniec impulsu wykonany",
};

// Keeps only the lines that exactly match a step, in log order and with duplicates, so comparing
// the result with a list checks order as well as missing or repeated steps.
std::vector<std::wstring> StepLines(const testutil::LogCapture& log) {
  std::vector<std::wstring> out;
  for (const std::wstring& line : log.Lines()) {
    if (std::find(kFullSteps.begin(), kFullSteps.end(), line) != kFullSteps.end()) out.push_back(line);
  }
  return out;
}

// Takes the lines by value and erases every copy of each dropped text.
std::vector<std::wstring> Without(std::vector<std::wstring> lines, std::initializer_list<const wchar_t*> drop) {
  for (const wchar_t* d : drop) std::erase(lines, std::wstring(d));
  return lines;
}

TEST(EndOfImpulse, StepsRunInOrderAndWithoutTheFullFlagOnlyTheBookkeeping) {
  // Indices 9 to 21: from the surrender check through the game-over check, the scripted-events
  // warning included, i.e. thirteen lines.
  const std::vector<std::wstring> checks(kFullSteps.begin() + 9, kFullSteps.begin() + 22);
  // A non-full end drops the extras, the production countdown and the sea battles with their state
  // changes, and it also drops every check.
  std::vector<std::wstring> bookkeeping = Without(kFullSteps, {L"Rozgrywam dodatkowe", L"Zmniejszam czas produkcji...",
                                                               L"Rozgrywam bitwy morskie", L"---- Game state = 4",
                                                               L"sea_battles_generator_thread_started",
                                                               L"ending_sea_battle_generator_thread",
                                                               L"---- Game state = 3"});
  for (const std::wstring& c : checks) std::erase(bookkeeping, c);
  // A full end that finds the game over stops right after the game-over check, so nothing from the
  // unsupplied hexes onward runs, the date change included.
  const std::vector<std::wstring> endedByGameOver(kFullSteps.begin(), kFullSteps.begin() + 22);
  struct Case {
    bool full;
    bool oneSideLeft;
    const std::vector<std::wstring>& steps;
    bool moves;
  };
  // Four cases: full or bookkeeping only, and with or without a second side. Only the full end
  // with one side left stops early and leaves the date alone.
  const Case cases[] = {
      {true, false, kFullSteps, true},
      {false, false, bookkeeping, true},
      {false, true, bookkeeping, true},
      {true, true, endedByGameOver, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "full " << c.full << ", one side left " << c.oneSideLeft);
    testutil::LogCapture log;
    BoxScreens boxes;
    // The second country's first argument switches between 4 and 0; with 0 the full end finds the
    // game over.
    ImpulseGame g({Spec(5, 100, true), Spec(c.oneSideLeft ? 0 : 4, 50)});
    g.game().controller.CreateSupplyCalculator();
    // The state is set to turn-ended, and the check below expects it unchanged afterwards, even
    // though the full end logs states 4 and 3 while its sea battles run.
    g.game().gameState.store(kStateTurnEnded);
    // The fourth impulse of September: a moving end reaches impulse 1 of October, turn 4 and 999
    // turns left.
    g.game().date = {4, 9, 1939};
    g.game().turnCounter = 3;
    // EndImpulse returns 0 in every case, the early stop on game over included.
    EXPECT_EQ(g.game().EndImpulse(c.full), 0);
    EXPECT_EQ(StepLines(log), c.steps);
    EXPECT_EQ(g.game().gameOver.load(), c.full && c.oneSideLeft);
    const sGameDate next{1, 10, 1939};
    EXPECT_EQ(g.game().date.month, c.moves ? next.month : 9);
    EXPECT_EQ(g.game().date.impulse, c.moves ? next.impulse : 4);
    EXPECT_EQ(g.game().turnCounter, c.moves ? 4 : 3);
    EXPECT_EQ(g.game().turnsLeft, c.moves ? 999 : 1000);
    EXPECT_EQ(g.game().GetGameState(), kStateTurnEnded);
  }
}

TEST(EndOfImpulse, EntrenchmentFollowsWhatEachUnitDidAndRefreshForgetsTheImpulse) {
  struct Case {
    int startAp, ap;
    bool movedFlag, leftItsHex;
    int before, after;
  };
  // The fixture's maximum entrenchment (row 143) is 3.
  const Case cases[] = {
      {4, 4, false, false, 1, 2},  // spent nothing
      {4, 4, false, false, 3, 3},  // at the maximum
      {0, 0, false, false, 0, 1},  // no points, stayed
      {0, 0, true, true, 2, 0},    // no points, deployed or moved here
      {0, 0, true, false, 2, 2},   // no points, moved but back where it was
      {4, 1, false, false, 2, 2},  // spent some, stayed
      {4, 1, false, true, 2, 0},   // moved
  };
  // Seven units at (i%4, i/4) fill the 4x2 map up to (2,1). Entrenchment worked examples: 1
  // becomes 2 when nothing is spent, 3 stays capped, and 2 falls to 0 once the unit has left its
  // hex.
  ImpulseGame g({Spec(5, 100, true), Spec(4, 50)}, {"....", "...."});
  std::vector<cJednostkaLadowa*> units;
  int i = 0;
  for (const Case& c : cases) {
    cJednostkaLadowa* u = g.Land(1, i % 4, i / 4);
    u->startingActionPoints = c.startAp;
    u->actionPoints = c.ap;
    u->movedWithoutActionPoints = c.movedFlag;
    u->entrenchment = c.before;
    // Marks the unit as having left its hex. Every unit's last position must be reset to its
    // current one afterwards, which is checked below.
    if (c.leftItsHex) u->lastX = u->x + 1;
    units.push_back(u);
    ++i;
  }
  // Freeze counters and sightings on the last hex's unit and fresh ones.
  struct Refresh {
    int freeze, freezeAfter, visibility, visibilityAfter;
  };
  // Expected freeze counters: 10000 and 0 stay, 1 becomes 0 and 5 becomes 4. Expected visibility:
  // 1, 3 and 5 are cleared, while 2, 4 and 6 stay.
  const Refresh refreshes[] = {{10000, 10000, 1, 0}, {1, 0, 2, 2}, {0, 0, 3, 0},
                               {5, 4, 4, 4},         {0, 0, 5, 0}, {0, 0, 6, 6}};
  std::vector<cJednostkaLadowa*> refreshed;
  for (const Refresh& r : refreshes) {
    // These units go only into landUnits and are set on no hex.
    auto owned = std::make_unique<cJednostkaLadowa>();
    owned->country = 2;
    owned->freezeCounter = r.freeze;
    owned->visibility = r.visibility;
    // All three flags start set, so the check after the end proves the refresh clears each of
    // them.
    owned->attacked = owned->wasAttacked = owned->enemySpotted = true;
    refreshed.push_back(owned.get());
    g.game().landUnits.push_back(std::move(owned));
  }
  // A bookkeeping end, which, as the first test shows, still runs the entrenchment and refresh
  // steps.
  g.game().EndImpulse(false);
  for (size_t k = 0; k < units.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(units[k]->entrenchment, cases[k].after);
    EXPECT_EQ(units[k]->lastX, units[k]->x);
    EXPECT_EQ(units[k]->lastY, units[k]->y);
  }
  for (size_t k = 0; k < refreshed.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(refreshed[k]->freezeCounter, refreshes[k].freezeAfter);
    EXPECT_EQ(refreshed[k]->visibility, refreshes[k].visibilityAfter);
    EXPECT_FALSE(refreshed[k]->attacked || refreshed[k]->wasAttacked || refreshed[k]->enemySpotted);
  }
}

TEST(EndOfImpulse, HarboursAgeOnceAMonthAndOnceMoreAfterALoad) {
  ImpulseGame g({Spec(5, 100, true), Spec(4, 50)});
  auto owned = std::make_unique<cMulberry>();
  cMulberry* harbour = owned.get();
  harbour->SetType(UNIT_MULBERRY);
  harbour->country = 1;
  harbour->x = harbour->y = 0;
  harbour->monthsLeft = 3;
  g.hex(0, 0).unit = harbour;
  g.game().landUnits.push_back(std::move(owned));
  cGame& game = g.game();
  game.date = {3, 9, 1939};

  // This end moves the date from impulse 3 to impulse 4 of September.
  game.EndImpulse(false);  // the first since the game was built
  EXPECT_EQ(harbour->monthsLeft, 2);
  game.EndImpulse(false);  // September's fourth impulse
  EXPECT_EQ(harbour->monthsLeft, 2);
  EXPECT_EQ(game.date.month, 10);
  EXPECT_EQ(game.date.impulse, 1);
  game.EndImpulse(false);  // the first end in October
  EXPECT_EQ(harbour->monthsLeft, 1);
  game.EndImpulse(false);
  EXPECT_EQ(harbour->monthsLeft, 1);

  // A loaded game does not know when its harbours last aged.
  game.lastMulberryAgeingMonth = -666;
  // With the remembered month reset, the harbour ages again although October has already aged it:
  // 1 becomes 0, and the unit leaves both landUnits and its hex.
  game.EndImpulse(false);
  EXPECT_TRUE(game.landUnits.empty()) << "its last month is over";
  EXPECT_EQ(g.hex(0, 0).unit, nullptr);

  // The year rolls over: impulse 4 of December 1939 ends in impulse 1 of January 1940.
  game.date = {4, 12, 1939};
  game.EndImpulse(false);
  EXPECT_EQ(game.date.impulse, 1);
  EXPECT_EQ(game.date.month, 1);
  EXPECT_EQ(game.date.year, 1940);
}

TEST(EndOfImpulse, CountriesRecoverAndTheWarEconomyGrowsOnTheFirstImpulseOfAMonth) {
  struct Case {
    int orientation;
    bool atWar;
    int turn;
    bool full;
    float before, after;
  };
  // Worked examples: 98 + 5 = 103 is cut to 100, 98 + 1 = 99, and 100 + 2 = 102. Turn 1 is a
  // month's first impulse, as the research test's turns 1, 5 and 9 show.
  const Case cases[] = {
      {1, true, 1, true, 98.0f, 100.0f},    // a regime grows by 5, cut to 100
      {0, true, 1, true, 98.0f, 99.0f},     // others by 1
      {1, true, 1, true, 100.0f, 102.0f},   // past 100 % without a cap
      {1, true, 2, true, 98.0f, 98.0f},     // not the month's first impulse
      {1, false, 1, true, 98.0f, 98.0f},    // at peace
      {1, true, 1, false, 98.0f, 98.0f},    // a new scenario's bookkeeping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " war " << c.atWar << " turn " << c.turn
                                    << " full " << c.full);
    BoxScreens boxes;
    ImpulseGame g({Spec(5, 100, true), Spec(4, 50)});
    // Both countries hold a victory city, and each case expects no game over and no box.
    g.VictoryCity(0, 0, 1);
    g.VictoryCity(3, 1, 2);
    if (c.atWar) g.War(1, 2);
    cCountry& country = g.country(1);
    country.orientation = c.orientation;
    country.warEconomy = c.before;
    // Unrest of 3 falling by 5 is expected to end at 0, not at -2.
    country.socialUnrest = 3.0f;
    // The strategic points are expected to refill from 2 to the maximum of 7.
    country.strategicMovementPoints = 2;
    country.smpMaximum = 7;
    // The expected amphibious maximum is 4 plus row 70's value, not the old 9.
    country.amphibiousInvasionPoints = 4;
    country.aipMaximum = 9;
    // With no doctrine rise there is no doctrine box, so the empty box list below is not
    // disturbed.
    std::fill(std::begin(country.doctrineLevelMonths), std::end(country.doctrineLevelMonths), 100);  // no rise
    // A loaded amphibious ship adds its infantry's points of row 70.
    auto cargo = std::make_unique<cJednostkaLadowa>();
    auto ship = std::make_unique<cJednostkaMorska>();
    ship->SetType(UNIT_AMPHIBIOUS_SHIP);
    ship->country = 1;
    ship->carriedUnit = cargo.get();
    // The game owns the cargo and the ship in their own lists; the ship holds only a raw pointer
    // to its cargo.
    g.game().landUnitsOnAmphibious.push_back(std::move(cargo));
    g.game().navalUnits.push_back(std::move(ship));
    g.game().turnCounter = c.turn;

    g.game().EndImpulse(c.full);
    EXPECT_FLOAT_EQ(country.warEconomy, c.after);
    EXPECT_FLOAT_EQ(country.socialUnrest, 0.0f);
    EXPECT_EQ(country.strategicMovementPoints, 7);
    EXPECT_EQ(country.aipMaximum, 4 + g.game().rules.Int(70, 2));
    EXPECT_FALSE(g.game().gameOver.load());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(EndOfImpulse, ASurrenderingLeaderHandsItsSideToTheLastOfItsStrongestMembers) {
  LiveGameLock lock;
  BoxScreens boxes;
  // Allied leader 1 at war with the Axis leader 2; Allied members 3, 4, 5;
  // a stronger neutral 6, who is no member.
  ImpulseGame g({Spec(4, 50), Spec(5, 80, true), Spec(1, 30), Spec(1, 30), Spec(1, 10), Spec(0, 90)});
  // Only the Axis leader holds a victory city, so country 1 is the one that surrenders.
  g.VictoryCity(0, 0, 2);
  g.War(1, 2);
  g.game().CheckSurrenders();

  EXPECT_FALSE(g.country(1).isActive);
  EXPECT_EQ(g.country(1).alliance, 0);
  EXPECT_EQ(g.country(3).alliance, 1);
  // Countries 3 and 4 both have 30 and country 5 has 10; the later of the tied pair, 4, is
  // expected as the new leader, and the stronger neutral 6 stays out.
  EXPECT_EQ(g.country(4).alliance, 4) << "the last of equals leads";
  EXPECT_EQ(g.country(6).alliance, 0);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, L"C1_surrenders_to_C2");
  EXPECT_EQ(shown[1].title, L"leader_of_allies2_eliminated!");
  EXPECT_EQ(shown[1].body, L"with_C1_annexed,_C4_becomes_new_leader_of_allies2");
  // Both boxes carry row 680 and style 10, and both were pushed while the caller held the game
  // lock.
  for (const sBox& b : shown) {
    EXPECT_EQ(b.row, 680);
    EXPECT_EQ(b.style, 10);
    EXPECT_TRUE(b.lockHeld);
  }
  // The lock is released again once the check returns.
  EXPECT_FALSE(GameLockHeldByCaller());
}

TEST(EndOfImpulse, TheLastMemberOfASideEndsItAndTheCountriesLeaningToItTurnBySeededDraws) {
  struct Case {
    int lostCode;
    int winnerCode;
    std::vector<int> leaning;  // orientations that lean to the lost side
    int onOne, onTwo;           // their new orientation for a draw of 1 and of 2
  };
  const Case cases[] = {
      {4, 5, {0, 3}, 4, 5},
      {5, 4, {1, 4}, 3, 5},
      {6, 4, {2, 5}, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lostCode);
    testutil::LogCapture log;
    BoxScreens boxes;
    std::vector<sCountrySpec> specs = {Spec(c.lostCode, 50), Spec(c.winnerCode, 80, true)};
    // Six neutrals, ids 3 to 8, whose orientations are 0 to 5, so id minus 3 is each one's
    // starting orientation.
    for (int o = 0; o < 6; ++o) {
      specs.push_back(Spec(0, 10));
      specs.back().orientation = o;
    }
    specs[1].orientation = c.onOne;  // the victor leans elsewhere
    ImpulseGame g(specs);
    g.VictoryCity(0, 0, 2);
    g.War(1, 2);
    // One draw per country of the vector, in its order.
    SeedRandom(4242);
    std::vector<int> draws;
    for (size_t i = 0; i < specs.size(); ++i) draws.push_back(RandomInt(1, 2));
    // Read before the surrender, to build the expected log lines and the expected box title.
    const std::wstring side = g.country(1).GetAllianceText(true);
    SeedRandom(4242);
    g.game().CheckSurrenders();

    for (int id = 3; id <= 8; ++id) {
      const int before = id - 3;
      const bool leans = std::find(c.leaning.begin(), c.leaning.end(), before) != c.leaning.end();
      // E.g. with lost code 4, countries 3 and 6 start at 0 and 3; each turns to 4 on a draw of 1
      // and to 5 on a draw of 2.
      const int expected = !leans ? before : draws[id - 1] == 1 ? c.onOne : c.onTwo;
      EXPECT_EQ(g.country(id).orientation, expected) << id;
      EXPECT_EQ(log.Count(L"since_" + side + L"_is_eliminated_C" + std::to_wstring(id) + L"_changes_alignment_to_" +
                          std::to_wstring(expected)),
                leans ? 1 : 0);
    }
    // The victor's own orientation is expected to stay as it was set.
    EXPECT_EQ(g.country(2).orientation, c.onOne);
    // The lost side had only country 1, so no new leader can be found.
    EXPECT_EQ(log.Count(L"Could not determine new leader - no countries left in alliance!"), 1);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, side + L"_eliminated!");
    EXPECT_EQ(shown[1].body, L"last_country_in_alliance_has_been_annexed._alliance_ceases_to_exist.");
  }
}

TEST(EndOfImpulse, TheGameOverTextNamesTheResultEveryImpulseAndIsShownOnlyWhenOver) {
  struct Case {
    int allies, axis, comintern;
    const wchar_t* result;
  };
  const Case cases[] = {
      {10, 10, 5, L"result:_axis-allied_draw_comintern_defeat"},
      {0, 0, 0, L"result:_all_major_alliances_eliminated,_no_result!"},
      {3, 3, 3, L"result:_draw"},
      {5, 7, 7, L"result:_axis-comintern_draw_allied_defeat"},
      {6, 2, 6, L"result:_allied-comintern_draw_axis_defeat"},
      {4, 9, 2, L"result:_axis_victory"},
      {1, 1, 2, L"result:_comintern_victory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    BoxScreens boxes;
    // Three countries, one per side, each holding one victory city worth the case's points.
    ImpulseGame g({Spec(4, 50, true), Spec(5, 50), Spec(6, 50)});
    g.VictoryCity(0, 0, 1, c.allies);
    g.VictoryCity(1, 0, 2, c.axis);
    g.VictoryCity(2, 0, 3, c.comintern);
    // The result text is built on every call, yet none of these cases ends the game or shows a
    // box.
    g.game().CheckGameOver();
    const std::wstring& text = g.game().gameOverText;
    EXPECT_NE(text.find(c.result), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"axis:_" + std::to_wstring(c.axis) + L"_vp"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"allies:_" + std::to_wstring(c.allies) + L"_vp"), std::wstring::npos) << text;
    EXPECT_FALSE(g.game().gameOver.load());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(EndOfImpulse, AnEndedGameShowsItsBoxWithTwentyScorersAndThenPlaysNoFurtherImpulse) {
  BoxScreens boxes;
  std::vector<sCountrySpec> specs = {Spec(4, 50, true), Spec(5, 50), Spec(6, 50)};
  while (specs.size() < 25) specs.push_back(Spec(0, 10));
  ImpulseGame g(specs);
  // No turns left ends the game at this check.
  g.game().turnsLeft = 0;
  g.game().CheckGameOver();
  ASSERT_TRUE(g.game().gameOver.load());
  const std::wstring text = g.game().gameOverText;
  // rfind at position 0 tests that the text starts with this line, including its leading newline.
  EXPECT_EQ(text.rfind(L"\ngame_over:_time_has_run_out", 0), 0u) << text;
  // With 25 countries the list stops at the twentieth scorer: entry 20 is present and there is no
  // entry 21.
  EXPECT_NE(text.find(L"20._C20:_0"), std::wstring::npos) << text;
  EXPECT_EQ(text.find(L"21._"), std::wstring::npos) << text;
  auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"game_over");
  EXPECT_EQ(shown[0].body, text);
  EXPECT_EQ(shown[0].row, 677);
  EXPECT_EQ(shown[0].style, 29);

  // Ending the turn now shows the box again and leaves the turn with the player.
  g.game().controller.country = &g.country(1);
  g.game().SetGameState(kStateHumanTurn);
  // Ending the turn of an ended game shows the same text again and plays no impulse: the state,
  // finishedTurn and turnCounter are all left as they were.
  EndPlayerTurn();
  shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].body, text);
  EXPECT_EQ(g.game().GetGameState(), kStateHumanTurn);
  EXPECT_FALSE(g.country(1).finishedTurn);
  EXPECT_EQ(g.game().turnCounter, 0);
}

TEST(EndOfImpulse, ProductionAndUpkeepAreReportedEveryImpulseAndResearchOnAMonthsFirst) {
  // The third country is the dummy, and the final check expects it to get none of these reports.
  ImpulseGame g({Spec(4, 50, true), Spec(5, 50), Spec(0, -1, false, 1)});
  // No doctrine rise: its box is another test's.
  std::fill(std::begin(g.country(1).doctrineLevelMonths), std::end(g.country(1).doctrineLevelMonths), 100);
  // Four impulses a month: research on turns 1, 5 and 9.
  std::vector<int> researched;
  // Each pass is one impulse. Research reports rise only where (turn - 1) % 4 == 0, i.e. on turns
  // 1, 5 and 9, while the other two reports come once per pass, nine in all.
  for (int turn = 1; turn <= 9; ++turn) {
    g.game().turnCounter = turn;
    const int before = g.Reports(23, 1);
    g.game().CalculateProduction();
    g.game().CalculateUpkeep();
    g.game().CalculateResearch();
    if (g.Reports(23, 1) > before) researched.push_back(turn);
  }
  EXPECT_EQ(researched, (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(g.Reports(22, 1), 9);
  EXPECT_EQ(g.Reports(26, 2), 9);
  EXPECT_EQ(g.Reports(22, 3) + g.Reports(23, 3) + g.Reports(26, 3), 0) << "the dummy takes no part";
}

TEST(EndOfImpulse, ASiegeIsReportedToEveryCountryAndShownInItsBox) {
  testutil::LogCapture log;
  // The key's text carries the siege report after the title's part.
  turntest::LoadTexts(log.dir() / "lang_ENG.db", {{"siege_of_%s_%s", L"Siege of %s (held by %s)\n\n%s"}});
  BoxScreens boxes;
  // A 3x3 map with the city at its centre, so all six neighbours exist.
  ImpulseGame g({Spec(4, 50, true), Spec(5, 50), Spec(0, 10)}, {"...", "...", "..."});
  cCity& city = g.VictoryCity(1, 1, 1);
  g.War(1, 2);
  g.Land(1, 1, 1);
  // Two enemies beside the city, water all around the rest.
  int enemies = 0;
  // The first two neighbours become enemy hexes with units, and the other four become water, so no
  // land route stays open.
  for (int d = 0; d < 6; ++d) {
    sHex* n = g.game().map->GetNeighbourHex(1, 1, d);
    ASSERT_NE(n, nullptr);
    if (enemies < 2) {
      n->controller = n->owner = n->originalOwner = 2;
      g.Land(2, n->x, n->y);
      ++enemies;
    } else {
      n->terrain = TERRAIN_WATER;
    }
  }
  // A precondition: the check below must find a besieged city.
  ASSERT_TRUE(city.IsBesieged());
  g.game().CheckSieges();
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"Siege of " + city.name + L" (held by C1)");
  EXPECT_EQ(shown[0].style, 11);
  EXPECT_EQ(shown[0].row, 680);
  EXPECT_FALSE(shown[0].body.empty());
  // Every country, the neutral third one included, gets exactly one report, joined from the title
  // and body.
  for (int id = 1; id <= 3; ++id) {
    std::vector<sReport> reports;
    g.game().reportManager->GetReports(reports, id, 21);
    ASSERT_EQ(reports.size(), 1u) << id;
    EXPECT_EQ(reports[0].text, shown[0].title + L"\n\n" + shown[0].body);
  }
}

// The worker's boxes: each is pushed holding the game lock, and the worker
// then waits without it while the main thread's frame closes the box.
TEST(EndOfImpulse, TheWorkersBoxesArePushedUnderTheLockAndClosedByTheMainThreadWhileItWaits) {
  testutil::LogCapture log;
  LiveGameLock lock;
  BoxScreens boxes(true);
  ImpulseGame g({Spec(4, 50), Spec(5, 80, true), Spec(1, 30)});
  g.VictoryCity(0, 0, 2);
  g.War(1, 2);
  // Atomic because the worker writes it and the main loop reads it.
  std::atomic<bool> done{false};
  // CheckSurrenders pushes two stacked boxes here and blocks on each one until the main loop
  // closes it.
  std::thread worker([&] {
    g.game().CheckSurrenders();
    done = true;
  });
  int closed = 0;
  const auto limit = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while (!done && std::chrono::steady_clock::now() < limit) {
    // After a box appears, a pause gives the worker time to finish if it wrongly did not wait, and
    // the expectation then catches that.
    if (FindStackedDialogById(BoxScreens::kBoxId)) {
      // The worker is waiting now; the frame takes the lock to close the box.
      sys::SleepMs(150);
      EXPECT_FALSE(done.load());
      CloseTopDialogs(1);
      ++closed;
    }
    sys::SleepMs(5);
  }
  worker.join();
  // One box for the surrender and one for the new leader.
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(ModalDialogStack.empty());
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  for (const sBox& b : shown) EXPECT_TRUE(b.lockHeld);
  int surrenderWaits = 0, leaderWaits = 0;
  // Waits log WBC: lines ending in the file and line given to WaitUntilDialogClosed; the two tags
  // are counted separately, and each must appear at least once.
  for (const std::wstring& line : log.Lines()) {
    if (!line.starts_with(L"WBC:")) continue;
    surrenderWaits += line.ends_with(L":gra_endturn:46");
    leaderWaits += line.ends_with(L":gra_endturn:112");
  }
  EXPECT_GE(surrenderWaits, 1);
  EXPECT_GE(leaderWaits, 1);
  EXPECT_GE(log.Count(L"AC:gra_endturn:39"), 1);
  EXPECT_GE(log.Count(L"RC:gra_endturn:45"), 1);
}

// A human country's monthly doctrine rise shows its box, one for each level,
// and the worker waits for each; a computer country's rise shows nothing.
TEST(EndOfImpulse, AHumanCountrysMonthlyDoctrineRiseShowsItsBoxAndTheWorkerWaitsForIt) {
  testutil::LogCapture log;
  LiveGameLock lock;
  BoxScreens boxes(true);
  ImpulseGame g({Spec(4, 50, true), Spec(5, 80)});
  for (int id : {1, 2}) {
    // Months 1 and 1 fall due this month, so level 0 is expected to rise by two to 2.
    const int months[5] = {1, 1, 9, 9, 9};  // two levels this month
    std::copy(months, months + 5, g.country(id).doctrineLevelMonths);
    g.country(id).techLevel[cCountry::kDoctrine] = 0;
  }
  // A month's first impulse, when research runs.
  g.game().turnCounter = 1;  // a month's first impulse
  std::atomic<bool> done{false};
  // Both countries rise, but only the human country 1 pushes boxes, so the loop expects to close
  // exactly two.
  std::thread worker([&] {
    g.game().CalculateResearch();
    done = true;
  });
  int closed = 0;
  const auto limit = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while (!done && std::chrono::steady_clock::now() < limit) {
    if (FindStackedDialogById(BoxScreens::kBoxId)) {
      sys::SleepMs(100);
      EXPECT_FALSE(done.load()) << "the worker waits for the box";
      CloseTopDialogs(1);
      ++closed;
    }
    sys::SleepMs(5);
  }
  worker.join();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(g.country(1).techLevel[cCountry::kDoctrine], 2);
  EXPECT_EQ(g.country(2).techLevel[cCountry::kDoctrine], 2);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(shown[i].title, TextBase().GetText("new_doctrine_level!"));
    // The body's level goes 1 and then 2, one box per level in order.
    EXPECT_EQ(shown[i].body,
              text::Format(TextBase().GetText("%s_reached_level_%i_of_land_warfare_doctrine._all_land_units_will_now_"
                                              "have_higher_effectivity."),
                           g.country(1).name, i + 1));
    EXPECT_TRUE(shown[i].lockHeld);
  }
}

}  // namespace impulsetest
