#include "rules/pbem_registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "world/country.h"
#include "world/game.h"

namespace {

constexpr size_t kNameBytes = cPbemRepository::kNameUnits * 2;

// The name field: UTF-16LE, cut to 249 units so the zero always fits.
std::string EncodeName(std::wstring_view name) {
  std::string bytes = text::WideToUtf16LE(name);
  if (bytes.size() > kNameBytes - 2) bytes.resize(kNameBytes - 2);
  bytes.resize(kNameBytes, '\0');
  return bytes;
}

// Compares a stored name field with the encoded one up to its zero. A field
// without a zero matches nothing.
bool SameName(const char* field, const std::string& encoded) {
  for (size_t i = 0; i + 1 < kNameBytes; i += 2) {
    if (field[i] != encoded[i] || field[i + 1] != encoded[i + 1]) return false;
    if (field[i] == 0 && field[i + 1] == 0) return true;
  }
  return false;
}

int32_t ReadId(const char* record) {
  const auto* b = reinterpret_cast<const unsigned char*>(record + kNameBytes);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void WriteId(char* record, int32_t id) {
  const auto v = static_cast<uint32_t>(id);
  for (int i = 0; i < 4; ++i) record[kNameBytes + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The file's bytes; a missing file reads as empty. False when it exists but
// cannot be read.
bool ReadRegistry(std::string& bytes) {
  bytes.clear();
  const std::string path = cPbemRepository::Path();
  if (!files::Exists(path)) return true;
  return files::ReadAll(path, bytes);
}

// Written beside the old file and renamed over it, so an interrupted write
// never leaves half a registry.
bool WriteRegistry(const std::string& bytes) {
  const std::filesystem::path path(cPbemRepository::Path());
  if (!files::CreateDirectories(path.parent_path().string())) return false;
  return files::WriteFileReplacing(path.string(), bytes);
}

// The offset of the game's record among the whole records, or npos.
size_t FindRecord(const std::string& bytes, const std::string& encodedName) {
  const size_t whole = bytes.size() / cPbemRepository::kRecordSize;
  for (size_t i = 0; i < whole; ++i) {
    const size_t at = i * cPbemRepository::kRecordSize;
    if (SameName(bytes.data() + at, encodedName)) return at;
  }
  return std::string::npos;
}

std::string PbemFilePath(std::wstring_view fileName) {
  return files::ResolvePath(std::wstring_view(L"data\\pbem\\" + std::wstring(fileName)));
}

// The stamps file's lines: stamp, then the name, which holds no ';'.
struct sStampLine {
  int64_t stamp = 0;
  std::wstring name;
};

// A missing or unreadable file has no lines: the records it would tell
// apart then hold for games begun before stamps only.
std::vector<sStampLine> ReadStamps() {
  std::vector<sStampLine> lines;
  const std::string path = cPbemRepository::StampsPath();
  std::string bytes;
  if (!files::Exists(path)) return lines;
  if (!files::ReadAll(path, bytes)) {
    LogF(L"WARNING: %s cannot be read; the players of repo.dat are taken afresh", text::Utf8ToWide(path));
    return lines;
  }
  size_t bad = 0;
  for (std::string_view raw : tables::SplitLines(bytes)) {
    if (raw.empty()) continue;
    const std::wstring line = text::Utf8ToWide(raw);
    const size_t cut = line.find(L';');
    int64_t stamp = 0;
    if (cut == std::wstring::npos || cut + 1 == line.size() ||
        !tables::ParseWholeInt64(std::wstring_view(line).substr(0, cut), stamp) || stamp < 0) {
      ++bad;
      continue;
    }
    lines.push_back({stamp, line.substr(cut + 1)});
  }
  if (bad > 0) LogF(L"WARNING: %i line(s) of %s are no game of repo.dat; left out", static_cast<int>(bad), text::Utf8ToWide(path));
  return lines;
}

bool WriteStamp(std::wstring_view gameName, int64_t stamp) {
  std::vector<sStampLine> lines = ReadStamps();
  std::erase_if(lines, [&](const sStampLine& l) { return l.name == gameName; });
  lines.push_back({stamp, std::wstring(gameName)});
  std::string out;
  for (const sStampLine& l : lines) out += std::to_string(l.stamp) + ';' + text::WideToUtf8(l.name) + '\n';
  return files::WriteFileReplacing(cPbemRepository::StampsPath(), out);
}

}  // namespace

std::string cPbemRepository::Path() { return PbemFilePath(kFileName); }
std::string cPbemRepository::StampsPath() { return PbemFilePath(kStampsFileName); }

bool cPbemRepository::SetLocalPlayer(int32_t playerId, std::wstring_view gameName, int64_t gameStamp) {
  std::string record = EncodeName(gameName);
  record.resize(kRecordSize, '\0');
  WriteId(record.data(), playerId);
  std::string bytes;
  if (!ReadRegistry(bytes)) {
    LogLine(L"ERROR: unable to open repo.dat");
    return false;
  }
  const size_t at = FindRecord(bytes, record);
  if (at != std::string::npos) {
    bytes.replace(at, kRecordSize, record);
  } else {
    // A trailing part record is no record; the new one goes after the whole ones.
    bytes.resize(bytes.size() / kRecordSize * kRecordSize);
    bytes += record;
  }
  if (!WriteRegistry(bytes)) {
    LogLine(L"ERROR: unable to open repo.dat");
    return false;
  }
  // After the record: a stamp left behind by a failed write only makes the
  // record hold for no game, and the player is taken afresh.
  if (!WriteStamp(gameName, gameStamp)) {
    LogF(L"ERROR: unable to write %s; the player of %s is taken afresh at its next start",
         text::Utf8ToWide(StampsPath()), std::wstring(gameName));
    return false;
  }
  return true;
}

std::optional<int32_t> cPbemRepository::FindLocalPlayer(std::wstring_view gameName) {
  std::string bytes;
  if (!ReadRegistry(bytes)) {
    LogLine(L"ERROR: unable to open repo.dat. Exiting");
    tables::FatalLoadExit();
  }
  const size_t at = FindRecord(bytes, EncodeName(gameName));
  if (at == std::string::npos) return std::nullopt;
  // The dummy's 0, written by older versions, would lock this machine out.
  const int32_t id = ReadId(bytes.data() + at);
  if (id == 0) return std::nullopt;
  return id;
}

std::optional<int32_t> cPbemRepository::FindLocalPlayer(std::wstring_view gameName, int64_t gameStamp) {
  const std::optional<int32_t> recorded = FindLocalPlayer(gameName);
  if (!recorded || RecordedStamp(gameName) != gameStamp) return std::nullopt;
  return recorded;
}

int64_t cPbemRepository::RecordedStamp(std::wstring_view gameName) {
  for (const sStampLine& l : ReadStamps())
    if (l.name == gameName) return l.stamp;
  return 0;
}

int32_t cPbemRepository::GetLocalPlayer(std::wstring_view gameName) {
  const int64_t stamp = g_Game ? g_Game->pbemGameStamp : 0;
  if (const std::optional<int32_t> recorded = FindLocalPlayer(gameName, stamp)) return *recorded;
  const cCountry* seat = g_Game ? SeatToPlay(*g_Game) : nullptr;
  if (!seat) {
    // The dummy's 0 recorded here would lock this machine out of the game.
    LogLine(L"WARNING: no e-mail player's country to record in repo.dat");
    return 0;
  }
  if (!SetLocalPlayer(seat->pbemPlayerId, gameName, stamp)) {
    LogLine(L"ERROR: unable to open repo.dat. Exiting");
    tables::FatalLoadExit();
  }
  return seat->pbemPlayerId;
}

const cCountry* cPbemRepository::SeatToPlay(const cGame& game) {
  auto playersSeat = [](const cCountry* c) {
    return c && c->isActive && c->humanControlled && !c->IsDummy() && c->pbemPlayerId > 0;
  };
  const cCountry* next = game.controller.GetNextHumanCountry(game.countries);
  if (playersSeat(next)) return next;
  if (next && !next->IsDummy()) return nullptr;
  // The impulse order, as GetNextHumanCountry walks it.
  std::vector<cCountry*> sides[4];
  for (cCountry* c : game.countries) {
    const int side = c ? ImpulseSideOf(c->alliance) : -1;
    if (side >= 0) sides[side].push_back(c);
  }
  const cCountry* last = nullptr;
  for (auto& side : sides) {
    std::stable_sort(side.begin(), side.end(), &PoliticalStrengthGreater);
    for (const cCountry* c : side)
      if (playersSeat(c) && c->finishedTurn) last = c;
  }
  return last;
}
