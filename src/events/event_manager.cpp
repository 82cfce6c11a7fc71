// The events manager's lifetime and the state of the events check, the
// records' own answers, and the automatic-events table.
#include "events/event_manager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "world/game.h"

cEventManager::cEventManager() = default;

cEventManager::~cEventManager() {
  // The documents go first; the records hold no pointer into them.
  documents.clear();
}

void cEventManager::ClearCheckedFlags() {
  // Sized by the highest id present, so events set up without a load are
  // counted too; ids were checked to be 0..kMaxEventId when they loaded.
  size_t size = checkedFlags.size();
  for (const cEvent& e : events) {
    if (e.eventID >= 0 && e.eventID <= kMaxEventId) size = std::max(size, static_cast<size_t>(e.eventID) + 1);
  }
  checkedFlags.assign(size, false);
  firingCounts.assign(size, 0);
}

bool cEventManager::SelectEventForForcedFiring(int id) {
  LogF(L"USER FORCED FIRING OF EVENT ID=%i. Searching for this event...", id);
  for (const cEvent& event : events) {
    if (event.eventID != id) continue;
    {
      // The worker's events check reads the firing event.
      cGameLockGuard lock;
      firingEvent = event;
    }
    LogLine(L"Event found! Returning...");
    return true;
  }
  LogLine(L"Event was not found!");
  return false;
}

void cEvent::GetOptionTexts(int n, std::wstring& description, std::wstring& tooltip) const {
  if (n < 1 || n > GetOptionCount()) return;
  description = options[n - 1].description;
  tooltip = options[n - 1].tooltip;
}

bool cAutoEventsRepository::Save(const std::wstring& folder) const {
  const std::wstring path = tables::WriterPath(folder, L"auto_events.csv");
  LogLine(TextBase().GetText("opening_file_for_writing..."));
  LogLine(path);
  std::string bytes;
  for (const auto& [event, option] : entries) bytes += text::FormatNarrow("%d;%d\r\n", event, option);
  std::FILE* f = files::Open(path, "wb");
  if (!f) {
    LogLine(TextBase().GetText("error_opening_file_for_writing"));
    return false;
  }
  LogLine(TextBase().GetText("file_opened_ok"));
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) {
    LogF(L"ERROR: writing %s failed", path);
    return false;
  }
  return true;
}

void cAutoEventsRepository::Load(const std::wstring& folderFormat) {
  const std::wstring path = tables::TablePath(folderFormat, L"auto_events.csv");
  LogLine(path);
  std::string bytes;
  if (!files::ReadAll(text::WideToUtf8(path), bytes)) {
    LogLine(tables::kOpenFailedLine);
    tables::FatalLoadExit();
  }
  LogLine(tables::kOpenOkLine);
  entries.clear();
  // A line is cut at each LF, so the end of a file whose last line ends with
  // one reads as an empty line too, as a line reader finds nothing there.
  int lineNumber = 0;
  for (size_t start = 0; start <= bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) {
      LogLine(TextBase().GetText("empty_line..."));
      continue;
    }
    if (line[0] == '#') continue;
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
      const size_t cut = line.find(';', from);
      fields.push_back(line.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
      if (cut == std::string_view::npos) break;
      from = cut + 1;
    }
    // "1;2;" ends with an empty field, which is no third column.
    if (fields.size() == 3 && fields[2].find_first_not_of(" \t") == std::string_view::npos) fields.pop_back();
    if (fields.size() != 2) {
      // A third word cannot be placed, and a lone one leaves its option unknown.
      const int column = fields.size() > 2 ? 3 : 2;
      LogLine(text::Format(TextBase().GetText("error:_cannot_handle_word_from_column_%i_for_auto_events_repository."),
                           column));
      LogF(L"auto_events.csv line %i: %s", lineNumber, text::Utf8ToWide(line));
      tables::FatalLoadExit();
    }
    const std::wstring where = L"auto_events.csv line " + std::to_wstring(lineNumber);
    entries.emplace_back(tables::FieldInt(fields[0], where), tables::FieldInt(fields[1], where));
  }
}

void cGame::FillAutoEventsRepository() {
  if (!eventManager || !autoEventsRepository) return;
  auto& entries = autoEventsRepository->entries;
  for (const cEvent& event : eventManager->events) {
    int best = -1, chosen = -1;
    for (const sEventOption& option : event.options) {
      if (option.chanceAI > best) {
        best = option.chanceAI;
        chosen = option.optionID;
      }
    }
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const std::pair<int, int>& e) { return e.first == event.eventID; });
    if (!known) entries.emplace_back(event.eventID, chosen);
  }
}
