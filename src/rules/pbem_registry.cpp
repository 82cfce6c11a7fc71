#include "rules/pbem_registry.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "rules/pbem_own_files.h"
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

// The file's bytes; a missing file reads as empty. False, with a WARNING
// ending in `whatFollows`, when it stands there but cannot be read whole.
bool ReadRegistry(std::string& bytes, std::wstring_view whatFollows) {
  return pbemfiles::ReadWithinBound(cPbemRepository::Path(), bytes, whatFollows);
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

// The stamps file's lines: stamp, then the name, which holds no ';'.
struct sStampLine {
  int64_t stamp = 0;
  std::wstring name;
};

std::optional<sStampLine> ParseStampLine(std::wstring_view line) {
  const std::vector<std::wstring> t = tables::SplitTokens(line);
  int64_t stamp = 0;
  if (t.size() != 2 || !pbemfiles::IsRecordableName(t[1]) || !tables::ParseWholeInt64(t[0], stamp) || stamp < 0)
    return std::nullopt;
  return sStampLine{stamp, t[1]};
}

// A file that is missing, too large or unreadable has no lines: the records
// it would tell apart then hold for games begun before stamps only, and the
// others' players are taken afresh from the seats. A line that is no stamp
// and name, or a second line of a name, is left out, with one WARNING, and
// so are the oldest beyond the bound. `whole` is false when a file stands
// there that was not read.
std::vector<sStampLine> ReadStamps(bool* whole = nullptr) {
  std::vector<sStampLine> lines;
  const std::string path = cPbemRepository::StampsPath();
  std::string bytes;
  const bool read = pbemfiles::ReadWithinBound(path, bytes, L"the players of repo.dat are taken afresh");
  if (whole) *whole = read;
  if (!read) return lines;
  std::unordered_set<std::wstring> names;
  pbemfiles::TakeRecordLines(
      bytes,
      [&](const std::wstring& raw) {
        std::optional<sStampLine> l = ParseStampLine(raw);
        if (!l || !names.insert(l->name).second) return false;
        lines.push_back(std::move(*l));
        return true;
      },
      path, L"are no game of repo.dat");
  lines.erase(lines.begin(), lines.begin() + pbemfiles::OldestBeyondBound(lines.size(), path, true));
  return lines;
}

// The game's line goes last, the newest: at the bound the oldest goes.
bool WriteStamp(std::wstring_view gameName, int64_t stamp) {
  bool whole = true;
  std::vector<sStampLine> lines = ReadStamps(&whole);
  if (!whole && !pbemfiles::SetAside(cPbemRepository::StampsPath())) return false;
  std::erase_if(lines, [&](const sStampLine& l) { return l.name == gameName; });
  lines.push_back({stamp, std::wstring(gameName)});
  lines.erase(lines.begin(),
              lines.begin() + pbemfiles::OldestBeyondBound(lines.size(), cPbemRepository::StampsPath(), false));
  std::string out;
  for (const sStampLine& l : lines) out += std::to_string(l.stamp) + ';' + text::WideToUtf8(l.name) + '\n';
  return files::WriteFileReplacing(cPbemRepository::StampsPath(), out);
}

// The stamp of the game the name's record was made for; 0, games begun
// before stamps, when the file has no line of the name.
int64_t RecordedStamp(std::wstring_view gameName) {
  for (const sStampLine& l : ReadStamps())
    if (l.name == gameName) return l.stamp;
  return 0;
}

}  // namespace

std::string cPbemRepository::Path() { return pbemfiles::PathOf(kFileName); }
std::string cPbemRepository::StampsPath() { return pbemfiles::PathOf(kStampsFileName); }

bool cPbemRepository::SetLocalPlayer(std::wstring_view gameName, int64_t gameStamp, int32_t playerId) {
  // As the stamps file reads it back: a record it could not tell apart
  // would hold for games begun before stamps.
  if (!pbemfiles::IsRecordableName(gameName)) {
    LogF(L"ERROR: the e-mail game name \"%s\" cannot be recorded in repo.dat", std::wstring(gameName));
    return false;
  }
  std::string record = EncodeName(gameName);
  record.resize(kRecordSize, '\0');
  WriteId(record.data(), playerId);
  std::string bytes;
  if (!ReadRegistry(bytes, L"it is set aside") && !pbemfiles::SetAside(Path())) {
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

std::optional<int32_t> cPbemRepository::FindLocalPlayer(std::wstring_view gameName, int64_t gameStamp,
                                                        const std::vector<sPbemPlayer>& players) {
  // One received folder must not lock this machine out of every e-mail
  // game: a record that cannot be read is no record.
  std::string bytes;
  if (!ReadRegistry(bytes, L"no player of an e-mail game is recorded here; each is taken from the copy's seat"))
    return std::nullopt;
  const size_t at = FindRecord(bytes, EncodeName(gameName));
  if (at == std::string::npos) return std::nullopt;
  // A number that names none of the game's players (the dummy's 0 written by
  // older versions among them) would lock this machine out of the game.
  const int32_t id = ReadId(bytes.data() + at);
  if (id <= 0 || std::none_of(players.begin(), players.end(), [id](const sPbemPlayer& p) { return p.id == id; }))
    return std::nullopt;
  // A player recorded for another game of the name is no player of this one.
  if (RecordedStamp(gameName) != gameStamp) return std::nullopt;
  return id;
}

std::optional<int32_t> cPbemRepository::FindLocalPlayer(const cGame& game) {
  return FindLocalPlayer(game.pbemGameName, game.pbemGameStamp, game.pbemPlayers);
}

int32_t cPbemRepository::GetLocalPlayer(const cGame& game) {
  if (const std::optional<int32_t> recorded = FindLocalPlayer(game)) return *recorded;
  const cCountry* seat = SeatToPlay(game);
  if (!seat) {
    // The dummy's 0 recorded here would lock this machine out of the game.
    LogLine(L"WARNING: no e-mail player's country to record in repo.dat");
    return 0;
  }
  // A failed write is logged; the player is taken from the seat again.
  SetLocalPlayer(game.pbemGameName, game.pbemGameStamp, seat->pbemPlayerId);
  return seat->pbemPlayerId;
}

const cCountry* cPbemRepository::SeatToPlay(const cGame& game) {
  auto playersSeat = [](const cCountry* c) {
    return c && c->isActive && c->humanControlled && !c->IsDummy() && c->pbemPlayerId > 0;
  };
  const cCountry* next = game.controller.GetNextHumanCountry(game.countries);
  if (playersSeat(next)) return next;
  if (next && !next->IsDummy()) return nullptr;
  // The dummy's turn runs at the machine of the player who acted last.
  return OwnCountryOf(game, 0);
}
