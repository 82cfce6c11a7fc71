// Saving the demo game: a save made after a battle and a full end of impulse
// loads back and saves to the same bytes, a failure at any step leaves the
// previous save as it was, and save names become one folder of data/save or
// nothing.
#include "files/game_lifetime.h"
#include "files/game_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/fatal_catch.h"
#include "files/game_loader.h"
#include "platform/text.h"
#include "world/assault_plan.h"
#include "rules/turn_order.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "units/convoy_manager.h"
#include "units/land_unit.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSaverDemo = fs::path(CORVANEL_BINARY_DIR) / "game/data/scenarios/Europe1939";

std::tm SaverFixedClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 5;
  t.tm_min = 30;
  return t;
}

using tFolderBytes = std::map<std::string, std::string>;

// Every file of a folder (and of its sub-folders) by its relative name.
tFolderBytes FolderBytes(const fs::path& folder) {
  tFolderBytes out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = testutil::ReadBytes(e.path().string());
  }
  return out;
}

// The entries of data/save whose names start with a dot.
std::vector<std::string> HiddenEntries(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] == '.') out.push_back(name);
  }
  return out;
}

// What the player is told: the text dialogs the saver opens.
struct SaverScreens : cGameScreens {
  void ShowTextDialog(const std::wstring& title, const std::wstring& body, int) override {
    dialogs.push_back(title + L"|" + body);
  }
  std::vector<std::wstring> dialogs;
};

// One failure the hook injects: the step and the name it fails at.
eSaveStep g_failStep = eSaveStep::kFile;
std::wstring g_failName;
std::vector<std::wstring> g_failAlso;
bool FailOneStep(eSaveStep step, std::wstring_view name) {
  if (step != g_failStep) return false;
  if (name == g_failName) return true;
  for (const std::wstring& also : g_failAlso)
    if (name == also) return true;
  return false;
}

// The built demo in a scratch working folder, loaded as a new game, with the
// save clock fixed and the saver's messages recorded.
class SaverDemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSaverDemo / "map.hxm")) << "the game folder is built with the tests";
    fs::create_directories(Root() / "data/scenarios");
    fs::copy(kSaverDemo, Root() / "data/scenarios/Europe1939", fs::copy_options::recursive);
    SetGameScreens(&screens_);
    SetSaveClock(&SaverFixedClock);
    ASSERT_EQ(Load(eGameFolder::Scenario, L"Europe1939"), -1);
  }
  void TearDown() override {
    SetSaveFailureHook(nullptr);
    SetSaveClock(nullptr);
    DeleteTheGame();
    SetGameScreens(nullptr);
  }

  fs::path Root() const { return log_.dir().path(); }
  fs::path SaveRoot() const { return Root() / "data/save"; }

  int Load(eGameFolder where, const std::wstring& name) {
    testutil::CatchFatalExit catcher;
    try {
      LoadGame(MakeLoadRequest(where, name));
    } catch (const testutil::FatalExitCalled& e) {
      return e.code;
    }
    return -1;
  }

  // A German land unit next to a Polish one fights it, after war is declared.
  void FightABattle() {
    cGame& game = *g_Game;
    game.relations.SetWar(1, 5, true);
    game.relations.SetWar(5, 1, true);
    for (const auto& d : game.landUnits) {
      if (d->country != 5 || !d->IsOnMap()) continue;
      for (int dir = 0; dir < 6; ++dir) {
        sHex* hex = game.map->GetNeighbourHex(d->x, d->y, dir);
        auto* a = hex ? dynamic_cast<cJednostkaLadowa*>(hex->unit) : nullptr;
        if (!a || a->country != 1) continue;
        sAssaultPlan plan;
        plan.targetX = d->x;
        plan.targetY = d->y;
        plan.defender = d.get();
        plan.SetAttacker(dir, a);
        sCombatResult result;
        SeedRandom(7);
        ASSERT_TRUE(plan.ResolveBattle(&result));
        return;
      }
    }
    FAIL() << "no German unit stands next to a Polish one";
  }

  testutil::LogCapture log_;
  SaverScreens screens_;
};

TEST_F(SaverDemoTest, ASaveLoadsBackAndSavesToTheSameBytes) {
  ASSERT_NO_FATAL_FAILURE(FightABattle());
  g_Game->EndImpulse(true);
  const int reports = g_Game->reportManager->GetCount();
  ASSERT_GT(reports, 0);
  const sGameDate date = g_Game->date;

  ASSERT_TRUE(GameSaving().SaveGame(L"First", true));
  const tFolderBytes first = FolderBytes(SaveRoot() / "First");
  EXPECT_EQ(first.size(), 24u);
  EXPECT_TRUE(screens_.dialogs.empty()) << "a quiet save tells nothing";
  EXPECT_EQ(first.at("Info.ini").find("PBEMGameName"), std::string::npos);

  ASSERT_EQ(Load(eGameFolder::Save, L"First"), -1);
  EXPECT_EQ(g_Game->gameMode, 2);
  EXPECT_EQ(g_Game->reportManager->GetCount(), reports);
  EXPECT_EQ(g_Game->date.impulse, date.impulse);
  EXPECT_EQ(g_Game->date.month, date.month);
  size_t convoys = 0;
  for (const auto& list : g_Game->convoyManager->convoys) convoys += list.size();
  EXPECT_EQ(convoys, 3u) << "the demo's convoys come through the save";

  ASSERT_TRUE(GameSaving().SaveGame(L"Second", false));
  const tFolderBytes second = FolderBytes(SaveRoot() / "Second");
  ASSERT_EQ(second.size(), first.size());
  for (const auto& [file, bytes] : first) EXPECT_TRUE(second.at(file) == bytes) << file << " differs";
  // No text base here: the dialog shows its keys.
  EXPECT_EQ(screens_.dialogs, std::vector<std::wstring>{L"save_game|save_game_successfull"});
  EXPECT_TRUE(HiddenEntries(SaveRoot()).empty());
}

// A failure at any file, at a flush or at the swap: false, the player told,
// the previous save byte for byte, no new folder left.
TEST_F(SaverDemoTest, AFailedSaveLeavesThePreviousOneAsItWas) {
  ASSERT_TRUE(GameSaving().SaveGame(L"Kept", true));
  testutil::WriteBytes((SaveRoot() / "Kept/notes.txt").string(), "the modder's own");
  const tFolderBytes before = FolderBytes(SaveRoot() / "Kept");
  ++g_Game->turnCounter;  // the next save differs

  struct Case {
    eSaveStep step;
    std::wstring name;
    std::vector<std::wstring> also;
  };
  std::vector<Case> cases;
  for (const auto& [file, bytes] : before) {
    if (file != "notes.txt") cases.push_back({eSaveStep::kFile, text::Utf8ToWide(file), {}});
  }
  ASSERT_EQ(cases.size(), 24u);
  cases.push_back({eSaveStep::kFlushFile, L"land_units.csv", {}});
  cases.push_back({eSaveStep::kFlushFolder, L".Kept.saving", {}});
  cases.push_back({eSaveStep::kSwap, L"exchange", {L"aside"}});
  cases.push_back({eSaveStep::kSwap, L"exchange", {L"in"}});
  SetSaveFailureHook(&FailOneStep);
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.name));
    g_failStep = c.step;
    g_failName = c.name;
    g_failAlso = c.also;
    screens_.dialogs.clear();
    EXPECT_FALSE(GameSaving().SaveGame(L"Kept", true));
    EXPECT_TRUE(FolderBytes(SaveRoot() / "Kept") == before);
    EXPECT_TRUE(HiddenEntries(SaveRoot()).empty());
    ASSERT_EQ(screens_.dialogs.size(), 1u) << "a failed autosave is told";
    EXPECT_NE(screens_.dialogs[0].find(L"save_game_failed"), std::wstring::npos);
  }

  // Without the one-step exchange the two renames do it, and the modder's
  // file stays.
  g_failStep = eSaveStep::kSwap;
  g_failName = L"exchange";
  g_failAlso.clear();
  ASSERT_TRUE(GameSaving().SaveGame(L"Kept", true));
  const tFolderBytes after = FolderBytes(SaveRoot() / "Kept");
  EXPECT_NE(after.at("Info.ini"), before.at("Info.ini"));
  EXPECT_EQ(after.at("notes.txt"), "the modder's own");
  EXPECT_TRUE(HiddenEntries(SaveRoot()).empty());
}

TEST_F(SaverDemoTest, AFailedAutosaveIsToldAndTheTurnGoesOn) {
  g_failStep = eSaveStep::kFile;
  g_failName = L"cities.csv";
  g_failAlso.clear();
  SetSaveFailureHook(&FailOneStep);
  EXPECT_FALSE(AutosaveGame());
  ASSERT_EQ(screens_.dialogs.size(), 1u);
  EXPECT_FALSE(fs::exists(SaveRoot() / "autosave"));
  EXPECT_TRUE(HiddenEntries(SaveRoot()).empty());
  SetSaveFailureHook(nullptr);
  EXPECT_TRUE(AutosaveGame());
  EXPECT_TRUE(fs::exists(SaveRoot() / "autosave/Info.ini")) << "the text base is not loaded: the key is the name";
}

// What a crash left beside a save is cleared by the next save of that name,
// and a save set aside but never replaced comes back first.
TEST_F(SaverDemoTest, ACrashsLeftoversAreClearedAtTheNextSave) {
  fs::create_directories(SaveRoot() / ".Kept.saving");
  testutil::WriteBytes((SaveRoot() / ".Kept.saving/cities.csv").string(), "half");
  fs::create_directories(SaveRoot() / ".Kept.old");
  testutil::WriteBytes((SaveRoot() / ".Kept.old/notes.txt").string(), "kept");
  ASSERT_TRUE(GameSaving().SaveGame(L"Kept", true));
  EXPECT_TRUE(HiddenEntries(SaveRoot()).empty());
  EXPECT_EQ(testutil::ReadBytes((SaveRoot() / "Kept/notes.txt").string()), "kept");
  EXPECT_NE(testutil::ReadBytes((SaveRoot() / "Kept/cities.csv").string()), "half");
}

TEST_F(SaverDemoTest, SaveNamesBecomeOneFolderOrNothing) {
  const std::wstring sixty(60, L'x');
  struct Case {
    std::wstring name;
    std::wstring folder;  // empty: refused
  };
  const Case cases[] = {
      {L"..", L""},
      {L".", L""},
      {L"a/b", L""},
      {L"a\\b", L""},
      {L"", L""},
      {L"   ", L""},
      {L".hidden", L""},
      {L"tab\there", L""},
      {L"%s%n", L"%s%n"},
      {L"  Spring 1940 ", L"Spring 1940"},
      {sixty, std::wstring(54, L'x')},
      {std::wstring(53, L'y') + L" z", std::wstring(53, L'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.name));
    EXPECT_EQ(cGameSaver::SaveFolderName(c.name), c.folder);
    screens_.dialogs.clear();
    EXPECT_EQ(GameSaving().SaveGame(c.name, true), !c.folder.empty());
    if (c.folder.empty()) {
      EXPECT_EQ(screens_.dialogs.size(), 1u) << "a refused name is told";
    } else {
      EXPECT_TRUE(fs::is_directory(SaveRoot() / text::WideToUtf8(c.folder)));
      EXPECT_TRUE(cGameSaver::SaveFolderExists(c.name));
    }
  }
  // Nothing outside data/save, and every folder there is one of the saves.
  size_t folders = 0;
  for (const auto& e : fs::directory_iterator(SaveRoot())) folders += e.is_directory();
  EXPECT_EQ(folders, 4u);
  EXPECT_FALSE(fs::exists(Root() / "data/a"));
  // Two long names that differ after the cut ask about the same folder.
  EXPECT_TRUE(cGameSaver::SaveFolderExists(sixty + L"another ending"));
  EXPECT_FALSE(cGameSaver::SaveFolderExists(L"x*"));
  // The '%' folder loads back: its name is never a format.
  EXPECT_EQ(Load(eGameFolder::Save, L"%s%n"), -1);
}

TEST_F(SaverDemoTest, APlayByEmailSaveGoesToItsOwnFolderAndCarriesItsName) {
  g_Game->isPbemGame = true;
  g_Game->pbemGameName = L"Duel";
  g_Game->pbemPlayers = {{1, L"Ann", L"ann@example.org"}, {2, L"Bob", L"bob@example.org"}};
  ASSERT_TRUE(GameSaving().SavePbemGame(g_Game->pbemGameName));
  const std::string info = testutil::ReadBytes((Root() / "data/pbem/Duel/Info.ini").string());
  EXPECT_NE(info.find("PBEMGameName = Duel"), std::string::npos);
  EXPECT_FALSE(GameSaving().SavePbemGame(L"../Duel"));
  EXPECT_FALSE(fs::exists(Root() / "data/Duel"));
  EXPECT_TRUE(screens_.dialogs.empty()) << "the hand-over tells the player what happens next";
  EXPECT_EQ(Load(eGameFolder::Pbem, L"Duel"), -1);
  EXPECT_TRUE(g_Game->isPbemGame);
}

// The convoys' file names sea nodes by id; one that is no port or no node,
// or an owner that is no country, ends loading.
TEST_F(SaverDemoTest, ConvoysThatNameNoPortEndLoading) {
  const fs::path file = Root() / "data/scenarios/Europe1939/convoys.csv";
  const std::string good = testutil::ReadBytes(file.string());
  const size_t row = good.find("\n1;4;0;5;56;62;");
  ASSERT_NE(row, std::string::npos);
  struct Case {
    const char* row;
    const wchar_t* line;
  };
  const Case cases[] = {
      {"\n1;4;0;5;999;62;", L"ERROR: Convoy with ID=1 has departure sea node with ID=999, there's no such sea node!"},
      {"\n1;4;0;5;56;0;", L"ERROR: Convoy with ID=1 has destination sea node with ID=0, there's no such sea node!"},
      {"\n1;4;0;5;1;62;", L"ERROR: Convoy with ID=1 has departure sea node with ID=1, there's no port city for this sea node!"},
      {"\n1;99;0;5;56;62;", L"ERROR: Convoy with ID=1 belongs to country ID=99, there's no such country!"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad.replace(row, std::string("\n1;4;0;5;56;62;").size(), c.row);
    testutil::WriteBytes(file.string(), bad);
    EXPECT_EQ(Load(eGameFolder::Scenario, L"Europe1939"), 1) << c.row;
    EXPECT_EQ(log_.Count(c.line), 1) << c.row;
  }
}

}  // namespace
