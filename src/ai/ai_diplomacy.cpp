// The computer's diplomacy: it buys the same diplomatic actions a human does,
// on its alliance entry, on neutrals it presses and in war declarations.
#include "ai/country_ai.h"
#include "rules/diplomacy.h"
#include "shell/console_log.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/worker_waits.h"

namespace {

constexpr int kNoSecondRect = -1, kPlainStyle = -1;
// The build-up codes of the operational planning: travelling and arrived.
constexpr int kOrderStaging = 12, kOrderArrived = 13;
constexpr unsigned kDeclarationPauseMs = 2000;

// The human reads every diplomatic message: the turn waits for the box.
void ShowDiplomacyText(const cCountry& acting, const std::wstring& text) {
  ShowMessageBoxAndWait(acting.name, text, kNoSecondRect, kPlainStyle, __FILE__, __LINE__, __LINE__, __LINE__);
}

}  // namespace

void cCountryAI::PlayDiplomacy() {
  if (!g_Game || !country_) return;
  const sCountryAISettings& settings = country_->aiSettings;
  const int own = country_->id;
  std::wstring text;
  if (settings.AllianceEntryPolicy == 1) {
    if (CanHasteWarEntry(own, text)) {
      HasteWarEntry(own, text);
      ShowDiplomacyText(*country_, text);
    }
  } else if (settings.AllianceEntryPolicy == 0) {
    if (country_->allianceEntry > 20 && CanDelayWarEntry(own, text)) {
      DelayWarEntry(own, text);
      ShowDiplomacyText(*country_, text);
    }
  }
  const int countries = static_cast<int>(g_Game->countries.size());
  for (const int target : settings.CountriesToPress) {
    if (AITurnStopped()) return;
    if (target < 1 || target > countries || target == own) {
      LogF(L"WARNING: %s cannot press country %i: no other country has that id; skipped", country_->name, target);
      continue;
    }
    if (!CanExertPressure(own, target, text)) continue;
    const cCountry* other = g_Game->GetCountry(target);
    if (!other) continue;
    // A country leaning elsewhere is worth the points only once it is near
    // entering a side.
    if (!other->HasSimilarOrientation(*country_) && other->allianceEntry < 30) continue;
    ExertPressure(own, target, text);
    ShowDiplomacyText(*country_, text);
  }
}

void cCountryAI::DeclareWarsOnTargets() {
  if (!g_Game || !country_ || !g_Game->map) return;
  const std::list<sAiTarget>& targets = country_->aiSettings.CurrentTargets;
  if (targets.empty()) return;
  long arrived = 0, travelling = 0;
  for (const cJednostkaLadowa* u : ownLandUnits) {
    if (u->aiOrder == kOrderArrived) ++arrived;
    if (u->aiOrder == kOrderStaging) ++travelling;
  }
  // More than seven in ten of the build-up must stand ready.
  if (arrived + travelling == 0 || arrived * 10 <= (arrived + travelling) * 7) return;
  cMap* map = g_Game->map;
  const int own = country_->id;
  for (const sAiTarget& t : targets) {
    if (AITurnStopped()) return;
    if (!map->IsInside(t.x, t.y)) {
      LogF(L"WARNING: %s has a target hex (%i, %i) off the map; skipped", country_->name, t.x, t.y);
      continue;
    }
    const int enemy = map->GetHex(t.x, t.y)->controller;
    if (enemy == 0) {
      LogF(L"WARNING: %s has a target hex (%i, %i) that no country holds; skipped", country_->name, t.x, t.y);
      continue;
    }
    std::wstring text;
    if (!CanDeclareWarOnCountry(own, enemy, text)) continue;
    DeclareWarOnCountry(own, enemy, true);
    if (g_Game->controller.showActions) SleepOnWorker(kDeclarationPauseMs, __FILE__, __LINE__);
  }
}
