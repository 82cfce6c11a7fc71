// What the player reads in the result of a strike, played in the demo as a
// hot-seat game of Germany and the United Kingdom through the real entry and
// frame loop. Germany's bomber strikes a Polish division through the Polish
// fighter's interception: both sides count strength points. The Kingdom's
// Ark Royal, picked in the fleets dialog, strikes the German ship in the
// North Sea: both sides count hit points, one of them singular. Its squadron
// in the North Sea fires on the German coast: the result names the unit hit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "gui/list_box.h"
#include "gui/memo.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/combat_result_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/panels.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace strikescreen {

namespace fs = std::filesystem;
using screendriver::PushClick;
using screendriver::PushKey;
using screendriver::ReplaceOnce;
using screendriver::WaitUnderGameLock;

constexpr int kGermany = 1, kUnitedKingdom = 3, kPoland = 5;
constexpr int kBannerId = 730;
constexpr int kPanelBombard = 387;  // the unit panel's bombing icon
constexpr int kFleetsShipList = 564, kFleetsAirStrike = 574, kFleetsShoreBombardment = 575;
constexpr int kNorthSea = 6;

// The data rows of a rules file replaced by number, as the game counts
// them: comment lines and lines of nothing but ';' and spaces are skipped.
void ReplaceRulesRows(const fs::path& file, const std::map<int, std::string>& rows) {
  const std::string text = testutil::ReadBytes(file.string());
  std::string out, line;
  int row = 0;
  size_t replaced = 0;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    line = text.substr(from, end - from);
    from = end + 1;
    std::string bare;
    for (char ch : line)
      if (ch != ' ' && ch != '\t' && ch != '\r' && ch != ';') bare += ch;
    if (!line.empty() && line[0] != '#' && !bare.empty()) {
      ++row;
      if (auto it = rows.find(row); it != rows.end()) {
        line = it->second + "\r";
        ++replaced;
      }
    }
    out += line + "\n";
  }
  ASSERT_EQ(replaced, rows.size()) << file;
  testutil::WriteBytes(file.string(), out);
}

// The combat tables made deaf to the dice, in the copied demo's rules.
void FixTheDice(const fs::path& scenario) {
  std::map<int, std::string> rows;
  for (int die = 1; die <= 6; ++die) {
    // An intercepted mission loses nothing, its interceptor 1 point: the
    // interception fails and the strike goes on.
    rows[34 + die] = "Air A die " + std::to_string(die) + ";0;0;0;0;0;0;0;0;0";
    rows[40 + die] = "Air B die " + std::to_string(die) + ";1;1;1;1;1;1;1;1;1";
  }
  // A strike finds every ship, hits it once and neither hits it again nor sinks it.
  rows[178] = "200;200;0;100";
  rows[183] = "0;second hit";
  rows[184] = "0;sinks";
  ASSERT_NO_FATAL_FAILURE(ReplaceRulesRows(scenario / "consts.csv", rows));
}

bool HumanTurnOf(int country) {
  return g_Game && g_Game->GetGameState() == kStateHumanTurn && g_Game->controller.country &&
         g_Game->controller.country->id == country;
}

// The country's turn with nothing over the map, its new-turn banner closed
// by a click as the player closes it.
bool TurnReady(int country) {
  if (!WaitUnderGameLock([&] { return HumanTurnOf(country); }, 1800)) return false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool banner = false;
    {
      cGameLockGuard lock;
      if (ModalDialogStack.empty()) return true;
      banner = TopDialog.load() && TopDialog.load()->id == kBannerId;
    }
    if (banner) PushClick(512, 400);
    WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 10);
  }
  return false;
}

// The two memos of a result, attacker first, as the player reads them.
struct sResult {
  bool shown = false, closed = false;
  std::wstring attacker, defender;
};

std::wstring MemoOf(cDialog& d, int id) {
  auto* memo = static_cast<CDXUTMemo*>(d.dialog.FindControlOfType(id, kControlMemo));
  return memo ? std::wstring(memo->GetText()) : std::wstring(L"(no memo)");
}

// Reads the result once it stands and closes it by Enter or its Close button.
sResult ReadAndClose(bool byEnter) {
  sResult r;
  r.shown = WaitUnderGameLock([&] {
    cDialogWynikuWalki* d = screendriver::ShownTopDialog<cDialogWynikuWalki>();
    if (!d) return false;
    r.attacker = MemoOf(*d, cDialogWynikuWalki::kAttackerText);
    r.defender = MemoOf(*d, cDialogWynikuWalki::kDefenderText);
    return true;
  }, 100);
  if (!r.shown) return r;
  const auto gone = [] { return !dynamic_cast<cDialogWynikuWalki*>(TopDialog.load()); };
  if (byEnter) {
    for (int attempt = 0; attempt < 5 && !r.closed; ++attempt) {
      PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
      r.closed = WaitUnderGameLock(gone, 30);
    }
  } else {
    r.closed = screendriver::ClickTopDialogControl(cDialogWynikuWalki::kClose, gone);
  }
  return r;
}

// A unit panel icon clicked until `done` holds; the panel shown first by its
// button on the information bar.
template <typename F>
bool ClickPanelIcon(int id, F done) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (WaitUnderGameLock([] { return g_UnitPanel && !g_UnitPanel->hidden; }, 5)) break;
    PushClick(324, 728);
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      CDXUTControl* icon = g_UnitPanel ? g_UnitPanel->dialog.FindControl(id) : nullptr;
      if (!icon || !icon->IsEnabled()) return false;
      x = g_UnitPanel->dialog.x + icon->x + icon->width / 2;
      y = g_UnitPanel->dialog.y + icon->y + icon->height / 2;
    }
    PushClick(x, y);
    if (WaitUnderGameLock(done, 30)) return true;
  }
  return false;
}

// The marked hex `pick` likes best (the lowest score), or (-1, -1).
template <typename F>
std::pair<int, int> BestMarkedHex(int32_t mark, F score) {
  cGameLockGuard lock;
  std::pair<int, int> best{-1, -1};
  int bestScore = 0;
  for (const sHex& h : g_Game->map->hexes) {
    if (!(h.markBits & mark)) continue;
    const int s = score(h);
    if (s >= 0 && (best.first < 0 || s < bestScore)) {
      best = {h.x, h.y};
      bestScore = s;
    }
  }
  return best;
}

// The fleets dialog of the node opened by a click on its port or its own
// marker, the ship's row clicked and then the order's button, until the
// dialog hides for the pick of a target.
bool GiveFleetOrder(int nodeId, const cJednostkaMorska* ship, int button, int mode) {
  int x = -1, y = -1;
  {
    cGameLockGuard lock;
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId);
    if (!node) return false;
    x = node->isSeaZone ? node->ownMarkerX : node->mainHexX;
    y = node->isSeaZone ? node->ownMarkerY : node->mainHexY;
  }
  for (int attempt = 0; attempt < 4 && !WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
    screendriver::CenterAndClickHex(x, y);
  const auto onlyShip = [ship] {
    const cDialogFlot* d = screendriver::ShownTopDialog<cDialogFlot>();
    return d && d->selectedShips.size() == 1 && d->selectedShips.front() == ship;
  };
  for (int attempt = 0; attempt < 4 && !WaitUnderGameLock(onlyShip, 20); ++attempt) {
    int rx = -1, ry = -1;
    {
      cGameLockGuard lock;
      cDialogFlot* d = screendriver::ShownTopDialog<cDialogFlot>();
      if (!d || d->selectedFleets.size() != 1 || d->selectedFleets.front() != ship->fleet) return false;
      auto* list = static_cast<CDXUTListBox*>(d->dialog.FindControlOfType(kFleetsShipList, kControlListBox));
      const auto& ships = ship->fleet->ships;
      int row = -1;
      for (size_t i = 0; i < ships.size(); ++i)
        if (ships[i] == ship) row = static_cast<int>(i);
      if (!list || row < 0 || row >= list->GetRowCount()) return false;
      rx = d->dialog.x + list->rowsRect.left + 20;
      ry = d->dialog.y + list->rowsRect.top + (row - list->scrollBar.GetTrackPos()) * list->rowHeight +
           list->rowHeight / 2;
    }
    PushClick(rx, ry);
  }
  if (!WaitUnderGameLock(onlyShip, 1)) return false;
  return screendriver::ClickTopDialogControl(button, [mode] {
    return g_Game->controller.orderMode == mode && TopDialog.load() && !TopDialog.load()->dialog.GetVisible();
  });
}

// Clicks the target until `done` holds.
template <typename F>
bool ClickTarget(std::pair<int, int> at, F done) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    screendriver::CenterAndClickHex(at.first, at.second);
    if (WaitUnderGameLock(done, 50)) return true;
  }
  return false;
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
std::string U(const std::wstring& w) { return text::WideToUtf8(w); }

// The numbers of a memo's lines that begin "Lost " and name strength points,
// added up; and its "Losses in all" in strength points, or -1.
std::pair<double, double> StrengthLinesAndTotal(const std::wstring& memo) {
  double lines = 0.0, total = -1.0;
  size_t at = 0;
  while (at < memo.size()) {
    size_t end = memo.find(L'\n', at);
    if (end == std::wstring::npos) end = memo.size();
    const std::wstring line = memo.substr(at, end - at);
    at = end + 1;
    double v = 0.0;
    if (line.starts_with(L"Lost ") && line.find(L" strength points") != std::wstring::npos &&
        std::swscanf(line.c_str(), L"Lost %lf", &v) == 1)
      lines += v;
    if (std::swscanf(line.c_str(), L"Losses in all: %lf strength points", &v) == 1 &&
        line.find(L"strength points") != std::wstring::npos)
      total = v;
  }
  return {lines, total};
}

// The memo's "Losses in all" line, without its line end; empty when none.
std::wstring TotalLine(const std::wstring& memo) {
  const size_t at = memo.find(L"Losses in all: ");
  if (at == std::wstring::npos) return {};
  return memo.substr(at, memo.find(L'\n', at) - at);
}

struct sSeen {
  sResult bombing, carrier, shore;
  int fighterBefore = 0, fighterAfter = 0;
  int shipBefore = 0, shipAfter = 0;
  std::wstring target;  // how the result should name the bombarded unit
  std::wstring bomber, fighter;  // the interception's two units, named as its lines name them
};

TEST(StrikeResultsOnScreen, EachSideCountsItsLossesInItsOwnUnitAndABombardmentNamesItsTarget) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // Results wait for the player; the fleets dialog comes back at once.
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\nHumanReconAfter=0\r\nAICombatResult=0\r\n");
  const fs::path scenario = fs::path(log.dir().path()) / "data" / "scenarios" / "Europe1939";
  ASSERT_NO_FATAL_FAILURE(FixTheDice(scenario));
  // The Baltic transport stays in port with the High Seas Fleet: the
  // cruiser Schleswig-Holstein is the one German ship in the North Sea.
  ASSERT_NO_FATAL_FAILURE(
      ReplaceOnce(scenario / "naval_units.csv", "22;Baltic Transport 1;1;44;8;", "22;Baltic Transport 1;1;44;6;"));
  // The Ark Royal a hit point short of full: a damaged carrier strikes with
  // nothing to answer, so the cruiser's return fire, a die of the main
  // thread that the clock seeds, cannot cost it a hit point.
  ASSERT_NO_FATAL_FAILURE(
      ReplaceOnce(scenario / "naval_units.csv", "3;HMS Ark Royal;3;40;1;6;6;", "3;HMS Ark Royal;3;40;1;5;6;"));
  // A German division on the North Sea coast, within reach of the guns.
  ASSERT_NO_FATAL_FAILURE(
      ReplaceOnce(scenario / "land_units.csv", "22;14th Infantry Division;1;33;19;", "22;14th Infantry Division;1;31;19;"));

  std::atomic<int> steps{0};
  sSeen seen;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!p.StartHotSeatWithTheUnitedKingdom() || !TurnReady(kGermany)) return;
    steps = 1;

    // Germany: a bomber on the Polish division nearest a Polish fighter
    // that reaches it.
    cJednostkaLotnicza *bomber = nullptr, *fighter = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->airUnits) {
        if (u->country == kGermany && u->type == UNIT_TACTICAL_BOMBER && u->IsOnMap() && !u->commander) bomber = u.get();
        if (u->country == kPoland && u->type == UNIT_FIGHTER && u->IsOnMap()) fighter = u.get();
      }
      if (!bomber || !fighter) return;
      seen.bomber = bomber->name + L" (" + g_Game->GetCountryName(kGermany) + L")";
      seen.fighter = fighter->name + L" (" + g_Game->GetCountryName(kPoland) + L")";
    }
    if (!screendriver::SelectByClick(bomber)) return;
    if (!ClickPanelIcon(kPanelBombard, [] { return g_Game->controller.orderMode == ORDER_AIR_BOMBARDMENT; })) return;
    const auto division = BestMarkedHex(kMarkBombard, [&](const sHex& h) {
      if (!h.unit || h.unit->country != kPoland || h.unit->category != UNIT_CATEGORY_LAND) return -1;
      const int d = HexDistance(h.x, h.y, fighter->x, fighter->y);
      return d <= fighter->GetOperationalRange() ? d : -1;
    });
    if (division.first < 0) return;
    {
      cGameLockGuard lock;
      seen.fighterBefore = fighter->strength;
    }
    if (!ClickTarget(division, [] { return screendriver::ShownTopDialog<cDialogWynikuWalki>() != nullptr; })) return;
    seen.bombing = ReadAndClose(true);
    {
      cGameLockGuard lock;
      seen.fighterAfter = fighter->strength;
    }
    if (!seen.bombing.closed) return;
    steps = 2;

    if (!screendriver::EndTurnOf(kGermany) || !TurnReady(kUnitedKingdom)) return;
    steps = 3;

    // The Kingdom: the Ark Royal's strike from Scapa Flow on the North Sea.
    cJednostkaMorska *carrier = nullptr, *cruiser = nullptr, *gunship = nullptr;
    int scapaFlow = 0;
    {
      cGameLockGuard lock;
      for (const auto& s : g_Game->navalUnits) {
        if (s->name == L"HMS Ark Royal") carrier = s.get();
        if (s->name == L"Schleswig-Holstein") cruiser = s.get();
        if (s->name == L"HMS Renown") gunship = s.get();
      }
      if (!carrier || !carrier->fleet || !cruiser || !gunship || !gunship->fleet) return;
      if (gunship->fleet->seaNode != kNorthSea || cruiser->fleet->seaNode != kNorthSea) return;
      seen.shipBefore = cruiser->hitPoints;
      scapaFlow = carrier->fleet->seaNode;
    }
    if (!GiveFleetOrder(scapaFlow, carrier, kFleetsAirStrike, ORDER_AIR_BOMBARDMENT)) return;
    const auto northSea = BestMarkedHex(kMarkFleetSeaTarget, [](const sHex& h) {
      if (h.IsLand() || h.seaNode != kNorthSea) return -1;
      const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(kNorthSea);
      return HexDistance(h.x, h.y, node->mainHexX, node->mainHexY);
    });
    if (northSea.first < 0) return;
    if (!ClickTarget(northSea, [carrier] { return carrier->airstrikeDone; })) return;
    seen.carrier = ReadAndClose(false);
    {
      cGameLockGuard lock;
      seen.shipAfter = cruiser->hitPoints;
    }
    if (!seen.carrier.closed) return;
    // The fleets dialog came back; the player shuts it.
    if (!WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogFlot>() != nullptr; }, 50)) return;
    for (int attempt = 0; attempt < 5 && !WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 20); ++attempt)
      PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    steps = 4;

    // The squadron in the North Sea fires on the German unit nearest the sea's middle.
    if (!GiveFleetOrder(kNorthSea, gunship, kFleetsShoreBombardment, ORDER_SHORE_BOMBARDMENT)) return;
    const auto coast = BestMarkedHex(kMarkFleetLandTarget, [](const sHex& h) {
      if (!h.unit || h.unit->country != kGermany) return -1;
      const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(kNorthSea);
      return HexDistance(h.x, h.y, node->mainHexX, node->mainHexY);
    });
    if (coast.first < 0) return;
    {
      cGameLockGuard lock;
      const cJednostka* unit = g_Game->map->GetHex(coast.first, coast.second)->unit;
      seen.target = FormatTextOf("report_shore_bombardment_target", GetUnitTypeText(unit->type), unit->name,
                                 g_Game->GetCountryName(unit->country));
    }
    if (!ClickTarget(coast, [gunship] { return gunship->shoreBombardmentDone; })) return;
    seen.shore = ReadAndClose(true);
    if (!seen.shore.closed) return;
    steps = 5;
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 5) screendriver::PrintLogTail(log);
  ASSERT_GE(steps.load(), 2) << "1 Germany's turn, 2 the bombing";

  // The bombing: the fighter lost its point and the bombs took some more.
  // Each side's total adds the strength points its lines name.
  const sResult& bombing = seen.bombing;
  EXPECT_EQ(seen.fighterAfter, seen.fighterBefore - 1) << "the interception was fought";
  EXPECT_TRUE(Has(bombing.defender, L"Lost 1.00 strength points in the interception\n")) << U(bombing.defender);
  // Each side's interception line names the other unit and its measure, as
  // every other line names its unit.
  EXPECT_TRUE(Has(bombing.attacker, L"; the interceptor, " + seen.fighter + L", lost 1.00 strength points\n"))
      << U(bombing.attacker);
  EXPECT_TRUE(Has(bombing.defender, L"; the intercepted unit, " + seen.bomber + L", lost ")) << U(bombing.defender);
  for (const std::wstring* memo : {&bombing.attacker, &bombing.defender}) {
    const auto [lines, total] = StrengthLinesAndTotal(*memo);
    EXPECT_GE(total, 0.0) << U(*memo);
    EXPECT_NEAR(total, lines, 0.011) << U(*memo);
    EXPECT_FALSE(Has(*memo, L"hit point")) << U(*memo);
  }

  ASSERT_GE(steps.load(), 4) << "3 the Kingdom's turn, 4 the carrier's strike";
  // The carrier's strike: the cruiser lost one hit point, singular, beside
  // whatever the interceptor lost in strength points; the carrier lost
  // nothing and reads it in hit points.
  const sResult& strike = seen.carrier;
  EXPECT_EQ(seen.shipAfter, seen.shipBefore - 1);
  EXPECT_TRUE(Has(strike.defender, L"Hit points lost: 1")) << U(strike.defender);
  EXPECT_TRUE(TotalLine(strike.defender).ends_with(L" 1 hit point")) << U(strike.defender);
  if (const auto [lines, total] = StrengthLinesAndTotal(strike.defender); total >= 0.0) {
    EXPECT_NEAR(total, lines, 0.011) << U(strike.defender);
  }
  EXPECT_EQ(TotalLine(strike.attacker), L"Losses in all: 0 hit points") << U(strike.attacker);
  // The carrier's own losses are in hit points; only the line that names
  // the fighter which intercepted it counts the fighter's in strength points.
  std::wstring ownLines = strike.attacker;
  const size_t clause = ownLines.find(L"; the interceptor, ");
  EXPECT_NE(clause, std::wstring::npos) << U(strike.attacker);
  if (clause != std::wstring::npos) ownLines.erase(clause, ownLines.find(L'\n', clause) - clause);
  EXPECT_FALSE(Has(ownLines, L"strength point")) << U(strike.attacker);
  for (const std::wstring* memo : {&strike.attacker, &strike.defender}) {
    EXPECT_FALSE(Has(*memo, L" 1 hit points")) << U(*memo);
  }

  ASSERT_EQ(steps.load(), 5) << "5 the shore bombardment";
  // The bombardment names the unit it hit to both sides; the fleet lost
  // nothing and reads it in hit points.
  const sResult& shore = seen.shore;
  ASSERT_FALSE(seen.target.empty());
  EXPECT_TRUE(Has(shore.attacker, seen.target.c_str())) << U(shore.attacker);
  EXPECT_TRUE(Has(shore.defender, seen.target.c_str())) << U(shore.defender);
  EXPECT_EQ(TotalLine(shore.attacker), L"Losses in all: 0 hit points") << U(shore.attacker);
}

}  // namespace strikescreen
