// The events manager's state between loads: the developer's forced choice of
// an event and an event's option texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_manager.h"
#include "shell/log_capture.h"

namespace {

// Builds an event of country 1 whose condition combines with kAny over one sub-condition holding
// one empty expression. Options are numbered from 1, and option i gets id 10 * id + i (event 5's
// second option is 52), numbered description and tooltip texts, and one default effect.
cEvent EventWithOptions(int id, const std::wstring& title, int options) {
  cEvent e;
  e.eventID = id;
  e.countryID = 1;
  e.title = title;
  e.condition.combine = sEventCondition::kAny;
  e.condition.subConditions.emplace_back();
  e.condition.subConditions[0].expressions.emplace_back();
  for (int i = 1; i <= options; ++i) {
    sEventOption o;
    o.optionID = 10 * id + i;
    o.description = L"option " + std::to_wstring(i);
    o.tooltip = L"hint " + std::to_wstring(i);
    o.effects.emplace_back();
    e.options.push_back(o);
  }
  return e;
}

// Two events share id 5, so the result shows the search order: the first match in the list is the
// one chosen.
TEST(EventManager, ForcedFiringCopiesTheFirstEventWithTheId) {
  testutil::LogCapture log;
  cEventManager m;
  m.events = {EventWithOptions(5, L"first five", 2), EventWithOptions(5, L"second five", 1),
              EventWithOptions(6, L"six", 0)};

  ASSERT_TRUE(m.SelectEventForForcedFiring(5));
  EXPECT_EQ(m.firingEvent.title, L"first five");
  // The firing event is a copy of its own: the list may change under it.
  m.events[0].condition.subConditions[0].expressions.clear();
  m.events[0].options[0].description = L"changed";
  m.events.clear();
  EXPECT_EQ(m.firingEvent.condition.subConditions[0].expressions.size(), 1u);
  EXPECT_EQ(m.firingEvent.options[0].description, L"option 1");

  // The list was emptied above, so id 6 is no longer there and the search fails.
  EXPECT_FALSE(m.SelectEventForForcedFiring(6));
  EXPECT_EQ(m.firingEvent.title, L"first five") << "unchanged when nothing matches";
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{
                             L"USER FORCED FIRING OF EVENT ID=5. Searching for this event...",
                             L"Event found! Returning...",
                             L"USER FORCED FIRING OF EVENT ID=6. Searching for this event...",
                             L"Event was not found!",
                         }));
}

// Options count from 1, so -1, 0 and one past the count (3 of 2) each leave both outputs as they
// were passed in, empty.
TEST(EventManager, OptionTextsOnlyForAnOptionThere) {
  const cEvent e = EventWithOptions(1, L"t", 2);
  for (int n : {-1, 0, 3}) {
    std::wstring description, tooltip;
    e.GetOptionTexts(n, description, tooltip);
    EXPECT_EQ(description, L"") << n;
    EXPECT_EQ(tooltip, L"") << n;
  }
  std::wstring description, tooltip;
  e.GetOptionTexts(2, description, tooltip);
  EXPECT_EQ(description, L"option 2");
  EXPECT_EQ(tooltip, L"hint 2");
}

}  // namespace
