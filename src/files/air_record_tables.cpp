// airship_attacks.csv (the air attacks each country suffered, UTF-16) and
// airrecon_units.csv (the enemy units each country found from the air). Both
// are optional: a scenario without them starts with empty lists.
#include <string>
#include <vector>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/table_io.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/unit.h"

namespace tables {

namespace {

// The lines of a text, cut at LF; a CR before the LF goes with it.
std::vector<std::wstring> SplitLines(const std::wstring& all) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  // The `<=` keeps the piece after the last LF, so "a\r\nb\n" gives "a", "b" and an empty line,
  // and an empty text gives one empty line; the loader skips empty lines.
  while (start <= all.size()) {
    size_t end = all.find(L'\n', start);
    if (end == std::wstring::npos) end = all.size();
    std::wstring line = all.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A report text is one field of one line.
std::wstring OneField(std::wstring_view text) {
  std::wstring out(text);
  // Semicolons and line breaks become spaces, so a report can neither add a field nor start a new
  // line; "a;b" is written as "a b".
  for (wchar_t& c : out)
    if (c == L';' || c == L'\n' || c == L'\r') c = L' ';
  return out;
}

}  // namespace

void LoadAirshipAttacks(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"airship_attacks.csv");
  LogLine(L"Otwieram plik...");
  LogLine(path);
  std::string bytes;
  if (!files::ReadAll(text::WideToUtf8(path), bytes)) {
    LogLine(L"Nie udało się otworzyć pliku - może nie istnieć? (zadnych raportow do wyswietlenia)");
    return;
  }
  LogLine(kOpenOkLine);
  // Whole UTF-16 units only, up to the first zero or the end of the file.
  const size_t units = bytes.size() / 2;
  // For example, seven bytes give three whole units and the odd byte is dropped.
  size_t length = 0;
  while (length < units && (bytes[2 * length] != 0 || bytes[2 * length + 1] != 0)) ++length;
  const std::wstring all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()), length);
  int lineNo = 0;
  for (const std::wstring& line : SplitLines(all)) {
    ++lineNo;
    if (line.empty() || line[0] == L'#') continue;
    const size_t sep = line.find(L';');
    // The id is the text before the first ';'; when there is none the whole line is parsed, but
    // the npos check below rejects that line anyway.
    const int id = ParseInt(std::wstring_view(line).substr(0, sep));
    cCountry* country = game.GetCountry(id);
    if (sep == std::wstring::npos || !country) {
      LogF(L"WARNING: airship_attacks.csv line %i names no country; the line is ignored", lineNo);
      continue;
    }
    // The report runs to the second ';', which the writer always appends, or to the end of the
    // line.
    const size_t end = line.find(L';', sep + 1);
    country->airAttackReports.push_back(line.substr(sep + 1, end == std::wstring::npos ? end : end - sep - 1));
  }
}

bool WriteAirshipAttacks(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"airship_attacks.csv"))) return false;
  // The whole text is built in memory and written at once as UTF-16LE; each report starts with a
  // LF, so the file has no trailing line break.
  std::wstring all = L"#Defender country ID;report";
  for (const auto& country : game.countries) {
    for (const std::wstring& report : country->airAttackReports) {
      all += L'\n';
      all += text::Utf8ToWide(FormatInt(country->id));
      all += L';';
      all += OneField(report);
      all += L';';
    }
  }
  w.Raw(text::WideToUtf16LE(all));
  return w.Close();
}

void LoadAirReconUnits(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"airrecon_units.csv");
  LogLine(L"Otwieram plik...");
  LogLine(path);
  std::vector<std::string> lines;
  if (!files::ReadLines(text::WideToUtf8(path), lines)) {
    LogLine(L"Nie udało się otworzyć pliku - może nie istnieć? (zadnych odkrytych jednostek)");
    return;
  }
  LogLine(kOpenOkLine);
  cCountry* current = nullptr;
  cMap* map = game.GetMap();
  for (const std::string& narrow : lines) {
    if (narrow.empty() || narrow[0] == '#') continue;
    const std::vector<std::wstring> parts = SplitTokens(text::Cp1250ToWide(narrow));
    // A line with fewer than two tokens carries neither a country nor a hex.
    if (parts.size() < 2) continue;
    if (parts[0] == L"Country") {
      // An unknown id sets `current` to null, so that country's hexes are skipped until the next
      // Country line.
      current = game.GetCountry(ParseInt(parts[1]));
      continue;
    }
    const int x = ParseInt(parts[0]);
    const int y = ParseInt(parts[1]);
    // A hex off the map holds nobody's unit.
    if (!current || !map || !map->IsInside(x, y)) continue;
    // The unit is taken from the hex as it stands, so the map's units must already be placed; an
    // empty hex adds nothing.
    if (cJednostka* unit = map->GetHex(x, y)->unit) current->discoveredUnits.push_back(unit);
  }
}

bool WriteAirReconUnits(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"airrecon_units.csv"))) return false;
  w.Header(L"#Hexes with units spoted with air recon");
  for (const auto& country : game.countries) {
    // A country that found nothing writes no Country line.
    if (country->discoveredUnits.empty()) continue;
    w.NewLine();
    w.Text(L"Country;");
    w.Int(country->id);
    for (const cUnit* unit : country->discoveredUnits) {
      w.NewLine();
      // The unit's current position is saved, and the loader turns it back into whichever unit
      // stands on that hex.
      w.Int(unit->x);
      w.Int(unit->y);
    }
  }
  return w.Close();
}

}  // namespace tables
