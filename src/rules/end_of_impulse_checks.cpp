// The checks that the end of an impulse runs: surrenders, sieges, the
// monthly economy with its turn reports, the end of the game and the convoy
// results. They run on the worker thread: every change takes the game lock
// for itself, and every message box is pushed under it and then waited for
// without it, so the main thread draws and serves the box meanwhile.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_date.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace {

// Where the boxes of these checks say they come from in the lock's trace.
constexpr const char* kTraceFile = "gra_endturn";
constexpr int kMessageBoxRow = 680;
constexpr int kGameOverBoxRow = 677;
constexpr int kSurrenderStyle = 10, kSiegeStyle = 11, kGameOverStyle = 29, kDoctrineStyle = 0;
constexpr int kNoSecondRect = -1;
constexpr int kSiegeReport = 21, kProductionReport = 22, kResearchReport = 23, kUpkeepReport = 26;
constexpr int kMaxScorers = 20;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Production, upkeep, research, convoys and the individual score leave out
// the countries with a negative political strength (the dummy).
bool TakesPart(const cCountry& c) { return c.isActive && c.politicalStrength >= 0; }

// A score listed as a whole number; data can make it larger than an int holds.
int WholeScore(float score) {
  const double d = score;
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

void FileReport(cGame& game, int type, int countryId, std::wstring text) {
  if (!game.reportManager) return;
  sReport report;
  report.type = type;
  report.country = countryId;
  report.flag = 1;
  report.text = std::move(text);
  cGameLockGuard lock;
  game.reportManager->AddReport(report);
}

// The orientation a country leaning to a side that is gone turns to, by the
// draw r (1 or 2); -1 when it did not lean to that side.
int OrientationAfterLoss(int lostLeaderCode, int orientation, int r) {
  switch (lostLeaderCode) {
    case 4:
      if (orientation == 0 || orientation == 3) return r == 1 ? 4 : 5;
      return -1;
    case 5:
      if (orientation == 1 || orientation == 4) return r == 1 ? 3 : 5;
      return -1;
    case 6:
      if (orientation == 2 || orientation == 5) return r == 1 ? 3 : 4;
      return -1;
    default:
      return -1;
  }
}

// The side of a surrendered leader goes to its strongest member, or ends.
void HandOverLeadership(cGame& game, cCountry& fallen) {
  const int code = fallen.alliance;
  const std::wstring side = fallen.GetAllianceText(true);
  cCountry* leader = nullptr;
  {
    cGameLockGuard lock;
    fallen.alliance = 0;
    leader = game.DetermineNewAllianceLeader(code);
    if (leader) leader->alliance = code;
  }
  if (leader) {
    ShowMessageBoxAndWait(text::Format(Text("leader_of_%s_eliminated!"), side),
                          text::Format(Text("with_%s_annexed,_%s_becomes_new_leader_of_%s"), fallen.name,
                                       leader->name, side),
                          kMessageBoxRow, kSurrenderStyle, kTraceFile, 107, 111, 112);
    return;
  }
  {
    cGameLockGuard lock;
    for (cCountry* c : game.countries) {
      const int r = RandomInt(1, 2);
      const int turned = OrientationAfterLoss(code, c->orientation, r);
      if (turned < 0) continue;
      c->orientation = turned;
      LogLine(text::Format(Text("since_%s_is_eliminated_%s_changes_alignment_to_%i"), side, c->name, turned));
    }
  }
  ShowMessageBoxAndWait(text::Format(Text("%s_eliminated!"), side),
                        Text("last_country_in_alliance_has_been_annexed._alliance_ceases_to_exist."), kMessageBoxRow,
                        kSurrenderStyle, kTraceFile, 91, 95, 96);
}

}  // namespace

void cGame::CheckSurrenders() {
  LogLine(L"CHECKING FOR SURRENDERS...");
  for (cCountry* c : countries) {
    if (!c->isActive || !c->HasLostAllVictoryCities()) continue;
    sReportText text;
    bool surrendered = false;
    {
      // Its units die and its land changes hands while the frame draws them.
      cGameLockGuard lock;
      surrendered = c->SurrenderTo(text);
    }
    if (!surrendered) continue;
    ShowMessageBoxAndWait(text.headline, text.body, kMessageBoxRow, kSurrenderStyle, kTraceFile, 39, 45, 46);
    if (c->alliance >= 4 && c->alliance <= 6) HandOverLeadership(*this, *c);
  }
  LogLine(L"CHECKING FOR SURRENDERS FINISHED");
}

cCountry* cGame::DetermineNewAllianceLeader(int leaderCode) {
  LogLine(text::Format(Text("determining_new_leader_of_alliance_%i"), leaderCode));
  const int side = leaderCode > 3 ? leaderCode - 3 : leaderCode;
  cCountry* best = nullptr;
  int bestStrength = 0;
  for (cCountry* c : countries) {
    if (!c->isActive || side == 0 || c->alliance != side) continue;
    if (c->politicalStrength >= bestStrength) {
      best = c;
      bestStrength = c->politicalStrength;
    }
  }
  if (best) LogLine(text::Format(Text("%s_becomes_new_leader"), best->name));
  else LogLine(L"Could not determine new leader - no countries left in alliance!");
  return best;
}

void cGame::CheckSieges() {
  LogLine(L"CHECKING FOR SIEGES...");
  for (const auto& city : cities) {
    LogLine(text::Format(L"Checking city %s", city->GetName()));
    if (!city->IsBesieged()) continue;
    std::wstring siege;
    std::wstring controller;
    {
      cGameLockGuard lock;
      city->ResolveSiege(siege);
      const cCountry* holder = GetCountry(city->GetControllerId());
      controller = holder ? holder->name : std::wstring();
    }
    // The key carries the siege text for the reports; the title has none.
    std::wstring title = text::Format(Text("siege_of_%s_%s"), city->GetName(), controller, L"");
    while (!title.empty() && (title.back() == L'\n' || title.back() == L' ')) title.pop_back();
    const std::wstring report = text::Format(Text("siege_of_%s_%s"), city->GetName(), controller, siege);
    for (int id = 1; id <= static_cast<int>(countries.size()); ++id) FileReport(*this, kSiegeReport, id, report);
    ShowMessageBoxAndWait(title, siege, kMessageBoxRow, kSiegeStyle, kTraceFile, 155, 161, 162);
  }
  LogLine(L"CHECKING FOR SIEGES FINISHED");
}

void cGame::CalculateProduction() {
  LogLine(L"CALCULATING PRODUCTION...");
  {
    cGameLockGuard lock;
    relations.UpdateLossesShares();
  }
  for (cCountry* c : countries) {
    if (!TakesPart(*c)) continue;
    sReportText text;
    {
      cGameLockGuard lock;
      c->CalculateProduction(text);
    }
    FileReport(*this, kProductionReport, c->id, text::Format(L"%s\n\n%s", text.headline, text.body));
  }
  LogLine(L"CALCULATING PRODUCTION FINISHED.");
}

void cGame::CalculateUpkeep() {
  LogLine(L"CALCULATING UNITS UPKEEP COSTS...");
  for (cCountry* c : countries) {
    if (!TakesPart(*c)) continue;
    sReportText text;
    {
      cGameLockGuard lock;
      c->PayUnitUpkeep(&text);
    }
    FileReport(*this, kUpkeepReport, c->id, text::Format(Text("report_upkeep_summary_main_content"), text.body));
  }
  LogLine(L"CALCULATING UNITS UPKEEP COSTS FINISHED");
}

void cGame::CalculateResearch() {
  LogLine(L"CALCULATING RESEARCH...");
  // Research is monthly: it runs on the first impulse of each month.
  if ((turnCounter - 1) % sGameDate::ImpulsesInMonth(rules, date.month) == 0) {
    for (cCountry* c : countries) {
      if (!TakesPart(*c)) continue;
      sReportText text;
      {
        cGameLockGuard lock;
        c->ChangeDiplomaticPoints(c->dpGrowthPerMonth);
        c->CalculateResearch(text);
      }
      FileReport(*this, kResearchReport, c->id, text::Format(Text("report_research_main_content"), text.body));
      std::vector<std::wstring> rises;
      {
        cGameLockGuard lock;
        c->CheckDoctrineLevelUp(rises);
      }
      // One box for each level a human country gains, each waited for.
      for (const std::wstring& body : rises)
        ShowMessageBoxAndWait(Text("new_doctrine_level!"), body, kNoSecondRect, kDoctrineStyle, kTraceFile, __LINE__,
                              __LINE__, __LINE__);
    }
  }
  LogLine(L"CALCULATING RESEARCH FINISHED");
}

void cGame::CheckGameOver() {
  LogLine(L"CHECKING FOR GAME OVER...");
  std::wstring message = L"\n";
  int sides = 0;
  for (int bloc = 1; bloc <= 3; ++bloc) sides += GetAllianceLeader(bloc) ? 1 : 0;
  bool over = true;
  if (sides == 0) message += Text("game_over:_all_alliances_eliminated_(uncommon_ending)");
  else if (sides == 1) message += Text("game_over:_only_one_major_alliance_left");
  else if (!HasActiveHumanCountry()) message += Text("game_over:_all_human-controlled_countries_annexed");
  else if (turnsLeft <= 0) message += Text("game_over:_time_has_run_out");
  else over = false;

  const int a = GetAllianceVictoryPoints(1), x = GetAllianceVictoryPoints(2), c = GetAllianceVictoryPoints(3);
  const char* result = nullptr;
  if (a == x && x == c) result = a != 0 ? "result:_draw" : "result:_all_major_alliances_eliminated,_no_result!";
  else if (a == x && a > c) result = "result:_axis-allied_draw_comintern_defeat";
  else if (a == c && a > x) result = "result:_allied-comintern_draw_axis_defeat";
  else if (x == c && x > a) result = "result:_axis-comintern_draw_allied_defeat";
  else if (x > a && x > c) result = "result:_axis_victory";
  else if (a > x && a > c) result = "result:_allied_victory";
  else result = "result:_comintern_victory";
  message += Text(result);

  message += Text("alliance_score:");
  message += text::Format(Text("axis:_%i_vp"), x);
  message += text::Format(Text("allies:_%i_vp"), a);
  message += text::Format(Text("comintern:_%i_vp"), c);

  message += Text("individual_score:");
  struct sScore {
    const cCountry* country;
    int score;
  };
  std::vector<sScore> scores;
  for (const cCountry* country : countries) {
    if (TakesPart(*country)) scores.push_back({country, WholeScore(GetCountryScore(country->id))});
  }
  std::stable_sort(scores.begin(), scores.end(), [](const sScore& l, const sScore& r) { return l.score > r.score; });
  const int listed = std::min(static_cast<int>(scores.size()), kMaxScorers);
  for (int i = 0; i < listed; ++i)
    message += text::Format(Text("%i._%s:_%i"), i + 1, scores[i].country->name, scores[i].score);
  message += Text("___press_esc_to_finish");

  {
    cGameLockGuard lock;
    gameOverText = message;
    if (over) gameOver.store(true);
  }
  if (over) ShowMessageBoxAndWait(Text("game_over"), message, kGameOverBoxRow, kGameOverStyle, kTraceFile, 354, 360, 361);
  LogLine(L"CHECKING FOR GAME OVER FINISHED");
}

void cGame::ShowGameOverBox() {
  if (!gameOver.load()) return;
  cGameLockGuard lock;
  GameScreens().PushMessageBox(Text("game_over"), gameOverText, kGameOverBoxRow, kGameOverStyle);
}

void cGame::ShowConvoyResults() {
  if (!convoyManager) return;
  for (cCountry* c : countries) {
    if (!TakesPart(*c) || !convoyManager->HasConvoyResults(c->id)) continue;
    // Only the results the player at this machine may see.
    // In a play-by-e-mail game, only those of the player at this machine's
    // own countries: never a computer country's, nor the other player's.
    const bool seen = isPbemGame ? c->pbemPlayerId > 0 && c->pbemPlayerId == LocalPbemPlayer() : c->humanControlled;
    if (!seen) continue;
    // A country's results are read beside its own points, not the next
    // country's to play.
    const cBarShowsCountry barShowsOwner(controller, c);
    AcquireGameLock(kTraceFile, 547);
    const uint64_t serial = GameScreens().PushConvoyResults(c->id);
    ReleaseGameLock(kTraceFile, 553);
    GameScreens().WaitUntilDialogClosed(serial, kTraceFile, 554);
  }
}
