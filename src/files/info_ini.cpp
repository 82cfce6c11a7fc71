/*
 * Reads and writes a save's Info.ini and maps it to and from the game. ReadInfoIni turns the
 * file's keys into an sInfoIniData, keeping the struct's defaults for missing keys, and
 * ApplyInfoIni copies that data into a cGame. InfoIniOfGame goes the other way, and WriteInfoIni
 * writes its result. The written file starts from the scenario's own Info.ini with the Save keys
 * laid over it, and it is read back afterwards to prove it was written. One key table drives both
 * the reading and the writing of the id counters.
 */
#include "files/info_ini.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include "shell/table_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/product.h"
#include "shell/ini_file.h"
#include "world/game.h"
#include "world/game_date.h"

namespace {

// Callers subtract from values read as int in 64-bit arithmetic, and this brings the result back
// into int range instead of letting it overflow.
int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The id counters a save keeps: each holds the last id given.
struct sIdCounterKey {
  const char* key;
  int sInfoIniData::*field;
};
constexpr sIdCounterKey kIdCounterKeys[] = {
    {"Save/LastConvoyId", &sInfoIniData::lastConvoyId},
    {"Save/LastFleetId", &sInfoIniData::lastFleetId},
    {"Save/LastNavalUnitId", &sInfoIniData::lastNavalUnitId},
    {"Save/LastLandUnitId", &sInfoIniData::lastLandUnitId},
    {"Save/LastAirUnitId", &sInfoIniData::lastAirUnitId},
};

// For example, PlayerKey(2, "Email") gives "Save/PBEMPlayer2Email".
std::string PlayerKey(int i, const char* what) {
  return "Save/PBEMPlayer" + std::to_string(i) + what;
}

// Writes the version with two fixed decimals; for example, 1.5 becomes "1.50".
std::wstring VersionText(float version) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(version), std::chars_format::fixed, 2);
  return text::Utf8ToWide(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// "12,15": the ids of the waiting events; a piece that is no whole number
// is logged and left out.
std::vector<int32_t> ParseWaitingEvents(std::wstring_view list) {
  std::vector<int32_t> ids;
  size_t start = 0;
  // After the last piece, end equals size(), so start becomes size() + 1 and the loop ends.
  while (start <= list.size() && !list.empty()) {
    size_t end = list.find(L',', start);
    if (end == std::wstring_view::npos) end = list.size();
    const std::wstring_view piece = list.substr(start, end - start);
    int64_t id = 0;
    if (tables::ParseWholeInt64(piece, id) && id >= 0 && id <= INT_MAX) {
      if (std::find(ids.begin(), ids.end(), static_cast<int32_t>(id)) == ids.end())
        ids.push_back(static_cast<int32_t>(id));
    } else {
      LogF(L"WARNING: Save/PBEMWaitingEvents holds \"%s\", which is no event id; it is left out", std::wstring(piece));
    }
    start = end + 1;
  }
  return ids;
}

// Empty bytes truncate the file to nothing. The fclose result counts as well, so an error in
// flushing the buffer also fails the write.
bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  std::FILE* f = files::Open(path, "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

sInfoIniData ReadInfoIni(std::wstring_view folderFormat) {
  sInfoIniData d;
  cIniFile ini;
  ini.Load(tables::TablePath(folderFormat, L"Info.ini"));

  d.impulse = ini.GetInt("Save/Impulse", d.impulse);
  d.month = ini.GetInt("Save/GameMonth", d.month);
  d.year = ini.GetInt("Save/GameYear", d.year);
  d.scenarioName = ini.GetString("Save/ScenarioName", d.scenarioName);
  d.turnCounter = ini.GetInt("Save/Turn", d.turnCounter);
  // Duration/Turns defaults to the current turn, which gives 0 turns left when it is absent. For
  // example, 40 and turn 12 give 28.
  d.turnsLeft = ClampToInt(static_cast<long long>(ini.GetInt("Duration/Turns", d.turnCounter)) - d.turnCounter);

  // The presence of the PBEMGameName key alone marks the game as play-by-e-mail.
  d.isPbemGame = ini.HasKey("Save/PBEMGameName");
  if (d.isPbemGame) d.pbemGameName = ini.GetString("Save/PBEMGameName", d.pbemGameName);
  if (d.isPbemGame && ini.HasKey("Save/PBEMGameStamp")) {
    const std::wstring stamp = ini.GetString("Save/PBEMGameStamp", L"");
    int64_t value = 0;
    // A stamp that is negative or not a whole number keeps the struct's default value.
    if (tables::ParseWholeInt64(stamp, value) && value >= 0) d.pbemGameStamp = value;
    else LogF(L"WARNING: Save/PBEMGameStamp holds \"%s\", which is no game stamp; it is taken as unknown", stamp);
  }
  d.pbemPlayers.clear();
  if (d.isPbemGame) {
    for (int i = 1; i <= kMaxPbemPlayers; ++i) {
      const std::string nameKey = PlayerKey(i, "Name"), emailKey = PlayerKey(i, "Email");
      // Players are read from number 1 upward until the first number lacking its name or its
      // email, so a player after a gap is not read.
      if (!ini.HasKey(nameKey) || !ini.HasKey(emailKey)) break;
      sPbemPlayer p;
      p.id = i;
      // The name and the email are each cut to kMaxPbemTextLength characters.
      p.name = ini.GetString(nameKey, L"should_not_see_this").substr(0, kMaxPbemTextLength);
      p.email = ini.GetString(emailKey, L"should_not_see_this").substr(0, kMaxPbemTextLength);
      d.pbemPlayers.push_back(std::move(p));
    }
  }
  d.pbemEventsByAI = ini.GetBool("Save/PBEMEventsByAI", d.pbemEventsByAI);
  if (d.isPbemGame) d.pbemWaitingEvents = ParseWaitingEvents(ini.GetString("Save/PBEMWaitingEvents", L""));
  d.savedGameVersion = tables::ParseFloat(ini.GetString("Save/GameVersion", VersionText(d.savedGameVersion)));
  d.displayedDay = ini.GetInt("Save/GameDay", d.displayedDay);

  // The file holds the number shown in unit type texts; the game keeps it less one.
  const sInfoIniData defaults;
  // For example, a file value of 3 is stored as 2. File values outside 2..6 fall back to the
  // default. The 64-bit subtraction keeps INT_MIN minus 1 from overflowing.
  const long long small = static_cast<long long>(ini.GetInt("Map/SmallUnitsSize", defaults.smallUnitsSize + 1)) - 1;
  d.smallUnitsSize = small >= 1 && small <= 5 ? static_cast<int>(small) : defaults.smallUnitsSize;
  const long long large = static_cast<long long>(ini.GetInt("Map/LargeUnitsSize", defaults.largeUnitsSize + 1)) - 1;
  d.largeUnitsSize = large >= 1 && large <= 5 ? static_cast<int>(large) : defaults.largeUnitsSize;

  // The displayed month and year start as the game date, while the displayed day comes from
  // Save/GameDay.
  d.displayedMonth = d.month;
  d.displayedYear = d.year;

  d.lastMulberryAgeingMonth = ini.GetInt("Save/LastMulberryAgeingMonth", d.lastMulberryAgeingMonth);
  // Each counter keeps its default when its key is absent.
  for (const sIdCounterKey& k : kIdCounterKeys) d.*k.field = ini.GetInt(k.key, d.*k.field);
  return d;
}

// The id counters and the shown date of sInfoIniData are not copied into the game here.
void ApplyInfoIni(const sInfoIniData& info, cGame& game) {
  game.date.impulse = info.impulse;
  game.date.month = info.month;
  game.date.year = info.year;
  game.scenarioName = info.scenarioName;
  game.turnCounter = info.turnCounter;
  game.turnsLeft = info.turnsLeft;
  game.isPbemGame = info.isPbemGame;
  game.pbemGameName = info.pbemGameName;
  game.pbemGameStamp = info.pbemGameStamp;
  game.pbemPlayers = info.pbemPlayers;
  game.pbemEventsByAI = info.pbemEventsByAI;
  game.pbemWaitingEvents = info.pbemWaitingEvents;
  game.savedGameVersion = info.savedGameVersion;
  game.displayedDay = info.displayedDay;
  game.displayedMonth = info.displayedMonth;
  game.displayedYear = info.displayedYear;
  game.smallUnitsSize = info.smallUnitsSize;
  game.largeUnitsSize = info.largeUnitsSize;
  game.lastMulberryAgeingMonth = info.lastMulberryAgeingMonth;
}

sInfoIniData InfoIniOfGame(const cGame& game) {
  sInfoIniData info;
  info.impulse = game.date.impulse;
  info.month = game.date.month;
  info.year = game.date.year;
  info.scenarioName = game.scenarioName;
  info.turnCounter = game.turnCounter;
  info.turnsLeft = game.turnsLeft;
  info.isPbemGame = game.isPbemGame;
  info.pbemGameName = game.pbemGameName;
  info.pbemGameStamp = game.pbemGameStamp;
  info.pbemPlayers = game.pbemPlayers;
  info.pbemEventsByAI = game.pbemEventsByAI;
  info.pbemWaitingEvents = game.pbemWaitingEvents;
  info.savedGameVersion = game.savedGameVersion;
  info.displayedDay = game.displayedDay;
  info.displayedMonth = game.displayedMonth;
  info.displayedYear = game.displayedYear;
  info.smallUnitsSize = game.smallUnitsSize;
  info.largeUnitsSize = game.largeUnitsSize;
  info.lastMulberryAgeingMonth = game.lastMulberryAgeingMonth;
  info.lastConvoyId = game.lastConvoyId;
  info.lastFleetId = game.lastFleetId;
  info.lastNavalUnitId = game.lastNavalUnitId;
  info.lastLandUnitId = game.lastLandUnitId;
  info.lastAirUnitId = game.lastAirUnitId;
  // The date the minimap shows: a save's own day on its first turn, the
  // calendar's after it.
  const bool ownDay = game.turnCounter == 1 && game.displayedDay > 0 && game.displayedMonth >= 1 &&
                      game.displayedMonth <= 12;
  info.shownDay = ownDay ? game.displayedDay : game.date.GetDayOfMonth(game.rules);
  info.shownMonth = ownDay ? game.displayedMonth : game.date.month;
  info.shownYear = ownDay ? game.displayedYear : game.date.year;
  return info;
}

std::tm LocalClock() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  // localtime_r is the POSIX call.
  localtime_r(&now, &out);
  return out;
}

std::wstring FormatSaveDate(const std::tm& when) {
  // Gives a two-digit year, then month, day, hour and minute, each zero-padded to two digits.
  return text::Format(L"%02d.%02d.%02d %02d:%02d", (when.tm_year + 1900) % 100, when.tm_mon + 1, when.tm_mday,
                      when.tm_hour, when.tm_min);
}

bool WriteInfoIni(std::wstring_view folder, const sInfoIniData& game, InfoIniClockFn clock) {
  const std::wstring path = tables::WriterPath(folder, L"Info.ini");
  const std::wstring scenarioPath = L"data\\scenarios\\" + game.scenarioName + L"\\Info.ini";
  // The file numbers the players 1..N as listed, and the countries name them
  // by number: a player numbered otherwise would come back with another
  // player's countries, or none.
  if (game.isPbemGame) {
    // For example, players with ids 1, 3 fail at the second player, because the file would number
    // that player 2.
    for (size_t i = 0; i < game.pbemPlayers.size(); ++i) {
      const sPbemPlayer& p = game.pbemPlayers[i];
      if (p.id == static_cast<int32_t>(i + 1)) continue;
      LogF(L"ERROR: the play-by-e-mail player %s has the number %i where Info.ini numbers him %i; "
           L"his countries would name another player, so %s is not written",
           p.name, static_cast<int>(p.id), static_cast<int>(i + 1), path);
      return false;
    }
  }

  // The save starts from the scenario's own description: its bytes are put in
  // place first so that the store loads them under the save's name.
  std::string scenarioBytes;
  // The scenario name is used as a path part only when it is a single safe component.
  const bool haveScenario =
      files::IsSafeComponent(game.scenarioName) && files::ReadAll(text::WideToUtf8(scenarioPath), scenarioBytes);
  cIniFile ini;
  if (haveScenario) {
    // The scenario bytes are written to the save's own path and loaded from there, so ini.Save
    // later writes to that path and keeps every scenario key.
    if (!WriteFileBytes(path, scenarioBytes) || !ini.Load(path)) {
      LogF(L"ERROR: unable to write %s", path);
      return false;
    }
  } else {
    LogF(L"WARNING: %s cannot be read; the saved Info.ini holds only the Save keys", scenarioPath);
    ini.Create(path);
  }
  // Emptied so that a save that fails below cannot pass for a written one.
  if (!WriteFileBytes(path, {})) {
    LogF(L"ERROR: unable to write %s", path);
    return false;
  }

  ini.SetString("Save/Date", FormatSaveDate(clock()));
  ini.SetInt("Save/Turn", game.turnCounter);
  ini.SetInt("Save/Impulse", game.impulse);
  ini.SetInt("Save/GameDay", game.displayedDay);
  ini.SetInt("Save/GameMonth", game.month);
  ini.SetInt("Save/GameYear", game.year);
  ini.SetString("Save/ScenarioName", game.scenarioName);
  ini.SetInt("Save/GameDayDisplayed", game.shownDay);
  ini.SetInt("Save/GameMonthDisplayed", game.shownMonth);
  ini.SetInt("Save/GameYearDisplayed", game.shownYear);
  ini.SetString("Save/GameVersion", VersionText(kProductVersion));
  // Kept so that a loaded game goes on as the game that was saved.
  ini.SetInt("Save/LastMulberryAgeingMonth", game.lastMulberryAgeingMonth);
  for (const sIdCounterKey& k : kIdCounterKeys) ini.SetInt(k.key, game.*k.field);
  if (game.isPbemGame) {
    ini.SetString("Save/PBEMGameName", game.pbemGameName);
    // A stamp of 0 or less is not written, so reading the file back leaves the stamp at its
    // default.
    if (game.pbemGameStamp > 0) ini.SetString("Save/PBEMGameStamp", std::to_wstring(game.pbemGameStamp));
    ini.SetBool("Save/PBEMEventsByAI", game.pbemEventsByAI);
    if (!game.pbemWaitingEvents.empty()) {
      std::wstring ids;
      // For example, {12, 15} is written as "12,15", the form ParseWaitingEvents reads.
      for (const int32_t id : game.pbemWaitingEvents) ids += (ids.empty() ? L"" : L",") + std::to_wstring(id);
      ini.SetString("Save/PBEMWaitingEvents", ids);
    }
    // Players are numbered by their position in the list, which the check at the top has proven
    // equal to each player's id.
    int i = 1;
    for (const sPbemPlayer& p : game.pbemPlayers) {
      ini.SetString(PlayerKey(i, "Name"), p.name);
      ini.SetString(PlayerKey(i, "Email"), p.email);
      ++i;
    }
  }
  ini.Save();

  std::string written;
  // ini.Save reports nothing here. Success is judged by reading the file back: the emptied file
  // has no [Save] section until ini.Save has written one.
  if (!files::ReadAll(text::WideToUtf8(path), written) || written.find("[Save]") == std::string::npos) {
    LogF(L"ERROR: unable to write %s", path);
    return false;
  }
  return true;
}
