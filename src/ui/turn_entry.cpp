#include "ui/turn_entry.h"

#include "rules/pbem_registry.h"
#include "rules/turn_order.h"

void RequestEndPlayerTurn() { EndPlayerTurn(); }

int GetLocalPbemPlayer(const std::wstring& gameName) { return cPbemRepository::GetLocalPlayer(gameName); }
