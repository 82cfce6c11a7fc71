// The scripted-events manager and the automatic-events table, as far as the
// game object holds them; the events themselves come with their own code.
#pragma once

#include <string>
#include <utility>
#include <vector>

class cEventManager {
public:
  cEventManager() = default;
  ~cEventManager() = default;
  cEventManager(const cEventManager&) = delete;
  cEventManager& operator=(const cEventManager&) = delete;

  void LoadEventFiles(const std::string& scenarioName);
  void ValidateEventFiles();
  void LoadAllEvents();
};

class cAutoEventsRepository {
public:
  // Writes "<folder>\auto_events.csv", one "event;option" line per entry;
  // false, with its log line, when the file could not be written.
  bool Save(const std::wstring& folder) const;
  // Reads auto_events.csv of a saved game's folder format ("%s" for the file
  // name) into the emptied table. A missing file or a line of three fields
  // ends loading; a line without its option is logged and skipped.
  void Load(const std::wstring& folderFormat);

  // Event id and the id of the option chosen for it.
  std::vector<std::pair<int, int>> entries;
};
