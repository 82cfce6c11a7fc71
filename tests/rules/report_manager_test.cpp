// Turn reports filed in memory: stamped with the game's date and turn, read
// back by country and type in filing order.
#include <gtest/gtest.h>

#include "../units/unit_fixture.h"
#include "rules/report_manager.h"

namespace {

TEST(ReportManager, ReportsAreStampedWhenFiledAndReadBackByCountryAndType) {
  unittest::UnitGame game(2, {"."});
  cGame& g = game.game();
  g.date = {2, 10, 1940};
  g.turnCounter = 7;
  cReportManager& m = *g.reportManager;
  auto file = [&](int type, int country, const wchar_t* text) {
    sReport r;
    r.type = type;
    r.country = country;
    r.text = text;
    return m.AddReport(r);
  };
  EXPECT_EQ(file(0, 1, L"first"), 0);
  g.turnCounter = 8;
  EXPECT_EQ(file(1, 2, L""), 1);
  EXPECT_EQ(file(0, 1, L"second"), 2);

  std::vector<sReport> out = {sReport{}};
  m.GetReports(out, 1, 0);
  ASSERT_EQ(out.size(), 2u) << "the list given is emptied first";
  EXPECT_EQ(out[0].text, L"first");
  EXPECT_EQ(out[1].text, L"second");
  EXPECT_EQ(std::make_tuple(out[0].year, out[0].month, out[0].day, out[0].turn, out[0].flag),
            std::make_tuple(1940, 10, g.date.GetDayOfMonth(g.rules), 7, 1));
  EXPECT_EQ(out[1].turn, 8);
  m.GetReports(out, 2, 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
