// The statistics table of one country.
#include "ui/country_statistics.h"

#include <string>

#include "gui/list_box.h"
#include "platform/text.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/unit.h"

namespace {

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Every row's data is 0, because nothing looks rows up in this table.
void AddRow(CDXUTListBox& list, const std::wstring& row) { list.AppendRow(row.c_str(), 0); }

}  // namespace

// Each row is ';'-separated cells, matching the column count that its page sets first. Each page's
// column widths add up to 100, for example 46+27+27 on the units page.
void FillCountryStatistics(CDXUTListBox& list, const cCountry& c, int page) {
  auto pair = [&](const char* key, const std::wstring& value) { AddRow(list, text::Format(L"%s;%s", Text(key), value)); };
  auto number = [&](const char* key, long long value) { AddRow(list, text::Format(L"%s;%i", Text(key), value)); };
  switch (page) {
    case 1:
      list.SetColumns(2, Text("scenario_settings_country_stats_resources_columns"), {50, 50});
      // Production points are shown with no decimal places.
      AddRow(list, text::Format(L"%s;%.0f", Text("country_stats_production_points"), c.productionPoints));
      pair("country_stats_diplomacy_points",
           text::Format(Text("country_stats_diplomacy_points_value"), c.diplomaticPoints, c.dpGrowthPerMonth));
      number("country_stats_strategic_movement_points", c.strategicMovementPoints);
      number("country_stats_sea_transport_points", c.seaTransportPoints);
      number("country_stats_amphibious_invasion_points", c.amphibiousInvasionPoints);
      break;
    case 2: {
      list.SetColumns(3, Text("scenario_settings_country_stats_units_columns"), {46, 27, 27});
      sUnitCounts n;
      // CountUnitsByType fills n. Each type's entry holds two counts, which fill the two number
      // columns.
      c.CountUnitsByType(n);
      // The unit types are listed in this fixed order, one row each.
      for (int type : {0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 40, 41, 42, 43, 44, 45}) {
        const int32_t* count = n.counts[sUnitCounts::TypeEntry(type)];
        AddRow(list, text::Format(L"%s;%i;%i", GetUnitTypeText(type), count[0], count[1]));
      }
      break;
    }
    case 3:
      list.SetColumns(2, Text("scenario_settings_country_stats_technology_columns"), {50, 50});
      number("country_stats_technology_artillery", c.techLevel[0]);
      number("country_stats_technology_tanks", c.techLevel[1]);
      number("country_stats_technology_aircrafts", c.techLevel[3]);
      number("country_stats_technology_submarines", c.techLevel[4]);
      number("country_stats_technology_warships", c.techLevel[5]);
      number("country_stats_technology_nuclear_bomb", c.techLevel[6]);
      break;
    default:
      list.SetColumns(2, Text("scenario_settings_country_stats_general_columns"), {50, 50});
      // A country in a bloc shows its alliance. A country in bloc 0 shows its alliance-entry
      // percentage instead, where %% prints a literal percent sign.
      if (alliance::BlocOf(c.alliance) != 0) {
        pair("country_stats_alliance", c.GetAllianceText(false));
      } else {
        AddRow(list, text::Format(L"%s;%i%%", Text("country_stats_alliance_entry"), c.allianceEntry));
      }
      pair("country_stats_political_orientation", c.GetOrientationText(false));
      pair("country_stats_zone_of_influence", c.GetZoneOfInfluenceText(false));
      number("country_stats_political_strength", c.politicalStrength);
      // Social unrest and war economy are shown as whole percentages.
      AddRow(list, text::Format(L"%s;%.0f%%", Text("country_stats_social_unrest"), c.socialUnrest));
      AddRow(list, text::Format(L"%s;%.0f%%", Text("country_stats_war_economy"), c.warEconomy));
      number("country_stats_land_warfare_doctrine_level", c.techLevel[cCountry::kDoctrine]);
      number("country_stats_nuclear_bombs", c.nuclearBombs);
      break;
  }
}
