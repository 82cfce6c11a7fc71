// The loading sequence: an empty game first, then the folder's description
// and tables, then everything derived from them and the scenario's own
// files, then what only a new scenario or only a saved game needs.
#include "files/game_lifetime.h"
#include "files/game_loader.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "ai/country_ai.h"
#include "events/event_check.h"
#include "events/event_manager.h"
#include "files/game_saver.h"
#include "files/info_ini.h"
#include "files/scenario_tables.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rules/supply_calculator.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_date.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "world/skins.h"
#include "world/topography.h"

namespace {

void Progress(int percent) { GameScreens().LoadingProgress(percent); }

// A folder name inside a folder format: a '%' of the name stays a '%'.
std::wstring EscapePercent(std::wstring_view name) {
  std::wstring out;
  for (wchar_t c : name) {
    out += c;
    if (c == L'%') out += L'%';
  }
  return out;
}

// The years and turn counts a game can reach: every end of impulse moves the
// calendar and the counters on, so values near the int limits would wrap.
constexpr int kLastYear = 9999;
constexpr int kMostTurns = 1000000;

// Ends loading when the date or the turn counts cannot be on the calendar. A
// new scenario may state impulse 0: its first end of impulse moves it to the
// first impulse.
void ValidateDate(const cGame& game) {
  const sGameDate& d = game.date;
  const bool monthOk = d.month >= 1 && d.month <= 12;
  const int lowest = game.gameMode == 2 ? 1 : 0;
  const bool yearOk = d.year >= 1 && d.year <= kLastYear;
  if (!monthOk || !yearOk || d.impulse < lowest || d.impulse > sGameDate::ImpulsesInMonth(game.rules, d.month)) {
    LogF(L"ERROR: Info.ini holds impulse %i of month %i of %i, which is not on the calendar", d.impulse, d.month,
         d.year);
    tables::FatalLoadExit();
  }
  if (game.turnCounter < 0 || game.turnCounter > kMostTurns || game.turnsLeft < -kMostTurns ||
      game.turnsLeft > kMostTurns) {
    LogF(L"ERROR: Info.ini holds turn %i with %i turns left, which is not on the calendar", game.turnCounter,
         game.turnsLeft);
    tables::FatalLoadExit();
  }
}

// Puts the units on their hexes. Every conflict of the list is logged before
// loading ends, so the author sees them all at once.
template <typename List>
void PlaceUnits(cGame& game, List& units, const wchar_t* kind) {
  cMap& map = *game.map;
  bool failed = false;
  for (const auto& unit : units) {
    if (unit->x == -1 || unit->y == -1) continue;
    if (!map.IsInside(unit->x, unit->y)) {
      LogF(L"ERROR: %s unit %s (ID=%i) stands at hex (%i, %i) outside the map", kind, unit->name, unit->id, unit->x,
           unit->y);
      failed = true;
      continue;
    }
    sHex* hex = map.GetHex(unit->x, unit->y);
    if (hex->unit) {
      LogF(L"ERROR: Trying to place %s unit %s (ID=%i) to hex (%i, %i) occupied by %s (ID=%i)", kind, unit->name,
           unit->id, unit->x, unit->y, hex->unit->name, hex->unit->id);
      failed = true;
      continue;
    }
    hex->unit = unit.get();
  }
  if (failed) tables::FatalLoadExit();
}

void PlaceCities(cGame& game) {
  for (const auto& city : game.cities) {
    if (!game.map->IsInside(city->x, city->y)) {
      LogF(L"ERROR: city %s stands at hex (%i, %i) outside the map", city->name, city->x, city->y);
      tables::FatalLoadExit();
    }
    game.map->GetHex(city->x, city->y)->city = city.get();
  }
}

// Stage 1 is the game's constructor; stage 2 reads the folder. Returns what
// Info.ini held.
sInfoIniData ReadFolder(cGame& game, const std::wstring& folder) {
  game.gameOver = false;
  game.lastMulberryAgeingMonth = -666;

  const sInfoIniData info = ReadInfoIni(folder);
  ApplyInfoIni(info, game);
  // The scenario's name becomes a folder name: one path component only.
  if (!files::IsSafeComponent(game.scenarioName)) {
    LogF(L"ERROR: Info.ini names the scenario \"%s\", which is not a folder name", game.scenarioName);
    tables::FatalLoadExit();
  }
  game.scenarioFolderFormat = L"data\\scenarios\\" + EscapePercent(game.scenarioName) + L"\\%s";
  Progress(10);

  game.rules.Load(game.scenarioName, false);
  ValidateDate(game);
  Progress(15);

  tables::LoadCountries(game, folder);
  // The map is read here rather than by its own constructor so that a bad map
  // file tears the partly built game down like every other table.
  auto map = std::make_unique<cMap>();
  const std::wstring mapPath = tables::TablePath(folder, L"map.hxm");
  if (!map->ReadMapFile(mapPath)) tables::FatalLoadExit();
  map->AllocateGridBytes();
  map->fitScale = std::min(static_cast<float>(g_Settings.resolutionX) / (map->width * 83.0f),
                           static_cast<float>(g_Settings.resolutionY) / (map->height * 98.0f));
  g_MapScale = map->fitScale;
  map->FitZoomFractionToTarget();
  LogLine(text::Format(TextBase().GetText("loading_map_from_%s..._ok"), mapPath));
  game.map = map.release();
  Progress(20);

  tables::LoadPlayerDefinedPlaces(game, folder);
  tables::LoadFlags(game, folder);
  tables::LoadCities(game, folder);
  PlaceCities(game);
  Progress(25);
  tables::LoadCommanders(game, folder);
  tables::LoadLandUnits(game, folder);
  PlaceUnits(game, game.landUnits, L"land");
  tables::LoadAirUnits(game, folder);
  PlaceUnits(game, game.airUnits, L"air");
  tables::LoadFleets(game, folder);
  tables::LoadNavalUnits(game, folder);
  Progress(35);
  tables::LoadUnitNames(game, folder);
  Progress(40);
  tables::LoadAirshipAttacks(game, folder);
  tables::LoadAirReconUnits(game, folder);
  Progress(45);

  game.countryAIs.clear();
  for (const auto& country : game.countries) game.countryAIs.push_back(new cCountryAI(&*country));
  game.relations.Load(folder, static_cast<int>(game.countries.size()));
  game.humanViewCountry = nullptr;
  Progress(50);

  if (!game.strategicMovesManager) game.strategicMovesManager = new cStrategicMovesManager();
  delete game.convoyManager;
  game.convoyManager = new cConvoyManager();
  ForgetGameSaver(game.gameSaver);
  delete game.gameSaver;
  game.gameSaver = new cGameSaver();
  InstallGameSaver(game.gameSaver);
  Progress(55);
  Progress(60);
  game.CreatePanels();
  Progress(65);
  LoadMapSkin(g_Settings.mapSkin);
  Progress(70);
  LoadUnitsSkin(g_Settings.unitsSkin);
  DropPrefetchedSkinPictures();
  Progress(75);
  return info;
}

// Stage 3: what the tables do not store.
void FinishLoading(cGame& game, const std::wstring& folder, const sInfoIniData& info) {
  game.ValidateHexCountryIds();
  // Through the controller, so that the first computer turn is shown or not
  // as the player chose.
  game.controller.SetCurrentCountry(DetermineCurrentCountry(game.countries));
  game.MoveReservedNavalUnitsToPool();
  tables::LinkShipsToFleets(game);
  game.LoadUnitsOntoTransporters();
  game.MoveReservedLandAndAirUnitsToPool();
  game.controller.CreateSupplyCalculator();
  game.strategicMovesManager->Init();
  game.controller.ComputeWorldLandGroups();
  game.controller.AssignHexesToNearestCities();
  game.cityGraph.BuildNodes(game.cities);
  game.cityGraph.LoadCitiesDiagram(game.scenarioName);
  for (const auto& city : game.cities) {
    if (city->type != cCity::kResources) city->ComputeHopCounts();
  }
  game.seaGraph.LoadSeaNodes(folder);
  game.seaGraph.LoadSeaEdges(game.scenarioName);
  game.convoyManager->LoadConvoysCsv(folder);
  // A save keeps its lists' order and its counters; a scenario is put in
  // id order.
  if (game.gameMode == 2) {
    tables::ComputeIdCounters(game, info);
  } else {
    tables::ComputeIdCounters(game);
  }
  // Every unit, ship and sea node stands where it belongs now. What a save
  // kept (worked out anew only at the end of an impulse) stays as it was.
  tables::DeriveUnsavedUnitValues(game);
  const std::string narrowName = text::WideToCp1250(game.scenarioName).substr(0, 100);
  game.eventManager->LoadEventFiles(narrowName);
  game.eventManager->ValidateEventFiles();
  game.eventManager->LoadAllEvents();
  game.scriptedEvents = MakeScriptedEvents(game);
  tables::LoadAiData(game, folder);
}

// Stage 4, a new scenario.
void StartNewScenario(cGame& game) {
  // A scenario states the impulse before its start; this moves to the first.
  game.EndImpulse(false);
  Progress(90);
  game.FillAutoEventsRepository();
  Progress(95);
  // Every airborne unit may drop in its first turn.
  for (const auto& unit : game.landUnits) unit->turnsSinceParadrop = unit->Rules().Int(134);
}

// Stage 4, a saved game.
void RestoreSavedState(cGame& game, const std::wstring& folder) {
  game.controller.supplyCalculator->ResetCitySupplyInfo();
  tables::LoadCitiesInfo(game, folder);
  Progress(90);
  game.strategicMovesManager->countryGroups.clear();
  game.strategicMovesManager->Init();
  tables::LoadTopography(game, folder);
  Progress(95);
  game.reportManager->Load(folder);
  game.autoEventsRepository->Load(folder);
}

}  // namespace


sNewGameParams MakeLoadRequest(eGameFolder where, std::wstring_view folderName) {
  const wchar_t* base = where == eGameFolder::Scenario ? L"data\\scenarios\\"
                        : where == eGameFolder::Save   ? L"data\\save\\"
                                                       : L"data\\pbem\\";
  return {base + EscapePercent(folderName) + L"\\%s", where == eGameFolder::Scenario ? 0 : 2};
}

int LoadGame(const sNewGameParams& request) {
  // Decoding the skins' pictures is most of a load's work: it runs on other
  // threads while the tables are read. A load that ends early forgets it.
  PrefetchSkinPictures(g_Settings.mapSkin, g_Settings.unitsSkin);
  struct sForgetPictures {
    ~sForgetPictures() { DropPrefetchedSkinPictures(); }
  } forgetPictures;

  // Stage 1: an empty, valid game that a fatal error can always tear down.
  cGame* game = BeginGameLoad();
  game->gameMode = request.loadMode;
  game->folderName = request.folderFormat;
  Progress(5);

  const sInfoIniData info = ReadFolder(*game, request.folderFormat);
  Progress(80);
  FinishLoading(*game, request.folderFormat, info);
  Progress(85);
  if (game->map) game->map->ComputeSeaZoneBorders();
  if (request.loadMode == 2) {
    RestoreSavedState(*game, request.folderFormat);
  } else {
    StartNewScenario(*game);
  }
  Progress(100);
  LogLine(L"-- Loading new scenario done!");
  game->SetGameState(kStateLoaded);

  AcquireGameLock("gra", 89);
  GameScreens().LoadingFinished();
  ReleaseGameLock("gra", 92);
  return 0;
}
