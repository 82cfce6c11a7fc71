// The demo scenario's map with its first German land units, played through
// the game's own input and frame callbacks: Tab and a click select a unit
// and mark its range, a click on a marked hex moves it along its path with
// the animation, and the move is undone.
#include <gtest/gtest.h>

#include <sstream>

#include "../rules/battle_fixture.h"
#include "platform/win32_codes.h"
#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/input_routing.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace {

// The demo scenario's data directory, found under the build directory.
const std::string kDemo = std::string(CORVANEL_BINARY_DIR) + "/game/data/scenarios/Europe1939";

std::vector<std::vector<std::string>> Records(const std::string& file) {
  // Records reads a semicolon-separated file, skipping empty lines and lines that start with '#'.
  // It splits every other line on ';' with no quoting, so "1;Name;3" gives {"1", "Name", "3"}.
  std::vector<std::vector<std::string>> out;
  std::istringstream in(testutil::ReadBytes(kDemo + "/" + file));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, ';');) fields.push_back(field);
    out.push_back(fields);
  }
  return out;
}

// The injected clock in milliseconds. Once SetMoveClock installs FakeNow, time moves only when
// RunFrames adds to g_now.
uint32_t g_now = 0;
uint32_t FakeNow() { return g_now; }

class DemoPlay : public ::testing::Test {
protected:
  DemoPlay() {
    // The test game replaces the global game, and the destructor puts the old one back. Country
    // id, name, alliance and political strength come from columns 0, 2, 7 and 11 of countries.csv.
    old_ = g_Game;
    game_ = new cGame();
    g_Game = game_;
    game_->rules.LoadText(testutil::ReadBytes(kDemo + "/consts.csv"), true);
    game_->map = new cMap(text::Utf8ToWide(kDemo + "/%s"));
    for (const auto& r : Records("countries.csv")) {
      cCountry* c = new cCountry();
      c->id = std::stoi(r[0]);
      c->name = text::Utf8ToWide(r[2]);
      c->alliance = std::stoi(r[7]);
      c->politicalStrength = std::stoi(r[11]);
      c->isActive = true;
      c->rules = game_->rules;
      game_->countries.push_back(c);
    }
    game_->relations.Reset(static_cast<int>(game_->countries.size()));
    game_->relations.SetWar(1, 5, true);  // Germany and Poland
    game_->relations.SetWar(5, 1, true);
    // The first German units of the scenario's land-unit table.
    for (const auto& r : Records("land_units.csv")) {
      // Only rows whose column 2 is "1" are taken, and only until four units are held. Name, x, y,
      // type and points come from columns 1, 3, 4, 5 and 8.
      if (r[2] != "1" || game_->landUnits.size() == 4) continue;
      auto u = std::make_unique<cJednostkaLadowa>();
      u->SetName(text::Utf8ToWide(r[1]));
      u->country = 1;
      u->SetType(std::stoi(r[5]));
      u->x = std::stoi(r[3]);
      u->y = std::stoi(r[4]);
      u->actionPoints = u->startingActionPoints = std::stoi(r[8]);
      u->visibility = 6;
      // The hex gets the raw pointer before the unique_ptr is moved into landUnits, which then
      // owns the unit.
      game_->map->GetHex(u->x, u->y)->unit = u.get();
      game_->landUnits.push_back(std::move(u));
    }
    // The first country row is taken as Germany, the human side.
    cCountry* germany = game_->countries[0];
    germany->humanControlled = true;
    game_->controller.SetCurrentCountry(germany);
    game_->humanViewCountry = germany;
    game_->SetGameState(kStateHumanTurn);
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_MapScale = 1.0f;
    // The move delay is 1000 ms and RunFrames advances 1100 ms per frame, so every frame is past
    // the delay. That gives the one step per frame that the test expects.
    g_DelayValues[DELAY_HUMAN_MOVE_BETWEEN] = 1000;
    SetMoveClock(&FakeNow);
    g_now = 0;
    // The global move animation is reset so that no earlier state carries into this test.
    g_MoveAnimation = {};
  }
  ~DemoPlay() override {
    // The battle's result dialog goes with the game.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    SetMoveClock(nullptr);
    delete game_;
    g_Game = old_;
  }

  // A left press and release on the middle of a hex, as the window sends them.
  void Click(int x, int y) {
    cMap& map = *game_->map;
    // Screen position is map pixel minus view plus half the 1024x768 screen. For hex (3,2), odd
    // columns get no 49-pixel drop, so it maps to (329,281). With the view at (329,281), the click
    // lands at (512,384).
    const int px = static_cast<int>(83 * x + 80 - map.viewX) + 512;
    const int py = static_cast<int>(98 * y + 85 + ((x & 1) ? 0 : 49) - map.viewY) + 384;
    // The window sends a press and then a release, so both are fed in.
    OnGameMouse(true, false, false, false, false, 0, px, py);
    OnGameMouse(false, false, false, false, false, 0, px, py);
  }
  // Frames every 1.1 s of the injected clock until the move has ended.
  int RunFrames() {
    // The loop stops when the move state ends, or after 100 frames so that a stuck move fails the
    // test rather than hanging it. Time is passed in seconds.
    int frames = 0;
    while (game_->GetGameState() == kStateHumanMove && frames < 100) {
      g_now += 1100;
      OnGameFrameMove(nullptr, g_now / 1000.0, 1.1f);
      ++frames;
    }
    return frames;
  }

  cGame* game_;
  cGame* old_;
};

}  // namespace

TEST_F(DemoPlay, AUnitIsSelectedMovedAlongItsPathWithTheAnimationAndTheMoveIsUndone) {
  testutil::LogCapture log;
  cPlayerController& c = game_->controller;
  cJednostkaLadowa* first = game_->landUnits.front().get();
  cJednostkaLadowa* mover = std::next(game_->landUnits.begin())->get();
  // The view jumps straight to the centring target so that Click's pixel arithmetic uses the final
  // view.
  game_->map->CenterAtHex(mover->x, mover->y);
  game_->map->viewX = game_->map->targetX;
  game_->map->viewY = game_->map->targetY;

  // Tab goes to the next own unit with points; then a click selects the first.
  OnGameKeyboard(VK_TAB, true, false);
  OnGameKeyboard(VK_TAB, false, false);
  // Tab is expected to pick the second German unit, not the first.
  EXPECT_EQ(c.selectedUnit, mover);
  EXPECT_EQ(c.orderMode, ORDER_MOVE);
  Click(first->x, first->y);
  EXPECT_EQ(c.selectedUnit, first);
  Click(mover->x, mover->y);
  ASSERT_EQ(c.selectedUnit, mover);
  ASSERT_EQ(c.orderMode, ORDER_MOVE);

  // The farthest marked hex of its range.
  const int sx = mover->x, sy = mover->y, ap = mover->actionPoints;
  int tx = -1, ty = -1;
  // Only hexes marked as order targets count. The first such hex seeds the search and a later hex
  // replaces it only if it is strictly farther, so ties keep the earlier one.
  for (const sReachableHex& e : mover->movementRange) {
    if ((game_->map->GetHex(e.x, e.y)->markBits & kMarkOrderTargets) == 0) continue;
    if (tx < 0 || HexDistance(sx, sy, e.x, e.y) > HexDistance(sx, sy, tx, ty)) {
      tx = e.x;
      ty = e.y;
    }
  }
  ASSERT_GE(HexDistance(sx, sy, tx, ty), 2) << "a move of more than one step";
  // Every hex controller is recorded so the undo can be shown to restore all of them.
  std::vector<int> controllersBefore;
  for (const sHex& h : game_->map->hexes) controllersBefore.push_back(h.controller);

  Click(tx, ty);
  EXPECT_EQ(game_->GetGameState(), kStateHumanMove);
  const int steps = c.movePath.stepCount;
  EXPECT_EQ(RunFrames(), steps) << "one step per frame once the delay has passed";
  EXPECT_EQ(game_->GetGameState(), kStateHumanTurn);
  EXPECT_EQ(std::make_pair(mover->x, mover->y), std::make_pair(tx, ty));
  EXPECT_EQ(game_->map->GetHex(tx, ty)->unit, mover);
  EXPECT_LT(mover->actionPoints, ap);
  EXPECT_EQ(log.Count(text::Format(L"Player action: Move / %s from (%i, %i) to (%i, %i)", mover->name, sx, sy, tx, ty)),
            1);
  int pathLines = 0;
  // rfind with position 0 only matches at the start, so this counts lines that begin with "Adding
  // hex (", expected once per path step.
  for (const std::wstring& line : log.Lines()) pathLines += line.rfind(L"Adding hex (", 0) == 0 ? 1 : 0;
  EXPECT_EQ(pathLines, steps);

  // The unit panel's undo button.
  c.undo.UndoLastMove(mover);
  // Undo must restore position, points, both hexes' occupants and every controller, and leave the
  // move mode on.
  EXPECT_EQ(std::make_pair(mover->x, mover->y), std::make_pair(sx, sy));
  EXPECT_EQ(mover->actionPoints, ap);
  EXPECT_EQ(game_->map->GetHex(sx, sy)->unit, mover);
  EXPECT_EQ(game_->map->GetHex(tx, ty)->unit, nullptr);
  std::vector<int> controllersAfter;
  for (const sHex& h : game_->map->hexes) controllersAfter.push_back(h.controller);
  EXPECT_EQ(controllersAfter, controllersBefore);
  EXPECT_EQ(c.orderMode, ORDER_MOVE);
}

TEST_F(DemoPlay, AGermanUnitAttacksAnAdjacentPolishOneAndTheSeedDecidesTheLoss) {
  testutil::LogCapture log;
  cPlayerController& c = game_->controller;
  // The scenario's Polish 3rd Infantry Division, beside the 1st Panzer Division.
  cJednostkaLadowa* panzer = std::next(game_->landUnits.begin(), 3)->get();
  ASSERT_EQ(std::make_pair(panzer->x, panzer->y), std::make_pair(45, 24));
  auto owned = std::make_unique<cJednostkaLadowa>();
  cJednostkaLadowa* pole = owned.get();
  pole->SetName(L"3rd Infantry Division");
  pole->country = 5;
  pole->SetType(0);
  pole->x = 46;
  pole->y = 23;
  pole->visibility = 6;
  game_->map->GetHex(46, 23)->unit = pole;
  game_->landUnits.push_back(std::move(owned));
  game_->map->CenterAtHex(46, 23);
  game_->map->viewX = game_->map->targetX;
  game_->map->viewY = game_->map->targetY;

  // The odds the battle will be fought at, and the row of table A that die A picks.
  sAssaultPlan preview;
  preview.defender = pole;
  preview.targetX = 46;
  preview.targetY = 23;
  preview.SetAttacker(4, panzer);
  const sBattleOdds odds = preview.GetBattleOdds();
  ASSERT_FALSE(odds.overrun);
  // The battle test helper builds a seed whose rolls come out as listed. SeedRandom must run
  // before the clicks that fight the battle.
  const uint32_t seed = battletest::SeedFor({battletest::Die(2), battletest::Any(), battletest::Fraction(false)});
  const float a = game_->rules.Float(18 + 2, odds.column + 1);
  SeedRandom(seed);

  // The clicks select the panzer, open a plan on the Polish hex, and then click the defender again
  // to execute it.
  Click(45, 24);
  ASSERT_EQ(c.selectedUnit, panzer);
  Click(46, 23);
  ASSERT_TRUE(c.assaultPlan);
  EXPECT_EQ(c.assaultPlan->attackers[4], panzer);
  Click(46, 23);

  EXPECT_FALSE(c.assaultPlan);
  // The loss is a per cent of a 100-strength unit, truncated, and 0 when the odds are weak. For
  // example, a = 30 gives a loss of 30 and strength 70.
  const int lost = odds.weak ? 0 : static_cast<int>(100.0f * a / 100.0f);
  EXPECT_GT(lost, 0);
  EXPECT_EQ(pole->strength, 100 - lost) << "column " << odds.column;
  // The battle is expected to add two reports.
  EXPECT_EQ(game_->reportManager->GetCount(), 2);
  for (const wchar_t* line : {L"Player action: Executing assault ", L"===BATTLE END===", L"===UNDO WYCZYSZCZONE===",
                              L"===REPORTS ADDED==="})
    EXPECT_EQ(log.Count(line), 1) << text::WideToUtf8(line);
}
