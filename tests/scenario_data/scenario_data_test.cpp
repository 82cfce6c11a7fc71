// The shipped Europe 1939 scenario and the large benchmark scenario: every
// table has the columns its loader counts, the references between tables hold
// the way loading checks them, and the readers that exist accept the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/fatal_catch.h"
#include "files/info_ini.h"
#include "shell/product.h"
#include "platform/gfx_texture.h"
#include "platform/text.h"
#include "world/rules_constants.h"
#include "shell/csv_reader.h"
#include "shell/log_capture.h"
#include "shell/table_io.h"
#include "test_util.h"
#include "world/map.h"
#include "world/relations.h"

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::vector<std::wstring>>;
using Hex = std::pair<int, int>;

// The demo's tables are read here in place; CheckReaders copies the whole folder elsewhere first,
// so no test writes into the source tree.
const std::string kDemoSource = std::string(CORVANEL_SOURCE_DIR) + "/data/scenarios/Europe1939";

// Output is thrown away through a shell redirect, so a tool counts as succeeding only when
// std::system reports a zero status. Callers wrap paths in single quotes for the shell.
bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The records of a semicolon table as the loaders read them: empty fields
// dropped (unless kept), comments and empty lines left out.
Records ReadTable(const fs::path& file, bool keepEmpty = false) {
  cCsvReader reader(file.string());
  Records out;
  while (!reader.AtEnd()) {
    // A zero field count stands for a comment or empty line. Skipping it means the index into
    // Records counts data records only, which is the number Where reports.
    if (reader.ReadRecord(keepEmpty) == 0) continue;
    out.push_back(reader.Fields());
  }
  return out;
}

// Token lines of the line-based files, comment lines left out.
Records ReadTokenLines(const fs::path& file) {
  // The whole file is read as bytes and split by hand so that a last line without a line end is
  // still read: end falls back to the file size.
  const std::string bytes = testutil::ReadBytes(file.string());
  Records out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // A trailing carriage return is dropped so files with CRLF line ends give the same tokens as
    // files with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Moving one past the newline ends the loop once the final line has been taken, because start
    // then exceeds the size.
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    out.push_back(tables::SplitTokens(text::Utf8ToWide(line)));
  }
  return out;
}

int I(const std::wstring& s) { return tables::ParseInt(s); }

// The record index is zero-based and counts data records, not file lines, so the message gives
// record + 1. For example, the third data record after two comment lines reads "record 3".
std::string Where(const fs::path& file, size_t record) {
  return file.filename().string() + " record " + std::to_string(record + 1);
}

// Loads the folder's tables and its map (map.hxm in `mapFolder`) and checks
// every rule a loader enforces or counts on; `n` gets the counts it saw.
struct sCounts {
  // CheckScenario fills these so that each test can set its own expectations for its scenario.
  // Width and height come from the loaded map, the rest from the tables.
  int countries = 0, cities = 0, landUnits = 0, airUnits = 0, navalUnits = 0, fleets = 0, width = 0, height = 0;
  std::set<int> landTypes, airTypes, navalTypes, cityTypes;
  std::set<std::pair<int, int>> wars;
};

// The sections run in dependency order. Countries come first because validCountry and alliance
// serve everything after them. Cities come before sea nodes so isPort works. Commanders precede
// the units that name them, and ships are read before land units so carrierType is filled. An
// ASSERT at this level returns from the whole function and skips the later sections.
void CheckScenario(const fs::path& dir, const fs::path& mapFolder, sCounts& n) {
  // The map receives a path pattern, with %s where its file names go, built from the folder that
  // holds map.hxm.
  cMap map(text::Utf8ToWide(mapFolder.string() + "/%s"));
  n.width = map.GetWidth();
  n.height = map.GetHeight();
  auto inside = [&](int x, int y) { return map.IsInside(x, y); };
  // The inside check runs first, so GetHex is never asked for a hex off the map; an off-map
  // position simply counts as not land.
  auto isLand = [&](int x, int y) { return inside(x, y) && map.GetHex(x, y)->IsLand(); };

  // Countries: 70 columns, ids 1..N in order, one dummy.
  const Records countries = ReadTable(dir / "countries.csv");
  // The count includes the dummy country, and it is the N that every id range and every relations
  // row width is checked against.
  n.countries = static_cast<int>(countries.size());
  int dummies = 0;
  std::map<int, int> alliance;
  for (size_t i = 0; i < countries.size(); ++i) {
    EXPECT_EQ(countries[i].size(), 70u) << Where(dir / "countries.csv", i);
    EXPECT_EQ(I(countries[i][0]), static_cast<int>(i) + 1) << "country ids run 1..N in file order";
    // A short record gets its size failure above and is then skipped, so the column reads below
    // never index past its end.
    if (countries[i].size() < 70) continue;
    // Column 7 is kept per country id for sameSide; column 68 equal to 1 marks the dummy.
    alliance[I(countries[i][0])] = I(countries[i][7]);
    if (I(countries[i][68]) == 1) {
      ++dummies;
      EXPECT_EQ(I(countries[i][11]), -1) << "the dummy country has political strength -1";
    }
    EXPECT_EQ(countries[i][69], countries[i][2]) << "skins name";
  }
  EXPECT_EQ(dummies, 1);
  // This holds because ids were just checked to run 1..N in file order, so any id in that range
  // names a real record; 0 and -1 fail.
  auto validCountry = [&](int id) { return id >= 1 && id <= n.countries; };

  // Map ownership.
  for (int y = 0; y < n.height; ++y)
    for (int x = 0; x < n.width; ++x) {
      // Only land hexes are checked: owner, controller and original owner must all name a country.
      // Water hexes may carry anything.
      const sHex* h = map.GetHex(x, y);
      if (h->IsLand()) {
        EXPECT_TRUE(validCountry(h->owner) && validCountry(h->controller) && validCountry(h->originalOwner))
            << "land hex " << x << "," << y << " has no country";
      }
    }

  // Cities: 8 columns, on land inside the map, one per hex.
  const Records cities = ReadTable(dir / "cities.csv");
  n.cities = static_cast<int>(cities.size());
  std::map<Hex, int> cityType;
  for (size_t i = 0; i < cities.size(); ++i) {
    EXPECT_EQ(cities[i].size(), 8u) << Where(dir / "cities.csv", i);
    // Columns 1 and 2 give the city's x and y, and column 3 its type, 0 to 4. Types 2 and 3 are
    // the ports that isPort tests for.
    const Hex h{I(cities[i][1]), I(cities[i][2])};
    const int type = I(cities[i][3]);
    EXPECT_TRUE(isLand(h.first, h.second)) << text::WideToUtf8(cities[i][0]) << " is not on land";
    // emplace fails on a second city at the same hex, and the first city keeps the hex in
    // cityType.
    EXPECT_TRUE(cityType.emplace(h, type).second) << text::WideToUtf8(cities[i][0]) << " shares its hex";
    EXPECT_GE(type, 0);
    EXPECT_LE(type, 4);
    n.cityTypes.insert(type);
    // The isLand guard keeps GetHex from being called for a city that already failed the on-land
    // check.
    if ((type == 2 || type == 3) && isLand(h.first, h.second)) {
      EXPECT_TRUE(map.GetHex(h.first, h.second)->coastal) << text::WideToUtf8(cities[i][0]) << " is a port inland";
    }
  }
  auto isPort = [&](const Hex& h) {
    auto it = cityType.find(h);
    return it != cityType.end() && (it->second == 2 || it->second == 3);
  };

  // Sea nodes: ids in sequence, every port city with a node on its hex,
  // markers inside the map.
  const Records nodes = ReadTable(dir / "sea_nodes.csv");
  std::set<Hex> portNodeHexes;
  std::set<int> portNodes;
  // Ships are drawn on the marker hexes, which loading gives to their node:
  // water, and each serving one node in one role.
  std::set<Hex> markers;
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].size(), 10u) << Where(dir / "sea_nodes.csv", i);
    if (nodes[i].size() < 10) continue;
    EXPECT_EQ(I(nodes[i][0]), static_cast<int>(i) + 1) << "sea node ids run 1..N";
    // Columns 4–5 are the main hex, and 6–7 and 8–9 are the two marker hexes; all three pairs must
    // lie inside the map.
    const Hex mainHex{I(nodes[i][4]), I(nodes[i][5])};
    for (int k : {4, 6, 8}) EXPECT_TRUE(inside(I(nodes[i][k]), I(nodes[i][k + 1]))) << Where(dir / "sea_nodes.csv", i);
    for (int k : {6, 8}) {
      const Hex marker{I(nodes[i][k]), I(nodes[i][k + 1])};
      EXPECT_FALSE(isLand(marker.first, marker.second)) << "a marker of node " << i + 1 << " is on land";
      // One set covers every node and both marker roles, so a node that uses the same hex for both
      // of its markers fails as well.
      EXPECT_TRUE(markers.insert(marker).second) << "node " << i + 1 << " shares marker hex " << marker.first << ","
                                                 << marker.second;
    }
    // A positive column 2 marks a port node. It is remembered by hex for the reverse check below,
    // and by id because convoys name ports by node id.
    if (I(nodes[i][2]) > 0) {
      EXPECT_TRUE(isPort(mainHex)) << "port node " << i + 1 << " has no port city on its main hex";
      portNodeHexes.insert(mainHex);
      portNodes.insert(static_cast<int>(i) + 1);
    } else {
      EXPECT_FALSE(isLand(mainHex.first, mainHex.second)) << "sea zone " << i + 1 << " is centred on land";
    }
  }
  // This is the reverse direction: a port city without a node on its hex fails even when every
  // node is well placed.
  for (const auto& [hex, type] : cityType) {
    if (type == 2 || type == 3) {
      EXPECT_TRUE(portNodeHexes.count(hex)) << "port city at " << hex.first << "," << hex.second;
    }
  }
  const int nodeCount = static_cast<int>(nodes.size());
  auto validNode = [&](int id) { return id >= 1 && id <= nodeCount; };

  // Sea edges: four fields, known nodes, passage hexes on land, both ways.
  std::set<std::pair<int, int>> edgeSet;
  // Loading wants the last edge line terminated, so the raw bytes are checked for a final newline
  // before the tokens are read.
  const std::string edgeBytes = testutil::ReadBytes((dir / "sea_edges.csv").string());
  EXPECT_EQ(edgeBytes.back(), '\n') << "the last edge line needs its line end";
  for (const auto& e : ReadTokenLines(dir / "sea_edges.csv")) {
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(validNode(I(e[0])) && validNode(I(e[1])));
    // An x of -1 means the edge has no passage hex; otherwise the passage must be on land.
    if (I(e[2]) != -1) {
      EXPECT_TRUE(isLand(I(e[2]), I(e[3]))) << "passage hex " << I(e[2]) << "," << I(e[3]);
    }
    // Edges are stored as ordered pairs, and duplicates collapse. Every pair then needs its
    // reverse, so 3→7 without 7→3 fails.
    edgeSet.insert({I(e[0]), I(e[1])});
  }
  for (const auto& [a, b] : edgeSet) EXPECT_TRUE(edgeSet.count({b, a})) << "edge " << a << "->" << b << " one way only";

  // City graph: both ends cities, targets not resource sites, ends with a line break.
  const std::string diagram = testutil::ReadBytes((dir / "cities_diagram.csv").string());
  EXPECT_EQ(diagram.back(), '\n');
  for (const auto& l : ReadTokenLines(dir / "cities_diagram.csv")) {
    ASSERT_EQ(l.size(), 5u);
    const Hex from{I(l[0]), I(l[1])}, to{I(l[2]), I(l[3])};
    EXPECT_TRUE(cityType.count(from)) << from.first << "," << from.second;
    // The target is asserted rather than expected because the next check reads cityType[to]. That
    // would otherwise insert a phantom city of type 0 that later checks would see.
    ASSERT_TRUE(cityType.count(to)) << to.first << "," << to.second;
    EXPECT_NE(cityType[to], 4) << "a resource site has no node";
  }

  // Commanders, then the units that name them.
  const Records commanders = ReadTable(dir / "commanders.csv");
  // Column 0 is the commander id, 3 its type and 6 its state; commanded counts how many units name
  // each commander.
  std::map<int, int> commanderType, commanderState, commanded;
  for (size_t i = 0; i < commanders.size(); ++i) {
    EXPECT_EQ(commanders[i].size(), 7u) << Where(dir / "commanders.csv", i);
    commanderType[I(commanders[i][0])] = I(commanders[i][3]);
    commanderState[I(commanders[i][0])] = I(commanders[i][6]);
  }
  // An id of -1 means no commander. The ASSERT returns only from this lambda, so an unknown id is
  // recorded and the unit's other checks go on. Callers pass type 0 for land, 1 for air and 2 for
  // ships.
  auto namesCommander = [&](int id, int type, const std::string& who) {
    if (id == -1) return;
    ASSERT_TRUE(commanderType.count(id)) << who << " names commander " << id;
    EXPECT_EQ(commanderType[id], type) << who;
    ++commanded[id];
  };

  // Ships and fleets.
  const Records fleets = ReadTable(dir / "fleets.csv");
  n.fleets = static_cast<int>(fleets.size());
  std::set<int> fleetIds;
  for (size_t i = 0; i < fleets.size(); ++i) {
    EXPECT_EQ(fleets[i].size(), 11u) << Where(dir / "fleets.csv", i);
    // Column 0 is the fleet id that ships refer to; column 3 is a sea node and column 2 a country.
    fleetIds.insert(I(fleets[i][0]));
    EXPECT_TRUE(validNode(I(fleets[i][3])));
    EXPECT_TRUE(validCountry(I(fleets[i][2])));
  }
  const Records ships = ReadTable(dir / "naval_units.csv");
  n.navalUnits = static_cast<int>(ships.size());
  // Only ships in fleets get an entry. A land unit whose transporter is a pool ship or an unknown
  // id reads type 0 through operator[] and fails the transport check.
  std::map<int, int> carrierType;
  for (size_t i = 0; i < ships.size(); ++i) {
    const auto& s = ships[i];
    EXPECT_EQ(s.size(), 15u) << Where(dir / "naval_units.csv", i);
    if (s.size() < 15) continue;
    const int type = I(s[3]);
    n.navalTypes.insert(type);
    // A nonzero column 8 puts the ship in the pool, where it must have neither a fleet nor a
    // commander.
    if (I(s[8]) != 0) {
      EXPECT_EQ(I(s[4]), -1) << "a ship in the pool belongs to no fleet";
      EXPECT_EQ(I(s[7]), -1) << "a ship in the pool has no commander";
    } else {
      EXPECT_TRUE(fleetIds.count(I(s[4]))) << text::WideToUtf8(s[1]) << " names no fleet";
      carrierType[I(s[0])] = type;
    }
    EXPECT_GE(I(s[5]), 1);
    // Column 5 must lie between 1 and column 6 inclusive.
    EXPECT_LE(I(s[5]), I(s[6]));
    namesCommander(I(s[7]), 2, text::WideToUtf8(s[1]));
  }

  // Land and air units: one unit a hex, reserve off the map, on own or allied ground.
  std::set<Hex> occupied;
  // Alliance values above 3 fold onto 1–3, so 4 matches 1 and 5 matches 2, the same pairs the side
  // count in the demo test uses. Side 0 joins nobody, so two neutrals agree only when they are the
  // same country.
  auto sameSide = [&](int a, int b) {
    auto side = [&](int c) { int al = alliance[c]; return al > 3 ? al - 3 : al; };
    return a == b || (side(a) != 0 && side(a) == side(b));
  };
  // The land ASSERT returns from the lambda before GetHex can be called off the map. The occupied
  // set is shared by land and air units, so neither kind may share a hex with the other.
  auto placeUnit = [&](int x, int y, int country, const std::string& who) {
    ASSERT_TRUE(isLand(x, y)) << who << " at " << x << "," << y;
    EXPECT_TRUE(occupied.insert({x, y}).second) << who << " shares hex " << x << "," << y;
    EXPECT_TRUE(sameSide(map.GetHex(x, y)->controller, country)) << who << " stands on foreign ground";
  };
  const Records land = ReadTable(dir / "land_units.csv");
  n.landUnits = static_cast<int>(land.size());
  for (size_t i = 0; i < land.size(); ++i) {
    const auto& u = land[i];
    EXPECT_EQ(u.size(), 33u) << Where(dir / "land_units.csv", i);
    if (u.size() < 33) continue;
    const std::string who = text::WideToUtf8(u[1]);
    // Column 14 names the transporting ship, and a carried unit must sit at x -1. A nonzero column
    // 16 is the reserve, which must be at -1,-1.
    const int x = I(u[3]), y = I(u[4]), transporter = I(u[14]);
    n.landTypes.insert(I(u[5]));
    EXPECT_TRUE(validCountry(I(u[2])));
    if (transporter != -1) {
      EXPECT_TRUE(carrierType[transporter] == 44 || carrierType[transporter] == 45) << who << " rides no transport";
      EXPECT_EQ(x, -1);
    } else if (I(u[16]) != 0) {
      EXPECT_EQ(Hex(x, y), Hex(-1, -1)) << who << " is in reserve on the map";
    } else {
      placeUnit(x, y, I(u[2]), who);
    }
    namesCommander(I(u[15]), 0, who);
  }
  const Records air = ReadTable(dir / "air_units.csv");
  n.airUnits = static_cast<int>(air.size());
  for (size_t i = 0; i < air.size(); ++i) {
    const auto& u = air[i];
    EXPECT_EQ(u.size(), 19u) << Where(dir / "air_units.csv", i);
    if (u.size() < 19) continue;
    const std::string who = text::WideToUtf8(u[1]);
    // Reserve and off-map must agree both ways: a reserve unit on the map fails, and so does an
    // active unit at -1,-1.
    const bool reserve = I(u[15]) != 0, offMap = I(u[3]) == -1 && I(u[4]) == -1;
    n.airTypes.insert(I(u[5]));
    EXPECT_EQ(reserve, offMap) << who << ": an air unit is in reserve exactly when it is off the map";
    if (!reserve) placeUnit(I(u[3]), I(u[4]), I(u[2]), who);
    namesCommander(I(u[8]), 1, who);
  }
  // A commander in state 2 must be named by exactly one unit, and one in any other state by none.
  // For example, a state-2 commander named twice counts 2 and fails.
  for (const auto& [id, state] : commanderState)
    EXPECT_EQ(commanded[id], state == 2 ? 1 : 0) << "commander " << id << " in state " << state;

  // Unit names: a header, then slots 1..17 with a column per header column.
  const Records names = ReadTable(dir / "unit_names.csv", true);
  // Empty fields are kept so columns stay aligned. The header is the first record whose first
  // field is empty; any records before it are passed over.
  size_t header = 0;
  while (header < names.size() && !names[header].empty() && !names[header][0].empty()) ++header;
  ASSERT_LT(header, names.size()) << "unit_names.csv has no header record";
  // The header has one column per country plus two, matching the width of the relations rows.
  EXPECT_EQ(names[header].size(), static_cast<size_t>(n.countries) + 2);
  std::set<int> slots;
  for (size_t i = header + 1; i < names.size(); ++i) {
    if (names[i].size() <= 1) continue;
    EXPECT_EQ(names[i].size(), names[header].size()) << "unit_names.csv slot " << text::WideToUtf8(names[i][0]);
    slots.insert(I(names[i][0]));
  }
  // Because these are set members, a size of 17 together with a smallest of 1 and a largest of 17
  // means every slot from 1 to 17 appears exactly once.
  EXPECT_EQ(slots.size(), 17u);
  EXPECT_EQ(*slots.begin(), 1);
  EXPECT_EQ(*slots.rbegin(), 17);

  // Relations and losses: a row per country, every column; wars both ways.
  const Records relations = ReadTokenLines(dir / "relations.csv");
  // Token 0 is the row's country id and token b + 1 belongs to country b. With 8 countries each
  // row has 10 tokens, and token 2 is country 1. A nonzero entry records a war.
  EXPECT_EQ(relations.size(), static_cast<size_t>(n.countries));
  for (const auto& r : relations) {
    ASSERT_EQ(r.size(), static_cast<size_t>(n.countries) + 2);
    for (int b = 1; b <= n.countries; ++b)
      if (I(r[b + 1]) != 0) n.wars.insert({I(r[0]), b});
  }
  for (const auto& [a, b] : n.wars) EXPECT_TRUE(n.wars.count({b, a})) << a << " at war with " << b << " alone";
  // Losses rows need the same width as relations rows, but their values are not read.
  for (const auto& l : ReadTokenLines(dir / "losses.csv")) EXPECT_EQ(l.size(), static_cast<size_t>(n.countries) + 2);

  // Convoys run between ports.
  for (const auto& c : ReadTable(dir / "convoys.csv")) {
    ASSERT_EQ(c.size(), 6u);
    EXPECT_TRUE(validCountry(I(c[1])));
    // Columns 4 and 5 are node ids, not hexes, so they are checked against portNodes.
    EXPECT_TRUE(portNodes.count(I(c[4])) && portNodes.count(I(c[5]))) << "convoy " << I(c[0]);
  }

  // ai_data.csv: known keys only, cities where cities are named.
  static const std::set<std::wstring> kKeys = {
      L"Country", L"MakesSeaInvasions", L"MaxNumberOfFrontsForSeaInvasion", L"DoNotAttackCities",
      L"FortLevelToHoldAtAllCost", L"ExtraCitiesToGarrison", L"CurrentTargets", L"ObligatorySeaInvasionTargets",
      L"SeaZonesToPatrol", L"DesiredLandForcesStructure", L"DesiredTechLevels", L"DesiredStrategicMovementPoints",
      L"NewUnitPurchasePreferences", L"CurrentSeaInvasionTarget", L"MultipleSideAttackPreferences",
      L"OneSideAttackPreferences", L"AllianceEntryPolicy", L"CountriesToPress", L"TransportsUnitsToFrontsBySea",
      L"PurchaseQueue", L"NewUnitPurchaseData", L"MinRatioToPatchFront", L"MaxUnitCountOnFront",
      L"MaxCoveringUnitDistance", L"MaxSafeMoveCost", L"ShoreBombardmentSingleUse", L"CarrierTargetsPriorities"};
  // Settings belong to the last Country line read, so one appearing before any Country line fails.
  bool countrySeen = false;
  for (const auto& l : ReadTokenLines(dir / "ai_data.csv")) {
    ASSERT_FALSE(l.empty());
    EXPECT_TRUE(kKeys.count(l[0])) << text::WideToUtf8(l[0]);
    if (l[0] == L"Country") {
      countrySeen = true;
      EXPECT_TRUE(validCountry(I(l[1])));
    } else {
      EXPECT_TRUE(countrySeen) << "a setting before any Country line";
    }
    const bool cityKey = l[0] == L"DoNotAttackCities" || l[0] == L"ExtraCitiesToGarrison";
    const bool portKey = l[0] == L"ObligatorySeaInvasionTargets";
    if (!cityKey && !portKey) continue;
    // After the key, the tokens are x,y pairs, so the count must be odd. An unpaired last token
    // fails only this check, because the loop stops before it.
    EXPECT_EQ(l.size() % 2, 1u);
    for (size_t k = 1; k + 1 < l.size(); k += 2) {
      const Hex h{I(l[k]), I(l[k + 1])};
      EXPECT_TRUE(portKey ? isPort(h) : cityType.count(h) > 0) << text::WideToUtf8(l[0]) << " " << h.first << "," << h.second;
    }
  }

  // The small files: flags, places, the two optional air tables.
  EXPECT_EQ(testutil::ReadBytes((dir / "flags.txt").string()).rfind("# flag no;flag value", 0), 0u);
  const Records places = ReadTokenLines(dir / "PlayerDefinedPlaces.txt");
  EXPECT_EQ(places.size(), 10u);
  // An even byte count and a first four-byte match check the file's two-byte text encoding, with
  // each character's low byte first.
  const std::string attacks = testutil::ReadBytes((dir / "airship_attacks.csv").string());
  EXPECT_EQ(attacks.size() % 2, 0u) << "airship_attacks.csv is UTF-16";
  EXPECT_EQ(attacks.substr(0, 4), std::string("#\0D\0", 4));
  EXPECT_TRUE(fs::exists(dir / "airrecon_units.csv"));
}

// The readers that exist take the files: Info.ini, consts.csv, relations.
void CheckReaders(const fs::path& source, const std::string& name, int countryCount) {
  // Fatal exits inside the readers are caught as FatalExitCalled. The copy lands under
  // data/scenarios/<name> in the capture's folder, which is where the relative pattern below
  // points.
  testutil::CatchFatalExit fatal;
  testutil::LogCapture log;
  const fs::path target = log.dir().path() / "data/scenarios" / name;
  fs::create_directories(target.parent_path());
  fs::copy(source, target, fs::copy_options::recursive);
  const std::wstring wname = text::Utf8ToWide(name);
  const std::wstring format = L"data\\scenarios\\" + wname + L"\\%s";

  const sInfoIniData info = ReadInfoIni(format);
  EXPECT_EQ(info.scenarioName, wname) << "Save/ScenarioName names the folder";
  EXPECT_EQ(info.month, 9);
  EXPECT_EQ(info.year, 1939);
  EXPECT_EQ(info.turnCounter, 0);
  EXPECT_GT(info.turnsLeft, 1);
  // A saved version below the product's own would keep the scenario from being started.
  EXPECT_GE(info.savedGameVersion, kProductVersion) << "the scenario can be started";

  sRulesConstants rules;
  // Defaults are set first, so any constant consts.csv leaves out still holds a value when
  // checked.
  rules.SetDefaults();
  try {
    EXPECT_TRUE(rules.Load(wname, false));
  } catch (const testutil::FatalExitCalled&) {
    ADD_FAILURE() << "consts.csv ended loading";
  }
  // Constant 1 must read at least 1 for each of the twelve months.
  for (int month = 1; month <= 12; ++month) EXPECT_GE(rules.Int(1, month), 1);

  cRelations relations;
  try {
    relations.Load(format, countryCount);
  } catch (const testutil::FatalExitCalled&) {
    ADD_FAILURE() << "relations.csv or losses.csv ended loading";
  }
  EXPECT_EQ(relations.GetCountryCount(), countryCount);
  // Readers can report problems in the log without failing, so any line beginning with ERROR
  // counts as a failure.
  const auto lines = log.Lines();
  EXPECT_FALSE(testutil::AnyLineStartsWith(lines, L"ERROR")) << "the readers logged an error";
}

TEST(DemoScenario, TablesMapAndReferencesAgree) {
  testutil::TempDir built;
  // The map files are built from map.txt into a temporary folder, while the tables are still read
  // from the source folder.
  ASSERT_TRUE(RunTool(std::string(CORVANEL_BINARY_DIR) + "/make_map '" + kDemoSource + "/map.txt' '" + built.str() + "'"));
  sCounts n;
  CheckScenario(kDemoSource, built.path(), n);

  EXPECT_EQ(n.width, 80);
  EXPECT_EQ(n.height, 60);
  EXPECT_GE(n.countries, 8);  // seven and the dummy
  EXPECT_GE(n.cities, 40);
  // Each listed type must appear at least once, so every city, land, air and ship type the game
  // knows is placed somewhere in the demo.
  EXPECT_EQ(n.cityTypes, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(n.landTypes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(n.airTypes, (std::set<int>{20, 21, 22}));
  EXPECT_EQ(n.navalTypes, (std::set<int>{40, 41, 42, 43, 44, 45}));
  EXPECT_GT(n.fleets, 0);
  EXPECT_FALSE(n.wars.empty());

  // The sides: two Axis, three Allied and two neutral countries at least, and
  // the Axis member that starts at peace.
  const Records countries = ReadTable(fs::path(kDemoSource) / "countries.csv");
  int axis = 0, allied = 0, neutral = 0;
  for (const auto& c : countries) {
    // These are the same alliance pairs that sameSide folds together; the dummy is left out of the
    // neutral count.
    const int a = I(c[7]);
    axis += a == 2 || a == 5;
    allied += a == 1 || a == 4;
    neutral += a == 0 && I(c[68]) != 1;
  }
  EXPECT_GE(axis, 2);
  EXPECT_GE(allied, 3);
  EXPECT_GE(neutral, 2);
  // Country ids follow file order, so 1 and 5 are the first and fifth records.
  EXPECT_TRUE(n.wars.count({1, 5})) << "Germany and Poland at war";
  EXPECT_FALSE(n.wars.count({2, 3})) << "Italy not yet at war";
}

TEST(DemoScenario, ExistingReadersAcceptTheFiles) {
  const Records countries = ReadTable(fs::path(kDemoSource) / "countries.csv");
  CheckReaders(kDemoSource, "Europe1939", static_cast<int>(countries.size()));
}

TEST(DemoScenario, MinimapHasTheMapsProportions) {
  testutil::TempDir built;
  ASSERT_TRUE(RunTool(std::string(CORVANEL_BINARY_DIR) + "/make_map '" + kDemoSource + "/map.txt' '" + built.str() + "'"));
  // make_minimap reads the built map folder and writes both minimap.png and the square preview
  // image.png into it.
  ASSERT_TRUE(RunTool(std::string(CORVANEL_BINARY_DIR) + "/make_minimap '" + built.str() + "'"));
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  std::string error;
  // Pixels are 32-bit values in row-major order, so pixel (x, y) is px[x + y * w].
  ASSERT_TRUE(gfx::DecodePng(testutil::ReadBytes(built / "minimap.png"), &w, &h, &px, &error)) << error;
  EXPECT_EQ(w, 320);
  // 80 columns of 83 pixels and 60 rows of 98, with the hexes' overhang.
  EXPECT_NEAR(static_cast<double>(h) / w, (98.0 * 60 + 49) / (83.0 * 79 + 111), 0.01);
  // Water in the north-west corner, land in the middle of the continent.
  EXPECT_EQ(px[2 + 2 * w], 0xFF2C5A96u);
  EXPECT_NE(px[w / 2 + (h / 2) * w], 0xFF2C5A96u);

  // The scenario list's preview: the whole map on a square, margins above
  // and below since the map is wider than high.
  ASSERT_TRUE(gfx::DecodePng(testutil::ReadBytes(built / "image.png"), &w, &h, &px, &error)) << error;
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  // px[256] is the top row's middle pixel, inside the margin, and pixel (2, 256) on the middle
  // row's left edge shows the map's water.
  EXPECT_EQ(px[256], 0xFF141A20u);
  EXPECT_EQ(px[2 + 256 * w], 0xFF2C5A96u);
}

TEST(DemoScenario, EveryCountryHasItsFlagInTheGameFolder) {
  const fs::path flags = fs::path(CORVANEL_BINARY_DIR) / "game/data/gfx/Flags";
  ASSERT_TRUE(fs::is_directory(flags)) << "build the game_folder target";
  for (const auto& c : ReadTable(fs::path(kDemoSource) / "countries.csv")) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string error;
    // Column 2 of a country record gives the flag's file name.
    const fs::path flag = flags / (c[2] + L".png");
    ASSERT_TRUE(gfx::DecodePng(testutil::ReadBytes(flag), &w, &h, &px, &error)) << flag << ": " << error;
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 85);
  }
}

// Every unit type has a picture of its own where the unit panel (type and
// level) and the fleets dialog (ship type) look, no two types alike.
TEST(DemoScenario, EveryUnitTypeHasItsOwnPictureInTheGameFolder) {
  const fs::path pictures = fs::path(CORVANEL_BINARY_DIR) / "game/data/gfx/Units images";
  ASSERT_TRUE(fs::is_directory(pictures)) << "build the game_folder target";
  // The key is the decoded pixels, not the file bytes, so two PNGs that encode the same picture
  // differently are still caught.
  std::map<std::string, std::string> seen;  // picture bytes -> file
  std::vector<std::string> files;
  // Ten land and air types at five levels each, plus six ship pictures, give 56 files.
  for (int type : {0, 1, 2, 3, 4, 5, 6, 20, 21, 22})
    for (int level = 1; level <= 5; ++level) files.push_back(std::to_string(type) + "_" + std::to_string(level) + ".png");
  for (int type = 40; type <= 45; ++type) files.push_back(std::to_string(type) + ".png");
  for (const std::string& file : files) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string error;
    const std::string bytes = testutil::ReadBytes(pictures / file);
    ASSERT_TRUE(gfx::DecodePng(bytes, &w, &h, &px, &error)) << file << ": " << error;
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(256, 192)) << file;
    // The key takes four bytes per pixel; when emplace fails, at points to the file that first had
    // the picture.
    const auto [at, fresh] = seen.emplace(std::string(reinterpret_cast<const char*>(px.data()), px.size() * 4), file);
    EXPECT_TRUE(fresh) << file << " is the same picture as " << at->second;
  }
}

TEST(BigScenario, GeneratedScenarioIsLargeAndConsistent) {
  testutil::TempDir out;
  const fs::path dir = out.path() / "BigBenchmark";
  // The generator takes the output folder and the demo's consts.csv. It writes the tables and
  // map.hxm together, which is why dir serves as both folders below.
  ASSERT_TRUE(RunTool(std::string(CORVANEL_BINARY_DIR) + "/make_big_scenario '" + dir.string() + "' '" + kDemoSource +
                      "/consts.csv'"));
  sCounts n;
  CheckScenario(dir, dir, n);
  EXPECT_GE(n.width, 150);
  EXPECT_GE(n.height, 100);
  // Subtracting one leaves out the dummy.
  EXPECT_GE(n.countries - 1, 30);
  EXPECT_GE(n.landUnits + n.airUnits + n.navalUnits, 1500);
  EXPECT_GE(n.cities, 300);
  EXPECT_FALSE(n.wars.empty());
  CheckReaders(dir, "BigBenchmark", n.countries);

  // Every build writes the same scenario.
  const fs::path again = out.path() / "again";
  ASSERT_TRUE(RunTool(std::string(CORVANEL_BINARY_DIR) + "/make_big_scenario '" + again.string() + "' '" +
                      kDemoSource + "/consts.csv'"));
  // Every file in the first folder is compared byte for byte with the file of the same name from
  // the second run.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(testutil::ReadBytes(entry.path().string()),
              testutil::ReadBytes((again / entry.path().filename()).string()))
        << entry.path().filename();
}

}  // namespace
