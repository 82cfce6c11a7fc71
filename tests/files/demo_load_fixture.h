// A copy of the built demo scenario in a scratch folder that a test edits
// and loads through the real loader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/fatal_catch.h"
#include "files/game_lifetime.h"
#include "files/game_loader.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "ui/app_shell.h"
#include "world/game.h"
#include "world/game_screens.h"

namespace demoload {

namespace fs = std::filesystem;

inline const fs::path kBuiltDemo = fs::path(CORVANEL_BINARY_DIR) / "game/data/scenarios/Europe1939";

// A copy of the built demo scenario in the scratch folder, the working folder
// of the load, with its files open to change.
class GameLoaderTest : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kBuiltDemo / "map.hxm")) << "the game folder is built with the tests";
    fs::create_directories(Scenario());
    fs::copy(kBuiltDemo, Scenario(), fs::copy_options::recursive);
    progressOf_ = &progress_;
    SetGameScreens(&screens_);
  }
  void TearDown() override {
    DeleteTheGame();
    SetGameScreens(nullptr);
    progressOf_ = nullptr;
  }

  fs::path Scenario() const { return log_.dir().path() / "data/scenarios/Europe1939"; }
  std::string Read(const std::string& file) const { return testutil::ReadBytes((Scenario() / file).string()); }
  void Write(const std::string& file, const std::string& bytes) const {
    testutil::WriteBytes((Scenario() / file).string(), bytes);
  }

  // Loads the copy (or the save made by MakeSave); the exit code of a fatal
  // exit, or -1.
  int Load(eGameFolder where = eGameFolder::Scenario, const std::wstring& name = L"Europe1939") {
    testutil::CatchFatalExit catcher;
    try {
      LoadGame(MakeLoadRequest(where, name));
    } catch (const testutil::FatalExitCalled& e) {
      return e.code;
    }
    return -1;
  }

  // The scenario copy as a saved game "Kept": the five files only a save
  // holds are added, empty.
  void MakeSave() const {
    const fs::path save = log_.dir().path() / "data/save/Kept";
    fs::remove_all(save);
    fs::create_directories(save.parent_path());
    fs::copy(Scenario(), save, fs::copy_options::recursive);
    for (const char* file : {"cities_supply_info.csv", "cities_convoy_info.csv", "topography.csv", "reports.dat",
                             "auto_events.csv"})
      testutil::WriteBytes((save / file).string(), "");
  }

  // Info.ini's impulse of the scenario copy.
  void SetImpulse(int impulse) const {
    std::string info = Read("Info.ini");
    const size_t at = info.find("Impulse = ");
    info.replace(at, info.find_first_of("\r\n", at) - at, "Impulse = " + std::to_string(impulse));
    Write("Info.ini", info);
  }

  // Sets one column of every country record of the copy; `only` limits it to
  // one country id.
  void SetCountryField(int field, const std::string& value, int only = 0) const {
    const std::string all = Read("countries.csv");
    std::string out;
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      end = end == std::string::npos ? all.size() : end + 1;
      std::string line = all.substr(start, end - start);
      start = end;
      if (!line.empty() && line[0] != '#' && (only == 0 || std::stoi(line) == only)) {
        size_t a = 0;
        for (int i = 0; i < field; ++i) a = line.find(';', a) + 1;
        line.replace(a, line.find(';', a) - a, value);
      }
      out += line;
    }
    Write("countries.csv", out);
  }

  // Records of a table with at least `minFields` values.
  size_t CountRecords(const std::string& file, size_t minFields) const {
    size_t n = 0;
    std::string all = Read(file);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find_first_of("\r\n", start);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line[0] == '#') continue;
      size_t fields = 0, from = 0;
      for (size_t at; (at = line.find(';', from)) != std::string::npos || from < line.size(); from = at + 1) {
        if (at == std::string::npos) at = line.size();
        if (at > from) ++fields;
      }
      if (fields >= minFields) ++n;
    }
    return n;
  }

  // Sets one field (0-based, as the table counts) of the record whose first
  // field is `id`; the record must be there.
  void SetField(const std::string& file, const std::string& id, size_t column, const std::string& value) const {
    std::string all = Read(file);
    size_t row = all.rfind(id + ";", 0) == 0 ? 0 : std::string::npos;
    if (row == std::string::npos) {
      const size_t at = all.find("\n" + id + ";");
      ASSERT_NE(at, std::string::npos) << file << " has no record " << id;
      row = at + 1;
    }
    size_t a = row;
    for (size_t i = 0; i < column; ++i) a = all.find(';', a) + 1;
    const size_t b = all.find(';', a);
    all.replace(a, b - a, value);
    Write(file, all);
  }

  // Replaces text that the file must hold.
  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    std::string all = Read(file);
    const size_t at = all.find(from);
    ASSERT_NE(at, std::string::npos) << file << " holds no " << from;
    all.replace(at, from.size(), to);
    Write(file, all);
  }

  testutil::LogCapture log_;
  std::vector<int> progress_;
  static inline std::vector<int>* progressOf_ = nullptr;
  // The loading screen's side: the progress it is told.
  struct ProgressScreens : cGameScreens {
    void LoadingProgress(int percent) override { progressOf_->push_back(percent); }
  } screens_;
};

}  // namespace demoload
