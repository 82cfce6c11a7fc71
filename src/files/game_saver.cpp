// Saving a game: the 24 files of a save written into a hidden folder beside
// it, flushed to the disk, then swapped in for the previous save.
#include "files/game_saver.h"

#include <atomic>
#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "events/event_manager.h"
#include "files/scenario_tables.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/text_base.h"
#include "units/convoy_manager.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace fs = std::filesystem;

namespace {

// Both roots are relative. SaveInto resolves them with files::ResolvePath before touching the
// disk, while the log lines print them as written here.
constexpr const wchar_t* kSaveRoot = L"data\\save";
constexpr const wchar_t* kPbemRoot = L"data\\pbem";

// Both hooks are read with an atomic load at each use, so setting one never races with a save
// reading the pointer. Null means no injected failures and the local clock.
std::atomic<SaveFailureHook> g_failureHook{nullptr};
std::atomic<InfoIniClockFn> g_clock{nullptr};

// True when the test hook makes this step fail.
bool Injected(eSaveStep step, std::wstring_view name) {
  // The pointer is loaded once, so the null check and the call always see the same hook.
  SaveFailureHook hook = g_failureHook.load();
  return hook && hook(step, name);
}

// Strips iswspace characters from both ends; a name made only of spaces yields an empty string.
std::wstring Trim(std::wstring_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::iswspace(static_cast<wint_t>(s[a]))) ++a;
  while (b > a && std::iswspace(static_cast<wint_t>(s[b - 1]))) --b;
  return std::wstring(s.substr(a, b - a));
}

std::wstring Wide(const fs::path& p) { return text::Utf8ToWide(p.string()); }

// remove_all on a path that does not exist removes nothing and reports no error, so callers use
// this on folders that may be absent. A failure is only logged and never stops the save.
void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
  if (ec) LogF(L"WARNING: %s could not be removed: %s", Wide(p), text::Utf8ToWide(ec.message()));
}

// Every file of the folder and then the folder itself reach the disk.
bool FlushFolder(const fs::path& folder) {
  std::error_code ec;
  // The loop ends at the first iteration error, which is left in ec and reported after the loop.
  // Subfolders, such as entries kept from the previous save, are not synced file by file; only
  // regular files and the folder itself are.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::wstring name = Wide(it->path().filename());
    if (!files::SyncToDisk(it->path().string()) || Injected(eSaveStep::kFlushFile, name)) {
      LogF(L"ERROR: %s could not be flushed to the disk", Wide(it->path()));
      return false;
    }
  }
  if (ec) {
    LogF(L"ERROR: %s could not be read back: %s", Wide(folder), text::Utf8ToWide(ec.message()));
    return false;
  }
  // The folder is synced after its files, so the entries naming them reach the disk as well.
  if (!files::SyncToDisk(folder.string()) || Injected(eSaveStep::kFlushFolder, Wide(folder.filename()))) {
    LogF(L"ERROR: %s could not be flushed to the disk", Wide(folder));
    return false;
  }
  return true;
}

// Entries a modder put into the previous save beside its files go on into
// the new one.
bool KeepOtherEntries(const fs::path& previous, const fs::path& fresh) {
  std::error_code ec;
  // With no previous save there is nothing to carry over, and that counts as success.
  if (!fs::is_directory(previous, ec)) return true;
  for (fs::directory_iterator it(previous, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = fresh / it->path().filename();
    // A name the fresh folder already has, because this save just wrote it, keeps the new file.
    // Only names missing from the new save are copied, and folders are copied recursively.
    if (fs::exists(target, ec)) continue;
    std::error_code copyError;
    fs::copy(it->path(), target, fs::copy_options::recursive, copyError);
    if (copyError) {
      LogF(L"ERROR: %s could not be kept in the new save: %s", Wide(it->path()),
           text::Utf8ToWide(copyError.message()));
      return false;
    }
  }
  // An error while listing the previous save fails the whole save, even after some entries were
  // copied.
  return !ec;
}

// Puts the finished folder in the save's place. The old save is given up
// only once the new one stands under its name.
bool SwapIn(const fs::path& fresh, const fs::path& target, const fs::path& aside) {
  std::error_code ec;
  // This is the first save under this name, so one rename puts it in place.
  if (!fs::exists(target, ec)) {
    if (Injected(eSaveStep::kSwap, L"in") || (fs::rename(fresh, target, ec), ec)) {
      LogF(L"ERROR: the new save could not be renamed to %s", Wide(target));
      return false;
    }
    return true;
  }
  // One step where the system can: the old save ends up in the hidden folder.
  if (!Injected(eSaveStep::kSwap, L"exchange") && files::ExchangePaths(fresh.string(), target.string())) {
    RemoveQuietly(fresh);
    return true;
  }
  // Otherwise two renames, with the old save put back if the second fails.
  if (Injected(eSaveStep::kSwap, L"aside") || (fs::rename(target, aside, ec), ec)) {
    LogF(L"ERROR: the previous save %s could not be set aside", Wide(target));
    return false;
  }
  if (Injected(eSaveStep::kSwap, L"in") || (fs::rename(fresh, target, ec), ec)) {
    LogF(L"ERROR: the new save could not be renamed to %s", Wide(target));
    std::error_code back;
    // If this rename back fails, the old save stays under the aside name. The next SaveInto for
    // that name renames it into place before doing anything else.
    fs::rename(aside, target, back);
    if (back) LogF(L"ERROR: the previous save waits in %s", Wide(aside));
    return false;
  }
  // The old save is deleted only after the new one stands under its name.
  RemoveQuietly(aside);
  return true;
}

// Writes the one game into <root>\<folderName> as a whole or not at all.
bool SaveInto(const wchar_t* root, const std::wstring& folderName) {
  // create_directories on a folder that already exists is not an error; the is_directory check is
  // what decides.
  const fs::path rootPath = files::ResolvePath(std::wstring_view(root));
  std::error_code ec;
  fs::create_directories(rootPath, ec);
  if (!fs::is_directory(rootPath, ec)) {
    LogF(L"ERROR: the folder %s could not be created", Wide(rootPath));
    return false;
  }
  const std::string name = text::WideToUtf8(folderName);
  const fs::path target = rootPath / name;
  // Hidden names: no list shows them.
  const fs::path fresh = rootPath / ("." + name + ".saving");
  const fs::path aside = rootPath / ("." + name + ".old");

  // What a crash left: a save set aside and never replaced goes back first.
  if (!fs::exists(target, ec) && fs::is_directory(aside, ec)) {
    fs::rename(aside, target, ec);
    if (!ec) LogF(L"WARNING: the save %s set aside by an earlier save is back in place", Wide(target));
  }
  // Leftovers of an earlier failed save are cleared. create_directory below returns false when the
  // folder already exists, so it must be gone first.
  RemoveQuietly(fresh);
  RemoveQuietly(aside);

  if (!fs::create_directory(fresh, ec) || ec) {
    LogF(L"ERROR: the folder %s could not be created", Wide(fresh));
    return false;
  }
  // The short-circuit order is required: write the files, copy the previous save's extra entries,
  // flush everything, then swap. A failure at any step stops the chain, and the fresh folder is
  // removed.
  const bool ok = cGameSaver::WriteAllFiles(Wide(fresh)) && KeepOtherEntries(target, fresh) && FlushFolder(fresh) &&
                  SwapIn(fresh, target, aside);
  if (!ok) {
    RemoveQuietly(fresh);
    return false;
  }
  // The rename itself reaches the disk with the parent folder.
  if (!files::SyncToDisk(rootPath.string())) LogF(L"WARNING: %s could not be flushed to the disk", Wide(rootPath));
  return true;
}

// SaveGame shows this dialog on every failure, whether or not it was called quietly.
void TellFailure(const std::wstring& name) {
  GameScreens().ShowTextDialog(TextBase().GetText("save_game"),
                               text::Format(TextBase().GetText("save_game_failed"), name), 0);
}

}  // namespace

void SetSaveFailureHook(SaveFailureHook hook) { g_failureHook.store(hook); }
void SetSaveClock(InfoIniClockFn clock) { g_clock.store(clock); }

// The saver is installed only when nothing is installed or another cGameSaver is. Any other
// cGameSaving, such as a test's, stays in place.
void InstallGameSaver(cGameSaver* saver) {
  cGameSaving* installed = InstalledGameSaving();
  if (!installed || dynamic_cast<cGameSaver*>(installed)) SetGameSaving(saver);
}

// The hook is cleared only when this same saver is installed, so forgetting an older saver cannot
// remove a newer one.
void ForgetGameSaver(cGameSaver* saver) {
  if (saver && InstalledGameSaving() == saver) SetGameSaving(nullptr);
}

std::wstring cGameSaver::SaveFolderName(std::wstring_view name) {
  std::wstring folder = Trim(name);
  // The cut text is trimmed again, so a cut that ends in spaces leaves none. The limit of 54 is 64
  // less the 10 characters of "data\save\".
  if (folder.size() > kMaxSaveName) folder = Trim(std::wstring_view(folder).substr(0, kMaxSaveName));
  // A leading dot would hide the save, and such names are the saver's own.
  if (!files::IsSafeComponent(folder) || folder[0] == L'.') return {};
  return folder;
}

bool cGameSaver::SaveFolderExists(const std::wstring& name) {
  const std::wstring folder = SaveFolderName(name);
  if (folder.empty()) return false;
  std::error_code ec;
  const fs::path root = files::ResolvePath(std::wstring_view(kSaveRoot));
  // This uses the same name mapping as SaveGame, so it answers for the folder SaveGame would
  // replace.
  return fs::is_directory(root / text::WideToUtf8(folder), ec);
}

bool cGameSaver::SaveGame(const std::wstring& name, bool quiet) {
  const std::wstring folder = SaveFolderName(name);
  if (folder.empty()) {
    LogF(L"ERROR: the save name \"%s\" cannot be a folder name; nothing was saved", name);
    TellFailure(name);
    return false;
  }
  LogF(L"Saving game in %s\\%s", kSaveRoot, folder);
  // The player is told the name the save has on disk, which the list shows.
  if (!SaveInto(kSaveRoot, folder)) {
    LogF(L"ERROR: the game was not saved as %s; the previous save is unchanged", folder);
    TellFailure(folder);
    return false;
  }
  LogF(L"Game saved in %s\\%s", kSaveRoot, folder);
  if (!quiet) {
    GameScreens().ShowTextDialog(TextBase().GetText("save_game"),
                                 text::Format(TextBase().GetText("save_game_successfull"), folder), 0);
  }
  return true;
}

// Unlike SaveGame, the name is neither trimmed nor cut; it is only checked.
bool cGameSaver::SavePbemGame(const std::wstring& name) {
  // The name travels in a received Info.ini: it must stay one folder.
  if (!files::IsSafeComponent(name) || name[0] == L'.') {
    LogF(L"ERROR: the play-by-e-mail game name \"%s\" cannot be a folder name; nothing was saved", name);
    return false;
  }
  LogF(L"Saving PBEM game in %s\\%s", kPbemRoot, name);
  if (!SaveInto(kPbemRoot, name)) {
    LogF(L"ERROR: the play-by-e-mail game was not saved as %s; the previous save is unchanged", name);
    return false;
  }
  return true;
}

bool cGameSaver::WriteAllFiles(const std::wstring& folder) {
  // g_Game is read once. A game without a map counts as no game.
  const cGame* game = g_Game;
  if (!game || !game->map) {
    LogLine(L"ERROR: there is no game to save");
    return false;
  }
  const cGame& g = *game;
  // A missing manager is replaced by an empty local one, so its file is still written and the save
  // keeps all 24 files.
  const cConvoyManager noConvoys;
  const cConvoyManager& convoys = g.convoyManager ? *g.convoyManager : noConvoys;
  const cReportManager noReports;
  const cAutoEventsRepository noAutoEvents;
  InfoIniClockFn clock = g_clock.load();

  using tWriter = std::function<bool()>;
  // The file names only label the steps in the log and for the failure hook. No writer receives
  // them; each writer builds its own path from the folder.
  const std::pair<const wchar_t*, tWriter> steps[] = {
      {L"PlayerDefinedPlaces.txt", [&] { return tables::WritePlayerDefinedPlaces(g, folder); }},
      {L"ai_data.csv", [&] { return tables::WriteAiData(g, folder); }},
      {L"air_units.csv", [&] { return tables::WriteAirUnits(g, folder); }},
      {L"cities.csv", [&] { return tables::WriteCities(g, folder); }},
      {L"sea_nodes.csv", [&] { return g.seaGraph.SaveSeaNodes(folder); }},
      {L"cities_supply_info.csv", [&] { return tables::WriteCitiesSupplyInfo(g, folder); }},
      {L"cities_convoy_info.csv", [&] { return tables::WriteCitiesConvoyInfo(g, folder); }},
      {L"commanders.csv", [&] { return tables::WriteCommanders(g, folder); }},
      {L"convoys.csv", [&] { return convoys.SaveConvoysCsv(folder); }},
      {L"countries.csv", [&] { return tables::WriteCountries(g, folder); }},
      {L"flags.txt", [&] { return tables::WriteFlags(g, folder); }},
      {L"fleets.csv", [&] { return tables::WriteFleets(g, folder); }},
      {L"land_units.csv", [&] { return tables::WriteLandUnits(g, folder); }},
      {L"losses.csv", [&] { return g.relations.SaveLosses(folder, g.countries); }},
      {L"map.hxm", [&] { return g.map->SaveMapFile(&folder, nullptr); }},
      {L"Info.ini", [&] { return WriteInfoIni(folder, InfoIniOfGame(g), clock ? clock : &LocalClock); }},
      {L"naval_units.csv", [&] { return tables::WriteNavalUnits(g, folder); }},
      {L"relations.csv", [&] { return g.relations.SaveRelations(folder, g.countries); }},
      {L"topography.csv", [&] { return tables::WriteTopography(g, folder); }},
      {L"unit_names.csv", [&] { return tables::WriteUnitNames(g, folder); }},
      {L"airship_attacks.csv", [&] { return tables::WriteAirshipAttacks(g, folder); }},
      {L"airrecon_units.csv", [&] { return tables::WriteAirReconUnits(g, folder); }},
      {L"reports.dat", [&] { return (g.reportManager ? *g.reportManager : noReports).Save(folder); }},
      {L"auto_events.csv", [&] { return (g.autoEventsRepository ? *g.autoEventsRepository : noAutoEvents).Save(folder); }},
  };
  for (const auto& [file, write] : steps) {
    // The hook is asked only after a write succeeded. An injected failure therefore leaves a
    // written file in the fresh folder, which SaveInto removes.
    if (!write() || Injected(eSaveStep::kFile, file)) {
      LogF(L"ERROR: %s could not be written; saving stops", file);
      return false;
    }
  }
  return true;
}
