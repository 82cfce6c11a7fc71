// Units, ships, fleets and commanders that events bring into the demo game
// are saved and load back as they were: every creation effect's record is
// one the saved-game tables hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "events/event_records.h"
#include "files/fatal_catch.h"
#include "files/game_lifetime.h"
#include "files/game_loader.h"
#include "files/game_saver.h"
#include "platform/text.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_saving.h"
#include "world/game_screens.h"
#include "world/map.h"

namespace {

namespace fs = std::filesystem;

// The demo scenario that SetUp copies into each test's capture directory; SetUp first asserts that
// its map.hxm exists.
const fs::path kEvSaveDemo = fs::path(CORVANEL_BINARY_DIR) / "game/data/scenarios/Europe1939";

// A fixed clock handed to SetSaveClock, so the save writes the same time on every run. tm_year
// counts from 1900 and tm_mon from zero, and every field not set stays zero.
std::tm EvSaveClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  return t;
}

// Loads under a fatal-exit catcher. A fatal exit during loading returns its code, while a load
// that finishes returns -1, so every caller asserts -1.
int EvSaveLoad(eGameFolder where, const std::wstring& name) {
  testutil::CatchFatalExit catcher;
  try {
    LoadGame(MakeLoadRequest(where, name));
  } catch (const testutil::FatalExitCalled& e) {
    return e.code;
  }
  return -1;
}

sEventEffect EvSaveEffect(const wchar_t* method, std::vector<int> params, const wchar_t* name) {
  sEventEffect e;
  e.line = 7;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  e.paramString[0] = name;
  return e;
}

// Each dynamic_cast that matches appends the fields of that class, so a unit's row grows with each
// class it belongs to. Transport, fleet and cargo are written by id, with -1 for none, so rows
// still compare equal after the loader rebuilds those pointers.
std::wstring EvSaveUnitRow(const wchar_t* where, const cUnit& u) {
  std::wstring row = text::Format(L"%s id=%d %s c=%d t=%d (%d,%d) r=%d", where, u.id, u.name, u.country, u.type, u.x,
                                  u.y, u.inReserve ? 1 : 0);
  if (auto* j = dynamic_cast<const cJednostka*>(&u))
    row += text::Format(L" lv=%d s=%d sup=%d ap=%d", j->level, j->strength, j->supply, j->actionPoints);
  if (auto* l = dynamic_cast<const cJednostkaLadowa*>(&u))
    row += text::Format(L" on=%d fz=%d", l->transporter ? l->transporter->id : -1, l->freezeCounter);
  if (auto* m = dynamic_cast<const cMulberry*>(&u)) row += text::Format(L" months=%d", m->monthsLeft);
  if (auto* s = dynamic_cast<const cJednostkaMorska*>(&u))
    row += text::Format(L" hp=%d/%d fleet=%d cargo=%d", s->hitPoints, s->maxHitPoints, s->fleet ? s->fleet->id : -1,
                        s->carriedUnit ? s->carriedUnit->id : -1);
  return row;
}

// Every unit, fleet and commander of the game in a sorted text form: what a
// save must keep, whatever order the loader rebuilds its lists in.
std::vector<std::wstring> EvSaveSnapshot(const cGame& g) {
  std::vector<std::wstring> rows;
  for (const auto& u : g.landUnits) rows.push_back(EvSaveUnitRow(L"map", *u));
  for (const auto& u : g.landUnitsOnTransports) rows.push_back(EvSaveUnitRow(L"cargo", *u));
  for (const auto& u : g.landUnitsOnAmphibious) rows.push_back(EvSaveUnitRow(L"amphibious", *u));
  for (const auto& u : g.airUnits) rows.push_back(EvSaveUnitRow(L"air", *u));
  for (const auto& u : g.reservePool) rows.push_back(EvSaveUnitRow(L"pool", *u));
  for (const auto& u : g.navalUnits) rows.push_back(EvSaveUnitRow(L"sea", *u));
  for (const auto& u : g.navalReservePool) rows.push_back(EvSaveUnitRow(L"navalpool", *u));
  for (const auto& f : g.fleets) {
    std::wstring ships;
    for (const cJednostkaMorska* s : f->ships) ships += text::Format(L"%d,", s->id);
    rows.push_back(text::Format(L"fleet id=%d %s c=%d node=%d order=%d dest=%d inv=(%d,%d) ships=%s", f->id, f->name,
                                f->country, f->seaNode, f->aiOrder, f->aiDestinationNode, f->invasionHexX,
                                f->invasionHexY, ships));
  }
  for (const auto& c : g.commanders)
    rows.push_back(text::Format(L"commander id=%d %s c=%d skill=%d exp=%d type=%d state=%d", c->id, c->name, c->country,
                                c->skill, c->experience, c->type, c->state));
  // Duplicate rows are kept, so two identical units still count as two rows on both sides of the
  // comparison.
  std::sort(rows.begin(), rows.end());
  return rows;
}

class EventUnitsSave : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kEvSaveDemo / "map.hxm")) << "the game folder is built with the tests";
    // fs::copy does not create the missing parents of its target, so create_directories runs
    // first. The recursive option brings the scenario's subfolders too.
    fs::create_directories(log_.dir().path() / "data/scenarios");
    fs::copy(kEvSaveDemo, log_.dir().path() / "data/scenarios/Europe1939", fs::copy_options::recursive);
    SetGameScreens(&screens_);
    SetSaveClock(&EvSaveClock);
  }
  // Undoes SetUp in reverse order. The screens pointer is cleared last because screens_ is
  // destroyed with the fixture.
  void TearDown() override {
    SetSaveClock(nullptr);
    DeleteTheGame();
    SetGameScreens(nullptr);
  }

  testutil::LogCapture log_;
  cGameScreens screens_;
};

TEST_F(EventUnitsSave, EveryCreatedUnitFleetAndCommanderLoadsBackAsItWas) {
  ASSERT_EQ(EvSaveLoad(eGameFolder::Scenario, L"Europe1939"), -1);
  cGame& game = *g_Game;
  cMap& map = *game.map;
  const int c = 1;
  // Free land hexes of the country, inland and coastal, and its sea: an open
  // zone and a port it holds.
  std::vector<const sHex*> inland, coastal;
  // Water, occupied hexes and hexes country c does not control are skipped. Every other hex goes
  // to coastal or inland.
  for (const sHex& h : map.hexes) {
    if (!h.IsLand() || h.unit || h.controller != c) continue;
    (h.IsCoastalLand() ? coastal : inland).push_back(&h);
  }
  // The effects below use inland[0..2] and coastal[0..1].
  ASSERT_GE(inland.size(), 4u);
  ASSERT_GE(coastal.size(), 2u);
  int zone = 0, port = 0;
  // zone is the first open-sea node. port is the first non-zone node whose main hex is on the map
  // and controlled by c. Because 0 marks "not found yet", a node with id 0 is never picked.
  for (const sWezelGrafuMorz& n : game.seaGraph.nodes) {
    if (!zone && n.isSeaZone == 1) zone = n.id;
    if (!port && n.isSeaZone == 0 && map.IsInside(n.mainHexX, n.mainHexY) &&
        map.GetHex(n.mainHexX, n.mainHexY)->controller == c)
      port = n.id;
  }
  ASSERT_TRUE(zone && port);
  const size_t before = EvSaveSnapshot(game).size();

  const std::vector<sEventEffect> effects = {
      EvSaveEffect(L"Hex.AddLandUnit", {inland[0]->x, inland[0]->y, c, 4, 2, 80}, L"Event Panzer"),
      EvSaveEffect(L"Hex.AddLandUnit", {-1, -1, c, 1, 1, 100}, L"Event Reserve"),
      EvSaveEffect(L"Hex.AddUnitAndPassControlOverHexIfEmpty", {inland[1]->x, inland[1]->y, c, 6, 1, 90}, L"Event Para"),
      EvSaveEffect(L"Hex.AddAirUnit", {c, inland[2]->x, inland[2]->y, 20, 1, 8}, L"Event Fighters"),
      EvSaveEffect(L"Hex.AddAirUnit", {c, -1, -1, 22, 1, 8}, L"Event Bombers"),
      // The hex is taken by now: to the pool, with no hex the loader would refuse.
      EvSaveEffect(L"Hex.AddAirUnit", {c, inland[0]->x, inland[0]->y, 21, 1, 8}, L"Event Stukas"),
      EvSaveEffect(L"Hex.AddNavalUnit", {c, 43}, L"Event U-boat"),
      EvSaveEffect(L"SeaNode.AddNavalUnit", {zone, c, 42, 2}, L"Event Cruiser"),
      EvSaveEffect(L"SeaNode.AddNavalUnit", {port, c, 41}, L"Event Battleship"),
      EvSaveEffect(L"SeaNode.AddLandUnit", {zone, 44, c, 0, 1, 100}, L"Event Convoy Corps"),
      EvSaveEffect(L"SeaNode.AddLandUnitWithDest", {zone, 45, c, 2, 1, 100, port, 1}, L"Event Raid"),
      EvSaveEffect(L"SeaNode.AddLandingLandUnit", {zone, 45, c, 0, 1, 100, coastal[0]->x, coastal[0]->y},
                   L"Event Landing"),
      EvSaveEffect(L"Hex.AddMulberry", {c, coastal[1]->x, coastal[1]->y}, L"Event Harbour"),
      EvSaveEffect(L"Commander.AddNew", {c, 4, 2}, L"Event General"),
  };
  // A fixed seed, so anything the effects draw at random comes out the same on every run.
  SeedRandom(5);
  // The effects run in list order. The Stukas effect depends on this, because by then the Panzer
  // created earlier holds inland[0].
  for (const sEventEffect& e : effects) e.Execute();
  const std::vector<std::wstring> made = EvSaveSnapshot(game);
  // At least a row per unit made, and the fleet that the raid always founds.
  EXPECT_GE(made.size(), before + 18) << "every effect made its unit";

  ASSERT_TRUE(GameSaving().SaveGame(L"Created", true));
  // The snapshot reads through g_Game again rather than through the game reference taken before
  // the load.
  ASSERT_EQ(EvSaveLoad(eGameFolder::Save, L"Created"), -1);
  const std::vector<std::wstring> loaded = EvSaveSnapshot(*g_Game);
  EXPECT_EQ(loaded, made);
  // On a mismatch, binary_search over the two sorted vectors reports each row the load lost and
  // each row it added, each as its own failure in UTF-8.
  if (loaded != made) {
    for (const std::wstring& row : made)
      if (!std::binary_search(loaded.begin(), loaded.end(), row)) ADD_FAILURE() << "lost: " << text::WideToUtf8(row);
    for (const std::wstring& row : loaded)
      if (!std::binary_search(made.begin(), made.end(), row)) ADD_FAILURE() << "got: " << text::WideToUtf8(row);
  }
}

}  // namespace
