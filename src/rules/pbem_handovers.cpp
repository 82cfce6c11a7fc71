/*
 * Keeps one file holding the last hand-over of each e-mail game: its stamp, turn, impulse, place,
 * next country id and game name. Record reads the file, drops that game's old line, appends the
 * new one, trims the oldest lines beyond the bound and writes the whole list back. Find and
 * AlreadyHandedOver reread the file on every call. AlreadyHandedOver compares the game's current
 * position with the remembered one, so a hand-over already made from this position is recognised.
 */
#include "rules/pbem_handovers.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <tuple>
#include <unordered_set>

#include "platform/files.h"
#include "platform/text.h"
#include "rules/pbem_own_files.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "world/country.h"
#include "world/game.h"

namespace {

using pbemfiles::IsRecordableName;

// False both for text that is not a whole number and for a value outside low..high, both bounds
// included.
bool FieldIn(std::wstring_view s, int64_t low, int64_t high, int64_t& out) {
  return tables::ParseWholeInt64(s, out) && out >= low && out <= high;
}

std::optional<sPbemHandOver> ParseLine(std::wstring_view line) {
  const std::vector<std::wstring> t = tables::SplitTokens(line);
  // Exactly six tokens, in the order Format writes them: stamp, turn, impulse, place, country id,
  // name.
  if (t.size() != 6 || !IsRecordableName(t[5])) return std::nullopt;
  int64_t stamp = 0, turn = 0, impulse = 0, place = 0, country = 0;
  // The country id must be at least 1, while the others may be 0. Bounding the int32 fields by
  // INT_MAX keeps the casts below from overflowing.
  if (!FieldIn(t[0], 0, INT64_MAX, stamp) || !FieldIn(t[1], 0, INT_MAX, turn) ||
      !FieldIn(t[2], 0, INT_MAX, impulse) || !FieldIn(t[3], 0, INT_MAX, place) || !FieldIn(t[4], 1, INT_MAX, country))
    return std::nullopt;
  return sPbemHandOver{t[5], stamp, static_cast<int32_t>(turn), static_cast<int32_t>(impulse),
                       static_cast<int32_t>(place), static_cast<int32_t>(country)};
}

// The records of the file; a missing file has none, and one that cannot be
// read is taken as having none, with its line: the check it serves must
// never keep a game from starting for a fault of its own. `whole` is false
// when a file stands there that was not read.
std::vector<sPbemHandOver> ReadRecords(bool* whole = nullptr) {
  std::string bytes;
  const bool read =
      pbemfiles::ReadWithinBound(cPbemHandOvers::Path(), bytes, L"no hand-over of an e-mail game is remembered");
  if (whole) *whole = read;
  if (!read) return {};
  return cPbemHandOvers::Parse(bytes);
}

// Written beside the old file and renamed over it, so an interrupted write
// never leaves half a file.
bool WriteRecords(const std::vector<sPbemHandOver>& records) {
  const std::filesystem::path path(cPbemHandOvers::Path());
  if (!files::CreateDirectories(path.parent_path().string())) return false;
  return files::WriteFileReplacing(path.string(), cPbemHandOvers::Format(records));
}

}  // namespace

bool sPbemHandOver::IsLaterThan(const sPbemHandOver& other) const {
  // Compared as a tuple: turn first, then impulse, then place. For example, (3,1,5) is later than
  // (2,9,9), and equal positions are not later. Stamp and country id play no part.
  return std::tie(turn, impulse, place) > std::tie(other.turn, other.impulse, other.place);
}

std::string cPbemHandOvers::Path() { return pbemfiles::PathOf(kFileName); }

std::vector<sPbemHandOver> cPbemHandOvers::Parse(std::string_view bytes) {
  std::vector<sPbemHandOver> records;
  std::unordered_set<std::wstring> names;
  pbemfiles::TakeRecordLines(
      bytes,
      [&](const std::wstring& raw) {
        std::optional<sPbemHandOver> r = ParseLine(raw);
        // A line that fails to parse or repeats an earlier game name is refused, so the first line
        // of each name wins and names stay unique.
        if (!r || !names.insert(r->gameName).second) return false;
        records.push_back(std::move(*r));
        return true;
      },
      Path(), L"are no hand-over of an e-mail game");
  records.erase(records.begin(), records.begin() + pbemfiles::OldestBeyondBound(records.size(), Path(), true));
  return records;
}

std::string cPbemHandOvers::Format(const std::vector<sPbemHandOver>& records) {
  std::string out;
  for (const sPbemHandOver& r : records) {
    out += std::to_string(r.gameStamp) + ';' + std::to_string(r.turn) + ';' + std::to_string(r.impulse) + ';' +
           std::to_string(r.place) + ';' + std::to_string(r.countryId) + ';' + text::WideToUtf8(r.gameName) + '\n';
  }
  return out;
}

bool cPbemHandOvers::Record(const sPbemHandOver& handOver) {
  if (!IsRecordableName(handOver.gameName)) {
    LogF(L"ERROR: the e-mail game name \"%s\" cannot be remembered as handed over", handOver.gameName);
    return false;
  }
  bool whole = true;
  std::vector<sPbemHandOver> records = ReadRecords(&whole);
  // When the file could not be read it is set aside first; if that fails, nothing is recorded and
  // the file is left untouched.
  if (!whole && !pbemfiles::SetAside(Path())) return false;
  // The game's line goes last, the newest: at the bound the oldest goes.
  std::erase_if(records, [&](const sPbemHandOver& r) { return r.gameName == handOver.gameName; });
  records.push_back(handOver);
  records.erase(records.begin(), records.begin() + pbemfiles::OldestBeyondBound(records.size(), Path(), false));
  if (!WriteRecords(records)) {
    LogF(L"ERROR: unable to write %s; this hand-over of %s is not remembered", text::Utf8ToWide(Path()),
         handOver.gameName);
    return false;
  }
  return true;
}

std::optional<sPbemHandOver> cPbemHandOvers::Find(std::wstring_view gameName) {
  for (sPbemHandOver& r : ReadRecords())
    if (r.gameName == gameName) return std::move(r);
  return std::nullopt;
}

std::optional<sPbemHandOver> cPbemHandOvers::AlreadyHandedOver(const cGame& game) {
  if (!game.isPbemGame) return std::nullopt;
  std::optional<sPbemHandOver> last = Find(game.pbemGameName);
  // A different stamp is another game under the same name, so its record does not count.
  if (!last || last->gameStamp != game.pbemGameStamp) return std::nullopt;
  // Country 0 is only filler, because IsLaterThan ignores it. For example, with turn 4, impulse 2,
  // place 3 remembered, the game at that same point is not later and the record is returned. One
  // more finished country (place 4) is later and returns nothing.
  if (PositionOf(game, 0).IsLaterThan(*last)) return std::nullopt;
  return last;
}

sPbemHandOver cPbemHandOvers::PositionOf(const cGame& game, int32_t nextCountryId) {
  int32_t place = 0;
  // The place counts the countries that have finished their turn, skipping null entries.
  for (const cCountry* c : game.countries)
    if (c && c->finishedTurn) ++place;
  return {game.pbemGameName, game.pbemGameStamp, game.turnCounter, game.date.impulse, place, nextCountryId};
}

int64_t cPbemHandOvers::NewGameStamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  // Microseconds since the epoch, raised to 1 so a clock at or before the epoch still gives a
  // positive stamp.
  return micros > 0 ? micros : 1;
}
