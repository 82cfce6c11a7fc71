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
  // Reads auto_events.csv of a saved game's folder; it comes with the events,
  // and until then the table stays empty.
  void Load(const std::wstring& /*folderFormat*/) {}

  // Event id and the id of the option chosen for it.
  std::vector<std::pair<int, int>> entries;
};
