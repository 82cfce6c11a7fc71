// Filing and reading back the turn reports, in memory and as reports.dat.
#include "world/report_manager.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "world/game.h"

// The date and turn come from the running game and replace the caller's values; with no game they
// stay as given.
int cReportManager::AddReport(const sReport& report) {
  sReport& filed = reports_.emplace_back(report);
  if (g_Game) {
    filed.year = g_Game->date.year;
    filed.month = g_Game->date.month;
    filed.day = g_Game->date.GetDayOfMonth(g_Game->rules);
    filed.turn = g_Game->turnCounter;
  }
  return static_cast<int>(reports_.size()) - 1;
}

// A linear pass over every report; with no match out stays empty.
void cReportManager::GetReports(std::vector<sReport>& out, int countryId, int type) const {
  out.clear();
  for (const sReport& r : reports_) {
    if (r.country == countryId && r.type == type) out.push_back(r);
  }
}

namespace {

constexpr char kReportsMagic[5] = {'H', 'x', 'M', 'v', '1'};
// Seven numbers and the text's length.
constexpr size_t kRecordHead = 8 * 4;

// Little-endian, lowest byte first, negatives as their two's-complement bits: 258 becomes 02 01 00
// 00.
void PutInt32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The caller must leave four bytes at `at`; each byte is widened as unsigned, so a byte of 0x80 or
// more adds no sign bits.
int32_t GetInt32(std::string_view bytes, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

// The magic, the record count, then each record's head followed by its text as UTF-16LE.
std::string cReportManager::Encode(const std::vector<sReport>& reports) {
  std::string out(kReportsMagic, sizeof kReportsMagic);
  PutInt32(out, static_cast<int32_t>(reports.size()));
  for (const sReport& r : reports) {
    PutInt32(out, r.type);
    PutInt32(out, r.year);
    PutInt32(out, r.month);
    PutInt32(out, r.day);
    PutInt32(out, r.turn);
    // The file holds the flag before the country.
    PutInt32(out, r.flag);
    PutInt32(out, r.country);
    const std::string text = text::WideToUtf16LE(r.text);
    // The length counts UTF-16 units, half the byte size.
    PutInt32(out, static_cast<int32_t>(text.size() / 2));
    out += text;
  }
  return out;
}

bool cReportManager::Decode(std::string_view bytes, std::vector<sReport>& out) {
  out.clear();
  if (bytes.size() < sizeof kReportsMagic || bytes.substr(0, sizeof kReportsMagic) != std::string_view(kReportsMagic, 5))
    return false;
  size_t at = sizeof kReportsMagic;
  // A file holding only the magic decodes as an empty list.
  if (bytes.size() - at < 4) return true;
  const int32_t count = GetInt32(bytes, at);
  at += 4;
  // The count and every length are believed only as far as the bytes go: a
  // damaged or hostile file never makes the list reserve what it claims.
  for (int32_t i = 0; i < count; ++i) {
    // `at` never passes the end, so the subtraction cannot wrap; a cut-off head ends the list.
    if (bytes.size() - at < kRecordHead) break;
    sReport r;
    r.type = GetInt32(bytes, at);
    r.year = GetInt32(bytes, at + 4);
    r.month = GetInt32(bytes, at + 8);
    r.day = GetInt32(bytes, at + 12);
    r.turn = GetInt32(bytes, at + 16);
    r.flag = GetInt32(bytes, at + 20);
    r.country = GetInt32(bytes, at + 24);
    const int32_t length = GetInt32(bytes, at + 28);
    // The doubled length is taken in 64 bits so a huge one cannot wrap; with 10 bytes after the
    // head, a length of 6 needs 12 and ends the list.
    if (length < 0 || static_cast<uint64_t>(length) * 2 > bytes.size() - at - kRecordHead) break;
    r.text = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data() + at + kRecordHead),
                                 static_cast<size_t>(length));
    at += kRecordHead + static_cast<size_t>(length) * 2;
    out.push_back(std::move(r));
  }
  // A negative count reads nothing and logs nothing.
  if (static_cast<int64_t>(out.size()) < count)
    LogF(L"WARNING: reports.dat holds %i whole reports of the %i it announces", static_cast<int>(out.size()), count);
  return true;
}

bool cReportManager::Save(const std::wstring& folder) const {
  const std::wstring path = tables::WriterPath(folder, L"reports.dat");
  // The whole file is built in memory first and written in one call.
  const std::string bytes = Encode(reports_);
  std::FILE* f = files::Open(path, "wb");
  if (!f) {
    LogLine(L"ERROR: Opening reports file for writing");
    return false;
  }
  LogLine(L"Reports file opened OK");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well, since buffered bytes that fail to reach the file are reported
  // there.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    LogF(L"ERROR: writing %s failed", path);
    return false;
  }
  return true;
}

void cReportManager::Load(const std::wstring& folderFormat) {
  const std::wstring path = tables::TablePath(folderFormat, L"reports.dat");
  reports_.clear();
  std::string bytes;
  // The path is handed over as UTF-8.
  if (!files::ReadAll(text::WideToUtf8(path), bytes)) {
    LogLine(L"ERROR: Opening reports file for reading");
    tables::FatalLoadExit();
  }
  std::vector<sReport> read;
  // A wrong magic returns with the list already emptied and no opened line logged.
  if (!Decode(bytes, read)) return;
  LogLine(L"Reports file opened OK");
  reports_ = std::move(read);
}
