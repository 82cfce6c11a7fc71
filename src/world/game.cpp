/*
 * Holds the running game's state machine, its frame drawing and its lookups of countries, alliance
 * leaders, commanders and cities. The state is atomic, and every change goes through SetGameState,
 * which stores it and then logs it. Entering the pause menu remembers the interrupted state, and
 * EnterPlayState restores it, but only if it is a play state. Screen work such as callbacks,
 * layout, panels and notices is passed on to GameScreens().
 */
#include "world/game.h"

#include <algorithm>
#include <atomic>

#include "platform/device.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "shell/texture_slot.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/computer_player.h"
#include "world/country.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/topography.h"

// Null until a game is created.
cGame* g_Game = nullptr;

namespace {


// Screen layout entries the game's frame clears.
constexpr int kLayoutMinimap = 315;
constexpr int kLayoutInfoBar = 331;
// ARGB with full alpha.
constexpr uint32_t kOpaqueBlack = 0xFF000000;

void InstallPlayCallbacks() { GameScreens().InstallPlayCallbacks(); }

// States play can resume into. The constructed, loaded, pause-menu, sea-battle-screen and teardown
// states are excluded, so leaving the menu never lands in them.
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
  // A missing device or a layout entry the screens do not know leaves the screen untouched. For
  // example, x = 10, y = 20, w = 100, h = 50 with grow 2 and growFar 4 clears the rectangle from
  // (8, 18) to (114, 74).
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


void cGame::SetGameState(int state) {
  gameState.store(state);
  LogF(L"---- Game state = %i", state);
}

void cGame::EnterMenuState() {
  const int before = gameState.load();
  // Skipped while already in the menu. Otherwise a second entry would record the menu itself as
  // the interrupted state, and the real one would be lost.
  if (before != kStatePauseMenu) stateBeforeMenu.store(before);
  SetGameState(kStatePauseMenu);
  GameScreens().InstallMenuCallbacks();
}

void cGame::EnterPlayState() {
  InstallPlayCallbacks();
  const int state = gameState.load();
  if (state == kStatePauseMenu) {
    const int before = stateBeforeMenu.load();
    // A remembered state that is not a play state falls back to the human turn.
    SetGameState(IsPlayState(before) ? before : kStateHumanTurn);
  } else if (!IsPlayState(state)) {
    SetGameState(kStateHumanTurn);
  }
}

void cGame::Render(Device* device, float elapsed) {
  // Hexes that changed hands since the last frame show on the minimap now.
  if (map && map->TakeOwnershipChange()) map->PaintMinimapOwnership();
  // Without the shared sprite the map is not drawn at all. The map draws inside one batch, sorted
  // by depth from front to back.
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
  // True on the first country that is both active and human-controlled.
  for (const cCountry* c : countries) {
    if (c->isActive && c->humanControlled) return true;
  }
  return false;
}

void cGame::SelectMusic() {
  MusicManager* music = g_MusicManager;
  if (!music) return;
  // Any single track still playing is stopped before a playlist is chosen.
  music->StopSpecificFile();
  for (cCountry* c : countries) {
    // The first human country whose playlist can be selected wins. If there is none, or none
    // succeeds, playlist −1 is chosen.
    if (c && c->humanControlled && music->SelectPlaylist(c->id)) return;
  }
  music->SelectPlaylist(-1);
}

// Valid ids run from 1 to the number of countries. Both 0 and anything above the count are
// reported. Only land hexes are checked, and all three fields are checked on each one, so one hex
// can log up to three errors.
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
  // The notice is raised once after the whole scan, not once for each bad hex.
  if (any) {
    GameScreens().Notice(L"Logged invalid controllers/owners/orig owners of hexes", L"Invalid ctr ids on hexes");
  }
  return any;
}

void cGame::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  GameScreens().OnGameCommand(event, controlId, control);
}

cCountry* cGame::GetCountry(int id) const {
  // Country ids start at 1, so id 3 reads countries[2].
  if (id < 1 || static_cast<size_t>(id) > countries.size()) return nullptr;
  return countries[id - 1];
}

std::wstring cGame::GetCountryName(int id) const {
  const cCountry* c = GetCountry(id);
  return c ? c->name : std::wstring();
}

cCountry* cGame::GetAllianceLeader(int bloc) const {
  if (bloc < 1 || bloc > 6) return nullptr;
  // Blocs 1..3 map to leader values 4..6, and blocs 4..6 are their own values. For example, bloc 2
  // is matched against an alliance of 5.
  const int leaderValue = bloc <= 3 ? bloc + 3 : bloc;
  for (cCountry* c : countries) {
    if (c->alliance == leaderValue) return c;
  }
  return nullptr;
}

void cGame::UnassignCommandersOfCountry(int countryId) {
  for (const auto& c : commanders) {
    // Every commander of the country is sent back to headquarters, whatever its state was.
    if (c->country == countryId) c->state = cCommander::kInHeadquarters;
  }
}

void cGame::DemoteSupplyCitiesOfCountry(int countryId) {
  if (!map) return;
  for (const auto& city : cities) {
    // Uses the original owner, not the controller, so a country's supply cities lose their status
    // even where an enemy now holds them.
    if (!map->IsInside(city->x, city->y) || map->GetHex(city->x, city->y)->originalOwner != countryId) continue;
    if (city->type == cCity::kRegularSupply) city->type = cCity::kRegular;
    else if (city->type == cCity::kPortSupply) city->type = cCity::kPort;
  }
}
