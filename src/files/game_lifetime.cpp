#include "files/game_lifetime.h"

#include "events/event_manager.h"
#include "files/game_saver.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/texture_slot.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/computer_player.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace {

// The menus' wallpaper slot (the loading screen's); the game loads nothing
// into it, but whatever a menu left there goes with the game.
constexpr int kPauseWallpaperSlot = 10;

}  // namespace

cGame* BeginGameLoad() {
  DeleteTheGame();
  g_Game = new cGame();
  tables::SetGameTeardown(&DeleteTheGame);
  return g_Game;
}

void DeleteTheGame() {
  cGame* game = g_Game;
  if (!game) return;
  // The teardown stops the worker first, so no other thread still reads the
  // pointer when it is cleared.
  game->TearDown();
  g_Game = nullptr;
  delete game;
}

cGame::cGame() : flags(kFlagCount, 0) {
  rules.SetDefaults();
  eventManager = new cEventManager();
  autoEventsRepository = new cAutoEventsRepository();
  reportManager = new cReportManager();
}

cGame::~cGame() { TearDown(); }

void cGame::TearDown() {
  if (tornDown_) return;
  tornDown_ = true;
  LogLine(L"----- Ending game ----");
  gameState.store(kStateTeardown);
  LogF(L"---- Game state = %i", static_cast<int>(kStateTeardown));
  LogLine(L"Closing thread");
  // Nothing below may run beside the worker.
  StopWorkerThread();
  // The panels hold hexes and units; they let go before anything they show.
  GameScreens().ReleasePanels();

  LogLine(L"Destroying textures");
  g_TextureSlots[kPauseWallpaperSlot].Release();
  for (cCountry* country : countries) {
    // A country without a flag of its own shows the shared default flag,
    // which the next game of the session shows too: only its own goes.
    if (cTextureSlot* flag = country->flagTexture.get()) flag->Release();
    if (cTextureSlot* units = country->GetUnitsTexture()) units->Release();
  }
  LogLine(L"Destroying fonts");
  GameScreens().FontsLost();
  LogLine(L"Saving settings");
  // The zoom the player leaves the map at is the one the next game opens with.
  SaveZoomSetting();
  savedGameVersion = -1.0f;

  // Units, cities and countries keep hex coordinates and ids rather than
  // pointers into one another, and their destructors touch nothing else, so
  // each kind can go in the logged order, the map first.
  humanViewCountry = nullptr;
  controller.country = nullptr;
  LogLine(L"Destroing map");
  delete map;
  map = nullptr;
  // The graphs and groups point at cities; they go with them.
  LogLine(L"Destroying cities");
  cityGraph = cCityGraph();
  controller.worldGroups = cWorldLandGroups();
  cities.clear();
  LogLine(L"Destroying land units");
  for (cCountry* country : countries) country->discoveredUnits.clear();
  landUnits.clear();
  landUnitsOnTransports.clear();
  landUnitsOnAmphibious.clear();
  LogLine(L"Destroying air units");
  airUnits.clear();
  LogLine(L"Destroying naval units");
  DestroyAll(navalUnits);
  LogLine(L"Destroying fleets");
  DestroyAll(fleets);
  LogLine(L"Destroying countries");
  countries.clear();
  LogLine(L"Destroying AI");
  countryAIs.clear();
  LogLine(L"Destroying events repository");
  delete autoEventsRepository;
  autoEventsRepository = nullptr;
  LogLine(L"Destroying strategic moves manager");
  delete strategicMovesManager;
  strategicMovesManager = nullptr;
  LogLine(L"Destroying events manager");
  // The check refers to the manager; the worker that ran it has stopped.
  scriptedEvents.reset();
  delete eventManager;
  eventManager = nullptr;
  LogLine(L"Destroying convoys manager");
  if (convoyManager) convoyManager->Clear();
  delete convoyManager;
  convoyManager = nullptr;
  LogLine(L"Destroying reports manager");
  delete reportManager;
  reportManager = nullptr;
  LogLine(L"Destroying unit names");
  std::vector<uint8_t>().swap(unitNamesText);
  LogLine(L"---- Destroying done");

  // What is left: the saver, the reserve pools, the commanders and the plain
  // records.
  ForgetGameSaver(gameSaver);
  delete gameSaver;
  gameSaver = nullptr;
  DestroyAll(reservePool);
  DestroyAll(navalReservePool);
  commanders.clear();
  pbemPlayers.clear();
  seaBattleSummaries.clear();
  seaGraph = cSeaGraph();
  relations = cRelations();
}
