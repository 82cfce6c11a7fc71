// Filing and reading back the turn reports in memory.
#include "rules/report_manager.h"

#include "world/game.h"

// Appends a copy of the report and, when a game exists, stamps it with the game's date and turn
// counter, returning its index. GetReports copies back those matching both country and type.
int cReportManager::AddReport(const sReport& report) {
  sReport& filed = reports_.emplace_back(report);
  if (g_Game) {
    filed.year = g_Game->date.year;
    filed.month = g_Game->date.month;
    filed.day = g_Game->date.GetDayOfMonth(g_Game->rules);
    filed.turn = g_Game->turnCounter;
  }
  return static_cast<int>(reports_.size()) - 1;
}

void cReportManager::GetReports(std::vector<sReport>& out, int countryId, int type) const {
  out.clear();
  for (const sReport& r : reports_) {
    if (r.country == countryId && r.type == type) out.push_back(r);
  }
}
