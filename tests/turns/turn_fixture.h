// Games for the turn tests: countries by side and strength, or the bundled
// scenario's countries; hooks that record what the hand-over shows and
// saves; computer opponents that a test steers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ai/country_ai.h"
#include "platform/text.h"
#include "rules/turn_order.h"
#include "world/game_saving.h"
#include "world/game_screens.h"
#include "rules/worker_thread.h"
#include "shell/csv_reader.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "world/game_fixture.h"
#include "test_limits.h"

namespace turntest {

// A country of the given side and political strength.
inline worldtest::sCountrySpec Spec(int alliance, int strength, bool human = false, int flags = 0) {
  worldtest::sCountrySpec s;
  s.alliance = alliance;
  s.politicalStrength = strength;
  s.human = human;
  s.specialFlags = flags;
  return s;
}

using worldtest::sCountrySpec;

// Loads texts into the game's text base through a language file written
// here, in the text base's own format.
inline void LoadTexts(const std::string& path, const std::vector<std::pair<std::string, std::wstring>>& texts) {
  std::string out(1, '\x5A');
  const uint64_t count = texts.size();
  for (int i = 0; i < 8; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  for (const auto& [key, value] : texts) {
    out += static_cast<char>(key.size());
    out += key;
    const std::string u = text::WideToUtf16LE(value);
    out += static_cast<char>((u.size() / 2) & 0xFF);
    out += static_cast<char>((u.size() / 2) >> 8);
    out += u;
  }
  testutil::WriteBytes(path, out);
  TextBase().Load(path, true);
}

// Every hand-over effect as "name@state", in the order they happened.
class RecordingHooks : public cGameScreens, public cGameSaving {
public:
  RecordingHooks() {
    SetGameScreens(this);
    SetGameSaving(this);
  }
  ~RecordingHooks() override {
    SetGameScreens(nullptr);
    SetGameSaving(nullptr);
  }

  void RefreshInfoPanel() override {
    Add("refresh");
    if (onRefresh) onRefresh();
  }
  void LockInfoPanel() override { Add("lock"); }
  void UnlockInfoPanel() override { Add("unlock"); }
  void UpdateDateLabel() override {
    Add("date");
    if (onDateLabel) onDateLabel();
  }
  void ShowNewTurnDialog(int countryId) override {
    EXPECT_TRUE(GameLockHeldByCaller() || !TheGameLock().active.load());
    Add("newturn:" + std::to_string(countryId));
  }
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int /*style*/) override {
    Add("message");
    std::lock_guard lk(m_);
    messageBody = body;
    messageTitle = title;
  }
  bool SaveGame(const std::wstring& name, bool quiet) override {
    Add("save:" + text::WideToUtf8(name) + (quiet ? ":quiet" : ""));
    return true;
  }
  bool SavePbemGame(const std::wstring& name) override {
    Add("pbemsave:" + text::WideToUtf8(name));
    return pbemSaveWorks;
  }

  std::vector<std::string> Events() {
    std::lock_guard lk(m_);
    return events_;
  }
  void Clear() {
    std::lock_guard lk(m_);
    events_.clear();
  }

  bool pbemSaveWorks = true;
  std::wstring messageBody, messageTitle;
  std::function<void()> onDateLabel;  // runs on the worker at each impulse end
  std::function<void()> onRefresh;    // runs at every refresh of the bar, on either thread

private:
  void Add(const std::string& e) {
    std::lock_guard lk(m_);
    events_.push_back(e + "@" + std::to_string(g_Game ? g_Game->GetGameState() : -1));
  }
  std::mutex m_;
  std::vector<std::string> events_;
};

// A computer opponent whose turn the test decides; counts its turns.
class ScriptedAI : public cCountryAI {
public:
  explicit ScriptedAI(cCountry* c) : cCountryAI(c) {}
  void PlayTurn() override {
    ++turns;
    if (turn) turn(*country());
  }
  std::atomic<int> turns{0};
  std::function<void(cCountry&)> turn;
};

// The game lock switched on, as in the running program.
class LiveGameLock {
public:
  LiveGameLock() { CreateGameLock(); }
  ~LiveGameLock() { DeleteGameLock(); }
};

class TurnGame : public worldtest::TestGame {
public:
  explicit TurnGame(const std::vector<sCountrySpec>& specs, std::initializer_list<std::string> rows = {"....", "...."})
      : TestGame(specs, rows) {
    AddAIs();
    // A long game: the clock never ends it in a test.
    game().turnsLeft = 1000;
  }
  // The bundled scenario's countries with every one under computer control.
  struct FromScenario {};
  explicit TurnGame(FromScenario) : TestGame({}) {
    cCsvReader csv(std::string(CORVANEL_SOURCE_DIR) + "/data/scenarios/Europe1939/countries.csv");
    while (!csv.AtEnd()) {
      csv.ReadRecord(true);
      if (csv.FieldCount() < 69 || csv.Field(0).empty() || csv.Field(0)[0] == L'#') continue;
      cCountry* c = new cCountry();
      c->id = std::stoi(csv.Field(0));
      c->isActive = csv.Field(1) == L"1";
      c->name = csv.Field(2);
      c->alliance = std::stoi(csv.Field(7));
      c->politicalStrength = std::stoi(csv.Field(11));
      c->humanControlled = false;
      c->pbemPlayerId = std::stoi(csv.Field(62));
      c->specialFlags = std::stoi(csv.Field(68));
      c->rules = game().rules;
      game().countries.push_back(c);
    }
    game().relations.Reset(static_cast<int>(game().countries.size()));
    AddAIs();
    game().turnsLeft = 1000;
  }
  ~TurnGame() {
    // The worker goes before the game it plays.
    StopWorkerThread();
  }

  // A human country that never acts (its political strength is below any
  // that takes a turn) and is at peace: an all-computer game goes on, since
  // a game without an active human country is over.
  cCountry& AddIdleHuman() {
    cCountry* c = new cCountry();
    c->id = static_cast<int>(game().countries.size()) + 1;
    c->name = L"Watcher";
    c->isActive = true;
    c->humanControlled = true;
    c->politicalStrength = -5;
    c->rules = game().rules;
    game().countries.push_back(c);
    game().countryAIs.push_back(new ScriptedAI(c));
    game().relations.Reset(c->id);
    return *c;
  }

  ScriptedAI& ai(int id) { return *static_cast<ScriptedAI*>(game().countryAIs[id - 1]); }
  void Act(int id) { game().controller.country = id ? &country(id) : nullptr; }

  cJednostkaLadowa* Land(int countryId, int x, int y, int ap, int startAp) {
    auto u = std::make_unique<cJednostkaLadowa>();
    cJednostkaLadowa* raw = u.get();
    raw->country = countryId;
    raw->x = x;
    raw->y = y;
    raw->actionPoints = ap;
    raw->startingActionPoints = startAp;
    hex(x, y).unit = raw;
    game().landUnits.push_back(std::move(u));
    return raw;
  }

  // Waits (without sleeping a set time) until the game reaches the state.
  bool WaitForState(int state, std::chrono::seconds limit = testutil::Seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (game().GetGameState() != state) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }

private:
  void AddAIs() {
    for (cCountry* c : game().countries) game().countryAIs.push_back(new ScriptedAI(c));
  }
};

}  // namespace turntest
