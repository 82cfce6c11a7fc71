// Sea battles with fixed dice: the gun battle's shots, rounds and end, the
// opening stage's carrier strike, what a screen-driven battle allows after
// its end, and the phase that finds the meetings of every sea zone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../units/navy_fixture.h"
#include "battle_fixture.h"
#include "rules/sea_battles.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "world/game_screens.h"
#include "world/report_manager.h"

namespace {

using battletest::Any;
using battletest::Int;
using battletest::IntBelow;
using Range = std::pair<int, int>;

// Everyone joins, one round, no penalties for time or distance at sea; the
// surprise values of the ship types are given per test.
sRulesConstants SeaRules(std::map<int, std::string> more = {}) {
  std::map<int, std::string> rows = {
      {72, "100;150;200;250;300;50;0;0"}, {128, "100;join"},       {129, "1;0;0;0;0"},
      {156, "1;carrier"},                 {174, "50;retreat"},     {180, "5;5;5"},
      {186, "100;at sea"},                {187, "100;at sea"},     {190, "9;hops"},
      {191, "9;hops"},
  };
  for (auto& [row, line] : more) rows[row] = line;
  return unittest::Rules(rows);
}

// Range of RandomInt(a, b) raws giving a value above `limit`.
Range SeaAbove(int a, int b, int limit) { return {Int(a, b, limit + 1).first, 32767}; }

// The game's own texts, so that a line with damage 0 differs from one with 1.
struct SeaTexts {
  SeaTexts() {
    loaded = TextBase().Load(std::string(CORVANEL_BINARY_DIR) + "/game/lang_LANGID.db", true);
  }
  ~SeaTexts() { TextBase().Clear(); }
  bool loaded = false;
};

// Two sides at war in the North Sea: 1 (Allied leader) with 4 its ally,
// 2 (Axis leader), 3 neutral; navy and submarine technology 2.
class SeaWorld : public navytest::NavyGame {
public:
  explicit SeaWorld(const sRulesConstants& rules = SeaRules()) : NavyGame(rules) {
    country(1).alliance = 4;
    country(4).alliance = 1;
    country(2).alliance = 5;
    for (int id = 1; id <= 4; ++id) {
      country(id).techLevel[4] = 2;
      country(id).techLevel[5] = 2;
    }
  }
  cJednostkaMorska* Ship(int countryId, int type, const wchar_t* name, int hp, int node = 1, int formation = 0) {
    cFleet* f = Fleet(countryId, node, {type});
    f->formation = formation;
    f->name = std::wstring(L"Fleet of ") + name;
    cJednostkaMorska* s = f->ships.front();
    s->name = name;
    s->hitPoints = s->maxHitPoints = hp;
    return s;
  }
  std::vector<sReport> Reports(int type, int countryId = 0) {
    std::vector<sReport> out;
    for (const sReport& r : game().reportManager->Reports())
      if (r.type == type && (countryId == 0 || r.country == countryId)) out.push_back(r);
    return out;
  }
  bool InPlay(const cJednostkaMorska* ship) {
    for (const auto& s : game().navalUnits)
      if (s.get() == ship) return true;
    return false;
  }
};

std::wstring SeaKey(const char* key) { return TextBase().GetText(key); }

// The screens of the sea phase: message boxes and the battle screen's hook.
struct SeaScreens : cGameScreens {
  SeaScreens() { SetGameScreens(this); }
  ~SeaScreens() override { SetGameScreens(nullptr); }
  uint64_t PushMessageBox(const std::wstring& title, const std::wstring& body, int, int) override {
    boxes.emplace_back(title, body);
    return 0;
  }
  bool OpenSeaBattleScreen(cSeaBattle& battle) override {
    ++screens;
    opened = &battle;
    return screenOpens;
  }
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
  int screens = 0;
  bool screenOpens = false;
  cSeaBattle* opened = nullptr;
};

}  // namespace

TEST(SeaBattleGuns, TwoBattleshipsFightOneRoundToTheirReports) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded) << "build the game_folder target";
  const Range hit = IntBelow(1, 100, 51), miss = SeaAbove(1, 100, 50);
  const Range damage1 = IntBelow(0, 100, 70), damage0 = SeaAbove(0, 100, 69);
  struct Case {
    const char* what;
    int defenderHp;
    Range roll;
    int damage;
    bool sinks;
  } cases[] = {
      {"a hit", 3, damage1, 1, false},
      {"a hit that does no damage", 3, damage0, 0, false},
      {"a sinking shot", 1, damage1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeaWorld g;
    cJednostkaMorska* a = g.Ship(1, UNIT_BATTLESHIP, L"Warden", 3);
    cJednostkaMorska* d = g.Ship(2, UNIT_BATTLESHIP, L"Raptor", c.defenderHp);
    const int defenderId = d->id;
    // Rounds, the opening picks, the attacker's shot; then the defender's
    // answer, a miss, and the picks of the next round.
    std::vector<Range> draws = {Any(), Any(), Any(), hit, c.roll};
    if (!c.sinks) draws.insert(draws.end(), {Any(), Any(), miss, Any(), Any()});
    const uint32_t seed = battletest::SeedFor(draws);
    SeedRandom(seed);
    testutil::LogCapture log;
    tSeaBattleShips attackers{a}, defenders{d};
    cSeaBattle battle(attackers, defenders);
    battle.Run();

    EXPECT_TRUE(battle.Ended());
    EXPECT_TRUE(battletest::DrewExactly(seed, static_cast<int>(draws.size())));
    EXPECT_TRUE(battle.AttackersFireFirst()) << "equal in all, the lower country id fires first";
    EXPECT_EQ(log.Count(L"AUTOBATTLE start"), 1);
    EXPECT_EQ(log.Count(L"AUTOBATTLE end"), 1);
    const std::wstring& text = battle.BattleLog();
    // A hit that costs nothing says so plainly, never "0 hit points lost".
    const std::wstring first =
        c.damage == 0 ? FormatTextOf("seabattle_shot_hits_no_harm", L"Warden", L"Raptor")
                      : FormatCountedTextOf(c.sinks ? "seabattle_shot_destroys" : "seabattle_shot_hits", c.damage,
                                            L"Warden", L"Raptor", c.damage);
    EXPECT_EQ(text.find(L" 0 hit point"), std::wstring::npos) << text;
    EXPECT_NE(first.find(L"Warden fires at Raptor"), std::wstring::npos) << "the texts are the game's own";
    EXPECT_EQ(text.rfind(FormatTextOf("seabattle_at", L"North Sea") + L"\n" + first + L"\n", 0), 0u) << text;
    const size_t answer = text.find(FormatTextOf("seabattle_shot_misses", L"Raptor", L"Warden"));
    const size_t round = text.find(SeaKey("seabattle_turn_completed"));
    EXPECT_EQ(answer == std::wstring::npos, c.sinks);
    EXPECT_EQ(round == std::wstring::npos, c.sinks) << "a sunk side ends the battle before the round does";
    if (!c.sinks) {
      EXPECT_LT(answer, round);
    }
    EXPECT_TRUE(text.ends_with(L"\n" + SeaKey("seabattle_end"))) << text;

    // One end-of-battle report for each side, beginning with the battle's log.
    for (int id : {1, 2}) {
      const std::vector<sReport> ends = g.Reports(20, id);
      ASSERT_EQ(ends.size(), 1u) << id;
      EXPECT_EQ(ends[0].text.rfind(text, 0), 0u);
    }
    EXPECT_TRUE(g.Reports(20, 3).empty());
    const std::wstring report = g.Reports(20, 1)[0].text;
    const std::wstring lost = L"Raptor (C2) lost 1 hit point\n";  // one of them, singular
    if (c.sinks) {
      EXPECT_FALSE(g.InPlay(d));
      EXPECT_EQ(g.game().FindNavalUnit(defenderId), nullptr);
      EXPECT_NE(report.find(SeaKey("seabattle_destroyed_ships") + L"Raptor\n"), std::wstring::npos) << report;
      const std::vector<sReport> lostShips = g.Reports(33);
      ASSERT_EQ(lostShips.size(), 1u);
      EXPECT_EQ(lostShips[0].country, 2);
      EXPECT_EQ(lostShips[0].text, FormatTextOf("seabattle_regular_battle", L"Raptor", L"Fleet of Raptor", L"Warden",
                                                L"C1", L"North Sea"));
    } else {
      EXPECT_EQ(d->hitPoints, 3 - c.damage);
      EXPECT_EQ(a->hitPoints, 3);
      EXPECT_EQ(report.find(SeaKey("seabattle_destroyed_ships")), std::wstring::npos);
      EXPECT_EQ(report.find(lost) != std::wstring::npos, c.damage == 1) << report;
      EXPECT_EQ(report.find(SeaKey("seabattle_damaged_ships")) != std::wstring::npos, c.damage == 1);
      EXPECT_TRUE(g.Reports(33).empty());
    }
    EXPECT_TRUE(attackers.empty() && defenders.empty()) << "the end empties both lists";
  }
}

TEST(SeaBattleOpening, ACarrierStrikeThatSinksItsTargetLeavesNoGunBattle) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded);
  SeaWorld g;
  SeaScreens screens;
  cJednostkaMorska* carrier = g.Ship(1, UNIT_AIRCRAFT_CARRIER, L"Skyhook", 3);
  cJednostkaMorska* cruiser = g.Ship(2, UNIT_CRUISER, L"Lance", 1);
  // Rounds; the strike's pick and success (below 30 x navy level 2); no
  // second attempt is drawn, the target being gone.
  const uint32_t seed = battletest::SeedFor({Any(), Any(), IntBelow(0, 1000, 60)});
  SeedRandom(seed);
  testutil::LogCapture log;
  tSeaBattleShips attackers{carrier}, defenders{cruiser};
  cSeaBattle battle(attackers, defenders);
  battle.Run();

  EXPECT_TRUE(battletest::DrewExactly(seed, 3));
  ASSERT_EQ(battle.OpeningResults().size(), 1u);
  const sOpeningResult& r = battle.OpeningResults()[0];
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.attacker, L"Skyhook (C1)");
  EXPECT_EQ(r.target, L"Lance (C2)");
  EXPECT_FLOAT_EQ(r.hitPoints, 2.0f) << "the navy level, though the cruiser had 1";
  EXPECT_TRUE(r.destroyed);
  EXPECT_TRUE(battle.RegularPartCancelled());
  EXPECT_FALSE(g.InPlay(cruiser));
  ASSERT_EQ(screens.boxes.size(), 1u);
  EXPECT_EQ(screens.boxes[0].first, SeaKey("seabattle_fleet_detected"));
  const std::wstring& body = screens.boxes[0].second;
  EXPECT_EQ(body, battle.OpeningReport());
  EXPECT_NE(body.find(FormatTextOf("___%s_destroyed_%s_(inflicted_%i_hp_loss)", L"Skyhook (C1)", L"Lance (C2)", 2)),
            std::wstring::npos)
      << body;
  EXPECT_NE(body.find(SeaKey("seabattle_submarines") + L"\n" + SeaKey("___(none)")), std::wstring::npos);
  // No shot, but the end of the computers' battle is reported.
  EXPECT_EQ(log.Count(L"AUTOBATTLE start"), 0);
  EXPECT_EQ(battle.BattleLog(), FormatTextOf("seabattle_at", L"North Sea") + L"\n" + SeaKey("seabattle_end"));
  EXPECT_EQ(g.Reports(20, 1).size(), 1u);
  EXPECT_EQ(g.Reports(33, 2).size(), 1u);
}

TEST(SeaBattleOpening, NoNavyNoCarrierStrikeAndSubmarinesAloneCancelMoreOften) {
  struct Case {
    const char* what;
    int attackerType, defenderType;
    int attackerNavy;
    std::vector<Range> draws;  // after the rounds
  } cases[] = {
      // Navy 0: no strike attempt; carrier side only: the extra-strike draw
      // (|0 - 2| x 5) and the cancellation draw; the firing picks.
      {"a carrier at navy level 0", UNIT_AIRCRAFT_CARRIER, UNIT_BATTLESHIP, 0,
       {SeaAbove(0, 100, 9), SeaAbove(0, 100, 0), Any(), Any()}},
      // Each submarine attacks once (pick, success at 5 x level 2); one
      // cancellation draw below 100 - 1 - 1.
      {"submarines on both sides", UNIT_SUBMARINE, UNIT_SUBMARINE, 2,
       {Any(), SeaAbove(0, 1000, 9), Any(), SeaAbove(0, 1000, 9), IntBelow(0, 100, 98)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeaWorld g;
    g.country(1).techLevel[5] = c.attackerNavy;
    cJednostkaMorska* a = g.Ship(1, c.attackerType, L"Alpha", 9);
    cJednostkaMorska* d = g.Ship(2, c.defenderType, L"Delta", 9);
    std::vector<Range> draws = {Any()};
    draws.insert(draws.end(), c.draws.begin(), c.draws.end());
    const uint32_t seed = battletest::SeedFor(draws);
    SeedRandom(seed);
    tSeaBattleShips attackers{a}, defenders{d};
    cSeaBattle battle(attackers, defenders);
    battle.FightOpeningStage();
    EXPECT_TRUE(battle.OpeningResults().empty());
    const bool bothSubs = c.attackerType == UNIT_SUBMARINE;
    EXPECT_EQ(battle.RegularPartCancelled(), bothSubs);
    // The draws consumed are exactly those listed, plus the firing picks.
    EXPECT_TRUE(battletest::DrewExactly(seed, static_cast<int>(draws.size()) + (bothSubs ? 2 : 0)));
  }
}

TEST(SeaBattleScreen, AHumanBattleGoesToTheScreenAndNothingActsAfterTheEnd) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded);
  SeaWorld g;
  SeaScreens screens;
  screens.screenOpens = true;
  g.country(1).humanControlled = true;
  // Two ships of one name on the human side, a third to retreat.
  cJednostkaMorska* first = g.Ship(1, UNIT_BATTLESHIP, L"Twin", 5);
  cJednostkaMorska* second = g.Ship(1, UNIT_BATTLESHIP, L"Twin", 5);
  cJednostkaMorska* runner = g.Ship(1, UNIT_CRUISER, L"Runner", 5);
  cJednostkaMorska* enemy = g.Ship(2, UNIT_BATTLESHIP, L"Foe", 5);
  SeedRandom(7);
  testutil::LogCapture log;
  tSeaBattleShips attackers{first, second, runner}, defenders{enemy};
  cSeaBattle battle(attackers, defenders);
  battle.Run();
  ASSERT_EQ(screens.screens, 1);
  EXPECT_EQ(screens.opened, &battle);
  EXPECT_TRUE(battle.HumanAttacker());
  EXPECT_FALSE(battle.Ended()) << "the screen fights it";
  EXPECT_EQ(log.Count(L"AUTOBATTLE start"), 0);
  EXPECT_EQ(first->x, -1);
  EXPECT_EQ(enemy->y, -1);

  // A retreat of no ship does nothing; a retreat that fails and one that
  // works, with the draws they need.
  battle.TryRetreat(nullptr);
  EXPECT_EQ(attackers.size(), 3u);
  SeedRandom(battletest::SeedFor({SeaAbove(1, 100, 49)}));
  battle.TryRetreat(runner);
  EXPECT_EQ(attackers.size(), 3u);
  EXPECT_TRUE(battle.BattleLog().ends_with(FormatTextOf("seabattle_tried_to_retreat_failed", L"Runner", L"C1")));
  EXPECT_FALSE(runner->mayFire);
  EXPECT_TRUE(runner->movedInBattle);
  battle.SelectAttackerShip(runner->id);
  if (battle.AttackersFireNow()) {
    EXPECT_NE(battle.SelectedAttacker(), runner) << "it may not fire this round";
  }
  runner->mayFire = true;
  battle.SelectAttackerShip(runner->id);
  ASSERT_EQ(battle.SelectedAttacker(), runner);
  SeedRandom(battletest::SeedFor({IntBelow(1, 100, 50), Any(), Any()}));
  battle.TryRetreat(runner);
  EXPECT_EQ(attackers, (tSeaBattleShips{first, second}));
  EXPECT_NE(battle.SelectedAttacker(), runner) << "a ship that got away is nobody's pick";
  EXPECT_TRUE(battle.BattleLog().ends_with(
      FormatTextOf("seabattle_tried_to_retreat_with_chance_success", L"Runner", L"C1", 50)));

  // One of the twins is damaged: the end tells them apart by id.
  second->hitPoints = 3;
  battle.End();
  ASSERT_TRUE(battle.Ended());
  const std::vector<sReport> ends = g.Reports(20, 1);
  ASSERT_EQ(ends.size(), 1u);
  const std::wstring& report = ends[0].text;
  const std::wstring lost = FormatTextOf("seabattle_lost_HP", L"Twin", L"C1", 2);
  EXPECT_NE(report.find(lost), std::wstring::npos) << report;
  EXPECT_EQ(report.find(lost, report.find(lost) + 1), std::wstring::npos) << "only one twin lost hit points";
  EXPECT_EQ(report.find(SeaKey("seabattle_destroyed_ships")), std::wstring::npos) << "the runner was not sunk";

  // After the end: no shot, retreat, pick or second end.
  const int reports = g.game().reportManager->GetCount();
  const std::wstring text = battle.BattleLog();
  attackers = {first};
  defenders = {enemy};
  battle.SelectAttackerShip(first->id);
  battle.SelectDefenderShip(enemy->id);
  battle.ExecuteShot();
  battle.TryRetreat(first);
  battle.End();
  EXPECT_EQ(g.game().reportManager->GetCount(), reports);
  EXPECT_EQ(battle.BattleLog(), text);
  EXPECT_EQ(battle.SelectedAttacker(), nullptr);
  EXPECT_EQ(first->hitPoints, 5);
  EXPECT_EQ(enemy->hitPoints, 5);
}

// --- The phase -------------------------------------------------------------------------

TEST(SeaBattlePhase, ASeenMeetingIsBroadcastAndFoughtAndAnUnseenOneIsNot) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded);
  // Detection 600 from the Allied battleship; the Axis cruiser sees nothing.
  struct Case {
    const char* what;
    Range detection;
    bool battle;
  } cases[] = {{"found", Int(1, 1000, 600), true}, {"missed", Int(1, 1000, 601), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeaWorld g(SeaRules({{72, "100;600;0;250;300;50;0;0"}}));
    g.Ship(1, UNIT_BATTLESHIP, L"Warden", 9);
    g.Ship(2, UNIT_CRUISER, L"Raptor", 9);
    // The Allied meeting: the two joins, detection.
    std::vector<Range> draws = {Any(), Any(), c.detection};
    const uint32_t seed = battletest::SeedFor(draws);
    SeedRandom(seed);
    testutil::LogCapture log;
    g.game().SetGameState(kStateSeaBattles);
    RunSeaBattles();
    EXPECT_EQ(g.game().GetGameState(), kStateTurnEnded);
    const std::wstring message = FormatTextOf("allied_fleets_have_met_enemy_formations_in_%s", L"North Sea");
    EXPECT_EQ(log.Count(L"Check succeeded, starting battle") >= 1, c.battle);
    EXPECT_EQ(log.Count(SeaKey("check_failed._no_battle_here_this_time.")), c.battle ? 1 : 2);
    int broadcasts = 0;
    for (const sReport& r : g.Reports(20))
      if (r.text == message) ++broadcasts;
    EXPECT_EQ(broadcasts, c.battle ? 4 : 0) << "every country hears of it";
    EXPECT_EQ(log.Count(SeaKey("sea_battles_generator_thread_started")), 1);
    EXPECT_EQ(log.Count(SeaKey("ending_sea_battle_generator_thread")), 1);
  }
}

TEST(SeaBattlePhase, NoDetectionNoBattleAndNoSideHoldsTwoEnemies) {
  // Nothing finds anything; country 3 is at war with both sides, so it
  // never joins a side already holding its enemy, and draws nothing for it.
  SeaWorld g(SeaRules({{72, "0;0;0;0;0;0;0;0"}}));
  g.country(3).alliance = 3;  // a member of a side without a leader
  g.War(3, 1);
  g.War(3, 2);
  g.Ship(1, UNIT_BATTLESHIP, L"Warden", 9);
  g.Ship(2, UNIT_BATTLESHIP, L"Raptor", 9);
  g.Ship(3, UNIT_BATTLESHIP, L"Third", 9);
  const uint32_t seed = 99;
  SeedRandom(seed);
  testutil::LogCapture log;
  RunSeaBattles();
  // Allied side: its join, the Axis ship's join, detection; the Axis side
  // the same; the third side has no leader.
  EXPECT_TRUE(battletest::DrewExactly(seed, 6));
  EXPECT_EQ(log.Count(L"Check succeeded, starting battle"), 0);
  EXPECT_EQ(log.Count(TextBase().GetText("check_failed._no_battle_here_this_time.")), 2);
  EXPECT_TRUE(g.Reports(20).empty());
}

TEST(SeaBattlePhase, ANeutralAtWarFightsAsItsOwnSideAndEachFoundRaiderAlone) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded);
  SeaWorld g(SeaRules({{72, "100;1000;500;250;300;50;0;0"}}));
  // Country 3, neutral, at war with the Axis: its battleship meets the Axis
  // cruiser in the North Sea. In the East Sea three Axis raiders face three
  // Allied battleships (detection 3000: each raider is found).
  g.War(3, 2);
  g.Ship(3, UNIT_BATTLESHIP, L"Neutral", 30);
  g.Ship(2, UNIT_CRUISER, L"Axis cruiser", 30);
  for (const wchar_t* name : {L"Hunter 1", L"Hunter 2", L"Hunter 3"}) g.Ship(1, UNIT_BATTLESHIP, name, 30, 3);
  for (const wchar_t* name : {L"Wolf 1", L"Wolf 2", L"Wolf 3"}) g.Ship(2, UNIT_SUBMARINE, name, 30, 3, 1);
  SeedRandom(5);
  testutil::LogCapture log;
  RunSeaBattles();
  auto broadcast = [&](const std::wstring& text) {
    int n = 0;
    for (const sReport& r : g.Reports(20, 4))
      if (r.text == text) ++n;
    return n;
  };
  EXPECT_EQ(broadcast(FormatTextOf("fleets_of_%s_have_met_enemy_formations_in_%s", L"C3", L"North Sea")), 1);
  EXPECT_EQ(log.Count(SeaKey("check_succeeded._starting_battle.")), 1);
  for (const wchar_t* wolf : {L"Wolf 1", L"Wolf 2", L"Wolf 3"})
    EXPECT_EQ(broadcast(FormatTextOf("allied_fleets_have_met_enemy_raider_(%s)_in_%s", wolf, L"East Sea")), 1) << wolf;
  // Each raider's battle set it alone against the hunters: one end report
  // for the Axis per raider battle, plus the meeting with the neutral.
  int axisEnds = 0;
  for (const sReport& r : g.Reports(20, 2))
    if (r.text.rfind(FormatTextOf("seabattle_at", L"East Sea"), 0) == 0) ++axisEnds;
  EXPECT_EQ(axisEnds, 3);
}

TEST(SeaBattlePhase, PlayByEmailBattlesResolveAloneWithOneSummaryEach) {
  SeaTexts texts;
  ASSERT_TRUE(texts.loaded);
  SeaWorld g(SeaRules({{72, "100;1000;1000;250;300;50;0;0"}}));
  SeaScreens screens;
  screens.screenOpens = true;
  g.game().isPbemGame = true;
  g.country(1).humanControlled = true;
  g.country(1).pbemPlayerId = 1;
  g.Ship(1, UNIT_BATTLESHIP, L"Warden", 30);
  g.Ship(2, UNIT_CRUISER, L"Raptor", 30);
  SeedRandom(3);
  testutil::LogCapture log;
  RunSeaBattles();
  EXPECT_EQ(screens.screens, 0) << "no screen in a play-by-e-mail game";
  // Both sides find each other: the Allied meeting and the Axis one.
  const int battles = log.Count(L"AUTOBATTLE start");
  EXPECT_EQ(battles, 2);
  ASSERT_EQ(g.game().seaBattleSummaries.size(), static_cast<size_t>(battles));
  const sSeaBattleSummary& first = g.game().seaBattleSummaries.front();
  EXPECT_EQ(first.attackers, L"Warden\n");
  EXPECT_EQ(first.defenders, L"Raptor\n");
  EXPECT_EQ(first.countries, std::set<int>{1});
  EXPECT_TRUE(first.openingLines.empty());
  EXPECT_EQ(g.game().seaBattleSummaries.back().attackers, L"Raptor\n");
}
