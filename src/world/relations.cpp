/*
 * Holds the war flags and losses of every ordered country pair in flat row-major N×N arrays, id a
 * giving row a - 1, and moves them to and from two CSV tables. Load sizes and zeroes the arrays,
 * then reads relations.csv before losses.csv; each line names its row's country by id and gives
 * one value per column from its third field on. Loss shares are a cached copy: GetLossesShare
 * returns what the last UpdateLossesShares computed, so losses changed since then are not
 * reflected until it runs again.
 */
#include "world/relations.h"

#include "shell/table_io.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"

namespace {

void LogKey(const char* key) { LogLine(TextBase().GetText(key)); }

// The folder of a table path, without its trailing separator.
std::wstring FolderOf(std::wstring_view folderFormat) {
  std::wstring folder = tables::TablePath(folderFormat, L"");
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

// A country id field: digits only, so "abc" or "2x" are not ids.
int ParseId(const std::wstring& field) {
  // Leading spaces and tabs are skipped; an all-blank field, or any character other than digits,
  // spaces and tabs (a minus sign too), gives 0, which is no valid id, so the line is refused.
  size_t i = 0;
  while (i < field.size() && (field[i] == L' ' || field[i] == L'\t')) ++i;
  if (i == field.size()) return 0;
  for (size_t j = i; j < field.size(); ++j) {
    if ((field[j] < L'0' || field[j] > L'9') && field[j] != L' ' && field[j] != L'\t') return 0;
  }
  return tables::ParseInt(field);
}

}  // namespace

void cRelations::Reset(int n) {
  // A negative count is taken as 0, leaving both matrices empty; n = 3 gives nine cells, all at
  // peace with no losses.
  countryCount = n < 0 ? 0 : n;
  cells.assign(static_cast<size_t>(countryCount) * countryCount, sCell{});
  lossShares.assign(static_cast<size_t>(countryCount) * countryCount, 0.0f);
}

void cRelations::Load(std::wstring_view folderFormat, int n) {
  Reset(n);
  LoadMatrix(folderFormat, false);
  LoadMatrix(folderFormat, true);
}

// A file that cannot be read ends loading through FatalLoadExit; cells that no line sets keep the
// zeros Reset gave them.
void cRelations::LoadMatrix(std::wstring_view folderFormat, bool losses) {
  const std::wstring path = tables::TablePath(folderFormat, losses ? L"losses.csv" : L"relations.csv");
  LogLine(losses ? L"Otwieram plik ze stratami ze sciezka..." : L"Otwieram plik z relacjami ze sciezka...");
  LogLine(path);
  std::vector<std::wstring> lines;
  if (!tables::ReadTextLines(path, 5000, lines)) {
    LogLine(tables::kOpenFailedLine);
    tables::FatalLoadExit();
  }
  LogLine(tables::kOpenOkLine);
  int lineNo = 0;
  for (const std::wstring& line : lines) {
    ++lineNo;
    // The line end counts as one character of the line.
    if (line.size() + 1 <= 2 || line[0] == L'#') continue;
    const std::vector<std::wstring> fields = tables::SplitTokens(line);
    // A line with no fields reads as id 0 and so ends loading like a bad id.
    const int a = fields.empty() ? 0 : ParseId(fields[0]);
    if (!Valid(a)) {
      // Only the relations pass names the file and line before the shared key message.
      if (!losses) LogF(L"Error in file %s\\relations.csv line no. %i", FolderOf(folderFormat), lineNo);
      LogKey("wrong_country_id");
      tables::FatalLoadExit();
    }
    // Column b sits in field b + 1; reading stops at N or at the row's last field, so with N = 3
    // and fields {id, name, 0, 1} columns 1 and 2 are set and column 3 keeps its zero.
    for (int b = 1; b <= countryCount && static_cast<size_t>(b + 1) < fields.size(); ++b) {
      sCell& cell = cells[Index(a, b)];
      if (losses) {
        cell.losses = tables::ParseFloat(fields[b + 1]);
      } else {
        // Any non-zero number counts as war.
        cell.war = tables::ParseInt(fields[b + 1]) != 0 ? 1 : 0;
      }
    }
  }
}

bool IsAtWar(int a, int b) {
  // Ids of 0 or below and equal ids are answered false here, before the matrix is asked, so they
  // are never logged.
  return g_Game && a > 0 && b > 0 && a != b && g_Game->relations.IsAtWar(a, b);
}

bool cRelations::IsAtWar(int a, int b) const {
  if (!Valid(a) || !Valid(b)) {
    LogF(L"ERROR: Country ID parameter was %i while checking relations", Valid(a) ? b : a);
    return false;
  }
  if (a == b) return false;
  return cells[Index(a, b)].war != 0;
}

void cRelations::SetWar(int a, int b, bool war) {
  if (!Valid(a) || !Valid(b)) {
    LogKey("country_id_parameter_was_0_while_setting_war.");
    return;
  }
  cells[Index(a, b)].war = war ? 1 : 0;
}

void cRelations::ChangeLosses(int a, int b, float amount) {
  if (!Valid(a) || !Valid(b)) {
    LogKey("country_id_parameter_was_0_while_changing_losses");
    return;
  }
  // Cell (a, b) holds the losses a dealt against b, as the saved file's header names them.
  cells[Index(a, b)].losses += amount;
}

float cRelations::GetLosses(int a, int b) const {
  if (!Valid(a) || !Valid(b)) {
    LogKey("country_id_parameter_was_0_while_checking_losses");
    return 0.0f;
  }
  return cells[Index(a, b)].losses;
}

float cRelations::GetTotalLossesAgainst(int b) const {
  if (!Valid(b)) return 0.0f;
  float total = 0.0f;
  for (int a = 1; a <= countryCount; ++a) total += cells[Index(a, b)].losses;
  return total;
}

// If countries 1 and 2 dealt 30 and 10 against b, their shares are 0.75 and 0.25; a column summing
// to 0 gives every share 0.
void cRelations::UpdateLossesShares() {
  for (int b = 1; b <= countryCount; ++b) {
    const float total = GetTotalLossesAgainst(b);
    for (int a = 1; a <= countryCount; ++a) {
      lossShares[Index(a, b)] = total != 0.0f ? cells[Index(a, b)].losses / total : 0.0f;
    }
  }
}

float cRelations::GetLossesShare(int a, int b) const {
  if (!Valid(a) || !Valid(b)) {
    LogKey("country_id_parameter_was_0_while_checking_losses'_share");
    return 0.0f;
  }
  return lossShares[Index(a, b)];
}

void cRelations::EndAllWarsOf(int c) {
  if (!Valid(c)) {
    LogF(L"ERROR: Country ID parameter was %i while checking relations", c);
    return;
  }
  for (int i = 1; i <= countryCount; ++i) {
    if (i == c || !cells[Index(c, i)].war) continue;
    cells[Index(c, i)].war = 0;
    cells[Index(i, c)].war = 0;
  }
}

bool cRelations::SaveRelations(std::wstring_view folder, const std::vector<cCountry*>& countries) const {
  tables::cTableWriter w;
  if (!w.Open(tables::WriterPath(folder, L"relations.csv"))) return false;
  w.Header(L"#Relations matrix [0=peace, 1=war]");
  w.Header(L"#Country ID;Country Name;Relations with all countries [0=peace, 1=war]");
  for (const cCountry* c : countries) {
    w.NewLine();
    w.Int(c->id);
    // As every table writes names: an empty one would drop its column on
    // reading and shift every flag after it.
    w.Name(c->name);
    for (int b = 1; b <= countryCount; ++b) {
      // An id outside 1..N writes peace in every column without a log line, since the check comes
      // first; the diagonal writes 0 because a country is never at war with itself.
      const bool war = Valid(c->id) && IsAtWar(c->id, b);
      w.Raw(b == 1 ? (war ? "1" : "0") : (war ? ";1" : ";0"));
    }
  }
  return w.Close();
}

bool cRelations::SaveLosses(std::wstring_view folder, const std::vector<cCountry*>& countries) const {
  tables::cTableWriter w;
  if (!w.Open(tables::WriterPath(folder, L"losses.csv"))) return false;
  w.Header(L"#Losses matrix:");
  w.Header(L"#Country ID;Country Name;Casualties dealt against all countries");
  for (const cCountry* c : countries) {
    w.NewLine();
    w.Int(c->id);
    w.Name(c->name);
    for (int b = 1; b <= countryCount; ++b) w.Float(Valid(c->id) ? cells[Index(c->id, b)].losses : 0.0f);
  }
  return w.Close();
}
