// Convoys on the small sea: making and removing them, the ports the convoy
// dialog offers, convoys.csv, and their sailing with the checks that keep
// them in port, the attacks at sea and what they deliver.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "units/convoy_manager.h"
#include "units/navy_fixture.h"
#include "world/report_manager.h"

namespace {

// Full supply 20; one STP per land unit of type 0 and 0.5 per PP; every
// attack hits (base 100) and every ship sinks 1 STP.
sRulesConstants ConvoyRules(const std::string& attackRow = "100;1;1;1;1") {
  // Only rows 48 and 120 to 123 are replaced; attackRow replaces row 121 whole, so a test can
  // lower the base chance and set the per-band multipliers, as the raider test does with
  // 10;1;1.5;2;1.
  return unittest::Rules({{48, "20;maximum supply level"},
                          {120, "1;1;2;2;3;3;1;0;0;0;0.5"},
                          {121, attackRow},
                          {122, "Convoy damage max;1;1;1;1;1;1"},
                          {123, "Convoy damage min;1;1;1;1;1;1"}});
}

// Ports A (0,2) and B (1,3) on the North Sea, C (7,3) on the East Sea, all
// held by country 1; route A to C: A, North Sea, Middle Sea, East Sea, C.
class ConvoySea : public navytest::NavyGame {
public:
  explicit ConvoySea(const std::string& attackRow = "100;1;1;1;1") : NavyGame(ConvoyRules(attackRow)) {
    TextBase().Clear();
    game().convoyManager = new cConvoyManager();
    // Turn 1 lets convoy sailings file their reports; at turn 0 the losses still happen but no
    // report of type 18 or 24 is made, as TurnReportsWaitForTheFirstTurn checks.
    game().turnCounter = 1;
    // One slot per country, indexed by country ID minus one; zeroing every city first leaves A as
    // the only supplied port.
    for (const auto& c : game().cities) c->supplyByCountry.assign(4, 0);
    // A starts at the full supply of row 48; the case that sets 19 shows that anything below it
    // keeps a convoy in port.
    A().supplyByCountry[0] = 20;
    country(1).seaTransportPoints = 10;
    // Resource convoys here carry at most 10 PP, so 100 never limits them; the attack test reads
    // 92 after an 8 PP convoy.
    country(1).productionPoints = 100;
    // A city joined to C by land, for the supply convoys.
    inland_ = City(6, 2, cCity::kRegular, 1, {0, 0, 0, 0});
  }

  // A holds sea node 4 and C sea node 6, as the convoy made between nodes 4 and 6 and the saved
  // rows show; B, at (1,3), holds node 5.
  cConvoyManager& convoys() { return *game().convoyManager; }
  cCity& A() { return *hex(0, 2).city; }
  cCity& C() { return *hex(7, 3).city; }
  cCity& Inland() { return *inland_; }

  // Country 1's land units drawing on C.
  void UnitsAtC(int count) {
    // Each call adds land units of type 0 at (6,3), which cost one STP each under row 120, so
    // UnitsAtC(5) makes a supply convoy need 5 STP.
    for (int i = 0; i < count; ++i) sources_.push_back({Land(1, 0, 6, 3), &C(), 0});
  }
  // Sails the country's convoys with C and the inland city as one group.
  void Sail(int countryId) {
    // A single topography group holding C and the inland city; ExecuteCountryConvoys reads
    // sources_ to find which units draw on each city.
    TopographyGroups groups(1);
    groups.front().cities = {&C(), &Inland()};
    convoys().ExecuteCountryConvoys(countryId, groups, sources_);
  }
  // Results are kept per country at index ID minus one, in the order the convoys sailed; at()
  // throws if nothing was recorded.
  const sConvoyResult& Result(int countryId, size_t i = 0) { return convoys().results.at(countryId - 1).at(i); }
  // Type 24 is the report each convoy's owner gets whether it sails or not; type 18 is the one the
  // attacking fleet's country gets.
  size_t Reports(int countryId, int type) {
    std::vector<sReport> out;
    game().reportManager->GetReports(out, countryId, type);
    return out.size();
  }

  SupplySources sources_;

private:
  cCity* inland_ = nullptr;
};

template <typename... Args>
std::wstring KeyF(std::wstring_view key, const Args&... args) {
  // Expected texts are built with the same formatter the code under test uses, so the %s and %i
  // fields are filled identically.
  return text::Format(key, args...);
}

TEST(ConvoyManager, NewConvoysCheckNodeIdsBeforePortsAndTheDepartureFirst) {
  testutil::LogCapture log;
  ConvoySea sea;
  struct Case {
    int from, to;
    const wchar_t* line;
  };
  // The order is departure node ID, destination node ID, departure port, destination port: 99
  // fails first; 1 is a node but 0 is not; nodes 1 and 2 exist but 1 has no port; node 4 has a
  // port and 2 has none.
  const Case cases[] = {
      {99, 0, L"ERROR: New convoy has departure sea node with ID=99, there's no such sea node!"},
      {1, 0, L"ERROR: New convoy has destination sea node with ID=0, there's no such sea node!"},
      {1, 2, L"ERROR: New convoy has departure sea node with ID=1, there's no port city for this sea node!"},
      {4, 2, L"ERROR: New convoy has destination sea node with ID=2, there's no port city for this sea node!"},
  };
  for (const Case& c : cases) {
    // Each refusal returns -1 and logs its line exactly once, so the counts prove that no later
    // check ran.
    EXPECT_EQ(sea.convoys().AddConvoyBetweenPorts(c.from, c.to, 1), -1) << c.from << "->" << c.to;
    EXPECT_EQ(log.Count(c.line), 1) << c.from << "->" << c.to;
  }
  // The new ID is the stored counter plus one, and the counter keeps it: 7 gives 8.
  sea.game().lastConvoyId = 7;
  EXPECT_EQ(sea.convoys().AddConvoyBetweenPorts(4, 6, 1), 8);
  EXPECT_EQ(sea.game().lastConvoyId, 8);
  // convoys holds one list per country at index ID minus one, so this is country 1's first convoy.
  const sConvoy& made = sea.convoys().convoys.at(0).at(0);
  EXPECT_EQ(made.departure, &sea.A());
  EXPECT_EQ(made.destination, &sea.C());
  EXPECT_EQ(made.type, sConvoy::kSupplies);
  EXPECT_EQ(made.value, 0);
  // A new convoy between nodes is a supply convoy of value 0; its port size is read from the
  // departure node.
  EXPECT_EQ(made.departurePortSize, 3);
}

TEST(ConvoyManager, RemovalTakesEveryMatchAndKeepsTheOrderOfTheRest) {
  testutil::LogCapture log;
  ConvoySea sea;
  cConvoyManager& m = sea.convoys();
  // The arguments are owner, type, value, then departure and destination coordinates; (4,0) is
  // water, so there is no city to sail from.
  EXPECT_EQ(m.AddConvoy(1, 1, 5, 0, 2, 4, 0), -1) << "no city on the water";
  const int first = m.AddConvoy(1, 0, 5, 0, 2, 7, 3);
  m.AddConvoy(1, 1, 5, 0, 2, 7, 3);
  const int other = m.AddConvoy(1, 1, 5, 1, 3, 7, 3);
  const int twin2 = m.AddConvoy(1, 1, 9, 0, 2, 7, 3);
  const int last = m.AddConvoy(1, 0, 5, 7, 3, 0, 2);
  ASSERT_NE(twin2, -1);
  // Country 1's last convoy runs from C to A, so country 1 has one to A and country 4 has none.
  EXPECT_TRUE(m.HasConvoyTo(&sea.A(), 1));
  EXPECT_FALSE(m.HasConvoyTo(&sea.A(), 4));

  // Owner, type and both ends are matched but the value is not, so the twins worth 5 and 9 both
  // go, while the convoy of type 0 on the same route and the one from B stay.
  m.RemoveConvoy(1, 1, 0, 2, 7, 3);
  auto ids = [&] {
    std::vector<int> out;
    for (const sConvoy& c : m.convoys[0]) out.push_back(c.id);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int>{first, other, last}));
  m.RemoveConvoy(1, 1, 4, 0, 7, 3);  // no city there: nothing goes
  EXPECT_EQ(ids().size(), 3u);
  // A surrender takes only the first.
  sea.game().RemoveFirstConvoyOfCountry(1);
  EXPECT_EQ(ids(), (std::vector<int>{other, last}));
}

TEST(ConvoyManager, ASupplyConvoyIsWorthWhatTheDestinationLacks) {
  testutil::LogCapture log;
  ConvoySea sea;
  cConvoyManager& m = sea.convoys();
  // The inland city has no port, so no supply convoy can be made to it.
  EXPECT_EQ(m.AddSupplyConvoy(&sea.A(), &sea.Inland(), 1), -1) << "only between ports";
  sea.C().supplyByCountry[0] = 15;
  ASSERT_NE(m.AddSupplyConvoy(&sea.A(), &sea.C(), 1), -1);
  // The value is the full supply 20 minus what C holds for the owner: 20 - 15 = 5.
  EXPECT_EQ(m.convoys[0].back().value, 5);
  EXPECT_EQ(log.Count(L"Znowu k*wa jakis konwoj z wartoscia <= 0"), 0);
  sea.C().supplyByCountry[0] = 20;
  // At full supply the convoy is still added, with value 0, and the warning line is logged once.
  ASSERT_NE(m.AddSupplyConvoy(&sea.A(), &sea.C(), 1), -1);
  EXPECT_EQ(m.convoys[0].back().value, 0);
  EXPECT_EQ(m.convoys[0].back().type, sConvoy::kSupplies);
  EXPECT_EQ(log.Count(L"Znowu k*wa jakis konwoj z wartoscia <= 0"), 1);
}

TEST(ConvoyManager, TheDialogsPortsAreThoseOfTheBlocOrOfCountriesANeutralIsAtPeaceWithAndNewKnowsWhetherAnyIs) {
  testutil::LogCapture log;
  ConvoySea sea;
  cConvoyManager& m = sea.convoys();
  constexpr int32_t kMark = 0x8000;
  // Every port is held by country 1; 4 is its ally, 3 neutral.
  EXPECT_EQ(m.MarkDeparturePorts(sea.country(3)), 6);
  EXPECT_EQ(sea.MarkedCount(kMark), 0) << "a neutral country has no bloc";
  m.MarkDeparturePorts(sea.country(4));
  // The ally's bloc includes country 1, so A, B and C are marked.
  EXPECT_EQ(sea.MarkedCount(kMark), 3);
  // The dialog's question, asked without a mark, agrees with the marks.
  EXPECT_FALSE(m.HasDeparturePort(sea.country(3)));
  EXPECT_TRUE(m.HasDeparturePort(sea.country(4)));
  // Alliance 2 is a bloc of its own holding none of the ports.
  sea.country(2).alliance = 2;
  EXPECT_FALSE(m.HasDeparturePort(sea.country(2))) << "a bloc that holds no port";
  sea.country(2).alliance = 0;
  EXPECT_EQ(sea.MarkedCount(kMark), 3) << "asking marks nothing and clears nothing";
  EXPECT_NE(sea.hex(0, 2).markBits & kMark, 0);
  // Node 4 is A's, so only B and C are marked, and A's earlier mark is cleared: marking
  // destinations resets the mark first.
  m.MarkDestinationPorts(sea.country(1), 4);
  EXPECT_EQ(sea.MarkedCount(kMark), 2) << "not the departure";
  EXPECT_EQ(sea.hex(0, 2).markBits & kMark, 0);
  m.MarkDestinationPorts(sea.country(3), 4);
  EXPECT_EQ(sea.MarkedCount(kMark), 2) << "a neutral may ship to a country it is at peace with";
  // Once at war with the holder, neutral 3 has no country at peace holding a port.
  sea.War(3, 1);
  m.MarkDestinationPorts(sea.country(3), 4);
  EXPECT_EQ(sea.MarkedCount(kMark), 0);
  m.MarkDestinationPorts(sea.country(2), 4);
  EXPECT_EQ(sea.MarkedCount(kMark), 0) << "the enemy of the holder";
}

TEST(ConvoysFile, ASaveWritesTheHeaderAndEveryPortConvoyAndReadsBack) {
  testutil::LogCapture log;
  ConvoySea sea;
  testutil::TempDir out;
  const std::wstring folder = text::Utf8ToWide(out.str());
  auto bytes = [&] {
    std::string b = testutil::ReadBytes(out / "convoys.csv");
    // Carriage returns are stripped so the comparison holds whatever line ending the writer uses.
    std::erase(b, '\r');
    return b;
  };
  // With no convoys the file is only these two lines, with no newline after the last.
  const std::string header =
      "#Convoys\n#ID;Owner ID;Type [0=supplies 1=PP];Value (PP amount);Departure port ID;Destination port ID;";
  ASSERT_TRUE(sea.convoys().SaveConvoysCsv(folder));
  EXPECT_EQ(bytes(), header);
  // Loading takes the folder as a pattern ending in /%s, while saving takes the bare folder.
  sea.convoys().LoadConvoysCsv(folder + L"/%s");
  // Every country gets a list after loading, even an empty one.
  ASSERT_EQ(sea.convoys().convoys.size(), 4u);
  for (const auto& list : sea.convoys().convoys) EXPECT_TRUE(list.empty());

  sea.convoys().AddConvoy(4, 1, 3, 1, 3, 7, 3);
  sea.convoys().AddConvoy(1, 0, 5, 0, 2, 7, 3);
  // An event's convoy from a city without a port can never sail; written
  // down it would stop the save from loading.
  sea.convoys().AddConvoy(1, 0, 5, 6, 2, 7, 3);
  ASSERT_TRUE(sea.convoys().SaveConvoysCsv(folder));
  // Rows come in country order, not ID order: convoy 2 of country 1 from node 4 (A) to node 6 (C),
  // then convoy 1 of country 4 from node 5 (B); the fields are ID, owner, type, value and the
  // departure and destination nodes.
  EXPECT_EQ(bytes(), header + "\n2;1;0;5;4;6;\n1;4;1;3;5;6;");
  EXPECT_EQ(log.Count(L"WARNING: convoy with ID=3 runs between cities without a port and is not saved"), 1);
  sea.convoys().LoadConvoysCsv(folder + L"/%s");
  // The convoy that was not written is gone after the reload, leaving country 1 only the one from
  // A.
  ASSERT_EQ(sea.convoys().convoys[0].size(), 1u);
  const sConvoy& back = sea.convoys().convoys[3].at(0);
  EXPECT_EQ(back.departure, sea.hex(1, 3).city);
  EXPECT_EQ(back.destination, &sea.C());
  // The file keeps no port size: the slider reaches as far as the port does now.
  EXPECT_EQ(back.departurePortSize, sea.game().seaGraph.GetNode(back.DepartureNode())->portSize);
  EXPECT_GT(back.departurePortSize, 0);
}

// Each check, on a convoy that passes every check before it.
TEST(ConvoyExecution, TheChecksKeepAConvoyInPortInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(ConvoySea&)> setUp;
    std::wstring details;
  };
  // A supply convoy of country 1 worth 10 from A to C; it passes every check up to the one that
  // needs units drawing on C.
  auto supply = [](ConvoySea& s) { s.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3); };
  // C is handed to ally 4 so that a resource convoy crosses between countries and passes the
  // same-country check.
  auto pp = [](ConvoySea& s, int value = 8) {
    s.hex(7, 3).controller = 4;
    s.convoys().AddConvoy(1, 1, value, 0, 2, 7, 3);
  };
  const Case cases[] = {
      {"same city", [](ConvoySea& s) { s.convoys().AddConvoy(1, 0, 10, 0, 2, 0, 2); },
       L"convoy_not_executed:_departure_city_is_the_same_like_arrival_city!"},
      {"neutral at peace",
       [](ConvoySea& s) {
         // Both ends go to neutral 3, which is at war with no one, and the convoy is 3's own.
         s.hex(0, 2).controller = s.hex(7, 3).controller = 3;
         s.convoys().AddConvoy(3, 0, 10, 0, 2, 7, 3);
       },
       KeyF(L"convoy_not_executed:_supply_convoys_are_not_executed_for_neutral_countries_not_waging_war_(like_%s),_"
            L"all_units_owned_by_such_countries_recieve_peace-time_supply_(half_of_max_supply)_automatically.",
            L"C3")},
      {"resources from a port the owner does not hold",
       [](ConvoySea& s) {
         // Country 4 owns the convoy, but the departure port A is held by country 1.
         s.hex(7, 3).controller = 4;
         s.convoys().AddConvoy(4, 1, 5, 0, 2, 7, 3);
       },
       KeyF(L"convoy_not_executed:_for_resource_convoys,_departure_city_must_be_controlled_by_convoy's_owner._%s_is_"
            L"not_controlled_by_%s.",
            L"City0_2", L"C4")},
      {"to the enemy",
       [&](ConvoySea& s) {
         s.hex(7, 3).controller = 2;
         supply(s);
       },
       KeyF(L"convoy_not_executed:_%s_is_controlled_by_enemy.", L"City7_3")},
      {"resources within one country", [](ConvoySea& s) { s.convoys().AddConvoy(1, 1, 5, 0, 2, 7, 3); },
       KeyF(L"convoy_not_executed:_both_%s_and_%s_are_controlled_by_%s._transporting_resources_within_one_country_is_"
            L"not_needed.",
            L"City0_2", L"City7_3", L"C1")},
      {"from a neutral's port",
       [&](ConvoySea& s) {
         s.hex(0, 2).controller = 3;
         supply(s);
       },
       KeyF(L"convoy_not_executed:_invalid_departure_city._%s_must_be_friendly_controlled_to_serve_as_a_departure_"
            L"city_for_a_convoy",
            L"City0_2")},
      {"from a port short of supply",
       [&](ConvoySea& s) {
         s.A().supplyByCountry[0] = 19;
         supply(s);
       },
       KeyF(L"convoy_not_executed:_invalid_departure_city._%s_must_have_land_connection_with_valid_supply_source_to_"
            L"serve_as_a_departure_city_for_a_convoy",
            L"City0_2")},
      {"from a port supplied by convoy",
       [&](ConvoySea& s) {
         // A's supply counts as coming by convoy, which is reported like a port short of supply
         // even though A stays at 20.
         s.A().convoyBits[0] = true;
         supply(s);
       },
       KeyF(L"convoy_not_executed:_invalid_departure_city._%s_must_have_land_connection_with_valid_supply_source_to_"
            L"serve_as_a_departure_city_for_a_convoy",
            L"City0_2")},
      {"supplies to a neutral",
       [&](ConvoySea& s) {
         s.hex(7, 3).controller = 3;
         supply(s);
       },
       L"convoy_not_executed:_cannot_send_supplies_to_enemy_or_neutral_countries"},
      {"to a city without a port", [](ConvoySea& s) { s.convoys().AddConvoy(1, 0, 10, 0, 2, 6, 2); },
       KeyF(L"convoy_not_executed:_there_is_no_sea_connection_between_%s_and_%s_(at_least_one_strait_on_the_way_is_"
            L"not_friendly_controlled)",
            L"City0_2", L"City6_2")},
      {"through a strait the enemy holds",
       [&](ConvoySea& s) {
         s.hex(3, 1).controller = 2;
         supply(s);
       },
       KeyF(L"convoy_not_executed:_there_is_no_sea_connection_between_%s_and_%s_(at_least_one_strait_on_the_way_is_"
            L"not_friendly_controlled)",
            L"City0_2", L"City7_3")},
      {"no production points to carry", [&](ConvoySea& s) { pp(s, 0); },
       L"convoy_not_executed:_convoy_cannot_transport_0_production_points"},
      {"an owner without production points",
       [&](ConvoySea& s) {
         // 0.5 PP, short of the 8 the convoy carries, is reported as having none.
         s.country(1).productionPoints = 0.5;
         pp(s);
       },
       KeyF(L"convoy_not_executed:_%s_has_no_production_points!", L"C1")},
      {"no units to supply", [&](ConvoySea& s) { supply(s); },
       L"convoy_not_executed:_there_aren't_any_units_that_could_use_supplies_provided_by_this_convoy!"},
      {"no sea transport",
       [&](ConvoySea& s) {
         s.country(1).seaTransportPoints = 0;
         pp(s);
       },
       KeyF(L"convoy_not_executed:_%s_has_no_sea_transport_points", L"C1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    ConvoySea sea;
    c.setUp(sea);
    // The one country the case gave a convoy.
    int owner = 0;
    // The last country with a non-empty list is taken; each case gives exactly one country a
    // convoy.
    for (int id = 1; id <= static_cast<int>(sea.convoys().convoys.size()); ++id)
      if (!sea.convoys().convoys[id - 1].empty()) owner = id;
    ASSERT_NE(owner, 0);
    // A snapshot of STP and PP, to show that a refused convoy spends neither.
    const int stp = sea.country(owner).seaTransportPoints;
    const double pp = sea.country(owner).productionPoints;
    sea.Sail(owner);
    const sConvoyResult& r = sea.Result(owner);
    EXPECT_EQ(r.details, c.details);
    EXPECT_EQ(r.result, L"convoy_not_executed");
    EXPECT_EQ(r.stpUsed, 0);
    EXPECT_EQ(sea.country(owner).seaTransportPoints, stp);
    EXPECT_EQ(sea.country(owner).productionPoints, pp);
    // A refused convoy still gets exactly one owner report.
    EXPECT_EQ(sea.Reports(owner, 24), 1u);
  }
}

TEST(ConvoyExecution, ResourcesShortOfSeaTransportStayWhileSuppliesSailWithWhatThereIs) {
  testutil::LogCapture log;
  // Resources worth 10 at 0.5 STP each need 5; there are 3.
  ConvoySea sea;
  sea.country(1).seaTransportPoints = 3;
  sea.hex(7, 3).controller = 4;
  // 10 PP at 0.5 STP each needs 5 STP; with 3, a resource convoy stays in port and spends nothing.
  sea.convoys().AddConvoy(1, 1, 10, 0, 2, 7, 3);
  sea.Sail(1);
  EXPECT_EQ(sea.Result(1).details,
            KeyF(L"convoy_not_executed:_%s_doesn't_have_enough_sea_transport_points_to_execute_this_convoy_(%i_"
                 L"available,_%i_needed)",
                 L"C1", 3, 5));
  EXPECT_EQ(sea.country(1).seaTransportPoints, 3);

  // Supplies for five units need 5 too: they sail on 3.
  ConvoySea other;
  other.country(1).seaTransportPoints = 3;
  other.UnitsAtC(5);
  // Five units at one STP each need 5; a supply convoy sails on the 3 there are and warns.
  other.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
  other.Sail(1);
  const sConvoyResult& r = other.Result(1);
  EXPECT_EQ(r.result, L"success");
  EXPECT_EQ(r.cargo, L"supply_for_5_units");
  EXPECT_EQ(r.stpNeeded, 5);
  EXPECT_EQ(r.stpUsed, 3);
  EXPECT_EQ(r.details.rfind(KeyF(L"warning:_%s_doesn't_have_enough_sea_transport_points_to_carry_all_needed_supplies_(%"
                                 L"i_available,_%i_needed)._all_available_sea_transport_points_have_been_used._",
                                 L"C1", 3, 5),
                            0),
            0u);
  // Delivery scales the full supply by the share of STP carried: 3 * 20 / 5 = 12.
  EXPECT_EQ(other.C().supplyByCountry[0], 3 * 20 / 5);
  EXPECT_EQ(other.country(1).seaTransportPoints, 0);
  // The points used are lent out: they leave seaTransportPoints and are counted here until the
  // next sailing.
  EXPECT_EQ(other.country(1).stpUsedByConvoys, 3);
  // The points come back at the next sailing.
  other.convoys().Clear();
  other.Sail(1);
  EXPECT_EQ(other.country(1).seaTransportPoints, 3);
  EXPECT_EQ(other.country(1).stpUsedByConvoys, 0);
}

TEST(ConvoyExecution, AttacksAtSeaTakeTheirShareOfTheCargo) {
  {
    SCOPED_TRACE("resources, half lost");
    testutil::LogCapture log;
    ConvoySea sea;
    sea.hex(7, 3).controller = 4;
    sea.country(4).productionPoints = 0;
    sea.Fleet(2, 2, {41, 42});
    // 8 PP needs 4 STP; two ships sink one each, so 2 of 4 are lost, half the cargo, and 4 PP of 8
    // arrive.
    sea.convoys().AddConvoy(1, 1, 8, 0, 2, 7, 3);
    sea.Sail(1);
    const sConvoyResult& r = sea.Result(1);
    EXPECT_EQ(r.result, L"partial_success");
    EXPECT_EQ(r.stpUsed, 4);
    EXPECT_EQ(r.stpLost, 2);
    EXPECT_DOUBLE_EQ(sea.country(4).productionPoints, 4.0) << "half arrives";
    EXPECT_EQ(r.carried, 4);
    // The owner is charged the whole 8 PP ordered, not the 4 that arrived: 100 - 8 = 92.
    EXPECT_DOUBLE_EQ(sea.country(1).productionPoints, 92.0) << "the owner pays it all";
    EXPECT_NE(r.details.find(L"\n>>> Middle Sea[ATTACKED by enemy FLEET (2 ships), lost 2 STP] "), std::wstring::npos)
        << r.details;
    EXPECT_EQ(sea.Reports(2, 18), 1u);
    EXPECT_EQ(sea.country(1).stpUsedByConvoys, 2) << "what came back is lent again next time";
  }
  {
    SCOPED_TRACE("supplies, one of four lost");
    testutil::LogCapture log;
    ConvoySea sea;
    // Four units need 4 STP; one ship sinks 1, so 3 of 4 arrive and C gets 3 * 20 / 4 = 15.
    sea.UnitsAtC(4);
    // The inland city already holds 15, equal to what arrives, so it keeps its own supply.
    sea.Inland().supplyByCountry[0] = 15;
    sea.Fleet(2, 3, {43});
    sea.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
    sea.Sail(1);
    const sConvoyResult& r = sea.Result(1);
    EXPECT_EQ(r.result, L"partial_success");
    EXPECT_EQ(r.stpLost, 1);
    EXPECT_NE(r.details.find(L"[ATTACKED by enemy FLEET (1 ship), lost 1 STP] "), std::wstring::npos) << r.details;
    const int s = 3 * 20 / 4;
    EXPECT_EQ(sea.C().supplyByCountry[0], s);
    EXPECT_EQ(r.carried, s);
    EXPECT_TRUE(sea.C().convoyBits[0] && sea.Inland().convoyBits[0]);
    EXPECT_EQ(log.Count(KeyF(L"%s_takes_supply_from_convoy_(%i)_because_its_own_supply_is_lower_(%i)", L"City7_3", s, 0)),
              1);
    EXPECT_EQ(log.Count(KeyF(L"%s_does_not_take_supply_from_convoy_(%i)_because_its_own_supply_is_already_higher_(%i)",
                             L"City6_2", s, 15)),
              1);
  }
  {
    SCOPED_TRACE("all lost");
    testutil::LogCapture log;
    ConvoySea sea;
    sea.UnitsAtC(4);
    // Six ships could sink 6 STP, but the convoy carries only 4, so the loss stops at 4 and the
    // raiders after them find nothing.
    sea.Fleet(2, 1, {40, 41, 42, 43, 44, 45});
    cFleet* raiders = sea.Fleet(2, 2, {43});
    raiders->formation = 1;
    sea.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
    sea.Sail(1);
    const sConvoyResult& r = sea.Result(1);
    EXPECT_EQ(r.result, L"failure");
    EXPECT_EQ(r.stpLost, 4) << "never more than it carried";
    EXPECT_NE(r.details.find(L"[ATTACKED by enemy FLEET (6 ships), lost 4 STP]"), std::wstring::npos);
    EXPECT_EQ(r.details.find(L"RAIDER"), std::wstring::npos) << "nothing left to attack";
    EXPECT_NE(r.details.find(L"convoy_was_destroyed_and_did_not_reach_its_destination._"), std::wstring::npos);
    EXPECT_EQ(sea.C().supplyByCountry[0], 0);
    EXPECT_EQ(r.carried, 0);
    EXPECT_EQ(sea.Reports(2, 18), 1u);
    // The sunk points never come back.
    sea.convoys().Clear();
    sea.Sail(1);
    // Of the 10 STP, the 4 sunk are lost for good, so 6 come back.
    EXPECT_EQ(sea.country(1).seaTransportPoints, 6);
  }
}

TEST(ConvoyExecution, RaidersAttackOneByOneAndTheChanceFollowsTheCargo) {
  testutil::LogCapture log;
  ConvoySea sea;
  sea.UnitsAtC(4);
  // Two ships in a fleet with formation 1: the fleet attacks first, sinking 2, then each ship
  // attacks again as a raider, sinking 1 each, so all 4 STP are lost.
  cFleet* raiders = sea.Fleet(2, 2, {43, 43});
  raiders->formation = 1;
  sea.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
  sea.Sail(1);
  const sConvoyResult& r = sea.Result(1);
  // The fleet attack of the raiders' fleet, then each raider on its own.
  EXPECT_NE(r.details.find(L"[ATTACKED by enemy FLEET (2 ships), lost 2 STP] [ATTACKED by enemy RAIDER, lost 1 STP] "
                           L"[ATTACKED by enemy RAIDER, lost 1 STP] "),
            std::wstring::npos)
      << r.details;
  EXPECT_EQ(r.result, L"failure");

  // Base 10 times 1 up to 10 STP, 1.5 up to 20, 2 beyond.
  ConvoySea bands("10;1;1.5;2;1");
  sConvoyResult c;
  for (auto [carried, chance] : {std::pair{10, 10}, {11, 15}, {20, 15}, {21, 20}}) {
    // stpUsed is set 3 above and stpLost to 3, so what is carried equals the tested value exactly.
    c.stpUsed = carried + 3;
    c.stpLost = 3;
    EXPECT_EQ(bands.game().seaGraph.GetConvoyAttackChance(c), chance) << carried;
  }
}

TEST(ConvoyExecution, TurnReportsWaitForTheFirstTurn) {
  for (int turn : {0, 1}) {
    SCOPED_TRACE(turn);
    testutil::LogCapture log;
    ConvoySea sea;
    sea.game().turnCounter = turn;
    sea.UnitsAtC(2);
    sea.Fleet(2, 2, {41});
    sea.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
    sea.Sail(1);
    EXPECT_EQ(sea.Result(1).stpLost, 1);
    // At turn 0 the report count is 0 and at turn 1 it is 1, so the expected count is the turn
    // itself.
    EXPECT_EQ(sea.Reports(2, 18), static_cast<size_t>(turn));
    EXPECT_EQ(sea.Reports(1, 24), static_cast<size_t>(turn));
  }
}

// The report's header keeps the value the player ordered, whatever came of
// it; the result says what arrived: all of it, part, or nothing when the
// convoy was refused or sunk.
TEST(ConvoyExecution, TheReportKeepsTheOrderedValueAndTellsWhatArrived) {
  struct Case {
    const char* name;
    std::function<void(ConvoySea&)> setUp;
    int ordered;
    const wchar_t* cargo;
    const wchar_t* result;
    int arrived;
  };
  // Two units need 2 STP and both are carried, so C gets the full 20 though the order said 10; the
  // header keeps 10.
  const Case cases[] = {
      {"supplies worth more than the shortfall",
       [](ConvoySea& s) {
         s.UnitsAtC(2);
         s.convoys().AddConvoy(1, 0, 10, 0, 2, 7, 3);
       },
       10, L"convoy_report_supply", L"success", 20},
      {"resources refused for want of sea transport",
       [](ConvoySea& s) {
         s.country(1).seaTransportPoints = 0;
         s.hex(7, 3).controller = 4;
         s.convoys().AddConvoy(1, 1, 8, 0, 2, 7, 3);
       },
       8, L"convoy_report_pp", L"convoy_not_executed", 0},
      {"resources sunk on the way",
       [](ConvoySea& s) {
         s.hex(7, 3).controller = 4;
         s.Fleet(2, 1, {40, 41, 42, 43, 44, 45});
         s.convoys().AddConvoy(1, 1, 8, 0, 2, 7, 3);
       },
       8, L"convoy_report_pp", L"failure", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    ConvoySea sea;
    c.setUp(sea);
    sea.Sail(1);
    const sConvoyResult& r = sea.Result(1);
    ASSERT_EQ(r.result, c.result);
    std::vector<sReport> reports;
    sea.game().reportManager->GetReports(reports, 1, 24);
    ASSERT_EQ(reports.size(), 1u);
    // The arrived part names an amount only when something arrived; otherwise it is a fixed key.
    const std::wstring arrived = c.arrived > 0 ? KeyF(L"convoy_report_arrived_%i_%s", c.arrived, c.cargo)
                                               : std::wstring(L"convoy_report_nothing_arrived");
    // The header's fields are the ordered value, the cargo key, both cities, the result, the
    // arrived part and then the full details.
    EXPECT_EQ(reports[0].text, KeyF(L"convoy_report_%i_%s_%s_%s_%s_%s_%s", c.ordered, c.cargo, L"City0_2", L"City7_3",
                                    c.result, arrived, r.details));
    EXPECT_EQ(log.Count(L"Dodawanie raportu o wykonanym konwoju (indeks 0)"), 1);
  }
}

}  // namespace
