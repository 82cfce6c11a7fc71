#include "rules/turn_order.h"

#include <algorithm>
#include <filesystem>

#include "platform/text.h"
#include "rules/move_path.h"
#include "rules/pbem_handovers.h"
#include "rules/pbem_registry.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_saving.h"
#include "world/game_screens.h"
#include "world/map.h"

std::atomic<bool> g_EndDummyTurnRequested{false};
std::atomic<bool> g_EventSaveAndExitRequested{false};
std::atomic<bool> g_PbemHandOverRequested{false};

namespace {

// The play-by-e-mail hand-over that waits for the end of the impulse: the
// player who ended the last turn, as the hand-over compares them.
std::atomic<bool> g_pbemImpulseEndPending{false};
std::atomic<int> g_pbemPendingPlayerId{0};
std::atomic<bool> g_pbemPendingFromDummy{false};
// The country the worker stopped at for the main thread's hand-over.
std::atomic<int> g_pbemHandOverNextId{0};

const sPbemPlayer* FindPbemPlayer(const cGame& game, int id) {
  for (const sPbemPlayer& p : game.pbemPlayers) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

bool HasView(const cCountry* c) { return c && c->isActive && c->humanControlled && !c->IsDummy(); }

// A human country played at this machine: at an e-mail game's, its own
// player's once he is known.
bool PlaysHere(const cGame& game, const cCountry* c) {
  const int player = game.isPbemGame ? game.LocalPbemPlayer() : 0;
  return HasView(c) && (player <= 0 || c->pbemPlayerId == player);
}

// A human country gets the screen: its view, its units' visibility and the
// new-turn banner.
void GiveTurnToHuman(cGame& game, cCountry& next) {
  game.humanViewCountry = ViewCountryFor(game, &next);
  next.RecalculateUnitsVisibility();
  SwitchToPlayerTurn();
  float x = 0, y = 0, zoom = 0;
  next.GetSavedMapView(x, y, zoom);
  if (zoom < 0) {
    game.controller.CenterOnCurrentCountry(true);
  } else if (game.map) {
    game.map->ScrollToPoint(x, y, true);
  }
  // The dialog stack changes under the lock, wherever it is called from.
  AcquireGameLock(__FILE__, __LINE__);
  GameScreens().ShowNewTurnDialog(next.id);
  ReleaseGameLock(__FILE__, __LINE__);
}

// The box of a hand-over is read on this machine's player's own side: the
// bar's country is his, the map goes back to where he left it, and the
// computer's last step and busy picture leave the bar, its work being done.
// Main thread: the view is this thread's alone, so the worker's centrings
// still queued are carried out first, or they would move the map after.
void ShowOwnSideUnderHandOver(cGame& game) {
  const cCountry* own = game.BarCountry();
  if (own && game.map) {
    game.map->ServeViewRequests();
    float x = 0, y = 0, zoom = 0;
    own->GetSavedMapView(x, y, zoom);
    if (zoom >= 0) {
      game.map->JumpTo(x, y);
    } else if (const cCity* city = own->FindMostProductiveCity()) {
      game.map->CenterAtHex(city->x, city->y);
    }
  }
  game.controller.ShowInfoText(std::wstring());
  GameScreens().UnlockInfoPanel();
}

// The next human belongs to another e-mail player: the game is saved for
// him and this machine stops.
// A failed save keeps the turn here, so nothing the player did is lost.
enum class ePbemHandOver { kNotDue, kDone, kSaveFailed };
bool HandOverDue(const cGame& game, int actingPlayerId, bool actingIsDummy, const cCountry* nextHuman) {
  // The dummy's turn runs at the machine of the player who ended the turn
  // before it: he is the one the next country is compared with.
  const int here = actingIsDummy && game.LocalPbemPlayer() > 0 ? game.LocalPbemPlayer() : actingPlayerId;
  return game.isPbemGame && nextHuman && nextHuman->pbemPlayerId != here && !nextHuman->IsDummy();
}

ePbemHandOver HandOverToPbemPlayer(cGame& game, int actingPlayerId, bool actingIsDummy, cCountry* nextHuman) {
  if (!HandOverDue(game, actingPlayerId, actingIsDummy, nextHuman)) return ePbemHandOver::kNotDue;
  // The machine that hands the game over is its player's: at the impulse's
  // end, the player who ended the turn before the dummy.
  const int here = actingIsDummy ? game.LocalPbemPlayer() : actingPlayerId;
  if (here > 0) cPbemRepository::SetLocalPlayer(game.pbemGameName, game.pbemGameStamp, here);
  if (!GameSaving().SavePbemGame(game.pbemGameName)) {
    LogF(L"ERROR: the play-by-e-mail game %s could not be saved; it is not handed over", game.pbemGameName);
    return ePbemHandOver::kSaveFailed;
  }
  // What went out is remembered, so that no copy of it is played here again.
  cPbemHandOvers::Record(cPbemHandOvers::PositionOf(game, nextHuman->id));
  const sPbemPlayer* player = FindPbemPlayer(game, nextHuman->pbemPlayerId);
  if (!player) LogF(L"WARNING: no play-by-e-mail player with id %d", nextHuman->pbemPlayerId);
  // Whom to send the game to, as much of it as the game knows: an empty
  // name or address is left out, never shown as "()".
  const std::wstring name = player ? player->name : std::wstring(), mail = player ? player->email : std::wstring();
  std::wstring message, recipient;
  if (!name.empty() && !mail.empty()) {
    message = text::Format(TextBase().GetText("pbem_turn_end_message"), game.pbemGameName, name, mail, nextHuman->name);
    recipient = text::Format(L"%s (%s)", name, mail);
  } else if (!name.empty() || !mail.empty()) {
    recipient = name.empty() ? mail : name;
    message = text::Format(TextBase().GetText("pbem_turn_end_message_one"), game.pbemGameName, recipient,
                           nextHuman->name);
  } else {
    message = text::Format(TextBase().GetText("pbem_turn_end_message_no_player"), game.pbemGameName, nextHuman->name);
  }
  LogLine(message);
  std::wstring body = message + L"\n\n";
  body += text::Format(TextBase().GetText("pbem_turn_end_folder"), PbemFolderShown(game.pbemGameName));
  ShowOwnSideUnderHandOver(game);
  GameScreens().ShowPbemHandOver(TextBase().GetText("pbem_turn_end_title"), body, recipient);
  return ePbemHandOver::kDone;
}

// Tells the player that the hand-over's save failed, and what happens now.
void ShowPbemSaveFailed(const cGame& game, const char* key, const std::wstring& country) {
  GameScreens().ShowTextDialog(TextBase().GetText("pbem_save_failed_title"),
                               text::Format(TextBase().GetText(key), game.pbemGameName, country), 0);
}

// The paradrop counters of the units as they were before the turn's end
// counted this turn, so that a turn that goes on is not counted twice.
using tParadropCounters = std::vector<std::pair<cJednostkaLadowa*, int32_t>>;

// After a failed hand-over save the player is back in his own turn, as it
// was before he ended it.
void ResumeTurnAfterFailedSave(cGame& game, cCountry* acting, const tParadropCounters& counters) {
  for (const auto& [unit, turns] : counters) unit->turnsSinceParadrop = turns;
  if (acting) acting->finishedTurn = false;
  SetActingCountry(acting);
  ShowPbemSaveFailed(game, "pbem_save_failed_turn_goes_on", acting ? acting->name : std::wstring());
  SwitchToPlayerTurn();
}

}  // namespace

int ImpulseSideOf(int allianceValue) {
  switch (allianceValue) {
    case 2: case 5: return 0;
    case 1: case 4: return 1;
    case 3: case 6: return 2;
    case 0: return 3;
    default: return -1;
  }
}

bool PoliticalStrengthGreater(const cCountry* a, const cCountry* b) {
  return a->politicalStrength > b->politicalStrength;
}

void RemoveDoneOrComputerCountries(std::vector<cCountry*>& countries) {
  std::erase_if(countries, [](const cCountry* c) { return c->finishedTurn || !c->humanControlled; });
}

cCountry* DetermineCurrentCountry(const std::vector<cCountry*>& countries) {
  LogLine(L"Wyznaczam aktualne panstwo...");
  if (countries.empty()) return nullptr;
  cCountry* best[4] = {};
  int bestValue[4] = {-5, -5, -5, -5};
  for (cCountry* c : countries) {
    if (!c || !c->isActive || c->finishedTurn) continue;
    const int side = ImpulseSideOf(c->alliance);
    if (side < 0) continue;
    // Strictly greater: the first of equals wins, and -5 or lower never acts.
    if (c->politicalStrength > bestValue[side]) {
      best[side] = c;
      bestValue[side] = c->politicalStrength;
    }
  }
  static const wchar_t* const kLines[4] = {L"O\u015b. Aktualne panstwo = %s",
                                           L"Alianci. Aktualne panstwo = %s", L"Komintern. Aktualne panstwo = %s",
                                           L"Neutralni. Aktualne panstwo = %s"};
  for (int side = 0; side < 4; ++side) {
    if (best[side]) {
      LogF(kLines[side], best[side]->name);
      return best[side];
    }
  }
  LogLine(L"--=== KONIEC IMPULSU ===--");
  return nullptr;
}

void SetActingCountry(cCountry* country) {
  if (g_Game) g_Game->controller.SetCurrentCountry(country);
}

cCountry* OwnCountryOf(const cGame& game, int player) {
  auto his = [&](const cCountry* c) {
    if (!HasView(c) || ImpulseSideOf(c->alliance) < 0) return false;
    if (!game.isPbemGame) return true;
    return player > 0 ? c->pbemPlayerId == player : c->pbemPlayerId > 0;
  };
  // The impulse order is a stable sort: later sides act later, within a side
  // the weaker, and of equals the later in the list.
  auto actsAfter = [](const cCountry* c, const cCountry* than) {
    if (!than) return true;
    const int side = ImpulseSideOf(c->alliance), thanSide = ImpulseSideOf(than->alliance);
    return side != thanSide ? side > thanSide : c->politicalStrength <= than->politicalStrength;
  };
  cCountry* lastActed = nullptr;
  cCountry* last = nullptr;
  for (cCountry* c : game.countries) {
    if (!his(c)) continue;
    if (actsAfter(c, last)) last = c;
    if (c->finishedTurn && actsAfter(c, lastActed)) lastActed = c;
  }
  if (lastActed) return lastActed;
  // Nothing of his has acted since the impulse began: the country he plays
  // next when the turn comes to him, else the one that ended his last part.
  cCountry* seat = game.controller.GetNextHumanCountry(game.countries);
  if (his(seat)) return seat;
  return game.isPbemGame && player <= 0 ? nullptr : last;
}

cCountry* OwnCountry(const cGame& game) {
  return OwnCountryOf(game, game.isPbemGame ? game.LocalPbemPlayer() : 0);
}

cCountry* ViewCountryFor(const cGame& game, cCountry* acting) {
  if (PlaysHere(game, acting)) return acting;
  if (cCountry* own = OwnCountry(game)) return own;
  if (HasView(game.humanViewCountry)) return game.humanViewCountry;
  for (cCountry* c : game.countries)
    if (HasView(c)) return c;
  return game.humanViewCountry;
}

const cCountry* cGame::BarCountry() const {
  if (controller.shownCountry) return controller.shownCountry;
  const cCountry* acting = controller.country;
  if (PlaysHere(*this, acting)) return acting;
  // At an e-mail machine another player's country is current only to be
  // saved for him, and the worker makes it current before the hand-over is
  // decided: the bar never follows it there.
  if (isPbemGame) {
    if (const cCountry* own = OwnCountry(*this)) return own;
  }
  // A computer country's points are no player's to read, and its flag
  // beside them would tell whose they are wrongly; the dummy has nothing to
  // show at all.
  if (acting && (!acting->humanControlled || acting->IsDummy()) && humanViewCountry) return humanViewCountry;
  return acting;
}

bool AutosaveGame() { return GameSaving().SaveGame(TextBase().GetText("autosave"), true); }

void DebugCheckHexOccupants() {
  if (!g_Game || !g_Game->map) return;
  cMap& map = *g_Game->map;
  for (int y = 0; y < map.GetHeight(); ++y) {
    for (int x = 0; x < map.GetWidth(); ++x) {
      const sHex& hex = *map.GetHex(x, y);
      cJednostka* unit = hex.unit;
      if (!unit) continue;
      std::wstring line;
      if (!hex.IsLand()) {
        line = text::Format(L"DBGINF: sea hex (%d, %d) is occupied by unit", x, y);
      } else if (unit->x != x || unit->y != y) {
        const cCountry* owner = g_Game->GetCountry(unit->country);
        line = text::Format(
            L"DBGINF: hex (%d, %d) is occupied by unit %s owned by %s which location field is different: (%d, %d)", x,
            y, unit->GetName(), owner ? owner->name : std::wstring(L"?"), unit->x, unit->y);
      } else {
        continue;
      }
      LogLine(line);
      GameScreens().ShowDebugWarning(line);
    }
  }
}

void EndPlayerTurn() {
  cGame* game = g_Game;
  if (!game) return;
  // A finished game plays no further impulse: the player keeps the turn,
  // and may still save or leave.
  if (game->gameOver.load()) {
    game->ShowGameOverBox();
    return;
  }
  cCountry* acting = game->controller.country;
  // A unit still walking is off the map: it arrives before the turn ends.
  FinishHumanMove();
  DebugCheckHexOccupants();
  game->SetGameState(kStateTurnEnded);
  if (game->map) game->map->PaintMinimapOwnership();
  if (acting && game->map) acting->SaveMapView(game->map->viewX, game->map->viewY, g_MapTargetScale);
  // The dummy's turn ends into the computer's, which goes on showing the
  // view the dummy kept.
  game->humanViewCountry = ViewCountryFor(*game, acting);
  ConsoleLog().Restart();
  AutosaveGame();
  tParadropCounters paradropBefore;
  if (acting) {
    for (const auto& unit : game->landUnits) {
      if (unit->country != acting->id) continue;
      paradropBefore.emplace_back(unit.get(), unit->turnsSinceParadrop);
      if (unit->actionPoints == unit->startingActionPoints) ++unit->turnsSinceParadrop;
      else unit->turnsSinceParadrop = 0;
    }
  }
  // The next human starts with no order of this one's pending.
  game->controller.CancelOrder();
  if (game->map) game->map->ClearMarks(~0, true);
  // The last move may not be undone in another turn.
  game->controller.ClearUndoRecord();
  if (acting) acting->finishedTurn = true;
  // Whoever ends a turn here plays here.
  if (game->isPbemGame && acting && !acting->IsDummy() && acting->pbemPlayerId > 0)
    game->localPbemPlayerId = acting->pbemPlayerId;

  cCountry* next = DetermineCurrentCountry(game->countries);
  cCountry* nextHuman = game->controller.GetNextHumanCountry(game->countries);
  const int actingPlayer = acting ? acting->pbemPlayerId : 0;
  const bool actingIsDummy = acting && acting->IsDummy();

  if (!next) {
    // Nobody is left in this impulse. The worker closes it first; only then
    // is it known who plays next, and so whether the game goes by e-mail to
    // another player. A game saved before that would hold a finished impulse.
    if (!actingIsDummy) LogLine(TextBase().GetText("error:_end_of_turn_from_main_thread._no_dummy_country?"));
    g_pbemPendingPlayerId.store(actingPlayer);
    g_pbemPendingFromDummy.store(actingIsDummy);
    g_pbemImpulseEndPending.store(game->isPbemGame);
    SwitchToComputerTurn();
    return;
  }

  switch (HandOverToPbemPlayer(*game, actingPlayer, actingIsDummy, nextHuman)) {
    case ePbemHandOver::kDone:
      return;  // the game stays in state 3 with the message open
    case ePbemHandOver::kSaveFailed:
      ResumeTurnAfterFailedSave(*game, acting, paradropBefore);
      return;
    case ePbemHandOver::kNotDue:
      break;
  }

  SetActingCountry(next);
  if (!next->humanControlled) {
    SwitchToComputerTurn();
    return;
  }
  if (next->IsDummy() && game->isPbemGame) {
    ShowOwnCountryOverDummyTurn(*game);
    g_EventsCheckRequested.store(true);
    WakeWorkerThread();
    return;
  }
  GiveTurnToHuman(*game, *next);
}

std::wstring PbemFolderShown(const std::wstring& name) {
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::absolute(std::filesystem::path("data") / "pbem" / text::WideToUtf8(name), ec);
  return text::Utf8ToWide(ec ? ("data/pbem/" + text::WideToUtf8(name)) : folder.lexically_normal().string());
}

bool PbemImpulseEndGoesElsewhere(const cCountry* first) {
  const cGame* game = g_Game;
  if (!game || !first || !first->humanControlled || !g_pbemImpulseEndPending.load()) return false;
  return HandOverDue(*game, g_pbemPendingPlayerId.load(), g_pbemPendingFromDummy.load(), first);
}

void ShowOwnCountryOverDummyTurn(cGame& game) {
  if (!game.isPbemGame) return;
  {
    cGameLockGuard lock;
    if (const cCountry* own = OwnCountry(game)) game.controller.shownCountry = own;
  }
  GameScreens().RefreshInfoPanel();
}

void RequestPbemHandOver(int nextCountryId) {
  g_pbemHandOverNextId.store(nextCountryId);
  g_PbemHandOverRequested.store(true);
}

bool TakePbemImpulseEndPending(int& actingPlayerId, bool& actingIsDummy) {
  if (!g_pbemImpulseEndPending.exchange(false)) return false;
  actingPlayerId = g_pbemPendingPlayerId.load();
  actingIsDummy = g_pbemPendingFromDummy.load();
  return true;
}

void ServeTurnRequests() {
  cGame* game = g_Game;
  if (!game) return;
  const int state = game->GetGameState();
  if (state == kStateComputerPhase || state == kStateComputerMove || !WorkerIdle()) return;
  if (g_EndDummyTurnRequested.exchange(false)) {
    EndPlayerTurn();
    return;
  }
  if (!g_PbemHandOverRequested.exchange(false)) return;
  // The worker closed the impulse and stopped at a human country, which is
  // not yet made current when it is another player's.
  cCountry* next = game->GetCountry(g_pbemHandOverNextId.exchange(0));
  const int player = g_pbemPendingPlayerId.load();
  const bool fromDummy = g_pbemPendingFromDummy.load();
  auto playHere = [&] {
    // Made current again even when it already is: the bar showed this
    // machine's own country meanwhile, and the fog was his.
    SetActingCountry(next);
    GiveTurnToHuman(*game, *next);
  };
  switch (HandOverToPbemPlayer(*game, player, fromDummy, next)) {
    case ePbemHandOver::kDone:
      return;
    case ePbemHandOver::kSaveFailed:
      // The impulse is closed, so the turn that ended cannot go on; rather
      // than leave the game with nobody to act, the next country plays here.
      if (next) {
        ShowPbemSaveFailed(*game, "pbem_save_failed_plays_here", next->name);
        playHere();
      }
      return;
    case ePbemHandOver::kNotDue:
      if (next) playHere();
      return;
  }
}
