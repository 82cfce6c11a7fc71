// The demo scenario's own events in the built game folder: they load with
// every text found in the English texts, and three impulse ends played by the
// computer alone fire each of them at most once, with nothing logged as an
// error or as missing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "events/first_option_screens.h"
#include "files/demo_load_fixture.h"
#include "platform/text.h"
#include "screens_scope.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"

namespace {

constexpr const char* kBuiltTexts = CORVANEL_BINARY_DIR "/game/lang_ENG.db";

class DemoEventsTest : public demoload::GameLoaderTest {
public:
  void SetUp() override {
    demoload::GameLoaderTest::SetUp();
    ASSERT_TRUE(TextBase().Load(kBuiltTexts, true)) << kBuiltTexts;
  }
  void TearDown() override {
    demoload::GameLoaderTest::TearDown();
    TextBase().Clear();
  }
  const cEventManager& Events() const { return *g_Game->eventManager; }
};

// The ids of "Firing..." lines in the order they were logged.
std::vector<int> FiredIds(const std::vector<std::wstring>& lines) {
  const std::wstring head = L"Condition for event with ID=", tail = L" is true. Firing...";
  std::vector<int> ids;
  for (const std::wstring& line : lines) {
    if (line.starts_with(head) && line.ends_with(tail))
      ids.push_back(std::stoi(line.substr(head.size(), line.size() - head.size() - tail.size())));
  }
  return ids;
}

// A text still reading as a key was not found in the English texts.
bool LooksLikeKey(const std::wstring& text) { return text.empty() || text.starts_with(L"ev_"); }

TEST_F(DemoEventsTest, EveryEventOfTheDemoLoadsWithItsTextsFromTheTextBase) {
  ASSERT_EQ(Load(), -1);
  std::set<int> countries, visibleFor;
  int choices = 0;
  for (const cEvent& e : Events().events) {
    SCOPED_TRACE(e.eventID);
    EXPECT_FALSE(LooksLikeKey(e.title)) << text::WideToUtf8(e.title);
    EXPECT_FALSE(LooksLikeKey(e.description)) << text::WideToUtf8(e.description);
    for (const sEventOption& o : e.options) {
      EXPECT_FALSE(LooksLikeKey(o.description)) << text::WideToUtf8(o.description);
      EXPECT_FALSE(LooksLikeKey(o.tooltip)) << text::WideToUtf8(o.tooltip);
    }
    countries.insert(e.countryID);
    if (e.visibleByPlayer) visibleFor.insert(e.countryID);
    choices += e.GetOptionCount() >= 2 ? 1 : 0;
  }
  EXPECT_GE(Events().events.size(), 8u);
  EXPECT_GE(countries.size(), 4u);
  EXPECT_GE(choices, 4);
  const cGame& game = *g_Game;
  for (const wchar_t* name : {L"Germany", L"United Kingdom", L"France", L"Soviet Union"}) {
    bool found = false;
    for (const cCountry* c : game.countries) found = found || (c->name == name && visibleFor.count(c->id));
    EXPECT_TRUE(found) << text::WideToUtf8(name) << " meets an event of its own";
  }
}

// Whichever major country the player takes, the end of his first impulse
// asks him its own events and no other country's.
TEST_F(DemoEventsTest, ThePlayerOfEachMajorCountryIsAskedItsOwnEventsAtTheFirstImpulsesEnd) {
  struct Case {
    int country;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {1, {1001, 1003, 1004, 1005}}, {3, {1006}}, {4, {1007}}, {5, {1010}}, {6, {1008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    ASSERT_EQ(Load(), -1);
    cGame& game = *g_Game;
    for (cCountry* country : game.countries) country->humanControlled = country->id == c.country;
    cFirstOptionScreens screens;
    {
      cScreensScope scope(&screens);
      game.CheckEvents();
    }
    EXPECT_EQ(screens.shown, c.shown);
    DeleteTheGame();
  }
}

TEST_F(DemoEventsTest, ThreeImpulseEndsPlayedByTheComputerFireEachEventOnceAndLogNoError) {
  SeedRandom(1939);
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  // The game is over once no human country is left: the dummy country that
  // closes every impulse, which has neither units nor events, stands in for
  // a player who only watches.
  for (cCountry* c : game.countries) c->humanControlled = c->politicalStrength == -1;
  ASSERT_TRUE(game.HasActiveHumanCountry());
  // The scratch folder has the scenario but not the skins' tables, which the
  // load misses with errors of its own.
  const size_t loaded = log_.Lines().size();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    game.SetGameState(kStateTurnEnded);
    EXPECT_EQ(game.EndImpulse(true), 0);
    ASSERT_FALSE(game.gameOver.load());
  }
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();

  const std::vector<std::wstring> lines = log_.Lines();
  std::map<int, int> fired;
  for (int id : FiredIds(lines)) ++fired[id];
  // Every event of September fires in the first check; the mobilised army
  // waits for October.
  std::set<int> ids;
  for (const auto& [id, n] : fired) {
    EXPECT_EQ(n, 1) << "event " << id << " fired again";
    ids.insert(id);
  }
  EXPECT_EQ(ids, (std::set<int>{1001, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010}));
  // Each answer stays in its flag, so nothing asks twice; the computer never
  // takes an option weighted 0.
  for (int flag : {100, 102, 103, 104, 105, 106, 107, 108, 109}) {
    SCOPED_TRACE(flag);
    EXPECT_GE(game.flags[flag], 1);
    EXPECT_LE(game.flags[flag], 2);
  }
  EXPECT_EQ(game.flags[101], 0);
  for (size_t i = loaded; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
    EXPECT_EQ(line.find(L"not available yet"), std::wstring::npos) << text::WideToUtf8(line);
  }
}

}  // namespace
