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

cEventManager::cEventManager() = default;

cEventManager::~cEventManager() {
  // The documents go first; the records hold no pointer into them.
  documents.clear();
}

void cEventManager::ClearCheckedFlags() { std::fill(checkedFlags.begin(), checkedFlags.end(), false); }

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
  int lineNumber = 0;
  for (std::string_view line : tables::SplitLines(bytes)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      const size_t end = line.find(';', start);
      fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    // "1;2;" ends with an empty field, which is no third column.
    if (fields.size() == 3 && fields[2].find_first_not_of(" \t") == std::string_view::npos) fields.pop_back();
    if (fields.size() > 2) {
      LogLine(text::Format(TextBase().GetText("error:_cannot_handle_word_from_column_%i_for_auto_events_repository."), 3));
      tables::FatalLoadExit();
    }
    if (fields.size() < 2) {
      LogF(L"WARNING: auto_events.csv line %i holds no option; it is skipped", lineNumber);
      continue;
    }
    const std::wstring where = L"auto_events.csv line " + std::to_wstring(lineNumber);
    entries.emplace_back(tables::FieldInt(fields[0], where), tables::FieldInt(fields[1], where));
  }
}
