/*
 * Tests of alliance rules: which countries are allied, who leads each bloc, how orientation turns,
 * the declare-war table row and column, and how joining, war on an alliance, peace and surrender
 * move wars, hexes and production shares. Each test builds a TestGame, which installs a small
 * in-memory game whose countries take ids 1, 2, … in the order of their specs, each with the
 * alliance value given. SetWar takes an ordered pair, so wars are set both ways wherever both
 * directions are checked. A LogCapture collects the log so expected errors and warnings can be
 * looked for by their opening text.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"

namespace {

using worldtest::TestGame;

TEST(Alliances, AlliedOverEveryPairOfAllianceValues) {
  std::vector<worldtest::sCountrySpec> specs;
  // Country a + 1 gets alliance value a, so ids 1..7 carry the values 0..6.
  for (int a = 0; a <= 6; ++a) specs.push_back({a});
  TestGame tg(specs);
  for (int a = 0; a <= 6; ++a) {
    for (int b = 0; b <= 6; ++b) {
      // Values 1..6 fall into three blocs by (value - 1) % 3: 1 with 4, 2 with 5, 3 with 6. Value
      // 0 is allied with nobody, itself included. For example, values 2 and 5 give 1 == 1, so they
      // are allied, while 3 and 4 give 2 and 0, so they are not.
      const bool expected = a != 0 && b != 0 && (a - 1) % 3 == (b - 1) % 3;
      EXPECT_EQ(tg.country(a + 1).IsAlliedWith(b + 1), expected) << a << " with " << b;
    }
    for (int bloc = 1; bloc <= 6; ++bloc) {
      // Bloc numbers 1..6 are read the same way, so value 4 belongs to blocs 1 and 4 and value 0
      // to none.
      EXPECT_EQ(tg.country(a + 1).BelongsToAlliance(bloc), a != 0 && (a - 1) % 3 == (bloc - 1) % 3);
    }
  }
  // The capture starts only here, so only the two bad-id calls below can have written to it.
  testutil::LogCapture log;
  EXPECT_FALSE(tg.country(2).IsAlliedWith(0));
  // Id 8 is past the seven countries; only the message for id 0 is checked.
  EXPECT_FALSE(tg.country(2).IsAlliedWith(8));
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR: Country ID parameter was 0 while checking alliance!"));
}

TEST(Alliances, LeaderOfEachBlocIsTheFirstLeaderInVectorOrder) {
  // Values 4..6 mark the leaders. Country 3 (value 4) leads bloc 1. Countries 2 and 4 both have
  // value 5, and the earlier one, 2, is the answer. Country 5 (value 6) leads bloc 3. Country 1,
  // with value 2, is only a member. Asking by 4..6 gives the same leader as asking by 1..3.
  TestGame tg({{2}, {5}, {4}, {5}, {6}, {0}});
  EXPECT_EQ(tg.game().GetAllianceLeader(1), &tg.country(3));
  EXPECT_EQ(tg.game().GetAllianceLeader(2), &tg.country(2));
  EXPECT_EQ(tg.game().GetAllianceLeader(5), &tg.country(2));
  EXPECT_EQ(tg.game().GetAllianceLeader(3), &tg.country(5));
  EXPECT_EQ(tg.game().GetAllianceLeader(6), &tg.country(5));
  // 0 and 7 are no bloc and give null.
  EXPECT_EQ(tg.game().GetAllianceLeader(0), nullptr);
  EXPECT_EQ(tg.game().GetAllianceLeader(7), nullptr);
  // Members alone, values 1 and 2, leave their blocs without a leader.
  TestGame noLeader({{1}, {2}});
  EXPECT_EQ(noLeader.game().GetAllianceLeader(1), nullptr);
}

TEST(Alliances, OrientationTurnsOneStepTowardTheOther) {
  // The worked cases: a pro-axis country turned toward a firm democracy
  // becomes pro-allied, toward a communist regime pro-communist.
  auto turned = [](int self, int other) {
    // Fresh countries with only the orientation set, so nothing else can steer the turn.
    cCountry a, b;
    a.orientation = self;
    b.orientation = other;
    a.TurnInOrientation(b);
    return a.orientation;
  };
  EXPECT_EQ(turned(4, 0), 3);
  EXPECT_EQ(turned(4, 2), 5);
  // The step in words, over every pair (0..2 regimes, 3..5 leanings of the
  // same three blocs): a regime keeps itself only before its own kind and
  // otherwise softens to leaning its own way; a leaning country hardens into
  // the regime of its own bloc when facing it, and else leans the other's way.
  for (int self = 0; self < 6; ++self) {
    for (int other = 0; other < 6; ++other) {
      // Trace: self 1 facing 4 is a regime not facing itself, so it becomes 3 + 1 = 4. Self 5
      // facing 2 leans toward bloc 2 and faces that bloc's regime, so it becomes 2.
      const int ownBloc = self % 3, otherBloc = other % 3;
      int expected;
      if (self < 3) expected = other == self ? self : 3 + ownBloc;
      else expected = (other < 3 && otherBloc == ownBloc) ? other : 3 + otherBloc;
      EXPECT_EQ(turned(self, other), expected) << "this " << self << " other " << other;
    }
  }
  // Values outside 0..5 on either side change nothing.
  EXPECT_EQ(turned(4, 7), 4);
  // A negative orientation of its own is likewise kept as it is.
  EXPECT_EQ(turned(-1, 0), -1);
}

// From the cases: with alliance 1..6, the row and the column are both 6 minus the alliance
// whatever the orientation (alliance 4 gives 2 and 2). With alliance 0, orientations 5, 4 and 0
// give rows 6, 7, 8 and columns 3, 4, 5.
TEST(Alliances, DeclareWarTableRowsAndColumns) {
  struct Case {
    int alliance, orientation, row, column;
  } cases[] = {{6, 2, 0, 0}, {5, 1, 1, 1}, {4, 0, 2, 2}, {3, 5, 3, 3}, {2, 1, 4, 4},
               {1, 3, 5, 5}, {0, 5, 6, 3}, {0, 4, 7, 4}, {0, 0, 8, 5}};
  for (const Case& c : cases) {
    cCountry k;
    k.alliance = c.alliance;
    k.orientation = c.orientation;
    EXPECT_EQ(k.GetDeclareWarTableRow(), c.row) << c.alliance << "/" << c.orientation;
    EXPECT_EQ(k.GetDeclareWarTableColumn(), c.column) << c.alliance << "/" << c.orientation;
  }
  // Whatever these out-of-range calls log goes to the capture and is not checked.
  testutil::LogCapture log;
  cCountry k;
  k.alliance = 0;
  k.orientation = 9;
  // Alliance 0 with orientation 9 lies outside the table: both lookups give -1 and there is no
  // target alliance.
  EXPECT_EQ(k.GetDeclareWarTableRow(), -1);
  EXPECT_EQ(k.GetDeclareWarTableColumn(), -1);
  EXPECT_EQ(k.GetTargetAlliance(), 0);
  // An alliance above 6 has no row either.
  k.alliance = 7;
  EXPECT_EQ(k.GetDeclareWarTableRow(), -1);
}

TEST(Alliances, JoiningSpreadsOwnWarsToTheBlocAndTakesTheLeadersWars) {
  testutil::LogCapture log;
  // 1 joins the Axis; 2 member, 3 leader; 4 is at war with 1, the leader with 5.
  TestGame tg({{0}, {2}, {5}, {1}, {3}, {0}});
  cRelations& r = tg.game().relations;
  r.SetWar(1, 4, true);
  r.SetWar(4, 1, true);
  r.SetWar(3, 5, true);
  r.SetWar(5, 3, true);
  // Joining runs two spreads, checked below: the joiner's own war with 4 goes to every member,
  // leader included, and the leader's war with 5 comes to the joiner. Country 6 is in no war and
  // must stay out.
  tg.country(1).JoinAlliance(2);
  EXPECT_EQ(tg.country(1).alliance, 2);
  EXPECT_EQ(tg.country(1).allianceEntry, 100);
  for (int member : {2, 3}) {
    EXPECT_TRUE(r.IsAtWar(member, 4)) << member;
    EXPECT_TRUE(r.IsAtWar(4, member)) << member;
  }
  EXPECT_TRUE(r.IsAtWar(1, 5));
  EXPECT_TRUE(r.IsAtWar(5, 1));
  EXPECT_FALSE(r.IsAtWar(1, 6));
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"own war C1-C4 causes war C2-C4"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"leader's war C3-C5 causes war C1-C5"));
}

TEST(Alliances, JoiningASideWithoutLeaderIsLoggedAndPlayGoesOn) {
  testutil::LogCapture log;
  // Value 3 makes country 2 a member of bloc 3, and no country has 6, the value that would lead
  // it.
  TestGame tg({{0}, {3}, {1}});
  // Only 1's side of the war with 3 is set; the check below asks only 2 against 3.
  tg.game().relations.SetWar(1, 3, true);
  tg.country(1).JoinAlliance(3);
  EXPECT_EQ(tg.country(1).alliance, 3);
  EXPECT_TRUE(tg.game().relations.IsAtWar(2, 3));  // the member still takes up the new member's war
  // The log names the missing leader by its value, 6, not by the bloc number 3 passed to
  // JoinAlliance.
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"cannot_find_leader_for_alliance_6"));
}

TEST(Alliances, WarOnAnAllianceAndPeace) {
  testutil::LogCapture log;
  // Countries 2 (value 1) and 3 (value 4) make up bloc 1; country 4 is in bloc 2.
  TestGame tg({{0}, {1}, {4}, {2}});
  // The argument 4 is the value of bloc 1's leader. The war reaches both of that bloc's countries
  // in both directions, but not country 4 of bloc 2.
  tg.country(1).DeclareWarOnAlliance(4);
  cRelations& r = tg.game().relations;
  EXPECT_TRUE(r.IsAtWar(1, 2) && r.IsAtWar(2, 1) && r.IsAtWar(1, 3) && r.IsAtWar(3, 1));
  EXPECT_FALSE(r.IsAtWar(1, 4));
  // The alliance is set by hand so the test can see MakePeace reset it to 0 while it also ends
  // every war.
  tg.country(1).alliance = 2;
  tg.country(1).MakePeace(false);
  EXPECT_FALSE(tg.country(1).IsAtWar());
  EXPECT_FALSE(r.IsAtWar(2, 1));
  EXPECT_EQ(tg.country(1).alliance, 0);
}

TEST(Alliances, JoiningAValueThatIsNoBlocChangesNothing) {
  testutil::LogCapture log;
  TestGame tg({{0}, {4}, {5}});
  // Country 2, leader of bloc 1, is at war with 3, so a join that went through to that bloc would
  // show up as a war for country 1.
  tg.game().relations.SetWar(2, 3, true);
  for (int bloc : {0, 4, 5, -1, 7}) {
    tg.country(1).JoinAlliance(bloc);
    EXPECT_EQ(tg.country(1).alliance, 0) << bloc;
    EXPECT_EQ(tg.country(1).allianceEntry, 0) << bloc;
    EXPECT_FALSE(tg.country(1).IsAtWar()) << bloc;
  }
  // Of the refusals, only the message for 4 is checked, and it must appear exactly once over the
  // five calls.
  EXPECT_EQ(log.Count(L"ERROR: C1 cannot join alliance 4: the alliances are 1 to 3"), 1);
}

TEST(Alliances, AllianceHasMembersOnlyWhenTheGameHoldsOne) {
  TestGame tg({{0}, {2}, {5}});
  // Value 0 is no alliance, so there are no members to find.
  EXPECT_FALSE(tg.country(1).AllianceHasMembers());
  // Country 2 (value 2) shares bloc 2 with country 3 (value 5).
  EXPECT_TRUE(tg.country(2).AllianceHasMembers());
  cCountry outsider;  // a country the game does not hold, of a bloc nobody is in
  outsider.alliance = 3;
  // Bloc 3 has nobody in the game, and the outsider, not being in the game's list, does not count
  // itself.
  EXPECT_FALSE(outsider.AllianceHasMembers());
  outsider.alliance = 4;
  // Country 1, moved to value 1, now shares bloc 1 with the outsider's value 4, so the outsider
  // finds a member among the game's countries.
  tg.country(1).alliance = 1;
  EXPECT_TRUE(outsider.AllianceHasMembers());
}

TEST(Alliances, PeaceGivesOccupiedHexesBackAndSurrenderHandsTheLandToTheVictor) {
  testutil::LogCapture log;
  TestGame tg({{1}, {2}});
  cRelations& r = tg.game().relations;
  r.SetWar(1, 2, true);
  r.SetWar(2, 1, true);
  // Writes hex (x, 0)'s controller and owner together.
  auto set = [&](int x, int controller, int owner) {
    tg.hex(x, 0).controller = static_cast<uint8_t>(controller);
    tg.hex(x, 0).owner = static_cast<uint8_t>(owner);
  };
  set(0, 1, 2);
  set(1, 2, 1);
  set(2, 2, 2);
  // Hex 0 is 2's land held by 1, and hex 1 is 1's land held by 2; peace is expected to hand each
  // back to its owner.
  tg.country(1).MakePeace(true);
  EXPECT_EQ(tg.hex(0, 0).controller, 2);
  EXPECT_EQ(tg.hex(1, 0).controller, 1);
  // A new war, since peace ended the first one.
  r.SetWar(1, 2, true);
  r.SetWar(2, 1, true);
  sReportText report;
  // Country 2 surrenders, and both hexes it owns, 0 and 2, go to 1 in controller and owner alike.
  ASSERT_TRUE(tg.country(2).SurrenderTo(report));
  for (int x : {0, 2}) {
    EXPECT_EQ(tg.hex(x, 0).controller, 1) << x;
    EXPECT_EQ(tg.hex(x, 0).owner, 1) << x;
  }
  // No WARNING of any kind may appear in the log during this peace and surrender.
  for (const std::wstring& line : log.Lines()) EXPECT_EQ(line.find(L"WARNING"), std::wstring::npos) << line;
}

TEST(Surrender, SharesByLossesHighestFirstAndEqualSplitWithoutLosses) {
  testutil::LogCapture log;
  // Countries 1, 2 and 4 fight 3. Country 4 is switched off below, so only the two active ones
  // share the victory.
  TestGame tg({{1}, {1}, {2}, {1}}, {"....", "...."});
  // Three cities on 3's land, of the supply and resources kinds whose types are checked after the
  // surrender.
  tg.AddCity(0, 0, cCity::kRegularSupply, 5, 3, 3, 3);
  tg.AddCity(1, 0, cCity::kPortSupply, 5, 3, 3, 3);
  tg.AddCity(2, 0, cCity::kResources, 5, 3, 3, 3);
  cRelations& r = tg.game().relations;
  for (int v : {1, 2, 4}) {
    r.SetWar(v, 3, true);
    r.SetWar(3, v, true);
  }
  tg.country(4).isActive = false;
  sReportText report;
  ASSERT_TRUE(tg.country(3).SurrenderTo(report));
  // No losses dealt: one each to the active countries at war, lowest id first.
  EXPECT_EQ(report.headline, L"C3_surrenders_to_C1");
  EXPECT_EQ(report.body, L"distribution_of_effort_in_victory_over_C3:C1:_50.00%C2:_50.00%");
  EXPECT_FALSE(tg.country(3).isActive);
  EXPECT_FALSE(tg.country(3).IsAtWar());
  EXPECT_FALSE(r.IsAtWar(1, 3));
  // Surrender turns the supply kinds into the plain regular and port kinds and leaves resources as
  // they are.
  EXPECT_EQ(tg.game().cities[0]->type, cCity::kRegular);
  EXPECT_EQ(tg.game().cities[1]->type, cCity::kPort);
  EXPECT_EQ(tg.game().cities[2]->type, cCity::kResources);

  // No SetWar here: only the losses 10 and 30 against 3 are recorded before the surrender.
  TestGame ranked({{1}, {1}, {2}});
  ranked.game().relations.ChangeLosses(1, 3, 10);
  ranked.game().relations.ChangeLosses(2, 3, 30);
  sReportText second;
  ASSERT_TRUE(ranked.country(3).SurrenderTo(second));
  EXPECT_EQ(second.headline, L"C3_surrenders_to_C2");
  // Shares follow the losses dealt: 30 of 40 is 75.00% and 10 of 40 is 25.00%. The largest share,
  // country 2, heads both the list and the headline.
  EXPECT_EQ(second.body, L"distribution_of_effort_in_victory_over_C3:C2:_75.00%C1:_25.00%");
}

TEST(Surrender, NobodyToSurrenderToIsLoggedAndChangesNothing) {
  testutil::LogCapture log;
  TestGame tg({{1}, {2}});
  tg.game().relations.SetWar(1, 2, true);
  tg.game().relations.SetWar(2, 1, true);
  // With country 1 inactive, 2 has no active enemy to surrender to.
  tg.country(1).isActive = false;
  sReportText report;
  EXPECT_FALSE(tg.country(2).SurrenderTo(report));
  EXPECT_TRUE(tg.country(2).isActive);
  EXPECT_TRUE(tg.game().relations.IsAtWar(2, 1));
  EXPECT_TRUE(report.headline.empty());
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: C2 cannot surrender"));
}

}  // namespace
