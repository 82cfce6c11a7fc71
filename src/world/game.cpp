#include "world/game.h"

#include <SDL.h>

#include "ai/country_ai.h"
#include "events/event_manager.h"
#include "platform/device.h"
#include "platform/text.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/app_shell.h"
#include "shell/game_lock.h"
#include "shell/input_routing.h"
#include "shell/music_manager.h"
#include "shell/texture_slot.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "units/air_unit.h"
#include "units/commander.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/map.h"

namespace {

constexpr int kPauseWallpaperSlot = 10;
constexpr int kScenarioSettingsWallpaperSlot = 9;

void ShowHexIdBox(const wchar_t* message, const wchar_t* caption) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, text::WideToUtf8(caption).c_str(),
                           text::WideToUtf8(message).c_str(), nullptr);
}

std::atomic<HexIdNoticeFn> g_hexIdNotice{nullptr};

void InstallPlayCallbacks() {
  SetMouseCallback(&OnGameMouse, true);
  SetKeyboardCallback(&OnGameKeyboard);
  SetFrameMoveCallback(&OnGameFrameMove);
}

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

}  // namespace

void SetHexIdNotice(HexIdNoticeFn fn) { g_hexIdNotice.store(fn); }

cGame::cGame() : flags(kFlagCount, 0) {
  rules.SetDefaults();
  eventManager = new cEventManager();
  autoEventsRepository = new cAutoEventsRepository();
}

cGame::~cGame() {
  LogLine(L"----- Ending game ----");
  gameState.store(kStateTeardown);
  LogF(L"---- Game state = %i", static_cast<int>(kStateTeardown));
  LogLine(L"Closing thread");
  StopWorkerThread();
  LogLine(L"Destroying events manager");
  delete eventManager;
  eventManager = nullptr;
  LogLine(L"Destroying events repository");
  delete autoEventsRepository;
  autoEventsRepository = nullptr;
  for (cCountryAI* ai : countryAIs) delete ai;
  countryAIs.clear();
  humanViewCountry = nullptr;
  controller.country = nullptr;
  // The graphs and groups point at cities; they go first.
  cityGraph = cCityGraph();
  controller.worldGroups = cWorldLandGroups();
  cities.clear();
  // Hexes point at cities and countries; the map goes before the countries.
  delete map;
  map = nullptr;
  for (cCountry* country : countries) delete country;
  countries.clear();
  LogLine(L"---- Destroying done");
}

void cGame::SetGameState(int state) {
  gameState.store(state);
  LogF(L"---- Game state = %i", state);
}

void cGame::EnterMenuState() {
  const int before = gameState.load();
  if (before != kStatePauseMenu) stateBeforeMenu.store(before);
  SetGameState(kStatePauseMenu);
  SetMouseCallback(&RouteMouseToMenu, true);
  SetKeyboardCallback(&RouteKeyboardToMenu);
  SetFrameMoveCallback(nullptr);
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
  if (Sprite* sprite = draw::SharedSprite()) {
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    if (map) map->Draw();
    sprite->End();
  }
  // The panels lie over the map.
  if (device) device->ClearDepth();
  cPanel* const panels[] = {g_MinimapPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
  for (cPanel* p : panels) {
    if (p) p->Render(elapsed);
  }
}

void cGame::CreatePanels() {
  // The panels of a previous game are never used again.
  delete g_InfoPanel;
  delete g_UnitPanel;
  delete g_AttackPanel;
  delete g_DiplomacyPanel;
  delete g_HexPanel;
  delete g_MinimapPanel;
  g_InfoPanel = new (std::nothrow) cInfoPanel();
  g_UnitPanel = new (std::nothrow) cUnitPanel();
  g_AttackPanel = new (std::nothrow) cAttackPanel();
  g_DiplomacyPanel = new (std::nothrow) cDiplomacyPanel();
  g_HexPanel = new (std::nothrow) cHexPanel();
  g_MinimapPanel = new (std::nothrow) cMinimapPanel();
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
  g_TextureSlots[kPauseWallpaperSlot].Release();
  g_TextureSlots[kPauseWallpaperSlot].Load(L"data\\gfx\\wallpaper_pause.png", 1, 1);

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
  delete g_CurrentMenu.exchange(nullptr);
  g_TextureSlots[kScenarioSettingsWallpaperSlot].Release();
  LogLine(L"Setting callbacks");
  InstallPlayCallbacks();
  ReleaseGameLock(__FILE__, __LINE__);
  LogLine(L"============== Enjoy your game :)");

  cCountry* acting = controller.country;
  if (!acting) {
    LogLine(L"ERROR: no country to act; the game cannot start");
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
    HexIdNoticeFn notice = g_hexIdNotice.load();
    (notice ? notice : &ShowHexIdBox)(L"Logged invalid controllers/owners/orig owners of hexes",
                                      L"Invalid ctr ids on hexes");
  }
  return any;
}

void cGame::OnGuiEvent(UINT /*event*/, int /*controlId*/, CDXUTControl* /*control*/) {}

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
