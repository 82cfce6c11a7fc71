#include <gtest/gtest.h>

#include <string>

#include "ai/country_ai.h"
#include "files/fatal_catch.h"
#include "files/game_lifetime.h"
#include "game_fixture.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "rules/player_controller.h"
#include "screens_scope.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "units/land_unit.h"
#include "world/commander.h"
#include "world/game_screens.h"

namespace {

using worldtest::TestGame;

// The screens' hooks, recorded: what the game asked of the screens, in order.
std::vector<std::string> g_asked;

class RecordedScreens : public cGameScreens {
public:
  RecordedScreens() { g_asked.clear(); }
  void CreatePanels() override { g_asked.push_back("create panels"); }
  void ReleasePanels() override { g_asked.push_back("release panels"); }
  void RenderPanels(float) override { g_asked.push_back("render panels"); }
  bool LayoutRect(int entry, int& x, int& y, int& w, int& hgt) override {
    if (entry == 315) x = 100, y = 50, w = 200, hgt = 150;
    else if (entry == 331) x = 0, y = 700, w = 1024, hgt = 68;
    else return false;
    return true;
  }
  void InstallMenuCallbacks() override { g_asked.push_back("menu callbacks"); }
  void InstallPlayCallbacks() override { g_asked.push_back("play callbacks"); }
  void CloseMenuForPlay() override { g_asked.push_back("close menu"); }
  void HidePanelsForComputerTurn() override { g_asked.push_back("hide panels"); }
  void ShowPanelsForPlayerTurn() override { g_asked.push_back("show panels"); }
  void ShowNewTurnDialog(int countryId) override { g_asked.push_back("banner " + std::to_string(countryId)); }
  void Notice(const wchar_t*, const wchar_t*) override { g_asked.push_back("notice"); }
  void FontsLost() override { ++fontsLost; }

  int fontsLost = 0;

private:
  cScreensScope scope_{this};
};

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

// A human turn that the load of a saved game begins is greeted by its
// banner, as one the computer's turns hand over to; a new game's first turn
// and the dummy's are not.
TEST(GameState, StartGameHandsTheFirstTurnByActingCountryAndGreetsAHumanTurnALoadBegins) {
  struct Case {
    int acting;
    int gameMode;
    std::vector<int> states;
    bool eventsRequested;
    int humanView;
    int banner;  // 0: none
  } cases[] = {
      {2, 0, {12, 7, 12}, false, 2, 0},  // human: centred, then the turn, then centred again
      {2, 1, {12, 7}, false, 2, 0},      // view-point mode: no second centring
      {2, 2, {12, 7, 12}, false, 2, 2},  // a saved game: its human turn's banner
      {3, 0, {12, 9}, false, 2, 0},      // computer: the worker plays, the view shows the first human
      {1, 0, {9}, true, 2, 0},           // the dummy: no centring, the events check instead
      {1, 2, {9}, true, 2, 0},           // nor a banner in a saved game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "acting " << c.acting << ", mode " << c.gameMode);
    testutil::LogCapture log;
    RecordedScreens screens;
    StartFixture f;
    f.tg.game().gameMode = c.gameMode;
    f.tg.game().controller.country = &f.tg.country(c.acting);
    f.tg.game().StartGame();
    EXPECT_EQ(LoggedStates(log.Lines()), c.states);
    EXPECT_EQ(f.tg.game().GetGameState(), c.states.back());
    EXPECT_EQ(g_EventsCheckRequested.load(), c.eventsRequested);
    EXPECT_EQ(f.tg.game().humanViewCountry, &f.tg.country(c.humanView));
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"============== Enjoy your game :)"));
    const auto banners =
        std::count_if(g_asked.begin(), g_asked.end(), [](const std::string& a) { return a.starts_with("banner"); });
    EXPECT_EQ(banners, c.banner ? 1 : 0);
    if (c.banner) {
      EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), "banner " + std::to_string(c.banner)), g_asked.end());
    }
    g_EventsCheckRequested = false;
  }
}

// The view-point mode's list, made here (nothing of the bundled data makes
// one): the start of play in mode 1 brings the view onto its current point
// at once and marks the point shown; other modes leave a list alone.
TEST(GameState, ViewPointModeStartsAtTheListsCurrentPoint) {
  const float oldScale = g_MapScale, oldTarget = g_MapTargetScale;
  g_MapScale = g_MapTargetScale = 1.0f;
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    testutil::LogCapture log;
    StartFixture f;
    cGame& game = f.tg.game();
    game.gameMode = mode;
    game.controller.country = &f.tg.country(2);
    game.viewPointList = std::make_unique<cViewPointList>();
    game.viewPointList->points = {sViewPoint{true, 3, 1}, sViewPoint{false, 0, 0, 120.0f, 150.0f}};
    game.StartGame();
    const sViewPoint& first = game.viewPointList->points[0];
    EXPECT_EQ(first.shown, mode == 1);
    EXPECT_FALSE(game.viewPointList->points[1].shown);
    if (mode == 1) {
      EXPECT_FLOAT_EQ(game.map->viewX, 83.0f * 3);
      EXPECT_FLOAT_EQ(game.map->viewY, 98.0f * 1);
    }
  }
  g_MapScale = oldScale;
  g_MapTargetScale = oldTarget;
}

// Each point is a hex or a position; the end of the list does nothing.
TEST(GameState, ViewPointListCentresOnItsCurrentPointUntilTheEnd) {
  const float oldScale = g_MapScale, oldTarget = g_MapTargetScale;
  g_MapScale = g_MapTargetScale = 1.0f;
  TestGame tg(std::vector<worldtest::sCountrySpec>(1, worldtest::sCountrySpec{1}), {"......", "......", "......"});
  cMap& map = *tg.game().map;
  cViewPointList list;
  list.points = {sViewPoint{true, 2, 1}, sViewPoint{false, 0, 0, 300.0f, 180.0f}};
  list.StartAtCurrentPoint(map);
  EXPECT_FLOAT_EQ(map.viewX, 166.0f);
  EXPECT_FLOAT_EQ(map.viewY, 98.0f);
  list.current = 1;
  list.CenterOnCurrentPoint(map);
  EXPECT_TRUE(list.points[1].shown);
  map.AnimateView(100.0f);
  EXPECT_FLOAT_EQ(map.viewX, 300.0f);
  EXPECT_FLOAT_EQ(map.viewY, 180.0f);
  list.current = 2;
  list.StartAtCurrentPoint(map);
  EXPECT_FLOAT_EQ(map.viewX, 300.0f);
  EXPECT_FLOAT_EQ(map.viewY, 180.0f);
  g_MapScale = oldScale;
  g_MapTargetScale = oldTarget;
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
  RecordedScreens screens;
  auto notices = [] { return std::count(g_asked.begin(), g_asked.end(), "notice"); };
  TestGame tg({{1}, {2}}, {"~.", ".."});
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) {
      sHex& h = tg.hex(x, y);
      h.controller = h.owner = h.originalOwner = 1;
    }
  tg.hex(0, 0).controller = 0;  // water: not checked
  EXPECT_FALSE(tg.game().ValidateHexCountryIds());
  EXPECT_EQ(notices(), 0);
  sHex& bad = tg.hex(1, 1);
  bad.controller = 0;
  bad.owner = 3;
  bad.originalOwner = 9;
  EXPECT_TRUE(tg.game().ValidateHexCountryIds());
  EXPECT_EQ(notices(), 1);
  const auto lines = log.Lines();
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego posiadacza (0)"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego wlasciciela (3)"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERR: Hex (1, 1) ma nieprawidlowego wlasciciela pierwotnego (9)"));
}

// Everything a game owns, a few of each.
void FillGame(cGame& game) {
  game.map = new cMap();
  worldtest::BuildMap(*game.map, {"..", ".."});
  for (int id = 1; id <= 2; ++id) {
    game.countries.push_back(new cCountry());
    game.countries.back()->id = id;
    game.countryAIs.push_back(new cCountryAI(game.countries.back()));
  }
  game.relations.Reset(2);
  game.cities.emplace_back(new cCity());
  game.map->GetHex(1, 1)->city = game.cities.back().get();
  for (int i = 0; i < 2; ++i) {
    auto unit = std::make_unique<cJednostkaLadowa>();
    unit->country = 1;
    unit->x = i;
    unit->y = 0;
    game.map->GetHex(i, 0)->unit = unit.get();
    game.landUnits.push_back(std::move(unit));
  }
  game.reservePool.push_back(std::make_unique<cJednostkaLadowa>());
  game.commanders.push_back(std::make_unique<cCommander>());
  game.countries[0]->discoveredUnits.push_back(game.landUnits.front().get());
  game.map->GetHex(0, 1)->SetMark(0x4, 1);
}

// Run under the sanitizers: whatever the game held and did not release shows
// as a leak at the end of the test program.
TEST(GameState, GameBuiltFilledAndTornDownOnce) {
  testutil::LogCapture log;
  RecordedScreens screens;
  cGame* game = BeginGameLoad();
  ASSERT_EQ(g_Game, game);
  EXPECT_EQ(game->GetGameState(), 0);
  EXPECT_EQ(game->lastMulberryAgeingMonth, -666);
  EXPECT_EQ(game->flags.size(), 40000u);
  FillGame(*game);
  game->CreatePanels();
  game->SetGameState(1);
  game->controller.country = game->countries[0];
  game->countries[0]->humanControlled = true;
  game->StartGame();
  EXPECT_EQ(game->GetGameState(), 7);
  // The loading screen's slot stays empty in play: the game has no pause wallpaper.
  EXPECT_EQ(g_TextureSlots[10].texture(), nullptr);
  EXPECT_TRUE(g_TextureSlots[10].fileName().empty());
  DeleteTheGame();
  EXPECT_EQ(g_Game, nullptr);
  DeleteTheGame();  // nothing left to tear down
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 1);
  EXPECT_EQ(LoggedStates(log.Lines()).back(), 15);
  EXPECT_EQ(g_asked, (std::vector<std::string>{"create panels", "close menu", "play callbacks",
                                               "show panels", "release panels"}));

  // A game torn down by hand is left empty; its destructor does no more.
  cGame second;
  FillGame(second);
  second.TearDown();
  EXPECT_EQ(second.map, nullptr);
  EXPECT_TRUE(second.countries.empty());
  EXPECT_TRUE(second.landUnits.empty());
}

// The loaders' fatal exit tears the partly built game down, once.
TEST(GameStateDeathTest, FatalLoadingErrorTearsTheGameDownOnce) {
  // Forked, so that the ending process logs into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  testutil::LogCapture log;
  EXPECT_EXIT(
      {
        FillGame(*BeginGameLoad());
        tables::FatalLoadExit();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 1);
  EXPECT_EQ(log.Count(L"---- Destroying done"), 1);
}

// The teardown's steps in their order, whatever the game holds; the zoom the
// map has at that moment reaches Settings.ini, and the default flag that a
// country without its own shows stays for the next game.
TEST(GameState, TeardownLogsItsStepsInOrderAndSavesTheZoom) {
  const std::vector<std::wstring> steps = {
      L"----- Ending game ----", L"---- Game state = 15", L"Closing thread", L"Destroying textures",
      L"Destroying fonts", L"Saving settings", L"Destroing map", L"Destroying cities", L"Destroying land units",
      L"Destroying air units", L"Destroying naval units", L"Destroying fleets", L"Destroying countries",
      L"Destroying AI", L"Destroying events repository", L"Destroying strategic moves manager",
      L"Destroying events manager", L"Destroying convoys manager", L"Destroying reports manager",
      L"Destroying unit names", L"---- Destroying done"};
  struct Case {
    const char* what;
    bool filled;
    float scale;
    int savedZoom;  // what Settings.ini holds afterwards
  } cases[] = {
      // The view still easing from 0.3 toward 0.7: the zoom chosen is kept.
      {"a full game", true, 0.7f, 70},
      // A game without a map (a load that failed early) keeps the run's zoom.
      {"an empty game", false, 0.4f, 40},
  };
  const float oldScale = g_MapScale, oldTarget = g_MapTargetScale;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    RecordedScreens screens;
    SettingsStore().Create(L"Settings.ini");
    g_Settings.mapZoom = 1.0f;
    g_TextureSlots[10].CreateBlank(4, 4);
    g_TextureSlots[11].CreateBlank(4, 4);
    cGame game;
    if (c.filled) {
      FillGame(game);
      // One country with both textures, one with none.
      game.countries[1]->flagTexture = std::make_unique<cTextureSlot>();
      game.countries[1]->flagTexture->CreateBlank(4, 4);
      game.countries[1]->unitsTexture = std::make_unique<cTextureSlot>();
      game.countries[1]->unitsTexture->CreateBlank(4, 4);
    }
    g_MapScale = 0.3f;
    g_MapTargetScale = c.scale;
    game.TearDown();

    std::vector<std::wstring> logged;
    for (const std::wstring& l : log.Lines())
      if (std::find(steps.begin(), steps.end(), l) != steps.end()) logged.push_back(l);
    EXPECT_EQ(logged, steps);
    EXPECT_EQ(screens.fontsLost, 1);
    EXPECT_EQ(g_TextureSlots[10].mode(), 0);
    EXPECT_NE(g_TextureSlots[11].texture(), nullptr);
    EXPECT_EQ(game.savedGameVersion, -1.0f);
    EXPECT_EQ(game.GetGameState(), 15);
    cIniFile saved;
    ASSERT_TRUE(saved.Load(L"Settings.ini"));
    EXPECT_EQ(saved.GetInt("MapDisplay/Zoom", -1), c.savedZoom);
    // The panels went before the map they show.
    EXPECT_EQ(g_asked, std::vector<std::string>{"release panels"});
  }
  g_MapScale = oldScale;
  g_MapTargetScale = oldTarget;
  g_Settings.mapZoom = 1.0f;
  g_TextureSlots[11].Release();
}

TEST(GameState, FrameClearsBehindTheMinimapAndTheInformationBarBeforeThePanels) {
  RecordedScreens screens;
  TestGame tg(std::vector<worldtest::sCountrySpec>(1, worldtest::sCountrySpec{1}));
  DrawRecorder rec;
  Device device(nullptr, nullptr, 1024, 768);
  device.SetRecorder(&rec);
  tg.game().Render(&device, 0.016f);
  const auto clears = rec.OfKind(DrawRecord::kClearRect);
  ASSERT_EQ(clears.size(), 2u);
  // The minimap's frame: 2 pixels out on the left and top, 4 on the right and bottom.
  EXPECT_EQ(std::vector<int>({clears[0].rect.left, clears[0].rect.top, clears[0].rect.right, clears[0].rect.bottom}),
            std::vector<int>({98, 48, 304, 204}));
  EXPECT_EQ(std::vector<int>({clears[1].rect.left, clears[1].rect.top, clears[1].rect.right, clears[1].rect.bottom}),
            std::vector<int>({0, 700, 1024, 768}));
  for (const auto& c : clears) EXPECT_EQ(c.color, 0xFF000000u);
  EXPECT_EQ(g_asked, std::vector<std::string>{"render panels"});
}

}  // namespace
