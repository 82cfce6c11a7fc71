// commanders.csv and unit_names.csv. The unit-name file is kept as bytes and
// written back unchanged, so a save carries the modder's file as it was.
#include <memory>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"

namespace tables {

namespace {

// LoadCommanders skips records shorter than this; the seven are the columns WriteCommanders
// writes, in the same order.
constexpr size_t kCommanderFields = 7;

// The reader returns a blank line as one empty field; this tells it apart from the header, whose
// first field is also empty.
bool IsEmptyLine(const cCsvReader& r) { return r.FieldCount() == 1 && r.Field(0).empty(); }

}  // namespace

void LoadCommanders(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"commanders.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z dowódcami ze ścieżką..."});
  // The file replaces the list; ids are not checked, so duplicate ids are all kept.
  game.commanders.clear();
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kCommanderFields) continue;
    auto c = std::make_unique<cCommander>();
    c->id = ParseInt(reader.Field(0));
    c->name = ParseName(reader.Field(1));
    c->country = ParseInt(reader.Field(2));
    c->type = ParseInt(reader.Field(3));
    c->skill = ParseInt(reader.Field(4));
    c->experience = ParseInt(reader.Field(5));
    c->state = ParseInt(reader.Field(6));
    LogF(L"Added commander %s (ID=%i CountryID=%i)", c->name, c->id, c->country);
    game.commanders.push_back(std::move(c));
  }
}

bool WriteCommanders(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"commanders.csv"))) return false;
  w.Header(L"#Commanders");
  w.Header(
      L"#ID;Name;Country ID;Type [0=land 1=air 2=naval];Skill;Experience;State [0=not assigned 1=on his way to HQ "
      L"2=assigned]");
  for (const auto& c : game.commanders) {
    w.NewLine();
    w.Int(c->id);
    w.Name(c->name);
    w.Int(c->country);
    w.Int(c->type);
    w.Int(c->skill);
    w.Int(c->experience);
    w.Int(c->state);
  }
  return w.Close();
}

void LoadUnitNames(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"unit_names.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z szablonami nazw jednostek ze ścieżką..."});
  // The header is the first record whose first field is empty; an empty line
  // is not taken for it.
  std::vector<std::wstring> header;
  bool found = false;
  while (!found && !reader.AtEnd()) {
    // Records before the header are read and discarded; if no header is found, the slot loop below
    // does not run.
    if (reader.ReadRecord(true) == 0 || IsEmptyLine(reader)) continue;
    if (reader.Field(0).empty()) {
      header = reader.Fields();
      found = true;
    }
  }
  const int countries = static_cast<int>(game.countries.size());
  while (found && !reader.AtEnd()) {
    // A slot line needs a slot number, a fallback pattern and at least one country column.
    if (reader.ReadRecord(true) <= 2) continue;
    const int slotNumber = ParseInt(reader.Field(0));
    if (slotNumber < 1 || slotNumber > cCountry::kUnitNameSlots) {
      LogF(L"WARNING: unit_names.csv line %i: slot %s is outside 1..%i; the line is ignored",
           static_cast<int>(reader.RecordCount()), reader.Field(0), cCountry::kUnitNameSlots);
      continue;
    }
    const int slot = slotNumber - 1;
    const std::wstring& fallback = reader.Field(1);
    for (size_t i = 2; i < reader.FieldCount(); ++i) {
      // The header names each column's country: with header fields {"", "", "3"}, column 2 goes to
      // country 3. A column the header lacks or leaves empty falls back to i - 1, so column 2 is
      // then country 1.
      const int id = i < header.size() && !header[i].empty() ? ParseInt(header[i]) : static_cast<int>(i) - 1;
      if (id < 1 || id > countries) continue;
      const std::wstring& pattern = reader.Field(i);
      // An empty cell takes the fallback pattern from column 1.
      game.countries[id - 1]->SetUnitName(slot, ParseName(pattern.empty() ? fallback : pattern));
    }
  }
  std::string bytes;
  // The whole file is also kept as raw bytes; WriteUnitNames writes back only these bytes, not the
  // parsed names.
  files::ReadAll(text::WideToUtf8(path), bytes);
  game.unitNamesText.assign(bytes.begin(), bytes.end());
}

bool WriteUnitNames(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"unit_names.csv"))) return false;
  w.Raw(std::string_view(reinterpret_cast<const char*>(game.unitNamesText.data()), game.unitNamesText.size()));
  return w.Close();
}

// Expands only the first %d or %i, with its flags and width, through text::Format; "%%" becomes
// '%'. For example, "%d/%d" with 5 gives 5 formatted through "%i", followed by "/%d" as plain
// text.
std::wstring FormatNamePattern(std::wstring_view pattern, int number) {
  std::wstring out;
  bool used = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != L'%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == L'%') {
      out += L'%';
      ++i;
      continue;
    }
    // Flags and a width, then the conversion letter.
    size_t j = i + 1;
    while (j < pattern.size() && std::wstring_view(L"-+ #0").find(pattern[j]) != std::wstring_view::npos) ++j;
    while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9' && j - i < 6) ++j;
    // Flags are skipped without limit, but digits are taken only while they stay within five
    // characters of the '%'.
    if (!used && j < pattern.size() && (pattern[j] == L'd' || pattern[j] == L'i')) {
      out += text::Format(std::wstring(pattern.substr(i, j - i)) + L'i', number);
      used = true;
      i = j;
      continue;
    }
    // A spec that is not taken keeps its '%', and since i was not moved past it, its flags, digits
    // and letter are copied as plain text.
    out += L'%';
  }
  return out;
}

}  // namespace tables
