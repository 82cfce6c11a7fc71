/*
 * Tests the text base, which maps keys to wide texts read from language files, against files built
 * byte by byte here and against files made by the build tool. A lookup of a key the base lacks
 * returns the key itself and leaves an entry for it, which a later load fills in. The tests cover
 * loading with and without override, damaged files, misses on one thread during lookups on
 * another, the tool's source format and checks, and singular forms of English counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "platform/text.h"
#include "shell/text_base.h"
#include "test_util.h"

namespace {

using testutil::LogCapture;
using testutil::WriteBytes;

// One record of a language file: a key of at most 255 bytes, since its length is written in one
// byte, and its text.
struct Rec {
  std::string key;
  std::wstring text;
};

// A language file written independently of the build tool.
std::string Db(const std::vector<Rec>& recs, uint64_t count) {
  // Layout: one unread byte, an 8-byte record count, then for each record a key length byte, the
  // key, a 2-byte UTF-16 unit count and the UTF-16LE text.
  std::string out(1, '\x5A');  // the first byte is not read
  // The count goes least significant byte first, so a count of 1 is 01 followed by seven zero
  // bytes.
  for (int i = 0; i < 8; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  for (const Rec& r : recs) {
    out += static_cast<char>(r.key.size());
    out += r.key;
    std::string u = text::WideToUtf16LE(r.text);
    // The unit count is also little-endian; {"ok", L"fine"} gives 02 'o' 'k' 04 00 and eight text
    // bytes.
    out += static_cast<char>((u.size() / 2) & 0xFF);
    out += static_cast<char>((u.size() / 2) >> 8);
    out += u;
  }
  return out;
}
// The usual file, whose count matches its records; the other overload lets a test claim more.
std::string Db(const std::vector<Rec>& recs) { return Db(recs, recs.size()); }

TEST(TextBase, LoadReplacesEarlierMissesAndKeepsTheLaterDuplicate) {
  LogCapture log;
  cTextBase base;
  // Before any load every text is a miss and comes back as its key.
  EXPECT_STREQ(base.GetText("mainmenu_start"), L"mainmenu_start");
  base.GetText("never_in_file");
  WriteBytes(log.dir() / "lang_ENG.db", Db({{"mainmenu_start", L"Start"},
                                            {"dup", L"first"},
                                            {"", L"the empty key"},
                                            {"empty_text", L""},
                                            {"dup", L"second"},
                                            {"cut", std::wstring(L"ab\0cd", 5)},
                                            {"\u0141", L"\u0141\u00f3d\u017a \U0001F600"}}));
  // LANGID in the name is replaced by the language code, ENG when none was set, so this opens
  // lang_ENG.db.
  ASSERT_TRUE(base.Load("lang_LANGID.db", true));
  EXPECT_STREQ(base.GetText("mainmenu_start"), L"Start");
  EXPECT_STREQ(base.GetText("dup"), L"second");
  EXPECT_STREQ(base.GetText(""), L"the empty key");
  EXPECT_STREQ(base.GetText("empty_text"), L"");
  // The text holds a NUL after "ab", and the returned C string ends there.
  EXPECT_STREQ(base.GetText("cut"), L"ab");
  EXPECT_STREQ(base.GetText("\u0141"), L"\u0141\u00f3d\u017a \U0001F600");
  EXPECT_STREQ(base.GetText("never_in_file"), L"never_in_file");
  // Ids number the entries a load adds, in file order: mainmenu_start was already there from the
  // miss, so dup is the first new entry and gets 0.
  EXPECT_EQ(base.FindText("dup")->id, 0);
  EXPECT_EQ(base.FindText("mainmenu_start")->id, -1);  // a replaced text keeps its entry's id
  EXPECT_EQ(base.FindText("never_in_file")->id, -1);
  // Unlike GetText, FindText adds no entry, so the second call still finds nothing.
  EXPECT_EQ(base.FindText("not_asked_for"), nullptr);
  EXPECT_EQ(base.FindText("not_asked_for"), nullptr);
  // Six keys from the file and the earlier miss that the file lacks.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::wstring>{L"Loading string base", L"Loaded 7 strings", L"Loaded string base"}));
}

TEST(TextBase, OverrideOffKeepsTextsAlreadyThereAndTheLanguageCodeNamesTheFile) {
  LogCapture log;
  cTextBase base;
  base.SetLanguageCode(L"POL");
  EXPECT_EQ(base.GetLanguageCode(), "POL");
  WriteBytes(log.dir() / "lang_POL.db", Db({{"a", L"first file"}}));
  WriteBytes(log.dir() / "extra_POL.db", Db({{"a", L"second file"}, {"b", L"only here"}}));
  ASSERT_TRUE(base.Load("lang_LANGID.db", true));
  // With override off a key already in the base keeps its text and only new keys are added, so b
  // becomes the second added entry with id 1.
  ASSERT_TRUE(base.Load("extra_LANGID.db", false));
  EXPECT_STREQ(base.GetText("a"), L"first file");
  EXPECT_STREQ(base.GetText("b"), L"only here");
  EXPECT_EQ(base.FindText("b")->id, 1);
}

TEST(TextBase, AMissingFileLeavesEveryTextAsItsKey) {
  LogCapture log;
  cTextBase base;
  EXPECT_FALSE(base.Load("lang_LANGID.db", true));
  EXPECT_STREQ(base.GetText("playlist_%d:_%s"), L"playlist_%d:_%s");
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"Loading string base", L"Failed opening string base"}));
}

TEST(TextBase, DamagedFilesStopAtTheEndOfTheirData) {
  // good is 22 bytes (1 + 8 + 1 + 2 + 2 + 8) and two adds a 29-byte record for next, 51 in all.
  const std::string good = Db({{"ok", L"fine"}});
  const std::string two = Db({{"ok", L"fine"}, {"next", L"longer text"}});
  struct Case {
    const char* what;
    std::string bytes;
    bool keepsOk;
  };
  // Past good's 22 bytes the second record is cut 3 bytes in (inside the 4-byte key), 5 in (key
  // done, no length), 6 in (half the length) or 1 byte short of its end.
  const Case cases[] = {
      {"shorter than the count", good.substr(0, 5), false},
      {"count larger than the records", Db({{"ok", L"fine"}}, 5), true},
      {"count of 2^64 - 1", Db({{"ok", L"fine"}}, ~0ull), true},
      {"cut inside a key", two.substr(0, good.size() + 3), true},
      {"cut after a key", two.substr(0, good.size() + 5), true},
      {"cut inside a text length", two.substr(0, good.size() + 6), true},
      {"cut inside a text", two.substr(0, two.size() - 1), true},
  };
  for (const Case& c : cases) {
    LogCapture log;
    WriteBytes(log.dir() / "lang_ENG.db", c.bytes);
    cTextBase base;
    // A damaged file still loads: what was read before the damage stays, and a warning naming the
    // file is logged.
    EXPECT_TRUE(base.Load("lang_ENG.db", true)) << c.what;
    EXPECT_EQ(base.FindText("ok") != nullptr, c.keepsOk) << c.what;
    EXPECT_EQ(base.FindText("next"), nullptr) << c.what;
    std::vector<std::wstring> lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u) << c.what;
    EXPECT_EQ(lines[1].rfind(L"WARNING: string base lang_ENG.db", 0), 0u) << c.what;
    EXPECT_EQ(lines[2], c.keepsOk ? L"Loaded 1 strings" : L"Loaded 0 strings") << c.what;
  }
}

TEST(TextBase, MissesOnOneThreadWhileTheOtherLooksUp) {
  LogCapture log;
  cTextBase base;
  std::vector<Rec> recs;
  for (int i = 0; i < 200; ++i) recs.push_back({"key_" + std::to_string(i), L"text " + std::to_wstring(i)});
  WriteBytes(log.dir() / "lang_ENG.db", Db(recs));
  ASSERT_TRUE(base.Load("lang_ENG.db", true));

  std::atomic<bool> wrong{false};
  // The worker's misses insert entries while the main thread reads existing ones; any wrong text
  // or lost entry on either side sets wrong.
  std::thread worker([&] {
    for (int i = 0; i < 5000; ++i) {
      std::string key = "worker_miss_" + std::to_string(i);
      if (base.GetText(key) != text::WidenBytes(key)) wrong = true;
    }
  });
  for (int round = 0; round < 25; ++round) {
    for (int i = 0; i < 200; ++i) {
      if (base.GetText("key_" + std::to_string(i)) != L"text " + std::to_wstring(i)) wrong = true;
      if (base.FindText("key_" + std::to_string(i)) == nullptr) wrong = true;
    }
  }
  worker.join();
  EXPECT_FALSE(wrong);
  // An entry added by a miss keeps returning its key.
  EXPECT_STREQ(base.GetText("worker_miss_4999"), L"worker_miss_4999");
}

// The build tool against the loader: what the repository's texts say is what
// the game shows.
TEST(TextBase, CompiledTextsLoadAsWritten) {
  LogCapture log;
  WriteBytes(log.dir() / "src/b.txt",
             "\xEF\xBB\xBF# comment\r\n"
             "\r\n"
             "two_lines\tfirst\\nsecond\\tend \\\\ back\r\n"
             "polish\t\xC5\x81\xC3\xB3\xC5\xBA\r\n"
             "empty\t\n"
             "over\tfrom b\n");
  WriteBytes(log.dir() / "src/a.txt", "over\tfrom a\n");
  const std::string tool = std::string(CORVANEL_BINARY_DIR) + "/make_textbase";
  // std::system returns a wait status, so exit code 1 reads as 1 << 8; the tool fails while out/
  // does not exist.
  ASSERT_EQ(std::system((tool + " out/lang_ENG.db src 2>/dev/null").c_str()), 1 << 8)
      << "the output folder does not exist yet";
  std::filesystem::create_directory(log.dir() / "out");
  // Both folders are compiled into one file: the scratch sources and the repository's English
  // texts.
  ASSERT_EQ(std::system((tool + " out/lang_ENG.db src " CORVANEL_SOURCE_DIR "/data/texts/ENG 2>/dev/null").c_str()),
            0);
  cTextBase base;
  ASSERT_TRUE(base.Load("out/lang_LANGID.db", true));
  EXPECT_STREQ(base.GetText("two_lines"), L"first\nsecond\tend \\ back");
  EXPECT_STREQ(base.GetText("polish"), L"\u0141\u00f3\u017a");
  EXPECT_STREQ(base.GetText("empty"), L"");
  EXPECT_STREQ(base.GetText("over"), L"from b");  // files in name order, the later wins
  EXPECT_STREQ(base.GetText("delay_ai_move_before"), L"Pause before a computer move");
  EXPECT_STREQ(base.GetText("playlist_%d:_%s"), L"Playlist %d: %s");

  // Each source must be rejected: a line with no TAB, an unknown escape, a key with a space, and a
  // UTF-8 sequence cut after its first byte.
  const std::pair<const char*, const char*> bad[] = {
      {"no_tab_here\n", "no TAB"}, {"k\tbad \\q escape\n", "escape"}, {"k k\ttext\n", "key"},
      {"k\t\xC5\n", "UTF-8"}};
  for (auto [source, what] : bad) {
    // Every bad source overwrites the same file, so each run sees only that one line.
    WriteBytes(log.dir() / "bad/x.txt", source);
    EXPECT_NE(std::system((tool + " out/bad.db bad 2>/dev/null").c_str()), 0) << what;
  }
}

// One of a thing is singular: the count as shown picks the form, and every
// English text that puts a count before a plural noun has its singular.
TEST(TextBase, OneOfAThingReadsSingularInEveryEnglishText) {
  LogCapture log;
  std::filesystem::create_directory(log.dir() / "out");
  const std::string tool = std::string(CORVANEL_BINARY_DIR) + "/make_textbase";
  ASSERT_EQ(std::system((tool + " out/lang_ENG.db " CORVANEL_SOURCE_DIR "/data/texts/ENG 2>/dev/null").c_str()), 0);
  // The global base is emptied first and last so that no other test sees these texts.
  TextBase().Clear();
  ASSERT_TRUE(TextBase().Load("out/lang_LANGID.db", true));
  const struct {
    double count;
    const wchar_t* text;
  } cases[] = {{0, L"Supply for 0 units"}, {1, L"Supply for 1 unit"}, {2, L"Supply for 2 units"},
               {0.6, L"Supply for 1 unit"}, {1.5, L"Supply for 2 units"}};
  for (const auto& c : cases) {
    // The form follows the count as shown: 0.6 shows as 1 and takes the singular, 1.5 shows as 2
    // and takes the plural.
    EXPECT_EQ(FormatCountedTextOf("supply_for_%i_units", c.count, static_cast<int>(c.count + 0.5)), c.text) << c.count;
  }
  // A key with no _one form gives its ordinary text, and an unknown key gives the key.
  EXPECT_STREQ(GetCountedText("mainmenu_start", 1), TextBase().GetText("mainmenu_start")) << "no singular: the key";
  EXPECT_STREQ(GetCountedText("no_such_key", 1), L"no_such_key");

  const std::regex counted(
      R"(%(i|d|\.0f)( more)? (hit points|strength points|production points|units|turns|hexes|impulses|months|ships)\b)");
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CORVANEL_SOURCE_DIR "/data/texts/ENG")) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
      const std::string key = line.substr(0, tab);
      // Keys that are themselves singulars are skipped, as are texts with no counted noun.
      if (key.ends_with("_one") || !std::regex_search(line.substr(tab + 1), counted)) continue;
      ++checked;
      const cTextBase::sText* one = TextBase().FindText(key + "_one");
      EXPECT_NE(one, nullptr) << entry.path().filename() << ": " << key << " has no singular";
    }
  }
  // More than 20 matches shows the scan really reached the texts and did not pass by finding
  // nothing.
  EXPECT_GT(checked, 20);
  TextBase().Clear();
}

}  // namespace
