// The computer's preferred option of every scripted event, chosen when a new
// scenario starts and carried through the real saver and loader; and the
// plain-text descriptions a scenario author can have written of its events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "events/event_manager.h"
#include "files/demo_load_fixture.h"
#include "platform/text.h"
#include "shell/text_base.h"
#include "world/game.h"
#include "world/game_saving.h"

namespace {

namespace fs = std::filesystem;

using tAutoPairs = std::vector<std::pair<int, int>>;

// Weights 10, 30, 30; only -1 and a missing weight; no options; a lone 0;
// and a second event 5 that must not count.
const char* const kAutoChoicesXml = R"(<?xml version="1.0"?>
<events>
  <event eventID="5" countryID="1" visibleByPlayer="0" oneTimeChecking="1">
    <options>
      <option optionID="11" chanceAI="10"/>
      <option optionID="12" chanceAI="30"/>
      <option optionID="13" chanceAI="30"/>
    </options>
  </event>
  <event eventID="6" countryID="1" visibleByPlayer="0" oneTimeChecking="1">
    <options><option optionID="21" chanceAI="-1"/><option optionID="22"/></options>
  </event>
  <event eventID="7" countryID="1" visibleByPlayer="0" oneTimeChecking="1"/>
  <event eventID="8" countryID="2" visibleByPlayer="0" oneTimeChecking="1">
    <options><option optionID="4" chanceAI="0"/></options>
  </event>
  <event eventID="5" countryID="2" visibleByPlayer="0" oneTimeChecking="1">
    <options><option optionID="99" chanceAI="100"/></options>
  </event>
</events>
)";

// Expected table in the order each event ID first appears. Event 5 has two options tied at weight
// 30, and the first of them, 12, wins. Events 6 and 7 have no usable weight and record -1. Event
// 8's lone weight of 0 still selects its option 4.
const tAutoPairs kAutoChoices = {{5, 12}, {6, -1}, {7, -1}, {8, 4}};

// Loader fixture that writes the auto-choice scenario files and finds the folders that saves are
// written to.
class AutoEventsGameTest : public demoload::GameLoaderTest {
public:
  // The base teardown runs first; the shared text base is then emptied so that texts from this
  // test do not reach the next one.
  void TearDown() override {
    demoload::GameLoaderTest::TearDown();
    TextBase().Clear();
  }
  // The list file names each events file by a backslash path ending in CR LF, the form the loader
  // reads in these tests.
  void ListAutoChoices() const {
    Write("events/auto_choices.xml", kAutoChoicesXml);
    Write("event_files.txt", "data\\scenarios\\Europe1939\\events\\auto_choices.xml\r\n");
  }
  // A save named here gets its own folder under data/save in the log's directory, which is where
  // auto_events.csv is read back from.
  fs::path SaveFolder(const std::string& name) const { return log_.dir().path() / "data/save" / name; }
};

TEST_F(AutoEventsGameTest, ANewGameKeepsTheFirstOptionOfTheHighestWeightThroughASaveAndItsLoad) {
  ListAutoChoices();
  // Load returns -1 when loading completes; a failed load returns the exit code instead, as the
  // next test shows.
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(g_Game->autoEventsRepository->entries, kAutoChoices);

  // Each table entry is written as "event;option" followed by CR LF, in table order.
  ASSERT_TRUE(GameSaving().SaveGame(L"Events", true));
  EXPECT_EQ(testutil::ReadBytes((SaveFolder("Events") / "auto_events.csv").string()),
            "5;12\r\n6;-1\r\n7;-1\r\n8;4\r\n");

  // A saved game reads its table back rather than choosing again: an edit
  // of the file shows.
  testutil::WriteBytes((SaveFolder("Events") / "auto_events.csv").string(),
                       "# event;option;whatever follows\r\n5;12\r\n6;-1\r\n7;-1\r\n8;4\r\n9;3\n");
  // The "#" header line is skipped, the final line ending in a bare LF is still read, and event 9
  // has no event in the scenario yet is kept.
  ASSERT_EQ(Load(eGameFolder::Save, L"Events"), -1);
  tAutoPairs edited = kAutoChoices;
  edited.emplace_back(9, 3);
  EXPECT_EQ(g_Game->autoEventsRepository->entries, edited);
}

// A bad line ends the load of the save with its line and exit code 1; the
// partly loaded game is then torn down (once: the sanitizer build sees a
// second).
TEST_F(AutoEventsGameTest, ALineOfThreeFieldsOrOfOneEndsTheLoadOfTheSave) {
  // Each pair is the file's bytes and the column the error names: "3;4;5" carries a third field,
  // so the column is 3; "7" lacks its second field, so the column is 2.
  const std::pair<const char*, int> cases[] = {{"1;2\r\n3;4;5\r\n", 3}, {"1;2\r\n7\r\n", 2}};
  SetImpulse(1);  // a save is past its scenario's first impulse
  for (const auto& [bytes, column] : cases) {
    SCOPED_TRACE(bytes);
    // Each case starts from a fresh save, and then only its auto_events.csv is replaced.
    MakeSave();
    testutil::WriteBytes((SaveFolder("Kept") / "auto_events.csv").string(), bytes);
    // The expected line is built from the text base entry, so it matches whatever text that key
    // holds.
    const std::wstring line =
        text::Format(TextBase().GetText("error:_cannot_handle_word_from_column_%i_for_auto_events_repository."), column);
    // The count taken before the load means the check asks for exactly one new line, not for a
    // total.
    const long before = log_.Count(line);
    EXPECT_EQ(Load(eGameFolder::Save, L"Kept"), 1);
    EXPECT_EQ(log_.Count(line), before + 1);
    // A failed load still leaves a game object, and DeleteTheGame must be the only thing that
    // removes it.
    ASSERT_NE(g_Game, nullptr);
    DeleteTheGame();
    EXPECT_EQ(g_Game, nullptr);
  }
}

// Only the listed indices are filled in; every other param and paramString keeps its default,
// which Describe treats as not set.
sEventEffect DescribedEffect(const wchar_t* method, std::vector<std::pair<int, double>> numbers,
                             std::vector<std::pair<int, std::wstring>> strings, int line) {
  sEventEffect e;
  e.method = method;
  e.line = line;
  for (const auto& [i, v] : numbers) e.param[i] = v;
  for (const auto& [i, s] : strings) e.paramString[i] = s;
  return e;
}

// The Flag case stops at unset param 1 even though param 2 is set. The UnFreeze case prints
// nothing because param 0 is unset. 4.6 prints as 5, strings follow the numbers in quotes, and "z"
// is dropped because string 1 is unset.
TEST(EventDescriptions, EffectsListTheirArgumentsUpToTheFirstOneNotSet) {
  const struct {
    sEventEffect effect;
    const wchar_t* text;
  } cases[] = {
      {DescribedEffect(L"Country.ChangeDiplomaticPoints", {{0, 3}, {1, 25}}, {}, 40),
       L"Country.ChangeDiplomaticPoints(3, 25)  #line: 40\n"},
      {DescribedEffect(L"Flag.SetValue", {{0, 7}, {2, 1}}, {}, 12), L"Flag.SetValue(7)  #line: 12\n"},
      {DescribedEffect(L"Unit.UnFreezeAllUnits", {{1, 5}}, {{1, L"x"}}, 3), L"Unit.UnFreezeAllUnits()  #line: 3\n"},
      {DescribedEffect(L"Commander.AddNew", {{0, 2}, {1, 4.6}}, {{0, L"Żuk"}, {2, L"z"}}, 9),
       L"Commander.AddNew(2, 5, \"Żuk\")  #line: 9\n"},
      {DescribedEffect(L"City.SetName", {}, {{0, L"Gdańsk"}}, 1), L"City.SetName(\"Gdańsk\")  #line: 1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.effect.Describe(), c.text);
}

// The right side is given a method that none of the expected texts contain, so the tests show that
// only the left method is described.
sEventExpression DescribedExpression(const wchar_t* method) {
  sEventExpression e;
  e.left.method = method;
  e.right.method = L"Right.IsNotShown";
  return e;
}

TEST(EventDescriptions, ConditionsShowNestedPartsFirstWithTheirOwnIndentation) {
  sEventCondition inner;
  inner.combine = sEventCondition::kAny;
  inner.expressions = {DescribedExpression(L"C.Three"), DescribedExpression(L"C.Four")};
  sEventCondition root;
  root.combine = sEventCondition::kAll;
  root.expressions = {DescribedExpression(L"C.One"), DescribedExpression(L"C.Two")};
  root.subConditions = {inner};
  // Nested conditions come first, joined by OR with a two-space indent and followed by a blank
  // line. The root's own expressions follow, joined by AND. An empty condition describes as a lone
  // newline.
  EXPECT_EQ(root.Describe(), L"C.Three\n  OR\n  C.Four\n\nAND\nC.One\nAND\nC.Two\n");
  EXPECT_EQ(sEventCondition().Describe(), L"\n");
}

TEST(EventDescriptions, AnEventListsItsHeaderConditionAndOptions) {
  // The text base is emptied first so that the title is not a known key; it then appears both as
  // the title and in the parentheses.
  TextBase().Clear();
  cEvent event;
  event.eventID = 17;
  event.countryID = 3;
  event.visibleByPlayer = 1;
  event.title = L"not_a_key_title";
  event.beginDay = 1;
  event.beginMonth = 9;
  event.beginYear = 939;
  event.condition.expressions = {DescribedExpression(L"Game.GetCurrentTurn")};
  sEventOption option;
  option.optionID = 2;
  option.chanceAI = 40;
  option.description = L"Go";
  option.effects = {DescribedEffect(L"Flag.SetValue", {{0, 1}, {1, 2}}, {}, 8)};
  // A default option describes with ID -1, AI chance -1% and an empty effects list.
  event.options = {option, sEventOption()};
  EXPECT_EQ(event.Describe(),
            L"\n-------------------------------------------------\nTitle: not_a_key_title (not_a_key_title)\nID: 17\n"
            L"Country:  (ID = 3)\nVisible by player: Yes\nOne time checking only: No\n"
            L"Time of possible occurence: 1-9- 939 to -2147483647--2147483647--2147483647\n\nConditions:\n"
            L"Game.GetCurrentTurn\n"
            L"\n----------\nOption: Go\nTooltip: \nID: 2\nAI chance: 40%\nEffects:\nFlag.SetValue(1, 2)  #line: 8\n"
            L"\n----------\nOption: \nTooltip: \nID: -1\nAI chance: -1%\nEffects:\n\n\n");
  // The title is looked up, never added.
  EXPECT_EQ(TextBase().FindText("not_a_key_title"), nullptr);

  // Setting only the begin day to kEventIntNotSet is enough to replace the whole date range with
  // "all the time".
  event.beginDay = kEventIntNotSet;
  EXPECT_NE(event.Describe().find(L"Time of possible occurence: all the time\n"), std::wstring::npos);
}

// Each listed file gets its listing beside it, without ".xml"; one whose
// output cannot be opened is skipped with a log line and the others written.
TEST_F(AutoEventsGameTest, DescriptionsAreWrittenBesideEachListedFile) {
  ListAutoChoices();
  // An upper-case ".XML" is also dropped from the output name.
  Write("events/second.XML", kAutoChoicesXml);
  Write("events/blocked.xml", kAutoChoicesXml);
  // A directory with the output's name stops that file from being opened, so only that one listing
  // is skipped.
  fs::create_directories(Scenario() / "events/blocked");
  Write("event_files.txt",
        "data\\scenarios\\Europe1939\\events\\auto_choices.xml\r\n"
        "data\\scenarios\\Europe1939\\events\\blocked.xml\r\n"
        "data\\scenarios\\Europe1939\\events\\second.XML\r\n");
  ASSERT_EQ(Load(), -1);
  g_Game->eventManager->DescribeAllEvents();

  const std::string first = Read("events/auto_choices");
  EXPECT_EQ(Read("events/second"), first);
  // Lines in the written files end in CR LF, unlike the in-memory description.
  EXPECT_NE(first.find("\r\nID: 5\r\nCountry: "), std::string::npos);
  EXPECT_NE(first.find("\r\nID: 12\r\nAI chance: 30%\r\nEffects:\r\n"), std::string::npos);
  EXPECT_EQ(first.find("\n\n"), std::string::npos) << "every line ends in CR LF";
  size_t events = 0;
  // All five events of the file are listed, including both events with ID 5.
  for (size_t at = first.find("Title: "); at != std::string::npos; at = first.find("Title: ", at + 1)) ++events;
  EXPECT_EQ(events, 5u);
  // The blocking directory is left in place rather than replaced.
  EXPECT_TRUE(fs::is_directory(Scenario() / "events/blocked"));
  EXPECT_EQ(log_.Count(L"WARNING: the events description data\\scenarios\\Europe1939\\events\\blocked cannot be "
                       L"opened for writing; it is skipped"),
            1);
}

}  // namespace
