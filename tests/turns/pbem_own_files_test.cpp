// The machine's two line files in data/pbem (repo_games.txt, handovers.txt)
// and repo.dat, whatever stands on disk: a byte-order mark, a file at its
// bound, one that cannot be read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/text.h"
#include "rules/pbem_handovers.h"
#include "rules/pbem_own_files.h"
#include "rules/pbem_registry.h"
#include "shell/log_capture.h"

namespace {

namespace fs = std::filesystem;

std::wstring Game(int i) { return L"G" + std::to_wstring(i); }
int64_t StampOf(int i) { return 1000 + i; }
const std::vector<sPbemPlayer> kTwo = {{1, L"Anna", L"a@example.org"}, {2, L"Ben", L"b@example.org"}};

// One of the record files, through the game's own writer and reader.
struct sRecordFile {
  const char* what;
  std::string path;
  std::function<std::string(int)> line;  // game i's line as the writer writes it
  std::function<bool(int)> write;
  std::function<bool(int)> holds;
};

std::vector<sRecordFile> RecordFiles() {
  return {
      {"repo_games.txt", "data/pbem/repo_games.txt",
       [](int i) { return std::to_string(StampOf(i)) + ";G" + std::to_string(i) + "\n"; },
       [](int i) { return cPbemRepository::SetLocalPlayer(Game(i), StampOf(i), 2); },
       [](int i) { return cPbemRepository::FindLocalPlayer(Game(i), StampOf(i), kTwo) == 2; }},
      {"handovers.txt", "data/pbem/handovers.txt",
       [](int i) { return std::to_string(StampOf(i)) + ";1;1;0;3;G" + std::to_string(i) + "\n"; },
       [](int i) { return cPbemHandOvers::Record({Game(i), StampOf(i), 1, 1, 0, 3}); },
       [](int i) {
         const auto r = cPbemHandOvers::Find(Game(i));
         return r && r->gameStamp == StampOf(i);
       }},
  };
}

long LinesWith(const testutil::LogCapture& log, const std::wstring& part, const wchar_t* level = L"WARNING:") {
  long n = 0;
  for (const std::wstring& line : log.Lines())
    if (line.starts_with(level) && line.find(part) != std::wstring::npos) ++n;
  return n;
}

long LineCount(const std::string& bytes) { return static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')); }

// A UTF-8 byte-order mark that an editor put before the first line is no
// part of it: the first record holds, and nothing is warned of.
TEST(PbemOwnFiles, TheLineReaderSkipsAByteOrderMark) {
  for (const sRecordFile& f : RecordFiles()) {
    SCOPED_TRACE(f.what);
    testutil::LogCapture log;
    ASSERT_TRUE(f.write(1) && f.write(2));
    testutil::WriteBytes(f.path, "\xEF\xBB\xBF" + f.line(1) + f.line(2));
    EXPECT_TRUE(f.holds(1));
    EXPECT_TRUE(f.holds(2));
    EXPECT_EQ(LinesWith(log, L"WARNING"), 0);
  }
}

// At the bound of the records the line just written holds and the oldest
// goes, in a file that stays within the bound.
TEST(PbemOwnFiles, AtTheBoundTheNewestRecordIsKeptAndTheOldestGoes) {
  const int most = static_cast<int>(pbemfiles::kMostRecords);
  for (const sRecordFile& f : RecordFiles()) {
    SCOPED_TRACE(f.what);
    testutil::LogCapture log;
    ASSERT_TRUE(f.write(0));
    std::string full;
    for (int i = 0; i < most; ++i) full += f.line(i);
    testutil::WriteBytes(f.path, full);
    ASSERT_TRUE(f.write(most));
    EXPECT_TRUE(f.holds(most)) << "the new game's record";
    const std::string after = testutil::ReadBytes(f.path);
    EXPECT_EQ(LineCount(after), most);
    EXPECT_TRUE(after.starts_with(f.line(1))) << "the oldest went";
    EXPECT_TRUE(after.ends_with(f.line(most)));
    // A file beyond the bound, written elsewhere, keeps its newest too.
    ASSERT_TRUE(f.write(most + 1));
    testutil::WriteBytes(f.path, full + f.line(most) + f.line(most + 1));
    EXPECT_TRUE(f.holds(most + 1));
    EXPECT_EQ(LinesWith(log, text::Utf8ToWide(f.what)), 1) << "the records left out, said once";
  }
}

// A file too large to be read whole is not rewritten from nothing: it is
// set aside under a name of its own, said in one WARNING, and a new one is
// begun with the record just written.
TEST(PbemOwnFiles, AFileNotReadWholeIsSetAsideAndANewOneBegun) {
  for (const sRecordFile& f : RecordFiles()) {
    SCOPED_TRACE(f.what);
    testutil::LogCapture log;
    ASSERT_TRUE(f.write(2));
    std::string big = f.line(1);
    big.resize(10000 * (249 * 4 + 64) + 1, '\n');
    testutil::WriteBytes(f.path, big);
    const fs::path path(f.path);
    const std::string aside = (path.parent_path() / (path.stem().string() + " (set aside 1)" +
                                                     path.extension().string())).string();
    // One of the name is there already: the next number is taken.
    testutil::WriteBytes(aside, "someone's");
    const std::string aside2 = (path.parent_path() / (path.stem().string() + " (set aside 2)" +
                                                      path.extension().string())).string();
    ASSERT_TRUE(f.write(3));
    EXPECT_TRUE(testutil::ReadBytes(aside2) == big) << "kept whole";
    EXPECT_EQ(testutil::ReadBytes(aside), "someone's");
    EXPECT_EQ(testutil::ReadBytes(f.path), f.line(3)) << "a new file";
    EXPECT_TRUE(f.holds(3));
    EXPECT_EQ(LinesWith(log, L" (set aside 2)"), 1);
  }
}

// repo.dat that cannot be read (its read fails, as on a damaged disk) is no
// record, with one WARNING, and ends nothing; the next record sets it aside
// and begins a new one.
TEST(PbemOwnFiles, AnUnreadableRepoDatIsNoRecordAndIsSetAsideAtTheNextWrite) {
  testutil::LogCapture log;
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Duel", 7, 1));
  fs::remove("data/pbem/repo.dat");
  fs::create_symlink("/proc/self/mem", "data/pbem/repo.dat");
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Duel", 7, kTwo), std::nullopt);
  EXPECT_EQ(LinesWith(log, L"repo.dat"), 1);
  EXPECT_EQ(LinesWith(log, L"", L"ERROR"), 0);
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Duel", 7, 2));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Duel", 7, kTwo), 2);
  EXPECT_TRUE(fs::is_symlink("data/pbem/repo (set aside 1).dat")) << "the old one kept as it was";
  EXPECT_EQ(fs::file_size("data/pbem/repo.dat"), cPbemRepository::kRecordSize);
  EXPECT_EQ(LinesWith(log, L"repo (set aside 1).dat"), 1);
}

}  // namespace
