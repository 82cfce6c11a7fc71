// The events check of an impulse's end: events fire until a search finds
// none. The player decides his own visible events in the event dialog, the
// computer draws by weight for the rest; its visible choices are reported to
// everyone, and the texts the chosen option queued are shown one by one.
#include "events/event_check.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "platform/text.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_date.h"
#include "world/game_screens.h"
#include "world/report_manager.h"
#include "world/scripted_events.h"

namespace {

// The information box of a queued text: the second rectangle's layout row
// and the frame style.
constexpr int kQueuedTextSecondRow = 680;
constexpr int kQueuedTextStyle = 21;
constexpr int kEventReportType = 25;

class cEventsCheck final : public cScriptedEvents {
public:
  explicit cEventsCheck(cGame& game) : game_(game) {}

  void CheckEvents() override {
    LogLine(L"CHECKING EVENTS...");
    if (cEventManager* events = game_.eventManager) {
      events->ClearCheckedFlags();
      while (events->SearchEventToFire()) {
        // The dialog and the options work on a copy of their own: the
        // developer may select another firing event meanwhile.
        cEvent fired;
        {
          cGameLockGuard lock;
          fired = events->firingEvent;
        }
        events->CountFiring(fired.eventID);
        if (!Resolve(fired)) return;
      }
    }
    LogLine(L"CHECKING EVENTS FINISHED");
    if (game_.isPbemGame) g_EndDummyTurnRequested.store(true);
  }

  void FireSelectedEvent() override {
    cEventManager* events = game_.eventManager;
    if (!events) return;
    cEvent selected;
    {
      cGameLockGuard lock;
      selected = events->firingEvent;
    }
    LogF(L"Resolving the selected event %i", selected.eventID);
    Resolve(selected);
  }

  void AskWaitingEvents() override {
    cEventManager* events = game_.eventManager;
    if (!events || !game_.isPbemGame) return;
    const int local = game_.LocalPbemPlayer();
    const cCountry* acting = game_.controller.country;
    // Asked over the local player's own turn (or the dummy's, which his
    // machine runs); any other moment leaves them waiting in the save.
    if (local <= 0 || !acting || !acting->humanControlled || (!acting->IsDummy() && acting->pbemPlayerId != local))
      return;
    std::vector<int32_t> ids;
    {
      cGameLockGuard lock;
      ids = game_.pbemWaitingEvents;
    }
    for (const int32_t id : ids) {
      const cEvent* listed = nullptr;
      for (const cEvent& e : events->events) {
        if (e.eventID == id) {
          listed = &e;
          break;
        }
      }
      const cCountry* country = listed ? game_.GetCountry(listed->countryID) : nullptr;
      if (listed && country && country->pbemPlayerId != local) continue;  // still another player's
      if (!listed) {
        LogF(L"WARNING: the waiting event %i is in no event file; it is dropped", id);
        cGameLockGuard lock;
        std::erase(game_.pbemWaitingEvents, id);
        continue;
      }
      const cEvent waiting = *listed;
      LogF(L"Asking the waiting event %i of %s", id, country ? country->name : std::wstring(L"?"));
      // It stops waiting only once answered: the player who saves from its
      // dialog to leave is asked again when he comes back.
      if (!Resolve(waiting)) return;
      cGameLockGuard lock;
      std::erase(game_.pbemWaitingEvents, id);
    }
  }

private:
  // Decides the fired event, runs its option and shows what it queued.
  // False when the check must end at once: the worker is being stopped, or
  // the player saved his play-by-e-mail game to leave.
  bool Resolve(const cEvent& event) {
    cEventManager& events = *game_.eventManager;
    cCountry* country = game_.GetCountry(event.countryID);
    if (!country) {
      LogF(L"WARNING: event %i names no country (%i); it is not resolved", event.eventID, event.countryID);
      return true;
    }
    {
      // What an earlier option queued must not show again for this one.
      cGameLockGuard lock;
      events.queuedTexts.clear();
    }
    const bool playerDecides = country->humanControlled && event.visibleByPlayer != 0 &&
                               (!game_.isPbemGame || !game_.pbemEventsByAI);
    if (playerDecides && game_.isPbemGame && country->pbemPlayerId > 0 &&
        country->pbemPlayerId != game_.LocalPbemPlayer()) {
      // Another e-mail player's event: he answers it at his own machine,
      // when the game he is sent starts there.
      LogF(L"Event %i of %s waits for its e-mail player", event.eventID, country->name);
      cGameLockGuard lock;
      if (std::find(game_.pbemWaitingEvents.begin(), game_.pbemWaitingEvents.end(), event.eventID) ==
          game_.pbemWaitingEvents.end())
        game_.pbemWaitingEvents.push_back(event.eventID);
      return true;
    }
    if (playerDecides) {
      LogF(L"Event fired (ID=%i / Title=\"%s\")", event.eventID, event.title);
      g_EventSaveAndExitRequested.store(false);
      // The player decides with the asked country's points in sight, not
      // those of whoever acts (at an impulse's end, the next to play).
      const cBarShowsCountry barShowsAsked(game_.controller, country);
      AcquireGameLock(__FILE__, __LINE__);
      const uint64_t serial = GameScreens().PushEventDialog(event);
      ReleaseGameLock(__FILE__, __LINE__);
      // The dialog reports and runs the chosen option on the main thread.
      if (serial == 0) {
        LogF(L"WARNING: event %i could not be shown; no option is chosen", event.eventID);
      } else if (!GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__)) {
        LogLine(L"The events check ends: the worker is being stopped");
        return false;
      }
      if (game_.isPbemGame && g_EventSaveAndExitRequested.load()) {
        // The main thread closes the program; nothing more is decided here.
        LogLine(L"The events check ends: the game was saved to leave");
        return false;
      }
      // What the answer brought (a doctrine rise) is read beside the same
      // points as the question, not the acting country's.
      return ShowQueuedTexts();
    }
    const int n = event.ChooseOptionForAI();
    if (n < 1) {
      // Nothing runs, so nothing is reported and no text shows.
      LogF(L"Event %i: no option has a weight above 0; none is executed", event.eventID);
      return true;
    }
    event.ExecuteOption(n);
    if (event.visibleByPlayer != 0) ReportComputerChoice(event, *country, n);
    return ShowQueuedTexts();
  }

  void ReportComputerChoice(const cEvent& event, const cCountry& country, int n) {
    if (!game_.reportManager) return;
    std::wstring description, tooltip;
    event.GetOptionTexts(n, description, tooltip);
    sReport report;
    report.type = kEventReportType;
    report.flag = 1;
    report.text = text::Format(L"%s in %s went with option %s", country.name, event.title, description);
    cGameLockGuard lock;
    const int count = static_cast<int>(game_.countries.size());
    for (int id = 1; id <= count; ++id) {
      report.country = id;
      game_.reportManager->AddReport(report);
    }
  }

  // One information box per queued text, each waited for; false when a wait
  // was cancelled.
  bool ShowQueuedTexts() {
    std::vector<sQueuedText> texts;
    {
      cGameLockGuard lock;
      texts = game_.eventManager->queuedTexts;
    }
    for (const sQueuedText& text : texts) {
      AcquireGameLock(__FILE__, __LINE__);
      const uint64_t serial = GameScreens().PushMessageBox(TextBase().GetText(text.titleKey), text.body,
                                                           kQueuedTextSecondRow, kQueuedTextStyle);
      ReleaseGameLock(__FILE__, __LINE__);
      if (!GameScreens().WaitUntilDialogClosed(serial, __FILE__, __LINE__)) {
        LogLine(L"The events check ends: the worker is being stopped");
        return false;
      }
    }
    return true;
  }

  cGame& game_;
};

}  // namespace

std::unique_ptr<cScriptedEvents> MakeScriptedEvents(cGame& game) { return std::make_unique<cEventsCheck>(game); }

bool cEventManager::SearchEventToFire() {
  LogLine(L"NEW ITERATION FOR EVENTS...");
  cGame* game = g_Game;
  if (events.empty() || !game) {
    LogLine(L"New event search iteration ended with no results");
    return false;
  }
  for (const cEvent& e : events) {
    const cCountry* country = game->GetCountry(e.countryID);
    if (!country || !country->isActive || e.eventID < 0) continue;
    if (game->isPbemGame && e.enableInPbem == 0 && country->pbemPlayerId > 0) continue;
    // Fired already and waiting for its e-mail player's answer.
    if (game->isPbemGame &&
        std::find(game->pbemWaitingEvents.begin(), game->pbemWaitingEvents.end(), e.eventID) !=
            game->pbemWaitingEvents.end())
      continue;
    const size_t id = static_cast<size_t>(e.eventID);
    if (id >= checkedFlags.size() || id >= firingCounts.size()) {
      checkedFlags.resize(std::max(checkedFlags.size(), id + 1), false);
      firingCounts.resize(std::max(firingCounts.size(), id + 1), 0);
    }
    if (e.oneTimeChecking != 0 && checkedFlags[id]) continue;
    if (firingCounts[id] >= kMaxFiringsPerCheck) continue;
    LogF(L"Checking event %d", e.eventID);
    checkedFlags[id] = true;
    if (!e.IsInDateRange(game->date, game->rules)) {
      LogF(L"Event %i: Current date is outside date range for event", e.eventID);
      LogLine(L"Event checked with no luck");
      continue;
    }
    if (e.condition.Evaluate()) {
      LogF(L"Condition for event with ID=%i is true. Firing...", e.eventID);
      cGameLockGuard lock;
      firingEvent = e;
      return true;
    }
    LogF(L"Condition for event with ID=%i is false.", e.eventID);
    LogLine(L"Event checked with no luck");
  }
  LogLine(L"New event search iteration ended with no results");
  return false;
}

void cEventManager::CountFiring(int eventId) {
  if (eventId < 0) return;
  const size_t id = static_cast<size_t>(eventId);
  if (id >= firingCounts.size()) firingCounts.resize(id + 1, 0);
  if (firingCounts[id] >= kMaxFiringsPerCheck) return;
  if (++firingCounts[id] == kMaxFiringsPerCheck) {
    LogF(L"WARNING: event %i fired %i times in this check; it is not checked again until the next one", eventId,
         kMaxFiringsPerCheck);
  }
}

bool cEvent::IsInDateRange(const sGameDate& date, const sRulesConstants& rules) const {
  const bool hasBegin = beginDay != kEventIntNotSet;
  const bool hasEnd = endDay != kEventIntNotSet;
  const bool onBegin = hasBegin && date.IsSameDay(beginDay, beginMonth, beginYear, rules);
  const bool onEnd = hasEnd && date.IsSameDay(endDay, endMonth, endYear, rules);
  if (hasBegin && hasEnd) {
    return onBegin || onEnd ||
           (date.IsAfter(beginDay, beginMonth, beginYear, rules) && date.IsBefore(endDay, endMonth, endYear, rules));
  }
  if (hasBegin) return onBegin || date.IsAfter(beginDay, beginMonth, beginYear, rules);
  if (hasEnd) return onEnd || date.IsBefore(endDay, endMonth, endYear, rules);
  return true;
}

int cEvent::ChooseOptionForAI() const {
  int64_t total = 0;
  for (const sEventOption& o : options) total += o.chanceAI;
  // Weights from a file may be anything an int holds; their sum must still
  // be a draw's bound.
  total = std::clamp<int64_t>(total, INT_MIN, INT_MAX);
  const int r = RandomInt(0, static_cast<int>(total));
  int64_t running = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    running += options[i].chanceAI;
    if (options[i].chanceAI > 0 && running >= r) return static_cast<int>(i) + 1;
  }
  return -1;
}
