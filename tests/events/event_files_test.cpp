// A scenario's event files loaded through the real loader: what the events
// hold afterwards, and every file the game cannot use ending loading with its
// log line and exit code 1, without a crash or a leak (the sanitizer build
// checks both).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "events/first_option_screens.h"
#include "files/demo_load_fixture.h"
#include "files/game_lifetime.h"
#include "screens_scope.h"
#include "platform/text.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"

namespace {

namespace fs = std::filesystem;

// Fixtures are read from the source tree and copied into each test's scenario, so the originals
// are never changed.
const fs::path kEventFixtures = fs::path(CORVANEL_SOURCE_DIR) / "tests/fixtures/events";

// The list line that names a fixture copied into the scenario's events folder,
// written with backslashes and in another case, as authors on the other
// system write them.
std::string ListedFixture(const std::string& name) { return "Data\\scenarios\\Europe1939\\Events\\" + name; }

class EventFilesTest : public demoload::GameLoaderTest {
public:
  // The base teardown runs first; the text base is then cleared so that texts loaded by one test,
  // such as the language file below, do not reach the next.
  void TearDown() override {
    demoload::GameLoaderTest::TearDown();
    TextBase().Clear();
  }

  // Copies the fixtures into the scenario and lists `lines` in its event_files.txt.
  void List(const std::vector<std::string>& fixtures, const std::string& lines) const {
    // The folder is created as lower-case events while listed lines say Events, so the loads below
    // succeed only if the loader matches these paths regardless of case.
    fs::create_directories(Scenario() / "events");
    for (const std::string& f : fixtures)
      fs::copy_file(kEventFixtures / f, Scenario() / "events" / f, fs::copy_options::overwrite_existing);
    Write("event_files.txt", lines);
  }
  void ListFixtures(const std::vector<std::string>& fixtures) const {
    // Lines end in CRLF and begin with a ';' comment and an empty line, which the loader has to
    // skip.
    std::string lines = "; the scenario's events\r\n\r\n";
    for (const std::string& f : fixtures) lines += ListedFixture(f) + "\r\n";
    List(fixtures, lines);
  }

  // Dereferences g_Game, so it may be called only between a Load that made a game and
  // DeleteTheGame.
  const cEventManager& Events() const { return *g_Game->eventManager; }
};

// A language file with one text, in the format the game reads.
void WriteOneTextLanguageFile(const std::string& path, const std::string& key, const std::wstring& text) {
  // Layout: a zero byte, a 0x01 byte and seven zero bytes, then the key's length in one byte, the
  // key, the text's length in UTF-16 code units as two little-endian bytes, and the UTF-16LE text;
  // the key must fit in 255 bytes and the text in 65535 units.
  std::string out(1, '\0');
  out += '\x01';
  out.append(7, '\0');
  out += static_cast<char>(key.size());
  out += key;
  const std::string utf16 = text::WideToUtf16LE(text);
  // The title text below has 24 code units (space, tab, the 20 characters of "General
  // mobilisation", two spaces), giving the bytes 24 and 0.
  out += static_cast<char>((utf16.size() / 2) & 0xFF);
  out += static_cast<char>((utf16.size() / 2) >> 8);
  out += utf16;
  testutil::WriteBytes(path, out);
}

TEST_F(EventFilesTest, ScenarioEventsLoadWithTheirTextsConditionsAndOptions) {
  // The file is written as lang_ENG.db while Load is given lang_LANGID.db; the title check below
  // passes only if the loader finds this file and its key.
  WriteOneTextLanguageFile(log_.dir() / "lang_ENG.db", "demo_event_mobilisation_title", L" \tGeneral mobilisation  ");
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
  ListFixtures({"scenario_events.xml", "attribute_forms.xml"});
  // Load returns -1 when loading completes and 1 when it ends in a refusal, as the later tests
  // show.
  ASSERT_EQ(Load(), -1);

  const cEventManager& m = Events();
  // One document for each listed file.
  EXPECT_EQ(m.documents.size(), 2u);
  // Every comparison and effect of both files, also the one outside any and/or.
  EXPECT_EQ(m.validationExpressions.size(), 13u + 3u);
  EXPECT_EQ(m.validationEffects.size(), 37u + 1u);
  ASSERT_EQ(m.events.size(), 8u);
  std::vector<int> ids, optionCounts;
  for (const cEvent& e : m.events) {
    ids.push_back(e.eventID);
    optionCounts.push_back(e.GetOptionCount());
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 40000}));
  EXPECT_EQ(optionCounts, (std::vector<int>{2, 2, 1, 1, 2, 1, 1, 0}));
  // Flags are sized to the highest event id plus one, 40000 + 1, so every event id indexes a flag.
  EXPECT_EQ(m.checkedFlags.size(), 40001u) << "the highest id is 40000";

  const cEvent& mobilisation = m.events[0];
  EXPECT_EQ(mobilisation.title, L"General mobilisation") << "a text key gives its text, trimmed";
  EXPECT_EQ(mobilisation.description, L"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144: mobilise now?");
  EXPECT_EQ(mobilisation.image, L"demo_mobilisation.png");
  EXPECT_EQ(mobilisation.enableInPbem, 1) << "the default";
  EXPECT_EQ(m.events[1].enableInPbem, 0);
  EXPECT_EQ(m.events[2].oneTimeChecking, 0);
  EXPECT_EQ((std::vector<int>{mobilisation.beginDay, mobilisation.beginMonth, mobilisation.beginYear,
                              mobilisation.endDay, mobilisation.endMonth, mobilisation.endYear}),
            (std::vector<int>{1, 9, 1939, 30, 12, 1939}));
  EXPECT_EQ(m.events[4].endYear, kEventIntNotSet) << "no end date";
  EXPECT_TRUE(m.events[5].condition.subConditions.empty());

  const sEventCondition& c = mobilisation.condition;
  EXPECT_EQ(c.combine, sEventCondition::kAll);
  ASSERT_EQ(c.expressions.size(), 2u);
  ASSERT_EQ(c.subConditions.size(), 1u);
  EXPECT_EQ(c.subConditions[0].combine, sEventCondition::kAny);
  EXPECT_EQ(c.subConditions[0].expressions.size(), 2u);
  const sEventExpression& first = c.expressions[0];
  EXPECT_EQ(first.left.method, L"Flag.GetValue");
  EXPECT_EQ(first.left.param[0], 1.0);
  // Unused params hold kEventDoubleNotSet, and an operand with a method has no constant, while the
  // right side is the constant 0.
  EXPECT_EQ(first.left.param[1], kEventDoubleNotSet);
  EXPECT_EQ(first.left.constValue, kEventDoubleNotSet);
  EXPECT_EQ(first.right.constValue, 0.0);
  EXPECT_EQ(first.operatorText, L"equals");
  EXPECT_EQ(first.left.line, 13) << "lines as an editor counts them";
  EXPECT_EQ(first.operatorLine, 14);

  const sEventOption& mobilise = mobilisation.options[0];
  EXPECT_EQ(mobilise.optionID, 11);
  EXPECT_EQ(mobilise.chanceAI, 70);
  EXPECT_EQ(mobilise.description, L"Mobilise");
  EXPECT_EQ(mobilise.tooltip, L"+25.5 PP, a panzer division in reserve, a fighter, a general");
  ASSERT_EQ(mobilise.effects.size(), 7u);
  EXPECT_EQ(mobilise.effects[1].method, L"Country.ChangeProductionPoints");
  EXPECT_EQ(mobilise.effects[1].param[1], 25.5);
  EXPECT_EQ(mobilise.effects[2].paramString[0], L"1st Panzer");
  // A string param that the effect does not give reads as empty.
  EXPECT_EQ(mobilise.effects[2].paramString[1], L"");
  EXPECT_EQ(mobilise.effects[2].line, 43);
  EXPECT_EQ(m.events[2].options[0].tooltip, L"") << "an empty element";

  // The second file: attribute forms and later elements replacing earlier ones.
  const cEvent& forms = m.events[6];
  // An attribute reads an integer from its leading digits; one with no integer keeps its default,
  // as enableInPbem does at 1.
  EXPECT_EQ(forms.visibleByPlayer, 12) << "\"12abc\" reads its leading number";
  EXPECT_EQ(forms.enableInPbem, 1) << "not an integer";
  EXPECT_EQ(forms.title, L"Second title");
  ASSERT_EQ(forms.condition.expressions.size(), 1u) << "the later condition, comparisons before nested ones";
  EXPECT_EQ(forms.condition.combine, sEventCondition::kAll);
  EXPECT_EQ(forms.condition.subConditions.size(), 1u);
  const sEventOperand& left = forms.condition.expressions[0].left;
  EXPECT_EQ(left.param[0], 5.0);
  EXPECT_EQ(left.param[1], kEventDoubleNotSet) << "\"abc\" is not set";
  EXPECT_EQ(left.param[2], 12.0);
  const sEventOption& bare = forms.options[0];
  // An option without id or AI chance attributes gets -1 for both.
  EXPECT_EQ(bare.optionID, -1);
  EXPECT_EQ(bare.chanceAI, -1);
  ASSERT_EQ(bare.effects.size(), 1u);
  EXPECT_EQ(bare.effects[0].param[0], 12.0);
  EXPECT_EQ(bare.effects[0].param[1], -15.0);
  EXPECT_EQ(bare.effects[0].param[3], kEventDoubleNotSet);
  EXPECT_EQ(bare.effects[0].paramString[1], L"Kept");

  const cEvent& last = m.events[7];
  // The stray comparison is still checked and its row logged once, but the condition stays empty;
  // the title's invalid bytes read as U+FFFD.
  EXPECT_TRUE(last.condition.IsEmpty()) << "a comparison directly under <condition> is checked but belongs to none";
  EXPECT_EQ(last.title, L"Bad bytes: \uFFFD( \uFFFD end");
  EXPECT_EQ(log_.Count(L"<expression> found at row 29"), 1);
}

TEST_F(EventFilesTest, ScenariosWithoutEventsLoadEmpty) {
  // No list at all.
  fs::remove(Scenario() / "event_files.txt");
  // Without event_files.txt the load still completes, with no events and no flags.
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(Events().events.empty());
  EXPECT_TRUE(Events().checkedFlags.empty());
  // Load makes a new game, so the first one is deleted before the second load.
  DeleteTheGame();

  // A list of comments and empty lines only.
  List({}, "; nothing yet\r\n\r\n;data\\scenarios\\Europe1939\\events\\later.xml\r\n   \r\n");
  // The console log restarts so that the counts of 1 below cover only the second load.
  ConsoleLog().Restart();
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(Events().documents.empty());
  EXPECT_TRUE(Events().events.empty());
  EXPECT_TRUE(Events().checkedFlags.empty());
  // Even a list with no files runs the validation step and prints the closing banner once.
  EXPECT_EQ(log_.Count(L"Validation of events XML file. Searching for effects..."), 1);
  EXPECT_EQ(log_.Count(L"*  FINISHED LOADING EVENTS  *"), 1);
}

TEST_F(EventFilesTest, NestingUpToTheLimitLoads) {
  std::string xml = "<events>";
  // Counting <events> itself, this opens kMaxEventXmlDepth levels, exactly the limit; the '>'
  // inside the quoted attribute must not end the tag.
  for (int i = 1; i < kMaxEventXmlDepth; ++i) xml += "<a x='>'>";
  for (int i = 1; i < kMaxEventXmlDepth; ++i) xml += "</a>";
  // Tags inside the comment and the CDATA section are text, so they add no depth.
  xml += "<!-- <b><b><b> --><![CDATA[<c><c>]]></events>";
  List({}, ListedFixture("deep.xml"));
  Write("events/deep.xml", xml);
  EXPECT_EQ(Load(), -1);
}

// The first byte of a two-byte character before every end tag: read as one
// character with the '<' after it, each end tag would vanish and the file
// nest 100,000 deep.
TEST_F(EventFilesTest, CutCharactersHideNoEndTag) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><events>";
  for (int i = 0; i < 100000; ++i) xml += "<a>\xC3</a>";
  xml += "</events>";
  List({}, ListedFixture("deep.xml"));
  Write("events/deep.xml", xml);
  EXPECT_EQ(Load(), -1);
  // The load completing with its one document shows that every end tag was seen.
  EXPECT_EQ(Events().documents.size(), 1u);
}

// Each case starts from the pristine scenario, lists one line, and must end loading with exit code
// 1 and its own log lines.
TEST_F(EventFilesTest, FilesTheGameCannotUseEndLoading) {
  struct Case {
    const char* what;
    std::string listLine;
    std::string fixture;  // copied into the events folder; empty for none
    std::vector<std::wstring> lines;  // each logged once
    std::string contents = "";  // written as the listed file instead of a fixture
  };
  // The refusal line quotes the list line as written, backslashes included.
  auto refused = [](const std::string& listed) {
    return L"ERROR initializing events from file " + text::Utf8ToWide(listed) + L". Exiting...";
  };
  const std::wstring kExpressionCritical = L"CRITICAL: Expression was incorrect. Terminating program. See errors above.";
  const std::wstring kEffectCritical = L"CRITICAL: Effect at line 4 is not correct. See error messages above. Exiting...";
  std::string deep = "<events>";
  // None of these elements closes; the case expects the depth error for this content.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // A declaration's quoted version holding "<!--": the parser reads on to
  // the declaration's end, so the nesting after it is no comment.
  std::string hiddenInDeclaration = "<?xml version=\"> <!--\" ?><events>";
  for (int i = 0; i < 100000; ++i) hiddenInDeclaration += "<a>";
  hiddenInDeclaration += "-->";
  std::string tooDeep = "<events>";
  // Each <a/> opens and closes at once, so only the kMaxEventXmlDepth open <a> elements count, one
  // level more than NestingUpToTheLimitLoads reaches.
  for (int i = 0; i < kMaxEventXmlDepth; ++i) tooDeep += "<a/><a>";
  const Case cases[] = {
      {"a file that does not parse", ListedFixture("broken.xml"), "broken.xml", {refused(ListedFixture("broken.xml"))}},
      {"an effect name in the wrong case", ListedFixture("bad_effect_name.xml"), "bad_effect_name.xml",
       {L"ERROR: Effect at line 4 has unknown method (flag.SetValue)!", kEffectCritical}},
      {"a comparison without its second country", ListedFixture("missing_param.xml"), "missing_param.xml",
       {L"ERROR: param 1 for operand at line 4 must be defined!", kExpressionCritical}},
      {"a unit without its name", ListedFixture("missing_string.xml"), "missing_string.xml",
       {L"ERROR: paramString0 for effect at line 4 is not defined!", kEffectCritical}},
      {"an operator in the wrong case", ListedFixture("bad_operator.xml"), "bad_operator.xml",
       {L"ERROR: attribute 'value' of <operator> at line 5 has incorrect value (Equals)", kExpressionCritical}},
      {"an operand with a method and a constant", ListedFixture("both.xml"), "both.xml",
       {L"nERROR: operand element at line 4 has both 'method' and 'constValue' attributes defined. Only one of them "
        L"can be defined",
        kExpressionCritical}},
      {"an operand with neither", ListedFixture("neither.xml"), "neither.xml",
       {L"ERROR: operand element at line 6 has neither 'method' nor 'constValue' attribute. It must have one of them "
        L"defined",
        kExpressionCritical}},
      {"an id above the checked flags", ListedFixture("id_40001.xml"), "id_40001.xml",
       {L"ERROR: maxID = 40001 (have to be >= 0 && <= 40000"}},
      {"a negative id", ListedFixture("negative_id.xml"), "negative_id.xml",
       {L"ERROR: <event> at line 2 has eventID -3 (have to be >= 0 && <= 40000)"}},
      {"an event without its country", ListedFixture("no_country.xml"), "no_country.xml",
       {L"ERROR: <event> at line 3 has no countryID attribute or it's not an integer!"}},
      {"a country the scenario does not have", ListedFixture("unknown_country.xml"), "unknown_country.xml",
       {L"ERROR: <event> at line 2 has countryID 25, which names no country (1..24)"}},
      {"a date without its year", ListedFixture("bad_date.xml"), "bad_date.xml",
       {L"ERROR: <beginDate> at line 3 has no 'year' attribute or it's not an integer!"}},
      {"a bad comparison outside any and/or", ListedFixture("stray_expression.xml"), "stray_expression.xml",
       {L"ERROR: operand element at line 4 has unknown method (Game.GetTurn)", kExpressionCritical}},
      {"\"nan\" as a required number", ListedFixture("nan_param.xml"), "nan_param.xml",
       {L"ERROR: param1 for effect at line 4 is not defined!", kEffectCritical}},
      {"a number beyond a double", ListedFixture("huge_param.xml"), "huge_param.xml",
       {L"ERROR: param 0 for operand at line 4 must be defined!", kExpressionCritical}},
      {"a hexadecimal number", ListedFixture("hex_param.xml"), "hex_param.xml",
       {L"ERROR: param0 for effect at line 4 is not defined!", kEffectCritical}},
      {"invalid UTF-8 in a method", ListedFixture("bad_utf8_method.xml"), "bad_utf8_method.xml",
       {L"ERROR: Effect at line 3 has unknown method (Flag.Set\uFFFDValue)!"}},
      {"a file cut inside a character", ListedFixture("cut_utf8.xml"), "cut_utf8.xml",
       {refused(ListedFixture("cut_utf8.xml"))}},
      {"an empty file", ListedFixture("empty.xml"), "empty.xml", {refused(ListedFixture("empty.xml"))}},
      {"a listed file that is not there", ListedFixture("missing.xml"), "",
       {L"ERROR: event file " + text::Utf8ToWide(ListedFixture("missing.xml")) + L" cannot be read",
        refused(ListedFixture("missing.xml"))}},
      {"a path out of the data folder", "data\\..\\..\\etc\\passwd", "",
       {L"ERROR: event file data\\..\\..\\etc\\passwd is not a relative path inside the data folder",
        refused("data\\..\\..\\etc\\passwd")}},
      {"an absolute path", "/etc/passwd", "",
       {L"ERROR: event file /etc/passwd is not a relative path inside the data folder", refused("/etc/passwd")}},
      {"a drive", "C:\\data\\events.xml", "", {refused("C:\\data\\events.xml")}},
      {"a path beside the data folder", "events/e.xml", "", {refused("events/e.xml")}},
      {"100,000 nested elements", ListedFixture("deep.xml"), "",
       {L"ERROR: the elements of event file " + text::Utf8ToWide(ListedFixture("deep.xml")) +
            L" nest deeper than 100 levels",
        refused(ListedFixture("deep.xml"))},
       deep},
      {"one level too deep", ListedFixture("deep.xml"), "", {refused(ListedFixture("deep.xml"))}, tooDeep},
      {"nesting after a declaration that looks like a comment", ListedFixture("deep.xml"), "",
       {refused(ListedFixture("deep.xml"))}, hiddenInDeclaration},
  };
  // A copy of the untouched scenario, taken before any case changes it, to restore before each
  // case.
  const fs::path pristine = log_.dir().path() / "pristine";
  fs::copy(Scenario(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing first ensures that no fixture or deep.xml from an earlier case remains, and that
    // the recursive copy meets no existing file.
    fs::remove_all(Scenario());
    fs::copy(pristine, Scenario(), fs::copy_options::recursive);
    List(c.fixture.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fixture}, c.listLine + "\r\n");
    // Every case with contents lists deep.xml, so this writes the file its list line names.
    if (!c.contents.empty()) Write("events/deep.xml", c.contents);
    ConsoleLog().Restart();
    EXPECT_EQ(Load(), 1);
    for (const std::wstring& line : c.lines) EXPECT_EQ(log_.Count(line), 1) << text::WideToUtf8(line);
    // The closing banner never appears, so loading stopped before finishing.
    EXPECT_FALSE(testutil::AnyLineStartsWith(log_.Lines(), L"*  FINISHED LOADING EVENTS"));
    // The game is deleted after every case, so the next case's load starts fresh.
    DeleteTheGame();
  }
}

// The demo's own events: the player of Germany is asked its September events
// once each, and once answered they do not fire at the next impulse's end;
// the mobilisation's follow-up waits for October.
TEST_F(EventFilesTest, TheDemosGermanEventsAreAskedOnceAndTheirAnswersKeptInTheirFlags) {
  // No list is written here, so the scenario's own event files load.
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  ASSERT_TRUE(game.GetCountry(1)->humanControlled);
  cFirstOptionScreens screens;
  // While the scope lives, screens records each shown event id in shown, in order.
  cScreensScope scope(&screens);
  game.CheckEvents();
  const std::vector<int> september{1001, 1003, 1004, 1005};
  EXPECT_EQ(screens.shown, september);
  // Flags 100 and 102 to 104 are 1 after the four September events are answered.
  EXPECT_EQ(game.flags[100], 1);
  for (int flag : {102, 103, 104}) EXPECT_EQ(game.flags[flag], 1) << flag;
  // A second check at the same date shows nothing new.
  game.CheckEvents();
  EXPECT_EQ(screens.shown, september) << "not again, and the follow-up waits for October";
  // Moving to October's first impulse lets 1002 fire and sets flag 101.
  game.date.month = 10;
  game.date.impulse = 1;
  game.CheckEvents();
  std::vector<int> october = september;
  october.push_back(1002);
  EXPECT_EQ(screens.shown, october);
  EXPECT_EQ(game.flags[101], 1);
}

}  // namespace
