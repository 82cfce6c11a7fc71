// The information bar's status line in a hot-seat game, played through the
// real entry and frame loop: Germany and the United Kingdom are both taken by
// the player in the scenario settings. Each human turn opens with the line of
// no order, whatever the last human left selected; boarding a ship from the
// unit panel leaves no move order behind; the air-fight icon names its own
// order, not the rebase that selecting the fighter armed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <string>

#include "gui/simple_controls.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int kSlGermany = 1, kSlUnitedKingdom = 3;
constexpr int kSlSeaTransportIcon = 385, kSlAirfightIcon = 386;

// The bar's line and the order mode, read under the game lock.
struct sSlSeen {
  std::wstring line;
  int mode = -1;
};

sSlSeen SlRead() {
  cGameLockGuard lock;
  sSlSeen seen;
  seen.mode = g_Game->controller.orderMode;
  if (auto* s = g_InfoPanel ? static_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControlOfType(293, kControlStatic))
                            : nullptr)
    seen.line = s->GetLabel();
  return seen;
}

std::wstring SlHint(const char* key) { return TextBase().GetText(key); }

// The line settles on what the frames show; the last seen when it does not.
sSlSeen SlSettledLine(const std::wstring& wanted) {
  sSlSeen seen;
  screendriver::WaitFrames(
      [&] {
        seen = SlRead();
        return seen.line == wanted;
      },
      screendriver::kSecondOfFrames);
  return seen;
}

// Not a port's city, whose click would open the fleets dialog of its ships.
bool SlOffPort(const cJednostka& u) { return g_Game->seaGraph.FindNodeAtMainHex(u.x, u.y) <= 0; }

// The unit panel shown with its toggle on the bar.
bool SlShowUnitPanel() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (screendriver::WaitUnderGameLock([] { return g_UnitPanel && !g_UnitPanel->hidden; }, 5)) return true;
    screendriver::PushClick(324, 728);
  }
  return false;
}

// Clicks the middle of an enabled icon of the unit panel until `done` holds.
template <typename F>
bool SlClickPanelIcon(int id, F done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      CDXUTControl* icon = g_UnitPanel->dialog.FindControl(id);
      if (!icon || !icon->IsEnabled()) return false;
      x = g_UnitPanel->dialog.x + icon->x + icon->width / 2;
      y = g_UnitPanel->dialog.y + icon->y + icon->height / 2;
    }
    screendriver::PushClick(x, y);
    if (screendriver::WaitUnderGameLock(done, 30)) return true;
  }
  return false;
}

bool SlBannerFor(int country) {
  const cDialog* top = TopDialog.load();
  return top && top->id == 730 && g_Game->controller.country && g_Game->controller.country->id == country &&
         g_Game->GetGameState() == kStateHumanTurn;
}

TEST(StatusLineOnScreen, EachTurnAndEachOrderShowsItsOwnLine) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> steps{0};
  sSlSeen germanMove, turnStart, afterBoarding, afterAirfightIcon;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    using screendriver::PushClick;
    if (!p.StartHotSeatWithTheUnitedKingdom()) return;
    if (!screendriver::WaitUnderGameLock([] {
          return g_Game && g_Game->map && g_Game->GetGameState() == kStateHumanTurn &&
                 g_Game->GetCountry(kSlUnitedKingdom)->humanControlled;
        }))
      return;
    steps = 1;

    // Germany selects a division: the bar names its move.
    const cJednostka* division = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits)
        if (u->country == kSlGermany && u->x >= 0 && u->actionPoints > 0 && SlOffPort(*u)) {
          division = u.get();
          break;
        }
    }
    if (!division || !screendriver::SelectByClick(division)) return;
    germanMove = SlSettledLine(SlHint("statusbar_hint_move_destination_hex"));
    steps = 2;

    // Germany ends its turn; Italy plays; the banner greets the United Kingdom.
    if (!screendriver::EndTurnOf(kSlGermany)) return;
    if (!screendriver::WaitUnderGameLock([] { return SlBannerFor(kSlUnitedKingdom); }, 1200)) return;
    turnStart = SlSettledLine(SlHint("statusbar_hint_no_action"));
    // A click closes the banner.
    bool closed = false;
    for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
      PushClick(512, 400);
      closed = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 10);
    }
    if (!closed) return;
    steps = 3;

    // A British division by a home port boards a ship from the unit panel.
    cJednostkaLadowa* boarder = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits) {
        if (u->country != kSlUnitedKingdom || u->x < 0 || !SlOffPort(*u)) continue;
        if (u->CanSeaTransport(nullptr)) {
          boarder = u.get();
          break;
        }
      }
    }
    if (!boarder || !screendriver::SelectByClick(boarder) || !SlShowUnitPanel()) return;
    if (!SlClickPanelIcon(kSlSeaTransportIcon, [&] { return boarder->x < 0; })) return;
    afterBoarding = SlSettledLine(SlHint("statusbar_hint_no_action"));
    steps = 4;

    // A British fighter, a German bomber based within its reach: selecting
    // the fighter arms its rebase, the air-fight icon its fight.
    cJednostkaLotnicza* fighter = nullptr;
    {
      cGameLockGuard lock;
      cJednostkaLotnicza* german = nullptr;
      for (const auto& u : g_Game->airUnits) {
        if (!u->IsOnMap()) continue;
        if (!fighter && u->country == kSlUnitedKingdom && u->type == UNIT_FIGHTER && u->actionPoints > 0 && SlOffPort(*u))
          fighter = u.get();
        if (!german && u->country == kSlGermany && u->type == UNIT_TACTICAL_BOMBER) german = u.get();
      }
      if (!fighter || !german) return;
      for (const sHex& h : g_Game->map->hexes) {
        if (h.IsLand() && !h.unit && HexDistance(h.x, h.y, fighter->x, fighter->y) == 2) {
          german->Teleport(h.x, h.y);
          break;
        }
      }
      german->visibility = 6;
      if (HexDistance(german->x, german->y, fighter->x, fighter->y) != 2) return;
    }
    if (!screendriver::SelectByClick(fighter)) return;
    if (SlSettledLine(SlHint("statusbar_hint_rebase_destination_hex")).mode != ORDER_REBASE) return;
    if (!SlShowUnitPanel()) return;
    if (!SlClickPanelIcon(kSlAirfightIcon, [] { return g_Game->controller.orderMode == ORDER_AIR_FIGHT; })) return;
    afterAirfightIcon = SlSettledLine(SlHint("statusbar_hint_air_fight_target_hex"));
    steps = 5;
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 5) screendriver::PrintLogTail(log);
  ASSERT_EQ(steps.load(), 5) << "1 started, 2 German move, 3 British turn, 4 boarding, 5 air fight";
  EXPECT_EQ(germanMove.line, SlHint("statusbar_hint_move_destination_hex"));
  struct sCase {
    const char* what;
    const sSlSeen& seen;
    const char* key;
    int mode;
  };
  const sCase cases[] = {
      {"the next human's turn opens", turnStart, "statusbar_hint_no_action", ORDER_NONE},
      {"after boarding a ship", afterBoarding, "statusbar_hint_no_action", ORDER_NONE},
      {"after the air-fight icon", afterAirfightIcon, "statusbar_hint_air_fight_target_hex", ORDER_AIR_FIGHT},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(c.seen.line, SlHint(c.key)) << c.what;
    EXPECT_EQ(c.seen.mode, c.mode) << c.what;
  }
}

}  // namespace
