// fleets.csv and naval_units.csv, the check that every ship at sea has its
// fleet, and the game's id counters taken from the ids in use.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "platform/text.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/game.h"
#include "world/scenario_info.h"

namespace tables {

namespace {

constexpr size_t kFleetFields = 11;
constexpr size_t kShipFields = 14;

// The ship's index in its fleet's list; -1 in the pool or without a fleet.
int PlaceInFleet(const cJednostkaMorska& s, bool inPool) {
  if (inPool || !s.fleet) return -1;
  const auto& ships = s.fleet->ships;
  const auto it = std::find(ships.begin(), ships.end(), &s);
  return it == ships.end() ? -1 : static_cast<int>(it - ships.begin());
}

void WriteShipRow(cTableWriter& w, const cJednostkaMorska& s, bool inPool) {
  w.NewLine();
  w.Int(s.id);
  w.Name(s.name);
  w.Int(s.country);
  w.Int(s.type);
  w.Int(inPool ? -1 : (s.fleet ? s.fleet->id : s.fleetId));
  w.Int(s.hitPoints);
  w.Int(s.maxHitPoints);
  w.Int(inPool || !s.commander ? -1 : s.commander->id);
  w.Int(s.inReserve);
  w.Int(s.shoreBombardmentDone);
  w.Int(s.airstrikeDone);
  w.Int(s.availableInTurns);
  w.Int(s.reconDone);
  w.Int(s.canBeRepaired);
  w.Int(s.lastImpulseInPort);
  w.Int(PlaceInFleet(s, inPool));
  // The last column has no ';' after it.
  w.Raw(FormatInt(inPool ? -1 : s.commanderInRange));
}

template <typename Container>
int HighestId(const Container& c, int start) {
  int best = start;
  for (const auto& p : c) best = std::max(best, static_cast<int>(p->id));
  return best;
}

int HighestConvoyId(const cGame& game) {
  int highest = 0;
  if (!game.convoyManager) return highest;
  for (const auto& list : game.convoyManager->convoys)
    for (const sConvoy& c : list) highest = std::max(highest, c.id);
  return highest;
}

}  // namespace

// ---------------------------------------------------------------------------
// fleets.csv

void LoadFleets(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"fleets.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z jednostkami morskimi ze ścieżką..."});
  detail::DestroyAll(game.fleets);
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kFleetFields) continue;
    auto f = std::make_unique<cFleet>();
    f->id = ParseInt(reader.Field(0));
    f->name = ParseName(reader.Field(1));
    f->country = ParseInt(reader.Field(2));
    f->seaNode = ParseInt(reader.Field(3));
    f->formation = ParseInt(reader.Field(4));
    f->moved = ParseBool(reader.Field(5));
    f->aiOrder = ParseInt(reader.Field(6));
    f->aiDestinationNode = ParseInt(reader.Field(7));
    f->invasionHexX = ParseInt(reader.Field(8));
    f->invasionHexY = ParseInt(reader.Field(9));
    f->active = ParseBool(reader.Field(10));
    LogF(L"Added fleet %s (ID=%i CountryID=%i Location=%i)", f->name, f->id, f->country, f->seaNode);
    game.fleets.emplace_back(f.release());
  }
}

bool WriteFleets(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"fleets.csv"))) return false;
  w.Header(L"#Fleets");
  w.Header(
      L"#ID;Name;Country ID;Sea node ID;Formation [0=regular 1=raiders];Has Moved? [0=false 1=true];Order "
      L"(AI);Destination sea node ID (AI);Invasion hex X(AI);Invasion hex Y (AI);Is active? [0=false 1=true]");
  for (const auto& f : game.fleets) {
    w.NewLine();
    w.Int(f->id);
    w.Name(f->name);
    w.Int(f->country);
    w.Int(f->seaNode);
    w.Int(f->formation);
    w.Int(f->moved);
    w.Int(f->aiOrder);
    w.Int(f->aiDestinationNode);
    w.Int(f->invasionHexX);
    w.Int(f->invasionHexY);
    w.Int(f->active);
  }
  return w.Close();
}

// ---------------------------------------------------------------------------
// naval_units.csv

void LoadNavalUnits(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"naval_units.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z jednostkami morskimi ze ścieżką..."});
  detail::DestroyAll(game.navalUnits);
  while (!reader.AtEnd()) {
    const size_t fields = reader.ReadRecord(false);
    if (fields < kShipFields) continue;
    auto s = std::make_unique<cJednostkaMorska>();
    auto col = [&](size_t i) { return ParseInt(reader.Field(i)); };
    s->id = col(0);
    s->SetName(ParseName(reader.Field(1)));
    s->country = col(2);
    s->SetType(col(3));
    s->fleetId = col(4);
    s->hitPoints = col(5);
    s->maxHitPoints = col(6);
    s->commander = game.FindCommander(col(7));
    s->inReserve = ParseBool(reader.Field(8));
    s->shoreBombardmentDone = ParseBool(reader.Field(9));
    s->airstrikeDone = ParseBool(reader.Field(10));
    s->availableInTurns = col(11);
    s->reconDone = ParseBool(reader.Field(12));
    s->canBeRepaired = ParseBool(reader.Field(13));
    if (fields > kShipFields) s->lastImpulseInPort = col(14);
    if (fields > kShipFields + 1) s->placeInFleet = col(15);
    s->commanderInRange = fields > kShipFields + 2 ? col(16) : kInRangeNotSaved;
    s->carriedUnit = nullptr;
    s->marked = false;
    s->mayFire = false;
    s->movedInBattle = false;
    s->fleetActiveInBattle = false;
    LogF(L"Naval unit %s (ID=%i CountryID=%i) added", s->name, s->id, s->country);
    if (s->commander) s->commander->unit = s.get();
    game.navalUnits.emplace_back(s.release());
  }
}

bool WriteNavalUnits(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"naval_units.csv"))) return false;
  w.Header(L"#Naval units");
  w.Header(
      L"#ID;Name;Country ID;Type;Fleet ID;HP;Max HP;Commander ID (-1 = no commander assigned);In reserve [0=false "
      L"1=true];Shore bombardment done? [0=false 1=true];Airstrike done? [0=false 1=true];Available in turns;Recon "
      L"done? [0=false 1=true] ;Can be repaired? [0=false 1=true];Last turn in port;Place in fleet;Commander in range ID (-1=none)");
  w.Header(L"#On map");
  for (const auto& s : game.navalUnits) WriteShipRow(w, *s, false);
  w.Header(L"#In reserve");
  for (const auto& s : game.navalReservePool) WriteShipRow(w, *s, true);
  return w.Close();
}

// ---------------------------------------------------------------------------
// After loading

void LinkShipsToFleets(cGame& game) {
  for (const auto& ship : game.navalUnits) {
    bool found = false;
    for (const auto& fleet : game.fleets) {
      if (fleet->id != ship->fleetId) continue;
      fleet->ships.push_back(detail::Raw(ship));
      ship->fleet = detail::Raw(fleet);
      LogF(detail::Key("%s_belongs_to_fleet_%s"), ship->name, fleet->name);
      found = true;
    }
    if (!found) {
      LogF(L"Data integrity error: %s belongs to fleet id=%i, but no such fleet exists", ship->name, ship->fleetId);
      FatalLoadExit();
    }
  }
  // A save gives each ship its place in its fleet; the ships without one
  // (a scenario's) follow in the list's order.
  const auto place = [](const cJednostkaMorska* s) { return s->placeInFleet < 0 ? INT_MAX : s->placeInFleet; };
  for (const auto& fleet : game.fleets) {
    std::stable_sort(fleet->ships.begin(), fleet->ships.end(),
                     [&](const cJednostkaMorska* a, const cJednostkaMorska* b) { return place(a) < place(b); });
  }
}

namespace {

// The game's id counters: for each, the table whose ids it follows, its key
// in a save's Info.ini, and what it numbers.
enum eIdCounter { kFleetIds, kShipIds, kLandUnitIds, kAirUnitIds, kConvoyIds, kCounterCount };
struct sIdCounter {
  int32_t cGame::*counter;
  int sInfoIniData::*saved;
  const wchar_t* key;
  const wchar_t* table;
  const wchar_t* what;
};
constexpr sIdCounter kIdCounters[kCounterCount] = {
    {&cGame::lastFleetId, &sInfoIniData::lastFleetId, L"Save/LastFleetId", L"fleets.csv", L"fleet"},
    {&cGame::lastNavalUnitId, &sInfoIniData::lastNavalUnitId, L"Save/LastNavalUnitId", L"naval_units.csv",
     L"ship"},
    {&cGame::lastLandUnitId, &sInfoIniData::lastLandUnitId, L"Save/LastLandUnitId", L"land_units.csv",
     L"land unit"},
    {&cGame::lastAirUnitId, &sInfoIniData::lastAirUnitId, L"Save/LastAirUnitId", L"air_units.csv", L"air unit"},
    {&cGame::lastConvoyId, &sInfoIniData::lastConvoyId, L"Save/LastConvoyId", L"convoys.csv", L"convoy"},
};

// For each counter: the highest id in use, and the counter a scenario
// starts from (wide, so that no sum wraps round).
struct sIdsInUse {
  int highest[kCounterCount] = {};
  int64_t start[kCounterCount] = {};
};

sIdsInUse IdsInUse(const cGame& game) {
  int land = 0, air = 0;
  for (const auto& u : game.reservePool) {
    if (u->category == UNIT_CATEGORY_LAND) land = std::max(land, static_cast<int>(u->id));
    if (u->category == UNIT_CATEGORY_AIR) air = std::max(air, static_cast<int>(u->id));
  }
  land = HighestId(game.landUnits, land);
  land = HighestId(game.landUnitsOnAmphibious, HighestId(game.landUnitsOnTransports, land));
  air = HighestId(game.airUnits, air);
  const int convoy = HighestConvoyId(game);

  sIdsInUse in;
  in.highest[kFleetIds] = HighestId(game.fleets, 0);
  in.start[kFleetIds] = game.fleets.empty() ? 1 : int64_t{HighestId(game.fleets, INT_MIN)} + 1;
  in.highest[kShipIds] = HighestId(game.navalReservePool, HighestId(game.navalUnits, 0));
  // The last ship's id + 1, raised to the pool's highest, then one more,
  // which leaves a gap of one after the ships at sea. No ship anywhere
  // gives 1.
  const int64_t afterShips = game.navalUnits.empty() ? 0 : int64_t{HighestId(game.navalUnits, INT_MIN)} + 1;
  in.start[kShipIds] = std::max<int64_t>(afterShips, HighestId(game.navalReservePool, INT_MIN)) + 1;
  in.highest[kLandUnitIds] = land;
  in.start[kLandUnitIds] = int64_t{land} + 1;
  in.highest[kAirUnitIds] = air;
  in.start[kAirUnitIds] = int64_t{air} + 1;
  in.highest[kConvoyIds] = convoy;
  in.start[kConvoyIds] = int64_t{convoy} + 1;
  return in;
}

// Sets the counters from the ids in use, or from those a save kept, by the
// rule the step and the saver share: whatever counter play can reach loads.
void SetIdCounters(cGame& game, const sInfoIniData* saved) {
  const sIdsInUse in = IdsInUse(game);
  for (int i = 0; i < kCounterCount; ++i) {
    const sIdCounter& c = kIdCounters[i];
    const int kept = saved ? saved->*c.saved : -1;
    int64_t counter = in.start[i];
    // A counter the save kept goes on from where it was; one below an id in
    // use (a hand-edited save) is raised to it, so no id is given twice.
    if (IsIdCounter(kept)) {
      counter = std::max(kept, in.highest[i]);
    } else if (kept != -1) {
      LogF(L"WARNING: Info.ini holds %s %i, which is no id counter; it is taken from the ids in %s", c.key, kept,
           c.table);
    }
    game.*c.counter = IdCounterFrom(counter);
  }
}

}  // namespace

void ComputeIdCounters(cGame& game) {
  const auto byId = [](const auto& a, const auto& b) { return a->id < b->id; };
  game.fleets.sort(byId);
  game.navalUnits.sort(byId);
  SetIdCounters(game, nullptr);
}

void ComputeIdCounters(cGame& game, const sInfoIniData& saved) { SetIdCounters(game, &saved); }

}  // namespace tables
