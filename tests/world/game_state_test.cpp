#include <gtest/gtest.h>

#include "game_fixture.h"
#include "shell/app_shell.h"
#include "shell/log_capture.h"
#include "ai/country_ai.h"
#include "ui/panels.h"

namespace {

using worldtest::TestGame;

std::vector<int> LoggedStates(const std::vector<std::wstring>& lines) {
  std::vector<int> states;
  const std::wstring prefix = L"---- Game state = ";
  for (const std::wstring& l : lines) {
    if (l.rfind(prefix, 0) == 0) states.push_back(std::stoi(l.substr(prefix.size())));
  }
  return states;
}

// Countries: 1 the dummy (computer), 2 a human, 3 a computer; 2 and 3 hold a city.
struct StartFixture {
  TestGame tg{{{0, 0, false, -1, 1}, {1, 0, true, 3}, {2, 1, false, 2}}, {"....", "...."}};
  StartFixture() {
    tg.AddCity(1, 1, cCity::kRegularSupply, 5, 2, 2, 2);
    tg.AddCity(3, 1, cCity::kRegularSupply, 5, 3, 3, 3);
    tg.game().gameState = kStateLoaded;
    g_EventsCheckRequested = false;
  }
};

TEST(GameState, StartGameHandsTheFirstTurnByActingCountry) {
  struct Case {
    int acting;
    int gameMode;
    std::vector<int> states;
    bool eventsRequested;
    int humanView;
  } cases[] = {
      {2, 0, {12, 7, 12}, false, 2},  // human: centred, then the turn, then centred again
      {2, 1, {12, 7}, false, 2},      // view-point mode: no second centring
      {3, 0, {12, 9}, false, 2},      // computer: the worker plays, the view shows the first human
      {1, 0, {9}, true, 2},           // the dummy: no centring, the events check instead
  };
  for (const Case& c : cases) {
    testutil::LogCapture log;
    StartFixture f;
    f.tg.game().gameMode = c.gameMode;
    f.tg.game().controller.country = &f.tg.country(c.acting);
    f.tg.game().StartGame();
    EXPECT_EQ(LoggedStates(log.Lines()), c.states) << "acting " << c.acting;
    EXPECT_EQ(f.tg.game().GetGameState(), c.states.back());
    EXPECT_EQ(g_EventsCheckRequested.load(), c.eventsRequested);
    EXPECT_EQ(f.tg.game().humanViewCountry, &f.tg.country(c.humanView));
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"============== Enjoy your game :)"));
  }
  g_EventsCheckRequested = false;
}

TEST(GameState, PauseMenuGivesBackTheStateItInterrupted) {
  testutil::LogCapture log;
  TestGame tg(std::vector<worldtest::sCountrySpec>(1, worldtest::sCountrySpec{1, 0, true}));
  cGame& game = tg.game();
  for (int before : {7, 8, 9, 10, 3}) {
    game.gameState = before;
    game.EnterMenuState();
    EXPECT_EQ(game.GetGameState(), 2);
    game.EnterMenuState();  // the save dialog over the pause menu
    game.EnterPlayState();
    EXPECT_EQ(game.GetGameState(), before);
  }
  // Closing the preferences during the computer phase or a computer move
  // leaves the worker's state alone.
  for (int state : {9, 10}) {
    game.gameState = state;
    game.EnterPlayState();
    EXPECT_EQ(game.GetGameState(), state);
  }
  game.SetGameState(4);
  EXPECT_EQ(LoggedStates(log.Lines()).back(), 4);
}

TEST(GameState, HexIdCheckLogsEachBadFieldAndTellsThePlayerOnce) {
  testutil::LogCapture log;
  static int notices = 0;
  notices = 0;
  SetHexIdNotice([](const wchar_t*, const wchar_t*) { ++notices; });
  TestGame tg({{1}, {2}}, {"~.", ".."});
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) {
      sHex& h = tg.hex(x, y);
      h.controller = h.owner = h.originalOwner = 1;
    }
  tg.hex(0, 0).controller = 0;  // water: not checked
  EXPECT_FALSE(tg.game().ValidateHexCountryIds());
  EXPECT_EQ(notices, 0);
  sHex& bad = tg.hex(1, 1);
  bad.controller = 0;
  bad.owner = 3;
  bad.originalOwner = 9;
  EXPECT_TRUE(tg.game().ValidateHexCountryIds());
  EXPECT_EQ(notices, 1);
  const auto lines = log.Lines();
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego posiadacza (0)"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego wlasciciela (3)"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego wlasciciela pierwotnego (9)"));
  SetHexIdNotice(nullptr);
}

TEST(GameState, GameBuiltWithPanelsIsTornDownCleanly) {
  testutil::LogCapture log;
  g_Game = new cGame();
  EXPECT_EQ(g_Game->GetGameState(), 0);
  EXPECT_EQ(g_Game->lastMulberryAgeingMonth, -666);
  EXPECT_EQ(g_Game->flags.size(), 40000u);
  g_Game->map = new cMap();
  for (int id = 1; id <= 2; ++id) {
    g_Game->countries.push_back(new cCountry());
    g_Game->countries.back()->id = id;
    g_Game->countryAIs.push_back(new cCountryAI(g_Game->countries.back()));
  }
  g_Game->cities.emplace_back(new cCity());
  g_Game->relations.Reset(2);
  g_Game->CreatePanels();
  g_Game->CreatePanels();  // a second game's panels replace the first's
  ASSERT_NE(g_InfoPanel, nullptr);
  g_Game->SetGameState(1);
  g_Game->controller.country = g_Game->countries[0];
  g_Game->countries[0]->humanControlled = true;
  g_Game->StartGame();
  EXPECT_EQ(g_Game->GetGameState(), 7);
  TearDownGame();
  EXPECT_EQ(g_Game, nullptr);
  const auto states = LoggedStates(log.Lines());
  EXPECT_EQ(states.back(), 15);
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"Destroying events manager"));
  for (cPanel** p : {reinterpret_cast<cPanel**>(&g_InfoPanel), reinterpret_cast<cPanel**>(&g_UnitPanel),
                     reinterpret_cast<cPanel**>(&g_AttackPanel), reinterpret_cast<cPanel**>(&g_DiplomacyPanel),
                     reinterpret_cast<cPanel**>(&g_HexPanel), reinterpret_cast<cPanel**>(&g_MinimapPanel)}) {
    delete *p;
    *p = nullptr;
  }
}

}  // namespace
