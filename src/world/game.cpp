#include "world/game.h"

#include <algorithm>
#include <atomic>

#include "events/event_manager.h"
#include "files/game_saver.h"
#include "platform/device.h"
#include "platform/text.h"
#include "rules/report_manager.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/texture_slot.h"
#include "units/air_unit.h"
#include "units/commander.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/computer_player.h"
#include "world/country.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/topography.h"

cGame* g_Game = nullptr;

namespace {


// Screen layout entries the game's frame clears.
constexpr int kLayoutMinimap = 315;
constexpr int kLayoutInfoBar = 331;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// The menus' wallpaper slot that the game fills with the pause wallpaper.
constexpr int kPauseWallpaperSlot = 10;

void InstallPlayCallbacks() { GameScreens().InstallPlayCallbacks(); }

bool IsPlayState(int state) {
  switch (state) {
    case kStateTurnEnded:
    case kStateSeaBattles:
    case kStateHumanTurn:
    case kStateHumanMove:
    case kStateComputerPhase:
    case kStateComputerMove:
    case kStateViewScroll:
      return true;
    default:
      return false;
  }
}

// Clears a layout entry's rectangle, grown by `grow` on the left and top and
// by `growFar` on the right and bottom.
void ClearLayoutRect(Device* device, int entry, int grow, int growFar) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!device || !GameScreens().LayoutRect(entry, x, y, w, h)) return;
  RECT r;
  r.left = x - grow;
  r.top = y - grow;
  r.right = x + w + growFar;
  r.bottom = y + h + growFar;
  device->ClearRect(r, kOpaqueBlack);
}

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
    if (cTextureSlot* flag = country->GetFlagTexture()) flag->Release();
    if (cTextureSlot* units = country->GetUnitsTexture()) units->Release();
  }
  LogLine(L"Destroying fonts");
  GameScreens().FontsLost();
  LogLine(L"Saving settings");
  // The zoom the player leaves the map at is the one the next game opens with.
  if (map) g_Settings.mapZoom = g_MapScale;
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

void cGame::SetGameState(int state) {
  gameState.store(state);
  LogF(L"---- Game state = %i", state);
}

void cGame::EnterMenuState() {
  const int before = gameState.load();
  if (before != kStatePauseMenu) stateBeforeMenu.store(before);
  SetGameState(kStatePauseMenu);
  GameScreens().InstallMenuCallbacks();
}

void cGame::EnterPlayState() {
  InstallPlayCallbacks();
  const int state = gameState.load();
  if (state == kStatePauseMenu) {
    const int before = stateBeforeMenu.load();
    SetGameState(IsPlayState(before) ? before : kStateHumanTurn);
  } else if (!IsPlayState(state)) {
    SetGameState(kStateHumanTurn);
  }
}

void cGame::Render(Device* device, float elapsed) {
  // Hexes that changed hands since the last frame show on the minimap now.
  if (map && map->TakeOwnershipChange()) map->PaintMinimapOwnership();
  if (Sprite* sprite = draw::SharedSprite()) {
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    if (map) map->Draw();
    sprite->End();
  }
  // The minimap's frame reaches 2 pixels out on the left and top and 4 on
  // the right and bottom.
  ClearLayoutRect(device, kLayoutMinimap, 2, 4);
  ClearLayoutRect(device, kLayoutInfoBar, 0, 0);
  // The panels lie over the map.
  if (device) device->ClearDepth();
  GameScreens().RenderPanels(elapsed);
}

void cGame::CreatePanels() {
  GameScreens().CreatePanels();
}

bool cGame::HasActiveHumanCountry() const {
  for (const cCountry* c : countries) {
    if (c->isActive && c->humanControlled) return true;
  }
  return false;
}

void cGame::SelectMusic() {
  MusicManager* music = g_MusicManager;
  if (!music) return;
  music->StopSpecificFile();
  for (cCountry* c : countries) {
    if (c && c->humanControlled && music->SelectPlaylist(c->id)) return;
  }
  music->SelectPlaylist(-1);
}

void cGame::StartGame() {
  GameScreens().LoadPauseWallpaper();

  LogLine(L"============== Starting game ==============");
  if (cCountry* next = controller.GetNextHumanCountry(countries)) next->RecalculateUnitsVisibility();
  LogLine(L"Updating units appearance");
  LogLine(L"Updating cities appearance");
  LogLine(L"Updating minimapr 2nd layer");
  if (map) map->PaintMinimapOwnership();
  controller.ClearSelection();
  LogLine(L"Initializing music");
  SelectMusic();

  LogLine(L"Closing menu");
  AcquireGameLock(__FILE__, __LINE__);
  GameScreens().CloseMenuForPlay();
  LogLine(L"Setting callbacks");
  InstallPlayCallbacks();
  ReleaseGameLock(__FILE__, __LINE__);
  LogLine(L"============== Enjoy your game :)");

  // The computer phase starts with the human's view: the first human country.
  auto startComputerPhase = [&] {
    if (!humanViewCountry) {
      for (cCountry* c : countries) {
        if (c->humanControlled) {
          humanViewCountry = c;
          break;
        }
      }
    }
    if (humanViewCountry) humanViewCountry->RecalculateUnitsVisibility();
    SwitchToComputerTurn();
  };
  cCountry* acting = controller.country;
  if (!acting) {
    // A game saved when every country had acted: the computer phase closes
    // the impulse, and the new one starts as any other.
    const bool impulseDone = std::any_of(countries.begin(), countries.end(),
                                         [](const cCountry* c) { return c->isActive && c->finishedTurn; });
    if (!impulseDone) {
      LogLine(L"ERROR: no country to act; the game cannot start");
      return;
    }
    LogLine(L"Every country has acted in this impulse; it ends before play");
    startComputerPhase();
    return;
  }
  auto dummyCheck = [&](bool centre) {
    if (acting->IsDummy()) {
      g_EventsCheckRequested.store(true);
    } else if (centre) {
      controller.CenterOnCurrentCountry(true);
    }
  };
  dummyCheck(true);
  if (!acting->humanControlled) {
    startComputerPhase();
  } else {
    humanViewCountry = acting;
    SwitchToPlayerTurn();
    dummyCheck(gameMode != 1);
  }
  // In view-point mode the view sequence starts here once it exists.
}

bool cGame::ValidateHexCountryIds() {
  if (!map) return false;
  const int n = static_cast<int>(countries.size());
  bool any = false;
  for (int x = 0; x < map->GetWidth(); ++x) {
    for (int y = 0; y < map->GetHeight(); ++y) {
      const sHex& hex = *map->GetHex(x, y);
      if (!hex.IsLand()) continue;
      if (hex.controller == 0 || hex.controller > n) {
        LogF(L"ERR: Hex (%d, %d) ma nieprawidlowego posiadacza (%d)", x, y, static_cast<int>(hex.controller));
        any = true;
      }
      if (hex.owner == 0 || hex.owner > n) {
        LogF(L"ERR: Hex (%d, %d) ma nieprawidlowego wlasciciela (%d)", x, y, static_cast<int>(hex.owner));
        any = true;
      }
      if (hex.originalOwner == 0 || hex.originalOwner > n) {
        LogF(L"ERR: Hex (%d, %d) ma nieprawidlowego wlasciciela pierwotnego (%d)", x, y,
             static_cast<int>(hex.originalOwner));
        any = true;
      }
    }
  }
  if (any) {
    GameScreens().Notice(L"Logged invalid controllers/owners/orig owners of hexes", L"Invalid ctr ids on hexes");
  }
  return any;
}

void cGame::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  GameScreens().OnGameCommand(event, controlId, control);
}

cCountry* cGame::GetCountry(int id) const {
  if (id < 1 || static_cast<size_t>(id) > countries.size()) return nullptr;
  return countries[id - 1];
}

cCountry* cGame::GetAllianceLeader(int bloc) const {
  if (bloc < 1 || bloc > 6) return nullptr;
  const int leaderValue = bloc <= 3 ? bloc + 3 : bloc;
  for (cCountry* c : countries) {
    if (c->alliance == leaderValue) return c;
  }
  return nullptr;
}

void cGame::UnassignCommandersOfCountry(int countryId) {
  for (const auto& c : commanders) {
    if (c->country == countryId) c->state = cCommander::kInHeadquarters;
  }
}

void cGame::RemoveFirstConvoyOfCountry(int /*countryId*/) {}

void cGame::DemoteSupplyCitiesOfCountry(int countryId) {
  if (!map) return;
  for (const auto& city : cities) {
    if (!map->IsInside(city->x, city->y) || map->GetHex(city->x, city->y)->originalOwner != countryId) continue;
    if (city->type == cCity::kRegularSupply) city->type = cCity::kRegular;
    else if (city->type == cCity::kPortSupply) city->type = cCity::kPort;
  }
}
