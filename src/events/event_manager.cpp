#include "events/event_manager.h"

void cEventManager::LoadEventFiles(const std::string& /*scenarioName*/) {}
void cEventManager::ValidateEventFiles() {}
void cEventManager::LoadAllEvents() {}
