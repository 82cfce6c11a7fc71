// The game's screens answer every call the rules make: each hook of
// cGameScreens is called by the rules and overridden by the screens the user
// interface installs, so a hook added later without its screen fails here.
// The "DBG WARNING" box is one of them, shown from either thread.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "gui/gui_fixture.h"
#include "gui/simple_controls.h"
#include "real_screens.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "units/land_unit.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"

namespace {

namespace fs = std::filesystem;

std::string SourceWithoutComments(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  std::string out;
  for (std::istringstream lines(all.str()); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    const size_t comment = line.find("//");
    out += line.substr(0, comment) + "\n";
  }
  return out;
}

std::set<std::string> Matches(const std::string& text, const std::regex& re) {
  std::set<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) out.insert((*it)[1].str());
  return out;
}

// Every name written just before a '(' : the functions the text calls or
// declares.
std::set<std::string> CalledNames(const std::string& text) {
  std::set<std::string> out;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < text.size();) {
    if (!word(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && word(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\n')) ++j;
    if (j < text.size() && text[j] == '(') out.insert(text.substr(start, i - start));
  }
  return out;
}

const fs::path kSource = fs::path(CORVANEL_SOURCE_DIR) / "src";

TEST(GameScreensHooks, EveryHookIsCalledByTheRulesAndAnsweredByTheGamesScreens) {
  std::string header = SourceWithoutComments(kSource / "world/game_screens.h");
  const size_t from = header.find("class cGameScreens {");
  ASSERT_NE(from, std::string::npos);
  header = header.substr(from, header.find("\n};", from) - from);
  std::set<std::string> hooks = Matches(header, std::regex(R"(virtual\s+[^;{(]*?\b(\w+)\s*\()"));
  hooks.erase("cGameScreens");  // the destructor
  ASSERT_GT(hooks.size(), 30u) << "the header's hooks were not found";

  const std::set<std::string> answered = Matches(SourceWithoutComments(kSource / "ui/game_screens_ui.cpp"),
                                                 std::regex(R"(\b(\w+)\s*\([^;{]*\)\s*(?:const\s*)?override\b)"));
  std::set<std::string> called;
  for (const char* folder : {"world", "units", "rules", "events", "ai", "files"})
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder))
      if (entry.path().extension() == ".cpp" && entry.path().filename() != "game_screens.cpp")
        for (const std::string& name : CalledNames(SourceWithoutComments(entry.path()))) called.insert(name);

  for (const std::string& hook : hooks) {
    SCOPED_TRACE(hook);
    EXPECT_TRUE(answered.count(hook)) << "the game's screens leave this hook to the default";
    EXPECT_TRUE(called.count(hook))
        << "no rule calls this hook; it has no place in cGameScreens";
  }
}

class DebugWarningBox : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    GuiTest::TearDown();
  }

  // The title and body of the information box on top; empty without one.
  static std::pair<std::wstring, std::wstring> TopBox() {
    cGameLockGuard lock;
    auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
    if (!box) return {};
    auto label = [&](int id) {
      auto* s = static_cast<CDXUTStatic*>(box->dialog.FindControlOfType(id, kControlStatic));
      return s ? std::wstring(s->GetLabel()) : std::wstring();
    };
    return {label(box->layoutIndex + 1), label(box->layoutIndex + 3)};
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"...", "..."}};
};

TEST_F(DebugWarningBox, AWarningFromEitherThreadIsABoxOnTheStackAndTheLineStaysInTheLog) {
  testutil::LogCapture log;
  GameScreens().ShowDebugWarning(L"DBGINF: sea hex (2, 1) is occupied by unit");
  EXPECT_EQ(TopBox(), std::make_pair(std::wstring(L"DBG WARNING"), std::wstring(L"DBGINF: sea hex (2, 1) is occupied by unit")));
  CloseTopDialogs(1);

  // Raised on the worker, which may hold the game lock: the box is handed
  // to the stack and the worker goes on.
  cJednostkaLadowa unit;
  unit.SetName(L"Odd");
  std::thread worker([&] {
    cGameLockGuard lock;
    unit.SetType(99);
  });
  worker.join();
  const std::wstring text = L"DBGINF: Unknown unit type (99) for unit Odd (ID=" + std::to_wstring(unit.id) + L")";
  EXPECT_EQ(TopBox(), std::make_pair(std::wstring(L"DBG WARNING"), text));
  EXPECT_EQ(log.Count(L"DBG WARNING: " + text), 1);
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: no screen is installed"));
}

}  // namespace
