// The scripted-events manager, which owns a game's event files and events,
// and the automatic-events table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "events/event_records.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// The highest event id a file may use: the checked flags are indexed by id.
inline constexpr int kMaxEventId = 40000;
// Elements nested deeper than this refuse their file before it is parsed.
inline constexpr int kMaxEventXmlDepth = 100;
// An event that fires this often within one events check counts as checked
// until the check ends, so a condition its options never make false cannot
// keep the check going for ever.
inline constexpr int kMaxFiringsPerCheck = 10;

// A text an option leaves for the player, shown in a box under the title of
// its text key once the option is done.
struct sQueuedText {
  std::wstring body;
  std::string titleKey = "information";

  sQueuedText(std::wstring text, std::string key = "information") : body(std::move(text)), titleKey(std::move(key)) {}
  sQueuedText(const wchar_t* text) : body(text) {}
  bool operator==(const sQueuedText&) const = default;
};

// One per game: the loaded event files, the events built from them and the
// state of the events check. Filled once while the game loads; afterwards
// only the checked flags, the firing event and the queued texts change.
class cEventManager {
public:
  cEventManager();
  ~cEventManager();
  cEventManager(const cEventManager&) = delete;
  cEventManager& operator=(const cEventManager&) = delete;

  // The three load steps, in this order, for new scenarios and saved games
  // alike. A file that does not load, a bad comparison or effect, or an
  // event whose ids are out of range ends loading with its log line and
  // exit code 1.
  // Reads data/scenarios/<name>/event_files.txt (a missing list means no
  // events) and parses every file it names.
  void LoadEventFiles(const std::string& scenarioName);
  // Checks every comparison and effect anywhere in the files.
  void ValidateEventFiles();
  // Builds the events and sizes the checked flags.
  void LoadAllEvents();

  // Also forgets how often each event fired in the check.
  void ClearCheckedFlags();
  // One search over the events from the head of the list; true when one
  // fired, which is then in `firingEvent`. Conditions are evaluated without
  // the game lock; the firing event is written under it.
  bool SearchEventToFire();
  // Counts a firing of the event; at the cap it logs one WARNING naming it.
  void CountFiring(int eventId);
  // The developer's choice of the next event to fire: copies the first
  // event with this id into the firing event under the game lock; false,
  // with the firing event unchanged, when there is none.
  bool SelectEventForForcedFiring(int id);

  // A text key of the text base gives its text, trimmed; anything else is
  // read as UTF-8, with bad sequences as U+FFFD. Null gives an empty text.
  static void ConvertEventText(const char* narrow, std::wstring& out);

  // Indexed by eventID; set when an event is checked.
  std::vector<bool> checkedFlags;
  // Indexed by eventID: firings within the running check.
  std::vector<uint8_t> firingCounts;
  // One per listed file, in list order.
  std::vector<std::unique_ptr<TiXmlDocument>> documents;
  // Every comparison and effect found in the documents by the validation.
  std::vector<sEventExpression> validationExpressions;
  std::vector<sEventEffect> validationEffects;
  // Documents in order, events in document order.
  std::vector<cEvent> events;
  // The event the last search fired or the developer selected.
  cEvent firingEvent;
  // Texts the effects of an option leave for the player.
  std::vector<sQueuedText> queuedTexts;

  // For every kept document, in order, a plain-text listing of its events
  // beside it: the listed path without its ".xml" (any case). The documents
  // are read again, with the load's own checks; a listed path of another kind
  // or an output that cannot be opened is skipped with a log line.
  void DescribeAllEvents();
  void DescribeEventsOfDocument(const TiXmlDocument& document);

private:
  void LoadEventsFromDocument(const TiXmlDocument& document, int& highestId);
  // One <event> element as the load builds it, with the same log lines and
  // the same refusals.
  static void BuildEvent(const TiXmlElement& element, cEvent& event);
  static void ParseCondition(const TiXmlElement& element, sEventCondition& condition);
  static void ParseExpression(const TiXmlElement& element, sEventExpression& expression);
  static void ParseEffect(const TiXmlElement& element, sEventEffect& effect);
  // Each element found adds its trace line.
  void FindExpressions(const TiXmlNode& node, std::vector<std::wstring>& trace);
  void FindEffects(const TiXmlNode& node, std::vector<std::wstring>& trace);
};

class cAutoEventsRepository {
public:
  // Writes "<folder>\auto_events.csv", one "event;option" line per entry
  // with CR LF; false, with its log line, when the file could not be written
  // (the saver then reports a failed save).
  bool Save(const std::wstring& folder) const;
  // Reads auto_events.csv of a saved game's folder format ("%s" for the file
  // name) into the emptied table; '#' lines are comments. A missing file, a
  // line of three fields or a line of one field ends loading.
  void Load(const std::wstring& folderFormat);

  // Event id and the id of the option chosen for it.
  std::vector<std::pair<int, int>> entries;
};
