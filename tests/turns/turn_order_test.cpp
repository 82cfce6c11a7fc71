// Who acts next in an impulse, and what ending a human turn does, in order.
#include <gtest/gtest.h>

#include "platform/gfx_texture.h"
#include "rules/pbem_registry.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "turns/turn_fixture.h"
#include "world/map.h"

namespace {

using turntest::RecordingHooks;
using turntest::Spec;
using turntest::TurnGame;
using worldtest::sCountrySpec;

// Alliance values as the order below reads them: 2 and 5 count as Axis, 1 and 4 as Allies, 3 and
// kComintern + 3 as Comintern, and 0 as neutral. The cases also use 9, which belongs to no side.
constexpr int kAxis = 2, kAxisLead = 5, kAllies = 1, kAlliesLead = 4, kComintern = 3, kNeutral = 0;

// One row of the order table. Ids are 1-based positions in countries. finished and inactive list
// the ids whose flags are set before the call, and line is the log line the call must write last.
struct OrderCase {
  const char* name;
  std::vector<sCountrySpec> countries;
  std::vector<int> finished;
  std::vector<int> inactive;
  int expected;  // 0: the impulse is over
  std::wstring line;
};

// Sides go Axis, Allies, Comintern, then neutrals. Within a side the strongest unfinished, active
// country wins, and a tie goes to the one earlier in the vector. A strength of -5 keeps a country
// out, while -4 does not.
TEST(ImpulseOrder, DetermineCurrentCountryTakesSidesInOrderAndStrongestFirst) {
  const std::wstring axisLine = L"O\u015b. Aktualne panstwo = ";
  const std::vector<OrderCase> cases = {
      {"equal Axis strengths: earlier in the vector", {Spec(kAllies, 90), Spec(kAxis, 50), Spec(kAxisLead, 50)}, {}, {},
       2, axisLine + L"C2"},
      {"stronger Axis member wins", {Spec(kAxis, 10), Spec(kAxisLead, 60)}, {}, {}, 2, axisLine + L"C2"},
      {"-5 never acts, -4 does", {Spec(kAxis, -5), Spec(kNeutral, -4)}, {}, {}, 2, L"Neutralni. Aktualne panstwo = C2"},
      {"Axis done: Allies before neutrals", {Spec(kAxis, 90), Spec(kNeutral, 99), Spec(kAlliesLead, 1)}, {1}, {}, 3,
       L"Alianci. Aktualne panstwo = C3"},
      {"Comintern before neutrals", {Spec(kNeutral, 99), Spec(kComintern + 3, 2)}, {}, {}, 2,
       L"Komintern. Aktualne panstwo = C2"},
      {"inactive countries take no turn", {Spec(kAxis, 90), Spec(kAllies, 10)}, {}, {1}, 2,
       L"Alianci. Aktualne panstwo = C2"},
      {"a value that is no side takes no turn", {Spec(9, 90), Spec(kNeutral, 0)}, {}, {}, 2,
       L"Neutralni. Aktualne panstwo = C2"},
      {"all done: the impulse is over", {Spec(kAxis, 90), Spec(kNeutral, -1, false, 1)}, {1, 2}, {}, 0,
       L"--=== KONIEC IMPULSU ===--"},
  };
  // Each row gets its own log capture and game, so neither the log lines nor the finished flags of
  // one row reach the next.
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    TurnGame g(c.countries);
    for (int id : c.finished) g.country(id).finishedTurn = true;
    for (int id : c.inactive) g.country(id).isActive = false;
    cCountry* got = DetermineCurrentCountry(g.game().countries);
    // A null result is mapped to 0, the id the table uses for "the impulse is over".
    EXPECT_EQ(got ? got->id : 0, c.expected);
    const auto lines = log.Lines();
    // The call writes a header line and then its result. Only the last two lines are checked, so
    // lines logged while the game is built do not matter.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], L"Wyznaczam aktualne panstwo...");
    EXPECT_EQ(lines.back(), c.line);
  }
  // An empty country list yields null.
  EXPECT_EQ(DetermineCurrentCountry({}), nullptr);
}

// acting is the id passed to Act; 0 leaves the controller with no country.
struct NextHumanCase {
  const char* name;
  std::vector<int> finished;
  int acting;
  int expected;
};

// While any human is unfinished, the first such human in the full order is chosen. Once every
// human is done, the next human after the acting one is chosen, wrapping to the start. For
// example, with all done and 5 acting, the order after 5 is empty, so it wraps to 1.
TEST(ImpulseOrder, NextHumanCountryFollowsTheOrderAndWrapsAroundTheActingCountry) {
  // Full order: Axis 1, 2; Allies 4 (90), 3 (80); Comintern 6; neutrals 5.
  const std::vector<sCountrySpec> specs = {Spec(kAxisLead, 100, true), Spec(kAxis, 90),
                                           Spec(kAllies, 80, true),    Spec(kAlliesLead, 90, true),
                                           Spec(kNeutral, 10, true),   Spec(kComintern, 50)};
  // With 1, 3 and 4 finished and 3 acting, human 5 is the only unfinished one, so it is returned
  // even though it comes last in the order.
  const std::vector<NextHumanCase> cases = {
      {"nobody has acted", {}, 1, 1},
      {"Axis human done: the stronger Allied human", {1}, 1, 4},
      {"only the neutral human is left", {1, 3, 4}, 3, 5},
      {"all done: the next human after the acting one", {1, 3, 4, 5}, 4, 3},
      {"all done, acting last: the first human before it", {1, 3, 4, 5}, 5, 1},
      {"all done, acting first: the human after it", {1, 3, 4, 5}, 1, 4},
      {"no acting country: the first human", {1, 3, 4, 5}, 0, 1},
  };
  for (const NextHumanCase& c : cases) {
    SCOPED_TRACE(c.name);
    TurnGame g(specs);
    for (int id : c.finished) g.country(id).finishedTurn = true;
    // Act(0) sets the controller's country to nullptr.
    g.Act(c.acting);
    cCountry* got = g.game().controller.GetNextHumanCountry(g.game().countries);
    EXPECT_EQ(got ? got->id : 0, c.expected);
  }

  // Human 1 is Axis, 2 is a computer, and human 3 has alliance 9. Once 1 has finished and acts,
  // the only other human belongs to no side.
  TurnGame lone({Spec(kAxis, 100, true), Spec(kAllies, 50), Spec(9, 80, true)});
  lone.country(1).finishedTurn = true;
  lone.Act(1);
  EXPECT_EQ(lone.game().controller.GetNextHumanCountry(lone.game().countries), nullptr)
      << "the acting country is never its own next, nor is a country of no side";
  // Giving 3 a real side while making it inactive still yields null, so isActive excludes it on
  // its own.
  lone.country(3).isActive = false;
  lone.country(3).alliance = kAllies;
  EXPECT_EQ(lone.game().controller.GetNextHumanCountry(lone.game().countries), nullptr) << "inactive";
}

// Hot seat: Germany-like Axis human (1), an Axis computer (2), an Allied
// human (3) and the dummy that closes the impulse (4).
std::vector<sCountrySpec> HotSeat() {
  // Ids follow the positions: 1 and 3 are human, 2 is a computer. The dummy has strength -1 and
  // special flag 1, and sits on the neutral side, which comes last.
  return {Spec(kAxisLead, 100, true), Spec(kAxis, 70), Spec(kAlliesLead, 90, true), Spec(kNeutral, -1, false, 1)};
}

// Ending human 1's turn with computer 2 next leaves the game in the computer phase on the main
// thread. Every hook seen along the way records state 3.
TEST(EndPlayerTurn, HandsToTheWorkerInOrderWhenAComputerCountryIsNext) {
  testutil::LogCapture log;
  RecordingHooks hooks;
  TurnGame g(HotSeat());
  g.Act(1);
  // This view is stored into country 1 when its turn ends and is read back below.
  g.game().map->viewX = 120.0f;
  g.game().map->viewY = 40.0f;
  // rested has all its action points (5 of 5), moved has spent some (2 of 5), and foreign belongs
  // to country 3. That lets the paradrop counter be checked in each of the three cases.
  cJednostkaLadowa* rested = g.Land(1, 0, 0, 5, 5);
  cJednostkaLadowa* moved = g.Land(1, 1, 0, 2, 5);
  cJednostkaLadowa* foreign = g.Land(3, 2, 0, 5, 5);
  rested->turnsSinceParadrop = 3;
  moved->turnsSinceParadrop = 3;
  foreign->turnsSinceParadrop = 3;
  // The marked hex and its mark bits must both be cleared by the end of the turn.
  g.game().map->AddMarkedHex(&g.hex(3, 1));
  g.hex(3, 1).markBits = 0x1;
  // This line is written before the log restarts, so a count of 0 below shows the file was begun
  // afresh.
  LogLine(L"a line of the turn before");

  EndPlayerTurn();

  // The bar refreshes for the new acting country, then for the computer's phase.
  EXPECT_EQ(hooks.Events(),
            (std::vector<std::string>{"save:autosave:quiet@3", "refresh@3", "refresh@3", "date@3", "lock@3"}));
  // controller.country moves to computer 2, while humanViewCountry stays with human 1, whose fog
  // the computer phase shows.
  EXPECT_EQ(g.game().GetGameState(), kStateComputerPhase);
  EXPECT_TRUE(g.country(1).finishedTurn);
  EXPECT_EQ(g.game().controller.country, &g.country(2));
  EXPECT_EQ(g.game().humanViewCountry, &g.country(1));
  float x, y, zoom;
  g.country(1).GetSavedMapView(x, y, zoom);
  EXPECT_EQ(x, 120.0f);
  EXPECT_EQ(y, 40.0f);
  // Only a non-negative zoom is required, since the test stores no zoom of its own.
  EXPECT_GE(zoom, 0.0f);
  // The unit that used no action points counts one more turn, 3 to 4. The unit that moved resets
  // to 0, and the other country's unit is not touched.
  EXPECT_EQ(rested->turnsSinceParadrop, 4);
  EXPECT_EQ(moved->turnsSinceParadrop, 0);
  EXPECT_EQ(foreign->turnsSinceParadrop, 3);
  EXPECT_TRUE(g.game().map->GetMarkedHexes().empty());
  EXPECT_EQ(g.hex(3, 1).markBits, 0);

  // The log was started afresh, with its byte-order mark, before the autosave.
  const std::string bytes = testutil::ReadBytes(log.dir() / "ConsoleOut.txt");
  // The two bytes FF FE are the UTF-16 little-endian byte-order mark.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
  EXPECT_EQ(log.Count(L"a line of the turn before"), 0);
  EXPECT_EQ(log.Count(L"WARNING: saving is not available yet; save \"autosave\" skipped"), 0)
      << "the installed saver was used";
  // The current country is chosen by side order, so Axis computer 2 is logged and Allied human 3
  // is not.
  EXPECT_EQ(log.Count(L"Alianci. Aktualne panstwo = C3"), 0);
  EXPECT_EQ(log.Count(L"O\u015b. Aktualne panstwo = C2"), 1);
}

// The minimap's ownership layer shows the hexes taken during the turn once
// the turn ends.
TEST(EndPlayerTurn, RepaintsTheMinimapOwnershipLayerWithTheHexesTakenInTheTurn) {
  testutil::LogCapture log;
  RecordingHooks hooks;
  TurnGame g(HotSeat());
  // The global settings are copied here and restored at the end, so this test's minimap mode does
  // not reach other tests.
  const sSettings settings = g_Settings;
  g_Settings.minimapOwnershipMode = 1;
  // Each pixel is expected to hold alpha 0x80 over the country's colour. For example, 0x00405060
  // becomes 0x80405060.
  g.country(1).colors[0] = 0x00102030u;
  g.country(3).colors[0] = 0x00405060u;
  g.game().relations.SetWar(1, 3, true);
  g.game().relations.SetWar(3, 1, true);
  // All eight hexes of the 4 by 2 map start under country 3, matching the 4 by 2 minimap and
  // texture.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) g.hex(x, y).controller = 3;
  cMap& map = *g.game().map;
  map.minimapWidth = 4;
  map.minimapHeight = 2;
  ASSERT_EQ(g_TextureSlots[4].CreateBlank(4, 2), S_OK);
  const Texture* layer = g_TextureSlots[4].texture();
  // Painting before the capture shows hex (3, 1) in country 3's colour. The change checked below
  // therefore comes from the turn's end.
  map.PaintMinimapOwnership();  // as play starts
  ASSERT_EQ(layer->PixelAt(3, 1), 0x80405060u);

  g.Act(1);
  // Country 1 takes hex (3, 1). After EndPlayerTurn, that pixel alone should carry country 1's
  // colour.
  map.CaptureHex(1, 3, 1);
  ASSERT_EQ(g.hex(3, 1).controller, 1);
  EndPlayerTurn();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(layer->PixelAt(x, y), g.hex(x, y).controller == 1 ? 0x80102030u : 0x80405060u) << x << "," << y;
    }
  }
  // The slot and the settings are returned to their state from before the test.
  g_TextureSlots[4].Release();
  g_Settings = settings;
}

// With a stored view, the new-turn dialog is shown in state 12 and the game stays in
// kStateViewScroll. Without one, both happen in state 7, kStateHumanTurn. The panel is unlocked
// exactly once either way.
TEST(EndPlayerTurn, GivesTheNextHumanItsTurnAndItsView) {
  for (const bool storedView : {false, true}) {
    SCOPED_TRACE(storedView ? "stored view" : "no stored view");
    RecordingHooks hooks;
    TurnGame g(HotSeat());
    // Computer 2 is marked finished, so after human 1 the next country is human 3.
    g.country(2).finishedTurn = true;
    if (storedView) g.country(3).SaveMapView(300.0f, 200.0f, 1.0f);
    g.Act(1);
    EndPlayerTurn();
    const auto events = hooks.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(g.game().controller.country, &g.country(3));
    EXPECT_EQ(g.game().humanViewCountry, &g.country(3)) << "its fog and the moves it is shown";
    EXPECT_EQ(events.back(), storedView ? "newturn:3@12" : "newturn:3@7");
    EXPECT_EQ(std::count(events.begin(), events.end(), "unlock@3"), 1);
    EXPECT_EQ(g.game().GetGameState(), storedView ? kStateViewScroll : kStateHumanTurn);
  }
}

// No dummy country is present, so the end of the turn logs the error and passes the impulse's
// close to the worker. The process keeps running.
TEST(EndPlayerTurn, WithNobodyLeftTheWorkerClosesTheImpulseInsteadOfEndingTheProcess) {
  testutil::LogCapture log;
  RecordingHooks hooks;
  TurnGame g({Spec(kAxis, 100, true), Spec(kAllies, 50)});
  g.country(2).finishedTurn = true;
  g.Act(1);
  EndPlayerTurn();
  EXPECT_EQ(log.Count(L"error:_end_of_turn_from_main_thread._no_dummy_country?"), 1);
  EXPECT_EQ(g.game().GetGameState(), kStateComputerPhase);
  EXPECT_EQ(g.game().controller.country, &g.country(1)) << "it has acted; the worker skips it";
}

// Play by e-mail: countries 1 and 2 belong to player 1, country 3 to player 2.
struct PbemGame {
  // Members are built in declaration order and destroyed in reverse. The game therefore goes
  // before the hooks and the log capture it reports to.
  testutil::LogCapture log;
  RecordingHooks hooks;
  TurnGame g{{Spec(kAxisLead, 100, true), Spec(kAxis, 70, true), Spec(kAlliesLead, 90, true),
              Spec(kNeutral, -1, true, 1)}};
  PbemGame() {
    // The language file is written into the log's folder. Each %s is filled in order: for the main
    // message that is the game name, then the next player's name and address, then the country he
    // plays.
    turntest::LoadTexts(log.dir() / "lang_ENG.db",
                        {{"pbem_turn_end_title", L"Turn over"},
                         {"pbem_turn_end_message",
                          L"Your turn in the game %s is over. Send the game folder to %s (%s), who plays %s next."},
                         {"pbem_turn_end_message_one", L"Game %s: send it to %s, who plays %s next."},
                         {"pbem_turn_end_message_no_player", L"Game %s: send it to the player of %s."},
                         {"pbem_turn_end_folder", L"It is in %s."},
                         {"pbem_save_failed_title", L"Not saved"},
                         {"pbem_save_failed_turn_goes_on", L"%s not saved; %s goes on"}});
    g.game().isPbemGame = true;
    g.game().pbemGameName = L"Autumn";
    g.game().pbemGameStamp = 31;
    // The entries are id, name and address. Index 0 is Anna and index 1 is Bram, which the name
    // test below edits.
    g.game().pbemPlayers = {{1, L"Anna", L"anna@example.org"}, {2, L"Bram", L"bram@example.org"}};
    g.country(1).pbemPlayerId = 1;
    g.country(2).pbemPlayerId = 1;
    g.country(3).pbemPlayerId = 2;
  }
};

TEST(EndPlayerTurn, PlayByEmailSavesForTheNextPlayerAndStops) {
  PbemGame p;
  // With country 2 finished, the next country is 3, which is player 2's. That forces a save and a
  // hand-over box instead of a new turn here.
  p.g.country(2).finishedTurn = true;
  p.g.Act(1);
  EndPlayerTurn();
  const auto events = p.hooks.Events();
  EXPECT_EQ(events.back(), "message@3");
  EXPECT_EQ(std::count(events.begin(), events.end(), "pbemsave:Autumn@3"), 1);
  EXPECT_EQ(p.g.game().GetGameState(), kStateTurnEnded);
  // The folder is expected as an absolute, normalized path under the log's folder. It is the form
  // the message's folder line carries.
  const std::wstring folder =
      std::filesystem::absolute(p.log.dir().path() / "data/pbem/Autumn").lexically_normal().wstring();
  EXPECT_EQ(p.hooks.messageBody, L"Your turn in the game Autumn is over. Send the game folder to Bram "
                                 L"(bram@example.org), who plays C3 next.\n\nIt is in " + folder + L".");
  EXPECT_EQ(p.hooks.messageTitle, L"Turn over");
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(p.g.game()), 1) << "this machine is player 1's, for this game";
}

// The hand-over names the next player by what the game knows of him: an
// empty name or address is left out, never shown as "()"; the log holds
// the line as the box shows it.
TEST(EndPlayerTurn, PlayByEmailHandOverNamesOnlyWhatIsKnownOfTheNextPlayer) {
  const struct {
    const wchar_t* name;
    const wchar_t* mail;
    const wchar_t* line;
  } rows[] = {
      {L"Bram", L"", L"Game Autumn: send it to Bram, who plays C3 next."},
      {L"", L"bram@example.org", L"Game Autumn: send it to bram@example.org, who plays C3 next."},
      {L"", L"", L"Game Autumn: send it to the player of C3."},
  };
  for (const auto& row : rows) {
    PbemGame p;
    // Index 1 is Bram, the player of country 3, whose fields each row blanks in turn.
    p.g.game().pbemPlayers[1].name = row.name;
    p.g.game().pbemPlayers[1].email = row.mail;
    p.g.country(2).finishedTurn = true;
    p.g.Act(1);
    EndPlayerTurn();
    // Only the first paragraph is compared, since the folder line follows after a blank line.
    EXPECT_TRUE(p.hooks.messageBody.starts_with(std::wstring(row.line) + L"\n\n"))
        << text::WideToUtf8(p.hooks.messageBody);
    EXPECT_EQ(p.log.Count(row.line), 1);
  }
}

// Country 2 is unfinished and also belongs to player 1, so the turn passes at this machine. No
// save is made and no repository file is written.
TEST(EndPlayerTurn, PlayByEmailToTheSamePlayerSimplyPassesTheTurn) {
  PbemGame p;
  p.g.Act(1);
  EndPlayerTurn();
  EXPECT_EQ(p.hooks.Events().back(), "newturn:2@7");
  for (const std::string& e : p.hooks.Events()) EXPECT_EQ(e.rfind("pbemsave", 0), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(p.log.dir() / "data/pbem/repo.dat"));
}

// The player is told, his turn goes on as it was, and ending it again (here
// with a save that works) counts the turn once.
TEST(EndPlayerTurn, AFailedPlayByEmailSaveKeepsTheTurnAndCountsItOnce) {
  PbemGame p;
  // A unit with all its action points shows whether the turn was counted: its counter stays at 2
  // after the failed save and becomes 3 after the one that works.
  cJednostkaLadowa* rested = p.g.Land(1, 0, 0, 3, 3);
  rested->turnsSinceParadrop = 2;
  p.hooks.pbemSaveWorks = false;
  p.g.country(2).finishedTurn = true;
  p.g.Act(1);
  EndPlayerTurn();
  EXPECT_EQ(p.g.game().GetGameState(), kStateHumanTurn);
  // The finished flag is turned back off and the controller stays on country 1, so the same turn
  // can be ended again.
  EXPECT_FALSE(p.g.country(1).finishedTurn);
  EXPECT_EQ(p.g.game().controller.country, &p.g.country(1));
  EXPECT_EQ(rested->turnsSinceParadrop, 2);
  EXPECT_EQ(p.hooks.messageTitle, L"Not saved");
  // The failure template is filled with the game name and the acting country's name.
  EXPECT_EQ(p.hooks.messageBody, L"Autumn not saved; C1 goes on");

  p.hooks.pbemSaveWorks = true;
  EndPlayerTurn();
  EXPECT_EQ(rested->turnsSinceParadrop, 3);
  EXPECT_EQ(p.hooks.messageTitle, L"Turn over");
  EXPECT_EQ(p.g.game().GetGameState(), kStateTurnEnded);
}

// The dummy has no view of its own: its turn, and the computer's turns
// after it, go on showing the player's.
TEST(EndPlayerTurn, TheDummyOfAPlayByEmailGameRunsTheEventsCheckUnderThePlayersView) {
  PbemGame p;
  p.g.country(1).finishedTurn = true;
  p.g.country(2).finishedTurn = true;
  // Countries 1 and 2 are finished, and country 3 now belongs to player 1. The country after 3 is
  // therefore the dummy, not another player's country.
  p.g.country(3).pbemPlayerId = 1;  // the last player's own country
  p.g.Act(3);
  // The flag is cleared first, so that the exchange below proves EndPlayerTurn set it; the
  // exchange also clears it again.
  g_EventsCheckRequested.store(false);
  EndPlayerTurn();
  EXPECT_EQ(p.g.game().controller.country, &p.g.country(4));
  EXPECT_TRUE(g_EventsCheckRequested.exchange(false));
  EXPECT_EQ(p.g.game().GetGameState(), kStateTurnEnded);
  EXPECT_EQ(p.g.game().humanViewCountry, &p.g.country(3));
  EndPlayerTurn();  // the dummy's, once its events are checked
  EXPECT_EQ(p.g.game().GetGameState(), kStateComputerPhase);
  EXPECT_EQ(p.g.game().humanViewCountry, &p.g.country(3));
}

// The dummy's turn runs at the machine of the player before it; when his
// country is next as well, he plays on there instead of being told to send
// the game to himself.
TEST(EndPlayerTurn, AfterTheDummyTheSamePlayerPlaysOnWithoutAHandOver) {
  // Axis country 1 comes first, then the Axis dummy at strength -1, then the Allied countries 3 at
  // 90 and 4 at 80.
  testutil::LogCapture log;
  RecordingHooks hooks;
  // Country 1, the dummy, then 3 and 4: Anna plays 1 and 3, Bram 4.
  TurnGame g{{Spec(kAxisLead, 100, true), Spec(kAxis, -1, true, 1), Spec(kAlliesLead, 90, true),
              Spec(kAllies, 80, true)}};
  g.game().isPbemGame = true;
  g.game().pbemGameName = L"Autumn";
  g.game().pbemPlayers = {{1, L"Anna", L"anna@example.org"}, {2, L"Bram", L"bram@example.org"}};
  g.country(1).pbemPlayerId = 1;
  g.country(3).pbemPlayerId = 1;
  g.country(4).pbemPlayerId = 2;
  g.Act(1);
  EndPlayerTurn();
  ASSERT_EQ(g.game().controller.country, &g.country(2)) << "the dummy is next at Anna's machine";
  EXPECT_EQ(g.game().localPbemPlayerId, 1);
  // Clearing the request stands for the dummy's events check having been served before its turn is
  // ended.
  g_EventsCheckRequested.store(false);
  EndPlayerTurn();  // the dummy's turn ends once its events are checked
  EXPECT_EQ(g.game().controller.country, &g.country(3));
  // rfind with position 0 tests for a prefix, so the dialog's state is left open.
  EXPECT_EQ(hooks.Events().back().rfind("newturn:3@", 0), 0u) << hooks.Events().back();
  for (const std::string& e : hooks.Events()) EXPECT_EQ(e.rfind("pbemsave", 0), std::string::npos) << e;
  EXPECT_FALSE(std::filesystem::exists(log.dir() / "data/pbem/Autumn"));
}

// The check's "DBG WARNING" boxes, in the order shown.
class DebugWarnings : public cGameScreens {
public:
  // Only the debug-warning box is overridden. Each text is kept in the order shown, and the hook
  // is removed on destruction.
  DebugWarnings() { SetGameScreens(this); }
  ~DebugWarnings() override { SetGameScreens(nullptr); }
  void ShowDebugWarning(const std::wstring& text) override { shown.push_back(text); }
  std::vector<std::wstring> shown;
};

// The unit on hex (0, 0) is consistent and must not be reported. "Lost" stands on hex (1, 0) but
// holds x 3, and a third unit stands on hex (2, 1), which is turned to water.
TEST(DebugCheckHexOccupants, LogsUnitsOnWaterAndUnitsThatBelieveTheyAreElsewhere) {
  testutil::LogCapture log;
  DebugWarnings boxes;
  TurnGame g({Spec(kAxis, 1)});
  g.Land(1, 0, 0, 1, 1);
  cJednostkaLadowa* lost = g.Land(1, 1, 0, 1, 1);
  lost->SetName(L"Lost");
  lost->x = 3;
  g.hex(2, 1).terrain = TERRAIN_WATER;
  g.Land(1, 2, 1, 1, 1);
  DebugCheckHexOccupants();
  EXPECT_EQ(log.Count(L"DBGINF: hex (1, 0) is occupied by unit Lost owned by C1 which location field is different: (3, 0)"),
            1);
  EXPECT_EQ(log.Count(L"DBGINF: sea hex (2, 1) is occupied by unit"), 1);
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"DBGINF: hex (0, 0)"));
  // The boxes show the same texts as the log, with the location mismatch first and the sea hex
  // second.
  EXPECT_EQ(boxes.shown,
            (std::vector<std::wstring>{
                L"DBGINF: hex (1, 0) is occupied by unit Lost owned by C1 which location field is different: (3, 0)",
                L"DBGINF: sea hex (2, 1) is occupied by unit"}));
}

}  // namespace
