// The same save and the same seed give the same computer impulse: a saved
// demo game is played one impulse by the computer twice, each time in a fresh
// game, and the two saves made after it are equal byte for byte. A game saved
// and loaded plays on as the game that went on: the same impulses, the same
// log and the same saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ai_whole_game_fixture.h"
#include "files/game_saver.h"
#include "files/game_lifetime.h"
#include "world/city.h"
#include "world/game_date.h"
#include "world/game_saving.h"
#include "worker_stop.h"

namespace {

namespace fs = std::filesystem;

std::tm FixedClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 21;
  return t;
}

std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = testutil::ReadBytes(e.path().string());
  }
  return out;
}

class ComputerImpulseRepeats : public aiwhole::AllComputerGame {
public:
  void SetUp() override {
    AllComputerGame::SetUp();
    SetSaveClock(&FixedClock);
  }
  void TearDown() override {
    SetSaveClock(nullptr);
    AllComputerGame::TearDown();
  }

  // From the save "Start", in a fresh game: one computer impulse with the
  // worker seeded, then the save "After"; its files.
  std::map<std::string, std::string> PlayFromStart() {
    std::map<std::string, std::string> none;
    StopWorkerThread();
    DeleteTheGame();
    SetWorkerSeed(1939);
    Start(eGameFolder::Save, L"Start");
    if (::testing::Test::HasFatalFailure()) return none;
    if (!PlayImpulse()) {
      ADD_FAILURE() << "the seat's turn came back";
      return none;
    }
    EXPECT_TRUE(testutil::WorkerStops());
    EXPECT_TRUE(GameSaving().SaveGame(L"After", true));
    return FolderBytes(log_.dir().path() / "data/save/After");
  }
};

// Where two saves differ, one failure per file.
void ExpectSameSaves(const std::map<std::string, std::string>& first,
                     const std::map<std::string, std::string>& second) {
  for (const auto& [file, bytes] : first) {
    auto it = second.find(file);
    if (it == second.end()) {
      ADD_FAILURE() << file << " is missing from the second save";
      continue;
    }
    if (it->second == bytes) continue;
    size_t at = 0;
    while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
    ADD_FAILURE() << file << " differs at byte " << at << ": \"" << bytes.substr(at > 40 ? at - 40 : 0, 120)
                  << "\" against \"" << it->second.substr(at > 40 ? at - 40 : 0, 120) << "\"";
  }
  EXPECT_EQ(first.size(), second.size());
}

// The log's lines about the game. Those that time the work or a wait differ
// from run to run, and those of the lock, of the dialogs waited for and of
// the state fall between the two threads' lines in any order.
std::vector<std::wstring> GameLines(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> out;
  for (const std::wstring& line : lines) {
    if (line.starts_with(L"PERFORMANCE:") || line.starts_with(L"S: ") || line.starts_with(L"AC:") ||
        line.starts_with(L"RC:") || line.starts_with(L"WBC:") || line.starts_with(L"---- Game state = "))
      continue;
    out.push_back(line);
  }
  return out;
}

// What a game did in the impulses after a save: each impulse's log and the
// save made after the last.
struct sPlayedOn {
  std::vector<std::vector<std::wstring>> logs;
  std::map<std::string, std::string> save;
};

class SavedGamePlaysOn : public ComputerImpulseRepeats {
public:
  // Plays impulses with the worker as it stands, then saves as `name`.
  sPlayedOn PlayOn(int impulses, const std::wstring& name) {
    sPlayedOn out;
    for (int i = 0; i < impulses; ++i) {
      if (!PlayImpulse()) {
        ADD_FAILURE() << "impulse " << i + 1 << " did not come back to the seat";
        return out;
      }
      out.logs.push_back(GameLines(log_.Lines()));
    }
    EXPECT_TRUE(testutil::WorkerStops());
    EXPECT_TRUE(GameSaving().SaveGame(name, true));
    out.save = FolderBytes(log_.dir().path() / "data/save" / name);
    return out;
  }

  // The game that went on: saved as `name` where it stands, then played on
  // with the worker seeded afresh.
  sPlayedOn SaveAndGoOn(const std::wstring& name, int impulses) {
    EXPECT_TRUE(testutil::WorkerStops());
    EXPECT_TRUE(GameSaving().SaveGame(name, true));
    SetWorkerSeed(kSeedAfterSave);
    EXPECT_EQ(StartWorkerThread(), 0);
    return PlayOn(impulses, L"WentOn");
  }

  // The same save loaded into a fresh game with the same seed and started
  // as the player starts it, then played on.
  sPlayedOn LoadAndGoOn(const std::wstring& name, int impulses) {
    const std::wstring seat = seat_->name;
    StopWorkerThread();
    DeleteTheGame();
    SetWorkerSeed(kSeedAfterSave);
    Start(eGameFolder::Save, name, seat);
    if (::testing::Test::HasFatalFailure()) return {};
    // Saved again at once, the loaded game is the save it came from, byte
    // for byte (the clock of saving is held still).
    EXPECT_TRUE(testutil::WorkerStops());
    EXPECT_TRUE(GameSaving().SaveGame(L"Again", true));
    ExpectSameSaves(FolderBytes(log_.dir().path() / "data/save" / name),
                    FolderBytes(log_.dir().path() / "data/save/Again"));
    EXPECT_EQ(StartWorkerThread(), 0);
    return PlayOn(impulses, L"Loaded");
  }

  // The game saved at the seat's turn, with `seat` seated, after two
  // impulses: it plays several more after a load as the game that went on.
  // ThreadSanitizer watches the threads as well in one impulse either side.
  void ExpectTheLoadedGameToPlayOn(const wchar_t* seat) {
    const int before = aiwhole::kUnderThreadSanitizer ? 1 : 2, after = aiwhole::kUnderThreadSanitizer ? 1 : 3;
    SetWorkerSeed(1939);
    ASSERT_NO_FATAL_FAILURE(Start(eGameFolder::Scenario, L"Europe1939", seat));
    for (int i = 0; i < before; ++i) ASSERT_TRUE(PlayImpulse());
    const sPlayedOn wentOn = SaveAndGoOn(L"Mid", after);
    ASSERT_FALSE(wentOn.save.empty());
    const sPlayedOn loaded = LoadAndGoOn(L"Mid", after);
    ASSERT_FALSE(loaded.save.empty());
    SetWorkerSeed(-1);
    ExpectSamePlay(wentOn, loaded);
  }

  static void ExpectSamePlay(const sPlayedOn& wentOn, const sPlayedOn& loaded) {
    ASSERT_EQ(wentOn.logs.size(), loaded.logs.size());
    for (size_t i = 0; i < wentOn.logs.size(); ++i) {
      const auto& a = wentOn.logs[i];
      const auto& b = loaded.logs[i];
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      if (at == a.size() && at == b.size()) continue;
      ADD_FAILURE() << "the log of impulse " << i + 1 << " parts at line " << at + 1 << ": \""
                    << (at < a.size() ? text::WideToUtf8(a[at]) : "(end)") << "\" against \""
                    << (at < b.size() ? text::WideToUtf8(b[at]) : "(end)") << "\"";
    }
    ExpectSameSaves(wentOn.save, loaded.save);
  }

  // A free hex beside or on a city of an active computer country: the first
  // in the city list, so that it does not hang on the demo's numbers.
  static bool FindPlace(cCountry*& owner, int& x, int& y) {
    cGame& game = *g_Game;
    for (const auto& city : game.cities) {
      if (city->type == cCity::kResources || !game.map->IsInside(city->x, city->y)) continue;
      cCountry* c = game.GetCountry(game.map->GetHex(city->x, city->y)->controller);
      if (!c || !c->isActive || c->IsDummy() || c->humanControlled) continue;
      std::tie(x, y) = city->FindFreeHexForUnit(c->id);
      if (x < 0) continue;
      owner = c;
      return true;
    }
    return false;
  }

  // A harbour as the computer builds one; its id.
  static int BuildHarbour(const cCountry& owner, int x, int y, int monthsLeft) {
    cGame& game = *g_Game;
    cGameLockGuard lock;
    auto m = std::make_unique<cMulberry>();
    m->country = owner.id;
    m->SetType(UNIT_MULBERRY);
    m->SetName(L"Artificial harbour");
    m->level = 1;
    m->monthsLeft = monthsLeft;
    // Its fixed values through its own setters.
    m->SetStrength(-1);
    m->SetSupply(-1);
    m->SetSupplySourceX(-1);
    m->SetSupplySourceY(-1);
    m->SetMaxActionPoints(-1);
    m->ResetActionPoints();
    m->RecalculateEffectiveness();
    m->visibility = 6;
    m->x = x;
    m->y = y;
    const int id = m->id;
    game.map->GetHex(x, y)->unit = m.get();
    game.landUnits.push_back(std::move(m));
    return id;
  }

  static constexpr int64_t kSeedAfterSave = 1945;
};

}  // namespace

// Saved at the turn of a country in the middle of the impulse, and at the
// turn of the last one before the computer's dummy closes it, the game plays
// on after a load as the game that went on: the same log of each impulse and
// the same bytes in every file of the save made after them.
TEST_F(SavedGamePlaysOn, AGameSavedInMidImpulsePlaysOnAfterALoadAsTheGameThatWentOn) {
  ExpectTheLoadedGameToPlayOn(kMidImpulseSeat);
}

TEST_F(SavedGamePlaysOn, AGameSavedAtAnImpulsesEndPlaysOnAfterALoadAsTheGameThatWentOn) {
  ExpectTheLoadedGameToPlayOn(kImpulseEndSeat);
}

// Saved in the middle of a month, the harbours have aged for this month
// already: the next end of impulse leaves a harbour with a month to go.
TEST_F(SavedGamePlaysOn, AHarbourSavedInMidMonthAgesOnlyWhenTheMonthIsOver) {
  SetWorkerSeed(1939);
  ASSERT_NO_FATAL_FAILURE(Start());
  cGame& game = *g_Game;
  // Mid-month: this month's ageing done and an impulse of it still to come.
  for (int i = 0; i < 12 && (game.date.month != game.lastMulberryAgeingMonth ||
                             game.date.impulse >= sGameDate::ImpulsesInMonth(game.rules, game.date.month));
       ++i)
    ASSERT_TRUE(PlayImpulse());
  ASSERT_EQ(game.lastMulberryAgeingMonth, game.date.month);
  ASSERT_TRUE(testutil::WorkerStops());
  cCountry* owner = nullptr;
  int x = -1, y = -1;
  ASSERT_TRUE(FindPlace(owner, x, y));
  const int harbourId = BuildHarbour(*owner, x, y, 1);
  ASSERT_EQ(StartWorkerThread(), 0);
  const sPlayedOn wentOn = SaveAndGoOn(L"Mid", 1);
  ASSERT_FALSE(wentOn.save.empty());
  const sPlayedOn loaded = LoadAndGoOn(L"Mid", 1);
  ASSERT_FALSE(loaded.save.empty());
  SetWorkerSeed(-1);
  ExpectSamePlay(wentOn, loaded);
  // Still the same month: the harbour stands in both.
  ASSERT_EQ(g_Game->date.month, g_Game->lastMulberryAgeingMonth);
  const auto& units = g_Game->landUnits;
  EXPECT_TRUE(std::any_of(units.begin(), units.end(), [&](const auto& u) { return u->id == harbourId; }));
}

// A unit bought and deployed from the reserve this turn has no action points
// and has made its move: after a load it neither moves again nor digs in.
// The game, with a harbour built as well, saves again to the same bytes.
TEST_F(SavedGamePlaysOn, AUnitDeployedFromTheReserveKeepsItsMoveMade) {
  SetWorkerSeed(1939);
  ASSERT_NO_FATAL_FAILURE(Start());
  cGame& game = *g_Game;
  ASSERT_TRUE(PlayImpulse());
  ASSERT_TRUE(testutil::WorkerStops());
  cCountry* owner = nullptr;
  int x = -1, y = -1;
  ASSERT_TRUE(FindPlace(owner, x, y));
  cJednostkaLadowa* unit = nullptr;
  {
    cGameLockGuard lock;
    auto u = std::make_unique<cJednostkaLadowa>();  // new: no action points yet
    u->country = owner->id;
    u->SetType(UNIT_INFANTRY_DIVISION);
    u->SetName(L"Fresh Division");
    u->level = 1;
    u->inReserve = true;
    unit = u.get();
    game.reservePool.push_back(std::move(u));
  }
  ASSERT_TRUE(unit->DeployAt(x, y));
  {
    // As the computer's deployment leaves it.
    cGameLockGuard lock;
    unit->UpdateVisibilityFor(game.humanViewCountry);
  }
  ASSERT_TRUE(unit->movedWithoutActionPoints);
  ASSERT_EQ(unit->startingActionPoints, 0);
  const int unitId = unit->id;
  ASSERT_TRUE(FindPlace(owner, x, y));
  BuildHarbour(*owner, x, y, owner->rules.Int(135, 4));
  ASSERT_EQ(StartWorkerThread(), 0);
  const sPlayedOn wentOn = SaveAndGoOn(L"Deployed", 1);
  ASSERT_FALSE(wentOn.save.empty());
  const sPlayedOn loaded = LoadAndGoOn(L"Deployed", 1);
  ASSERT_FALSE(loaded.save.empty());
  SetWorkerSeed(-1);
  ExpectSamePlay(wentOn, loaded);
  const auto& units = g_Game->landUnits;
  EXPECT_TRUE(std::any_of(units.begin(), units.end(), [&](const auto& u) { return u->id == unitId; }));
}

TEST_F(ComputerImpulseRepeats, TheSameSaveAndSeedGiveTheSameImpulse) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(testutil::WorkerStops());
  ASSERT_TRUE(GameSaving().SaveGame(L"Start", true));

  const auto first = PlayFromStart();
  ASSERT_FALSE(first.empty());
  const auto second = PlayFromStart();
  ASSERT_FALSE(second.empty());
  SetWorkerSeed(-1);

  EXPECT_NE(first, FolderBytes(log_.dir().path() / "data/save/Start")) << "the impulse changed the game";
  ExpectSameSaves(first, second);
}
