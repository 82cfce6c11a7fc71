// Damaged and hostile tables: huge numbers, negative ids, overlong names and
// format characters in names either load or end loading with a clear line,
// and never read or write out of bounds.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"
#include "world/commander.h"

namespace {

using namespace tablestest;

// Twenty digits, more than a 64-bit integer can hold; the cases use it both as it is and with a
// leading minus.
const std::string kHuge = "99999999999999999999";
// A name of 5000 characters, far past the 99 the checks below allow, ending in printf directives,
// so a loader that formats or copies names unchecked would show up.
const std::string kLong = std::string(5000, 'N') + "%s%n%x";

// A record of `count` fields, each `value`, with `name` second.
std::string Record(int count, const std::string& value, const std::string& name) {
  // Builds `count` fields, each followed by ';', with field 1 replaced by `name`; for example
  // Record(3, "7", "a") gives "7;a;7;".
  std::string r;
  for (int i = 0; i < count; ++i) r += (i == 1 ? name : value) + ";";
  return r;
}

// Each case writes one table's bytes and runs its reader alone, so a fault can be traced to one
// reader.
TEST(HostileTables, EveryReaderLoadsOrStopsCleanly) {
  struct Case {
    const char* file;
    void (*load)(cGame&, std::wstring_view);
    std::string bytes;
    bool fatal;
  };
  // A line of 70000 empty fields, appended to some cases to test overlong rows.
  const std::string wide(70000, ';');
  const Case cases[] = {
      {"cities.csv", tables::LoadCities, Record(8, kHuge, kLong) + "\r\n" + Record(8, "-" + kHuge, "%d%d") + "\r\n" + wide, false},
      {"commanders.csv", tables::LoadCommanders, Record(7, "-" + kHuge, kLong), false},
      {"land_units.csv", tables::LoadLandUnits, Record(33, "-1", kLong) + "\r\n" + Record(33, kHuge, "%n"), false},
      {"land_units.csv", tables::LoadLandUnits, Record(5, "60", "x") + Record(28, "-" + kHuge, "x"), false},
      {"air_units.csv", tables::LoadAirUnits, Record(19, "-" + kHuge, kLong) + "\r\n" + Record(19, "-1", "%s"), false},
      {"fleets.csv", tables::LoadFleets, Record(11, kHuge, kLong), false},
      {"naval_units.csv", tables::LoadNavalUnits, Record(15, "-" + kHuge, kLong), false},
      {"unit_names.csv", tables::LoadUnitNames, ";x;" + kHuge + ";-" + kHuge + "\r\n" + "-" + kHuge + ";" + kLong + ";%n;%s\r\n" + kHuge + ";a;b" + wide, false},
      {"flags.txt", tables::LoadFlags, kHuge + ";" + kHuge + "\r\n-" + kHuge + ";1\r\n" + std::string(100000, '7') + ";1", false},
      {"topography.csv", tables::LoadTopography, "Country;" + kHuge + "\r\nNew Group;\r\nCity;-1;-1;\r\nCountry;1\r\nCity;" + kHuge + ";" + kHuge, false},
      {"airship_attacks.csv", tables::LoadAirshipAttacks, text::WideToUtf16LE(L"-99999999999;x;\n1;" + std::wstring(20000, L'%')), false},
      {"airrecon_units.csv", tables::LoadAirReconUnits, "Country;-1;\r\n" + kHuge + ";" + kHuge + "\r\nCountry;1\r\n-" + kHuge + ";-" + kHuge, false},
      {"ai_data.csv", tables::LoadAiData, "Country;-" + kHuge + "\r\nPurchaseQueue" + std::string(9000, ';') + "\r\nCountry;1\r\nCountriesToPress;" + Record(2000, kHuge, kHuge), false},
      {"ai_data.csv", tables::LoadAiData, "Country;1\r\n%n%s;1", true},
      {"countries.csv", tables::LoadCountries, Record(70, "-" + kHuge, kLong), true},
  };
  // Each case gets its own log and a fresh game with two countries, so no state carries over from
  // the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testutil::LogCapture log;
    TablesGame t;
    t.AddCountries(2);
    t.game().strategicMovesManager->Init();
    const std::wstring fmt = PutFile(log.dir(), c.file, c.bytes);
    // A case marked fatal must end loading with code 1; any other case must return normally, which
    // gives -1.
    EXPECT_EQ(FatalCode([&] { c.load(t.game(), fmt); }), c.fatal ? 1 : -1);
    // Names must be held to 99 characters whatever length the file gave.
    for (const auto& city : t.game().cities) EXPECT_LE(city->name.size(), 99u);
    for (const auto& u : t.game().landUnits) EXPECT_LE(u->name.size(), 99u);
    for (const auto& f : t.game().fleets) EXPECT_LE(f->name.size(), 99u);
    for (const auto& cmd : t.game().commanders) EXPECT_LE(cmd->name.size(), 99u);
    for (const auto& country : t.game().countries) {
      for (const auto& pattern : country->unitNames) {
        // A country's unit name entry may be null, so only the ones present are checked.
        if (pattern) {
          EXPECT_LE(pattern->size(), 99u);
        }
      }
    }
    // A fatal end must leave a line starting with ERROR in the log.
    if (c.fatal) {
      EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR"));
    }
  }
}

}  // namespace
