// A shown dialog owns its whole frame, played through the real entry and
// frame loop in one demo game. Each kind of dialog the game shows over the
// map is hovered and clicked on a bare spot of its frame (no control of its
// own there, or only a text) above the bar's end-turn button, above the
// minimap, or, where its frame covers neither, above another panel's control.
// Nothing beneath answers: no hint of the bar or a panel shows, the turn goes
// on, the view stays, no pause menu opens and the dialog stays on top.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "gui/control.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "ui/combat_result_dialog.h"
#include "ui/convoy_results_dialog.h"
#include "ui/convoys_dialog.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/fleets_dialog.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/purchase_dialog.h"
#include "ui/research_dialog.h"
#include "ui/save_game_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/statistics_dialog.h"
#include "ui/units_dialog.h"
#include "units/fleet.h"
#include "world/combat_result.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kDfGermany = 1, kDfUnitedKingdom = 3;
constexpr int kDfEndTurnButton = 343;

struct sDfSpot {
  int x = -1, y = -1;
  std::string beneath;
};

// Bare for the dialog: its own hit there is its frame or a text, which
// answer no click.
bool DfBareForDialog(cDialog& top, int x, int y) {
  CDXUTControl* hit = top.dialog.HitTestControls(x - top.dialog.x, y - top.dialog.y);
  return hit && (hit->id == top.id || hit->type == kControlStatic);
}

// The first point of `area` (screen terms) inside the top dialog's frame that
// is bare for the dialog, as is the point just right of it, and where the
// panel's own hit is `want` (any control when null). Under the game lock.
bool DfFindSpot(cDialog& top, cPanel* panel, CDXUTControl* want, const RECT& area, sDfSpot& out) {
  CDXUTControl* frame = top.dialog.FindControlOfType(top.id, kControlFrame);
  if (!frame || !panel || panel->hidden || !panel->dialog.GetVisible()) return false;
  const int left = std::max<int>(area.left, top.dialog.x + frame->x);
  const int right = std::min<int>(area.right, top.dialog.x + frame->x + frame->width);
  const int upper = std::max<int>(area.top, top.dialog.y + frame->y);
  const int lower = std::min<int>(area.bottom, top.dialog.y + frame->y + frame->height);
  for (int y = upper + 1; y < lower - 1; y += 2)
    for (int x = left + 1; x < right - 2; x += 2) {
      if (!DfBareForDialog(top, x, y) || !DfBareForDialog(top, x + 1, y)) continue;
      CDXUTControl* under = panel->dialog.HitTestControls(x - panel->dialog.x, y - panel->dialog.y);
      if (!under || (want && under != want)) continue;
      out.x = x;
      out.y = y;
      return true;
    }
  return false;
}

RECT DfScreenRect(const cPanel& panel, const CDXUTControl& c) {
  return RECT{panel.dialog.x + c.x, panel.dialog.y + c.y, panel.dialog.x + c.x + c.width,
              panel.dialog.y + c.y + c.height};
}

// The spots of the top dialog's frame to try: above the end-turn button and
// above the minimap where the frame covers them, else above the first control
// of a shown panel it covers. Under the game lock.
std::vector<sDfSpot> DfSpotsOfTopDialog() {
  std::vector<sDfSpot> spots;
  cDialog* top = TopDialog.load();
  if (!top) return spots;
  sDfSpot s;
  if (cInfoPanel* bar = g_InfoPanel) {
    if (CDXUTControl* end = bar->dialog.FindControl(kDfEndTurnButton);
        end && DfFindSpot(*top, bar, end, DfScreenRect(*bar, *end), s)) {
      s.beneath = "the end-turn button";
      spots.push_back(s);
    }
  }
  if (cMinimapPanel* mini = g_MinimapPanel) {
    if (CDXUTControl* map = mini->dialog.FindControl(cMinimapPanel::kMinimapImage);
        map && DfFindSpot(*top, mini, map, DfScreenRect(*mini, *map), s)) {
      s.beneath = "the minimap";
      spots.push_back(s);
    }
  }
  if (!spots.empty()) return spots;
  cPanel* const panels[] = {g_UnitPanel, g_HexPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
  for (cPanel* p : panels) {
    if (!p) continue;
    for (const auto& c : p->dialog.controls) {
      if (c->id == p->id || !c->IsShown() || !DfFindSpot(*top, p, c.get(), DfScreenRect(*p, *c), s)) continue;
      s.beneath = "control " + std::to_string(c->id) + " of a panel";
      spots.push_back(s);
      return spots;
    }
  }
  return spots;
}

void DfPushMotion(int x, int y) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
}

bool DfPointerAt(int x, int y) {
  return screendriver::WaitUnderGameLock([x, y] { return g_Cursor.mouseX == x && g_Cursor.mouseY == y; }, 50);
}

// What a click beneath a dialog could change.
struct sDfState {
  uint64_t topSerial = 0;
  bool topShown = false;
  int gameState = -1;
  float viewX = 0, viewY = 0, targetX = 0, targetY = 0;
  bool viewPending = false;
  const cMenu* menu = nullptr;
  size_t stacked = 0;
};

sDfState DfRead() {
  cGameLockGuard lock;
  sDfState s;
  if (cDialog* top = TopDialog.load()) {
    s.topSerial = top->Serial();
    s.topShown = top->dialog.GetVisible();
  }
  s.gameState = g_Game->GetGameState();
  const cMap& map = *g_Game->map;
  s.viewX = map.viewX, s.viewY = map.viewY, s.targetX = map.targetX, s.targetY = map.targetY;
  s.viewPending = map.ViewRequestsPending();
  s.menu = g_CurrentMenu.load();
  s.stacked = ModalDialogStack.size();
  return s;
}

// Hovers the spot, then clicks it; what answered from beneath goes to `faults`.
void DfCheckSpot(const std::string& dialog, const sDfSpot& spot, std::vector<std::string>& faults) {
  const std::string where = dialog + " over " + spot.beneath + " at " + std::to_string(spot.x) + "," +
                            std::to_string(spot.y) + ": ";
  DfPushMotion(spot.x, spot.y);
  if (!DfPointerAt(spot.x, spot.y)) {
    faults.push_back(where + "the pointer never came");
    return;
  }
  sys::SleepMs(100);
  {
    cGameLockGuard lock;
    const cDialog* top = TopDialog.load();
    const CDXUTControl* hinted = g_Cursor.control;
    if (hinted && (!top || hinted->GetDialog() != &top->dialog))
      faults.push_back(where + "the hint of control " + std::to_string(hinted->id) + " beneath shows");
  }
  const sDfState before = DfRead();
  screendriver::PushClick(spot.x, spot.y);
  // The pointer moved on once the click has been taken.
  DfPushMotion(spot.x + 1, spot.y);
  if (!DfPointerAt(spot.x + 1, spot.y)) faults.push_back(where + "the pointer never moved on");
  sys::SleepMs(150);
  const sDfState after = DfRead();
  if (after.topSerial != before.topSerial || !after.topShown || after.stacked != before.stacked)
    faults.push_back(where + "the dialog is no longer the shown top one");
  if (after.gameState != before.gameState) faults.push_back(where + "the game's state changed");
  if (after.menu != before.menu) faults.push_back(where + "a menu opened");
  if (after.viewX != before.viewX || after.viewY != before.viewY || after.targetX != before.targetX ||
      after.targetY != before.targetY || (after.viewPending && !before.viewPending))
    faults.push_back(where + "the map's view moved");
}

bool DfTopIs(int id) {
  return screendriver::WaitUnderGameLock(
      [id] {
        const cDialog* top = TopDialog.load();
        return top && top->id == id && top->dialog.GetVisible();
      },
      50);
}

bool DfStackEmpty() {
  return screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 30);
}

// The panel shown by its toggle on the bar.
void DfShowPanel(cPanel* (*panel)(), int toggle) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (screendriver::WaitUnderGameLock([panel] { return panel() && !panel()->hidden; }, 5)) return;
    const sGuiLayoutEntry& r = g_GuiLayout[toggle];
    screendriver::PushClick(r.x + r.width / 2, r.y + r.height / 2);
  }
}

struct sDfCase {
  const char* name;
  int id;
  std::function<void()> open;  // from the player's thread
  SDL_Keycode close;
  SDL_Scancode closeCode;
};

// Pushed as the game pushes it; for the dialogs the game's own course brings.
std::function<void()> DfPush(std::function<cDialog*()> make) {
  return [make] {
    cGameLockGuard lock;
    PushDialog(make(), 0);
  };
}

std::function<void()> DfKey(SDL_Keycode key, SDL_Scancode code) {
  return [key, code] { screendriver::PushKey(key, code); };
}

}  // namespace

TEST(DialogFrameOnScreen, EveryDialogTakesTheClicksAndHoversOnItsWholeFrame) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  int port[2] = {-1, -1};
  auto openFleets = [&port] { screendriver::CenterAndClickHex(port[0], port[1]); };
  const sDfCase cases[] = {
      {"fleets", cDialogFlot::kId, openFleets, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"units", cDialogJednostek::kId, DfKey(SDLK_u, SDL_SCANCODE_U), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"convoys", cDialogKonwojow::kId, DfKey(SDLK_c, SDL_SCANCODE_C), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"purchase", cDialogZakupow::kId, DfKey(SDLK_p, SDL_SCANCODE_P), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"research", cDialogResearchu::kId, DfKey(SDLK_t, SDL_SCANCODE_T), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"reports", cDialogStatystyk::kId, DfKey(SDLK_r, SDL_SCANCODE_R), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"preferences", cDialogUstawien::kId, DfKey(SDLK_F1, SDL_SCANCODE_F1), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"developer", cDialogCheatow::kId, DfKey(SDLK_F12, SDL_SCANCODE_F12), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"save", cDialogZapisuGry::kId, DfPush([] { return new cDialogZapisuGry(); }), SDLK_ESCAPE,
       SDL_SCANCODE_ESCAPE},
      {"event", cDialogEventu::kId, DfPush([] {
         cEvent e;
         e.eventID = 9001;  // none of the demo's own
         e.countryID = kDfGermany;
         e.title = L"A quiet front";
         e.description = L"Nothing happens.";
         return new cDialogEventu(e);
       }),
       SDLK_RETURN, SDL_SCANCODE_RETURN},
      {"combat result", cDialogWynikuWalki::kId, DfPush([] {
         sCombatResult r;
         r.attackerCountry = kDfGermany;
         r.defenderCountry = kDfUnitedKingdom;
         r.attackerLosses = 1.0f;  // one strength point each, for some text to show
         r.defenderLosses = 1.0f;
         return new cDialogWynikuWalki(r, -1.0f);
       }),
       SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"convoy results", cDialogWynikuKonwojow::kId,
       DfPush([] { return new cDialogWynikuKonwojow(kDfGermany); }), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
  };

  std::vector<std::string> faults;
  std::vector<std::string> covered;
  int started = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    started = p.StartDemoGame();
    if (started != 5) return;
    if (!screendriver::WaitUnderGameLock(
            [] { return g_Game && g_Game->map && g_Game->GetGameState() == kStateHumanTurn; }))
      return;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets)
        if (f->name == L"High Seas Fleet") {
          const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(f->seaNode);
          if (node && !node->isSeaZone) port[0] = node->mainHexX, port[1] = node->mainHexY;
        }
    }
    // Every panel shown, so that each dialog covers some of them.
    DfShowPanel([]() -> cPanel* { return g_UnitPanel; }, 350);
    DfShowPanel([]() -> cPanel* { return g_HexPanel; }, 400);
    DfShowPanel([]() -> cPanel* { return g_AttackPanel; }, 450);
    DfShowPanel([]() -> cPanel* { return g_DiplomacyPanel; }, 600);
    screendriver::WaitForViewAtRest();

    for (const sDfCase& k : cases) {
      if (!DfStackEmpty() || !screendriver::WaitUnderGameLock(
                                 [] { return g_Game->GetGameState() == kStateHumanTurn && !g_CurrentMenu.load(); })) {
        faults.push_back(std::string(k.name) + ": the game was not back on the map before it");
        return;
      }
      bool open = false;
      for (int attempt = 0; attempt < 4 && !open; ++attempt) {
        k.open();
        open = DfTopIs(k.id);
      }
      if (!open) {
        faults.push_back(std::string(k.name) + ": did not open");
        continue;
      }
      sys::SleepMs(300);
      std::vector<sDfSpot> spots;
      {
        cGameLockGuard lock;
        spots = DfSpotsOfTopDialog();
      }
      if (spots.empty()) faults.push_back(std::string(k.name) + ": no bare spot of its frame over a panel");
      for (const sDfSpot& s : spots) {
        covered.push_back(std::string(k.name) + " / " + s.beneath);
        DfCheckSpot(k.name, s, faults);
      }
      // Closed by its key as the player closes it; a dialog a fault left
      // behind goes too, so the next one is seen alone.
      bool closed = false;
      for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        screendriver::PushKey(k.close, k.closeCode);
        closed = DfStackEmpty();
      }
      if (!closed) {
        faults.push_back(std::string(k.name) + ": its key left it open");
        cGameLockGuard lock;
        CloseTopDialogs(-1);
      }
    }
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(started, 5) << "the demo game did not start";
  std::string all, seen;
  for (const std::string& f : faults) all += f + "\n";
  for (const std::string& c : covered) seen += c + "\n";
  EXPECT_TRUE(faults.empty()) << all << "checked:\n" << seen;
  // The fleets dialog covers the end-turn button and the minimap; the wide
  // management dialogs the minimap.
  EXPECT_NE(seen.find("fleets / the end-turn button"), std::string::npos) << seen;
  EXPECT_NE(seen.find("units / the minimap"), std::string::npos) << seen;
  EXPECT_NE(seen.find("reports / the minimap"), std::string::npos) << seen;
}
