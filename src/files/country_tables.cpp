// countries.csv: one record per country, read into the game's country vector
// and written back in the same 70 columns.
#include <memory>

#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "shell/csv_reader.h"
#include "shell/texture_slot.h"
#include "shell/table_io.h"
#include "world/country.h"
#include "world/game.h"

namespace tables {

namespace {

// Only WriteCountries uses these two header lines.
constexpr std::wstring_view kHeader1 =
    L"#Important! Ids must follow sequence (1,2,3...etc);;;;;;;;;;;;;;Tech levels;;;;;;;Points;;;;;Points "
    L"max/used;;;Tech investments;;;;;;Tech research progress;;;;;;Capital coordinates on diplomacy bmp "
    L"image;;DoneDelayWarEntry;DoneHasteWarEntry;DoneParliamentaryElections;DoneTurnInOrientation;;;Data for "
    L"settings screen only;Data for settings screen only;;Nuclear;;Months to reach new level of land warfare "
    L"doctrine (cumulated);;;;;DoneExertPressureAxis;DoneExertPressureAllied;DoneExertPressureComintern;;;Weather "
    L"modifiers;;;;";

constexpr std::wstring_view kHeader2 =
    L"#ID;IsActive?;Name;Color1;Color2;Color3;Color4;Alliance;Orientation;Zone of Influence;Alliance entry;Polit. "
    L"Str.;Finished turn?;Human controlled?;Artillery;Tanks;Land warfer doctrine "
    L"(0-5);Aircraft;Subs;Navy;Nukes;PPs;DPs;SMPs;STPs;AIPs;SMP;STP used by "
    L"convoys;AIP;Artillery;Tanks;Aircraft;Subs;Navy;Nukes;Artillery;Tanks;Aircraft;Subs;Navy;Nukes;X;Y;0/1;0/1;0/"
    L"1;0/1;Social unrest;WarEconomy(%);Power (1-major, 2-minor, 3-other);Region (1-africa, 2-asia, 3-europe, 4-n. "
    L"America, 5-s.america);Difficulty level (0-v.hard, 1-hard, 2-normal, 3-easy, 4-v.easy);Nuclear bombs;DP growth "
    L"per month;Lev 1;Lev 2;Lev 3;Lev 4;Lev 5;0/1;0/1;0/1;PBEM Player ID;Unit upkeep cost modifier;Winter "
    L"battle;Winter move;Mud battle;Mud move;Country type special flags;Skins name [optional]";

// Records shorter than this are logged and skipped; a longer record also supplies the skins name,
// which otherwise copies the country name.
constexpr size_t kMinFields = 69;

// The six research fields that carry investment and progress, in file order.
constexpr int kResearchFields[6] = {0, 1, 3, 4, 5, 6};

// Keeps unrest in 0..100: -5 reads as 0, 150 as 100, and 42.5 as 42.5.
float ClampUnrest(float value) {
  if (value <= 0.0f) return 0.0f;
  if (value >= 100.0f) return 100.0f;
  return value;
}

// Each next() reads the field at col and then advances col, so the order of these statements is
// the column order. It must match WriteCountries line for line, and adding a read shifts every
// later field. The caller checks that at least kMinFields fields exist.
std::unique_ptr<cCountry> CountryFromRecord(const cCsvReader& r) {
  auto c = std::make_unique<cCountry>();
  size_t col = 0;
  auto next = [&]() -> const std::wstring& { return r.Field(col++); };
  auto nextInt = [&] { return ParseInt(next()); };
  auto nextBool = [&] { return ParseBool(next()); };
  auto nextFloat = [&] { return ParseFloat(next()); };

  c->id = nextInt();
  c->isActive = nextBool();
  c->name = ParseName(next());
  c->skinsName = c->name;
  // Array loops like this one take as many columns as the array has entries, so changing an
  // array's size changes the file layout.
  for (uint32_t& colour : c->colors) colour = ParseColour(next());
  c->alliance = nextInt();
  c->orientation = nextInt();
  c->zoneOfInfluence = nextInt();
  c->allianceEntry = nextInt();
  c->politicalStrength = nextInt();
  c->finishedTurn = nextBool();
  c->humanControlled = nextBool();
  for (int32_t& level : c->techLevel) level = nextInt();
  c->productionPoints = ParseDouble(next());
  c->diplomaticPoints = nextInt();
  c->strategicMovementPoints = nextInt();
  c->seaTransportPoints = nextInt();
  c->amphibiousInvasionPoints = nextInt();
  c->smpMaximum = nextInt();
  c->stpUsedByConvoys = nextInt();
  c->aipMaximum = nextInt();
  for (int f : kResearchFields) c->techInvestment[f] = nextInt();
  for (int f : kResearchFields) c->techProgress[f] = nextInt();
  c->mapX = nextInt();
  c->mapY = nextInt();
  // The diplomacy flags are split: entries 0 to 3 sit here, and entries 4 to 6 come after the
  // doctrine months, matching the two 0/1 groups in the header.
  for (int i = 0; i < 4; ++i) c->diplomacyFlags[i] = nextBool();
  c->socialUnrest = ClampUnrest(nextFloat());
  c->warEconomy = nextFloat();
  c->power = nextInt();
  c->region = nextInt();
  c->difficulty = nextInt();
  c->nuclearBombs = nextInt();
  c->dpGrowthPerMonth = nextInt();
  for (int32_t& months : c->doctrineLevelMonths) months = nextInt();
  for (int i = 4; i < 7; ++i) c->diplomacyFlags[i] = nextBool();
  c->pbemPlayerId = nextInt();
  c->unitUpkeepCostModifier = nextFloat();
  c->winterBattle = nextFloat();
  c->winterMove = nextFloat();
  c->mudBattle = nextFloat();
  c->mudMove = nextFloat();
  c->specialFlags = nextInt();
  if (r.FieldCount() > kMinFields) c->skinsName = ParseName(next());
  // These are not read from the file: every loaded country's doctrine investment and progress
  // start at -1.
  c->techInvestment[cCountry::kDoctrine] = -1;
  c->techProgress[cCountry::kDoctrine] = -1;
  return c;
}

}  // namespace

// Ends loading on an id out of sequence; otherwise each accepted record becomes the next country,
// loads its flag and rules, and is appended.
void LoadCountries(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"countries.csv");
  cCsvReader reader;
  OpenTable(reader, path, {L"Otwieram plik z państwami ze ścieżką..."});
  game.countries.clear();
  while (!reader.AtEnd()) {
    const size_t fields = reader.ReadRecord(false);
    // Blank records are skipped silently; short ones are logged with their record number.
    if (fields == 0) continue;
    if (fields < kMinFields) {
      LogF(L"WARNING: wrong tokens (columns/values) amount (%i) in %s at line %i (counting from 1)",
           static_cast<int>(fields), path, static_cast<int>(reader.RecordCount()));
      continue;
    }
    std::unique_ptr<cCountry> country = CountryFromRecord(reader);
    // Every lookup finds country n at index n - 1; any other order would
    // quietly mix the countries up.
    const int expected = static_cast<int>(game.countries.size()) + 1;
    // Example: if the second accepted record has id 3, the loader expects 2 and ends loading; a
    // first record with id 0 does the same.
    if (country->id != expected) {
      LogF(L"ERROR: countries.csv line %i: country id %i where id %i must stand (ids must follow 1, 2, 3...)",
           static_cast<int>(reader.RecordCount()), country->id, expected);
      FatalLoadExit();
    }
    // Both textures are reset before LoadFlagTexture fills in the flag for the scenario.
    country->flagTexture.reset();
    country->unitsTexture.reset();
    country->LoadFlagTexture(game.scenarioName);
    // When the country's own rules do not load, the country takes the game's rules.
    if (!country->rules.Load(game.scenarioName, true)) country->rules = game.rules;
    LogF(L"Added country %s (ID: %i, AllianceID: %i)", country->name, country->id, country->alliance);
    game.countries.push_back(std::move(country));
  }
}

// Writes the same columns in the order CountryFromRecord reads them, with bools as integers. It
// always ends with the skins name, so every written record has the optional column.
bool WriteCountries(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"countries.csv"))) return false;
  w.Header(kHeader1);
  w.Header(kHeader2);
  for (const auto& c : game.countries) {
    w.NewLine();
    w.Int(c->id);
    w.Int(c->isActive);
    w.Name(c->name);
    for (uint32_t colour : c->colors) w.Colour(colour);
    w.Int(c->alliance);
    w.Int(c->orientation);
    w.Int(c->zoneOfInfluence);
    w.Int(c->allianceEntry);
    w.Int(c->politicalStrength);
    w.Int(c->finishedTurn);
    w.Int(c->humanControlled);
    for (int32_t level : c->techLevel) w.Int(level);
    // Read with ParseDouble but written through Float.
    w.Float(c->productionPoints);
    w.Int(c->diplomaticPoints);
    w.Int(c->strategicMovementPoints);
    w.Int(c->seaTransportPoints);
    w.Int(c->amphibiousInvasionPoints);
    w.Int(c->smpMaximum);
    w.Int(c->stpUsedByConvoys);
    w.Int(c->aipMaximum);
    for (int f : kResearchFields) w.Int(c->techInvestment[f]);
    for (int f : kResearchFields) w.Int(c->techProgress[f]);
    w.Int(c->mapX);
    w.Int(c->mapY);
    for (int i = 0; i < 4; ++i) w.Int(c->diplomacyFlags[i]);
    // Written as held, so the 0..100 clamp applied at loading carries over.
    w.Float(c->socialUnrest);
    w.Float(c->warEconomy);
    w.Int(c->power);
    w.Int(c->region);
    w.Int(c->difficulty);
    w.Int(c->nuclearBombs);
    w.Int(c->dpGrowthPerMonth);
    for (int32_t months : c->doctrineLevelMonths) w.Int(months);
    for (int i = 4; i < 7; ++i) w.Int(c->diplomacyFlags[i]);
    w.Int(c->pbemPlayerId);
    w.Float(c->unitUpkeepCostModifier);
    w.Float(c->winterBattle);
    w.Float(c->winterMove);
    w.Float(c->mudBattle);
    w.Float(c->mudMove);
    w.Int(c->specialFlags);
    w.Name(c->skinsName);
  }
  return w.Close();
}

}  // namespace tables
