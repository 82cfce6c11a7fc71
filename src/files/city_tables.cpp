// The map-side tables: cities.csv, flags.txt, PlayerDefinedPlaces.txt, the
// two per-country city info files and topography.csv.
#include <memory>
#include <string>
#include <vector>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/topography.h"

namespace tables {

namespace {

using detail::Key;
using detail::LogKey;

// LoadCities drops records with fewer fields than this, blank lines included; WriteCities writes
// exactly these eight, in the order they are read.
constexpr size_t kCityFields = 8;
// LoadPlayerDefinedPlaces never moves its index past kPlaceCount - 1, so the file fills places 0
// to 9 in line order.
constexpr int kPlaceCount = 10;

using detail::CityAt;

// Narrow "a;b" lines: empty and '#' lines are skipped, and a line counts when
// it holds a ';' that is neither its first nor its last character. The text
// before the first ';' and the text after it are the two values.
struct sPairLine {
  int lineNo;
  int first;
  int second;
};

// Example: the lines "#c", "", "4;12" and ";7" give one pair, {3, 4, 12}; ";7" is dropped because
// its only ';' is at the start.
std::vector<sPairLine> ReadPairLines(const std::vector<std::string>& lines) {
  std::vector<sPairLine> out;
  int lineNo = 0;
  for (const std::string& line : lines) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    bool inner = false;
    // Looks only at indexes 1 to size - 2, so for a line of two characters or fewer the loop does
    // not run and the line is dropped.
    for (size_t i = 1; i + 1 < line.size(); ++i) inner = inner || line[i] == ';';
    if (!inner) continue;
    // The split is at the first ';' wherever it stands; the check above only decides whether the
    // line counts.
    const size_t sep = line.find(';');
    out.push_back({lineNo, ParseInt(std::string_view(line).substr(0, sep)),
                   ParseInt(std::string_view(line).substr(sep + 1))});
  }
  return out;
}

// The line files whose lines all end in a line break.
bool OpenLineWriter(files::LineWriter& w, const std::wstring& path) {
  // On a false return, both writers log and return false without writing anything.
  return w.Open(files::ResolvePath(path));
}

// The per-country values of a city info line, or the logged lines of a hex
// without a city.
template <typename Apply>
void ReadCityInfoFile(const cGame& game, const std::wstring& path, const char* openingKey, Apply apply) {
  LogKey(openingKey);
  LogLine(path);
  std::vector<std::wstring> lines;
  // A file that cannot be read ends loading; problems within a line below are only skipped or
  // logged.
  if (!ReadTextLines(path, 5000, lines)) {
    LogKey("error_opening_file!_(not_exists?)");
    FatalLoadExit();
  }
  LogKey("open_ok");
  for (const std::wstring& line : lines) {
    // The line end counts as one character of the line.
    if (line.size() + 1 <= 2 || line[0] == L'#') continue;
    const std::vector<std::wstring> tokens = SplitTokens(line);
    if (tokens.size() < 2) continue;
    const int x = ParseInt(tokens[0]);
    const int y = ParseInt(tokens[1]);
    cCity* city = CityAt(game, x, y);
    // Tokens {5, 9, 10, 0} give apply(city, 0, 10) and apply(city, 1, 0); the caller decides which
    // field each index fills.
    for (size_t i = 2; i < tokens.size(); ++i) {
      // Because the check sits inside the loop, a cityless line logs once per value token, and a
      // line holding only coordinates logs nothing.
      if (!city) {
        LogF(Key("error_while_loading_%s:_no_city_at_coords_(%d,_%d)"), path, x, y);
        continue;
      }
      apply(*city, i - 2, ParseInt(tokens[i]));
    }
  }
}

}  // namespace

// Searching by coordinates keeps a line naming a hex off the map from landing
// on the map's first hex.
cCity* detail::CityAt(const cGame& game, int x, int y) {
  // With two cities on one hex, the one earlier in cities.csv is the one found.
  for (const auto& city : game.cities) {
    if (city->x == x && city->y == y) return city.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// cities.csv

void LoadCities(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"cities.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z miastami ze sciezka..."});
  // The file replaces the list outright, and game.cities keeps the file's record order.
  game.cities.clear();
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kCityFields) continue;
    auto city = std::make_unique<cCity>();
    city->name = ParseName(reader.Field(0));
    city->x = ParseInt(reader.Field(1));
    city->y = ParseInt(reader.Field(2));
    city->type = ParseInt(reader.Field(3));
    city->victoryPoints = ParseInt(reader.Field(4));
    city->productionPoints = ParseFloat(reader.Field(5));
    city->supply = ParseInt(reader.Field(6));
    city->bombardmentLosses = ParseInt(reader.Field(7));
    city->graphNode = -1;
    LogF(L"Added city: %s", city->name);
    game.cities.push_back(std::move(city));
  }
}

// Writes in game.cities order, so the file reads back into the same list; returns false when the
// file does not open, else what Close returns.
bool WriteCities(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"cities.csv"))) return false;
  w.Header(
      L"#Name;Hex X;Hex Y;Type [0=supply 1=normal 2=supply+port 3=port 4=resources];Victory Points;Production "
      L"Points;Supply;Production Points Losses In Strategic Bombardment");
  for (const auto& c : game.cities) {
    w.NewLine();
    w.Name(c->name);
    w.Int(c->x);
    w.Int(c->y);
    w.Int(c->type);
    w.Int(c->victoryPoints);
    w.Float(c->productionPoints);
    w.Int(c->supply);
    w.Int(c->bombardmentLosses);
  }
  return w.Close();
}

// ---------------------------------------------------------------------------
// flags.txt

void LoadFlags(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"flags.txt");
  LogLine(L"Otwieram plik flag ze sciezka...");
  LogLine(path);
  std::vector<std::string> lines;
  if (!files::ReadLines(text::WideToUtf8(path), lines)) {
    LogLine(L"Blad otwarcia pliku (nie istnieje?)");
    FatalLoadExit();
  }
  LogLine(kOpenOkLine);
  // Because every flag starts at zero, a flag the file leaves out is 0; a flag named on several
  // lines keeps the last value.
  game.flags.assign(cGame::kFlagCount, 0);
  for (const sPairLine& p : ReadPairLines(lines)) {
    // A negative number, or one at or above kFlagCount, would index outside the vector; such lines
    // are logged with their line number and skipped.
    if (p.first < 0 || p.first >= cGame::kFlagCount) {
      LogF(L"WARNING: flags.txt line %i: flag %i is outside 0..%i; the line is ignored", p.lineNo, p.first,
           cGame::kFlagCount - 1);
      continue;
    }
    game.flags[p.first] = p.second;
  }
}

// Only non-zero flags are written; LoadFlags starts from zeros, so the vector reads back
// unchanged.
bool WriteFlags(const cGame& game, std::wstring_view folder) {
  const std::wstring path = WriterPath(folder, L"flags.txt");
  LogLine(kWriteOpeningLine);
  LogLine(path);
  files::LineWriter w;
  if (!OpenLineWriter(w, path)) {
    LogLine(L"Blad otwarcia pliku (nie istnieje?)");
    return false;
  }
  LogLine(kOpenOkLine);
  bool ok = w.WriteLine("# flag no;flag value");
  for (size_t i = 0; i < game.flags.size(); ++i) {
    if (game.flags[i] == 0) continue;
    // Writing before && ok means every later line is still attempted after a failed one, while ok
    // stays false.
    ok = w.WriteLine(FormatInt(static_cast<int>(i)) + ';' + FormatInt(game.flags[i])) && ok;
  }
  return w.Close() && ok;
}

// ---------------------------------------------------------------------------
// PlayerDefinedPlaces.txt

void LoadPlayerDefinedPlaces(cGame& game, std::wstring_view folderFormat) {
  cMap* map = game.GetMap();
  if (!map) return;
  // Reset before reading, so places the file does not set stay at {-1, -1}; all of them stay so
  // when the file is missing, which only logs rather than ending the load.
  for (HexCoord& place : map->playerDefinedPlaces) place = {-1, -1};
  const std::wstring path = TablePath(folderFormat, L"PlayerDefinedPlaces.txt");
  LogLine(L"Opening PlayerDefinedPlaces.txt...");
  std::vector<std::string> lines;
  if (!files::ReadLines(text::WideToUtf8(path), lines)) {
    LogLine(L"Unable to open PlayerDefinedPlaces.txt");
    return;
  }
  LogLine(L"Opened. Reading...");
  int n = 0;
  for (const sPairLine& p : ReadPairLines(lines)) {
    // Lines past the tenth keep setting the last place.
    map->playerDefinedPlaces[n] = {p.first, p.second};
    // With twelve pair lines, lines one to nine fill places 0 to 8, and lines ten to twelve all
    // write place 9, which keeps the twelfth.
    if (n < kPlaceCount - 1) ++n;
  }
}

bool WritePlayerDefinedPlaces(const cGame& game, std::wstring_view folder) {
  const cMap* map = game.GetMap();
  if (!map) return true;
  LogLine(L"Saving PlayerDefinedPlaces.txt...");
  files::LineWriter w;
  if (!OpenLineWriter(w, WriterPath(folder, L"PlayerDefinedPlaces.txt"))) {
    LogLine(L"Unable to save PlayerDefinedPlaces.txt");
    return false;
  }
  bool ok = w.WriteLine("#Player defined places");
  ok = w.WriteLine("#Set using by Ctrl+<num> combination") && ok;
  ok = w.WriteLine("#Go to using <num> key)") && ok;
  ok = w.WriteLine("#Format: hexX;hexY") && ok;
  // Unset places go out as "-1;-1"; its inner ';' at index 2 lets the loader read it back as {-1,
  // -1}, so every place keeps its position.
  for (const HexCoord& place : map->playerDefinedPlaces)
    ok = w.WriteLine(FormatInt(place.first) + ';' + FormatInt(place.second)) && ok;
  return w.Close() && ok;
}

// ---------------------------------------------------------------------------
// cities_supply_info.csv and cities_convoy_info.csv

void LoadCitiesInfo(cGame& game, std::wstring_view folderFormat) {
  // Either file missing ends loading; value columns past the country count, or past a city's
  // vector, are dropped.
  const size_t countries = game.countries.size();
  ReadCityInfoFile(game, TablePath(folderFormat, L"cities_supply_info.csv"),
                   "opening_file_with_supply_matrix_for_cities...", [countries](cCity& city, size_t i, int value) {
                     if (i < countries && i < city.supplyByCountry.size()) city.supplyByCountry[i] = value;
                   });
  ReadCityInfoFile(game, TablePath(folderFormat, L"cities_convoy_info.csv"),
                   "opening_file_with_convoy_info_for_cities...", [](cCity& city, size_t i, int value) {
                     // Any non-zero value sets the bit, so 2 and -1 both write back as 1.
                     if (i < city.convoyBits.size()) city.convoyBits[i] = value != 0;
                   });
}

namespace {

// The loader finds each city by the x and y written here, so the city order need not match
// cities.csv.
template <typename Value>
bool WriteCityInfo(const cGame& game, std::wstring_view folder, std::wstring_view file, std::wstring_view header,
                   Value value) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, file))) return false;
  w.Header(header);
  for (const auto& city : game.cities) {
    w.NewLine();
    w.Int(city->x);
    w.Int(city->y);
    for (size_t i = 0; i < game.countries.size(); ++i) w.Int(value(*city, i));
  }
  return w.Close();
}

}  // namespace

bool WriteCitiesSupplyInfo(const cGame& game, std::wstring_view folder) {
  return WriteCityInfo(game, folder, L"cities_supply_info.csv", L"# cities supply info:",
                       [](const cCity& c, size_t i) { return i < c.supplyByCountry.size() ? c.supplyByCountry[i] : 0; });
}

bool WriteCitiesConvoyInfo(const cGame& game, std::wstring_view folder) {
  return WriteCityInfo(game, folder, L"cities_convoy_info.csv", L"# cities convoy info:",
                       [](const cCity& c, size_t i) { return i < c.convoyBits.size() && c.convoyBits[i] ? 1 : 0; });
}

// ---------------------------------------------------------------------------
// topography.csv

void LoadTopography(cGame& game, std::wstring_view folderFormat) {
  // A Country line selects that country's group list, New Group appends a group to it, and City
  // adds a city to the newest group; New Group or City lines with nothing selected are skipped.
  const std::wstring path = TablePath(folderFormat, L"topography.csv");
  LogKey("opening_topography_file...");
  LogLine(path);
  std::vector<std::wstring> lines;
  if (!ReadTextLines(path, 500, lines)) {
    LogKey("error_opening_file!_(not_exists?)");
    FatalLoadExit();
  }
  LogKey("open_ok");
  cStrategicMovesManager* manager = game.strategicMovesManager;
  TopographyGroups* groups = nullptr;
  sTopographyGroup* group = nullptr;
  int lineNo = 0;
  for (const std::wstring& line : lines) {
    ++lineNo;
    if (line.empty()) {
      LogKey("empty_line...");
      continue;
    }
    if (line[0] == L'#') continue;
    const std::vector<std::wstring> tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    const std::wstring& word = tokens[0];
    if (word == L"Country") {
      const int id = tokens.size() > 1 ? ParseInt(tokens[1]) : 0;
      group = nullptr;
      // Both are cleared first, so that lines after a rejected Country line never land in the
      // previous country's groups.
      groups = nullptr;
      // Ids are 1-based: id 1 is countryGroups[0]. With three group lists, id 4 is logged, and so
      // is a missing id, which reads as 0.
      if (manager && id >= 1 && static_cast<size_t>(id) <= manager->countryGroups.size()) {
        groups = &manager->countryGroups[id - 1];
      } else {
        LogF(L"WARNING: topography.csv line %i: no country with id %i; its groups are ignored", lineNo, id);
      }
    } else if (word == L"New Group") {
      group = nullptr;
      if (!groups) continue;
      groups->emplace_back();
      // The pointer is taken again on every New Group line, so a later append that moves the
      // vector leaves no stale pointer in use.
      group = &groups->back();
    } else if (word == L"City") {
      if (!group) continue;
      const int x = tokens.size() > 1 ? ParseInt(tokens[1]) : 0;
      const int y = tokens.size() > 2 ? ParseInt(tokens[2]) : 0;
      // The group holds pointers to cities owned by game.cities, so the cities must be loaded
      // first and must outlive the groups.
      if (cCity* city = CityAt(game, x, y)) {
        group->cities.push_back(city);
      } else {
        LogF(L"WARNING: topography.csv line %i: no city at (%i,%i)", lineNo, x, y);
      }
    } else if (tokens.size() > 1) {
      LogF(L"ERROR: line %i in topography.csv has incorrect keyword (%s)!", lineNo, word);
      FatalLoadExit();
    }
  }
}

// Writes Country, New Group and City lines in the order LoadTopography reads them; without a
// manager, each country gets only its Country line.
bool WriteTopography(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"topography.csv"))) return false;
  w.Header(L"#Topography of terrain at the beginning of turn:");
  for (const auto& country : game.countries) {
    w.NewLine();
    w.Text(L"Country;");
    // The loader indexes this id as id - 1, which holds because LoadCountries requires ids 1, 2, 3
    // in order.
    w.Int(country->id);
    if (!game.strategicMovesManager) continue;
    for (const sTopographyGroup& group : game.strategicMovesManager->GetCountryGroups(country->id)) {
      w.NewLine();
      w.Text(L"New Group;");
      for (const cCity* city : group.cities) {
        w.NewLine();
        w.Text(L"City;");
        w.Int(city->x);
        w.Int(city->y);
      }
    }
  }
  return w.Close();
}

}  // namespace tables
