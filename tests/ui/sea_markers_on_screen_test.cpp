// The own marker hex of a sea zone, played as France through the real entry
// and frame loop: France is seated by clicks on the scenario settings and
// Germany handed to the computer. The British Home Fleet and Channel Force
// join the Gibraltar Squadron in the North Sea beside the Force de Raid, and
// the Mediterranean Fleet joins the French squadron at Toulon, so that the
// allies' ships outnumber the player's in both.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "gui/list_box.h"
#include "rules/worker_thread.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/sea_graph.h"

namespace {

namespace fs = std::filesystem;

using screendriver::ReplaceOnce;

constexpr int kGermany = 1, kFrance = 4;
constexpr int kCountriesList = 216, kComputerRadio = 224, kHumanRadio = 225;

// On the scenario settings: the country's row of the list clicked, then the
// radio, until the country is the player's (or the computer's).
bool SeatByClicks(int country, bool human) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(kCountriesList)) : nullptr;
      if (!list) return false;
      for (int i = 0; i < list->GetRowCount(); ++i) {
        if (list->RowAt(i)->data != country) continue;
        const int shown = i - list->scrollBar.GetTrackPos();
        x = menu->dialog.x + list->rowsRect.left + 20;
        y = menu->dialog.y + list->rowsRect.top + shown * list->rowHeight + list->rowHeight / 2;
      }
    }
    if (x < 0) return false;
    screendriver::PushClick(x, y);
    screendriver::LetFramesPass(8);
    if (screendriver::ClickMenu(human ? kHumanRadio : kComputerRadio, -1,
                                [&] { return g_Game && g_Game->GetCountry(country)->humanControlled == human; }))
      return true;
  }
  return false;
}

// From the intro to the scenario settings of the demo, France seated as the
// only human country.
bool SeatFranceAlone(screendriver::Player& p) {
  using screendriver::PushClick;
  if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10))
    return false;
  if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return false;
  if (!p.Until(L"----- Loading -----", [] { PushClick(870, 692); })) return false;
  if (!p.Until(L"----- Scenario Settings Menu -----", [] {})) return false;
  return SeatByClicks(kFrance, true) && SeatByClicks(kGermany, false);
}

bool FranceToPlay() {
  return g_Game && g_Game->GetGameState() == kStateHumanTurn && g_Game->controller.country &&
         g_Game->controller.country->id == kFrance;
}

// Every sea node where France has a ship in sight: the unit id of the ship its
// own marker draws, or -1 for a ship of another country; under the game lock.
std::map<int, int> OwnMarkers() {
  std::map<int, int> out;
  for (const sWezelGrafuMorz& node : g_Game->seaGraph.nodes) {
    bool own = false;
    for (const auto& f : g_Game->fleets)
      if (f->seaNode == node.id && f->country == kFrance)
        for (const cJednostkaMorska* s : f->ships) own = own || s->visibility != 0;
    if (!own) continue;
    const cUnit* shown = node.shownOwnShip;
    out[node.id] = shown && shown->country == kFrance ? shown->id : -1;
  }
  return out;
}

// What the marker hexes showed, read once the map is France's to play and
// once more a second later: frames in between draw what was picked.
struct sMarkers {
  std::map<int, int> first, later;
  int alliedInNorthSea = 0;
};

bool ReadMarkers(sMarkers& m) {
  if (!screendriver::WaitUnderGameLock(FranceToPlay, 1800)) return false;
  constexpr int kNorthSea = 6;
  {
    cGameLockGuard lock;
    m.first = OwnMarkers();
    for (const auto& f : g_Game->fleets)
      if (f->seaNode == kNorthSea && f->country != kFrance && g_Game->GetCountry(kFrance)->IsAlliedWith(f->country))
        m.alliedInNorthSea += static_cast<int>(f->ships.size());
  }
  screendriver::LetFramesPass(screendriver::kSecondOfFrames);
  cGameLockGuard lock;
  m.later = OwnMarkers();
  return true;
}

// The own marker hex of a zone draws the viewing country's own ship when it
// has one there, an ally's only when it has none; the pick is the same from
// frame to frame, and the same again after a save and its load.
TEST(SeaMarkersOnScreen, TheOwnMarkerDrawsThePlayersShipBeforeAnAllysAndKeepsItAcrossALoad) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const fs::path scenario = log.dir().path() / "data" / "scenarios" / "Europe1939";
  ASSERT_NO_FATAL_FAILURE(ReplaceOnce(scenario / "fleets.csv", "1;Home Fleet;3;48;", "1;Home Fleet;3;6;"));
  ASSERT_NO_FATAL_FAILURE(ReplaceOnce(scenario / "fleets.csv", "2;Channel Force;3;7;", "2;Channel Force;3;6;"));
  ASSERT_NO_FATAL_FAILURE(
      ReplaceOnce(scenario / "fleets.csv", "3;Mediterranean Fleet;3;52;", "3;Mediterranean Fleet;3;57;"));
  SetWorkerSeed(3);

  // First start: France's first turn, then its end, which the autosave keeps.
  std::atomic<bool> seated{false}, saved{false};
  sMarkers before;
  bool read = false;
  screendriver::Player first;
  EXPECT_EQ(first.Run([&](screendriver::Player& p) {
    seated = SeatFranceAlone(p) && p.Until(L"============== Enjoy your game :)", [] {
      screendriver::PushClick(880, 684);
    });
    if (!seated) return;
    read = ReadMarkers(before);
    if (!read) return;
    screendriver::CloseEveryDialog();
    saved = p.Until(L"Game saved in data\\save\\Autosave", [] {
      screendriver::PushKey(SDLK_q, SDL_SCANCODE_Q);
      screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    });
  }), 0);
  ASSERT_TRUE(seated.load());
  ASSERT_TRUE(read) << "France came to play";
  EXPECT_GE(before.alliedInNorthSea, 6) << "the allies' ships outnumber the player's in the North Sea";
  ASSERT_GE(before.first.size(), 2u);
  for (const auto& [node, ship] : before.first)
    EXPECT_NE(ship, -1) << "sea node " << node << " draws an ally's ship over the player's own";
  EXPECT_EQ(before.later, before.first) << "the marker keeps its ship from frame to frame";
  ASSERT_TRUE(saved.load());

  // Second start: the autosave loads, and France's markers draw the same ships.
  screendriver::KeepWhatAStartLeaves();
  ConsoleLog().Restart();
  sMarkers after;
  bool loaded = false;
  screendriver::Player second;
  EXPECT_EQ(second.Run([&](screendriver::Player& p) {
    using screendriver::PushClick;
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return;
    if (!p.Until(L"----- Adding scenario: Autosave", [] { PushClick(180, 108); })) return;
    if (!p.Until(L"----- Loading -----", [] { PushClick(870, 692); })) return;
    if (!p.Until(L"----- Scenario Settings Menu -----", [] {})) return;
    if (!p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); })) return;
    loaded = ReadMarkers(after);
  }), 0);
  SetWorkerSeed(-1);
  ASSERT_TRUE(loaded) << "the saved game loaded and France came to play again";
  for (const auto& [node, ship] : after.first) {
    EXPECT_NE(ship, -1) << "after the load, sea node " << node << " draws an ally's ship over the player's own";
    if (before.first.contains(node)) {
      EXPECT_EQ(ship, before.first.at(node)) << "sea node " << node << " draws the ship it drew before the save";
    }
  }
}

}  // namespace
