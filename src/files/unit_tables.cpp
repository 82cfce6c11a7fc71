// land_units.csv and air_units.csv: every land unit (Mulberry harbours
// included) and every air unit, wherever it is.
#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "platform/text.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"

namespace tables {

namespace {

// Columns 0 to 32 that every land record must have; a shorter record is skipped. Columns 33 to 35
// are a save's extras, read by ReadSavedState only when present.
constexpr size_t kLandFields = 33;
// Columns 0 to 18 of an air record; column 19, the commander in range, is read only when the
// record has it.
constexpr size_t kAirFields = 19;

// The records a table left out, listed in the log and told once to the player.
void ReportInvalidEntries(const wchar_t* file, const std::vector<std::wstring>& invalid, const wchar_t* notice) {
  // An empty list gives neither a log line nor a notice, so a clean table stays silent.
  if (invalid.empty()) return;
  LogLine(text::Format(L"Invalid entries from %s:", file));
  for (const std::wstring& entry : invalid) LogLine(entry);
  // The notice comes once per table, after every left-out record has been logged.
  GameScreens().Notice(notice, file);
}

// A commander id that finds no commander (such as -1) leaves the unit with none; a commander that
// is found is pointed back at the unit, so the link runs both ways.
void AttachCommander(cGame& game, cUnit& unit, int commanderId) {
  unit.commander = game.FindCommander(commanderId);
  if (unit.commander) unit.commander->unit = &unit;
}

// Reads only the columns a harbour keeps. Its type is forced rather than read, and strength,
// supply, action points, commander and reserve are set to the fixed values below, whatever the
// record holds.
std::unique_ptr<cJednostkaLadowa> MulberryFromRecord(cGame& game, const cCsvReader& r) {
  auto m = std::make_unique<cMulberry>();
  auto col = [&](size_t i) { return ParseInt(r.Field(i)); };
  m->id = col(0);
  m->country = col(2);
  m->SetName(ParseName(r.Field(1)));
  m->x = col(3);
  m->y = col(4);
  m->SetType(UNIT_MULBERRY);
  m->category = UNIT_CATEGORY_LAND;
  m->level = col(6);
  m->wasAttacked = ParseBool(r.Field(10));
  m->transporterId = col(14);
  m->shoreBombardmentEffect = ParseFloat(r.Field(17));
  m->freezeCounter = col(18);
  m->aiOrder = col(19);
  m->aiTargetX = col(20);
  m->aiTargetY = col(21);
  m->aiUltimateTargetX = col(22);
  m->eventsEffect = col(25);
  m->turnsSinceParadrop = col(26);
  m->monthsLeft = col(27);
  // A month count of -1 is taken from the owner's rules; when the country id finds no country, the
  // game's rules are used instead.
  if (m->monthsLeft == -1) {
    const cCountry* owner = game.GetCountry(m->country);
    m->monthsLeft = (owner ? owner->rules : game.rules).Int(135, 4);
  }
  // The harbour's own setters keep its fixed values whatever they are given.
  m->SetStrength(-1);
  m->SetSupplySourceX(-1);
  m->SetSupplySourceY(-1);
  m->SetSupply(-1);
  m->SetMaxActionPoints(-1);
  // A harbour never takes a commander, so column 15 is not read for it.
  m->commander = nullptr;
  m->visibility = 6;
  m->ResetActionPoints();
  m->inReserve = false;
  m->availableInTurns = 0;
  return m;
}

// Column 27, a harbour's months, is not read for an ordinary unit; WriteLandRow writes -1 there
// for it.
std::unique_ptr<cJednostkaLadowa> LandUnitFromRecord(cGame& game, const cCsvReader& r) {
  auto u = std::make_unique<cJednostkaLadowa>();
  auto col = [&](size_t i) { return ParseInt(r.Field(i)); };
  u->id = col(0);
  u->SetName(ParseName(r.Field(1)));
  u->country = col(2);
  u->x = col(3);
  u->y = col(4);
  u->SetType(col(5));
  u->level = col(6);
  u->strength = col(7);
  u->actionPoints = col(8);
  u->attacked = ParseBool(r.Field(9));
  u->wasAttacked = ParseBool(r.Field(10));
  u->supplySourceX = col(11);
  u->supplySourceY = col(12);
  u->startingActionPoints = col(13);
  u->transporterId = col(14);
  AttachCommander(game, *u, col(15));
  u->inReserve = ParseBool(r.Field(16));
  u->shoreBombardmentEffect = ParseFloat(r.Field(17));
  u->freezeCounter = col(18);
  u->aiOrder = col(19);
  u->aiTargetX = col(20);
  u->aiTargetY = col(21);
  u->aiUltimateTargetX = col(22);
  u->aiUltimateTargetY = col(23);
  u->supply = col(24);
  u->eventsEffect = col(25);
  u->turnsSinceParadrop = col(26);
  u->turnsWithoutSupply = col(28);
  u->entrenchment = col(29);
  u->lastX = col(30);
  u->lastY = col(31);
  u->availableInTurns = col(32);
  // Only the transporter's id is kept here; the pointer stays null until carried units are moved
  // to their places later in loading.
  u->transporter = nullptr;
  u->visibility = 0;
  return u;
}

// The columns only a save has, for harbours too. A scenario's table ends
// before them: no unit has moved yet, and the commanders in range and the
// effectiveness are worked out once the map is complete.
void ReadSavedState(cJednostkaLadowa& u, const cCsvReader& r) {
  // The && short-circuits, so a missing column is never read. For example, a scenario row of 33
  // fields gives false, -2 and -1 here, while a save row of 36 fields reads all three values.
  const size_t n = r.FieldCount();
  u.movedWithoutActionPoints = n > kLandFields && ParseBool(r.Field(kLandFields));
  u.commanderInRange = n > kLandFields + 1 ? ParseInt(r.Field(kLandFields + 1)) : kInRangeNotSaved;
  u.effectiveness = n > kLandFields + 2 ? ParseInt(r.Field(kLandFields + 2)) : kEffectivenessNotSaved;
}

// Writes 36 columns in the order LoadLandUnits reads them. Column 14 comes from the transporter
// pointer, not from transporterId, so a unit whose pointer is still unset is written as -1.
void WriteLandRow(cTableWriter& w, cJednostkaLadowa& u) {
  w.NewLine();
  w.Int(u.id);
  w.Name(u.name);
  w.Int(u.country);
  w.Int(u.x);
  w.Int(u.y);
  w.Int(u.type);
  w.Int(u.level);
  w.Int(u.GetStrength());
  w.Int(u.actionPoints);
  w.Int(u.attacked);
  w.Int(u.wasAttacked);
  w.Int(u.supplySourceX);
  w.Int(u.supplySourceY);
  w.Int(u.startingActionPoints);
  w.Int(u.transporter ? u.transporter->id : -1);
  w.Int(u.commander ? u.commander->id : -1);
  w.Int(u.inReserve);
  w.Float(u.shoreBombardmentEffect);
  w.Int(u.freezeCounter);
  w.Int(u.aiOrder);
  w.Int(u.aiTargetX);
  w.Int(u.aiTargetY);
  w.Int(u.aiUltimateTargetX);
  w.Int(u.aiUltimateTargetY);
  w.Int(u.supply);
  w.Int(u.eventsEffect);
  w.Int(u.turnsSinceParadrop);
  w.Int(u.IsMulberry() ? static_cast<cMulberry&>(u).monthsLeft : -1);
  w.Int(u.turnsWithoutSupply);
  w.Int(u.entrenchment);
  w.Int(u.lastX);
  w.Int(u.lastY);
  w.Int(u.availableInTurns);
  w.Int(u.movedWithoutActionPoints);
  w.Int(u.commanderInRange);
  w.Int(u.effectiveness);
}

// Writes 20 columns in the order LoadAirUnits reads them; the commander sits in column 8 here, not
// in column 15 as in the land table.
void WriteAirRow(cTableWriter& w, cJednostkaLotnicza& u) {
  w.NewLine();
  w.Int(u.id);
  w.Name(u.name);
  w.Int(u.country);
  w.Int(u.x);
  w.Int(u.y);
  w.Int(u.type);
  w.Int(u.level);
  w.Int(u.strength);
  w.Int(u.commander ? u.commander->id : -1);
  w.Int(u.attacked);
  w.Int(u.wasAttacked);
  w.Int(u.supplySourceX);
  w.Int(u.supplySourceY);
  w.Int(u.actionPoints);
  w.Int(u.startingActionPoints);
  w.Int(u.inReserve);
  w.Int(u.supply);
  w.Int(u.reconDone);
  w.Int(u.availableInTurns);
  w.Int(u.commanderInRange);
}

}  // namespace


// ---------------------------------------------------------------------------
// land_units.csv

void LoadLandUnits(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"land_units.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z jednostkami lądowymi ze ścieżką..."});
  // Only the land list is emptied; units already in the reserve pool or on transports are left as
  // they are.
  game.landUnits.clear();
  std::vector<std::wstring> invalid;
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kLandFields) continue;
    const int id = ParseInt(reader.Field(0));
    // A repeated id is only logged; the record still loads.
    if (game.IsLandUnitIdUsed(id)) LogF(L"Blad: Numer ID=%i sie powtarza.", id);
    // The type is read ahead so that it picks the record builder and so that a harbour skips the
    // reserve check below.
    const bool mulberry = ParseInt(reader.Field(5)) == UNIT_MULBERRY;
    // A unit in the reserve pool stands on no hex: one placed on a hex as
    // well would leave the hex pointing at it once the pool lets it go. A
    // harbour is never in reserve.
    const int x = ParseInt(reader.Field(3)), y = ParseInt(reader.Field(4));
    // Either coordinate off -1 makes a reserve unit invalid. For example, a unit in reserve at (5,
    // 7) or at (-1, 3) is left out and listed as "name;5;7;country"; at (-1, -1) it loads.
    if (!mulberry && ParseBool(reader.Field(16)) && (x != -1 || y != -1)) {
      invalid.push_back(
          text::Format(L"%s;%d;%d;%d", ParseName(reader.Field(1)), x, y, ParseInt(reader.Field(2))));
      LogLine(L"Invalid entry in land_units.csv: a unit can be in reserve only if its hex is (-1, -1)");
      continue;
    }
    std::unique_ptr<cJednostkaLadowa> unit =
        mulberry ? MulberryFromRecord(game, reader) : LandUnitFromRecord(game, reader);
    // Runs for harbours and ordinary units alike, so the save-only columns are read for both.
    ReadSavedState(*unit, reader);
    game.landUnits.push_back(std::move(unit));
  }
  ReportInvalidEntries(L"land_units.csv", invalid,
                       L"There were invalid entries in land_units.csv, see ConsoleOut for details. This does not break "
                       L"the game, click OK to continue");
}

bool WriteLandUnits(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"land_units.csv"))) return false;
  w.Header(L"#Land units");
  w.Header(
      L"#ID;Name;Country ID;Hex X;Hex Y;Type;Level (1-5);Current strength (1-100);Action Points;Attacked [0=false "
      L"1=true];Was attacked [0=false 1=true];Supply source X;Supply source Y;Starting AP;TransporterID (-1=not on "
      L"transporter);CommanderID (-1=no commander assigned);InReserve [0=false 1=true];ShoreBombEffect;Freeze time;AI "
      L"- order;AI - targetX;AI - targetY;AI- ultimate target X;AI - ultimate targetY;Supply;EventsEffect;Number of "
      L"turns from last paradrop;mulberry remaining time (months);Turns without supply;Trench bonus multiplier;Last "
      L"X;Last Y;Available in turns;Moved without AP [0=false 1=true];Commander in range ID (-1=none);Effectiveness;");
  // Units on the map come first, then those on transports and on amphibious craft, then the
  // reserve pool's land units. The pool holds both kinds, and the dynamic_cast picks out the land
  // ones.
  for (const auto* list : {&game.landUnits, &game.landUnitsOnTransports, &game.landUnitsOnAmphibious}) {
    for (const auto& u : *list) WriteLandRow(w, *u);
  }
  for (const auto& u : game.reservePool) {
    if (auto* land = dynamic_cast<cJednostkaLadowa*>(detail::Raw(u))) WriteLandRow(w, *land);
  }
  return w.Close();
}

// ---------------------------------------------------------------------------
// air_units.csv

void LoadAirUnits(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"air_units.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z jednostkami lotniczymi ze ścieżką..."});
  game.airUnits.clear();
  std::vector<std::wstring> invalid;
  // Duplicates are found only among this table's own records, through a local set.
  std::set<int> ids;
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kAirFields) continue;
    auto col = [&](size_t i) { return ParseInt(reader.Field(i)); };
    const int id = col(0);
    if (!ids.insert(id).second) LogF(L"Blad: Numer ID=%i jednostki lotniczej sie powtarza.", id);
    const std::wstring name = ParseName(reader.Field(1));
    const int country = col(2), x = col(3), y = col(4);
    const bool inReserve = ParseBool(reader.Field(15));
    const bool offMap = x == -1 && y == -1;
    // The check runs both ways: a reserve unit must be at (-1, -1), and a unit at (-1, -1) must be
    // in reserve. So a unit off the map but not in reserve is left out as well.
    if (inReserve != offMap) {
      invalid.push_back(text::Format(L"%s;%d;%d;%d", name, x, y, country));
      LogLine(L"Invalid entry in air_units.csv: jednostka moze byc w rezerwie tylko, jesli ma wspolrzedne (-1, -1)");
      continue;
    }
    auto u = std::make_unique<cJednostkaLotnicza>();
    u->id = id;
    u->SetName(name);
    u->country = country;
    u->x = x;
    u->y = y;
    u->SetType(col(5));
    u->level = col(6);
    u->strength = col(7);
    AttachCommander(game, *u, col(8));
    u->attacked = ParseBool(reader.Field(9));
    u->wasAttacked = ParseBool(reader.Field(10));
    u->supplySourceX = col(11);
    u->supplySourceY = col(12);
    u->actionPoints = col(13);
    u->startingActionPoints = col(14);
    u->inReserve = inReserve;
    u->supply = col(16);
    // Only 1 means done.
    u->reconDone = col(17) == 1;
    u->availableInTurns = col(18);
    // A table without column 19 marks the value as not kept, so DeriveUnsavedUnitValues works it
    // out once the map is complete.
    u->commanderInRange = reader.FieldCount() > kAirFields ? col(kAirFields) : kInRangeNotSaved;
    u->visibility = 0;
    // Air units get their effectiveness when they load; land units wait for
    // DeriveUnsavedUnitValues.
    u->RecalculateEffectiveness();
    LogF(L"Air unit %s (ID=%i CountryID=%i) added", u->name, u->id, u->country);
    game.airUnits.push_back(std::move(u));
  }
  ReportInvalidEntries(L"air_units.csv", invalid,
                       L"There where invalid entries in air_units.csv, see ConsoleOut for details. This does not break "
                       L"the game, click OK to continue");
}

bool WriteAirUnits(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"air_units.csv"))) return false;
  w.Header(L"#Air units");
  w.Header(
      L"#ID;Name;Country ID;Hex X;Hex Y;Type;Level (1-5);Strength;Commander ID (-1 = no commander "
      L"assigned);Attacked [0=false 1=true];Was attacked [0=false 1=true];Supply source X;Supply source Y;Action "
      L"Points;Starting AP;In reserve [0=false 1=true];Supply;Air recon done? [0=false 1=true];Available in "
      L"turns;Commander in range ID (-1=none)");
  w.Header(L"#On map");
  for (const auto& u : game.airUnits) WriteAirRow(w, *u);
  w.Header(L"#In reserve");
  for (const auto& u : game.reservePool) {
    if (auto* air = dynamic_cast<cJednostkaLotnicza*>(detail::Raw(u))) WriteAirRow(w, *air);
  }
  return w.Close();
}

// ---------------------------------------------------------------------------
// After loading

void DeriveUnsavedUnitValues(cGame& game) {
  // A unit on the map takes the best commander near it, as at the end of an
  // impulse; one off the map, or with its own commander, has none in range.
  const auto derive = [](cJednostka& u) {
    // Only a unit whose table did not keep the value is touched. It is reset to -1 first, so the
    // update starts from having no commander.
    if (u.commanderInRange != kInRangeNotSaved) return;
    u.commanderInRange = -1;
    u.UpdateCommanderInRange();
  };
  for (const auto& u : game.landUnits) derive(*u);
  for (const auto& u : game.landUnitsOnTransports) derive(*u);
  for (const auto& u : game.landUnitsOnAmphibious) derive(*u);
  for (const auto& u : game.airUnits) derive(*u);
  for (const auto& u : game.reservePool) {
    if (auto* j = dynamic_cast<cJednostka*>(detail::Raw(u))) derive(*j);
  }
  // Ships share the best commander of their sea node.
  bool ships = false;
  // Ships at sea whose value was not kept are reset to -1; if there is even one, every sea node
  // then shares its best commander.
  for (const auto& s : game.navalUnits) {
    if (s->commanderInRange != kInRangeNotSaved) continue;
    s->commanderInRange = -1;
    ships = true;
  }
  // Ships in the pool sit on no sea node, so they simply have none in range.
  for (const auto& s : game.navalReservePool) {
    if (s->commanderInRange == kInRangeNotSaved) s->commanderInRange = -1;
  }
  if (ships) {
    for (sWezelGrafuMorz& node : game.seaGraph.nodes) node.ShareBestCommander(-1);
  }
  // Effectiveness follows from supply and the commanders, on the map; a unit
  // off it keeps its full value until the end of an impulse works it out.
  const auto effectiveness = [](cJednostkaLadowa& u, bool onMap) {
    // Below 1 is never a unit's own value: a hand-edited save's is worked out.
    if (u.effectiveness >= 1) return;
    u.effectiveness = 100;
    if (onMap) u.RecalculateEffectiveness();
  };
  // These run after the commander pass above, so the units on the map recalculate with their
  // commanders in range already set.
  for (const auto& u : game.landUnits) effectiveness(*u, true);
  for (const auto& u : game.landUnitsOnTransports) effectiveness(*u, false);
  for (const auto& u : game.landUnitsOnAmphibious) effectiveness(*u, false);
  for (const auto& u : game.reservePool) {
    if (auto* land = dynamic_cast<cJednostkaLadowa*>(detail::Raw(u))) effectiveness(*land, false);
  }
}

}  // namespace tables
